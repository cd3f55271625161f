#pragma once
// The renderer-independent description of the shader programs the renderers compile: one shader
// type per program with its source files and vertex inputs, the optional variant flags of each
// type with the preprocessor names that switch them on, and the "#define " texts the renderers put
// in front of a source. The renderers cache one compiled program per type and flag word.

#include "globalincs/types.h"

#include <functional>

// A 32-bit value.
enum shader_type : int {
	SDR_TYPE_MODEL = 0,
	SDR_TYPE_PARTICLE_EFFECTS = 1,
	SDR_TYPE_DISTORTION_EFFECTS = 2,
	SDR_TYPE_POST_PROCESSING = 3,
	SDR_TYPE_GAUSSIAN_BLUR = 4,
	SDR_TYPE_BLOOM_COMPOSITING = 5,
	SDR_TYPE_BLOOM_BRIGHTPASS = 6,
	SDR_TYPE_FXAA = 7,
	SDR_TYPE_FXAA_PREPASS = 8,
	SDR_TYPE_LIGHTSHAFTS = 9,
	SDR_TYPE_TONEMAPPING = 10,
	SDR_TYPE_DEFERRED_LIGHTING = 11,
	SDR_TYPE_DEFERRED_CLEAR = 12,
	SDR_TYPE_VIDEO_PLAYBACK = 13,
	SDR_TYPE_PASSTHROUGH = 14,
	SDR_TYPE_SHIELD_DECALS = 15,
	SDR_TYPE_BATCHED_BITMAPS = 16,
	SDR_TYPE_DEFAULT_MATERIAL = 17,
	SDR_TYPE_NANOVG = 18,
	SDR_TYPE_DECAL = 19,
	SDR_TYPE_SCENE_FOG = 20,
	SDR_TYPE_VOLUMETRIC_FOG = 21,
	SDR_TYPE_ROCKET_UI = 22,
	SDR_TYPE_COPY = 23,
	SDR_TYPE_COPY_WORLD = 24,
	SDR_TYPE_MSAA_RESOLVE = 25,
	SDR_TYPE_SMAA_EDGE = 26,
	SDR_TYPE_SMAA_BLENDING_WEIGHT = 27,
	SDR_TYPE_SMAA_NEIGHBORHOOD = 28,
	SDR_TYPE_SMAA_RESOLVE = 29,
	SDR_TYPE_ENVMAP_EXPORT = 30,
	SDR_TYPE_IRRADIANCE_MAP = 31,
	SDR_TYPE_SHADOW_MAP = 32,
	SDR_TYPE_GAMMA_CORRECT = 33,
	SDR_TYPE_MOTION_VECTORS = 34,
	NUM_SHADER_TYPES = 35,
};

// Vertex inputs of the shaders, by the id the tables use; the GLSL input name is in the comment.
enum shader_vertex_attribute : int {
	SDR_ATTRIB_POSITION = 0,     // "vertPosition"
	SDR_ATTRIB_COLOR = 1,        // "vertColor"
	SDR_ATTRIB_TEXCOORD = 2,     // "vertTexCoord"
	SDR_ATTRIB_NORMAL = 3,       // "vertNormal"
	SDR_ATTRIB_TANGENT = 4,      // "vertTangent"
	SDR_ATTRIB_MODEL_ID = 5,     // "vertModelID"
	SDR_ATTRIB_RADIUS = 6,       // "vertRadius"
	SDR_ATTRIB_UVEC = 7,         // "vertUvec"
	SDR_ATTRIB_MODEL_MATRIX = 8, // "vertModelMatrix": a matrix input on four locations, 8 to 11
};

// The GLSL input name of an attribute id; null for an id outside 0..8.
const char* shader_attribute_name(int attribute);

// One shader program.
struct shader_type_info {
	shader_type type_id;
	const char* vert;
	const char* frag;
	// Null when the program has no geometry stage.
	const char* geo;
	ZRK_vector<int> attributes;
	const char* description;
	// The stage sources are compiled exactly as loaded: no define header, no include or predefine
	// processing.
	bool skip_preprocessing;
};

// One optional variant of a shader type.
struct shader_flag_info {
	shader_type type_id;
	// A compile-time-only flag: a renderer compiles a type's geometry stage only when the type has a
	// geometry source and one of the selected flags has this set.
	bool geoshader;
	// The bit within that type's flag word.
	int flag;
	// Defined for the preprocessor when the flag is on.
	ZRK_string flag_text;
	// Vertex inputs the variant needs besides the type's own.
	ZRK_vector<int> attributes;
	const char* description;
};

// The 35 programs in type order, and the 35 flag rows.
extern const ZRK_vector<shader_type_info> Shader_types;
extern const ZRK_vector<shader_flag_info> Shader_flags;

// The model shader's flags as integer constants (MODEL_SDR_FLAG_LIGHT ...). The list is the built-in
// header that the model shaders include as well, so both sides always agree.
#define MODEL_SDR_FLAG_MODE_CPP
#include "def_files/data/effects/model_shader_flags.h"
#undef MODEL_SDR_FLAG_MODE_CPP

// The row of the type; null when the table has none.
const shader_type_info* shader_get_type_info(shader_type type);

// One bit per vertex input location the program reads (the matrix input covers four).
unsigned int shader_get_attribute_mask(const shader_type_info& info);

// Whether the variant traces rays from its shaders (and so needs the renderer's ray queries).
bool shader_variant_needs_ray_query(shader_type type, unsigned int flags);

// Every flag row of the type that shares a bit with flags, in table order.
void shader_for_each_flag(shader_type type, unsigned int flags, const std::function<void(const shader_flag_info&)>& callback);

// "#define <flag_text>\n" for each of those rows.
ZRK_string shader_get_flag_defines(shader_type type, unsigned int flags);

// The defines of the anti-aliasing shaders for an anti-aliasing mode of the "Graphics.AAMode"
// option (SMAA 4..7, FXAA 0..3). An unknown mode is a fatal error.
ZRK_string shader_get_smaa_defines(int aa_mode, bool glsl4);
ZRK_string shader_get_fxaa_defines(int aa_mode, bool gather4);

// "#define NUM_SHADOW_CASCADES <n>\n" with the cockpit and main-scene cascade counts together.
ZRK_string shader_get_shadow_cascade_define();
// "#define MAX_RT_SHADOW_LIGHTS <n>\n" with the ray-traced light count of the shadow settings.
ZRK_string shader_get_rt_shadow_lights_define();
