#include "radar/radarsetup.h"

#include "options/Option.h"

RadarIconMode Radar_icon_mode = RadarIconMode::On;
int Radar_range = 0;

namespace {

const auto Radar_icon_mode_option =
	options::OptionSetup<RadarIconMode>("HUD.Radar2dIconMode", {"Radar 2D Icons", 1915},
		{"Controls how custom 2D ship icons are displayed on the radar", 1916})
		.category({"Game", 1824})
		.values({{RadarIconMode::Off, {"Off", 1286}}, {RadarIconMode::On, {"On", 1285}},
			{RadarIconMode::TargetOnly, {"Target Only", 1917}}})
		.importance(56)
		.defaultValue(RadarIconMode::On)
		.changeListener([](const RadarIconMode& value, bool) {
			Radar_icon_mode = options::value_within<RadarIconMode>("HUD.Radar2dIconMode", value, 0, 2, RadarIconMode::On);
			return true;
		})
		.finish();

} // namespace
