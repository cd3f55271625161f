#include "graphics/shader_types.h"

#include "graphics/shadows.h"
#include "osapi/dialogs.h"

#include <string>

namespace {

using A = shader_vertex_attribute;

} // namespace

const ZRK_vector<shader_type_info> Shader_types = {
	{SDR_TYPE_MODEL, "main-v.sdr", "main-f.sdr", "main-g.sdr",
		{A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD, A::SDR_ATTRIB_NORMAL, A::SDR_ATTRIB_TANGENT,
			A::SDR_ATTRIB_MODEL_ID},
		"Model Rendering", false},
	{SDR_TYPE_PARTICLE_EFFECTS, "effect-v.sdr", "effect-f.sdr", "effect-g.sdr",
		{A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD, A::SDR_ATTRIB_RADIUS, A::SDR_ATTRIB_COLOR}, "Particle Effects",
		false},
	{SDR_TYPE_DISTORTION_EFFECTS, "effect-distort-v.sdr", "effect-distort-f.sdr", nullptr,
		{A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD, A::SDR_ATTRIB_RADIUS, A::SDR_ATTRIB_COLOR},
		"Distortion Effects", false},
	{SDR_TYPE_POST_PROCESSING, "post-v.sdr", "post-f.sdr", nullptr, {A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD},
		"Post Processing", false},
	{SDR_TYPE_GAUSSIAN_BLUR, "post-v.sdr", "blur-f.sdr", nullptr, {A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD},
		"Gaussian Blur", false},
	{SDR_TYPE_BLOOM_COMPOSITING, "post-v.sdr", "bloom-comp-f.sdr", nullptr,
		{A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD}, "Bloom Compositing", false},
	{SDR_TYPE_BLOOM_BRIGHTPASS, "post-v.sdr", "brightpass-f.sdr", nullptr,
		{A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD}, "Bloom Brightpass", false},
	{SDR_TYPE_FXAA, "fxaa-v.sdr", "fxaa-f.sdr", nullptr, {A::SDR_ATTRIB_POSITION}, "FXAA", false},
	{SDR_TYPE_FXAA_PREPASS, "post-v.sdr", "fxaapre-f.sdr", nullptr, {A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD},
		"FXAA Prepass", false},
	{SDR_TYPE_LIGHTSHAFTS, "post-v.sdr", "ls-f.sdr", nullptr, {A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD},
		"Lightshafts", false},
	{SDR_TYPE_TONEMAPPING, "post-v.sdr", "tonemapping-f.sdr", nullptr,
		{A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD}, "Tonemapping", false},
	{SDR_TYPE_DEFERRED_LIGHTING, "deferred-v.sdr", "deferred-f.sdr", nullptr, {A::SDR_ATTRIB_POSITION},
		"Deferred Lighting", false},
	{SDR_TYPE_DEFERRED_CLEAR, "deferred-clear-v.sdr", "deferred-clear-f.sdr", nullptr, {A::SDR_ATTRIB_POSITION},
		"Clear Deferred Lighting Buffer", false},
	{SDR_TYPE_VIDEO_PLAYBACK, "video-v.sdr", "video-f.sdr", nullptr, {A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD},
		"Video Playback", false},
	{SDR_TYPE_PASSTHROUGH, "passthrough-v.sdr", "passthrough-f.sdr", nullptr,
		{A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD, A::SDR_ATTRIB_COLOR}, "Passthrough", false},
	{SDR_TYPE_SHIELD_DECALS, "shield-impact-v.sdr", "shield-impact-f.sdr", nullptr,
		{A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_NORMAL}, "Shield Decals", false},
	{SDR_TYPE_BATCHED_BITMAPS, "batched-v.sdr", "batched-f.sdr", nullptr,
		{A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD, A::SDR_ATTRIB_COLOR}, "Batched bitmaps", false},
	{SDR_TYPE_DEFAULT_MATERIAL, "default-material-v.sdr", "default-material-f.sdr", nullptr,
		{A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD, A::SDR_ATTRIB_COLOR}, "Default material", false},
	{SDR_TYPE_NANOVG, "nanovg-v.sdr", "nanovg-f.sdr", nullptr, {A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD},
		"NanoVG shader", false},
	{SDR_TYPE_DECAL, "decal-v.sdr", "decal-f.sdr", nullptr, {A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_MODEL_MATRIX},
		"Decal rendering", false},
	{SDR_TYPE_SCENE_FOG, "post-v.sdr", "fog-f.sdr", nullptr, {A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD},
		"Scene fogging", false},
	{SDR_TYPE_VOLUMETRIC_FOG, "post-v.sdr", "volumetric-f.sdr", nullptr,
		{A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD}, "Volumetric fogging", false},
	{SDR_TYPE_ROCKET_UI, "rocketui-v.sdr", "rocketui-f.sdr", nullptr,
		{A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_COLOR, A::SDR_ATTRIB_TEXCOORD}, "libRocket UI", false},
	{SDR_TYPE_COPY, "post-v.sdr", "copy-f.sdr", nullptr, {A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD},
		"Texture copy", false},
	{SDR_TYPE_COPY_WORLD, "passthrough-v.sdr", "copy-f.sdr", nullptr, {A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD},
		"Texture copy world space", false},
	{SDR_TYPE_MSAA_RESOLVE, "post-v.sdr", "msaa-f.sdr", nullptr, {A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD},
		"MSAA resolve shader", false},
	{SDR_TYPE_SMAA_EDGE, "smaa-edge-v.sdr", "smaa-edge-f.sdr", nullptr,
		{A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD}, "SMAA Edge detection", false},
	{SDR_TYPE_SMAA_BLENDING_WEIGHT, "smaa-blend-v.sdr", "smaa-blend-f.sdr", nullptr,
		{A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD}, "SMAA Blending weight calculation", false},
	{SDR_TYPE_SMAA_NEIGHBORHOOD, "smaa-neighbour-v.sdr", "smaa-neighbour-f.sdr", nullptr,
		{A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD}, "SMAA Neighborhood Blending", false},
	{SDR_TYPE_SMAA_RESOLVE, "post-v.sdr", "smaa-resolve-f.sdr", nullptr,
		{A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD}, "SMAA Resolve", false},
	{SDR_TYPE_ENVMAP_EXPORT, "post-v.sdr", "envmap-sphere-warp-f.sdr", nullptr,
		{A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD}, "Environment Map Export", false},
	{SDR_TYPE_IRRADIANCE_MAP, "post-v.sdr", "irrmap-f.sdr", nullptr, {A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD},
		"Irradiance Map Generation", false},
	{SDR_TYPE_SHADOW_MAP, "shadow_map-v.sdr", "shadow_map-f.sdr", "shadow_map-g.sdr",
		{A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD, A::SDR_ATTRIB_NORMAL, A::SDR_ATTRIB_TANGENT,
			A::SDR_ATTRIB_MODEL_ID},
		"Shadow Map Generation", false},
	{SDR_TYPE_GAMMA_CORRECT, "post-v.sdr", "gamma-correct-f.sdr", nullptr,
		{A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD}, "Gamma correct blit", false},
	{SDR_TYPE_MOTION_VECTORS, "post-v.sdr", "motion-vector-f.sdr", nullptr,
		{A::SDR_ATTRIB_POSITION, A::SDR_ATTRIB_TEXCOORD}, "Motion vectors", false},
};

