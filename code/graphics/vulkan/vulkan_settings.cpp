#include "graphics/vulkan/vulkan_settings.h"

ZRK_vector<ZRK_string> fsr_available_versions;
rtao_settings_record rtao_settings;
