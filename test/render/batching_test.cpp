// Primitive batching: the geometry and colour of each add, which batch an animation frame lands
// in, the laser's widths and white texture, the layouts by renderer, and the render passes that
// upload the batches and draw them by kind.

#include "render/batching.h"

#include "graphics/draw_fixture.h"
#include "graphics/material.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A 3D view from the origin along +z; the batches start and end empty.
class Batching : public test::DrawTest {
  protected:
	Batching()
	{
		batching_reset();
		set_screen(800, 600);
		g3_start_frame(0);
		const fov_t fov = 1.5707964f / PROJ_FOV_FACTOR;
		g3_set_view_matrix(&vm_zero_vector, &vm_identity_matrix, &fov);
		// Render targets of the recorder report one mipmap level, as a renderer does.
		gr_screen.bm_make_render_target = [this](int handle, int* w, int* h, int*, int* mm_lvl, int flags) {
			renderer->record("bm_make_render_target", std::to_string(handle) + ", " + std::to_string(*w) + ", " +
														   std::to_string(*h) + ", " + std::to_string(flags));
			*mm_lvl = 1;
			return 1;
		};
		renderer->clear_calls();
	}
	~Batching() override { batching_reset(); }

	const ZRK_vector<batch_vertex>& verts_of(int texture, int kind, int thruster = 0)
	{
		return batching_find_batch(texture, kind, thruster)->vertices();
	}

	// Animation frames over user bitmaps: n consecutive slots marked as one ANI, kept in one texture
	// array when uniform.
	int make_animation(int frames, bool uniform)
	{
		const int first = make_bitmap(8, 8);
		for (int i = 1; i < frames; ++i) {
			EXPECT_EQ(make_bitmap(8, 8), first + i);
		}
		for (int i = 0; i < frames; ++i) {
			bitmap_slot* slot = bm_get_slot(first + i);
			slot->type = BM_TYPE::BM_TYPE_ANI;
			slot->info.ani.first_frame = first;
			slot->info.ani.num_frames = frames;
			slot->info.ani.uniform_frames = uniform;
		}
		return first;
	}

	static vec3d pos(const batch_vertex& v) { return v.position; }
};

void expect_vec(const vec3d& actual, float x, float y, float z, const std::string& what)
{
	EXPECT_NEAR(actual.x, x, 1e-4) << what;
	EXPECT_NEAR(actual.y, y, 1e-4) << what;
	EXPECT_NEAR(actual.z, z, 1e-4) << what;
}

TEST_F(Batching, ASpriteFacesTheViewAndFadesByItsBitmapsAlpha)
{
	const int with_alpha = make_bitmap(8, 8, 32);
	const int without = make_bitmap(8, 8, 24);
	vertex p{};
	p.view_pos = vm_make_vec(0, 0, 100);

	batching_add_bitmap(with_alpha, &p, 2.0f, 0.5f, 10.0f);
	const auto& v = verts_of(with_alpha, BATCH_KIND_BITMAP);
	ASSERT_EQ(v.size(), 6u);
	// Moved 10 towards the eye; corners on the diagonals, 2 x sqrt(2) out.
	const float h = 2.0f * 1.4142135f;
	expect_vec(v[0].position, -h, -h, 90.0f, "c0");
	expect_vec(v[1].position, h, -h, 90.0f, "c1");
	expect_vec(v[2].position, -h, h, 90.0f, "c2");
	expect_vec(v[4].position, h, h, 90.0f, "c3");
	EXPECT_FLOAT_EQ(v[0].tex_coord.y, 1.0f);
	EXPECT_FLOAT_EQ(v[4].tex_coord.x, 1.0f);
	EXPECT_FLOAT_EQ(v[4].tex_coord.y, 0.0f);
	EXPECT_FLOAT_EQ(v[0].tex_coord.w, 1.0f);
	for (const auto& vert : v) {
		EXPECT_FLOAT_EQ(vert.radius, 2.0f);
		EXPECT_EQ(vert.r, 255);
		EXPECT_EQ(vert.a, 127);
	}

	// Without an alpha channel the sprite is added, faded by darkening.
	batching_add_bitmap(without, &p, 2.0f, 0.5f);
	const auto& grey = verts_of(without, BATCH_KIND_BITMAP);
	ASSERT_EQ(grey.size(), 6u);
	EXPECT_EQ(grey[0].r, 127);
	EXPECT_EQ(grey[0].a, 255);
	EXPECT_FLOAT_EQ(grey[0].position.z, 100.0f);
}