const ZRK_vector<shader_flag_info> Shader_flags = {
#define MODEL_SDR_FLAG_MODE_CPP_ARRAY
#include "def_files/data/effects/model_shader_flags.h"
#undef MODEL_SDR_FLAG_MODE_CPP_ARRAY
	{SDR_TYPE_PARTICLE_EFFECTS, true, 0x1, "FLAG_EFFECT_GEOMETRY", {A::SDR_ATTRIB_UVEC},
		"Geometry shader point-based particles"},
	{SDR_TYPE_DEFERRED_LIGHTING, false, 0x1, "ENV_MAP", {}, "Render ambient light with env and irrmaps"},
	{SDR_TYPE_DEFERRED_LIGHTING, false, 0x2, "RT_SHADOWS", {},
		"Use raytraced (TLAS ray query) shadows instead of cascaded shadow maps"},
	{SDR_TYPE_DEFERRED_LIGHTING, false, 0x4, "RTAO", {}, "Trace raytraced ambient occlusion in the ambient light pass"},
	{SDR_TYPE_GAUSSIAN_BLUR, false, 0x1, "PASS_0", {}, "Horizontal blur pass"},
	{SDR_TYPE_GAUSSIAN_BLUR, false, 0x2, "PASS_1", {}, "Vertical blur pass"},
	{SDR_TYPE_NANOVG, false, 0x1, "EDGE_AA", {}, "NanoVG edge anti-alias"},
	{SDR_TYPE_DECAL, false, 0x1, "USE_NORMAL_MAP", {}, "Decal use scene normal map"},
	{SDR_TYPE_MSAA_RESOLVE, false, 0x1, "SAMPLES_4", {}, "Sets the MSAA resolve shader to 4 samples"},
	{SDR_TYPE_MSAA_RESOLVE, false, 0x2, "SAMPLES_8", {}, "Sets the MSAA resolve shader to 8 samples"},
	{SDR_TYPE_MSAA_RESOLVE, false, 0x4, "SAMPLES_16", {}, "Sets the MSAA resolve shader to 16 samples"},
	{SDR_TYPE_VOLUMETRIC_FOG, false, 0x1, "DO_EDGE_SMOOTHING", {}, "Perform costly edge smoothing lookups"},
	{SDR_TYPE_VOLUMETRIC_FOG, false, 0x2, "NOISE", {}, "Add noise to volumetrics"},
	{SDR_TYPE_COPY_WORLD, false, 0x1, "COPY_ARRAY", {}, "Expects to copy from an array texture"},
	// The screen copy's clamp is bit 1 of the plain copy (type 23); bit 0 of that type has no define.
	{SDR_TYPE_COPY, false, 0x2, "CLAMP01", {}, "Clamp copy to [0,1] (HDR edge-detection proxy)"},
	{SDR_TYPE_TONEMAPPING, false, 0x1, "LINEAR_OUT", {},
		"Will make the tonemapper output in linear color space and not in sRGB"},
	{SDR_TYPE_GAMMA_CORRECT, false, 0x1, "HDR10_OUTPUT", {},
		"Encode the gamma-corrected frame for HDR10 (PQ / BT.2020) output instead of SDR"},
	{SDR_TYPE_SHADOW_MAP, true, 0x1, "GEOMETRY_FALLBACK", {},
		"Use a geometry shader to select the cascade layer instead of writing gl_Layer from the vertex shader"},
};

