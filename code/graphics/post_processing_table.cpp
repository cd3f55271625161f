#include "graphics/post_processing.h"

#include "cfile/cfile.h"
#include "def_files/def_files.h"
#include "globalincs/memory.h"
#include "math/vecmat.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"

#include <strings.h>

post_processing_settings* Post_processing_settings = nullptr;
ZRK_vector<ship_effect> Ship_effects;

namespace {

const char* const TABLE_NAME = "post_processing.tbl";

// The ship effect every table has, whatever it lists itself.
const char* const BUILT_IN_SHIP_EFFECT = "HC1 Ship select";

struct uniform_name {
	const char* name;
	int type;
};

const uniform_name Uniform_names[] = {
	{"noise_amount", PP_UNIFORM_NOISE_AMOUNT},
	{"saturation", PP_UNIFORM_SATURATION},
	{"brightness", PP_UNIFORM_BRIGHTNESS},
	{"contrast", PP_UNIFORM_CONTRAST},
	{"film_grain", PP_UNIFORM_FILM_GRAIN},
	{"tv_stripes", PP_UNIFORM_TV_STRIPES},
	{"cutoff", PP_UNIFORM_CUTOFF},
	{"tint", PP_UNIFORM_TINT},
	{"dither", PP_UNIFORM_DITHER},
	{"custom_effect_vec3_a", PP_UNIFORM_CUSTOM_EFFECT_VEC3_A},
	{"custom_effect_float_a", PP_UNIFORM_CUSTOM_EFFECT_FLOAT_A},
	{"custom_effect_vec3_b", PP_UNIFORM_CUSTOM_EFFECT_VEC3_B},
	{"custom_effect_float_b", PP_UNIFORM_CUSTOM_EFFECT_FLOAT_B},
};

// The sum of the weights of all samples: each sample after the first weighs falloff times the one
// before it.
float lightshaft_weight_sum(float weight, float falloff, int samples)
{
	float sum = weight;
	float factor = falloff;
	for (int i = 1; i < samples; ++i) {
		sum += factor * weight;
		factor *= falloff;
	}
	return sum;
}

post_effect read_effect()
{
	post_effect effect;
	required_string("$Name:");
	stuff_string(effect.name, F_NAME);

	required_string("$Uniform:");
	ZRK_string uniform;
	stuff_string(uniform, F_NAME);
	effect.uniform_type = post_processing_uniform_type(uniform.c_str());
	if (effect.uniform_type == PP_UNIFORM_UNKNOWN) {
		error_display(0, "Unknown uniform name '%s'!", uniform.c_str());
	}

	required_string("$Define:");
	stuff_string(effect.define, F_NAME);
	required_string("$AlwaysOn:");
	stuff_boolean(&effect.always_on);
	required_string("$Default:");
	stuff_float(&effect.default_intensity);
	effect.intensity = effect.default_intensity;
	required_string("$Div:");
	stuff_float(&effect.div);
	required_string("$Add:");
	stuff_float(&effect.add);
	if (optional_string("$RGB:")) {
		vec3d rgb{};
		stuff_vec3d(&rgb);
		for (int i = 0; i < 3; ++i) {
			effect.rgb[i] = rgb.a1d[i];
		}
	}
	for (int i = 0; i < 3; ++i) {
		effect.default_rgb[i] = effect.rgb[i];
	}
	return effect;
}

void append_built_in_ship_effect()
{
	ship_effect effect;
	bounded_strcpy(LOCATION, effect.name, BUILT_IN_SHIP_EFFECT);
	Ship_effects.push_back(effect);
}

ship_effect read_ship_effect()
{
	ship_effect effect;
	required_string("$Name:");
	char name[NAME_LENGTH];
	stuff_string(name, F_NAME, NAME_LENGTH);
	bounded_strcpy(LOCATION, effect.name, name);
	required_string("$Shader Effect:");
	stuff_int(&effect.shader_effect);
	required_string("$Disables Rendering:");
	stuff_boolean(&effect.disables_rendering);
	required_string("$Invert timer:");
	stuff_boolean(&effect.invert_timer);
	return effect;
}

void read_lightshafts(lightshaft_parameters& lightshafts)
{
	required_string("$AlwaysOn:");
	stuff_boolean(&lightshafts.on);
	required_string("$Density:");
	stuff_float(&lightshafts.density);
	required_string("$Falloff:");
	stuff_float(&lightshafts.falloff);
	required_string("$Weight:");
	stuff_float(&lightshafts.weight);
	required_string("$Intensity:");
	stuff_float(&lightshafts.intensity);
	required_string("$Sample Number:");
	stuff_int(&lightshafts.samples);
	lightshafts.weight_sum = lightshaft_weight_sum(lightshafts.weight, lightshafts.falloff, lightshafts.samples);
}

void parse_table(post_processing_settings* settings)
{
	if (cf_exists(TABLE_NAME, CF_TYPE_TABLES)) {
		read_file_text(TABLE_NAME, CF_TYPE_TABLES);
	} else {
		read_default_file_text(def_files_get(TABLE_NAME));
	}
	rewind_parse();

	optional_string("#Effects");
	bool warned = false;
	while (required_string_one_of(3, "$Name:", "#Ship Effects", "#End") == 0) {
		post_effect effect = read_effect();
		if (static_cast<int>(settings->effects.size()) < MAX_POST_EFFECTS) {
			settings->effects.push_back(std::move(effect));
		} else if (!warned) {
			outwnd_log("WARNING: post_processing.tbl can only have a max of %d effects! Ignoring extra...\n",
				MAX_POST_EFFECTS);
			warned = true;
		}
	}

	append_built_in_ship_effect();
	optional_string("#Ship Effects");
	while (required_string_one_of(3, "$Name:", "#Light Shafts", "#End") == 0) {
		Ship_effects.push_back(read_ship_effect());
	}

	if (optional_string("#Light Shafts")) {
		read_lightshafts(settings->lightshafts);
	}
	settings->lightshafts_default = settings->lightshafts;

	required_string("#End");
}

} // namespace

int post_processing_uniform_type(const char* name)
{
	if (name == nullptr) {
		return PP_UNIFORM_UNKNOWN;
	}
	for (const auto& entry : Uniform_names) {
		if (strcasecmp(entry.name, name) == 0) {
			return entry.type;
		}
	}
	return PP_UNIFORM_UNKNOWN;
}

bool post_processing_read_table(post_processing_settings* settings)
{
	try {
		parse_table(settings);
	} catch (const parse::ParseException& e) {
		outwnd_log("Unable to parse '%s'!  Error message = %s.\n", TABLE_NAME, e.what());
		return false;
	}
	return true;
}

void post_processing_reset(post_processing_settings* settings)
{
	settings->effects.clear();
	settings->lightshafts = lightshaft_parameters();
	settings->lightshafts_default = lightshaft_parameters();
}

void post_processing_restore_lightshafts(post_processing_settings* settings)
{
	settings->lightshafts = settings->lightshafts_default;
}

lightshaft_parameters* post_processing_get_lightshafts(post_processing_settings* settings)
{
	return &settings->lightshafts;
}

bool post_processing_bloom_available(const post_processing_settings* settings)
{
	return settings->bloom_available;
}

void post_processing_disable_bloom(post_processing_settings* settings)
{
	settings->bloom_available = false;
}
