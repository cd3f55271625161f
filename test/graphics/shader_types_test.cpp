// The shader type and flag tables and the define texts the renderers build their shader headers
// from: look-ups, attribute masks, per-type flag defines (the copy shader's clamp flag on type 23
// included), the anti-aliasing presets with their failure, and the model flags shared with the
// built-in header.

#include "graphics/shader_types.h"

#include "def_files/def_files.h"
#include "graphics/shadows.h"
#include "util/recording_presenter.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ShaderTypes, RowsAreFoundByTypeAndDescribeTheirInputs)
{
	EXPECT_EQ(shader_get_type_info(static_cast<shader_type>(35)), nullptr);
	EXPECT_EQ(shader_get_type_info(static_cast<shader_type>(-1)), nullptr);

	const struct {
		shader_type type;
		const char* vert;
		const char* frag;
		const char* geo;
		unsigned int mask;
	} cases[] = {
		{SDR_TYPE_MODEL, "main-v.sdr", "main-f.sdr", "main-g.sdr", 0x3D},
		{SDR_TYPE_PARTICLE_EFFECTS, "effect-v.sdr", "effect-f.sdr", "effect-g.sdr", 0x47},
		{SDR_TYPE_FXAA, "fxaa-v.sdr", "fxaa-f.sdr", nullptr, 0x1},
		// Position plus the four locations of the instance matrix.
		{SDR_TYPE_DECAL, "decal-v.sdr", "decal-f.sdr", nullptr, 0xF01},
		{SDR_TYPE_ROCKET_UI, "rocketui-v.sdr", "rocketui-f.sdr", nullptr, 0x7},
		{SDR_TYPE_COPY_WORLD, "passthrough-v.sdr", "copy-f.sdr", nullptr, 0x5},
		{SDR_TYPE_SHADOW_MAP, "shadow_map-v.sdr", "shadow_map-f.sdr", "shadow_map-g.sdr", 0x3D},
		{SDR_TYPE_MOTION_VECTORS, "post-v.sdr", "motion-vector-f.sdr", nullptr, 0x5},
	};
	for (const auto& c : cases) {
		const shader_type_info* info = shader_get_type_info(c.type);
		ASSERT_NE(info, nullptr) << c.type;
		EXPECT_EQ(info->type_id, c.type);
		EXPECT_STREQ(info->vert, c.vert);
		EXPECT_STREQ(info->frag, c.frag);
		if (c.geo == nullptr) {
			EXPECT_EQ(info->geo, nullptr) << c.type;
		} else {
			EXPECT_STREQ(info->geo, c.geo);
		}
		EXPECT_EQ(shader_get_attribute_mask(*info), c.mask) << c.type;
		EXPECT_FALSE(info->skip_preprocessing);
	}

	// Every type has its row, in type order.
	ASSERT_EQ(Shader_types.size(), static_cast<size_t>(NUM_SHADER_TYPES));
	for (size_t i = 0; i < Shader_types.size(); ++i) {
		EXPECT_EQ(Shader_types[i].type_id, static_cast<shader_type>(i));
	}
	EXPECT_STREQ(shader_attribute_name(SDR_ATTRIB_MODEL_MATRIX), "vertModelMatrix");
	EXPECT_EQ(shader_attribute_name(9), nullptr);
}

TEST(ShaderTypes, FlagDefinesPerType)
{
	const struct {
		shader_type type;
		unsigned int flags;
		const char* defines;
	} cases[] = {
		{SDR_TYPE_MODEL, 0x30009,
			"#define MODEL_SDR_FLAG_LIGHT\n#define MODEL_SDR_FLAG_DIFFUSE\n#define MODEL_SDR_FLAG_THICK_OUTLINES\n"
			"#define MODEL_SDR_FLAG_RT_SHADOWS\n"},
		{SDR_TYPE_MODEL, 0x8000, ""},
		// The copy shader's clamp is bit 1 of type 23; bit 0 belongs to type 24's array copy.
		{SDR_TYPE_COPY, 0x1, ""},
		{SDR_TYPE_COPY, 0x2, "#define CLAMP01\n"},
		{SDR_TYPE_COPY_WORLD, 0x3, "#define COPY_ARRAY\n"},
		{SDR_TYPE_DEFERRED_LIGHTING, 0x7, "#define ENV_MAP\n#define RT_SHADOWS\n#define RTAO\n"},
		{SDR_TYPE_MSAA_RESOLVE, 0x4, "#define SAMPLES_16\n"},
		{SDR_TYPE_PARTICLE_EFFECTS, 0x1, "#define FLAG_EFFECT_GEOMETRY\n"},
		{SDR_TYPE_POST_PROCESSING, 0xFFFFFFFF, ""},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(shader_get_flag_defines(c.type, c.flags), c.defines) << c.type << " " << c.flags;
	}

	std::vector<std::string> seen;
	shader_for_each_flag(SDR_TYPE_PARTICLE_EFFECTS, 0x1, [&seen](const shader_flag_info& info) {
		seen.push_back(info.flag_text);
		EXPECT_TRUE(info.geoshader);
		EXPECT_EQ(info.attributes, std::vector<int>{SDR_ATTRIB_UVEC});
	});
	EXPECT_EQ(seen, std::vector<std::string>{"FLAG_EFFECT_GEOMETRY"});
}

