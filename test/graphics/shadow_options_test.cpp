// The shadow options: their stored values, the ray-traced choices that only a capable renderer
// offers, the option table's names, the start-up-only quality and the command line's overrides.

#include "options/option_fixture.h"

#include "cmdline/cmdline.h"
#include "cmdline/cmdline_fixture.h"
#include "graphics/2d.h"
#include "graphics/shadows.h"
#include "graphics/vulkan/vulkan_settings.h"
#include "options/Option.h"
#include "util/recording_presenter.h"
#include "util/recording_renderer.h"
#include "util/scoped_value.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs valid_values(const options::OptionBase* option)
{
	Pairs result;
	for (const auto& description : option->getValidValues()) {
		result.emplace_back(description.display, description.serialized);
	}
	return result;
}

class ShadowOptions : public test::OptionFixture {
  protected:
	const options::OptionBase* quality = registry.findOption("Graphics.Shadows");
	const options::OptionBase* method = registry.findOption("Graphics.ShadowRenderMethod");
	const options::OptionBase* rt_quality = registry.findOption("Graphics.RTShadowQuality");

	test::ScopedValue<ShadowQuality> saved_quality{Shadow_quality, ShadowQuality::Disabled};
	test::ScopedValue<ShadowRenderMethod> saved_method{Shadow_render_method, ShadowRenderMethod::ShadowMaps};
	test::ScopedValue<RTShadowQuality> saved_rt_quality{Rt_shadow_quality, RTShadowQuality::Low};
	test::ScopedValue<int> saved_lights{Max_rt_shadow_lights, 4};
	test::ScopedValue<int> saved_local_lights{Max_rt_shadow_local_lights, 4};
	test::ScopedValue<bool> saved_hardening{Shadow_contact_hardening, true};
};

TEST_F(ShadowOptions, StoredQualityReadsAndDescribesItself)
{
	test::ScopedPresenter presenter;
	ASSERT_NE(quality, nullptr);
	Shadow_quality = ShadowQuality::Low;

	const struct {
		const char* stored;
		const char* display;
		const char* serialized;
	} cases[] = {
		{"2", "Medium", "2"},
		{"4", "Ultra", "4"},
		// Other forms of 2 are not a quality: the default, the quality in force, stands.
		{"2.0", "Low", "1"},
		{"\"2\"", "Low", "1"},
		{"null", "Low", "1"},
	};
	for (const auto& c : cases) {
		storeProfile(std::string("[Graphics]\nShadows=") + c.stored + "\n");
		const auto description = quality->getCurrentValueDescription();
		EXPECT_EQ(description.display, c.display) << c.stored;
		EXPECT_EQ(description.serialized, c.serialized) << c.stored;
	}
	EXPECT_TRUE(presenter->boxes.empty());
}

// A number no quality has is kept by the option, shown as its text, but never becomes the setting.
TEST_F(ShadowOptions, AnUnknownStoredQualityStaysOutOfTheSetting)
{
	test::ScopedPresenter presenter;
	test::ScopedLog log;
	Shadow_quality = ShadowQuality::High;
	storeProfile("[Graphics]\nShadows=7\n");

	EXPECT_EQ(quality->getCurrentValueDescription().display, "7");
	EXPECT_EQ(presenter->boxes.size(), 1u);
	quality->loadInitialValue();
	EXPECT_EQ(Shadow_quality, ShadowQuality::High);
	EXPECT_NE(log.contents().find("Ignoring value 7 of option Graphics.Shadows, which takes 0 to 4"), std::string::npos);

	storeProfile("[Graphics]\nShadows=3\nShadowRenderMethod=-1\nRTShadowQuality=2\n");
	Shadow_quality = ShadowQuality::Low;
	Rt_shadow_quality = RTShadowQuality::High;
	for (const auto* option : {quality, method, rt_quality}) {
		option->loadInitialValue();
	}
	EXPECT_EQ(Shadow_quality, ShadowQuality::High);
	EXPECT_EQ(Shadow_render_method, ShadowRenderMethod::ShadowMaps);
	EXPECT_EQ(Rt_shadow_quality, RTShadowQuality::Low);
}

