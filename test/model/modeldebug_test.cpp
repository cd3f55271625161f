// Debug drawings of a model through the recording renderer: what each drawing draws, in which
// colour, that the render flag turns them off, and that the depth mode is restored.

#include "graphics/draw_fixture.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "render/3ddraw.h"
#include "graphics/paths/PathRenderer.h"

#include <array>
#include <cstring>

namespace {

constexpr int SLOT = 7;
constexpr int MODEL_ID = SLOT + 3 * MAX_POLYGON_MODELS;

// The model's lists, allocated where the compiler cannot see their constant sizes: with them, g++
// 12 in Release mistakes the shared array's clean-up path for a use after free.
template <typename T>
__attribute__((noipa)) shared_array<T> make_list(size_t n)
{
	return shared_array<T>::make(n);
}

class ModelDebugDrawing : public test::DrawTest {
  protected:
	ModelDebugDrawing()
	{
		set_screen(800, 600);
		g3_start_frame(1);
		const fov_t fov = 1.5707964f / PROJ_FOV_FACTOR;
		const vec3d eye = vm_make_vec(0, 0, -50);
		g3_set_view_matrix(&eye, &vm_identity_matrix, &fov);

		m_pm = new polymodel;
		m_pm->id = MODEL_ID;
		m_pm->mins = vm_make_vec(-1, -1, -1);
		m_pm->maxs = vm_make_vec(1, 1, 1);
		bounding_box_corners(m_pm->bounding_box, &m_pm->mins, &m_pm->maxs);
		m_pm->n_models = 1;
		m_pm->submodel = make_list<bsp_info>(1);
		bsp_info& sm = m_pm->submodel[0];
		sm.min = m_pm->mins;
		sm.max = m_pm->maxs;
		bounding_box_corners(sm.bounding_box, &sm.min, &sm.max);

		m_pm->n_paths = 2;
		m_pm->paths = make_list<model_path>(2);
		const char* names[2] = {"$Bay01", "path2"};
		for (int i = 0; i < 2; ++i) {
			model_path& path = m_pm->paths[i];
			strcpy(path.name, names[i]);
			path.nverts = 3;
			path.verts = make_list<mp_vert>(3);
			for (int j = 0; j < 3; ++j) {
				path.verts[j].pos = vm_make_vec(static_cast<float>(j), static_cast<float>(i), 0);
				path.verts[j].radius = j == 1 ? 0.0f : 1.0f;
			}
		}
		m_pm->n_docks = 1;
		m_pm->docking_bays = make_list<dock_bay>(1);
		m_pm->docking_bays[0].num_slots = 2;
		m_pm->docking_bays[0].norm[0] = vm_make_vec(0, 0, 1);
		m_pm->docking_bays[0].norm[1] = vm_make_vec(0, 1, 0);

		// Two shield triangles: one facing the eye (normal -z), one facing away.
		model_shield& shield = m_pm->shield;
		shield.n_verts = 3;
		shield.verts = make_list<shield_vertex>(3);
		shield.verts[0].pos = vm_make_vec(0, 0, 0);
		shield.verts[1].pos = vm_make_vec(1, 0, 0);
		shield.verts[2].pos = vm_make_vec(0, 1, 0);
		shield.n_tris = 2;
		shield.tris = make_list<shield_tri>(2);
		shield.tris[0].verts[1] = 1;
		shield.tris[0].verts[2] = 2;
		shield.tris[0].norm = vm_make_vec(0, 0, -1);
		shield.tris[1] = shield.tris[0];
		shield.tris[1].norm = vm_make_vec(0, 0, 1);

		Polygon_models[SLOT] = m_pm;
		renderer->clear_calls();
		draws.clear();
	}
	~ModelDebugDrawing() override
	{
		Polygon_models[SLOT] = nullptr;
		delete m_pm;
	}

	// The colours of the line draws, in order.
	std::vector<std::array<float, 4>> line_colours() const
	{
		std::vector<std::array<float, 4>> out;
		for (const auto& d : draws) {
			if (d.prim == PRIM_TYPE_LINES) {
				out.push_back(d.mat.get_color());
			}
		}
		return out;
	}

	using colours = std::vector<std::array<float, 4>>;

	static std::array<float, 4> rgb(int r, int g, int b)
	{
		return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f};
	}

