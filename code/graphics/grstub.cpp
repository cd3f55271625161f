#include "graphics/grstub.h"

#include "graphics/2d.h"

namespace {

void stub_nothing() {}
void stub_nothing_text(const char*) {}
void stub_nothing_int(int) {}
void stub_nothing_bool(bool) {}
void stub_set_clip(int, int, int, int, int) {}
void stub_get_region(int, int, int, ubyte*) {}
void stub_set_clear_color(int, int, int) {}
void stub_bm_free_data(bitmap_slot*, bool) {}
void stub_bm_slot(bitmap_slot*) {}
void stub_buffer(gr_buffer_handle) {}
void stub_update_buffer_data(gr_buffer_handle, size_t, const void*) {}
void stub_update_buffer_data_offset(gr_buffer_handle, size_t, size_t, const void*) {}
void stub_flush_mapped_buffer(gr_buffer_handle, size_t, size_t) {}
void stub_update_transform_buffer(void*, size_t) {}
void stub_post_process_set_effect(const char*, int, const vec3d*) {}
void stub_set_line_width(float) {}
void stub_sphere(material*, float) {}
void stub_update_texture(int, int, const ubyte*, int, int) {}
void stub_shadow_map_start(matrix4*, const matrix*, vec3d*, bool) {}
void stub_render_model(model_material*, indexed_vertex_source*, vertex_buffer*, size_t) {}
void stub_render_instanced_model(gr_buffer_handle, size_t, size_t, vertex_buffer*, indexed_vertex_source*, size_t) {}
void stub_render_shield_impact(shield_material*, primitive_type, vertex_layout*, gr_buffer_handle, int) {}
void stub_render_primitives(material*, primitive_type, vertex_layout*, int, int, gr_buffer_handle, size_t) {}
void stub_render_primitives_particle(particle_material*, primitive_type, vertex_layout*, int, int, gr_buffer_handle)
{
}
void stub_render_primitives_distortion(distortion_material*, primitive_type, vertex_layout*, int, int,
	gr_buffer_handle)
{
}
void stub_render_movie(movie_material*, primitive_type, vertex_layout*, int, gr_buffer_handle, size_t) {}
void stub_render_primitives_batched(batched_bitmap_material*, primitive_type, vertex_layout*, int, int,
	gr_buffer_handle)
{
}
void stub_render_nanovg(nanovg_material*, primitive_type, vertex_layout*, int, int, gr_buffer_handle) {}
void stub_render_decals(decal_material*, primitive_type, vertex_layout*, int, const indexed_vertex_source&,
	const gr_buffer_handle&, int)
{
}
void stub_render_rocket_primitives(material*, primitive_type, vertex_layout*, int, gr_buffer_handle,
	gr_buffer_handle)
{
}
void stub_query_value(int, QueryType) {}

int stub_zero() { return 0; }
int stub_zero_int(int) { return 0; }
int stub_set_alpha_threshold(int, float) { return 0; }
int stub_preload(int, int) { return 0; }
int stub_bm_make_render_target(int, int*, int*, int*, int*, int) { return 0; }
int stub_bm_set_render_target(int, int) { return 0; }
uint64_t stub_get_query_value(int) { return 0; }
int64_t stub_openxr_get_swapchain_format(const ZRK_vector<int64_t>&) { return 0; }

// A handle value, not a failure: restore_screen and free_screen ignore it.
int stub_save_screen() { return 1; }
int stub_find_or_compile_shader(shader_type, unsigned int) { return -1; }
int stub_create_query_object() { return -1; }

bool stub_bm_data(int, bitmap*) { return true; }

bool stub_is_capable(gr_capability) { return false; }
bool stub_query_value_available(int) { return false; }
bool stub_false() { return false; }

ZRK_string stub_screen_as_data_url() { return {}; }
gr_buffer_handle stub_create_buffer(BufferType, BufferUsageHint, bool) { return gr_buffer_handle::invalid(); }
void* stub_map_buffer(gr_buffer_handle) { return nullptr; }
std::unique_ptr<os::Viewport> stub_create_viewport(const os::ViewportProperties&) { return nullptr; }
ZRK_vector<const char*> stub_openxr_get_extensions() { return {}; }

ubyte* stub_get_bitmap_from_texture(int, int* width, int* height)
{
	*width = 0;
	*height = 0;
	return nullptr;
}

bool stub_get_property(gr_property property, void* dest)
{
	// Uniform ranges need no alignment beyond an int's.
	if (property == gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT) {
		*static_cast<int*>(dest) = 4;
		return true;
	}
	return false;
}

} // namespace

bool gr_stub_init_screen()
{
	if (gr_screen.res == 1) {
		gr_screen.res = 0;
		gr_screen.max_w = 640;
		gr_screen.max_h = 480;
	}

	// Whatever depth was asked for, the stub keeps the 32-bit layout.
	Gr_screen_format.red = {8, 16, 1, 0xFF0000};
	Gr_screen_format.green = {8, 8, 1, 0xFF00};
	Gr_screen_format.blue = {8, 0, 1, 0xFF};
	Gr_texture_format.red = Gr_screen_format.red;
	Gr_texture_format.green = Gr_screen_format.green;
	Gr_texture_format.blue = Gr_screen_format.blue;
	return true;
}

