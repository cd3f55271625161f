#include "cmdline/cmdline.h"
#include "cmdline/cmdline_fixture.h"

#include "globalincs/systemvars.h"
#include "graphics/openxr.h"
#include "graphics/shadows.h"
#include "osapi/osapi.h"
#include "util/scoped_value.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class CmdlineApply : public test::CmdlineTest {
  protected:
	bool apply(const std::vector<std::string>& arguments)
	{
		SetUp();
		presenter->boxes.clear();
		m_arguments = std::make_unique<test::Arguments>(arguments);
		cmdline_parse(m_arguments->argc(), m_arguments->argv());
		return cmdline_apply();
	}

	// The first line of each box shown so far.
	std::vector<std::string> warnings()
	{
		std::vector<std::string> lines;
		for (const auto& message : boxMessages()) {
			lines.push_back(message.substr(0, message.find('\n')));
		}
		return lines;
	}

	static std::string join(const std::vector<std::string>& arguments)
	{
		std::string text;
		for (const auto& argument : arguments) {
			text += " " + argument;
		}
		return text;
	}

	static std::vector<std::string> mod_folders()
	{
		std::vector<std::string> folders;
		for (const char* name = Cmdline_mod; name != nullptr && *name != '\0'; name += strlen(name) + 1) {
			folders.emplace_back(name);
		}
		return folders;
	}

  private:
	std::unique_ptr<test::Arguments> m_arguments;
};

TEST_F(CmdlineApply, AntiAliasingModes)
{
	const struct {
		std::vector<std::string> arguments;
		int mode;
		const char* override_value;
		const char* reason;
	} cases[] = {
		{{}, 0, "", ""},
		{{"-aa"}, 4, "4", "-aa"},
		{{"-aa_preset", "0"}, 1, "1", "-aa_preset"},
		{{"-aa_preset", "6"}, 7, "7", "-aa_preset"},
		{{"-aa_preset", "9"}, 4, "4", "-aa_preset"},
		{{"-aa", "-aa_preset", "2"}, 3, "3", "-aa_preset"},
		{{"-fxaa"}, 2, "", ""},
		{{"-fxaa", "-fxaa_preset", "2"}, 1, "", ""},
		{{"-fxaa", "-fxaa_preset", "5"}, 2, "", ""},
		{{"-fxaa", "-fxaa_preset", "8"}, 3, "", ""},
		{{"-fxaa_preset", "8"}, 0, "", ""},
		{{"-smaa"}, 5, "", ""},
		{{"-smaa", "-smaa_preset", "0"}, 4, "", ""},
		{{"-smaa", "-smaa_preset", "2"}, 6, "", ""},
		{{"-smaa", "-smaa_preset", "5"}, 7, "", ""},
		// The last one applied decides the mode; only -aa and -aa_preset set the override.
		{{"-smaa", "-aa", "-fxaa"}, 5, "4", "-aa"},
	};
	for (const auto& c : cases) {
		ASSERT_TRUE(apply(c.arguments));
		EXPECT_EQ(Cmdline_aa_mode, c.mode) << join(c.arguments);
		EXPECT_EQ(overrideText("Graphics.AAMode"), c.override_value) << join(c.arguments);
		EXPECT_EQ(overrideReason("Graphics.AAMode"), c.reason) << join(c.arguments);
	}
}

TEST_F(CmdlineApply, WindowModes)
{
	const struct {
		std::vector<std::string> arguments;
		bool windowed;
		bool borderless;
		const char* override_value;
		const char* reason;
	} cases[] = {
		{{}, false, false, "", ""},
		{{"-window"}, true, false, "0", "-window"},
		{{"-fullscreen_window"}, false, true, "1", "-fullscreen_window"},
		// The switches follow the last one applied, the override the first.
		{{"-fullscreen_window", "-window"}, false, true, "0", "-window"},
		{{"-vr", "-fullscreen_window"}, true, false, "1", "-fullscreen_window"},
		{{"-vr"}, true, false, "0", "-vr"},
	};
	for (const auto& c : cases) {
		ASSERT_TRUE(apply(c.arguments));
		EXPECT_EQ(Cmdline_window, c.windowed) << join(c.arguments);
		EXPECT_EQ(Cmdline_fullscreen_window, c.borderless) << join(c.arguments);
		EXPECT_EQ(overrideText("Graphics.WindowMode"), c.override_value) << join(c.arguments);
		EXPECT_EQ(overrideReason("Graphics.WindowMode"), c.reason) << join(c.arguments);
	}
}