	polymodel* m_pm = nullptr;
};

TEST_F(ModelDebugDrawing, BoundingBoxesAreTwelveEdgesInTheirColour)
{
	model_draw_bounding_box(m_pm, nullptr, 0);
	EXPECT_EQ(line_colours(), (colours(12, rgb(128, 0, 0))));

	draws.clear();
	model_draw_bounding_box(m_pm, &m_pm->submodel[0], 0);
	EXPECT_EQ(line_colours(), (colours(12, rgb(128, 128, 128))));

	draws.clear();
	renderer->clear_calls();
	model_draw_bounding_box(m_pm, &m_pm->submodel[0], MR_OUTLINE_ONLY_ALT);
	model_draw_shield_mesh(m_pm, MR_OUTLINE_ONLY_ALT);
	model_draw_paths(MODEL_ID, MR_OUTLINE_ONLY_ALT);
	EXPECT_TRUE(draws.empty());
}

TEST_F(ModelDebugDrawing, PathsBayPathsAndDocksDrawWithoutDepthAndPutItBack)
{
	gr_zbuffer_set(3);
	const int zbuffer_before = gr_zbuffer_get();
	renderer->clear_calls();

	model_draw_bay_paths(MODEL_ID);
	// Only the "$bay" path: two lines.
	EXPECT_EQ(line_colours(), (colours(2, rgb(0, 255, 255))));
	EXPECT_EQ(gr_zbuffer_get(), zbuffer_before);

	draws.clear();
	model_draw_paths(MODEL_ID, 0);
	// A line to each point's predecessor, in the colour of the point: radius 0 is red.
	EXPECT_EQ(line_colours(),
		(colours{rgb(255, 0, 0), rgb(0, 0, 255), rgb(255, 0, 0), rgb(0, 0, 255)}));

	draws.clear();
	model_draw_dock_points(MODEL_ID);
	EXPECT_EQ(line_colours(), (colours(2, rgb(0, 255, 0))));
	EXPECT_EQ(gr_zbuffer_get(), zbuffer_before);
	EXPECT_FALSE(renderer->calls_of("zbuffer_set").empty());
}

TEST_F(ModelDebugDrawing, OnlyShieldTrianglesFacingTheEyeAreDrawn)
{
	// Shield edges are screen lines, drawn as paths: one path each.
	renderer->int_properties[gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT] = 4;
	gr_init_uniform_buffer_manager();
	graphics::paths::PathRenderer::init();
	gr_screen.line_width = 1.0f;
	renderer->clear_calls();
	vertex a;
	vertex b;
	const vec3d pa = vm_make_vec(0, 0, 0);
	const vec3d pb = vm_make_vec(1, 0, 0);
	g3_rotate_vertex(&a, &pa);
	g3_rotate_vertex(&b, &pb);
	g3_draw_line(&a, &b);
	const size_t per_line = renderer->count("render_nanovg");
	ASSERT_GT(per_line, 0u);
	renderer->clear_calls();
	model_draw_shield_mesh(m_pm, 0);
	EXPECT_EQ(renderer->count("render_nanovg"), 3 * per_line);
	EXPECT_EQ(gr_screen.current_color.red, 0);
	EXPECT_EQ(gr_screen.current_color.blue, 200);

	// Seen from behind, the other triangle faces the eye.
	const fov_t fov = 1.5707964f / PROJ_FOV_FACTOR;
	const vec3d eye = vm_make_vec(0, 0, 50);
	matrix back;
	const vec3d up = vm_make_vec(0, 1, 0);
	vm_matrix_from_axis_angle(&back, VM_PI, &up);
	g3_set_view_matrix(&eye, &back, &fov);
	renderer->clear_calls();
	m_pm->shield.tris[0].verts[2] = 99; // a corner the shield lacks: that triangle is skipped
	model_draw_shield_mesh(m_pm, 0);
	EXPECT_EQ(renderer->count("render_nanovg"), 3 * per_line);
	m_pm->shield.tris[1].verts[2] = 99;
	renderer->clear_calls();
	model_draw_shield_mesh(m_pm, 0);
	EXPECT_EQ(renderer->count("render_nanovg"), 0u);

	graphics::paths::PathRenderer::shutdown();
	gr_shutdown_uniform_buffer_manager();
}

} // namespace
