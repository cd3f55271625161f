// The "modelData" element written for one model draw: what a material fills in, what it leaves at
// zero, the transforms, lights, clip plane, fog and team colour.

#include "graphics/uniforms.h"

#include "bmpman/bmpman_fixture.h"
#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/shader_types.h"
#include "nebula/neb.h"
#include "util/recording_renderer.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

using graphics::model_uniform_data;

matrix4 identity()
{
	matrix4 m{};
	for (int i = 0; i < 4; ++i) {
		m.a2d[i][i] = 1.0f;
	}
	return m;
}

class ModelUniforms : public test::BitmapTest {
  protected:
	void SetUp() override
	{
		BitmapTest::SetUp();
		write_game("data/maps/first.tga", test::fake_image(4, 4, 32));
		write_game("data/maps/second.tga", test::fake_image(4, 4, 24));
		start();
		first = bm_load("first", CF_TYPE_ANY);
		second = bm_load("second", CF_TYPE_ANY);
		gr_matrix_init();
		gr_screen.max_w = 800;
		gr_screen.max_h = 400;
		// What a fresh element from the aligner may hold.
		memset(element.get(), 0xA5, sizeof(model_uniform_data));
	}

	void convert(const model_material& mat, const vec3d& scale = vm_make_vec(1.0f, 1.0f, 1.0f))
	{
		graphics::convert_model_material(element.get(), mat, transform, scale, 48, identity(), 3);
	}

	int first = -1;
	int second = -1;
	matrix4 transform = identity();
	test::ScopedScreen screen;
	std::unique_ptr<model_uniform_data> element = std::make_unique<model_uniform_data>();
};

TEST_F(ModelUniforms, ABareMaterialLeavesEverythingUnusedAtZero)
{
	model_material mat;
	convert(mat);
	const model_uniform_data& d = *element;
	EXPECT_EQ(d.n_lights, 0);
	EXPECT_EQ(d.diffuseFactor[0], 0.0f);
	EXPECT_EQ(d.ambientFactor[2], 0.0f);
	EXPECT_EQ(d.lights[0].light_type, 0);
	EXPECT_EQ(d.base_color[0], 0.0f);
	EXPECT_EQ(d.team_glow_enabled, 0);
	EXPECT_EQ(d.znear, 0.0f);
	EXPECT_EQ(d.envGloss, 0);
	EXPECT_EQ(d.effect_num, -1);
	EXPECT_EQ(d.use_clip_plane, 0);
	EXPECT_FLOAT_EQ(d.defaultGloss, 0.6f);
	EXPECT_FLOAT_EQ(d.vpwidth, 1.0f / 800.0f);
	EXPECT_FLOAT_EQ(d.vpheight, 1.0f / 400.0f);
	EXPECT_EQ(d.prev_transform_stride, 3);
	EXPECT_EQ(d.buffer_matrix_offset, 0); // only batched materials take the offset
	EXPECT_EQ(d.flags, static_cast<int>(mat.get_runtime_flags()));
}

TEST_F(ModelUniforms, TransformsAreScaledAlongTheModelAxes)
{
	transform.a2d[3][0] = 7.0f; // a translation stays as it is
	transform.a2d[0][1] = 2.0f;
	vec3d eye = vm_make_vec(0.0f, 0.0f, -10.0f);
	gr_set_view_matrix(&eye, &vm_identity_matrix);
	model_material mat;
	mat.set_batching(true);
	convert(mat, vm_make_vec(2.0f, 3.0f, 4.0f));
	const model_uniform_data& d = *element;
	EXPECT_EQ(d.modelMatrix.a2d[0][0], 2.0f);
	EXPECT_EQ(d.modelMatrix.a2d[0][1], 4.0f);
	EXPECT_EQ(d.modelMatrix.a2d[1][1], 3.0f);
	EXPECT_EQ(d.modelMatrix.a2d[2][2], 4.0f);
	EXPECT_EQ(d.modelMatrix.a2d[3][0], 7.0f);
	EXPECT_EQ(d.modelMatrix.a2d[3][3], 1.0f);
	EXPECT_EQ(d.prevModelMatrix.a2d[1][1], 3.0f);
	matrix4 expected;
	vm_matrix4_multiply(&expected, &gr_view_matrix, &d.modelMatrix);
	EXPECT_EQ(memcmp(&d.modelViewMatrix, &expected, sizeof(matrix4)), 0);
	EXPECT_EQ(memcmp(&d.viewMatrix, &gr_view_matrix, sizeof(matrix4)), 0);
	EXPECT_EQ(d.buffer_matrix_offset, 48);
	EXPECT_NE(d.flags & static_cast<int>(MODEL_SDR_FLAG_TRANSFORM), 0);
}

