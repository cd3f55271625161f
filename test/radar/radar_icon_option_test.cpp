// The radar's 2D icon option: values, default and the mode it sets.

#include "options/option_fixture.h"

#include "radar/radarsetup.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class RadarIconOption : public test::OptionFixture {
  protected:
	const options::OptionBase* option = registry.findOption("HUD.Radar2dIconMode");
	test::ScopedValue<RadarIconMode> saved{Radar_icon_mode, RadarIconMode::Off};
};

TEST_F(RadarIconOption, ValuesDefaultAndSetting)
{
	ASSERT_NE(option, nullptr);
	std::vector<std::pair<std::string, std::string>> values;
	for (const auto& value : option->getValidValues()) {
		values.emplace_back(value.display, value.serialized);
	}
	EXPECT_EQ(values, (std::vector<std::pair<std::string, std::string>>{{"Off", "0"}, {"On", "1"}, {"Target Only", "2"}}));

	const struct {
		const char* profile;
		RadarIconMode mode;
	} cases[] = {
		{"", RadarIconMode::On},
		{"[HUD]\nRadar2dIconMode=2\n", RadarIconMode::TargetOnly},
		{"[hud]\nRadar2dIconMode=0\n", RadarIconMode::Off},
		{"[HUD]\nRadar2dIconMode=1.0\n", RadarIconMode::On},
		// Not a mode: the default is used.
		{"[HUD]\nRadar2dIconMode=3\n", RadarIconMode::On},
	};
	for (const auto& c : cases) {
		Radar_icon_mode = RadarIconMode::Off;
		storeProfile(c.profile);
		option->loadInitialValue();
		EXPECT_EQ(Radar_icon_mode, c.mode) << c.profile;
	}

	option->setValueDescription({"", "2"});
	EXPECT_TRUE(registry.persistChanges().empty());
	EXPECT_EQ(Radar_icon_mode, RadarIconMode::TargetOnly);
	EXPECT_EQ(parseDefault(*option, "Off").size(), 1u);
}

} // namespace
