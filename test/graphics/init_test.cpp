// The graphics start-up and shutdown: where the size and renderer come from, the stand-in for a
// renderer the program lacks, the low-resolution interface fallback, the centred area, the checks
// of required features, shadows and the cursor, and what gr_close takes down.

#include "bmpman/bmpman_fixture.h"

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/graphics_options.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/shadows.h"
#include "graphics/software/font.h"
#include "io/cursor.h"
#include "mod_table/mod_table.h"
#include "options/Option.h"
#include "options/OptionRegistry.h"
#include "osapi/osapi.h"
#include "osapi/osregistry.h"
#include "util/fake_image_readers.h"
#include "util/test_environment.h"
#include "util/recording_renderer.h"
#include "util/scoped_value.h"

#include "registry/registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* VIDEO_SETTING = "VideocardHc2open";
constexpr const char* CURSOR = "data/interface/cursorweb.eff";

class GraphicsInit : public test::BitmapTest {
  protected:
	void SetUp() override
	{
		BitmapTest::SetUp();
		// gr_init starts the bitmap manager itself.
		bm_close();
		m_options = options::OptionRegistry::instance().getOptions();
		// The settings files this test writes go again afterwards, so later tests find none.
		for (const std::string& file : settings_files()) {
			if (!std::filesystem::exists(file)) {
				m_new_settings_files.push_back(file);
			}
		}
		os_config_init(nullptr, nullptr);
		os_config_write_string(nullptr, VIDEO_SETTING, nullptr);
		// An interactive run, so that reports become boxes; it needs the cursor.
		write_game(CURSOR, "$Type: tga\n$Frames: 1\n");
		write_game("data/interface/cursorweb_0000.tga", test::fake_image(16, 16, 32));
	}

	void TearDown() override
	{
		cursor_manager_shutdown();
		gr_close();
		os_config_write_string(nullptr, VIDEO_SETTING, nullptr);
		os_config_close();
		for (const std::string& file : m_new_settings_files) {
			std::filesystem::remove(file);
		}
		os_reset_preferences();
		// The start-up withdraws options that do not apply to its run; later tests see them all.
		auto& registry = options::OptionRegistry::instance();
		for (const auto& option : m_options) {
			bool present = false;
			for (const auto& current : registry.getOptions()) {
				present = present || current == option;
			}
			if (!present) {
				registry.addOption(option);
			}
		}
		BitmapTest::TearDown();
	}

	bool run_init()
	{
		start();
		return gr_init(std::unique_ptr<os::GraphicsOperations>());
	}

	bool option_registered(const char* key)
	{
		for (const auto& option : options::OptionRegistry::instance().getOptions()) {
			if (option->getConfigKey() == key) {
				return true;
			}
		}
		return false;
	}

	test::ScopedScreen saved_screen;
	test::ScopedValue<bool> editor{Mivrel_running, true};
	test::ScopedValue<bool> noninteractive{Cmdline_noninteractive, false};
	test::ScopedValue<bool> standalone{Is_standalone, false};
	test::ScopedValue<bool> in_game_options{In_game_options_enabled, false};
	test::ScopedValue<const char*> render_res{Cmdline_render_res, nullptr};
	test::ScopedValue<const char*> center_res{Cmdline_center_res, nullptr};
	test::ScopedValue<int> cmdline_api{Cmdline_graphics_api, -1};
	test::ScopedValue<ShadowQuality> shadows{Shadow_quality, ShadowQuality::Disabled};
	test::ScopedValue<bool> soft_particles{Gr_soft_particles, Gr_soft_particles};
	test::ScopedValue<ZRK_vector<int>> required{Required_rendering_features, {}};
	test::ScopedValue<bool> window_set{window_res_set, false};
	test::ScopedValue<ushort> window_w{window_res_width, 0};
	test::ScopedValue<ushort> window_h{window_res_height, 0};

  private:
	static std::vector<std::string> settings_files()
	{
		return {test::preferences_folder() + "hc2_open.ini", compat::registry::store_path()};
	}

	ZRK_vector<std::shared_ptr<const options::OptionBase>> m_options;
	std::vector<std::string> m_new_settings_files;
};