TEST_F(ModelUniforms, LightsWhenLit)
{
	test::ScopedValue<int> count(gr_light_count, 11);
	test::ScopedValue<GraphicsAPI> renderer(gr_screen.mode, GraphicsAPI::OpenGL);
	model_material mat;
	mat.set_lighting(true);
	mat.set_light_factor(1.0f);
	convert(mat);
	const model_uniform_data& d = *element;
	EXPECT_EQ(d.n_lights, 8);
	EXPECT_FLOAT_EQ(d.diffuseFactor[0], 0.8f);
	EXPECT_FLOAT_EQ(d.diffuseFactor[2], 0.8f);
	EXPECT_EQ(d.emissionFactor[1], 0.0f);
	vec3d ambient;
	gr_get_ambient_light(&ambient);
	EXPECT_EQ(d.ambientFactor[0], ambient.x);
	graphics::model_light slots[graphics::MAX_UNIFORM_LIGHTS];
	gr_get_uniform_lights(slots);
	EXPECT_EQ(memcmp(d.lights, slots, sizeof(slots)), 0);
}

TEST_F(ModelUniforms, ClipPlaneAndFog)
{
	model_material mat;
	mat.set_clip_plane(vm_make_vec(0.0f, 1.0f, 0.0f), vm_make_vec(0.0f, 5.0f, 0.0f));
	mat.set_fog(255, 0, 51);
	convert(mat);
	const model_uniform_data& d = *element;
	EXPECT_EQ(d.use_clip_plane, 1);
	EXPECT_EQ(d.clip_equation[1], 1.0f);
	EXPECT_EQ(d.clip_equation[3], -5.0f);
	EXPECT_EQ(d.fogNear, NEB_FOG_NEAR_DEFAULT);
	EXPECT_FLOAT_EQ(d.fogDensity, std::pow(NEB_FOG_VISIBILITY_DEFAULT, 0.001f));
	EXPECT_FLOAT_EQ(d.fogColor[0], 1.0f);
	EXPECT_FLOAT_EQ(d.fogColor[2], 0.2f);
	EXPECT_EQ(d.fogColor[3], 1.0f);
}

TEST_F(ModelUniforms, BlendAndSpecularFollowTheMaps)
{
	struct Case {
		int blend;
		bool gloss_map;
		int blend_alpha;
		int gloss;
	};
	const Case cases[] = {
		{ALPHA_BLEND_ADDITIVE, true, 2, 1},
		{ALPHA_BLEND_PREMULTIPLIED, false, 1, 0},
		{ALPHA_BLEND_ALPHA_BLEND_ALPHA, true, 0, 1},
	};
	for (const auto& c : cases) {
		model_material mat;
		mat.set_texture_map(TM_BASE, second);
		mat.set_texture_map(c.gloss_map ? TM_REFLECT : TM_SHINE, second);
		mat.set_blend_mode(c.blend);
		mat.set_desaturation(true);
		convert(mat);
		EXPECT_EQ(element->blend_alpha, c.blend_alpha) << c.blend;
		EXPECT_EQ(element->alphaGloss, c.gloss) << c.blend;
		EXPECT_EQ(element->gammaSpec, c.gloss) << c.blend;
		EXPECT_EQ(element->desaturate, 1);
	}
}

// The first bitmap the manager hands out has handle 0; it is as good a team-colour mask as any.
TEST_F(ModelUniforms, TeamColourWithTheFirstBitmapAsMask)
{
	ASSERT_EQ(first, 0);
	team_color colors{};
	colors.base_color.r = 0.25f;
	colors.stripe_color.b = 0.5f;
	for (const int mask : {first, second}) {
		model_material mat;
		mat.set_texture_map(TM_MISC, mask);
		mat.set_team_color(colors);
		convert(mat);
		EXPECT_NE(element->flags & static_cast<int>(MODEL_SDR_FLAG_TEAMCOLOR), 0) << mask;
		EXPECT_EQ(element->base_color[0], 0.25f) << mask;
		EXPECT_EQ(element->stripe_color[2], 0.5f) << mask;
		// Only a mask with its own alpha channel makes the team colour glow.
		EXPECT_EQ(element->team_glow_enabled, mask == first ? 1 : 0) << mask;
	}
}

TEST_F(ModelUniforms, AnExtraModelMatrixIsAnAssertion)
{
	vec3d pos = vm_make_vec(1.0f, 0.0f, 0.0f);
	gr_push_model_matrix(&pos, &vm_identity_matrix);
	model_material mat;
	convert(mat);
	ASSERT_EQ(boxes_with("Uniform conversion does not respect previous transforms! Model matrix stack must be empty!"),
		1u);
	EXPECT_EQ(boxes_with("gr_model_matrix_stack.depth() == 1"), 1u);
	gr_matrix_init();
}

} // namespace