TEST_F(Batching, AnimationFramesShareABatchWhenKeptInOneArray)
{
	const int array = make_animation(6, true);
	const int separate = make_animation(6, false);
	vertex p{};
	p.view_pos = vm_make_vec(0, 0, 10);

	batching_add_bitmap(array + 5, &p, 1.0f);
	batching_add_bitmap(separate + 5, &p, 1.0f);

	const primitive_batch* shared = batching_find_batch(array + 5, BATCH_KIND_BITMAP);
	EXPECT_EQ(shared->get_render_info().texture, array);
	ASSERT_EQ(shared->num_verts(), 6u);
	EXPECT_FLOAT_EQ(shared->vertices()[0].tex_coord.z, 5.0f);

	const primitive_batch* own = batching_find_batch(separate + 5, BATCH_KIND_BITMAP);
	EXPECT_EQ(own->get_render_info().texture, separate + 5);
	ASSERT_EQ(own->num_verts(), 6u);
	EXPECT_FLOAT_EQ(own->vertices()[0].tex_coord.z, 0.0f);
	EXPECT_EQ(batching_find_batch(separate, BATCH_KIND_BITMAP)->num_verts(), 0u);
}

TEST_F(Batching, SoftParticlesGoToTheirOwnKindWhereTheRendererHasThem)
{
	const int texture = make_bitmap(8, 8);
	vertex p{};
	p.view_pos = vm_make_vec(0, 0, 10);

	batching_add_volume_bitmap(texture, &p, 0, 1.0f);
	EXPECT_EQ(verts_of(texture, BATCH_KIND_BITMAP).size(), 6u);

	renderer->capabilities.insert(gr_capability::CAPABILITY_SOFT_PARTICLES);
	batching_add_volume_bitmap(texture, &p, 0, 1.0f);
	batching_add_volume_bitmap_rotated(texture, &p, 0.5f, 1.0f);
	EXPECT_EQ(verts_of(texture, BATCH_KIND_PARTICLE).size(), 12u);
}

TEST_F(Batching, ARotatedSpriteTurnsAboutTheViewDirection)
{
	const int texture = make_bitmap(8, 8);
	renderer->capabilities.insert(gr_capability::CAPABILITY_SOFT_PARTICLES);
	vertex p{};
	p.view_pos = vm_make_vec(0, 0, 10);

	// A quarter turn, given once as -3/2 pi (wrapped into [0, 2 pi]) and once as pi / 2.
	batching_add_volume_bitmap_rotated(texture, &p, -1.5f * 3.14159265f, 1.0f);
	batching_add_volume_bitmap_rotated(texture, &p, 0.5f * 3.14159265f, 1.0f);
	batching_add_volume_bitmap_rotated(texture, &p, 0.0f, 1.0f);
	const auto& v = verts_of(texture, BATCH_KIND_PARTICLE);
	ASSERT_EQ(v.size(), 18u);
	for (int i = 0; i < 6; ++i) {
		expect_vec(v[i].position, v[6 + i].position.x, v[6 + i].position.y, v[6 + i].position.z, "wrapped");
	}
	// Turned by a quarter, each corner lies where the unturned sprite has a neighbouring one: the
	// corner distances from the centre stay, the corners move.
	const vec3d unturned = v[12].position;
	const vec3d turned = v[6].position;
	EXPECT_NEAR(std::hypot(turned.x, turned.y), std::hypot(unturned.x, unturned.y), 1e-4);
	EXPECT_NEAR(turned.x * unturned.x + turned.y * unturned.y, 0.0f, 1e-4) << "a right angle apart";
}

