// The graphics options: what each declares, the option-table defaults with their word lists and
// checks, which changes take effect at once and which wait for a restart, the FSR packing with its
// value list, anisotropy levels, the queries that fall back on the legacy settings, and the
// "clear_color" console command.

#include "options/option_fixture.h"

#include "cmdline/cmdline.h"
#include "debugconsole/console.h"
#include "globalincs/systemvars.h"
#include "graphics/graphics_options.h"
#include "graphics/post_processing.h"
#include "graphics/vulkan/vulkan_settings.h"
#include "mod_table/mod_table.h"
#include "options/Option.h"
#include "osapi/osregistry.h"
#include "util/recording_renderer.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using options::OptionFlags;
using options::OptionType;
using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs valid_values(const options::OptionBase* option)
{
	Pairs result;
	for (const auto& description : option->getValidValues()) {
		result.emplace_back(description.display, description.serialized);
	}
	return result;
}

class GraphicsOptions : public test::OptionFixture {
  protected:
	const options::OptionBase* option(const char* key)
	{
		const auto* found = registry.findOption(key);
		EXPECT_NE(found, nullptr) << key;
		return found;
	}

	// Applies the stored (or default) value as the start-up does.
	void start(const char* key) { option(key)->loadInitialValue(); }

	// Changes the option as a settings screen does; true when it took effect at once.
	bool change(const char* key, const char* serialized)
	{
		option(key)->setValueDescription({"", serialized});
		return registry.persistOptionChanges(option(key));
	}

	test::ScopedValue<float> gamma{Gr_gamma, 1.0f};
	test::ScopedValue<GraphicsAPI> api{Gr_render_api, GraphicsAPI::OpenGL};
	test::ScopedValue<int> window_mode{Gr_window_mode, static_cast<int>(os::ViewportState::Fullscreen)};
	test::ScopedValue<bool> soft_particles{Gr_soft_particles, true};
	test::ScopedValue<FramebufferEffectFlags> effects{Gr_framebuffer_effects, {}};
	test::ScopedValue<AntiAliasMode> aa{Gr_aa_mode, AntiAliasMode::None};
	test::ScopedValue<int> fsr_version{Gr_fsr_version, 0};
	test::ScopedValue<int> fsr_mode{Gr_fsr_mode, 0};
	test::ScopedValue<int> filter{Gr_texture_filter, 1};
	test::ScopedValue<int> msaa{Gr_msaa_samples, 0};
	test::ScopedValue<bool> post{Gr_post_processing, true};
	test::ScopedValue<bool> vsync{Gr_vsync, true};
	test::ScopedValue<bool> hdr{Gr_hdr_output, false};
	test::ScopedValue<float> paper_white{Gr_hdr_paper_white, 200.0f};
	test::ScopedValue<float> peak{Gr_hdr_peak_luminance, 1000.0f};
	test::ScopedValue<bool> lightshafts{Post_processing_lightshafts, true};
	test::ScopedValue<int> bloom{Post_processing_bloom_intensity, 25};
	test::ScopedValue<int> max_texture{Gr_max_texture_size, 16384};
	test::ScopedValue<ZRK_vector<ZRK_string>> versions{fsr_available_versions, {}};
};