TEST_F(CmdlineApply, Resolutions)
{
	test::ScopedLog log;

	ASSERT_TRUE(apply({"-render_res", "1920x1080", "-window_res", "1280x720", "-center_res", "800x600"}));
	EXPECT_STREQ(Cmdline_render_res, "1920x1080");
	EXPECT_EQ(overrideText("Graphics.Resolution"), "{\"height\":1080,\"width\":1920}");
	EXPECT_EQ(overrideReason("Graphics.Resolution"), "-render_res");
	EXPECT_EQ(Cmdline_window_res, std::make_pair(int16_t{1280}, int16_t{720}));
	EXPECT_STREQ(Cmdline_center_res, "800x600");
	EXPECT_TRUE(warnings().empty());

	ASSERT_TRUE(apply({"-res", "800x600"}));
	EXPECT_EQ(overrideText("Graphics.Resolution"), "{\"height\":600,\"width\":800}");
	EXPECT_EQ(overrideReason("Graphics.Resolution"), "-res");
	EXPECT_NE(log.contents().find("Deprecated -res argument. Use -render_res instead...\n"), std::string::npos);

	ASSERT_TRUE(apply({"-res", "800x600", "-render_res", "1024x768"}));
	EXPECT_STREQ(Cmdline_render_res, "1024x768");
	EXPECT_EQ(overrideReason("Graphics.Resolution"), "-render_res");

	ASSERT_TRUE(apply({"-render_res", "1920", "-window_res", "wide"}));
	EXPECT_STREQ(Cmdline_render_res, "1920");
	EXPECT_EQ(overrideText("Graphics.Resolution"), "");
	EXPECT_FALSE(Cmdline_window_res.has_value());
	EXPECT_EQ(warnings(),
		(std::vector<std::string>{
			"Warning: Failed to parse -res parameter \"1920\". Must be in format \"<width>x<height>\".",
			"Warning: Failed to parse -window_res parameter \"wide\". Must be in format \"<width>x<height>\".",
		}));
}

TEST_F(CmdlineApply, HighDynamicRange)
{
	ASSERT_TRUE(apply({"-hdr"}));
	EXPECT_EQ(overrideText("Graphics.HDR"), "true");
	EXPECT_EQ(overrideText("Graphics.HDRPaperWhite"), "");

	ASSERT_TRUE(apply({"-hdr", "400,1500"}));
	EXPECT_EQ(overrideText("Graphics.HDRPaperWhite"), "400.0");
	EXPECT_EQ(overrideText("Graphics.HDRPeakLuminance"), "1500.0");

	ASSERT_TRUE(apply({"-hdr", "0,1000"}));
	EXPECT_EQ(overrideText("Graphics.HDR"), "true");
	EXPECT_EQ(overrideText("Graphics.HDRPeakLuminance"), "");
	EXPECT_EQ(warnings(),
		(std::vector<std::string>{"Warning: Failed to parse -hdr parameter \"0,1000\". Must be in format "
								  "\"<paperwhite_nits>,<peak_nits>\"."}));
}

TEST_F(CmdlineApply, FieldOfView)
{
	ASSERT_TRUE(apply({"-fov", "0.05"}));
	EXPECT_FLOAT_EQ(Cmdline_fov, 0.75f);
	EXPECT_EQ(overrideText("Graphics.FOV"), "0.75");

	ASSERT_TRUE(apply({"-fov", "1.25", "-fov_cockpit", "0.1"}));
	EXPECT_FLOAT_EQ(Cmdline_fov, 1.25f);
	EXPECT_FLOAT_EQ(Cmdline_cockpit_fov, 1.25f);
	EXPECT_EQ(overrideText("Graphics.CockpitFOV"), "");

	ASSERT_TRUE(apply({"-fov_cockpit", "0.5"}));
	EXPECT_FLOAT_EQ(Cmdline_cockpit_fov, 0.5f);
	EXPECT_EQ(overrideText("Graphics.CockpitFOV"), "0.5");
	EXPECT_EQ(overrideText("Graphics.FOV"), "");
}

