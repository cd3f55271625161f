#include "graphics/graphics_options.h"

#include "cmdline/cmdline.h"
#include "debugconsole/console.h"
#include "globalincs/systemvars.h"
#include "graphics/graphics_options_internal.h"
#include "graphics/openxr.h"
#include "graphics/vulkan/vulkan_settings.h"
#include "mod_table/mod_table.h"
#include "options/Option.h"
#include "osapi/osregistry.h"
#include "parse/parselo.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

float Gr_gamma = 1.0f;
GraphicsAPI Gr_render_api = GraphicsAPI::OpenGL;
bool Gr_soft_particles = true;
FramebufferEffectFlags Gr_framebuffer_effects;
AntiAliasMode Gr_aa_mode = AntiAliasMode::None;
int Gr_fsr_version = 0;
int Gr_fsr_mode = 0;
int Gr_texture_filter = 1;
int Gr_msaa_samples = 0;
bool Gr_post_processing = true;
bool Gr_native_res_hud = false;
bool Gr_vsync = true;
bool Gr_hdr_output = false;
float Gr_hdr_paper_white = 200.0f;
float Gr_hdr_peak_luminance = 1000.0f;
int Gr_max_texture_size = 0;

namespace {

constexpr options::LocalizedText GRAPHICS_CATEGORY{"Graphics", 1825};

// -------------------------------------------------------------------------------------------------
// Option-table defaults

// One name token of the entry, in lower case.
ZRK_string read_setting_word()
{
	ZRK_string word;
	stuff_string(word, F_NAME);
	std::transform(word.begin(), word.end(), word.begin(),
		[](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	return word;
}

// Looks the word up in the option's list; an unknown word is a table warning (the message has one
// %s for the word) and leaves the setting as it was.
template <typename T>
bool read_setting_word(const ZRK_vector<std::pair<const char*, T>>& words, const char* warning, T& value)
{
	const ZRK_string word = read_setting_word();
	for (const auto& entry : words) {
		if (word == entry.first) {
			value = entry.second;
			return true;
		}
	}
	error_display(0, warning, word.c_str());
	return false;
}

void parse_gamma()
{
	float value = Gr_gamma;
	stuff_float(&value);
	if (value < 0.0999f || value > 5.0001f) {
		error_display(0, "%f is not a valid gamma value! (Out of range)", static_cast<double>(value));
		return;
	}
	// The valid values are the steps of the selection list: 0.05 apart, from 0.10 to 5.00.
	const float step = 0.05f;
	const long steps = std::lround(value / step);
	if (std::fabs(value - static_cast<float>(steps) * step) >= 0.0001f || steps < 2 || steps > 100) {
		error_display(0, "%f is not a valid gamma value! (Invalid increment)", static_cast<double>(value));
		return;
	}
	Gr_gamma = value;
}

void parse_render_api()
{
	read_setting_word<GraphicsAPI>({{"opengl", GraphicsAPI::OpenGL}, {"vulkan", GraphicsAPI::Vulkan}},
		"%s is an invalid render API", Gr_render_api);
}

void parse_window_mode()
{
	int mode = Gr_window_mode;
	if (read_setting_word<int>({{"windowed", static_cast<int>(os::ViewportState::Windowed)},
								   {"borderless", static_cast<int>(os::ViewportState::Borderless)},
								   {"fullscreen", static_cast<int>(os::ViewportState::Fullscreen)}},
			"%s is an invalide window mode", mode)) {
		Gr_window_mode = mode;
	}
}

void parse_framebuffer_effects()
{
	FramebufferEffectFlags effects;
	if (read_setting_word<FramebufferEffectFlags>(
			{{"shockwaves", {FramebufferEffects::Shockwaves}}, {"thrusters", {FramebufferEffects::Thrusters}},
				{"all", {FramebufferEffects::Thrusters, FramebufferEffects::Shockwaves}}, {"none", {}}},
			"%s is not a valid framebuffer effect setting", effects)) {
		Gr_framebuffer_effects = effects;
	}
}

void parse_aa_mode()
{
	read_setting_word<AntiAliasMode>(
		{{"none", AntiAliasMode::None}, {"fxaa low", AntiAliasMode::FXAA_Low}, {"fxaa medium", AntiAliasMode::FXAA_Medium},
			{"fxaa high", AntiAliasMode::FXAA_High}, {"smaa low", AntiAliasMode::SMAA_Low},
			{"smaa medium", AntiAliasMode::SMAA_Medium}, {"smaa high", AntiAliasMode::SMAA_High},
			{"smaa ultra", AntiAliasMode::SMAA_Ultra}},
		"%s is not a valid anti aliasing setting", Gr_aa_mode);
}

void parse_texture_filter()
{
	read_setting_word<int>({{"bilinear", 0}, {"trilinear", 1}}, "%s is not a valid texturing filtering setting",
		Gr_texture_filter);
}

void parse_msaa_samples()
{
	// 16 samples has no table word: tables choose at most 8.
	read_setting_word<int>({{"off", 0}, {"4 samples", 4}, {"8 samples", 8}}, "%s is not a valid MSAA setting",
		Gr_msaa_samples);
}

options::LocalizedText render_api_name(GraphicsAPI api)
{
	switch (api) {
	case GraphicsAPI::OpenGL:
		return {"OpenGL", -1};
	case GraphicsAPI::Vulkan:
		return {"Vulkan", -1};
	default:
		return {"Unknown???", -1};
	}
}

ZRK_string anisotropy_display(const float& value)
{
	if (value < 2.0f) {
		return "None";
	}
	char text[32];
	snprintf(text, sizeof(text), "%.0fx", static_cast<double>(value));
	return text;
}

// 1, 2, 4 ... up to the renderer's largest level; none when it has no more than 2x.
ZRK_vector<float> anisotropy_values()
{
	ZRK_vector<float> values;
	float maximum = 0.0f;
	if (!gr_get_property(gr_property::MAX_ANISOTROPY, &maximum) || maximum <= 2.0f) {
		return values;
	}
	for (float level = 1.0f; level <= maximum; level *= 2.0f) {
		values.push_back(level);
	}
	return values;
}

// -------------------------------------------------------------------------------------------------
// The options, in the order the settings screens had them before they sorted

const auto Gamma_option =
	options::OptionSetup<float>("Graphics.Gamma", {"Brightness", 1375}, {"The brightness value used for the game window", 1738})
		.category(GRAPHICS_CATEGORY)
		.valueEnumerator([] {
			ZRK_vector<float> values;
			for (int step = 2; step <= 100; ++step) {
				values.push_back(static_cast<float>(step) * 0.05f);
			}
			return values;
		})
		.display([](const float& value) {
			char text[32];
			snprintf(text, sizeof(text), "%.2f", static_cast<double>(value));
			return ZRK_string(text);
		})
		.flags({options::OptionFlags::RetailBuiltinOption})
		.importance(0)
		.level(2)
		.defaultFunc([] { return Gr_gamma; })
		.changeListener([](const float& value, bool initial) {
			// The stub renderer has no gamma to set: later changes wait until a real one runs.
			if (initial || gr_screen.mode != GraphicsAPI::Stub) {
				Gr_gamma = value;
			}
			return true;
		})
		.parser(parse_gamma)
		.finish();

const auto Lighting_option =
	options::OptionSetup<int>("Graphics.Lighting", {"Lighting", 1367}, {"Level of detail of the lighting", 1715})
		.category(GRAPHICS_CATEGORY)
		.values({{0, {"Minimum", 1680}}, {1, {"Low", 1160}}, {2, {"Medium", 1161}}, {3, {"High", 1162}},
			{4, {"Ultra", 1721}}})
		.flags({options::OptionFlags::RetailBuiltinOption})
		.importance(1)
		.level(2)
		.defaultFunc([] { return Detail.lighting; })
		.changeListener([](const int& value, bool initial) {
			Detail.lighting =
				options::value_within<int>("Graphics.Lighting", value, 0, MAX_DETAIL_VALUE, Detail.lighting);
			// The lighting level is compiled into the shaders.
			if (!initial && gr_screen.recompile_all_shaders) {
				gr_screen.recompile_all_shaders([](size_t, size_t) {});
			}
			return true;
		})
		.parser([] { detail_parse_preset_levels(&detail_levels::lighting); })
		.finish();

const auto Render_api_option =
	options::OptionSetup<GraphicsAPI>("Graphics.RenderAPI", {"Render API", -1},
		{"Selects the rendering backend used by the engine. Requires a restart to take effect.", -1})
		.category(GRAPHICS_CATEGORY)
		.valueEnumerator([] { return ZRK_vector<GraphicsAPI>{GraphicsAPI::OpenGL, GraphicsAPI::Vulkan}; })
		.display([](const GraphicsAPI& api) {
			const options::LocalizedText name = render_api_name(api);
			return ZRK_string(name.text);
		})
		.flags({options::OptionFlags::ForceMultiValueSelection})
		.importance(99)
		.level(1)
		.defaultFunc([] { return Gr_render_api; })
		.parser(parse_render_api)
		.finish();

const auto Window_mode_option =
	options::OptionSetup<os::ViewportState>("Graphics.WindowMode", {"Window Mode", 1772},
		{"Controls how the game window is created", 1773})
		.category(GRAPHICS_CATEGORY)
		.values({{os::ViewportState::Fullscreen, {"Fullscreen", 1679}}, {os::ViewportState::Borderless, {"Borderless", 1675}},
			{os::ViewportState::Windowed, {"Windowed", 1676}}})
		.importance(98)
		.level(0)
		.defaultFunc([] { return static_cast<os::ViewportState>(Gr_window_mode); })
		// The window follows a later change (the persistence listener moves it); the start-up value
		// shapes the window the graphics initialisation makes.
		.changeListener([](const os::ViewportState& value, bool initial) {
			Gr_window_mode = static_cast<int>(options::value_within<os::ViewportState>("Graphics.WindowMode", value, 0,
				2, static_cast<os::ViewportState>(Gr_window_mode)));
			return !initial;
		})
		.parser(parse_window_mode)
		.finish();

const auto Display_option = options::OptionSetup<uint32_t>("Graphics.Display", {"Primary display", 1741},
	{"The display used for rendering", 1742})
								.category(GRAPHICS_CATEGORY)
								.valueEnumerator(gr_display_ids)
								.display(gr_display_name)
								.serializer(gr_display_to_json)
								.deserializer(gr_display_from_json)
								.flags({options::OptionFlags::ForceMultiValueSelection})
								.importance(99)
								.level(0)
								.defaultFunc(gr_display_default)
								.changeListener(gr_display_changed)
								.finish();

const auto Resolution_option =
	options::OptionSetup<ResolutionInfo>("Graphics.Resolution", {"Resolution", 1748}, {"The rendering resolution", 1749})
		.category(GRAPHICS_CATEGORY)
		.valueEnumerator([] { return gr_resolution_values(gr_display_option().getValue()); })
		.display(gr_resolution_display)
		.serializer(gr_resolution_to_json)
		.deserializer(gr_resolution_from_json)
		.importance(100)
		.level(0)
		.defaultFunc(gr_resolution_default)
		// The window and its render targets are sized at start-up.
		.changeListener([](const ResolutionInfo&, bool) { return false; })
		.finish();

const auto Resolution_vr_option =
	options::OptionSetup<ResolutionInfo>("Graphics.ResolutionVR", {"VR Resolution", 1878},
		{"The rendering resolution when in VR mode", 1879})
		.category(GRAPHICS_CATEGORY)
		.valueEnumerator([] {
			ZRK_vector<ResolutionInfo> values;
			for (int side = 1000; side <= 6000; side += 500) {
				values.push_back({side, side});
			}
			return values;
		})
		.display(gr_resolution_display)
		.serializer(gr_resolution_to_json)
		.deserializer(gr_resolution_from_json)
		.importance(101)
		.level(0)
		.defaultFunc([] { return ResolutionInfo{2500, 2500}; })
		.changeListener([](const ResolutionInfo&, bool) { return false; })
		.finish();

const auto Soft_particles_option =
	options::OptionSetup<bool>("Graphics.SoftParticles", {"Soft Particles", 1761},
		{"Enable or disable soft particle rendering", 1762})
		.category(GRAPHICS_CATEGORY)
		.importance(68)
		.level(1)
		.defaultFunc([] { return Gr_soft_particles; })
		.bindToOnce(&Gr_soft_particles)
		.parser([] { stuff_boolean(&Gr_soft_particles); })
		.finish();

const auto Framebuffer_effects_option =
	options::OptionSetup<FramebufferEffectFlags>("Graphics.FramebufferEffects", {"Framebuffer effects", 1732},
		{"Controls which framebuffer effects will be applied to the scene", 1733})
		.category(GRAPHICS_CATEGORY)
		.values({{{}, {"None", 211}}, {{FramebufferEffects::Shockwaves}, {"Shockwaves", 1688}},
			{{FramebufferEffects::Thrusters}, {"Thrusters", 1689}},
			{{FramebufferEffects::Thrusters, FramebufferEffects::Shockwaves}, {"All", 1690}}})
		.importance(77)
		.level(1)
		.defaultFunc([] { return Gr_framebuffer_effects; })
		.bindToOnce(&Gr_framebuffer_effects)
		.parser(parse_framebuffer_effects)
		.finish();

const auto Aa_mode_option =
	options::OptionSetup<AntiAliasMode>("Graphics.AAMode", {"Anti Aliasing", 1752},
		{"Controls the anti aliasing mode of the engine.", 1753})
		.category(GRAPHICS_CATEGORY)
		.values({{AntiAliasMode::None, {"None", 211}}, {AntiAliasMode::FXAA_Low, {"FXAA Low", 1681}},
			{AntiAliasMode::FXAA_Medium, {"FXAA Medium", 1682}}, {AntiAliasMode::FXAA_High, {"FXAA High", 1683}},
			{AntiAliasMode::SMAA_Low, {"SMAA Low", 1684}}, {AntiAliasMode::SMAA_Medium, {"SMAA Medium", 1685}},
			{AntiAliasMode::SMAA_High, {"SMAA High", 1686}}, {AntiAliasMode::SMAA_Ultra, {"SMAA Ultra", 1687}}})
		.importance(79)
		.level(1)
		.defaultFunc([] { return Gr_aa_mode; })
		.changeListener([](const AntiAliasMode& value, bool) {
			// The anti-aliasing shaders have no defines for another mode.
			Gr_aa_mode = options::value_within<AntiAliasMode>("Graphics.AAMode", value, 0, 7, Gr_aa_mode);
			return true;
		})
		.parser(parse_aa_mode)
		.finish();

const auto Fsr_option =
	options::OptionSetup<int>("Graphics.FSR", {"AMD FSR", -1},
		{"AMD's temporal anti aliasing and upscaling. AA keeps the rendering resolution. Upscale renders the 3D scene "
		 "at the configured resolution and upscales it to the window/monitor resolution.",
			-1})
		.category(GRAPHICS_CATEGORY)
		.valueEnumerator(gr_fsr_values)
		.display(gr_fsr_display)
		.flags({options::OptionFlags::ForceMultiValueSelection})
		.importance(77)
		.level(1)
		.defaultFunc([] { return Gr_fsr_mode != 0 ? Gr_fsr_version * 10 + Gr_fsr_mode : 0; })
		.changeListener([](const int& value, bool) {
			// A negative number, or one whose mode is not 0 to 2, means off.
			const int packed = value < 0 ? 0 : value;
			Gr_fsr_version = packed / 10;
			Gr_fsr_mode = packed % 10 >= 3 ? 0 : packed % 10;
			return true;
		})
		.finish();

const auto Anisotropy_option =
	options::OptionSetup<float>("Graphics.Anisotropy", {"Anistropic filtering", 1736},
		{"Controls the amount of anistropic filtering of the textures", 1737})
		.category(GRAPHICS_CATEGORY)
		.valueEnumerator(anisotropy_values)
		.display(anisotropy_display)
		.importance(78)
		.level(1)
		.defaultFunc(gr_get_max_anisotropy)
		.finish();

const auto Texture_filter_option =
	options::OptionSetup<int>("Graphics.TextureFilter", {"Texture Filtering", 1763}, {"Texture filtering option", 1764})
		.category(GRAPHICS_CATEGORY)
		.values({{0, {"Bilinear", 1677}}, {1, {"Trilinear", 1678}}})
		.flags({options::OptionFlags::ForceMultiValueSelection})
		.importance(1)
		.level(2)
		.defaultFunc([] { return Gr_texture_filter; })
		.bindToOnce(&Gr_texture_filter)
		.parser(parse_texture_filter)
		.finish();

const auto Msaa_samples_option =
	options::OptionSetup<int>("Graphics.MSAASamples", {"Multisample Anti Aliasing", 1758},
		{"Controls whether multisample anti asliasing is enabled, and with how many samples", 1759})
		.category(GRAPHICS_CATEGORY)
		.values({{0, {"Off", 1693}}, {4, {"4 Samples", 1694}}, {8, {"8 Samples", 1695}}, {16, {"16 Samples", 1935}}})
		.importance(78)
		.level(1)
		.defaultFunc([] { return Gr_msaa_samples; })
		.bindToOnce(&Gr_msaa_samples)
		.parser(parse_msaa_samples)
		.finish();

const auto Post_processing_option =
	options::OptionSetup<bool>("Graphics.PostProcessing", {"Post processing", 1726},
		{"Controls whether post processing is enabled in the engine.", 1727})
		.category(GRAPHICS_CATEGORY)
		.importance(69)
		.level(1)
		.defaultFunc([] { return Gr_post_processing; })
		.bindToOnce(&Gr_post_processing)
		.parser([] { stuff_boolean(&Gr_post_processing); })
		.finish();

const auto Native_res_hud_option =
	options::OptionSetup<bool>("Graphics.NativeResHUD", {"HUD at output resolution", -1},
		{"Draws the HUD at the window/monitor (or VR headset) resolution even when the 3D scene renders at a lower "
		 "resolution. Sharper, but lines become thinner.",
			-1})
		.category(GRAPHICS_CATEGORY)
		.importance(76)
		.level(1)
		.defaultFunc([] { return Gr_native_res_hud; })
		.bindToOnce(&Gr_native_res_hud)
		.finish();

const auto Vsync_option =
	options::OptionSetup<bool>("Graphics.VSync", {"Vertical Sync", 1766},
		{"Controls how the engine does vertical synchronization", 1767})
		.category(GRAPHICS_CATEGORY)
		.importance(70)
		.level(1)
		.defaultFunc([] { return Gr_vsync; })
		.bindToOnce(&Gr_vsync)
		.parser([] { stuff_boolean(&Gr_vsync); })
		.finish();

const auto Hdr_option =
	options::OptionSetup<bool>("Graphics.HDR", {"HDR Output", -1},
		{"Enables HDR10 (PQ / BT.2020) output on supported displays. Vulkan renderer only. Requires a restart to take "
		 "effect.",
			-1})
		.category(GRAPHICS_CATEGORY)
		.importance(68)
		.level(1)
		.defaultFunc([] { return Gr_hdr_output; })
		.bindToOnce(&Gr_hdr_output)
		.parser([] { stuff_boolean(&Gr_hdr_output); })
		.finish();

const auto Hdr_paper_white_option =
	options::OptionSetup<float>("Graphics.HDRPaperWhite", {"HDR Paper White", -1},
		{"Reference white luminance in nits for UI and SDR-referenced content when HDR output is active.", -1})
		.category(GRAPHICS_CATEGORY)
		.range(80.0f, 480.0f)
		.importance(67)
		.level(1)
		.defaultFunc([] { return Gr_hdr_paper_white; })
		.bindTo(&Gr_hdr_paper_white)
		.parser([] { stuff_float(&Gr_hdr_paper_white); })
		.finish();

const auto Hdr_peak_luminance_option =
	options::OptionSetup<float>("Graphics.HDRPeakLuminance", {"HDR Peak Luminance", -1},
		{"Display peak luminance in nits used for HDR tone curve clamping and HDR10 metadata.", -1})
		.category(GRAPHICS_CATEGORY)
		.range(400.0f, 4000.0f)
		.importance(66)
		.level(1)
		.defaultFunc([] { return Gr_hdr_peak_luminance; })
		.bindTo(&Gr_hdr_peak_luminance)
		.parser([] { stuff_float(&Gr_hdr_peak_luminance); })
		.finish();

// -------------------------------------------------------------------------------------------------
// Other start-up registrations of the graphics layer

// "clear_color r g b": the colour the renderer clears the screen with, each 0..255.
dc_command Clear_color_command("clear_color", "set clear color r, g, b", [] {
	ubyte red = 0;
	ubyte green = 0;
	ubyte blue = 0;
	dc_read_ubyte(&red);
	dc_read_ubyte(&green);
	dc_read_ubyte(&blue);
	gr_screen.set_clear_color(red, green, blue);
});

// A change of display or window mode moves the main window once it has been persisted.
const int Display_listener = options::OptionRegistry::instance().addPersistListener(gr_display_persist_listener);

} // namespace

const options::Option<uint32_t>& gr_display_option()
{
	return *Display_option;
}

const options::Option<os::ViewportState>& gr_window_mode_option()
{
	return *Window_mode_option;
}

ResolutionInfo gr_take_startup_resolution(bool vr)
{
	auto& registry = options::OptionRegistry::instance();
	if (vr) {
		registry.removeOption(Resolution_option);
		return Resolution_vr_option->getValue();
	}
	registry.removeOption(Resolution_vr_option);
	return Resolution_option->getValue();
}

void gr_remove_hdr_options()
{
	auto& registry = options::OptionRegistry::instance();
	registry.removeOption(Hdr_option);
	registry.removeOption(Hdr_paper_white_option);
	registry.removeOption(Hdr_peak_luminance_option);
}

// -------------------------------------------------------------------------------------------------
// Queries

GraphicsAPI gr_get_render_api()
{
	return Render_api_option->getValue();
}

AntiAliasMode gr_get_aa_mode()
{
	return Gr_aa_mode;
}

bool gr_is_fxaa_mode(AntiAliasMode mode)
{
	return mode >= AntiAliasMode::FXAA_Low && mode <= AntiAliasMode::FXAA_High;
}

bool gr_is_smaa_mode(AntiAliasMode mode)
{
	return mode >= AntiAliasMode::SMAA_Low && mode <= AntiAliasMode::SMAA_Ultra;
}

int gr_get_msaa_samples()
{
	return Gr_msaa_samples;
}

bool gr_soft_particles_enabled()
{
	return Gr_soft_particles;
}

bool gr_post_processing_enabled()
{
	return Gr_post_processing;
}

bool gr_native_res_hud_enabled()
{
	return Gr_native_res_hud;
}

bool gr_vsync_enabled()
{
	return Gr_vsync;
}

bool gr_hdr_output_enabled()
{
	return Gr_hdr_output;
}

float gr_get_hdr_paper_white()
{
	return Gr_hdr_paper_white;
}

float gr_get_hdr_peak_luminance()
{
	return Gr_hdr_peak_luminance;
}

os::ViewportState gr_get_window_mode()
{
	return static_cast<os::ViewportState>(Gr_window_mode);
}

int gr_get_lighting_detail()
{
	return Detail.lighting;
}

float gr_get_gamma()
{
	return Gr_gamma;
}

FramebufferEffectFlags gr_get_framebuffer_effects()
{
	return Gr_framebuffer_effects;
}

int gr_get_texture_filter()
{
	if (In_game_options_enabled) {
		return Texture_filter_option->getValue();
	}
	const uint32_t stored = os_config_read_uint(nullptr, "TextureFilter", 1);
	return stored > 1 ? 1 : static_cast<int>(stored);
}

void gr_set_texture_filter_trilinear()
{
	Gr_texture_filter = 1;
}

void gr_set_texture_filter_bilinear()
{
	Gr_texture_filter = 0;
}

void gr_add_framebuffer_effects(const FramebufferEffectFlags& effects)
{
	Gr_framebuffer_effects |= effects;
}

float gr_get_max_anisotropy()
{
	float maximum = 0.0f;
	if (!gr_get_property(gr_property::MAX_ANISOTROPY, &maximum)) {
		return 1.0f;
	}
	return maximum;
}

float gr_get_anisotropy()
{
	if (In_game_options_enabled) {
		return Anisotropy_option->getValue();
	}
	if (Cmdline_aniso_level != 0) {
		return static_cast<float>(Cmdline_aniso_level);
	}
	return gr_get_max_anisotropy();
}

// -------------------------------------------------------------------------------------------------
// The upscaler

float gr_get_upscale_factor()
{
	int width = 0;
	int height = 0;
	if (openxr_is_active() && Openxr_swapchains[0]) {
		width = static_cast<int>(Openxr_swapchains[0]->width);
		height = static_cast<int>(Openxr_swapchains[0]->height);
	} else if (window_res_set) {
		width = window_res_width;
		height = window_res_height;
	}
	if (width <= 0 || height <= 0 || gr_screen.max_w <= 0 || gr_screen.max_h <= 0) {
		return 1.0f;
	}
	const float factor = std::max(static_cast<float>(width) / static_cast<float>(gr_screen.max_w),
		static_cast<float>(height) / static_cast<float>(gr_screen.max_h));
	if (factor <= 1.0f ||
		factor * static_cast<float>(std::max(gr_screen.max_w, gr_screen.max_h)) > static_cast<float>(Gr_max_texture_size)) {
		return 1.0f;
	}
	return factor;
}

float gr_get_upscale_factor(bool for_hud)
{
	if (for_hud || Gr_native_res_hud) {
		return gr_get_upscale_factor();
	}
	return 1.0f;
}

ZRK_vector<int> gr_fsr_values()
{
	ZRK_vector<int> values{0};
	if (!gr_is_capable(gr_capability::CAPABILITY_FSR)) {
		return values;
	}
	const bool upscaled = gr_get_upscale_factor() > 1.0f;
	for (const auto& version : fsr_available_versions) {
		const int base = atoi(version.c_str()) * 10;
		values.push_back(base + 1);
		if (upscaled) {
			values.push_back(base + 2);
		}
	}
	return values;
}

ZRK_string gr_fsr_display(int value)
{
	const int mode = value < 0 || value % 10 >= 3 ? 0 : value % 10;
	if (mode == 0) {
		return "Off";
	}
	ZRK_string text = "FSR";
	for (const auto& version : fsr_available_versions) {
		if (atoi(version.c_str()) == value / 10) {
			text += " " + version;
			break;
		}
	}
	text += mode == 1 ? " AA" : " Upscale";
	return text;
}

void gr_apply_fsr_command_line()
{
	auto& registry = options::OptionRegistry::instance();
	const auto reason = registry.getOverrideReason("Graphics.FSR");
	if (!reason || *reason != "-fsr") {
		return;
	}
	int value = 0;
	if (Gr_fsr_mode != 0) {
		const auto values = gr_fsr_values();
		const auto with_mode = [&values](int mode) {
			const auto found = std::find_if(values.begin(), values.end(), [mode](int v) { return v % 10 == mode; });
			return found == values.end() ? 0 : *found;
		};
		value = with_mode(Gr_fsr_mode);
		if (value == 0) {
			value = with_mode(1);
		}
	}
	Gr_fsr_version = value / 10;
	Gr_fsr_mode = value % 10 >= 3 ? 0 : value % 10;
	registry.replaceOverride("Graphics.FSR", json_integer(value), "-fsr", options::OverrideSource::CommandLine);
}