TEST_F(GraphicsOptions, Declarations)
{
	const flagset<OptionFlags> none;
	const flagset<OptionFlags> multi{OptionFlags::ForceMultiValueSelection};
	const flagset<OptionFlags> retail{OptionFlags::RetailBuiltinOption};
	const flagset<OptionFlags> integer{OptionFlags::RangeTypeInteger};
	const OptionType selection = OptionType::Selection;
	const OptionType range = OptionType::Range;
	const struct {
		const char* key;
		const char* title;
		const char* description;
		int importance;
		int level;
		flagset<OptionFlags> flags;
		OptionType type;
		bool restart;
		const char* default_value; // serialized, with nothing stored and the stub renderer
	} cases[] = {
		{"Graphics.Gamma", "Brightness", "The brightness value used for the game window", 0, 2, retail, selection, false,
			"1.0"},
		{"Graphics.Lighting", "Lighting", "Level of detail of the lighting", 1, 2, retail, selection, false, "4"},
		{"Graphics.RenderAPI", "Render API",
			"Selects the rendering backend used by the engine. Requires a restart to take effect.", 99, 1, multi,
			selection, false, "2"},
		{"Graphics.WindowMode", "Window Mode", "Controls how the game window is created", 98, 0, none, selection, false,
			"2"},
		{"Graphics.Display", "Primary display", "The display used for rendering", 99, 0, multi, selection, false, "0"},
		{"Graphics.Resolution", "Resolution", "The rendering resolution", 100, 0, none, selection, false,
			"{\"width\":1024,\"height\":768}"},
		{"Graphics.ResolutionVR", "VR Resolution", "The rendering resolution when in VR mode", 101, 0, none, selection,
			false, "{\"width\":2500,\"height\":2500}"},
		{"Graphics.SoftParticles", "Soft Particles", "Enable or disable soft particle rendering", 68, 1, none, selection,
			true, "true"},
		{"Graphics.FramebufferEffects", "Framebuffer effects",
			"Controls which framebuffer effects will be applied to the scene", 77, 1, none, selection, true, "0"},
		{"Graphics.AAMode", "Anti Aliasing", "Controls the anti aliasing mode of the engine.", 79, 1, none, selection,
			false, "0"},
		{"Graphics.FSR", "AMD FSR",
			"AMD's temporal anti aliasing and upscaling. AA keeps the rendering resolution. Upscale renders the 3D "
			"scene at the configured resolution and upscales it to the window/monitor resolution.",
			77, 1, multi, selection, false, "0"},
		{"Graphics.Anisotropy", "Anistropic filtering", "Controls the amount of anistropic filtering of the textures",
			78, 1, none, selection, false, "1.0"},
		{"Graphics.TextureFilter", "Texture Filtering", "Texture filtering option", 1, 2, multi, selection, true, "1"},
		{"Graphics.MSAASamples", "Multisample Anti Aliasing",
			"Controls whether multisample anti asliasing is enabled, and with how many samples", 78, 1, none, selection,
			true, "0"},
		{"Graphics.PostProcessing", "Post processing", "Controls whether post processing is enabled in the engine.", 69,
			1, none, selection, true, "true"},
		{"Graphics.NativeResHUD", "HUD at output resolution",
			"Draws the HUD at the window/monitor (or VR headset) resolution even when the 3D scene renders at a lower "
			"resolution. Sharper, but lines become thinner.",
			76, 1, none, selection, true, "false"},
		{"Graphics.VSync", "Vertical Sync", "Controls how the engine does vertical synchronization", 70, 1, none,
			selection, true, "true"},
		{"Graphics.HDR", "HDR Output",
			"Enables HDR10 (PQ / BT.2020) output on supported displays. Vulkan renderer only. Requires a restart to "
			"take effect.",
			68, 1, none, selection, true, "false"},
		{"Graphics.HDRPaperWhite", "HDR Paper White",
			"Reference white luminance in nits for UI and SDR-referenced content when HDR output is active.", 67, 1,
			none, range, false, "200.0"},
		{"Graphics.HDRPeakLuminance", "HDR Peak Luminance",
			"Display peak luminance in nits used for HDR tone curve clamping and HDR10 metadata.", 66, 1, none, range,
			false, "1000.0"},
		{"Graphics.Lightshafts", "Lightshafts", "Enables or disables lightshafts (requires post-processing)", 60, 1,
			none, selection, false, "true"},
		{"Graphics.Sunglare", "Sunglare", "Enables or disables glare from suns", 61, 1, none, selection, false, "true"},
		{"Graphics.BloomIntensity", "Bloom intensity", "Sets the bloom intensity (requires post-processing)", 55, 1,
			integer, range, false, "25"},
	};
	const auto& listed = registry.getOptions();
	for (const auto& c : cases) {
		SCOPED_TRACE(c.key);
		EXPECT_EQ(std::count_if(listed.begin(), listed.end(),
					  [&c](const auto& listed_option) { return listed_option->getConfigKey() == c.key; }),
			1);
		const auto* declared = option(c.key);
		ASSERT_NE(declared, nullptr);
		EXPECT_EQ(declared->getTitle(), c.title);
		EXPECT_EQ(declared->getDescription(), c.description);
		EXPECT_EQ(declared->getCategory(), "Graphics");
		EXPECT_EQ(declared->getImportance(), c.importance);
		EXPECT_EQ(declared->getLevel(), c.level);
		EXPECT_EQ(declared->getFlags(), c.flags);
		EXPECT_EQ(declared->getType(), c.type);
		EXPECT_EQ(declared->requiresRestart(), c.restart);
		EXPECT_EQ(declared->getCurrentValueDescription().serialized, c.default_value);
	}
}