const char* shader_attribute_name(int attribute)
{
	static const char* const NAMES[] = {"vertPosition", "vertColor", "vertTexCoord", "vertNormal", "vertTangent",
		"vertModelID", "vertRadius", "vertUvec", "vertModelMatrix"};
	if (attribute < 0 || attribute >= static_cast<int>(sizeof(NAMES) / sizeof(NAMES[0]))) {
		return nullptr;
	}
	return NAMES[attribute];
}

const shader_type_info* shader_get_type_info(shader_type type)
{
	for (const auto& info : Shader_types) {
		if (info.type_id == type) {
			return &info;
		}
	}
	return nullptr;
}

unsigned int shader_get_attribute_mask(const shader_type_info& info)
{
	unsigned int mask = 0;
	for (const int attribute : info.attributes) {
		if (attribute == SDR_ATTRIB_MODEL_MATRIX) {
			// One location per matrix column.
			mask |= 0xFu << SDR_ATTRIB_MODEL_MATRIX;
		} else {
			mask |= 1u << attribute;
		}
	}
	return mask;
}

bool shader_variant_needs_ray_query(shader_type type, unsigned int flags)
{
	switch (type) {
	case SDR_TYPE_MODEL:
		return (flags & static_cast<unsigned int>(MODEL_SDR_FLAG_RT_SHADOWS)) != 0;
	case SDR_TYPE_DEFERRED_LIGHTING:
		// RT_SHADOWS and RTAO.
		return (flags & 0x6u) != 0;
	default:
		return false;
	}
}