TEST_F(GraphicsInit, TheEditorStartsOverTheStubAndCloseTakesItAllDown)
{
	gr_screen = screen();
	ASSERT_TRUE(run_init());
	EXPECT_TRUE(gr_initialised);
	EXPECT_EQ(gr_screen.mode, GraphicsAPI::Stub);
	EXPECT_TRUE(bm_inited);
	EXPECT_NE(graphics::paths::PathRenderer::instance(), nullptr);
	EXPECT_NE(Cursor_manager, nullptr);
	EXPECT_EQ(gr_screen.bits_per_pixel, 32);
	EXPECT_EQ(gr_screen.current_render_target, -1);
	EXPECT_EQ(gr_screen.current_color.red, 0);
	EXPECT_EQ(gr_screen.current_color.alpha, 255);
	EXPECT_EQ(gr_screen.current_color.magic, COLOR_MAGIC);
	EXPECT_NO_THROW(gr_screen.flip()) << "every operation of the stub is there";

	// The steps in their order, each with its log line.
	const std::string text = log();
	const char* const lines[] = {
		"GRAPHICS: No OpenGL renderer in this build; the stub renderer stands in for it\n",
		"Initializing path renderer...\n",
		"Checking graphics capabilities:\n  Persistent buffer mapping: Disabled\n",
		"Checking mod required rendering features...\n  All required features are supported.\n",
		"GRAPHICS: Initializing default colors...\n",
	};
	size_t at = 0;
	for (const char* line : lines) {
		const size_t found = text.find(line, at);
		ASSERT_NE(found, std::string::npos) << line << "\nafter position " << at << " of\n" << text;
		at = found;
	}
	EXPECT_EQ(text.find("No OpenGL renderer", text.find("No OpenGL renderer") + 1), std::string::npos)
		<< "one line, once";

	// The fonts of the font table go with the graphics layer.
	font::init();
	EXPECT_TRUE(font::FontManager::isInitialized());

	gr_close();
	EXPECT_TRUE(presenter->boxes.empty());
	EXPECT_FALSE(gr_initialised);
	EXPECT_FALSE(bm_inited);
	EXPECT_EQ(graphics::paths::PathRenderer::instance(), nullptr);
	EXPECT_FALSE(font::FontManager::isInitialized());
	EXPECT_EQ(font::FontManager::getCurrentFontIndex(), -1);
	gr_close();
	EXPECT_FALSE(gr_initialised) << "a second close does nothing";
}

TEST_F(GraphicsInit, TheLegacyVideoSettingGivesSizeAndRenderer)
{
	struct Case {
		const char* setting;
		bool editor;
		int width;
		int height;
		const char* log_line;
	};
	const Case cases[] = {
		// The editor always asks for OpenGL, whatever the setting names.
		{"VK  -(1280x720)x32 bit", true, 1280, 720, "No OpenGL renderer"},
		{"OGL -(800x600)x16 bit", true, 800, 600, "No OpenGL renderer"},
		// Outside the editor the setting's renderer is asked for (the stub then keeps its own size).
		{"VK  -(1280x720)x32 bit", false, -1, -1, "No Vulkan renderer"},
	};
	for (const auto& c : cases) {
		test::ScopedValue<bool> editor_flag(Mivrel_running, c.editor);
		test::ScopedValue<bool> windowed(Cmdline_window, true);
		os_config_write_string(nullptr, VIDEO_SETTING, c.setting);
		ASSERT_TRUE(run_init()) << c.setting;
		if (c.width > 0) {
			EXPECT_EQ(gr_screen.max_w, c.width) << c.setting;
			EXPECT_EQ(gr_screen.max_h, c.height) << c.setting;
		}
		EXPECT_NE(log().find(c.log_line), std::string::npos) << c.setting;
		gr_close();
		window_res_set = false;
		window_res_width = window_res_height = 0;
	}
}

TEST_F(GraphicsInit, AnUnreadableOrUnknownVideoSettingIsReported)
{
	os_config_write_string(nullptr, VIDEO_SETTING, "XYZ -(800x600)x32 bit");
	ASSERT_TRUE(run_init());
	EXPECT_EQ(boxes_with("Unknown video API 'XYZ '"), 1u);
	EXPECT_EQ(gr_screen.max_w, 800) << "the size is still read";
	gr_close();

	for (const char* broken : {"OGL -(800x600)", "OGL", ""}) {
		os_config_write_string(nullptr, VIDEO_SETTING, broken);
		presenter->boxes.clear();
		gr_init(std::unique_ptr<os::GraphicsOperations>());
		EXPECT_EQ(boxes_with("Can't understand 'VideocardHc2open' config entry!"), 1u) << "'" << broken << "'";
		gr_close();
	}
}