TEST_F(Batching, AQuadCarriesItsTaperForThePerspectiveMapping)
{
	const int texture = make_bitmap(8, 8);
	vertex verts[4] = {};
	for (int i = 0; i < 4; ++i) {
		verts[i].view_pos = vm_make_vec(static_cast<float>(i), 0, 10);
		verts[i].u = 0.25f * static_cast<float>(i);
		verts[i].v = 1.0f;
		verts[i].r = static_cast<ubyte>(10 * i);
		verts[i].a = 200;
	}
	batching_add_quad(texture, verts, 0.5f);
	const auto& v = verts_of(texture, BATCH_KIND_BITMAP);
	ASSERT_EQ(v.size(), 6u);
	// Triangles (0, 1, 2) and (0, 2, 3).
	const int order[6] = {0, 1, 2, 0, 2, 3};
	for (int i = 0; i < 6; ++i) {
		EXPECT_FLOAT_EQ(v[i].position.x, static_cast<float>(order[i])) << i;
		EXPECT_EQ(v[i].r, 10 * order[i]) << i;
	}
	EXPECT_FLOAT_EQ(v[1].tex_coord.w, 1.0f);
	EXPECT_FLOAT_EQ(v[2].tex_coord.w, 0.5f);
	EXPECT_FLOAT_EQ(v[5].tex_coord.w, 0.5f);
	EXPECT_FLOAT_EQ(v[2].tex_coord.y, 0.5f) << "vertex 2's v is tapered";
	EXPECT_FLOAT_EQ(v[5].tex_coord.y, 1.0f) << "vertex 3's is not";
	EXPECT_FLOAT_EQ(v[5].tex_coord.x, 0.75f);
}

TEST_F(Batching, APolygonSpansItsOrientationsPlane)
{
	const int texture = make_bitmap(8, 8);
	const vec3d center = vm_make_vec(1, 2, 3);
	batching_add_polygon(texture, &center, &vm_identity_matrix, 0.0f, 4.0f);
	EXPECT_EQ(verts_of(texture, BATCH_KIND_BITMAP).size(), 0u);

	batching_add_polygon(texture, &center, &vm_identity_matrix, 2.0f, 4.0f, 1.0f);
	const auto& v = verts_of(texture, BATCH_KIND_BITMAP);
	ASSERT_EQ(v.size(), 6u);
	expect_vec(v[0].position, 3, 6, 3, "corner 0");
	expect_vec(v[1].position, -1, 6, 3, "corner 1");
	expect_vec(v[2].position, -1, -2, 3, "corner 2");
	expect_vec(v[5].position, 3, -2, 3, "corner 3");
	EXPECT_FLOAT_EQ(v[0].tex_coord.x, 1.0f);
	EXPECT_FLOAT_EQ(v[2].tex_coord.y, 1.0f);
	EXPECT_FLOAT_EQ(v[0].radius, 2.0f);
}