TEST_F(CmdlineApply, VirtualRealityForcesItsSettings)
{
	test::ScopedLog log;
	ASSERT_TRUE(apply({"-vr", "-fov", "1.25", "-fov_cockpit", "1.5", "-window_res", "640x480"}));
	EXPECT_TRUE(Cmdline_vr);
	EXPECT_TRUE(Openxr_requested);
	EXPECT_TRUE(Cmdline_capture_mouse);
	EXPECT_EQ(Cmdline_window_res, std::make_pair(int16_t{1000}, int16_t{1000}));
	EXPECT_FALSE(Cmdline_vsync);
	EXPECT_EQ(overrideText("Graphics.VSync"), "false");
	EXPECT_EQ(warnings(),
		(std::vector<std::string>{
			"Warning: FoV Command line settings found. VR-Mode will override these with the HMD's native FoV..."}));
	EXPECT_NE(log.contents().find("VR-Mode enabled, so forcing on the following settings: capture_mouse, window_res "
								  "1000x1000, window, no_vsync \n"),
		std::string::npos);

	ASSERT_TRUE(apply({"-vr"}));
	EXPECT_TRUE(warnings().empty());
}

TEST_F(CmdlineApply, ModList)
{
	const struct {
		std::vector<std::string> arguments;
		const char* file;
		std::vector<std::string> folders;
	} cases[] = {
		{{"-mod", "a,b", "-mod", "c"}, nullptr, {"a", "b", "c"}},
		{{"-mod", "b"}, "-mod a", {"a", "b"}},
		{{"-mod", "My Mod "}, nullptr, {"My Mod"}},
		{{"-mod", "x,,y"}, nullptr, {"x"}},
		{{"-mod", ""}, nullptr, {}},
	};
	for (const auto& c : cases) {
		SetUp();
		if (c.file != nullptr) {
			writeOptionFile(c.file);
		}
		test::Arguments arguments(c.arguments);
		cmdline_parse(arguments.argc(), arguments.argv());
		ASSERT_TRUE(cmdline_apply());
		ASSERT_NE(Cmdline_mod, nullptr) << join(c.arguments);
		EXPECT_EQ(mod_folders(), c.folders) << join(c.arguments);
	}

	ASSERT_TRUE(apply({}));
	EXPECT_EQ(Cmdline_mod, nullptr);
}

TEST_F(CmdlineApply, TextsAreTrimmedInPlace)
{
	ASSERT_TRUE(apply({"-gamename", std::string(40, 'g'), "-password", "0123456789abcdefXYZ", "-campaign", "Main Campaign  ",
		"-connect", "10.0.0.1:7808", "-language", "Deutsch"}));
	EXPECT_EQ(std::string(Cmdline_game_name), std::string(31, 'g'));
	EXPECT_STREQ(Cmdline_game_password, "0123456789abcde");
	EXPECT_STREQ(Cmdline_campaign, "Main Campaign ");
	EXPECT_STREQ(Cmdline_server_address, "10.0.0.1:7808");
	EXPECT_EQ(Cmdline_language, "Deutsch");
	EXPECT_EQ(warnings(),
		(std::vector<std::string>{
			"Warning: Multi game password is longer than max of 15 characters and will be trimmed to fit!"}));

	ASSERT_TRUE(apply({"-password", "0123456789abcde"}));
	EXPECT_STREQ(Cmdline_game_password, "0123456789abcde");
	EXPECT_TRUE(warnings().empty());
}

