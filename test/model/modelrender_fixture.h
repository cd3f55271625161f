#pragma once
// Models drawn through the recording renderer posing as OpenGL, with per-frame uniform memory, a
// 3D frame whose eye looks along +z from (0, 0, -100), a clock the test sets, and every buffer draw
// captured with its material while the call is alive.

#include "model/model_fixture.h"
#include "model/modelrender.h"

#include "graphics/render.h"
#include "graphics/uniforms.h"
#include "render/3d.h"
#include "render/batching.h"
#include "util/recording_renderer.h"

#include <memory>
#include <vector>

namespace test {

struct ModelDraw {
	int depth_mode = 0;
	int blend_mode = 0;
	int base_map = -1;
	bool lit = false;
	bool cull = false;
	int fill_mode = 0;
	std::array<float, 4> color{};
	const vertex_buffer* buffer = nullptr;
	size_t texi = 0;
};

class ModelRenderTest : public ModelTest {
  protected:
	void SetUp() override
	{
		ModelTest::SetUp();
		m_renderer = std::make_unique<ScopedRecordingRenderer>();
		forget_immediate_buffer();
		gr_screen.mode = GraphicsAPI::OpenGL;
		gr_screen.max_w = 800;
		gr_screen.max_h = 600;
		gr_screen.clip_width = gr_screen.clip_width_unscaled = 800;
		gr_screen.clip_height = gr_screen.clip_height_unscaled = 600;
		gr_screen.clip_right = 799;
		gr_screen.clip_bottom = 599;
		gr_screen.aspect = 1.0f;
		renderer().int_properties[gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT] = 256;
		gr_init_uniform_buffer_manager();
		Clock_ms = 0;
		m_saved_clock = Model_render_clock_ms;
		Model_render_clock_ms = [] { return Clock_ms; };
		frame_lights.clear();
		batching_reset();
		g3_start_frame(0);
		look_from(vm_make_vec(0, 0, -100));
		renderer().on_call = [this](const RecordedCall& call) {
			if (call.name == "render_model") {
				const auto* mat = static_cast<const model_material*>(call.pointers[0]);
				ModelDraw d;
				d.depth_mode = mat->get_depth_mode();
				d.blend_mode = mat->get_blend_mode();
				d.base_map = mat->get_texture_map(TM_BASE);
				d.lit = mat->is_lit();
				d.cull = mat->get_cull_mode();
				d.fill_mode = mat->get_fill_mode();
				d.color = mat->get_color();
				d.buffer = static_cast<const vertex_buffer*>(call.pointers[2]);
				model_draws.push_back(d);
			}
		};
	}

	void TearDown() override
	{
		renderer().on_call = nullptr;
		g3_end_frame();
		batching_reset();
		gr_shutdown_uniform_buffer_manager();
		Model_render_clock_ms = m_saved_clock;
		frame_lights.clear();
		forget_immediate_buffer();
		m_renderer.reset();
		ModelTest::TearDown();
	}

	// The immediate buffer belongs to the recorder of one test; the next one makes its own.
	static void forget_immediate_buffer()
	{
		gr_immediate_buffer_handle = gr_buffer_handle::invalid();
		immediate_buffer_offset = 0;
		immediate_buffer_size = 0;
	}

	RecordingRenderer& renderer() { return m_renderer->get(); }

	void look_from(const vec3d& eye)
	{
		const fov_t fov = 1.5707964f / PROJ_FOV_FACTOR;
		g3_set_view_matrix(&eye, &vm_identity_matrix, &fov);
	}

	// Loads the model through the slots; its id, or -1.
	int load_id(const std::string& name, const brm::Model& model)
	{
		write_model(name, model);
		start();
		return model_load(name.c_str(), nullptr, 1);
	}

	void draw(const model_render_params& params, int model_id, int instance = -1,
		const vec3d& pos = vm_make_vec(0, 0, 0))
	{
		model_draws.clear();
		renderer().clear_calls();
		model_render_immediate(&params, model_id, instance, &vm_identity_matrix, &pos);
	}

	std::vector<ModelDraw> model_draws;
	static inline int64_t Clock_ms = 0;

  private:
	std::unique_ptr<ScopedRecordingRenderer> m_renderer;
	int64_t (*m_saved_clock)() = nullptr;
};

} // namespace test