TEST_F(ShadowOptions, RayTracedChoicesNeedACapableRenderer)
{
	const auto* lights = registry.findOption("Graphics.MaxRtShadowLights");
	const auto* local_lights = registry.findOption("Graphics.MaxRtShadowLocalLights");
	const auto* hardening = registry.findOption("Graphics.ShadowContactHardening");
	EXPECT_EQ(valid_values(method), (Pairs{{"Shadow Maps", "0"}}));
	EXPECT_EQ(valid_values(rt_quality), (Pairs{{"Low", "0"}}));
	EXPECT_EQ(valid_values(lights), (Pairs{{"4", "4"}}));
	EXPECT_EQ(valid_values(local_lights), (Pairs{{"4", "4"}}));
	// Offered as off only, although its default is on.
	EXPECT_EQ(valid_values(hardening), (Pairs{{"Off", "false"}}));
	EXPECT_EQ(hardening->getCurrentValueDescription().serialized, "true");
	EXPECT_EQ(valid_values(quality),
		(Pairs{{"Disabled", "0"}, {"Low", "1"}, {"Medium", "2"}, {"High", "3"}, {"Ultra", "4"}}));

	test::ScopedRecordingRenderer renderer;
	renderer->capabilities.insert(gr_capability::CAPABILITY_RAYTRACED_SHADOWS);
	EXPECT_EQ(valid_values(method), (Pairs{{"Shadow Maps", "0"}, {"Raytraced", "1"}}));
	EXPECT_EQ(valid_values(rt_quality), (Pairs{{"Low", "0"}, {"High", "1"}}));
	EXPECT_EQ(valid_values(lights).size(), 8u);
	EXPECT_EQ(valid_values(local_lights),
		(Pairs{{"4", "4"}, {"8", "8"}, {"16", "16"}, {"32", "32"}, {"64", "64"}}));
	EXPECT_EQ(valid_values(hardening), (Pairs{{"Off", "false"}}));
	renderer->capabilities.insert(gr_capability::CAPABILITY_SHADOW_CONTACT_HARDENING);
	EXPECT_EQ(valid_values(hardening), (Pairs{{"On", "true"}, {"Off", "false"}}));
}

TEST_F(ShadowOptions, RayTracedSettingsChangeAtOnce)
{
	storeProfile("[Graphics]\nMaxRtShadowLights=6\nMaxRtShadowLocalLights=32\nRtShadowBiasMin=1.5\n"
				 "RtShadowBiasMax=8.0\nShadowContactHardening=false\n");
	test::ScopedValue<float> bias_min(Rt_shadow_bias_min, 0.5f);
	test::ScopedValue<float> bias_max(Rt_shadow_bias_max, 4.0f);
	for (const char* key : {"Graphics.MaxRtShadowLights", "Graphics.MaxRtShadowLocalLights", "Graphics.RtShadowBiasMin",
			 "Graphics.RtShadowBiasMax", "Graphics.ShadowContactHardening"}) {
		registry.findOption(key)->loadInitialValue();
	}
	EXPECT_EQ(Max_rt_shadow_lights, 6);
	EXPECT_EQ(Max_rt_shadow_local_lights, 32);
	EXPECT_EQ(Rt_shadow_bias_min, 1.5f);
	EXPECT_EQ(Rt_shadow_bias_max, 8.0f);
	EXPECT_FALSE(Shadow_contact_hardening);

	registry.findOption("Graphics.MaxRtShadowLights")->setValueDescription({"", "2"});
	registry.findOption("Graphics.RtShadowBiasMax")->setValueDescription({"", "12.0"});
	EXPECT_TRUE(registry.persistChanges().empty());
	EXPECT_EQ(Max_rt_shadow_lights, 2);
	EXPECT_EQ(Rt_shadow_bias_max, 12.0f);

	// The shaders size their light arrays by the count: a number outside 1..8 is not taken.
	registry.findOption("Graphics.MaxRtShadowLights")->setValueDescription({"", "0"});
	registry.persistChanges();
	EXPECT_EQ(Max_rt_shadow_lights, 2);

	const auto* bias = registry.findOption("Graphics.RtShadowBiasMin");
	EXPECT_EQ(bias->getType(), options::OptionType::Range);
	EXPECT_EQ(bias->getRange(), (std::pair<float, float>{0.0f, 4.0f}));
	EXPECT_TRUE(quality->requiresRestart());
	EXPECT_FALSE(method->requiresRestart());
}

