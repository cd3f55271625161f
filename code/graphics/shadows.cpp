#include "graphics/shadows.h"

#include "graphics/2d.h"
#include "options/Option.h"
#include "parse/parselo.h"

#include <algorithm>
#include <cctype>

ShadowQuality Shadow_quality = ShadowQuality::Disabled;
ShadowRenderMethod Shadow_render_method = ShadowRenderMethod::ShadowMaps;
RTShadowQuality Rt_shadow_quality = RTShadowQuality::Low;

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

// Ray-traced shadows, and their higher quality, are offered only where the renderer traces rays.
ZRK_vector<ShadowRenderMethod> shadow_method_values()
{
	ZRK_vector<ShadowRenderMethod> values{ShadowRenderMethod::ShadowMaps};
	if (gr_is_capable(gr_capability::CAPABILITY_RAYTRACED_SHADOWS)) {
		values.push_back(ShadowRenderMethod::Raytraced);
	}
	return values;
}

ZRK_vector<RTShadowQuality> rt_shadow_quality_values()
{
	ZRK_vector<RTShadowQuality> values{RTShadowQuality::Low};
	if (gr_is_capable(gr_capability::CAPABILITY_RAYTRACED_SHADOWS)) {
		values.push_back(RTShadowQuality::High);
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
		.defaultFunc([] { return Shadow_quality; })
		// The shadow maps are sized at start-up: a later change waits for a restart.
		.changeListener([](const ShadowQuality& value, bool initial) {
			if (initial) {
				Shadow_quality = options::value_within<ShadowQuality>("Graphics.Shadows", value, 0, 4, Shadow_quality);
			}
			return initial;
		})
		.parser(parse_shadow_quality)
		.finish();

const auto Shadow_render_method_option =
	options::OptionSetup<ShadowRenderMethod>("Graphics.ShadowRenderMethod", {"Shadow Method", -1},
		{"Whether shadows are rendered via cascaded shadow maps or hardware raytracing", -1})
		.category({"Graphics", 1825})
		.valueEnumerator(shadow_method_values)
		.display(shadow_method_display())
		.flags({options::OptionFlags::ForceMultiValueSelection})
		.importance(79)
		.defaultFunc([] { return Shadow_render_method; })
		.changeListener([](const ShadowRenderMethod& value, bool) {
			Shadow_render_method = options::value_within<ShadowRenderMethod>("Graphics.ShadowRenderMethod", value, 0, 1,
				Shadow_render_method);
			return true;
		})
		.parser(parse_shadow_render_method)
		.finish();

const auto Rt_shadow_quality_option =
	options::OptionSetup<RTShadowQuality>("Graphics.RTShadowQuality", {"Raytraced Shadow Quality", -1},
		{"Low shadows directional lights only (up to Max Raytraced Shadow Lights); High also shadows point, tube, and "
		 "cone lights",
			-1})
		.category({"Graphics", 1825})
		.valueEnumerator(rt_shadow_quality_values)
		.display(rt_shadow_quality_display())
		.flags({options::OptionFlags::ForceMultiValueSelection})
		.importance(77)
		.defaultFunc([] { return RTShadowQuality::Low; })
		.changeListener([](const RTShadowQuality& value, bool) {
			Rt_shadow_quality =
				options::value_within<RTShadowQuality>("Graphics.RTShadowQuality", value, 0, 1, RTShadowQuality::Low);
			return true;
		})
		.finish();

} // namespace