TEST_F(CmdlineApply, ValuesOutsideTheirRange)
{
	test::ScopedLog log;

	ASSERT_TRUE(apply({"-msaa", "12", "-cap_object_update", "7", "-fsr", "3", "-shadow_quality", "9"}));
	EXPECT_EQ(Cmdline_msaa_samples, 0);
	EXPECT_EQ(overrideText("Graphics.MSAASamples"), "0");
	EXPECT_EQ(Cmdline_object_update, 3);
	EXPECT_EQ(Cmdline_fsr_mode, -1);
	EXPECT_EQ(overrideText("Graphics.FSR"), "");
	EXPECT_EQ(Shadow_quality, ShadowQuality::Disabled);
	EXPECT_EQ(overrideText("Graphics.Shadows"), "0");
	EXPECT_NE(log.contents().find("Invalid shadow quality 9. Disabling shadows...\n"), std::string::npos);
	EXPECT_EQ(warnings(),
		(std::vector<std::string>{"Warning: Requested illegal MSAA sample count 12. Allowed are: 0, 4, 8, 16. Setting to 0."}));

	ASSERT_TRUE(apply({"-msaa", "16", "-fsr", "2", "-seed", "0"}));
	EXPECT_EQ(Cmdline_msaa_samples, 16);
	EXPECT_EQ(Cmdline_fsr_mode, 2);
	EXPECT_EQ(Cmdline_fsr_version, 0);
	EXPECT_EQ(overrideText("Graphics.FSR"), "2");
	EXPECT_EQ(warnings(),
		(std::vector<std::string>{
			"Warning: -seed must be an integer greater than 0. Invalid input seed will be disregarded."}));
}

TEST_F(CmdlineApply, OptionsThatInteract)
{
	ASSERT_TRUE(apply({"-enable_shadows"}));
	EXPECT_TRUE(Cmdline_shadows_by_flag);
	EXPECT_EQ(Shadow_quality, ShadowQuality::Medium);
	EXPECT_EQ(overrideText("Graphics.Shadows"), "");

	ASSERT_TRUE(apply({"-shadow_quality", "3", "-enable_shadows"}));
	EXPECT_FALSE(Cmdline_shadows_by_flag);
	EXPECT_EQ(Shadow_quality, ShadowQuality::High);
	EXPECT_EQ(overrideText("Graphics.Shadows"), "3");

	ASSERT_TRUE(apply({"-fb_thrusters", "-fb_explosions"}));
	EXPECT_EQ(Cmdline_framebuffer_effects, 3);
	EXPECT_EQ(overrideText("Graphics.FramebufferEffects"), "3");
	EXPECT_EQ(overrideReason("Graphics.FramebufferEffects"), "-fb_explosions -fb_thrusters");
	ASSERT_TRUE(apply({"-fb_thrusters"}));
	EXPECT_EQ(overrideText("Graphics.FramebufferEffects"), "1");
	EXPECT_EQ(overrideReason("Graphics.FramebufferEffects"), "-fb_thrusters");

	ASSERT_TRUE(apply({"-opengl", "-vulkan"}));
	EXPECT_EQ(Cmdline_graphics_api, 3);
	EXPECT_EQ(overrideText("Graphics.RenderAPI"), "3");
	ASSERT_TRUE(apply({"-opengl"}));
	EXPECT_EQ(Cmdline_graphics_api, 2);

	ASSERT_TRUE(apply({"-prefer_ipv6", "-prefer_ipv4"}));
	EXPECT_FALSE(Cmdline_prefer_ipv4);
	EXPECT_FALSE(Cmdline_prefer_ipv6);
	EXPECT_EQ(warnings(),
		(std::vector<std::string>{"Warning: Cannot set preference for both IPv4 and IPv6! Reverting to default behavior..."}));
	ASSERT_TRUE(apply({"-prefer_ipv6"}));
	EXPECT_TRUE(Cmdline_prefer_ipv6);

	const std::pair<std::vector<std::string>, float> emissive[] = {
		{{}, 0.0f},
		{{"-emissive"}, 0.3f},
		{{"-emissive_light"}, 0.3f},
		{{"-emissive", "0.5", "-emissive_light"}, 0.5f},
	};
	for (const auto& c : emissive) {
		ASSERT_TRUE(apply(c.first));
		EXPECT_FLOAT_EQ(Cmdline_emissive_factor, c.second) << join(c.first);
	}

	ASSERT_TRUE(apply({"-nosound"}));
	EXPECT_TRUE(Cmdline_no_sound);
	EXPECT_TRUE(Cmdline_no_music);
	ASSERT_TRUE(apply({"-almission", "coop.hc2"}));
	EXPECT_STREQ(Cmdline_almission, "coop.hc2");
	EXPECT_TRUE(Cmdline_start_netgame);
	ASSERT_TRUE(apply({"-weaponspew", "ALL"}));
	EXPECT_EQ(Cmdline_spew_weapon_stats, 2);
	ASSERT_TRUE(apply({"-weaponspew"}));
	EXPECT_EQ(Cmdline_spew_weapon_stats, 1);
}