TEST_F(ShadowOptions, WhatTheSettingsMeanForTheRenderers)
{
	const struct {
		ShadowQuality quality;
		int map_size;
		int samples;
	} cases[] = {
		{ShadowQuality::Disabled, 512, 1},
		{ShadowQuality::Low, 512, 1},
		{ShadowQuality::Medium, 1024, 4},
		{ShadowQuality::High, 2048, 8},
		{ShadowQuality::Ultra, 4096, 16},
		{static_cast<ShadowQuality>(9), 512, 1},
	};
	for (const auto& c : cases) {
		Shadow_quality = c.quality;
		EXPECT_EQ(shadows_get_map_size(), c.map_size) << static_cast<int>(c.quality);
		EXPECT_EQ(shadows_get_rt_sample_count(), c.samples) << static_cast<int>(c.quality);
	}

	test::ScopedRecordingRenderer renderer;
	test::ScopedValue<int> rtao(rtao_settings.sample_count, 0);
	Shadow_quality = ShadowQuality::Disabled;
	Shadow_render_method = ShadowRenderMethod::Raytraced;
	Rt_shadow_quality = RTShadowQuality::High;
	EXPECT_FALSE(shadows_rt_enabled());
	EXPECT_FALSE(shadows_rt_local_lights_enabled());
	EXPECT_FALSE(shadows_contact_hardening_enabled());

	renderer->capabilities = {gr_capability::CAPABILITY_RAYTRACED_SHADOWS,
		gr_capability::CAPABILITY_SHADOW_CONTACT_HARDENING};
	EXPECT_TRUE(shadows_rt_enabled());
	EXPECT_TRUE(shadows_rt_local_lights_enabled());
	EXPECT_TRUE(shadows_contact_hardening_enabled());
	// Shadows are off: no structures unless ray-traced ambient occlusion needs them.
	EXPECT_FALSE(shadows_rt_structures_needed());
	rtao_settings.sample_count = 2;
	EXPECT_TRUE(shadows_rt_structures_needed());
	rtao_settings.sample_count = 0;
	Shadow_quality = ShadowQuality::Low;
	EXPECT_TRUE(shadows_rt_structures_needed());
	Shadow_render_method = ShadowRenderMethod::ShadowMaps;
	EXPECT_FALSE(shadows_rt_structures_needed());
	EXPECT_FALSE(shadows_rt_local_lights_enabled());
	Shadow_contact_hardening = false;
	EXPECT_FALSE(shadows_contact_hardening_enabled());
}

// The quality is taken at start-up only; the method and the ray-traced quality change at once.
TEST_F(ShadowOptions, ChangesAndRestarts)
{
	storeProfile("[Graphics]\nShadows=2\nShadowRenderMethod=1\n");
	for (const auto* option : {quality, method, rt_quality}) {
		option->loadInitialValue();
	}
	EXPECT_EQ(Shadow_quality, ShadowQuality::Medium);
	EXPECT_EQ(Shadow_render_method, ShadowRenderMethod::Raytraced);
	EXPECT_EQ(Rt_shadow_quality, RTShadowQuality::Low);

	quality->setValueDescription({"", "4"});
	EXPECT_FALSE(registry.persistOptionChanges(quality));
	EXPECT_EQ(Shadow_quality, ShadowQuality::Medium);
	EXPECT_NE(profileText().find("Shadows=4\n"), std::string::npos);

	method->setValueDescription({"", "0"});
	rt_quality->setValueDescription({"", "1"});
	EXPECT_TRUE(registry.persistChanges().empty());
	EXPECT_EQ(Shadow_render_method, ShadowRenderMethod::ShadowMaps);
	EXPECT_EQ(Rt_shadow_quality, RTShadowQuality::High);
}

