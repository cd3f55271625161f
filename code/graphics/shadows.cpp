#include "graphics/shadows.h"

#include "graphics/2d.h"
#include "graphics/vulkan/vulkan_settings.h"
#include "options/Option.h"
#include "parse/parselo.h"

#include <algorithm>
#include <cctype>

ShadowQuality Shadow_quality = ShadowQuality::Disabled;
ShadowRenderMethod Shadow_render_method = ShadowRenderMethod::ShadowMaps;
RTShadowQuality Rt_shadow_quality = RTShadowQuality::Low;
int Max_rt_shadow_lights = 4;
int Max_rt_shadow_local_lights = 4;
float Rt_shadow_bias_min = 0.5f;
float Rt_shadow_bias_max = 4.0f;
bool Shadow_contact_hardening = true;

bool Shadow_override = false;

shadow_cascade_counts Shadow_cascade_counts;

namespace {

// The option table's text for the entry, in lower case.
ZRK_string read_setting_name()
{
	ZRK_string name;
	stuff_string(name, F_NAME);
	std::transform(name.begin(), name.end(), name.begin(),
		[](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	return name;
}

void parse_shadow_quality()
{
	const ZRK_string name = read_setting_name();
	if (name == "disabled") {
		Shadow_quality = ShadowQuality::Disabled;
	} else if (name == "low") {
		Shadow_quality = ShadowQuality::Low;
	} else if (name == "medium") {
		Shadow_quality = ShadowQuality::Medium;
	} else if (name == "high") {
		Shadow_quality = ShadowQuality::High;
	} else if (name == "ultra") {
		Shadow_quality = ShadowQuality::Ultra;
	} else {
		error_display(0, "%s is not a valid shadow quality setting", name.c_str());
	}
}

void parse_shadow_render_method()
{
	const ZRK_string name = read_setting_name();
	if (name == "shadow map" || name == "shadow maps") {
		Shadow_render_method = ShadowRenderMethod::ShadowMaps;
	} else if (name == "raytraced") {
		Shadow_render_method = ShadowRenderMethod::Raytraced;
	} else {
		error_display(0, "%s is not a valid shadow render method setting", name.c_str());
	}
}

// The ray-traced choices, and contact hardening, are offered only where the renderer has them;
// elsewhere the single value the renderers fall back on is listed. The lists are made each time
// they are asked for, so they follow the renderer in use.
template <typename T>
ZRK_vector<T> capable_values(bool capable, ZRK_vector<T> values, T fallback)
{
	if (!capable) {
		return {fallback};
	}
	return values;
}

options::MapValueDisplay<ShadowRenderMethod> shadow_method_display()
{
	options::MapValueDisplay<ShadowRenderMethod> display;
	display.add(ShadowRenderMethod::ShadowMaps, {"Shadow Maps", -1});
	display.add(ShadowRenderMethod::Raytraced, {"Raytraced", -1});
	return display;
}

options::MapValueDisplay<RTShadowQuality> rt_shadow_quality_display()
{
	options::MapValueDisplay<RTShadowQuality> display;
	display.add(RTShadowQuality::Low, {"Low", -1});
	display.add(RTShadowQuality::High, {"High", -1});
	return display;
}

const auto Shadow_quality_option =
	options::OptionSetup<ShadowQuality>("Graphics.Shadows", {"Shadow Quality", 1750}, {"The quality of the shadows", 1751})
		.category({"Graphics", 1825})
		.values({{ShadowQuality::Disabled, {"Disabled", 413}}, {ShadowQuality::Low, {"Low", 1160}},
			{ShadowQuality::Medium, {"Medium", 1161}}, {ShadowQuality::High, {"High", 1162}},
			{ShadowQuality::Ultra, {"Ultra", 1721}}})
		.importance(80)
		.level(1)
		.defaultFunc([] { return Shadow_quality; })
		// The shadow maps are sized at start-up: a later change waits for a restart.
		.changeListener([](const ShadowQuality& value, bool initial) {
			if (initial) {
				Shadow_quality = options::value_within<ShadowQuality>("Graphics.Shadows", value, 0, 4, Shadow_quality);
			}
			return initial;
		})
		.markRequiresRestart()
		.parser(parse_shadow_quality)
		.finish();

const auto Shadow_render_method_option =
	options::OptionSetup<ShadowRenderMethod>("Graphics.ShadowRenderMethod", {"Shadow Method", -1},
		{"Whether shadows are rendered via cascaded shadow maps or hardware raytracing", -1})
		.category({"Graphics", 1825})
		.valueEnumerator([] {
			return capable_values(shadows_rt_capable(), {ShadowRenderMethod::ShadowMaps, ShadowRenderMethod::Raytraced},
				ShadowRenderMethod::ShadowMaps);
		})
		.display(shadow_method_display())
		.flags({options::OptionFlags::ForceMultiValueSelection})
		.importance(79)
		.level(1)
		.defaultFunc([] { return Shadow_render_method; })
		.changeListener([](const ShadowRenderMethod& value, bool) {
			Shadow_render_method = options::value_within<ShadowRenderMethod>("Graphics.ShadowRenderMethod", value, 0, 1,
				Shadow_render_method);
			return true;
		})
		.parser(parse_shadow_render_method)
		.finish();

const auto Max_rt_shadow_lights_option =
	options::OptionSetup<int>("Graphics.MaxRtShadowLights", {"Max Raytraced Shadow Lights", -1},
		{"Maximum number of directional lights that cast raytraced shadows", -1})
		.category({"Graphics", 1825})
		.valueEnumerator([] { return capable_values(shadows_rt_capable(), {1, 2, 3, 4, 5, 6, 7, 8}, 4); })
		.flags({options::OptionFlags::ForceMultiValueSelection})
		.importance(78)
		.level(1)
		.defaultFunc([] { return 4; })
		.changeListener([](const int& value, bool) {
			// The shaders size their light arrays by this count: a stored number outside 1..8 is not used.
			Max_rt_shadow_lights =
				options::value_within<int>("Graphics.MaxRtShadowLights", value, 1, 8, Max_rt_shadow_lights);
			return true;
		})
		.finish();

const auto Rt_shadow_quality_option =
	options::OptionSetup<RTShadowQuality>("Graphics.RTShadowQuality", {"Raytraced Shadow Quality", -1},
		{"Low shadows directional lights only (up to Max Raytraced Shadow Lights); High also shadows point, tube, and "
		 "cone lights",
			-1})
		.category({"Graphics", 1825})
		.valueEnumerator([] {
			return capable_values(shadows_rt_capable(), {RTShadowQuality::Low, RTShadowQuality::High}, RTShadowQuality::Low);
		})
		.display(rt_shadow_quality_display())
		.flags({options::OptionFlags::ForceMultiValueSelection})
		.importance(77)
		.level(1)
		.defaultFunc([] { return RTShadowQuality::Low; })
		.changeListener([](const RTShadowQuality& value, bool) {
			Rt_shadow_quality =
				options::value_within<RTShadowQuality>("Graphics.RTShadowQuality", value, 0, 1, RTShadowQuality::Low);
			return true;
		})
		.finish();

const auto Max_rt_shadow_local_lights_option =
	options::OptionSetup<int>("Graphics.MaxRtShadowLocalLights", {"Max Raytraced Local Shadow Lights", -1},
		{"Maximum number of point, tube, and cone lights that cast raytraced shadows (only used at High Raytraced "
		 "Shadow Quality)",
			-1})
		.category({"Graphics", 1825})
		.valueEnumerator([] { return capable_values(shadows_rt_capable(), {4, 8, 16, 32, 64}, 4); })
		.flags({options::OptionFlags::ForceMultiValueSelection})
		.importance(76)
		.level(1)
		.defaultFunc([] { return 4; })
		.changeListener([](const int& value, bool) {
			Max_rt_shadow_local_lights = options::value_within<int>("Graphics.MaxRtShadowLocalLights", value, 4, 64,
				Max_rt_shadow_local_lights);
			return true;
		})
		.finish();

const auto Rt_shadow_bias_min_option =
	options::OptionSetup<float>("Graphics.RtShadowBiasMin", {"Min Raytraced Shadow Bias", -1},
		{"Raytraced shadow ray origin offset (world units) used for geometry close to the camera, to avoid "
		 "self-intersection shadow acne",
			-1})
		.category({"Graphics", 1825})
		.range(0.0f, 4.0f)
		.importance(75)
		.level(1)
		.defaultFunc([] { return 0.5f; })
		.bindTo(&Rt_shadow_bias_min)
		.finish();

const auto Rt_shadow_bias_max_option =
	options::OptionSetup<float>("Graphics.RtShadowBiasMax", {"Max Raytraced Shadow Bias", -1},
		{"Raytraced shadow ray origin offset (world units) used for geometry far from the camera, to avoid "
		 "self-intersection shadow acne",
			-1})
		.category({"Graphics", 1825})
		.range(0.5f, 16.0f)
		.importance(74)
		.level(1)
		.defaultFunc([] { return 4.0f; })
		.bindTo(&Rt_shadow_bias_max)
		.finish();

const auto Shadow_contact_hardening_option =
	options::OptionSetup<bool>("Graphics.ShadowContactHardening", {"Shadow Contact Hardening", -1},
		{"Sizes each shadow's penumbra by how close its occluder is, instead of a fixed blur width. Costs an extra "
		 "shadow-map search per shadowed pixel",
			-1})
		.category({"Graphics", 1825})
		.valueEnumerator([] { return capable_values(shadows_ch_capable(), {true, false}, false); })
		.flags({options::OptionFlags::ForceMultiValueSelection})
		.importance(73)
		.level(1)
		.defaultFunc([] { return true; })
		.bindTo(&Shadow_contact_hardening)
		.finish();

// The registry's entry for the key, so that it can be withdrawn; options of other modules are found
// by key alone.
std::shared_ptr<const options::OptionBase> registered_option(const char* key)
{
	for (const auto& option : options::OptionRegistry::instance().getOptions()) {
		if (option->getConfigKey() == key) {
			return option;
		}
	}
	return nullptr;
}

void withdraw_option(const char* key)
{
	const auto option = registered_option(key);
	if (option) {
		options::OptionRegistry::instance().removeOption(option);
	}
}

// The scoped override: whether the last begin forced it, and what it replaced.
bool Override_active = false;
bool Saved_shadow_override = false;

} // namespace

int shadows_get_map_size()
{
	switch (Shadow_quality) {
	case ShadowQuality::Medium:
		return 1024;
	case ShadowQuality::High:
		return 2048;
	case ShadowQuality::Ultra:
		return 4096;
	default:
		return 512;
	}
}

int shadows_get_rt_sample_count()
{
	switch (Shadow_quality) {
	case ShadowQuality::Medium:
		return 4;
	case ShadowQuality::High:
		return 8;
	case ShadowQuality::Ultra:
		return 16;
	default:
		return 1;
	}
}

bool shadows_rt_capable()
{
	return gr_is_capable(gr_capability::CAPABILITY_RAYTRACED_SHADOWS);
}

bool shadows_ch_capable()
{
	return gr_is_capable(gr_capability::CAPABILITY_SHADOW_CONTACT_HARDENING);
}

bool shadows_rt_enabled()
{
	return Shadow_render_method == ShadowRenderMethod::Raytraced && shadows_rt_capable();
}

bool shadows_rt_local_lights_enabled()
{
	return shadows_rt_enabled() && Rt_shadow_quality == RTShadowQuality::High;
}

bool shadows_contact_hardening_enabled()
{
	return shadows_ch_capable() && Shadow_contact_hardening;
}

bool shadows_rt_structures_needed()
{
	if (rtao_settings.sample_count > 0 && shadows_rt_capable()) {
		return true;
	}
	return Shadow_render_method == ShadowRenderMethod::Raytraced && shadows_rt_capable() &&
		   Shadow_quality != ShadowQuality::Disabled;
}

bool shadow_override_begin(const bool& override)
{
	Override_active = override;
	if (override) {
		Saved_shadow_override = Shadow_override;
		Shadow_override = true;
		return false;
	}
	return Shadow_quality != ShadowQuality::Disabled;
}

void shadow_override_end()
{
	if (Override_active) {
		Shadow_override = Saved_shadow_override;
		Override_active = false;
	}
}

void shadow_options_check_capabilities()
{
	if (!gr_is_capable(gr_capability::CAPABILITY_RAYTRACED_SHADOWS)) {
		for (const char* key : {"Graphics.ShadowRenderMethod", "Graphics.MaxRtShadowLights", "Graphics.RTShadowQuality",
				 "Graphics.MaxRtShadowLocalLights", "Graphics.RtShadowBiasMin", "Graphics.RtShadowBiasMax"}) {
			withdraw_option(key);
		}
	}
	if (!gr_is_capable(gr_capability::CAPABILITY_SHADOW_CONTACT_HARDENING)) {
		withdraw_option("Graphics.ShadowContactHardening");
	}
	// Ray-traced ambient occlusion (the Vulkan renderer's option) traces the same rays.
	if (!gr_is_capable(gr_capability::CAPABILITY_RAYTRACED_SHADOWS)) {
		withdraw_option("Graphics.RtaoQuality");
	}
}