TEST_F(CmdlineApply, SwitchOverrides)
{
	const struct {
		const char* option;
		const char* key;
		const char* value;
	} cases[] = {
		{"-soft_particles", "Graphics.SoftParticles", "true"},
		{"-no_post_process", "Graphics.PostProcessing", "false"},
		{"-native_res_hud", "Graphics.NativeResHUD", "true"},
		{"-rt_shadows", "Graphics.ShadowRenderMethod", "1"},
		{"-no_deferred", "Graphics.DeferredLighting", "false"},
		{"-deferred_cockpit", "Graphics.DeferredCockpitLighting", "true"},
		{"-no_vsync", "Graphics.VSync", "false"},
		{"-ballistic_gauge", "HUD.BallisticGauge", "true"},
		{"-dualscanlines", "HUD.DualScanLines", "true"},
		{"-orbradar", "HUD.OrbRadar", "true"},
		{"-rearm_timer", "HUD.RearmTimer", "true"},
		{"-targetinfo", "HUD.TargetInfo", "true"},
		{"-fps", "HUD.ShowFPS", "true"},
	};
	for (const auto& c : cases) {
		ASSERT_TRUE(apply({c.option}));
		EXPECT_EQ(overrideText(c.key), c.value) << c.option;
		EXPECT_EQ(overrideReason(c.key), c.option) << c.option;
	}

	ASSERT_TRUE(apply({"-anisotropic_filter", "8"}));
	EXPECT_EQ(Cmdline_aniso_level, 8);
	EXPECT_EQ(overrideText("Graphics.Anisotropy"), "8.0");
}

TEST_F(CmdlineApply, StandaloneIsIgnoredByTheEditor)
{
	test::ScopedValue<bool> standalone(Is_standalone, false);
	{
		test::ScopedValue<bool> editor(Mivrel_running, true);
		ASSERT_TRUE(apply({"-standalone"}));
		EXPECT_FALSE(Is_standalone);
		EXPECT_FALSE(Cmdline_noninteractive);
	}
	{
		test::ScopedValue<bool> game(Mivrel_running, false);
		ASSERT_TRUE(apply({"-standalone"}));
		EXPECT_TRUE(Is_standalone);
		EXPECT_TRUE(Cmdline_noninteractive);
	}
}

TEST_F(CmdlineApply, OutputRequestsEndStartup)
{
	const struct {
		std::vector<std::string> arguments;
		bool joystick_info;
	} cases[] = {
		{{"-get_flags", "-nosound"}, false},
		{{"-joy_info", "-nosound"}, true},
		// The flag catalogue wins: nothing of the joysticks is written.
		{{"-get_flags", "json_v2", "-joy_info", "-nosound"}, false},
	};
	for (const auto& c : cases) {
		testing::internal::CaptureStdout();
		EXPECT_FALSE(apply(c.arguments)) << join(c.arguments);
		const std::string out = testing::internal::GetCapturedStdout();
		EXPECT_FALSE(Cmdline_no_sound) << join(c.arguments);
		EXPECT_EQ(out.rfind("{\n    \"joysticks\": [", 0) == 0, c.joystick_info) << join(c.arguments) << out;
	}

	// Portable mode is set before the request ends start-up, so the output sees it.
	EXPECT_FALSE(apply({"-portable_mode", "-get_flags"}));
	EXPECT_TRUE(Cmdline_portable_mode);
	EXPECT_TRUE(os_is_portable_mode());
}

} // namespace
