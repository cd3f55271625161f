#include "graphics/post_processing.h"

#include "graphics/2d.h"
#include "options/Option.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "starfield/supernova.h"

#include <algorithm>

bool Post_processing_lightshafts = true;
bool Post_processing_sunglare = true;
int Post_processing_bloom_intensity = 25;

namespace {

constexpr options::LocalizedText GRAPHICS_CATEGORY{"Graphics", 1825};

const auto Lightshafts_option =
	options::OptionSetup<bool>("Graphics.Lightshafts", {"Lightshafts", 1724},
		{"Enables or disables lightshafts (requires post-processing)", 1725})
		.category(GRAPHICS_CATEGORY)
		.importance(60)
		.level(1)
		.defaultFunc([] { return Post_processing_lightshafts; })
		.bindTo(&Post_processing_lightshafts)
		.parser([] { stuff_boolean(&Post_processing_lightshafts); })
		.finish();

const auto Sunglare_option =
	options::OptionSetup<bool>("Graphics.Sunglare", {"Sunglare", 1880}, {"Enables or disables glare from suns", 1881})
		.category(GRAPHICS_CATEGORY)
		.importance(61)
		.level(1)
		.defaultFunc([] { return Post_processing_sunglare; })
		.bindTo(&Post_processing_sunglare)
		.parser([] { stuff_boolean(&Post_processing_sunglare); })
		.finish();

const auto Bloom_intensity_option =
	options::OptionSetup<int>("Graphics.BloomIntensity", {"Bloom intensity", 1701},
		{"Sets the bloom intensity (requires post-processing)", 1702})
		.category(GRAPHICS_CATEGORY)
		.range(0, 200)
		.flags({options::OptionFlags::RangeTypeInteger})
		.importance(55)
		.level(1)
		.defaultFunc([] { return Post_processing_bloom_intensity; })
		.bindTo(&Post_processing_bloom_intensity)
		.parser([] {
			int value = Post_processing_bloom_intensity;
			stuff_int(&value);
			Post_processing_bloom_intensity = std::clamp(value, 0, 200);
		})
		.finish();

} // namespace

int gr_bloom_intensity()
{
	if (gr_screen.mode == GraphicsAPI::Stub) {
		return 0;
	}
	if (Post_processing_settings == nullptr || !Post_processing_settings->bloom_available) {
		return 0;
	}
	return Post_processing_bloom_intensity;
}

bool gr_sunglare_enabled()
{
	if (gr_screen.mode == GraphicsAPI::Stub) {
		return false;
	}
	// The supernova's glare is part of the sequence, whatever the user chose.
	if (supernova_status() >= 2) {
		return true;
	}
	return Post_processing_sunglare;
}

bool gr_lightshafts_enabled()
{
	if (gr_screen.mode == GraphicsAPI::Stub || supernova_status() >= 2) {
		return false;
	}
	if (Post_processing_settings == nullptr || !Post_processing_settings->lightshafts.on) {
		return false;
	}
	return !lightshafts_override && Post_processing_lightshafts;
}