void shader_for_each_flag(shader_type type, unsigned int flags, const std::function<void(const shader_flag_info&)>& callback)
{
	for (const auto& info : Shader_flags) {
		if (info.type_id == type && (static_cast<unsigned int>(info.flag) & flags) != 0) {
			callback(info);
		}
	}
}

ZRK_string shader_get_flag_defines(shader_type type, unsigned int flags)
{
	ZRK_string defines;
	shader_for_each_flag(type, flags, [&defines](const shader_flag_info& info) {
		defines += "#define ";
		defines += info.flag_text;
		defines += "\n";
	});
	return defines;
}

ZRK_string shader_get_smaa_defines(int aa_mode, bool glsl4)
{
	ZRK_string defines = glsl4 ? "#define SMAA_GLSL_4\n" : "#define SMAA_GLSL_3\n";
	switch (aa_mode) {
	case 4:
		defines += "#define SMAA_PRESET_LOW\n";
		break;
	case 5:
		defines += "#define SMAA_PRESET_MEDIUM\n";
		break;
	case 6:
		defines += "#define SMAA_PRESET_HIGH\n";
		break;
	case 7:
		defines += "#define SMAA_PRESET_ULTRA\n";
		break;
	default:
		dialogs_report_error(LOCATION, "Unhandled SMAA mode!");
		break;
	}
	return defines;
}

ZRK_string shader_get_fxaa_defines(int aa_mode, bool gather4)
{
	ZRK_string defines = "#define FXAA_GLSL_120 0\n#define FXAA_GLSL_130 1\n";
	if (gather4) {
		defines += "#define FXAA_GATHER4_ALPHA 1\n";
	}
	struct preset {
		const char* preset;
		const char* threshold;
		const char* threshold_min;
	};
	static const preset PRESETS[] = {
		{"#define FXAA_QUALITY_PRESET 10\n", "#define FXAA_QUALITY_EDGE_THRESHOLD (1.0/6.0)\n",
			"#define FXAA_QUALITY_EDGE_THRESHOLD_MIN (1.0/12.0)\n"},
		{"#define FXAA_QUALITY_PRESET 12\n", "#define FXAA_QUALITY_EDGE_THRESHOLD (1.0/8.0)\n",
			"#define FXAA_QUALITY_EDGE_THRESHOLD_MIN (1.0/16.0)\n"},
		{"#define FXAA_QUALITY_PRESET 26\n", "#define FXAA_QUALITY_EDGE_THRESHOLD (1.0/12.0)\n",
			"#define FXAA_QUALITY_EDGE_THRESHOLD_MIN (1.0/24.0)\n"},
		{"#define FXAA_QUALITY_PRESET 39\n", "#define FXAA_QUALITY_EDGE_THRESHOLD (1.0/15.0)\n",
			"#define FXAA_QUALITY_EDGE_THRESHOLD_MIN (1.0/32.0)\n"},
	};
	if (aa_mode < 0 || aa_mode > 3) {
		dialogs_report_error(LOCATION, "Unhandled FXAA mode!");
		return defines;
	}
	defines += PRESETS[aa_mode].preset;
	defines += PRESETS[aa_mode].threshold;
	defines += PRESETS[aa_mode].threshold_min;
	defines += "#define FXAA_QUALITY_SUBPIX 0.33\n";
	return defines;
}

ZRK_string shader_get_shadow_cascade_define()
{
	return "#define NUM_SHADOW_CASCADES " +
		   std::to_string(Shadow_cascade_counts.cockpit + Shadow_cascade_counts.main) + "\n";
}

ZRK_string shader_get_rt_shadow_lights_define()
{
	return "#define MAX_RT_SHADOW_LIGHTS " + std::to_string(Max_rt_shadow_lights) + "\n";
}