TEST_F(GraphicsOptions, ValueLists)
{
	const auto gamma_values = valid_values(option("Graphics.Gamma"));
	ASSERT_EQ(gamma_values.size(), 99u);
	EXPECT_EQ(gamma_values.front().first, "0.10");
	EXPECT_EQ(gamma_values[1].first, "0.15");
	EXPECT_EQ(gamma_values.back().first, "5.00");

	EXPECT_EQ(valid_values(option("Graphics.RenderAPI")), (Pairs{{"OpenGL", "2"}, {"Vulkan", "3"}}));
	EXPECT_EQ(valid_values(option("Graphics.WindowMode")),
		(Pairs{{"Fullscreen", "2"}, {"Borderless", "1"}, {"Windowed", "0"}}));
	EXPECT_EQ(valid_values(option("Graphics.FramebufferEffects")),
		(Pairs{{"None", "0"}, {"Shockwaves", "2"}, {"Thrusters", "1"}, {"All", "3"}}));
	EXPECT_EQ(valid_values(option("Graphics.MSAASamples")),
		(Pairs{{"Off", "0"}, {"4 Samples", "4"}, {"8 Samples", "8"}, {"16 Samples", "16"}}));
	EXPECT_EQ(valid_values(option("Graphics.TextureFilter")), (Pairs{{"Bilinear", "0"}, {"Trilinear", "1"}}));
	const auto vr = valid_values(option("Graphics.ResolutionVR"));
	ASSERT_EQ(vr.size(), 11u);
	EXPECT_EQ(vr.front(), (std::pair<std::string, std::string>{"1000x1000", "{\"width\":1000,\"height\":1000}"}));
	EXPECT_EQ(vr.back().first, "6000x6000");
	EXPECT_EQ(option("Graphics.BloomIntensity")->getRange(), (std::pair<float, float>{0.0f, 200.0f}));
	EXPECT_EQ(option("Graphics.HDRPeakLuminance")->getRange(), (std::pair<float, float>{400.0f, 4000.0f}));

	// A stored effect mask keeps the two effect bits only.
	storeProfile("[Graphics]\nFramebufferEffects=7\n");
	EXPECT_EQ(option("Graphics.FramebufferEffects")->getCurrentValueDescription().display, "All");
	EXPECT_EQ(option("Graphics.FramebufferEffects")->getCurrentValueDescription().serialized, "3");
}

TEST_F(GraphicsOptions, GammaTableDefaults)
{
	const struct {
		const char* text;
		float gamma; // 0: unchanged
		const char* warning;
	} cases[] = {
		{"0.1", 0.1f, nullptr},
		{"5.0", 5.0f, nullptr},
		{"1.35", 1.35f, nullptr},
		// Within the range, but not on a step.
		{"0.0999", 0.0f, "0.099900 is not a valid gamma value! (Invalid increment)"},
		{"5.0001", 0.0f, "5.000100 is not a valid gamma value! (Invalid increment)"},
		{"0.12", 0.0f, "0.120000 is not a valid gamma value! (Invalid increment)"},
		{"5.05", 0.0f, "5.050000 is not a valid gamma value! (Out of range)"},
		{"0.05", 0.0f, "0.050000 is not a valid gamma value! (Out of range)"},
		{"-1", 0.0f, "-1.000000 is not a valid gamma value! (Out of range)"},
	};
	for (const auto& c : cases) {
		Gr_gamma = 2.0f;
		const auto messages = parseDefault(*option("Graphics.Gamma"), c.text);
		EXPECT_EQ(Gr_gamma, c.gamma == 0.0f ? 2.0f : c.gamma) << c.text;
		if (c.warning == nullptr) {
			EXPECT_TRUE(messages.empty()) << c.text;
		} else {
			ASSERT_EQ(messages.size(), 1u) << c.text;
			EXPECT_NE(messages[0].find(c.warning), std::string::npos) << messages[0];
		}
	}
	// The table's value is the default until the user chooses one.
	parseDefault(*option("Graphics.Gamma"), "1.5");
	EXPECT_EQ(option("Graphics.Gamma")->getCurrentValueDescription().display, "1.50");
}

