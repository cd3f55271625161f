#include "mission/missioncampaign.h"

char Default_campaign_file_name[DEFAULT_CAMPAIGN_NAME_SIZE] = "";
ZRK_vector<ZRK_string> Ignored_campaigns;
ZRK_vector<ZRK_string> Ignored_missions;
campaign Campaign;