TEST_F(Batching, ABeamFacesTheEyeAtBothEnds)
{
	const int texture = make_bitmap(8, 8);
	const vec3d a = vm_make_vec(-10, 0, 10);
	const vec3d b = vm_make_vec(10, 0, 10);
	batching_add_beam(texture, &a, &b, 1.5f, 1.0f);
	const auto& v = verts_of(texture, BATCH_KIND_BITMAP);
	ASSERT_EQ(v.size(), 6u);
	// At both ends the side, perpendicular to the beam and to the line to the eye, is (0, -1, 0):
	// triangles (a - s, b - s, b + s) and (a - s, b + s, a + s).
	const float expected[6][2] = {{-10, 1.5f}, {10, 1.5f}, {10, -1.5f}, {-10, 1.5f}, {10, -1.5f}, {-10, -1.5f}};
	const float uv[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
	for (int i = 0; i < 6; ++i) {
		expect_vec(v[i].position, expected[i][0], expected[i][1], 10, std::to_string(i));
		EXPECT_FLOAT_EQ(v[i].tex_coord.x, uv[i][0]) << i;
		EXPECT_FLOAT_EQ(v[i].tex_coord.y, uv[i][1]) << i;
		EXPECT_FLOAT_EQ(v[i].radius, 1.5f) << i;
	}
}

TEST_F(Batching, DistortionBeamsNeedTheCapability)
{
	const int texture = make_bitmap(8, 8);
	const vec3d a = vm_make_vec(0, 0, 10);
	const vec3d b = vm_make_vec(0, 5, 10);
	batching_add_beam_distortion(texture, &a, &b, 2.0f, 1.0f, 3.0f);
	EXPECT_EQ(verts_of(texture, BATCH_KIND_DISTORTION, 1).size(), 0u);

	renderer->capabilities.insert(gr_capability::CAPABILITY_DISTORTION);
	batching_add_beam_distortion(texture, &a, &b, 2.0f, 1.0f, 3.0f);
	batching_add_beam_distortion(texture, &a, &b, 2.0f, 1.0f, 0.0f);
	const auto& v = verts_of(texture, BATCH_KIND_DISTORTION, 1);
	ASSERT_EQ(v.size(), 12u);
	EXPECT_FLOAT_EQ(v[0].radius, 3.0f);
	EXPECT_FLOAT_EQ(v[6].radius, 2.0f);
	EXPECT_EQ(verts_of(texture, BATCH_KIND_DISTORTION, 0).size(), 0u);
}

TEST_F(Batching, LaserWidthsAreCheckedAndTheWhiteTextureIsMadeOnce)
{
	test::ScopedLog log;
	color c;
	gr_init_alpha_color(&c, 0, 255, 0, 200);
	const vec3d a = vm_make_vec(0, 0, 10);
	const vec3d b = vm_make_vec(0, 10, 10);

	batching_add_laser(&c, &a, &b, 0.0f, 0.0f);
	EXPECT_NE(log.contents().find("Warning: The width of a 3D line should be > 0 on at least one tip. Attempted to "
								  "draw a line with 0.000000 to 0.000000. Line will not be drawn."),
		std::string::npos);
	EXPECT_EQ(count("bm_make_render_target"), 0u);

	batching_add_laser(&c, &a, &b, -1.0f, 2.0f);
	EXPECT_NE(log.contents().find("Attempted to draw a line with -1.000000 widthStart. Changing value to zero."),
		std::string::npos);
	batching_add_laser(&c, &a, &b, 0.0f, 1.0f, false);

	// One render target, drawn into once, then the screen again.
	EXPECT_EQ(count("bm_make_render_target"), 1u);
	const auto targets = renderer->calls_of("bm_set_render_target");
	ASSERT_EQ(targets.size(), 2u);
	EXPECT_EQ(targets[1].args, "-1, -1");

	const std::string made = renderer->calls_of("bm_make_render_target")[0].args;
	const int white = std::stoi(made.substr(0, made.find(',')));
	EXPECT_EQ(made.substr(made.find(',')), ", 1, 1, 0");
	EXPECT_EQ(targets[0].args, std::to_string(white) + ", -1");
	const auto& wedge = verts_of(white, BATCH_KIND_BITMAP);
	ASSERT_EQ(wedge.size(), 6u);
	// Width 0 at the start: both start corners on p0; 2 to each side at p1.
	expect_vec(wedge[0].position, 0, 0, 10, "start");
	expect_vec(wedge[5].position, 0, 0, 10, "start");
	EXPECT_NEAR(std::fabs(wedge[1].position.x), 2.0f, 1e-4);
	EXPECT_EQ(wedge[0].g, 255);
	EXPECT_EQ(wedge[0].a, 200);
	EXPECT_FLOAT_EQ(wedge[0].radius, 0.0f);
	EXPECT_EQ(verts_of(white, BATCH_KIND_OPAQUE_BITMAP).size(), 6u) << "unblended lasers are opaque";
	// The active colour is the caller's again.
	EXPECT_EQ(gr_screen.current_color.green, 20);
}

TEST_F(Batching, AnInvalidTextureAddsNothing)
{
	vertex p{};
	vertex quad[4] = {};
	const vec3d a = vm_make_vec(0, 0, 1);
	batching_add_quad(-1, quad);
	batching_add_bitmap(-1, &p, 1.0f);
	batching_add_polygon(-1, &a, &vm_identity_matrix, 1.0f, 1.0f);
	batching_add_beam(-1, &a, &a, 1.0f);
	EXPECT_TRUE(reported("batching_add_quad() attempted for invalid texture"));
	EXPECT_TRUE(reported("batching_add_polygon() attempted for invalid texture"));
	EXPECT_TRUE(reported("batching_add_bitmap() attempted for invalid texture"));
	EXPECT_TRUE(reported("batching_add_beam() attempted for invalid texture"));
	batching_render_all(false);
	EXPECT_EQ(count("render_primitives_batched"), 0u);
}

TEST_F(Batching, LayoutsFollowTheKindAndTheRenderer)
{
	batch_info bitmap;
	batch_info particle;
	particle.mat_type = BATCH_KIND_PARTICLE;
	batch_info distortion;
	distortion.mat_type = BATCH_KIND_DISTORTION;
	batch_info points;
	points.prim_type = PRIM_TYPE_POINTS;
	EXPECT_EQ(batching_layout_flags(bitmap), 0x92u);
	EXPECT_EQ(batching_layout_flags(particle), 0x892u);
	EXPECT_EQ(batching_layout_flags(distortion), 0x892u);
	EXPECT_EQ(batching_layout_flags(points), 0x1882u);
	gr_screen.mode = GraphicsAPI::Vulkan;
	EXPECT_EQ(batching_layout_flags(bitmap), 0x4092u);
	EXPECT_EQ(batching_layout_flags(particle), 0x4892u);

	const vertex_layout all = batching_layout_from_flags(0x5892);
	std::vector<std::pair<int, size_t>> components;
	for (size_t i = 0; i < all.get_num_vertex_components(); ++i) {
		components.emplace_back(all.get_vertex_component(i)->format, all.get_vertex_component(i)->offset);
	}
	EXPECT_EQ(components, (std::vector<std::pair<int, size_t>>{{vertex_format::POSITION3, 0},
							  {vertex_format::TEX_COORD4, 12}, {vertex_format::COLOR4, 28}, {vertex_format::RADIUS, 32},
							  {vertex_format::UVEC, 36}, {vertex_format::MOTION_VECTOR, 48}}));
	EXPECT_EQ(all.get_vertex_stride(), 64u);
}

TEST_F(Batching, RenderingUploadsEachBufferAndDrawsByKind)
{
	const int first = make_bitmap(8, 8, 24);
	const int second = make_bitmap(8, 8, 32);
	renderer->capabilities = {gr_capability::CAPABILITY_SOFT_PARTICLES, gr_capability::CAPABILITY_DISTORTION};
	vertex p{};
	p.view_pos = vm_make_vec(0, 0, 10);
	const vec3d a = vm_make_vec(0, 0, 10);
	const vec3d b = vm_make_vec(0, 5, 10);
	color c;
	gr_init_color(&c, 255, 255, 255);

	batching_add_laser(&c, &a, &b, 1.0f, 1.0f, false); // opaque, kind 3
	batching_add_bitmap(second, &p, 1.0f);
	batching_add_bitmap(second, &p, 1.0f);
	batching_add_bitmap(first, &p, 1.0f);
	batching_add_volume_bitmap(first, &p, 0, 1.0f);    // kind 1
	batching_add_beam_distortion(first, &a, &b, 1.0f); // kind 2
	renderer->clear_calls();

	batching_render_all(false);
	// Buffers for the layouts 0x92 and 0x892, created and uploaded once each.
	ASSERT_EQ(count("create_buffer"), 2u);
	const auto uploads = renderer->calls_of("update_buffer_data");
	ASSERT_EQ(uploads.size(), 2u);
	EXPECT_EQ(uploads[0].args, "0, " + std::to_string(24 * 64) + ", ptr");
	EXPECT_EQ(uploads[1].args, "1, " + std::to_string(6 * 64) + ", ptr");

	// Kind 0 by texture, then kind 3 in the first buffer; the particles in the second; no
	// distortion; and the states cleared at the end.
	std::vector<std::string> drawn;
	for (const auto& call : renderer->calls) {
		if (call.name.rfind("render_primitives", 0) == 0 || call.name == "clear_states") {
			drawn.push_back(call.name + "(" + call.args + ")");
		}
	}
	EXPECT_EQ(drawn, (std::vector<std::string>{"render_primitives_batched(ptr, 3, ptr, 0, 6, 0)",
						 "render_primitives_batched(ptr, 3, ptr, 6, 12, 0)",
						 "render_primitives_batched(ptr, 3, ptr, 18, 6, 0)",
						 "render_primitives_particle(ptr, 3, ptr, 0, 6, 1)", "clear_states()"}));
	ASSERT_EQ(draws.size(), 4u);
	EXPECT_EQ(draws[0].mat.get_texture_map(TM_BASE), first);
	EXPECT_EQ(draws[0].mat.get_blend_mode(), ALPHA_BLEND_ADDITIVE);
	EXPECT_FLOAT_EQ(draws[0].mat.get_color_scale(), 2.0f);
	EXPECT_EQ(draws[0].mat.get_depth_mode(), ZBUFFER_TYPE_READ);
	EXPECT_TRUE(draws[0].mat.get_extra_flag_1());
	EXPECT_EQ(draws[1].mat.get_blend_mode(), ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	EXPECT_EQ(draws[2].mat.get_blend_mode(), ALPHA_BLEND_NONE);
	EXPECT_EQ(draws[2].mat.get_depth_mode(), ZBUFFER_TYPE_FULL);
	EXPECT_EQ(draws[2].vertex_at<batch_vertex>(0).g, 255);
	EXPECT_EQ(draws[3].mat.get_texture_map(TM_BASE), first);
	EXPECT_EQ(debug_groups().front(), "\"Batching render all\"");
	EXPECT_TRUE(renderer->open_debug_groups.empty());

	// Only the distortion pass draws the distortion batch, as a thruster distortion.
	renderer->clear_calls();
	bool thruster = false;
	renderer->on_call = [&thruster](const test::RecordedCall& call) {
		if (call.name == "render_primitives_distortion") {
			thruster = static_cast<const distortion_material*>(call.pointers[0])->get_thruster_rendering();
		}
	};
	batching_render_all(true);
	ASSERT_EQ(count("render_primitives_distortion"), 1u);
	EXPECT_EQ(renderer->calls_of("render_primitives_distortion")[0].args, "ptr, 3, ptr, 0, 6, 1");
	EXPECT_TRUE(thruster);
	EXPECT_EQ(count("render_primitives_batched"), 0u);

	// Nothing was added since: nothing is drawn, and the staging copies keep their size.
	renderer->clear_calls();
	batching_render_all(false);
	EXPECT_EQ(count("render_primitives_batched"), 0u);
	EXPECT_EQ(count("render_primitives_particle"), 0u);
	EXPECT_EQ(renderer->calls_of("update_buffer_data")[0].args, "0, " + std::to_string(24 * 64) + ", ptr");
}

} // namespace