TEST_F(GraphicsOptions, LightingLevelsPerPreset)
{
	detail_levels_reset();
	const int preset0 = Detail_defaults[0].lighting;
	const int preset2 = Detail_defaults[2].lighting;
	const auto messages = parseDefault(*option("Graphics.Lighting"), "(5 3)");
	ASSERT_EQ(messages.size(), 1u);
	EXPECT_NE(messages[0].find("5 is an invalid detail level value!"), std::string::npos);
	EXPECT_EQ(Detail_defaults[0].lighting, preset0);
	EXPECT_EQ(Detail_defaults[1].lighting, 3);
	EXPECT_EQ(Detail_defaults[2].lighting, preset2);
	detail_levels_reset();
}

TEST_F(GraphicsOptions, WordTableDefaults)
{
	struct Case {
		const char* key;
		const char* text;
		std::function<int()> value;
		int expected; // the value after the entry
		const char* warning;
	};
	const auto api_value = [] { return static_cast<int>(Gr_render_api); };
	const auto mode_value = [] { return Gr_window_mode; };
	const auto effects_value = [] { return static_cast<int>(Gr_framebuffer_effects.to_u64()); };
	const auto aa_value = [] { return static_cast<int>(Gr_aa_mode); };
	const auto filter_value = [] { return Gr_texture_filter; };
	const auto msaa_value = [] { return Gr_msaa_samples; };
	const Case cases[] = {
		{"Graphics.RenderAPI", "Vulkan", api_value, 3, nullptr},
		{"Graphics.RenderAPI", "Direct3D", api_value, 2, "direct3d is an invalid render API"},
		{"Graphics.WindowMode", "Borderless", mode_value, 1, nullptr},
		{"Graphics.WindowMode", "WINDOWED", mode_value, 0, nullptr},
		{"Graphics.WindowMode", "maximised", mode_value, 2, "maximised is an invalide window mode"},
		{"Graphics.FramebufferEffects", "ALL", effects_value, 3, nullptr},
		{"Graphics.FramebufferEffects", "shockwaves", effects_value, 2, nullptr},
		{"Graphics.FramebufferEffects", "none", effects_value, 0, nullptr},
		{"Graphics.FramebufferEffects", "explosions", effects_value, 1,
			"explosions is not a valid framebuffer effect setting"},
		{"Graphics.AAMode", "SMAA Ultra", aa_value, 7, nullptr},
		{"Graphics.AAMode", "fxaa medium", aa_value, 2, nullptr},
		{"Graphics.AAMode", "MSAA", aa_value, 0, "msaa is not a valid anti aliasing setting"},
		{"Graphics.TextureFilter", "Bilinear", filter_value, 0, nullptr},
		{"Graphics.TextureFilter", "anisotropic", filter_value, 1, "anisotropic is not a valid texturing filtering setting"},
		{"Graphics.MSAASamples", "8 Samples", msaa_value, 8, nullptr},
		// Tables have no word for 16 samples, although the option offers it.
		{"Graphics.MSAASamples", "16 samples", msaa_value, 0, "16 samples is not a valid MSAA setting"},
	};
	for (const auto& c : cases) {
		Gr_render_api = GraphicsAPI::OpenGL;
		Gr_window_mode = 2;
		Gr_framebuffer_effects = {FramebufferEffects::Thrusters};
		Gr_aa_mode = AntiAliasMode::None;
		Gr_texture_filter = 1;
		Gr_msaa_samples = 0;
		const auto messages = parseDefault(*option(c.key), c.text);
		EXPECT_EQ(c.value(), c.expected) << c.key << " " << c.text;
		if (c.warning == nullptr) {
			EXPECT_TRUE(messages.empty()) << c.text;
		} else {
			ASSERT_EQ(messages.size(), 1u) << c.text;
			EXPECT_NE(messages[0].find(c.warning), std::string::npos) << messages[0];
		}
	}
}

