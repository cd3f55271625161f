#include "util/recording_renderer.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

namespace test {

namespace {

RecordingRenderer* Installed = nullptr;

RecordingRenderer& installed()
{
	return *Installed;
}

std::string number(float value)
{
	char text[32];
	snprintf(text, sizeof(text), "%g", static_cast<double>(value));
	return text;
}

std::string vector_text(const vec3d& v)
{
	return "(" + number(v.x) + ", " + number(v.y) + ", " + number(v.z) + ")";
}

const char* buffer_type_name(BufferType type)
{
	switch (type) {
	case BufferType::Vertex:
		return "vertex";
	case BufferType::Index:
		return "index";
	case BufferType::Uniform:
		return "uniform";
	}
	return "?";
}

const char* usage_name(BufferUsageHint usage)
{
	switch (usage) {
	case BufferUsageHint::Static:
		return "static";
	case BufferUsageHint::Dynamic:
		return "dynamic";
	case BufferUsageHint::Streaming:
		return "streaming";
	case BufferUsageHint::PersistentMapping:
		return "persistent";
	}
	return "?";
}

// Collects the argument text and the pointer arguments of one call.
class Args {
  public:
	template <typename T>
	Args& operator<<(const T& value)
	{
		separate();
		if constexpr (std::is_same_v<T, bool>) {
			m_text += value ? "true" : "false";
		} else if constexpr (std::is_enum_v<T>) {
			m_text += std::to_string(static_cast<long long>(value));
		} else if constexpr (std::is_integral_v<T>) {
			m_text += std::to_string(value);
		} else if constexpr (std::is_floating_point_v<T>) {
			m_text += number(static_cast<float>(value));
		} else if constexpr (std::is_pointer_v<T>) {
			m_pointers.push_back(static_cast<const void*>(value));
			m_text += value == nullptr ? "null" : "ptr";
		} else {
			static_assert(std::is_same_v<T, void>, "no text for this argument type");
		}
		return *this;
	}
	Args& operator<<(const char* text)
	{
		separate();
		m_text += text == nullptr ? "null" : "\"" + std::string(text) + "\"";
		return *this;
	}
	Args& operator<<(gr_buffer_handle handle) { return raw(std::to_string(handle.value())); }
	Args& operator<<(BufferType type) { return raw(buffer_type_name(type)); }
	Args& operator<<(BufferUsageHint usage) { return raw(usage_name(usage)); }
	Args& operator<<(gr_capability capability) { return raw(gr_capability_name(capability)); }
	Args& operator<<(const vec3d* v)
	{
		m_pointers.push_back(v);
		return raw(v == nullptr ? "null" : vector_text(*v));
	}
	Args& operator<<(vec3d* v) { return *this << static_cast<const vec3d*>(v); }
	Args& operator<<(const matrix* m)
	{
		m_pointers.push_back(m);
		if (m == nullptr) {
			return raw("null");
		}
		return raw("[" + vector_text(m->rvec) + ", " + vector_text(m->uvec) + ", " + vector_text(m->fvec) + "]");
	}
	Args& operator<<(matrix4* m)
	{
		m_pointers.push_back(m);
		if (m == nullptr) {
			return raw("null");
		}
		std::string text = "[";
		for (int i = 0; i < 16; ++i) {
			text += (i == 0 ? "" : ", ") + number(m->a1d[i]);
		}
		return raw(text + "]");
	}
	Args& operator<<(const ZRK_vector<int64_t>& values)
	{
		std::string text = "[";
		for (size_t i = 0; i < values.size(); ++i) {
			text += (i == 0 ? "" : ", ") + std::to_string(values[i]);
		}
		return raw(text + "]");
	}
	Args& raw(const std::string& text)
	{
		separate();
		m_text += text;
		return *this;
	}

	std::string text() const { return m_text; }
	std::vector<const void*> pointers() const { return m_pointers; }

  private:
	void separate()
	{
		if (!m_first) {
			m_text += ", ";
		}
		m_first = false;
	}

