// Materials: the render state after construction, the blend and colour setters, and what each
// set-up function chooses for bitmaps with and without their own alpha channel.

#include "graphics/material.h"

#include "bmpman/bmpman.h"
#include "bmpman/bmpman_fixture.h"
#include "graphics/2d.h"
#include "util/recording_renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using Color = std::array<float, 4>;
using Mask = std::array<bool, 4>;

TEST(Materials, ConstructedState)
{
	const material mat;
	EXPECT_EQ(mat.get_shader_type(), SDR_TYPE_DEFAULT_MATERIAL);
	for (int slot = 0; slot < TM_NUM_TYPES; ++slot) {
		EXPECT_EQ(mat.get_texture_map(slot), -1) << slot;
	}
	EXPECT_EQ(mat.get_texture_type(), TEX_TYPE_NORMAL);
	EXPECT_FALSE(mat.get_clip_plane().enabled);
	EXPECT_EQ(mat.get_texture_addressing(), TMAP_ADDRESS_WRAP);
	// No depth test or write, and alpha blending: not the state of an opaque mesh.
	EXPECT_EQ(mat.get_depth_mode(), ZBUFFER_TYPE_NONE);
	EXPECT_EQ(mat.get_blend_mode(), ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	EXPECT_FALSE(mat.has_buffer_blend_modes());
	EXPECT_TRUE(mat.get_cull_mode());
	EXPECT_EQ(mat.get_fill_mode(), GR_FILL_MODE_SOLID);
	EXPECT_EQ(mat.get_color(), (Color{1.0f, 1.0f, 1.0f, 1.0f}));
	EXPECT_EQ(mat.get_color_scale(), 1.0f);
	EXPECT_EQ(mat.get_depth_bias(), 0);
	EXPECT_FALSE(mat.get_extra_flag_1());
	EXPECT_TRUE(mat.get_extra_flag_2());
	EXPECT_EQ(mat.get_color_mask(), (Mask{true, true, true, true}));
	EXPECT_FALSE(mat.is_stencil_enabled());
	EXPECT_EQ(mat.get_stencil_mask(), 0xFFu);
	EXPECT_EQ(mat.get_stencil_func().compare, ComparisonFunction::Always);
	EXPECT_EQ(mat.get_stencil_func().ref, 1);
	EXPECT_EQ(mat.get_stencil_func().mask, 0xFFFFFFFFu);
	EXPECT_EQ(mat.get_front_stencil_op().depth_pass, StencilOperation::Keep);
	EXPECT_EQ(mat.get_shader_flags(), 0u);
	EXPECT_FALSE(mat.is_textured());

	const struct {
		material kind;
		shader_type type;
	} kinds[] = {
		{model_material(), SDR_TYPE_MODEL},
		{particle_material(), SDR_TYPE_PARTICLE_EFFECTS},
		{distortion_material(), SDR_TYPE_DISTORTION_EFFECTS},
		{movie_material(), SDR_TYPE_VIDEO_PLAYBACK},
		{batched_bitmap_material(), SDR_TYPE_BATCHED_BITMAPS},
		{nanovg_material(), SDR_TYPE_NANOVG},
		{interface_material(), SDR_TYPE_ROCKET_UI},
	};
	for (const auto& k : kinds) {
		EXPECT_EQ(k.kind.get_shader_type(), k.type);
		EXPECT_EQ(k.kind.get_blend_mode(), ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	}
	EXPECT_EQ(interface_material().get_horizontal_swipe(), -1.0f);
	EXPECT_EQ(movie_material().get_u_bitmap(), -1);
}

TEST(Materials, BlendModesPerBuffer)
{
	material mat;
	mat.set_blend_mode(2, ALPHA_BLEND_ADDITIVE);
	EXPECT_TRUE(mat.has_buffer_blend_modes());
	EXPECT_EQ(mat.get_blend_mode(2), ALPHA_BLEND_ADDITIVE);
	EXPECT_EQ(mat.get_blend_mode(1), ALPHA_BLEND_ALPHA_BLEND_ALPHA);

	// One mode for all switches per-buffer blending off and sets every buffer.
	mat.set_blend_mode(ALPHA_BLEND_NONE);
	EXPECT_FALSE(mat.has_buffer_blend_modes());
	mat.set_blend_mode(0, ALPHA_BLEND_NONE);
	for (int buffer = 0; buffer < material::NUM_BUFFER_BLENDS; ++buffer) {
		EXPECT_EQ(mat.get_blend_mode(buffer), ALPHA_BLEND_NONE) << buffer;
	}

	// Without per-buffer blending the buffer is not looked at; with it, it must exist.
	material plain;
	EXPECT_EQ(plain.get_blend_mode(9), ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	test::ScopedPresenter presenter;
	// Debug: the assertion's box returns.
	presenter->setDefaultAnswer(0);
	mat.get_blend_mode(9);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Invalid buffer index 9 found!"), std::string::npos);
}

TEST(Materials, Colours)
{
	material mat;
	mat.set_color(300, -5, 128, 255);
	EXPECT_EQ(mat.get_color(), (Color{1.0f, 0.0f, 128 / 255.0f, 1.0f}));

	color opaque;
	gr_init_color(&opaque, 51, 102, 255);
	opaque.alpha = 0;
	mat.set_color(opaque);
	EXPECT_EQ(mat.get_color(), (Color{0.2f, 0.4f, 1.0f, 1.0f}));

	color translucent;
	gr_init_alpha_color(&translucent, 0, 0, 0, 51);
	mat.set_color(translucent);
	EXPECT_EQ(mat.get_color()[3], 0.2f);
}

TEST(Materials, MapsAndShader)
{
	material mat;
	mat.set_texture_map(TM_REFLECT, 4);
	EXPECT_FALSE(mat.is_textured());
	bool gloss = false;
	EXPECT_EQ(mat.get_spec_map(&gloss), 4);
	EXPECT_TRUE(gloss);
	mat.set_texture_map(TM_REFLECT, -1);
	mat.set_texture_map(TM_SHINE, 6);
	EXPECT_TRUE(mat.is_textured());
	EXPECT_EQ(mat.get_spec_map(&gloss), 6);
	EXPECT_FALSE(gloss);
	EXPECT_EQ(mat.get_spec_map(), 6);

	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	mat.set_texture_map(TM_NUM_TYPES, 1);
	EXPECT_EQ(mat.get_texture_map(-1), -1);
	EXPECT_EQ(presenter->boxes.size(), 2u);

	test::ScopedRecordingRenderer renderer;
	renderer->shader_answer = 12;
	particle_material particles;
	particles.set_point_sprite_mode(true);
	EXPECT_EQ(particles.get_shader_handle(), 12);
	ASSERT_EQ(renderer->calls_of("find_or_compile_shader").size(), 1u);
	EXPECT_EQ(renderer->calls_of("find_or_compile_shader")[0].args, "1, 1");

	EXPECT_EQ(texture_type_to_cache_type(TEX_TYPE_XPARENT), TCACHE_TYPE_XPARENT);
	EXPECT_EQ(texture_type_to_cache_type(TEX_TYPE_AABITMAP), TCACHE_TYPE_AABITMAP);
	EXPECT_EQ(texture_type_to_cache_type(TEX_TYPE_INTERFACE), TCACHE_TYPE_INTERFACE);
	EXPECT_EQ(texture_type_to_cache_type(TEX_TYPE_NORMAL), TCACHE_TYPE_NORMAL);
	EXPECT_EQ(texture_type_to_cache_type(7), TCACHE_TYPE_NORMAL);
}

// Bitmaps of three kinds: one with its own alpha channel, one without, and a 32-bit palette image,
// which counts as having none.
class MaterialSetup : public test::BitmapTest {
  protected:
	void SetUp() override
	{
		BitmapTest::SetUp();
		write_game("data/maps/alpha.png", test::fake_image(4, 4, 32));
		write_game("data/maps/plain.tga", test::fake_image(4, 4, 24));
		write_game("data/maps/palette.pcx", test::fake_image(4, 4, 32));
		start();
		alpha = bm_load("alpha", CF_TYPE_ANY);
		plain = bm_load("plain", CF_TYPE_ANY);
		palette = bm_load("palette", CF_TYPE_ANY);
		ASSERT_GE(alpha, 0);
		ASSERT_GE(plain, 0);
		ASSERT_GE(palette, 0);
	}

	int alpha = -1;
	int plain = -1;
	int palette = -1;
	test::ScopedScreen screen;
};

TEST_F(MaterialSetup, BlendDepthAndColourFollowTheBitmap)
{
	struct Expected {
		int blend;
		int depth;
		Color clr;
		int texture_type;
	};
	const float a = 0.5f;
	const struct {
		const char* name;
		std::function<void(material&)> setup;
		Expected with_alpha;
		Expected without_alpha;
	} cases[] = {
		{"interface blended", [&](material& m) { material_set_interface(&m, m.get_texture_map(TM_BASE), a, true, true); },
			{ALPHA_BLEND_ALPHA_BLEND_ALPHA, ZBUFFER_TYPE_READ, {1, 1, 1, a}, TEX_TYPE_XPARENT},
			{ALPHA_BLEND_ADDITIVE, ZBUFFER_TYPE_READ, {a, a, a, 1}, TEX_TYPE_NORMAL}},
		// Not blended: alpha blending even without an alpha channel, and depth test and write.
		{"interface", [&](material& m) { material_set_interface(&m, m.get_texture_map(TM_BASE), a, false, true); },
			{ALPHA_BLEND_ALPHA_BLEND_ALPHA, ZBUFFER_TYPE_FULL, {1, 1, 1, a}, TEX_TYPE_XPARENT},
			{ALPHA_BLEND_ALPHA_BLEND_ALPHA, ZBUFFER_TYPE_FULL, {1, 1, 1, a}, TEX_TYPE_NORMAL}},
		{"interface undepthed", [&](material& m) { material_set_interface(&m, m.get_texture_map(TM_BASE), a, true, false); },
			{ALPHA_BLEND_ALPHA_BLEND_ALPHA, ZBUFFER_TYPE_NONE, {1, 1, 1, a}, TEX_TYPE_XPARENT},
			{ALPHA_BLEND_ADDITIVE, ZBUFFER_TYPE_NONE, {a, a, a, 1}, TEX_TYPE_NORMAL}},
		{"bitmap 2d blended", [&](material& m) { material_set_bitmap_2d(&m, m.get_texture_map(TM_BASE), true, a); },
			{ALPHA_BLEND_ALPHA_BLEND_ALPHA, ZBUFFER_TYPE_NONE, {1, 1, 1, a}, TEX_TYPE_INTERFACE},
			{ALPHA_BLEND_ADDITIVE, ZBUFFER_TYPE_NONE, {a, a, a, 1}, TEX_TYPE_INTERFACE}},
		{"bitmap 2d", [&](material& m) { material_set_bitmap_2d(&m, m.get_texture_map(TM_BASE), false, a); },
			{ALPHA_BLEND_ALPHA_BLEND_ALPHA, ZBUFFER_TYPE_NONE, {1, 1, 1, a}, TEX_TYPE_INTERFACE},
			{ALPHA_BLEND_ALPHA_BLEND_ALPHA, ZBUFFER_TYPE_NONE, {1, 1, 1, a}, TEX_TYPE_INTERFACE}},
		{"unlit", [&](material& m) { material_set_unlit(&m, m.get_texture_map(TM_BASE), a, 2.0f); },
			{ALPHA_BLEND_ALPHA_BLEND_ALPHA, ZBUFFER_TYPE_READ, {1, 1, 1, a}, TEX_TYPE_XPARENT},
			{ALPHA_BLEND_ADDITIVE, ZBUFFER_TYPE_READ, {a, a, a, 1}, TEX_TYPE_NORMAL}},
		{"opaque", [&](material& m) { material_set_opaque(&m, m.get_texture_map(TM_BASE)); },
			{ALPHA_BLEND_NONE, ZBUFFER_TYPE_FULL, {1, 1, 1, 1}, TEX_TYPE_XPARENT},
			{ALPHA_BLEND_NONE, ZBUFFER_TYPE_FULL, {1, 1, 1, 1}, TEX_TYPE_NORMAL}},
		{"textured colour",
			[&](material& m) {
				color clr;
				gr_init_alpha_color(&clr, 255, 0, 0, 51);
				material_set_unlit_textured_color(&m, m.get_texture_map(TM_BASE), clr);
			},
			{ALPHA_BLEND_ALPHA_BLEND_ALPHA, ZBUFFER_TYPE_NONE, {1, 0, 0, 0.2f}, TEX_TYPE_NORMAL},
			{ALPHA_BLEND_ADDITIVE, ZBUFFER_TYPE_NONE, {1, 0, 0, 0.2f}, TEX_TYPE_NORMAL}},
		// The colour's alpha is replaced by the given one, cut to a byte.
		{"unlit colour",
			[&](material& m) {
				color clr;
				gr_init_color(&clr, 0, 255, 0);
				material_set_unlit_color(&m, m.get_texture_map(TM_BASE), clr, 0.5f);
			},
			{ALPHA_BLEND_ALPHA_BLEND_ALPHA, ZBUFFER_TYPE_NONE, {0, 1, 0, 127 / 255.0f}, TEX_TYPE_NORMAL},
			{ALPHA_BLEND_ADDITIVE, ZBUFFER_TYPE_NONE, {0, 1, 0, 127 / 255.0f}, TEX_TYPE_NORMAL}},
	};
	for (const auto& c : cases) {
		for (const int bitmap : {alpha, plain, palette}) {
			SCOPED_TRACE(std::string(c.name) + (bitmap == alpha ? " with alpha" : bitmap == plain ? " without" : " palette"));
			material mat;
			mat.set_texture_map(TM_BASE, bitmap);
			c.setup(mat);
			const Expected& e = bitmap == alpha ? c.with_alpha : c.without_alpha;
			EXPECT_EQ(mat.get_texture_map(TM_BASE), bitmap);
			EXPECT_EQ(mat.get_blend_mode(), e.blend);
			EXPECT_EQ(mat.get_depth_mode(), e.depth);
			EXPECT_EQ(mat.get_color(), e.clr);
			EXPECT_EQ(mat.get_texture_type(), e.texture_type);
			EXPECT_FALSE(mat.get_cull_mode());
		}
	}
}

// Added into a render target, alpha would pile up in the target: the alpha channel is not written.
TEST_F(MaterialSetup, UnlitIntoARenderTargetKeepsItsAlpha)
{
	const struct {
		int target;
		int bitmap;
		bool alpha_written;
	} cases[] = {
		{-1, plain, true},
		{3, plain, false},
		{3, alpha, true},
	};
	for (const auto& c : cases) {
		gr_screen.current_render_target = c.target;
		material mat;
		material_set_unlit(&mat, c.bitmap, 1.0f, 1.5f);
		EXPECT_EQ(mat.get_color_mask(), (Mask{true, true, true, c.alpha_written})) << c.target << " " << c.bitmap;
		EXPECT_EQ(mat.get_color_scale(), 1.5f);
	}
}

TEST_F(MaterialSetup, KindsAndTheirSetUp)
{
	particle_material particles;
	material_set_particle(&particles, plain, true);
	EXPECT_EQ(particles.get_blend_mode(), ALPHA_BLEND_ADDITIVE);
	EXPECT_EQ(particles.get_shader_flags(), 1u);
	material_set_particle(&particles, alpha, false);
	EXPECT_EQ(particles.get_blend_mode(), ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	EXPECT_EQ(particles.get_shader_flags(), 0u);

	distortion_material distortion;
	material_set_distortion(&distortion, plain, true);
	EXPECT_EQ(distortion.get_blend_mode(), ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	EXPECT_EQ(distortion.get_depth_mode(), ZBUFFER_TYPE_READ);
	EXPECT_TRUE(distortion.get_thruster_rendering());

	movie_material movie;
	material_set_movie(&movie, 1, 2, 3, 0.25f);
	EXPECT_EQ(movie.get_y_bitmap(), 1);
	EXPECT_EQ(movie.get_v_bitmap(), 3);
	EXPECT_EQ(movie.get_texture_map(TM_BASE), -1);
	EXPECT_EQ(movie.get_color(), (Color{1, 1, 1, 0.25f}));
	EXPECT_EQ(movie.get_texture_type(), TEX_TYPE_AABITMAP);

	interface_material document;
	material_set_rocket_interface(&document, alpha, {4.0f, -2.0f}, 100.0f);
	EXPECT_EQ(document.get_offset(), (std::array<float, 2>{4.0f, -2.0f}));
	EXPECT_EQ(document.get_horizontal_swipe(), 100.0f);
	EXPECT_EQ(document.get_texture_type(), TEX_TYPE_INTERFACE);

	nanovg_material paths;
	paths.set_texture_map(TM_BASE, alpha);
	paths.set_color_mask(false, false, false, false);
	material_set_nanovg_defaults(&paths);
	EXPECT_EQ(paths.get_texture_map(TM_BASE), -1);
	EXPECT_EQ(paths.get_blend_mode(), ALPHA_BLEND_PREMULTIPLIED);
	EXPECT_EQ(paths.get_color_mask(), (Mask{true, true, true, true}));
	EXPECT_EQ(paths.get_stencil_mask(), 0xFFFFFFFFu);
	EXPECT_EQ(paths.get_stencil_func().ref, 0);
	EXPECT_FALSE(paths.get_cull_mode());

	material scaled;
	material_set_opaque_scaled(&scaled, plain, 3.0f);
	EXPECT_EQ(scaled.get_color_scale(), 3.0f);

	EXPECT_EQ(blend_mode_for_bitmap(plain, true), ALPHA_BLEND_ADDITIVE);
	EXPECT_EQ(blend_mode_for_bitmap(-1, true), ALPHA_BLEND_ADDITIVE);
	EXPECT_EQ(blend_mode_for_bitmap(plain, false), ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	EXPECT_EQ(depth_mode_for(false, false), ZBUFFER_TYPE_NONE);
}

} // namespace