TEST_F(GraphicsOptions, NumberAndSwitchTableDefaults)
{
	parseDefault(*option("Graphics.BloomIntensity"), "500");
	EXPECT_EQ(Post_processing_bloom_intensity, 200);
	parseDefault(*option("Graphics.BloomIntensity"), "-5");
	EXPECT_EQ(Post_processing_bloom_intensity, 0);
	// Luminances are stored as given, outside the range too.
	parseDefault(*option("Graphics.HDRPaperWhite"), "1000.5");
	EXPECT_EQ(Gr_hdr_paper_white, 1000.5f);
	parseDefault(*option("Graphics.VSync"), "NO");
	EXPECT_FALSE(Gr_vsync);
	parseDefault(*option("Graphics.Lightshafts"), "false");
	EXPECT_FALSE(Post_processing_lightshafts);
	EXPECT_EQ(option("Graphics.Lightshafts")->getCurrentValueDescription().serialized, "false");

	for (const char* key : {"Graphics.NativeResHUD", "Graphics.FSR", "Graphics.Anisotropy", "Graphics.Display",
			 "Graphics.Resolution"}) {
		const auto messages = parseDefault(*option(key), "1");
		ASSERT_EQ(messages.size(), 1u) << key;
		EXPECT_NE(messages[0].find(std::string(key) + " cannot set default values"), std::string::npos);
	}
}

TEST_F(GraphicsOptions, StartUpOnlyAndImmediateChanges)
{
	storeProfile("[Graphics]\nVSync=false\nAAMode=1\nMSAASamples=4\n");
	for (const char* key : {"Graphics.VSync", "Graphics.AAMode", "Graphics.MSAASamples"}) {
		start(key);
	}
	EXPECT_FALSE(Gr_vsync);
	EXPECT_EQ(Gr_aa_mode, AntiAliasMode::FXAA_Low);
	EXPECT_EQ(Gr_msaa_samples, 4);

	// Stored, but only the next start uses it.
	EXPECT_FALSE(change("Graphics.VSync", "true"));
	EXPECT_FALSE(Gr_vsync);
	EXPECT_NE(profileText().find("VSync=true"), std::string::npos);
	EXPECT_TRUE(change("Graphics.AAMode", "6"));
	EXPECT_EQ(Gr_aa_mode, AntiAliasMode::SMAA_High);
	EXPECT_TRUE(change("Graphics.BloomIntensity", "80"));
	EXPECT_EQ(Post_processing_bloom_intensity, 80);
	// The anti-aliasing shaders know modes 0 to 7 only.
	EXPECT_TRUE(change("Graphics.AAMode", "12"));
	EXPECT_EQ(Gr_aa_mode, AntiAliasMode::SMAA_High);

	// The renderer and the resolutions are read once at start-up.
	EXPECT_FALSE(change("Graphics.RenderAPI", "3"));
	EXPECT_FALSE(change("Graphics.ResolutionVR", "{\"width\":1500,\"height\":1500}"));
	EXPECT_EQ(gr_get_render_api(), GraphicsAPI::Vulkan);
	EXPECT_EQ(Gr_render_api, GraphicsAPI::OpenGL);
}