	bool m_first = true;
	std::string m_text;
	std::vector<const void*> m_pointers;
};

// Records a call of the installed recorder with the given arguments and hands it to on_call.
template <typename... T>
RecordedCall& rec(const char* name, const T&... values)
{
	Args args;
	static_cast<void>((args << ... << values));
	return installed().record(name, args.text(), args.pointers());
}

void done(const RecordedCall& call)
{
	installed().finish(call);
}

template <typename... T>
void note(const char* name, const T&... values)
{
	done(rec(name, values...));
}

std::vector<std::uint8_t> bytes(const void* data, size_t size)
{
	if (data == nullptr) {
		return {};
	}
	const auto* first = static_cast<const std::uint8_t*>(data);
	return std::vector<std::uint8_t>(first, first + size);
}

void render_rocket_primitives(material* mat, primitive_type prim_type, vertex_layout* layout, int n_indices,
	gr_buffer_handle vertices, gr_buffer_handle indices)
{
	note("render_rocket_primitives", mat, prim_type, layout, n_indices, vertices, indices);
}

std::unique_ptr<os::Viewport> create_viewport(const os::ViewportProperties& props)
{
	note("create_viewport", props.title.c_str(), props.width, props.height, props.multisample_count);
	return nullptr;
}

} // namespace

RecordedCall& RecordingRenderer::record(const std::string& name, std::string args, std::vector<const void*> pointers)
{
	calls.push_back({name, std::move(args), {}, std::move(pointers)});
	return calls.back();
}

void RecordingRenderer::finish(const RecordedCall& call)
{
	if (on_call) {
		on_call(call);
	}
}

std::vector<std::string> RecordingRenderer::names() const
{
	std::vector<std::string> result;
	for (const auto& call : calls) {
		result.push_back(call.name);
	}
	return result;
}

std::vector<RecordedCall> RecordingRenderer::calls_of(const std::string& name) const
{
	std::vector<RecordedCall> result;
	for (const auto& call : calls) {
		if (call.name == name) {
			result.push_back(call);
		}
	}
	return result;
}

size_t RecordingRenderer::count(const std::string& name) const
{
	size_t n = 0;
	for (const auto& call : calls) {
		n += call.name == name ? 1 : 0;
	}
	return n;
}

void RecordingRenderer::install()
{
	Installed = this;
	screen& s = gr_screen;

	s.flip = [] { note("flip"); };
	s.setup_frame = [] { note("setup_frame"); };
	s.set_clip = [](int x, int y, int w, int h, int resize_mode) { note("set_clip", x, y, w, h, resize_mode); };
	s.reset_clip = [] { note("reset_clip"); };
	s.clear = [] { note("clear"); };
	s.print_screen = [](const char* filename) { note("print_screen", filename); };
	s.screen_as_data_url = [] {
		note("screen_as_data_url");
		return ZRK_string();
	};
	s.dump_envmap = [](const char* filename) { note("dump_envmap", filename); };
	s.calculate_irrmap = [] { note("calculate_irrmap"); };
	s.zbuffer_get = [] {
		note("zbuffer_get");
		return installed().zbuffer_in_use ? installed().zbuffer_mode : 0;
	};
	s.zbuffer_set = [](int mode) {
		note("zbuffer_set", mode);
		const int previous = installed().zbuffer_mode;
		installed().zbuffer_mode = mode;
		return previous;
	};
	s.zbuffer_clear = [](int use) {
		note("zbuffer_clear", use);
		installed().zbuffer_in_use = use != 0;
		installed().zbuffer_mode = use != 0 ? 3 : 0;
	};
	s.stencil_set = [](int mode) {
		note("stencil_set", mode);
		const int previous = installed().stencil_mode;
		installed().stencil_mode = mode;
		return previous;
	};
	s.stencil_clear = [] { note("stencil_clear"); };
	s.set_alpha_threshold = [](int mode, float alpha) {
		note("set_alpha_threshold", mode, alpha);
		return mode;
	};
	s.save_screen = [] {
		note("save_screen");
		return installed().save_screen_answer;
	};
	s.restore_screen = [](int bitmap) { note("restore_screen", bitmap); };
	s.free_screen = [](int bitmap) { note("free_screen", bitmap); };
	s.get_region = [](int front, int w, int h, ubyte* data) { note("get_region", front, w, h, data); };
	s.set_cull = [](int cull) {
		note("set_cull", cull);
		const int previous = installed().cull != 0 ? 1 : 0;
		installed().cull = cull;
		return previous;
	};
	s.set_color_buffer = [](int mode) {
		note("set_color_buffer", mode);
		const int previous = installed().color_buffer != 0 ? 1 : 0;
		installed().color_buffer = mode;
		return previous;
	};
	s.preload = [](int bitmap, int is_aabitmap) {
		note("preload", bitmap, is_aabitmap);
		return 1;
	};
	s.set_clear_color = [](int r, int g, int b) {
		note("set_clear_color", r, g, b);
		gr_init_color(&gr_screen.current_clear_color, r, g, b);
	};
	s.bm_free_data = [](bitmap_slot* slot, bool release) { note("bm_free_data", slot, release); };
	s.bm_create = [](bitmap_slot* slot) { note("bm_create", slot); };
	s.bm_init = [](bitmap_slot* slot) { note("bm_init", slot); };
	s.begin_texture_page_in = [] { note("begin_texture_page_in"); };
	s.end_texture_page_in = [] { note("end_texture_page_in"); };
	s.bm_data = [](int handle, bitmap* bmp) {
		note("bm_data", handle, bmp);
		return true;
	};
	s.bm_make_render_target = [](int handle, int* w, int* h, int* bpp, int* mm_lvl, int flags) {
		note("bm_make_render_target", handle, *w, *h, *bpp, *mm_lvl, flags);
		return 1;
	};
	s.bm_set_render_target = [](int handle, int face) {
		note("bm_set_render_target", handle, face);
		return 1;
	};
	s.set_texture_addressing = [](int mode) { note("set_texture_addressing", mode); };
	s.create_buffer = [](BufferType type, BufferUsageHint usage, bool raytracing_input) {
		auto& r = installed();
		RecordingRenderer::Buffer buffer;
		buffer.type = type;
		buffer.usage = usage;
		r.buffers.push_back(buffer);
		note("create_buffer", type, usage, raytracing_input);
		return gr_buffer_handle(static_cast<int>(r.buffers.size()) - 1);
	};
	s.delete_buffer = [](gr_buffer_handle handle) {
		note("delete_buffer", handle);
		if (handle.isValid()) {
			installed().buffer(handle).deleted = true;
		}
	};
	s.model_loaded = [](int model_num) { note("model_loaded", model_num); };
	s.model_unloaded = [](int model_num) { note("model_unloaded", model_num); };
	s.update_buffer_data = [](gr_buffer_handle handle, size_t size, const void* data) {
		auto& call = rec("update_buffer_data", handle, size, data);
		call.data = bytes(data, size);
		auto& contents = installed().buffer(handle).contents;
		contents.assign(size, 0);
		if (data != nullptr) {
			memcpy(contents.data(), data, size);
		}
		done(call);
	};
	s.update_buffer_data_offset = [](gr_buffer_handle handle, size_t offset, size_t size, const void* data) {
		auto& call = rec("update_buffer_data_offset", handle, offset, size, data);
		call.data = bytes(data, size);
		auto& contents = installed().buffer(handle).contents;
		if (contents.size() < offset + size) {
			contents.resize(offset + size);
		}
		if (data != nullptr) {
			memcpy(contents.data() + offset, data, size);
		}
		done(call);
	};
	s.map_buffer = [](gr_buffer_handle handle) -> void* {
		note("map_buffer", handle);
		auto& contents = installed().buffer(handle).contents;
		return contents.empty() ? nullptr : contents.data();
	};
	s.flush_mapped_buffer = [](gr_buffer_handle handle, size_t offset, size_t size) {
		note("flush_mapped_buffer", handle, offset, size);
	};
	s.update_transform_buffer = [](void* data, size_t size) {
		auto& call = rec("update_transform_buffer", data, size);
		call.data = bytes(data, size);
		done(call);
	};
	s.post_process_set_effect = [](const char* name, int value, const vec3d* rgb) {
		note("post_process_set_effect", name, value, rgb);
	};
	s.post_process_set_defaults = [] { note("post_process_set_defaults"); };
	s.post_process_begin = [] { note("post_process_begin"); };
	s.post_process_end = [] { note("post_process_end"); };
	s.post_process_save_zbuffer = [] { note("post_process_save_zbuffer"); };
	s.post_process_restore_zbuffer = [] { note("post_process_restore_zbuffer"); };
	s.deferred_lighting_begin = [](bool clear_non_color_buffers) {
		note("deferred_lighting_begin", clear_non_color_buffers);
	};
	s.deferred_lighting_msaa = [] { note("deferred_lighting_msaa"); };
	s.deferred_lighting_end = [] { note("deferred_lighting_end"); };
	s.deferred_lighting_finish = [] { note("deferred_lighting_finish"); };
	s.scene_texture_begin = [] { note("scene_texture_begin"); };
	s.scene_texture_end = [] { note("scene_texture_end"); };
	s.copy_effect_texture = [] { note("copy_effect_texture"); };
	s.set_depth_bias = [](int bias) { note("set_depth_bias", bias); };
	s.set_fill_mode = [](int mode) { note("set_fill_mode", mode); };
	s.set_line_width = [](float width) {
		note("set_line_width", width);
		gr_screen.line_width = width;
	};
	s.sphere = [](material* mat, float radius) { note("sphere", mat, radius); };
	s.find_or_compile_shader = [](shader_type type, unsigned int flags) {
		note("find_or_compile_shader", type, flags);
		return installed().shader_answer;
	};
	s.recompile_all_shaders = [](const std::function<void(size_t, size_t)>&) { note("recompile_all_shaders"); };
	s.clear_states = [] { note("clear_states"); };
	s.update_texture = [](int bitmap, int bpp, const ubyte* data, int width, int height) {
		auto& call = rec("update_texture", bitmap, bpp, data, width, height);
		if (width > 0 && height > 0 && bpp > 0) {
			call.data = bytes(data, static_cast<size_t>(width) * static_cast<size_t>(height) * (bpp / 8));
		}
		done(call);
	};
	s.get_bitmap_from_texture = [](int bitmap, int* width, int* height) -> ubyte* {
		note("get_bitmap_from_texture", bitmap);
		*width = 0;
		*height = 0;
		return nullptr;
	};
	s.shadow_map_start = [](matrix4* light_matrix, const matrix* eye_orient, vec3d* eye_pos, bool flag) {
		note("shadow_map_start", light_matrix, eye_orient, eye_pos, flag);
	};
	s.shadow_map_end = [] { note("shadow_map_end"); };
	s.start_decal_pass = [] { note("start_decal_pass"); };
	s.stop_decal_pass = [] { note("stop_decal_pass"); };
	s.render_model = [](model_material* mat, indexed_vertex_source* vert_source, vertex_buffer* bufferp, size_t texi) {
		note("render_model", mat, vert_source, bufferp, texi);
	};
	s.render_instanced_model = [](gr_buffer_handle transforms, size_t a, size_t b, vertex_buffer* bufferp,
								   indexed_vertex_source* vert_source, size_t texi) {
		note("render_instanced_model", transforms, a, b, bufferp, vert_source, texi);
	};
	s.render_shield_impact = [](shield_material* mat, primitive_type prim_type, vertex_layout* layout,
								 gr_buffer_handle buffer, int n_verts) {
		note("render_shield_impact", mat, prim_type, layout, buffer, n_verts);
	};
	s.render_primitives = [](material* mat, primitive_type prim_type, vertex_layout* layout, int offset,
							  int n_verts, gr_buffer_handle buffer, size_t buffer_offset) {
		note("render_primitives", mat, prim_type, layout, offset, n_verts, buffer, buffer_offset);
	};
	s.render_primitives_particle = [](particle_material* mat, primitive_type prim_type, vertex_layout* layout,
									   int offset, int n_verts, gr_buffer_handle buffer) {
		note("render_primitives_particle", mat, prim_type, layout, offset, n_verts, buffer);
	};
	s.render_primitives_distortion = [](distortion_material* mat, primitive_type prim_type, vertex_layout* layout,
										 int offset, int n_verts, gr_buffer_handle buffer) {
		note("render_primitives_distortion", mat, prim_type, layout, offset, n_verts, buffer);
	};
	s.render_movie = [](movie_material* mat, primitive_type prim_type, vertex_layout* layout, int n_verts,
						 gr_buffer_handle buffer, size_t buffer_offset) {
		note("render_movie", mat, prim_type, layout, n_verts, buffer, buffer_offset);
	};
	s.render_primitives_batched = [](batched_bitmap_material* mat, primitive_type prim_type, vertex_layout* layout,
									  int offset, int n_verts, gr_buffer_handle buffer) {
		note("render_primitives_batched", mat, prim_type, layout, offset, n_verts, buffer);
	};
	s.render_nanovg = [](nanovg_material* mat, primitive_type prim_type, vertex_layout* layout, int offset,
						  int n_verts, gr_buffer_handle buffer) {
		note("render_nanovg", mat, prim_type, layout, offset, n_verts, buffer);
	};
	s.render_decals = [](decal_material* mat, primitive_type prim_type, vertex_layout* layout, int num_elements,
						  const indexed_vertex_source& buffers, const gr_buffer_handle& instances, int num_instances) {
		note("render_decals", mat, prim_type, layout, num_elements, &buffers, instances, num_instances);
	};
	s.render_rocket_primitives = render_rocket_primitives;
	s.is_capable = [](gr_capability capability) {
		note("is_capable", capability);
		return installed().capabilities.count(capability) != 0;
	};
	s.get_property = [](gr_property property, void* dest) {
		note("get_property", property);
		auto& r = installed();
		if (auto found = r.int_properties.find(property); found != r.int_properties.end()) {
			*static_cast<int*>(dest) = found->second;
			return true;
		}
		if (auto found = r.float_properties.find(property); found != r.float_properties.end()) {
			*static_cast<float*>(dest) = found->second;
			return true;
		}
		return false;
	};
	s.push_debug_group = [](const char* name) {
		note("push_debug_group", name);
		installed().open_debug_groups.emplace_back(name != nullptr ? name : "");
	};
	s.pop_debug_group = [] {
		note("pop_debug_group");
		auto& open = installed().open_debug_groups;
		if (!open.empty()) {
			open.pop_back();
		}
	};
	s.get_debug_stats = [](gr_debug_stats&) { note("get_debug_stats"); };
	s.get_memory_stats = [](gr_memory_stats&) { note("get_memory_stats"); };
	s.create_query_object = [] {
		note("create_query_object");
		return installed().next_query++;
	};
	s.query_value = [](int obj, QueryType type) { note("query_value", obj, type); };
	s.query_value_available = [](int obj) {
		note("query_value_available", obj);
		return true;
	};
	s.get_query_value = [](int obj) {
		note("get_query_value", obj);
		return uint64_t{0};
	};
	s.delete_query_object = [](int obj) { note("delete_query_object", obj); };
	s.create_viewport = create_viewport;
	s.use_viewport = [](os::Viewport* view) { note("use_viewport", view); };
	s.bind_uniform_buffer = [](uniform_block_type bind_point, size_t offset, size_t size, gr_buffer_handle buffer) {
		auto& call = rec("bind_uniform_buffer", bind_point, offset, size, buffer);
		if (buffer.isValid()) {
			const auto& contents = installed().buffer(buffer).contents;
			if (offset + size <= contents.size()) {
				call.data = bytes(contents.data() + offset, size);
			}
		}
		done(call);
	};
	s.sync_fence = []() -> void* {
		note("sync_fence");
		auto& fences = installed().fences;
		fences.push_back(static_cast<int>(fences.size()));
		return &fences.back();
	};
	s.sync_wait = [](void* fence, uint64_t timeout_ns) {
		note("sync_wait", fence, timeout_ns);
		return true;
	};
	s.sync_delete = [](void* fence) { note("sync_delete", fence); };
	s.set_viewport = [](int x, int y, int w, int h) { note("set_viewport", x, y, w, h); };
	s.start_screen_layer = [](int bitmap) {
		note("start_screen_layer", bitmap);
		return true;
	};
	s.end_screen_layer = [] { note("end_screen_layer"); };
	s.suppress_environment_lighting = [](bool suppress) { note("suppress_environment_lighting", suppress); };
	s.imgui_new_frame = [] { note("imgui_new_frame"); };
	s.imgui_render_draw_data = [] { note("imgui_render_draw_data"); };
	s.openxr_get_extensions = [] {
		note("openxr_get_extensions");
		return ZRK_vector<const char*>();
	};
	s.openxr_test_capabilities = [] {
		note("openxr_test_capabilities");
		return false;
	};
	s.openxr_create_session = [] {
		note("openxr_create_session");
		return false;
	};
	s.openxr_get_swapchain_format = [](const ZRK_vector<int64_t>& offered) {
		note("openxr_get_swapchain_format", offered);
		return offered.empty() ? int64_t{0} : offered.front();
	};
	s.openxr_acquire_swapchain_buffers = [] {
		note("openxr_acquire_swapchain_buffers");
		return false;
	};
	s.openxr_flip = [] {
		note("openxr_flip");
		return false;
	};
}

ScopedRecordingRenderer::ScopedRecordingRenderer() : m_saved(gr_screen)
{
	m_renderer.install();
}

ScopedRecordingRenderer::~ScopedRecordingRenderer()
{
	gr_screen = m_saved;
	Installed = nullptr;
}

} // namespace test
