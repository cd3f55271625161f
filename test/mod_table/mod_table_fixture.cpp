#include "mod_table/mod_table_fixture.h"

#include "gamesnd/eventmusic.h"
#include "graphics/2d.h"
#include "hud/hud.h"
#include "mission/missioncampaign.h"
#include "mod_table/mod_table.h"
#include "nebula/neb.h"
#include "network/discord.h"
#include "ship/shipfx.h"
#include "sound/sound.h"

namespace test {

namespace {
constexpr int DEBUG_BUTTON = 0;
}

void reset_game_settings()
{
	mod_table_reset();
	Splash_screens.clear();
	Added_head_anis.clear();
	Music_player_ignored_files.clear();
	Default_campaign_file_name[0] = '\0';
	Ignored_campaigns.clear();
	Ignored_missions.clear();
	Hud_shadows_default = false;
	Default_sound_volume = 1.0f;
	Default_voice_volume = 0.7f;
	Default_music_volume = 0.5f;
	Neb2_visibility_factors = neb2_visibility_factors();
	Min_draw_distance = 1.0f;
	Max_draw_distance = 1000000.0f;
	Player_warpout_speed = 40.0f;
	Player_warpout_match_fraction = 0.05f;
	Player_warpout_min_time = 3.0f;
	discord_rpc_shutdown();
}

void ModTableTest::SetUp()
{
	CFileTest::SetUp();
	presenter->setDefaultAnswer(DEBUG_BUTTON);
	reset_game_settings();
}

void ModTableTest::TearDown()
{
	reset_game_settings();
	CFileTest::TearDown();
}

void ModTableTest::table(const std::string& name, const std::string& text)
{
	write_game("data\\tables\\" + name, text);
}

void ModTableTest::read_settings()
{
	ASSERT_EQ(init(), 0);
	mod_table_init();
}

void ModTableTest::run_cases(const std::vector<SettingsCase>& cases)
{
	for (const SettingsCase& c : cases) {
		SCOPED_TRACE(c.name);
		reset_game_settings();
		presenter->boxes.clear();
		settings(c.body);
		read_settings();
		cfile_close();
		c.check();
		EXPECT_EQ(reports(), c.expected_reports);
	}
}

size_t ModTableTest::times_logged(const std::string& text) const
{
	const std::string log = log_text();
	size_t count = 0;
	for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
		++count;
	}
	return count;
}

} // namespace test