TEST_F(GraphicsOptions, GammaAndLightingChanges)
{
	// The stub renderer has no gamma: a later change is taken but leaves the setting alone.
	storeProfile("[Graphics]\nGamma=1.5\n");
	start("Graphics.Gamma");
	EXPECT_EQ(Gr_gamma, 1.5f);
	EXPECT_TRUE(change("Graphics.Gamma", "2.0"));
	EXPECT_EQ(Gr_gamma, 1.5f);

	test::ScopedRecordingRenderer renderer;
	gr_screen.mode = GraphicsAPI::OpenGL;
	EXPECT_TRUE(change("Graphics.Gamma", "2.5"));
	EXPECT_EQ(Gr_gamma, 2.5f);

	// The lighting level is compiled into the shaders: a later change recompiles them.
	test::ScopedValue<detail_levels> detail(Detail, Detail);
	start("Graphics.Lighting");
	EXPECT_EQ(renderer->count("recompile_all_shaders"), 0u);
	EXPECT_TRUE(change("Graphics.Lighting", "1"));
	EXPECT_EQ(Detail.lighting, 1);
	EXPECT_EQ(gr_get_lighting_detail(), 1);
	EXPECT_EQ(renderer->count("recompile_all_shaders"), 1u);
}

TEST_F(GraphicsOptions, FsrValuesAndDisplay)
{
	const auto* fsr = option("Graphics.FSR");
	fsr_available_versions = {"3", "4 (beta)"};
	EXPECT_EQ(gr_fsr_values(), std::vector<int>{0});

	test::ScopedRecordingRenderer renderer;
	renderer->capabilities.insert(gr_capability::CAPABILITY_FSR);
	EXPECT_EQ(gr_fsr_values(), (std::vector<int>{0, 31, 41}));
	EXPECT_EQ(valid_values(fsr), (Pairs{{"Off", "0"}, {"FSR 3 AA", "31"}, {"FSR 4 (beta) AA", "41"}}));

	// Upscaling is offered once the window is larger than the render size.
	test::ScopedValue<bool> window_set(window_res_set, true);
	test::ScopedValue<ushort> window_width(window_res_width, 2560);
	test::ScopedValue<ushort> window_height(window_res_height, 1440);
	gr_screen.max_w = 1280;
	gr_screen.max_h = 720;
	EXPECT_EQ(gr_get_upscale_factor(), 2.0f);
	EXPECT_EQ(gr_fsr_values(), (std::vector<int>{0, 31, 32, 41, 42}));
	EXPECT_EQ(gr_fsr_display(32), "FSR 3 Upscale");
	// No version of that number: "FSR" runs straight into the mode.
	EXPECT_EQ(gr_fsr_display(11), "FSR AA");
	EXPECT_EQ(gr_fsr_display(13), "Off");

	// An image larger than a texture may be is not upscaled.
	Gr_max_texture_size = 2000;
	EXPECT_EQ(gr_get_upscale_factor(), 1.0f);
	EXPECT_EQ(gr_fsr_values(), (std::vector<int>{0, 31, 41}));
	Gr_max_texture_size = 16384;
	test::ScopedValue<bool> hud(Gr_native_res_hud, false);
	EXPECT_EQ(gr_get_upscale_factor(false), 1.0f);
	EXPECT_EQ(gr_get_upscale_factor(true), 2.0f);
	Gr_native_res_hud = true;
	EXPECT_EQ(gr_get_upscale_factor(false), 2.0f);

	// version * 10 + mode; a mode of 3 or more is off.
	const struct {
		const char* stored;
		int version;
		int mode;
	} cases[] = {{"32", 3, 2}, {"41", 4, 1}, {"13", 1, 0}, {"-7", 0, 0}};
	for (const auto& c : cases) {
		storeProfile(std::string("[Graphics]\nFSR=") + c.stored + "\n");
		start("Graphics.FSR");
		EXPECT_EQ(Gr_fsr_version, c.version) << c.stored;
		EXPECT_EQ(Gr_fsr_mode, c.mode) << c.stored;
	}
}

