#include "camera/camera.h"

#include "options/option_fixture.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

class CameraOptions : public test::OptionFixture {
  protected:
	const options::OptionBase* option(const char* key)
	{
		const auto* found = registry.findOption(key);
		EXPECT_NE(found, nullptr) << key;
		return found;
	}
	void change(const char* key, const char* serialized)
	{
		option(key)->setValueDescription({"", serialized});
		registry.persistOptionChanges(option(key));
	}
	void TearDown() override
	{
		parseDefault(*option("Graphics.FOV"), "0.75");
		parseDefault(*option("Graphics.CockpitFOV"), "0.75");
		parseDefault(*option("Graphics.CockpitFOVToggle"), "NO");
		change("Graphics.FOV", "0.75");
		change("Graphics.CockpitFOV", "0.75");
		change("Graphics.CockpitFOVToggle", "false");
		OptionFixture::TearDown();
	}
};

TEST_F(CameraOptions, TableDefaultsAreClampedToTheRange)
{
	const struct {
		const char* text;
		const char* shown;
	} cases[] = {{"2.0", "90.0\xC2\xB0"}, {"0.1", "25.0\xC2\xB0"}, {"0.785398", "45.0\xC2\xB0"}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		parseDefault(*option("Graphics.FOV"), c.text);
		EXPECT_EQ(option("Graphics.FOV")->getCurrentValueDescription().display, c.shown);
	}
}

TEST_F(CameraOptions, TheCockpitFollowsTheToggle)
{
	change("Graphics.FOV", "0.5");
	EXPECT_FLOAT_EQ(std::get<float>(Default_fov), 0.5f);
	change("Graphics.CockpitFOV", "1.0");
	EXPECT_FLOAT_EQ(std::get<float>(Cockpit_fov), 0.5f);
	change("Graphics.CockpitFOVToggle", "true");
	EXPECT_FLOAT_EQ(std::get<float>(Cockpit_fov), 1.0f);
	change("Graphics.CockpitFOVToggle", "false");
	EXPECT_FLOAT_EQ(std::get<float>(Cockpit_fov), 0.5f);
}

} // namespace