TEST_F(GraphicsInit, AnAbsentVideoSettingIsWrittenFromTheDesktop)
{
	ASSERT_TRUE(run_init());
	const char* written = os_config_read_string(nullptr, VIDEO_SETTING, nullptr);
	ASSERT_NE(written, nullptr) << "SDL's dummy video driver has a desktop mode";
	int w = 0;
	int h = 0;
	int depth = 0;
	EXPECT_EQ(sscanf(written, "OGL -(%dx%d)x%d bit", &w, &h, &depth), 3) << written;
	EXPECT_GT(w, 0);
	// This run keeps the default size.
	EXPECT_EQ(gr_screen.max_w, 1024);
	EXPECT_EQ(gr_screen.max_h, 768);
}

TEST_F(GraphicsInit, TheCommandLineOverridesTheSizeAndSetsTheCentre)
{
	os_config_write_string(nullptr, VIDEO_SETTING, "OGL -(1024x768)x32 bit");
	struct Case {
		const char* render_res;
		const char* center_res;
		int width;
		int center_w;
	};
	const Case cases[] = {
		{"1600x900", nullptr, 1600, 1600},
		{"1600x", nullptr, 1024, 1024},         // both numbers or none
		{"5760x1080", nullptr, 5760, 1728},     // three monitors: the middle one, 5760 / 1080 x 0.3
		{"5760x1080", "1920x1080", 5760, 1920}, // the centre monitor as given
		{"5760x1080", "0x1080", 5760, 1728},    // a centre without a width is no centre
	};
	for (const auto& c : cases) {
		test::ScopedValue<const char*> render(Cmdline_render_res, c.render_res);
		test::ScopedValue<const char*> center(Cmdline_center_res, c.center_res);
		ASSERT_TRUE(run_init());
		EXPECT_EQ(gr_screen.max_w, c.width) << c.render_res;
		EXPECT_EQ(gr_screen.center_w, c.center_w) << c.render_res << " " << (c.center_res ? c.center_res : "");
		gr_close();
	}
}

TEST_F(GraphicsInit, OutsideTheEditorTheWindowTakesTheRenderSizeUnlessGiven)
{
	test::ScopedValue<bool> game(Mivrel_running, false);
	test::ScopedValue<bool> windowed(Cmdline_window, true);
	os_config_write_string(nullptr, VIDEO_SETTING, "OGL -(1280x720)x32 bit");
	ASSERT_TRUE(run_init());
	EXPECT_NE(log().find("Forcing window_res to 1280x720 (render resolution 1280x720)\n"), std::string::npos);
	EXPECT_TRUE(window_res_set);
	EXPECT_EQ(window_res_width, 1280);
	gr_close();

	window_res_set = false;
	test::ScopedValue<std::optional<std::pair<int16_t, int16_t>>> given(Cmdline_window_res, std::make_pair(
																			static_cast<int16_t>(800), static_cast<int16_t>(600)));
	ASSERT_TRUE(run_init());
	EXPECT_EQ(window_res_width, 800);
	EXPECT_EQ(window_res_height, 600);
	EXPECT_EQ(log().find("Forcing window_res to 800"), std::string::npos);
}

TEST_F(GraphicsInit, LowResolutionInterfaceArtShrinksTheScreen)
{
	struct Case {
		const char* setting;
		bool high_res_art;
		int width;
		int height;
	};
	const Case cases[] = {
		{"OGL -(1024x768)x32 bit", false, 640, 480},
		{"OGL -(1920x1080)x32 bit", false, 800, 600},
		{"OGL -(1920x1080)x32 bit", true, 1920, 1080},
		{"OGL -(1000x768)x32 bit", false, 1000, 768}, // too narrow for the high-resolution screens
	};
	write_game("data/interface/ChoosePilot-m.pcx", "low");
	bool written_high = false;
	for (const auto& c : cases) {
		if (c.high_res_art && !written_high) {
			write_game("data/interface/2_ChoosePilot-m.pcx", "high");
			written_high = true;
			cfile_close();
		}
		os_config_write_string(nullptr, VIDEO_SETTING, c.setting);
		ASSERT_TRUE(run_init());
		EXPECT_EQ(gr_screen.max_w, c.width) << c.setting;
		EXPECT_EQ(gr_screen.max_h, c.height) << c.setting;
		gr_close();
	}
}