TEST(ShaderTypes, RayQueriesBelongToTheRayTracedVariants)
{
	const struct {
		shader_type type;
		unsigned int flags;
		bool needs;
	} cases[] = {
		{SDR_TYPE_MODEL, 0x20000, true},
		{SDR_TYPE_MODEL, 0x1FFFF, false},
		{SDR_TYPE_DEFERRED_LIGHTING, 0x1, false},
		{SDR_TYPE_DEFERRED_LIGHTING, 0x2, true},
		{SDR_TYPE_DEFERRED_LIGHTING, 0x4, true},
		{SDR_TYPE_PARTICLE_EFFECTS, 0x20000, false},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(shader_variant_needs_ray_query(c.type, c.flags), c.needs) << c.type << " " << c.flags;
	}
}

TEST(ShaderTypes, AntiAliasingDefines)
{
	EXPECT_EQ(shader_get_fxaa_defines(1, false),
		"#define FXAA_GLSL_120 0\n#define FXAA_GLSL_130 1\n#define FXAA_QUALITY_PRESET 12\n"
		"#define FXAA_QUALITY_EDGE_THRESHOLD (1.0/8.0)\n#define FXAA_QUALITY_EDGE_THRESHOLD_MIN (1.0/16.0)\n"
		"#define FXAA_QUALITY_SUBPIX 0.33\n");
	EXPECT_EQ(shader_get_fxaa_defines(3, true),
		"#define FXAA_GLSL_120 0\n#define FXAA_GLSL_130 1\n#define FXAA_GATHER4_ALPHA 1\n"
		"#define FXAA_QUALITY_PRESET 39\n#define FXAA_QUALITY_EDGE_THRESHOLD (1.0/15.0)\n"
		"#define FXAA_QUALITY_EDGE_THRESHOLD_MIN (1.0/32.0)\n#define FXAA_QUALITY_SUBPIX 0.33\n");
	EXPECT_EQ(shader_get_smaa_defines(4, false), "#define SMAA_GLSL_3\n#define SMAA_PRESET_LOW\n");
	EXPECT_EQ(shader_get_smaa_defines(7, true), "#define SMAA_GLSL_4\n#define SMAA_PRESET_ULTRA\n");

	// An unknown mode is fatal; should the program go on, the text stops after the common lines.
	test::ScopedPresenter presenter;
	presenter->queueAnswer(0);
	presenter->queueAnswer(0);
	EXPECT_EQ(shader_get_fxaa_defines(4, true),
		"#define FXAA_GLSL_120 0\n#define FXAA_GLSL_130 1\n#define FXAA_GATHER4_ALPHA 1\n");
	EXPECT_EQ(shader_get_smaa_defines(3, true), "#define SMAA_GLSL_4\n");
	ASSERT_EQ(presenter->boxes.size(), 2u);
	EXPECT_NE(presenter->boxes[0].message.find("Unhandled FXAA mode!"), std::string::npos);
	EXPECT_NE(presenter->boxes[1].message.find("Unhandled SMAA mode!"), std::string::npos);
}

TEST(ShaderTypes, ShadowDefinesFollowTheSettings)
{
	EXPECT_EQ(shader_get_shadow_cascade_define(), "#define NUM_SHADOW_CASCADES 8\n");
	EXPECT_EQ(shader_get_rt_shadow_lights_define(), "#define MAX_RT_SHADOW_LIGHTS 4\n");

	test::ScopedValue<shadow_cascade_counts> counts(Shadow_cascade_counts, {4, 0});
	test::ScopedValue<int> lights(Max_rt_shadow_lights, 7);
	EXPECT_EQ(shader_get_shadow_cascade_define(), "#define NUM_SHADOW_CASCADES 4\n");
	EXPECT_EQ(shader_get_rt_shadow_lights_define(), "#define MAX_RT_SHADOW_LIGHTS 7\n");
}

// The engine's flag constants, its flag table and the header the shaders read are one list.
TEST(ShaderTypes, ModelFlagsMatchTheBuiltInHeader)
{
	const default_file header = def_files_get("model_shader_flags.h");
	ASSERT_NE(header.contents, nullptr);
	const std::string text(static_cast<const char*>(header.contents), header.size);

	std::vector<const shader_flag_info*> model_rows;
	for (const auto& row : Shader_flags) {
		if (row.type_id == SDR_TYPE_MODEL) {
			model_rows.push_back(&row);
		}
	}
	ASSERT_EQ(model_rows.size(), 17u);
	for (const auto* row : model_rows) {
		EXPECT_NE(text.find("SDR_FLAG(" + row->flag_text + ","), std::string::npos) << row->flag_text;
		EXPECT_STREQ(row->description, row->flag_text.c_str());
		EXPECT_EQ(row->geoshader, row->flag >= 0x10000) << row->flag_text;
	}
	EXPECT_EQ(model_rows.front()->flag, MODEL_SDR_FLAG_LIGHT);
	EXPECT_EQ(model_rows[11]->flag, MODEL_SDR_FLAG_TRANSFORM);
	EXPECT_EQ(model_rows.back()->flag, MODEL_SDR_FLAG_RT_SHADOWS);
	EXPECT_EQ(MODEL_SDR_FLAG_RT_SHADOWS, 0x20000);
	EXPECT_EQ(Shader_flags.size(), 35u);
}

} // namespace
