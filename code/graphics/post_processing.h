#pragma once
// Post-processing: the user's choices for light shafts, sun glare and bloom, the screen effects and
// light-shaft parameters of "post_processing.tbl", the ship effects that mission logic plays on
// ships, and whether light shafts, sun glare and bloom are in effect this frame. The renderers own
// the settings record and decide how their shaders use the values.

#include "globalincs/types.h"

// "Graphics.Lightshafts" and "Graphics.Sunglare"; both take effect at once.
extern bool Post_processing_lightshafts;
extern bool Post_processing_sunglare;
// "Graphics.BloomIntensity", 0 to 200.
extern int Post_processing_bloom_intensity;

// A table holds at most this many effects; the renderers' shader flags have one bit per effect.
constexpr int MAX_POST_EFFECTS = 32;

// The sun's god rays.
struct lightshaft_parameters {
	bool on = true;
	float density = 0.5f;
	float weight = 0.02f;
	float falloff = 1.0f;
	float intensity = 0.5f;
	// weight × (1 + falloff + falloff² + … + falloff^(samples − 1)), what all samples add up to.
	float weight_sum = 1.0f;
	int samples = 50;
};

// One screen effect: the shader uniform it drives and the preprocessor symbol that switches it on.
struct post_effect {
	ZRK_string name;
	// One of the uniform numbers below; 0 for a name the renderers do not know.
	int uniform_type = 0;
	ZRK_string define;
	// The value in use, starting at the table's default.
	float intensity = 0.0f;
	float default_intensity = 0.0f;
	// "$Div:" and "$Add:": how they scale the intensity is the renderer's choice.
	float div = 1.0f;
	float add = 0.0f;
	float rgb[3] = {0.0f, 0.0f, 0.0f};
	float default_rgb[3] = {0.0f, 0.0f, 0.0f};
	bool always_on = false;
};

// Uniform numbers of "$Uniform:".
constexpr int PP_UNIFORM_UNKNOWN = 0;
constexpr int PP_UNIFORM_NOISE_AMOUNT = 1;
constexpr int PP_UNIFORM_SATURATION = 2;
constexpr int PP_UNIFORM_BRIGHTNESS = 3;
constexpr int PP_UNIFORM_CONTRAST = 4;
constexpr int PP_UNIFORM_FILM_GRAIN = 5;
constexpr int PP_UNIFORM_TV_STRIPES = 6;
constexpr int PP_UNIFORM_CUTOFF = 7;
constexpr int PP_UNIFORM_TINT = 8;
constexpr int PP_UNIFORM_DITHER = 9;
constexpr int PP_UNIFORM_CUSTOM_EFFECT_VEC3_A = 10;
constexpr int PP_UNIFORM_CUSTOM_EFFECT_FLOAT_A = 11;
constexpr int PP_UNIFORM_CUSTOM_EFFECT_VEC3_B = 12;
constexpr int PP_UNIFORM_CUSTOM_EFFECT_FLOAT_B = 13;

// The uniform number of a "$Uniform:" name (any letter case); 0 for a name not in the list.
int post_processing_uniform_type(const char* name);

// Made by the renderer when it starts post-processing and reset when it stops.
struct post_processing_settings {
	// At most MAX_POST_EFFECTS, in table order.
	ZRK_vector<post_effect> effects;
	lightshaft_parameters lightshafts;
	// As the table gave them; restoring light shafts goes back to these.
	lightshaft_parameters lightshafts_default;
	// Cleared by the renderer when it cannot build its bloom stage.
	bool bloom_available = true;
};

// The renderer's record while post-processing runs; null otherwise.
extern post_processing_settings* Post_processing_settings;

// An effect that mission logic or a script plays on one ship for a while.
struct ship_effect {
	char name[NAME_LENGTH] = "";
	// The effect number the model shader receives.
	int shader_effect = 0;
	// The ship is not drawn while the effect runs.
	bool disables_rendering = false;
	// "$Invert timer:": the shader sees the effect's timer running the other way.
	bool invert_timer = false;
};

// Looked up by name, first match first. Every read of the table appends the built-in
// "HC1 Ship select" and then the table's own entries; nothing empties the list.
extern ZRK_vector<ship_effect> Ship_effects;

// Reads "post_processing.tbl" (the built-in copy when the game data has none) into the record and
// the ship-effect list. False when the table could not be parsed; what was read before the fault
// stays.
bool post_processing_read_table(post_processing_settings* settings);
// Drops every effect and puts both light-shaft records back to their built-in values.
void post_processing_reset(post_processing_settings* settings);
// The light shafts in use go back to the table's values.
void post_processing_restore_lightshafts(post_processing_settings* settings);
lightshaft_parameters* post_processing_get_lightshafts(post_processing_settings* settings);
bool post_processing_bloom_available(const post_processing_settings* settings);
void post_processing_disable_bloom(post_processing_settings* settings);

// What is in effect this frame, combining the user's options with the renderer and the game state:
// the bloom intensity (0 = none), and whether sun glare and light shafts are drawn.
int gr_bloom_intensity();
bool gr_sunglare_enabled();
bool gr_lightshafts_enabled();