void gr_stub_install()
{
	screen& s = gr_screen;

	s.flip = stub_nothing;
	s.setup_frame = stub_nothing;
	s.set_clip = stub_set_clip;
	s.reset_clip = stub_nothing;
	s.clear = stub_nothing;
	s.print_screen = stub_nothing_text;
	s.screen_as_data_url = stub_screen_as_data_url;
	s.zbuffer_get = stub_zero;
	s.zbuffer_set = stub_zero_int;
	s.zbuffer_clear = stub_nothing_int;
	s.stencil_set = stub_zero_int;
	s.stencil_clear = stub_nothing;
	s.set_alpha_threshold = stub_set_alpha_threshold;
	s.save_screen = stub_save_screen;
	s.restore_screen = stub_nothing_int;
	s.free_screen = stub_nothing_int;
	s.get_region = stub_get_region;
	s.set_cull = stub_zero_int;
	s.set_color_buffer = stub_zero_int;
	s.preload = stub_preload;
	s.set_clear_color = stub_set_clear_color;
	s.bm_free_data = stub_bm_free_data;
	s.bm_create = stub_bm_slot;
	s.bm_init = stub_bm_slot;
	s.begin_texture_page_in = stub_nothing;
	s.bm_data = stub_bm_data;
	s.bm_make_render_target = stub_bm_make_render_target;
	s.bm_set_render_target = stub_bm_set_render_target;
	s.set_texture_addressing = stub_nothing_int;
	s.create_buffer = stub_create_buffer;
	s.delete_buffer = stub_buffer;
	s.update_buffer_data = stub_update_buffer_data;
	s.update_buffer_data_offset = stub_update_buffer_data_offset;
	s.map_buffer = stub_map_buffer;
	s.flush_mapped_buffer = stub_flush_mapped_buffer;
	s.update_transform_buffer = stub_update_transform_buffer;
	s.post_process_set_effect = stub_post_process_set_effect;
	s.post_process_set_defaults = stub_nothing;
	s.post_process_begin = stub_nothing;
	s.post_process_end = stub_nothing;
	s.post_process_save_zbuffer = stub_nothing;
	s.post_process_restore_zbuffer = stub_nothing;
	s.deferred_lighting_begin = stub_nothing_bool;
	s.deferred_lighting_msaa = stub_nothing;
	s.deferred_lighting_end = stub_nothing;
	s.deferred_lighting_finish = stub_nothing;
	s.scene_texture_begin = stub_nothing;
	s.scene_texture_end = stub_nothing;
	s.copy_effect_texture = stub_nothing;
	s.set_depth_bias = stub_nothing_int;
	s.set_fill_mode = stub_nothing_int;
	s.set_line_width = stub_set_line_width;
	s.sphere = stub_sphere;
	s.find_or_compile_shader = stub_find_or_compile_shader;
	s.clear_states = stub_nothing;
	s.update_texture = stub_update_texture;
	s.get_bitmap_from_texture = stub_get_bitmap_from_texture;
	s.shadow_map_start = stub_shadow_map_start;
	s.shadow_map_end = stub_nothing;
	s.start_decal_pass = stub_nothing;
	s.stop_decal_pass = stub_nothing;
	s.render_model = stub_render_model;
	s.render_instanced_model = stub_render_instanced_model;
	s.render_shield_impact = stub_render_shield_impact;
	s.render_primitives = stub_render_primitives;
	s.render_primitives_particle = stub_render_primitives_particle;
	s.render_primitives_distortion = stub_render_primitives_distortion;
	s.render_movie = stub_render_movie;
	s.render_primitives_batched = stub_render_primitives_batched;
	s.render_nanovg = stub_render_nanovg;
	s.render_decals = stub_render_decals;
	s.render_rocket_primitives = stub_render_rocket_primitives;
	s.is_capable = stub_is_capable;
	s.get_property = stub_get_property;
	s.push_debug_group = stub_nothing_text;
	s.pop_debug_group = stub_nothing;
	s.create_query_object = stub_create_query_object;
	s.query_value = stub_query_value;
	s.query_value_available = stub_query_value_available;
	s.get_query_value = stub_get_query_value;
	s.delete_query_object = stub_nothing_int;
	s.create_viewport = stub_create_viewport;
	s.use_viewport = [](os::Viewport*) {};
	s.bind_uniform_buffer = [](uniform_block_type, size_t, size_t, gr_buffer_handle) {};
	s.sync_fence = []() -> void* { return nullptr; };
	s.sync_wait = [](void*, uint64_t) { return true; };
	s.sync_delete = [](void*) {};
	s.set_viewport = [](int, int, int, int) {};
	s.start_screen_layer = [](int) { return false; };
	s.end_screen_layer = []() {};
	s.suppress_environment_lighting = [](bool) {};
	s.openxr_get_extensions = stub_openxr_get_extensions;
	s.openxr_test_capabilities = stub_false;
	s.openxr_create_session = stub_false;
	s.openxr_get_swapchain_format = stub_openxr_get_swapchain_format;
	s.openxr_acquire_swapchain_buffers = stub_false;
	s.openxr_flip = stub_false;
}
