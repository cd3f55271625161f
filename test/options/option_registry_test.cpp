#include "option_fixture.h"

#include "options/OptionRegistry.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using options::OptionRegistry;
using options::OverrideSource;

class OptionRegistryTest : public test::OptionFixture {
  protected:
	json_int_t intValue(const char* key) const
	{
		const auto value = registry.getValueFromConfig(key);
		EXPECT_TRUE(value && json_is_integer(value.get())) << key;
		return value ? json_integer_value(value.get()) : -1;
	}
};

TEST_F(OptionRegistryTest, FirstOverrideWins)
{
	registry.setOverride("Graphics.WindowMode", json_integer(0), "-window", OverrideSource::CommandLine);
	registry.setOverride("Graphics.WindowMode", json_integer(1), "-fullscreen_window", OverrideSource::CommandLine);
	registry.setOverride("Graphics.WindowMode", json_integer(2), "an active mod", OverrideSource::Mod);

	EXPECT_TRUE(registry.isOverridden("Graphics.WindowMode"));
	EXPECT_EQ(intValue("Graphics.WindowMode"), 0);
	EXPECT_EQ(registry.getOverrideReason("Graphics.WindowMode"), "-window");
	EXPECT_EQ(registry.getOverrideSource("Graphics.WindowMode"), OverrideSource::CommandLine);
}

TEST_F(OptionRegistryTest, KeysMatchExactly)
{
	registry.setOverride("Graphics.VSync", json_false(), "-no_vsync", OverrideSource::CommandLine);
	EXPECT_FALSE(registry.isOverridden("graphics.vsync"));
	EXPECT_FALSE(registry.getOverrideReason("Graphics.VSyn").has_value());
	EXPECT_FALSE(registry.getOverrideSource("Graphics.FOV").has_value());
}

TEST_F(OptionRegistryTest, NullOverrideIsIgnored)
{
	registry.setPendingChange("Graphics.FOV", json_real(0.5));
	registry.setOverride("Graphics.FOV", nullptr, "-fov", OverrideSource::CommandLine);
	EXPECT_FALSE(registry.isOverridden("Graphics.FOV"));
	EXPECT_TRUE(registry.hasPendingChange("Graphics.FOV"));
}

TEST_F(OptionRegistryTest, OverrideDropsAndRefusesPendingChanges)
{
	registry.setPendingChange("Graphics.AAMode", json_integer(3));
	EXPECT_EQ(intValue("Graphics.AAMode"), 3);

	registry.setOverride("Graphics.AAMode", json_integer(4), "-aa", OverrideSource::CommandLine);
	EXPECT_FALSE(registry.hasPendingChange("Graphics.AAMode"));

	registry.setPendingChange("Graphics.AAMode", json_integer(6));
	EXPECT_FALSE(registry.hasPendingChange("Graphics.AAMode"));
	EXPECT_EQ(intValue("Graphics.AAMode"), 4);
}

TEST_F(OptionRegistryTest, ValueLookup)
{
	EXPECT_FALSE(registry.getValueFromConfig("Graphics.FOV"));

	registry.setPendingChange("Graphics.FOV", json_real(0.5));
	const auto pending = registry.getValueFromConfig("Graphics.FOV");
	ASSERT_TRUE(pending && json_is_real(pending.get()));
	EXPECT_DOUBLE_EQ(json_real_value(pending.get()), 0.5);

	registry.discardChanges();
	EXPECT_FALSE(registry.getValueFromConfig("Graphics.FOV"));

	for (const char* key : {"NoSection", ".Name"}) {
		try {
			registry.getValueFromConfig(key);
			ADD_FAILURE() << key << " was accepted";
		} catch (const std::runtime_error& e) {
			EXPECT_STREQ(e.what(), "Invalid key");
		}
	}
}

TEST_F(OptionRegistryTest, LookupHandsOutItsOwnReference)
{
	json_t* value = json_object();
	json_object_set_new(value, "width", json_integer(1600));
	registry.setOverride("Graphics.Resolution", value, "-render_res", OverrideSource::CommandLine);
	{
		const auto first = registry.getValueFromConfig("Graphics.Resolution");
		ASSERT_TRUE(first);
	}
	// The reference released above was the caller's; the registry's value is intact.
	const auto second = registry.getValueFromConfig("Graphics.Resolution");
	ASSERT_TRUE(second && json_is_object(second.get()));
	EXPECT_EQ(json_integer_value(json_object_get(second.get(), "width")), 1600);
}

} // namespace
