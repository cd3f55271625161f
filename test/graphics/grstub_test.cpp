// The stub renderer: what each of its operations answers, the operations it leaves alone, and its
// screen initialisation.

#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "util/recording_renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class StubRenderer : public ::testing::Test {
  protected:
	void SetUp() override
	{
		gr_screen = screen();
		gr_stub_install();
	}

	test::ScopedScreen m_saved;
};

std::string text(int value)
{
	return std::to_string(value);
}

std::string text(bool value)
{
	return value ? "true" : "false";
}

std::string pointer(const void* value)
{
	return value == nullptr ? "null" : "ptr";
}

std::string nothing()
{
	return "";
}

TEST_F(StubRenderer, AnswersEveryCallWithAFixedValue)
{
	const vec3d rgb{{{1.0f, 0.5f, 0.25f}}};
	matrix4 light{};
	matrix eye = vm_identity_matrix;
	vec3d eye_pos{};
	int w = 7;
	int h = 9;
	int bpp = 32;
	int levels = 3;
	ubyte region[16] = {};

	const struct {
		const char* member;
		std::function<std::string()> call;
		const char* result;
	} cases[] = {
		{"flip", [] { gr_screen.flip(); return nothing(); }, ""},
		{"setup_frame", [] { gr_screen.setup_frame(); return nothing(); }, ""},
		{"set_clip", [] { gr_screen.set_clip(0, 0, 10, 10, GR_RESIZE_NONE); return nothing(); }, ""},
		{"reset_clip", [] { gr_screen.reset_clip(); return nothing(); }, ""},
		{"clear", [] { gr_screen.clear(); return nothing(); }, ""},
		{"print_screen", [] { gr_screen.print_screen("shot"); return nothing(); }, ""},
		{"screen_as_data_url", [] { return gr_screen.screen_as_data_url(); }, ""},
		{"zbuffer_get", [] { return text(gr_screen.zbuffer_get()); }, "0"},
		{"zbuffer_set", [] { return text(gr_screen.zbuffer_set(3)); }, "0"},
		{"zbuffer_clear", [] { gr_screen.zbuffer_clear(1); return nothing(); }, ""},
		{"stencil_set", [] { return text(gr_screen.stencil_set(2)); }, "0"},
		{"stencil_clear", [] { gr_screen.stencil_clear(); return nothing(); }, ""},
		{"set_alpha_threshold", [] { return text(gr_screen.set_alpha_threshold(1, 0.5f)); }, "0"},
		{"save_screen", [] { return text(gr_screen.save_screen()); }, "1"},
		{"restore_screen", [] { gr_screen.restore_screen(1); return nothing(); }, ""},
		{"free_screen", [] { gr_screen.free_screen(1); return nothing(); }, ""},
		{"get_region", [&region] { gr_screen.get_region(0, 2, 2, region); return text(region[0]); }, "0"},
		{"set_cull", [] { return text(gr_screen.set_cull(1)); }, "0"},
		{"set_color_buffer", [] { return text(gr_screen.set_color_buffer(1)); }, "0"},
		{"preload", [] { return text(gr_screen.preload(5, 0)); }, "0"},
		{"set_clear_color", [] { gr_screen.set_clear_color(1, 2, 3); return nothing(); }, ""},
		{"bm_free_data", [] { gr_screen.bm_free_data(nullptr, true); return nothing(); }, ""},
		{"bm_create", [] { gr_screen.bm_create(nullptr); return nothing(); }, ""},
		{"bm_init", [] { gr_screen.bm_init(nullptr); return nothing(); }, ""},
		{"begin_texture_page_in", [] { gr_screen.begin_texture_page_in(); return nothing(); }, ""},
		{"bm_data", [] { return text(gr_screen.bm_data(5, nullptr)); }, "true"},
		{"bm_make_render_target",
			[&] {
				const int result = gr_screen.bm_make_render_target(5, &w, &h, &bpp, &levels, 0);
				return text(result) + " " + text(w) + "x" + text(h) + "x" + text(bpp) + " " + text(levels);
			},
			"0 7x9x32 3"},
		{"bm_set_render_target", [] { return text(gr_screen.bm_set_render_target(5, 0)); }, "0"},
		{"set_texture_addressing", [] { gr_screen.set_texture_addressing(1); return nothing(); }, ""},
		{"create_buffer",
			[] { return text(gr_screen.create_buffer(BufferType::Vertex, BufferUsageHint::Static, false).value()); },
			"-1"},
		{"delete_buffer", [] { gr_screen.delete_buffer(gr_buffer_handle::invalid()); return nothing(); }, ""},
		{"model_loaded", [] { gr_screen.model_loaded(1); return nothing(); }, ""},
		{"model_unloaded", [] { gr_screen.model_unloaded(1); return nothing(); }, ""},
		{"update_buffer_data",
			[] { gr_screen.update_buffer_data(gr_buffer_handle::invalid(), 4, nullptr); return nothing(); }, ""},
		{"update_buffer_data_offset",
			[] { gr_screen.update_buffer_data_offset(gr_buffer_handle::invalid(), 0, 4, nullptr); return nothing(); },
			""},
		{"map_buffer", [] { return pointer(gr_screen.map_buffer(gr_buffer_handle::invalid())); }, "null"},
		{"flush_mapped_buffer",
			[] { gr_screen.flush_mapped_buffer(gr_buffer_handle::invalid(), 0, 4); return nothing(); }, ""},
		{"update_transform_buffer", [] { gr_screen.update_transform_buffer(nullptr, 0); return nothing(); }, ""},
		{"post_process_set_effect", [&rgb] { gr_screen.post_process_set_effect("bloom", 5, &rgb); return nothing(); },
			""},
		{"post_process_set_defaults", [] { gr_screen.post_process_set_defaults(); return nothing(); }, ""},
		{"post_process_begin", [] { gr_screen.post_process_begin(); return nothing(); }, ""},
		{"post_process_end", [] { gr_screen.post_process_end(); return nothing(); }, ""},
		{"post_process_save_zbuffer", [] { gr_screen.post_process_save_zbuffer(); return nothing(); }, ""},
		{"post_process_restore_zbuffer", [] { gr_screen.post_process_restore_zbuffer(); return nothing(); }, ""},
		{"deferred_lighting_begin", [] { gr_screen.deferred_lighting_begin(true); return nothing(); }, ""},
		{"deferred_lighting_msaa", [] { gr_screen.deferred_lighting_msaa(); return nothing(); }, ""},
		{"deferred_lighting_end", [] { gr_screen.deferred_lighting_end(); return nothing(); }, ""},
		{"deferred_lighting_finish", [] { gr_screen.deferred_lighting_finish(); return nothing(); }, ""},
		{"scene_texture_begin", [] { gr_screen.scene_texture_begin(); return nothing(); }, ""},
		{"scene_texture_end", [] { gr_screen.scene_texture_end(); return nothing(); }, ""},
		{"copy_effect_texture", [] { gr_screen.copy_effect_texture(); return nothing(); }, ""},
		{"set_depth_bias", [] { gr_screen.set_depth_bias(2); return nothing(); }, ""},
		{"set_fill_mode", [] { gr_screen.set_fill_mode(1); return nothing(); }, ""},
		{"set_line_width", [] { gr_screen.set_line_width(3.0f); return nothing(); }, ""},
		{"sphere", [] { gr_screen.sphere(nullptr, 1.0f); return nothing(); }, ""},
		{"find_or_compile_shader",
			[] { return text(gr_screen.find_or_compile_shader(static_cast<shader_type>(17), 0)); }, "-1"},
		{"clear_states", [] { gr_screen.clear_states(); return nothing(); }, ""},
		{"update_texture", [] { gr_screen.update_texture(5, 32, nullptr, 4, 4); return nothing(); }, ""},
		{"get_bitmap_from_texture",
			[] {
				int tw = 7;
				int th = 9;
				const ubyte* data = gr_screen.get_bitmap_from_texture(5, &tw, &th);
				return pointer(data) + " " + text(tw) + "x" + text(th);
			},
			"null 0x0"},
		{"shadow_map_start", [&] { gr_screen.shadow_map_start(&light, &eye, &eye_pos, true); return nothing(); }, ""},
		{"shadow_map_end", [] { gr_screen.shadow_map_end(); return nothing(); }, ""},
		{"start_decal_pass", [] { gr_screen.start_decal_pass(); return nothing(); }, ""},
		{"stop_decal_pass", [] { gr_screen.stop_decal_pass(); return nothing(); }, ""},
		{"render_model", [] { gr_screen.render_model(nullptr, nullptr, nullptr, 0); return nothing(); }, ""},
		{"render_instanced_model",
			[] {
				gr_screen.render_instanced_model(gr_buffer_handle::invalid(), 0, 0, nullptr, nullptr, 0);
				return nothing();
			},
			""},
		{"render_shield_impact",
			[] {
				gr_screen.render_shield_impact(nullptr, PRIM_TYPE_TRIS, nullptr, gr_buffer_handle::invalid(), 3);
				return nothing();
			},
			""},
		{"render_primitives",
			[] {
				gr_screen.render_primitives(nullptr, PRIM_TYPE_TRIS, nullptr, 0, 3, gr_buffer_handle::invalid(), 0);
				return nothing();
			},
			""},
		{"render_primitives_particle",
			[] {
				gr_screen.render_primitives_particle(nullptr, PRIM_TYPE_POINTS, nullptr, 0, 3,
					gr_buffer_handle::invalid());
				return nothing();
			},
			""},
		{"render_primitives_distortion",
			[] {
				gr_screen.render_primitives_distortion(nullptr, PRIM_TYPE_TRIS, nullptr, 0, 3,
					gr_buffer_handle::invalid());
				return nothing();
			},
			""},
		{"render_movie",
			[] {
				gr_screen.render_movie(nullptr, PRIM_TYPE_TRISTRIP, nullptr, 4, gr_buffer_handle::invalid(), 0);
				return nothing();
			},
			""},
		{"render_primitives_batched",
			[] {
				gr_screen.render_primitives_batched(nullptr, PRIM_TYPE_TRIS, nullptr, 0, 3,
					gr_buffer_handle::invalid());
				return nothing();
			},
			""},
		{"render_nanovg",
			[] {
				gr_screen.render_nanovg(nullptr, PRIM_TYPE_TRIFAN, nullptr, 0, 3, gr_buffer_handle::invalid());
				return nothing();
			},
			""},
		{"render_decals",
			[] {
				const gr_buffer_handle instances;
				gr_screen.render_decals(nullptr, PRIM_TYPE_TRIS, nullptr, 36,
					*reinterpret_cast<const indexed_vertex_source*>(&instances), instances, 1);
				return nothing();
			},
			""},
		{"render_rocket_primitives",
			[] {
				gr_screen.render_rocket_primitives(nullptr, PRIM_TYPE_TRIS, nullptr, 6, gr_buffer_handle::invalid(),
					gr_buffer_handle::invalid());
				return nothing();
			},
			""},
		{"push_debug_group", [] { gr_screen.push_debug_group("Render string"); return nothing(); }, ""},
		{"pop_debug_group", [] { gr_screen.pop_debug_group(); return nothing(); }, ""},
		{"create_query_object", [] { return text(gr_screen.create_query_object()); }, "-1"},
		{"query_value", [] { gr_screen.query_value(0, QueryType::Timestamp); return nothing(); }, ""},
		{"query_value_available", [] { return text(gr_screen.query_value_available(0)); }, "false"},
		{"get_query_value", [] { return std::to_string(gr_screen.get_query_value(0)); }, "0"},
		{"delete_query_object", [] { gr_screen.delete_query_object(0); return nothing(); }, ""},
		{"create_viewport",
			[] { return pointer(gr_screen.create_viewport(os::ViewportProperties{"second", 640, 480, 0}).get()); },
			"null"},
		{"use_viewport", [] { gr_screen.use_viewport(nullptr); return nothing(); }, ""},
		{"bind_uniform_buffer",
			[] {
				gr_screen.bind_uniform_buffer(static_cast<uniform_block_type>(6), 0, 128, gr_buffer_handle::invalid());
				return nothing();
			},
			""},
		{"sync_fence", [] { return pointer(gr_screen.sync_fence()); }, "null"},
		{"sync_wait", [] { return text(gr_screen.sync_wait(nullptr, 1000)); }, "true"},
		{"sync_delete", [] { gr_screen.sync_delete(nullptr); return nothing(); }, ""},
		{"set_viewport", [] { gr_screen.set_viewport(0, 0, 10, 10); return nothing(); }, ""},
		{"start_screen_layer", [] { return text(gr_screen.start_screen_layer(5)); }, "false"},
		{"end_screen_layer", [] { gr_screen.end_screen_layer(); return nothing(); }, ""},
		{"suppress_environment_lighting", [] { gr_screen.suppress_environment_lighting(true); return nothing(); },
			""},
		{"openxr_get_extensions", [] { return text(static_cast<int>(gr_screen.openxr_get_extensions().size())); },
			"0"},
		{"openxr_test_capabilities", [] { return text(gr_screen.openxr_test_capabilities()); }, "false"},
		{"openxr_create_session", [] { return text(gr_screen.openxr_create_session()); }, "false"},
		{"openxr_get_swapchain_format", [] { return std::to_string(gr_screen.openxr_get_swapchain_format({5, 6})); },
			"0"},
		{"openxr_acquire_swapchain_buffers", [] { return text(gr_screen.openxr_acquire_swapchain_buffers()); },
			"false"},
		{"openxr_flip", [] { return text(gr_screen.openxr_flip()); }, "false"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(c.call(), c.result) << c.member;
	}

	// Nothing the stub does shows in the record's data.
	EXPECT_EQ(gr_screen.max_w, 0);
	EXPECT_EQ(gr_screen.line_width, 0.0f);
	EXPECT_EQ(gr_screen.current_clear_color.magic, 0u);
	EXPECT_EQ(gr_screen.irrmap_render_target, -1);
}

TEST_F(StubRenderer, HasNoCapabilityAndKnowsOnlyTheUniformAlignment)
{
	for (int value = 0; value <= 21; ++value) {
		EXPECT_FALSE(gr_is_capable(static_cast<gr_capability>(value))) << value;
	}

	const struct {
		gr_property property;
		bool known;
		int written;
	} cases[] = {
		{gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT, true, 4},
		{gr_property::UNIFORM_BUFFER_MAX_SIZE, false, -7},
		{gr_property::MAX_ANISOTROPY, false, -7},
	};
	for (const auto& c : cases) {
		int value = -7;
		EXPECT_EQ(gr_get_property(c.property, &value), c.known) << static_cast<int>(c.property);
		EXPECT_EQ(value, c.written) << static_cast<int>(c.property);
	}
}

TEST_F(StubRenderer, LeavesSixOperationsEmptyAndTheFourPresetOnesAsBuilt)
{
	EXPECT_FALSE(gr_screen.dump_envmap);
	EXPECT_FALSE(gr_screen.calculate_irrmap);
	EXPECT_FALSE(gr_screen.end_texture_page_in);
	EXPECT_FALSE(gr_screen.recompile_all_shaders);
	EXPECT_FALSE(gr_screen.imgui_new_frame);
	EXPECT_FALSE(gr_screen.imgui_render_draw_data);

	const screen fresh;
	EXPECT_EQ(gr_screen.model_loaded.target_type(), fresh.model_loaded.target_type());
	EXPECT_EQ(gr_screen.model_unloaded.target_type(), fresh.model_unloaded.target_type());
	EXPECT_EQ(gr_screen.get_debug_stats.target_type(), fresh.get_debug_stats.target_type());
	EXPECT_EQ(gr_screen.get_memory_stats.target_type(), fresh.get_memory_stats.target_type());
}

TEST_F(StubRenderer, InstallingTouchesNoDataField)
{
	gr_screen = screen();
	gr_screen.max_w = 800;
	gr_screen.current_render_target = -1;
	gr_init_color(&gr_screen.current_color, 1, 2, 3);
	gr_screen.mode = GraphicsAPI::Stub;

	gr_stub_install();

	EXPECT_EQ(gr_screen.max_w, 800);
	EXPECT_EQ(gr_screen.current_render_target, -1);
	EXPECT_EQ(gr_screen.current_color.green, 2);
	EXPECT_EQ(gr_screen.mode, GraphicsAPI::Stub);
}

// The stand-alone server asks for 16 bits; the stub still packs pixels the 32-bit way.
TEST_F(StubRenderer, ScreenInitialisationKeepsTheLowResolutionAnd32BitPixels)
{
	const struct {
		int res;
		int max_w;
		int max_h;
		int want_w;
		int want_h;
	} cases[] = {
		{1, 1024, 768, 640, 480},
		{0, 800, 600, 800, 600},
	};
	for (const auto& c : cases) {
		gr_screen.res = c.res;
		gr_screen.max_w = c.max_w;
		gr_screen.max_h = c.max_h;
		gr_set_pixel_formats(16);
		Gr_screen_format.alpha = {3, 4, 5, 6};

		EXPECT_TRUE(gr_stub_init_screen());

		EXPECT_EQ(gr_screen.res, 0);
		EXPECT_EQ(gr_screen.max_w, c.want_w);
		EXPECT_EQ(gr_screen.max_h, c.want_h);
		for (const pixel_format* format : {&Gr_screen_format, &Gr_texture_format}) {
			EXPECT_EQ(format->red.bits, 8);
			EXPECT_EQ(format->red.shift, 16);
			EXPECT_EQ(format->red.scale, 1);
			EXPECT_EQ(format->red.mask, 0xFF0000);
			EXPECT_EQ(format->green.shift, 8);
			EXPECT_EQ(format->green.mask, 0xFF00);
			EXPECT_EQ(format->blue.shift, 0);
			EXPECT_EQ(format->blue.mask, 0xFF);
		}
		// The alpha channels stay what the depth-dependent set-up made them.
		EXPECT_EQ(Gr_screen_format.alpha.bits, 3);
		EXPECT_EQ(Gr_texture_format.alpha.bits, 1);
		EXPECT_EQ(Gr_texture_format.alpha.mask, 0x8000);
		EXPECT_EQ(Gr_alpha_texture_format.red.bits, 4);
		EXPECT_EQ(Gr_alpha_texture_format.red.mask, 0x0F00);
	}
	gr_set_pixel_formats(32);
}

} // namespace