TEST_F(ShadowOptions, OptionTableNames)
{
	const struct {
		const options::OptionBase* option;
		const char* text;
		int quality;   // -1: unchanged
		int method;    // -1: unchanged
		const char* warning; // null: none
	} cases[] = {
		{quality, "Ultra", 4, -1, nullptr},
		{quality, "low", 1, -1, nullptr},
		{quality, "DISABLED", 0, -1, nullptr},
		{quality, "Epic", -1, -1, "epic is not a valid shadow quality setting"},
		{method, "Shadow Maps", -1, 0, nullptr},
		{method, "shadow map", -1, 0, nullptr},
		{method, "Raytraced", -1, 1, nullptr},
		{method, "ShadowMaps", -1, -1, "shadowmaps is not a valid shadow render method setting"},
		{rt_quality, "High", -1, -1, "Graphics.RTShadowQuality cannot set default values"},
	};
	for (const auto& c : cases) {
		Shadow_quality = ShadowQuality::Medium;
		Shadow_render_method = ShadowRenderMethod::Raytraced;
		const auto messages = parseDefault(*c.option, c.text);
		EXPECT_EQ(static_cast<int>(Shadow_quality), c.quality < 0 ? 2 : c.quality) << c.text;
		EXPECT_EQ(static_cast<int>(Shadow_render_method), c.method < 0 ? 1 : c.method) << c.text;
		if (c.warning == nullptr) {
			EXPECT_TRUE(messages.empty()) << c.text;
		} else {
			ASSERT_EQ(messages.size(), 1u) << c.text;
			EXPECT_NE(messages[0].find(c.warning), std::string::npos) << messages[0];
		}
	}
	// The table's quality is the option's default until the user chooses one.
	Shadow_quality = ShadowQuality::Medium;
	parseDefault(*quality, "high");
	EXPECT_EQ(quality->getCurrentValueDescription().display, "High");
}

TEST_F(ShadowOptions, CommandLineForcesTheValues)
{
	struct CommandLine {
		explicit CommandLine(std::initializer_list<std::string> arguments) : arguments(arguments)
		{
			cmdline_reset();
			cmdline_reset_settings();
			cmdline_parse(this->arguments.argc(), this->arguments.argv());
			cmdline_apply();
		}
		~CommandLine()
		{
			cmdline_reset();
			cmdline_reset_settings();
		}
		test::Arguments arguments;
	};
	test::ScopedLog log;
	storeProfile("[Graphics]\nShadows=1\nShadowRenderMethod=0\n");
	{
		const CommandLine command_line{"-shadow_quality", "3", "-rt_shadows"};
		EXPECT_EQ(quality->getCurrentValueDescription().display, "High");
		EXPECT_EQ(method->getCurrentValueDescription().serialized, "1");
		EXPECT_EQ(registry.getOverrideReason("Graphics.Shadows"), std::optional<ZRK_string>("-shadow_quality"));
		EXPECT_EQ(registry.getOverrideSource("Graphics.ShadowRenderMethod"), options::OverrideSource::CommandLine);

		// The user cannot change what the command line forces.
		quality->setValueDescription({"", "0"});
		EXPECT_FALSE(registry.hasPendingChange("Graphics.Shadows"));
		quality->loadInitialValue();
		EXPECT_EQ(Shadow_quality, ShadowQuality::High);
	}
	registry.reset();
	{
		const CommandLine command_line{"-shadow_quality", "9"};
		EXPECT_EQ(quality->getCurrentValueDescription().display, "Disabled");
		EXPECT_NE(log.contents().find("Invalid shadow quality 9. Disabling shadows...\n"), std::string::npos);
	}
}

} // namespace