TEST_F(GraphicsOptions, FsrFromTheCommandLine)
{
	test::ScopedRecordingRenderer renderer;
	renderer->capabilities.insert(gr_capability::CAPABILITY_FSR);
	fsr_available_versions = {"3", "4"};

	// "-fsr 2" asks for upscaling; without a larger window only anti-aliasing is offered.
	registry.setOverride("Graphics.FSR", json_integer(2), "-fsr", options::OverrideSource::CommandLine);
	start("Graphics.FSR");
	EXPECT_EQ(Gr_fsr_mode, 2);
	gr_apply_fsr_command_line();
	EXPECT_EQ(Gr_fsr_version, 3);
	EXPECT_EQ(Gr_fsr_mode, 1);
	EXPECT_EQ(option("Graphics.FSR")->getCurrentValueDescription().serialized, "31");
	EXPECT_EQ(registry.getOverrideReason("Graphics.FSR"), std::optional<ZRK_string>("-fsr"));

	// "-fsr 0" stays off; an override for another reason is left alone.
	registry.reset();
	registry.setOverride("Graphics.FSR", json_integer(0), "-fsr", options::OverrideSource::CommandLine);
	start("Graphics.FSR");
	gr_apply_fsr_command_line();
	EXPECT_EQ(Gr_fsr_mode, 0);
	EXPECT_EQ(option("Graphics.FSR")->getCurrentValueDescription().serialized, "0");
	registry.reset();
	registry.setOverride("Graphics.FSR", json_integer(2), "an active mod", options::OverrideSource::Mod);
	start("Graphics.FSR");
	gr_apply_fsr_command_line();
	EXPECT_EQ(Gr_fsr_mode, 2);
	EXPECT_EQ(Gr_fsr_version, 0);
}

TEST_F(GraphicsOptions, AnisotropyLevels)
{
	const auto* anisotropy = option("Graphics.Anisotropy");
	EXPECT_TRUE(valid_values(anisotropy).empty());
	EXPECT_EQ(gr_get_max_anisotropy(), 1.0f);

	test::ScopedRecordingRenderer renderer;
	renderer->float_properties[gr_property::MAX_ANISOTROPY] = 16.0f;
	EXPECT_EQ(valid_values(anisotropy),
		(Pairs{{"None", "1.0"}, {"2x", "2.0"}, {"4x", "4.0"}, {"8x", "8.0"}, {"16x", "16.0"}}));
	EXPECT_EQ(anisotropy->getCurrentValueDescription().display, "16x");

	// 2x at most is no choice at all, though it stays the default.
	renderer->float_properties[gr_property::MAX_ANISOTROPY] = 2.0f;
	EXPECT_TRUE(valid_values(anisotropy).empty());
	EXPECT_EQ(anisotropy->getCurrentValueDescription().serialized, "2.0");
}

TEST_F(GraphicsOptions, LegacySettingsWithoutInGameOptions)
{
	test::ScopedValue<bool> in_game(In_game_options_enabled, false);
	test::ScopedValue<int> command_line(Cmdline_aniso_level, 0);
	test::ScopedRecordingRenderer renderer;
	renderer->float_properties[gr_property::MAX_ANISOTROPY] = 8.0f;
	storeProfile("[Default]\nTextureFilter=5\n[Graphics]\nTextureFilter=0\nAnisotropy=4.0\n");

	EXPECT_EQ(gr_get_texture_filter(), 1);
	EXPECT_EQ(gr_get_anisotropy(), 8.0f);
	Cmdline_aniso_level = 2;
	EXPECT_EQ(gr_get_anisotropy(), 2.0f);

	In_game_options_enabled = true;
	EXPECT_EQ(gr_get_texture_filter(), 0);
	EXPECT_EQ(gr_get_anisotropy(), 4.0f);
}

TEST_F(GraphicsOptions, ClearColorCommand)
{
	const dc_command* command = nullptr;
	for (int i = 0; i < Dc_command_count; ++i) {
		if (strcmp(Dc_command_table[i]->name, "clear_color") == 0) {
			command = Dc_command_table[i];
		}
	}
	ASSERT_NE(command, nullptr);
	EXPECT_STREQ(command->help, "set clear color r, g, b");

	test::ScopedRecordingRenderer renderer;
	Cp = " 255 0x80 0";
	command->function();
	ASSERT_EQ(renderer->calls_of("set_clear_color").size(), 1u);
	EXPECT_EQ(renderer->calls_of("set_clear_color")[0].args, "255, 128, 0");

	// A bad component abandons the command before the renderer is told anything.
	Cp = "10 20 256";
	EXPECT_THROW(command->function(), errParse);
	EXPECT_EQ(renderer->count("set_clear_color"), 1u);
}

} // namespace