TEST_F(GraphicsInit, ARequiredFeatureTheRendererLacksIsFatal)
{
	Required_rendering_features = {static_cast<int>(gr_capability::CAPABILITY_SHADOWS), 18};
	os_config_write_string(nullptr, VIDEO_SETTING, "OGL -(1024x768)x32 bit");
	run_init();
	ASSERT_EQ(presenter->boxes.size(), 2u);
	EXPECT_NE(presenter->boxes[0].message.find("Feature SHADOWS required by mod not supported by system.\n"),
		std::string::npos);
	EXPECT_NE(presenter->boxes[1].message.find("Feature Invalid Capability required by mod not supported by system.\n"),
		std::string::npos);
}

TEST_F(GraphicsInit, ShadowsAndOptionsTheRendererCannotServeAreWithdrawn)
{
	Shadow_quality = ShadowQuality::High;
	os_config_write_string(nullptr, VIDEO_SETTING, "OGL -(1024x768)x32 bit");
	ASSERT_TRUE(run_init());
	EXPECT_EQ(boxes_with("Shadows are enabled, but the system does not fulfill the requirements. Disabling shadows..."),
		1u);
	EXPECT_EQ(Shadow_quality, ShadowQuality::Disabled);
	for (const char* key : {"Graphics.HDR", "Graphics.HDRPaperWhite", "Graphics.HDRPeakLuminance",
			 "Graphics.ShadowContactHardening", "Graphics.ShadowRenderMethod"}) {
		EXPECT_FALSE(option_registered(key)) << key;
	}
}

TEST_F(GraphicsInit, WithInGameOptionsTheResolutionOptionThatDoesNotApplyIsWithdrawn)
{
	In_game_options_enabled = true;
	ASSERT_TRUE(run_init());
	EXPECT_TRUE(option_registered("Graphics.Resolution"));
	EXPECT_FALSE(option_registered("Graphics.ResolutionVR"));
	EXPECT_EQ(os_config_read_string(nullptr, VIDEO_SETTING, nullptr), nullptr) << "the legacy setting is not used";
}

TEST_F(GraphicsInit, TheCursorIsLoadedUnlessNonInteractive)
{
	os_config_write_string(nullptr, VIDEO_SETTING, "OGL -(1024x768)x32 bit");
	ASSERT_TRUE(run_init());
	EXPECT_TRUE(presenter->boxes.empty());
	EXPECT_EQ(bm_get_used_slots(), 1) << "the path renderer's atlas only: the stub proved the cursor there and released it";
	gr_close();

	std::filesystem::remove(game(CURSOR));
	cfile_close();
	{
		test::ScopedValue<bool> quiet(Cmdline_noninteractive, true);
		ASSERT_TRUE(run_init());
		EXPECT_TRUE(presenter->boxes.empty()) << "a non-interactive run loads no cursor";
		gr_close();
	}

	ASSERT_TRUE(run_init());
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("\nWeb cursor bitmap not found.  This is most likely due to one of "
												"three reasons:\n    1) You're running Halcyra Open from somewhere"),
		std::string::npos)
		<< presenter->boxes[0].message;
}

TEST(GraphicsApi, AnInvalidModeIsFatal)
{
	test::ScopedScreen saved;
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	EXPECT_EQ(gr_set_graphics_api(static_cast<GraphicsAPI>(7)), GraphicsAPI::None);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Invalid graphics mode requested"), std::string::npos);
}

TEST(GraphicsApi, TheStubIsInstalledOnAFreshRecord)
{
	test::ScopedScreen saved;
	gr_screen.max_w = 77;
	EXPECT_EQ(gr_set_graphics_api(GraphicsAPI::Stub), GraphicsAPI::Stub);
	EXPECT_EQ(gr_screen.max_w, 0);
	EXPECT_NO_THROW(gr_screen.setup_frame());
}

TEST(GraphicsGamma, TheStubKeepsTheGamma)
{
	test::ScopedScreen saved;
	test::ScopedValue<float> gamma(Gr_gamma, 1.0f);
	gr_screen.mode = GraphicsAPI::Stub;
	EXPECT_FLOAT_EQ(gr_set_gamma(2.0f), 2.0f);
	EXPECT_FLOAT_EQ(Gr_gamma, 1.0f);
	gr_screen.mode = GraphicsAPI::OpenGL;
	gr_set_gamma(2.0f);
	EXPECT_FLOAT_EQ(Gr_gamma, 2.0f);
}

} // namespace
