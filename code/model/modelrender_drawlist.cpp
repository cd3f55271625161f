// The model draw list: buffer draws recorded with complete copies of their materials, sorted so
// that equal shaders, buffers and textures follow each other, their uniform data built in one pass,
// and then submitted; beside them the outlines, old-style insignia and lightning arcs of the same
// models, and the per-frame transform buffer of batched detail levels.

#include "model/modelrender.h"

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "graphics/light.h"
#include "graphics/render.h"
#include "graphics/shadows.h"
#include "graphics/uniforms.h"
#include "object/object.h"
#include "render/3d.h"
#include "render/3ddraw.h"
#include "tracing/tracing.h"

#include <algorithm>

model_batch_transforms Model_transform_buffer;

// ---------------------------------------------------------------------------------------------
// Transform buffer

void model_batch_transforms::reserve(int count)
{
	if (count < 0) {
		count = 0;
	}
	m_base_offset = m_matrices.size();
	m_previous_count = motion_vectors_enabled ? count : 0;
	matrix4 identity;
	vm_matrix4_set_identity(&identity);
	m_matrices.insert(m_matrices.end(), static_cast<size_t>(count) * (motion_vectors_enabled ? 2 : 1), identity);
}

void model_batch_transforms::set(int index, const matrix4& m)
{
	const size_t at = m_base_offset + static_cast<size_t>(index);
	if (index >= 0 && at < m_matrices.size()) {
		m_matrices[at] = m;
	}
}

void model_batch_transforms::set_previous(int index, const matrix4& m)
{
	if (m_previous_count <= 0) {
		return;
	}
	const size_t at = m_base_offset + static_cast<size_t>(m_previous_count) + static_cast<size_t>(index);
	if (index >= 0 && at < m_matrices.size()) {
		m_matrices[at] = m;
	}
}

void model_batch_transforms::submit()
{
	if (m_matrices.empty()) {
		return;
	}
	gr_screen.update_transform_buffer(m_matrices.data(), m_matrices.size() * sizeof(matrix4));
}

void model_batch_transforms::clear()
{
	m_matrices.clear();
	m_base_offset = 0;
	m_previous_count = 0;
}

// ---------------------------------------------------------------------------------------------
// Recording

model_draw_list::model_draw_list()
{
	reset();
}

model_draw_list::~model_draw_list()
{
	reset();
}

void model_draw_list::reset()
{
	m_render_elements.clear();
	m_render_keys.clear();
	m_transforms.clear();
	m_prev_transforms.clear();
	m_scale = vm_make_vec(1.0f, 1.0f, 1.0f);
	m_initialized = false;
	m_arcs.clear();
	m_insignias.clear();
	m_outlines.clear();
	m_filters.clear();
	m_light_filter = {};
	m_current_filter = {};
	Model_transform_buffer.clear();
}

void model_draw_list::begin()
{
	reset();
	m_lights.clear();
	m_directional.clear();
	for (const light& l : frame_lights) {
		if (l.type == LT_DIRECTIONAL) {
			m_directional.push_back(static_cast<int>(m_lights.size()));
			m_lights.push_back(l);
		} else if (!Deferred_lighting) {
			m_lights.push_back(l);
		}
	}
}

void model_draw_list::push_transform(int /*objnum*/, const vec3d* pos, const matrix* orient)
{
	// Objects keep no last-frame placement yet, so the previous frame's transform is the current
	// one: no motion is reported for them.
	m_transforms.push(pos, orient);
	m_prev_transforms.push(pos, orient);
}

void model_draw_list::pop_transform()
{
	if (m_transforms.depth() > 1) {
		m_transforms.pop();
	}
	if (m_prev_transforms.depth() > 1) {
		m_prev_transforms.pop();
	}
}

vec3d model_draw_list::eye_in_current_frame() const
{
	const matrix4& m = m_transforms.get_transform();
	vec3d translation;
	vm_matrix4_get_position(&translation, &m);
	matrix rotation;
	vm_matrix4_get_orientation(&rotation, &m);
	vec3d rel;
	vm_difference(&rel, &Eye_position, &translation);
	vec3d out;
	vm_world_to_local_dir(&out, &rel, &rotation);
	return out;
}

void model_draw_list::set_light_filter(const vec3d& pos, float rad)
{
	ZRK_vector<int> in_range = m_directional;
	for (size_t i = 0; i < m_lights.size(); ++i) {
		const light& l = m_lights[i];
		const float reach = rad + l.radb;
		if (l.type == LT_POINT) {
			if (reach * reach > vm_point_distance_squared(&l.vec, &pos)) {
				in_range.push_back(static_cast<int>(i));
			}
		} else if (l.type == LT_TUBE) {
			vec3d dir;
			vm_difference(&dir, &l.vec2, &l.vec);
			vec3d closest = l.vec;
			if (vm_length_squared(&dir) > 0.0f) {
				vm_normalize_in_place(&dir);
				vec3d rel;
				vm_difference(&rel, &pos, &l.vec);
				vm_sum_scaled(&closest, &l.vec, &dir, vm_dot(&rel, &dir));
			}
			if (reach * reach > vm_point_distance_squared(&closest, &pos)) {
				in_range.push_back(static_cast<int>(i));
			}
		}
	}
	m_filters.push_back(std::move(in_range));
	m_light_filter.id = m_filters.size();
}

const ZRK_vector<int>& model_draw_list::filter_lights(light_filter_handle handle) const
{
	static const ZRK_vector<int> none;
	if (handle.id == 0 || handle.id > m_filters.size()) {
		return none;
	}
	return m_filters[handle.id - 1];
}

void model_draw_list::add_buffer_draw(const model_material* render_material, indexed_vertex_source* vert_src,
	vertex_buffer* buffer, size_t texi, int tmap_flags)
{
	queued_buffer_draw draw;
	draw.render_material = *render_material;
	model_material& mat = draw.render_material;

	if (mat.get_depth_mode() == ZBUFFER_TYPE_FULL && gr_is_capable(gr_capability::CAPABILITY_DEFERRED_LIGHTING) &&
		!Cmdline_no_deferred_lighting) {
		mat.clear_fog();
		mat.set_deferred_lighting(Deferred_lighting);
	} else {
		mat.set_deferred_lighting(false);
	}
	mat.set_shadow_receiving(Shadow_quality != ShadowQuality::Disabled);
	mat.set_hdr_from_renderer();

	matrix4 identity;
	vm_matrix4_set_identity(&identity);
	if ((tmap_flags & TMAP_FLAG_BATCH_TRANSFORMS) && buffer != nullptr && (buffer->flags & VB_HAS_MODEL_ID)) {
		draw.transform_buffer_offset = static_cast<int64_t>(Model_transform_buffer.base_offset());
		draw.prev_transform_count = Model_transform_buffer.previous_count();
		draw.transform = identity;
		draw.prev_transform = identity;
		draw.scale = vm_make_vec(1.0f, 1.0f, 1.0f);
		mat.set_batching(true);
	} else {
		draw.transform_buffer_offset = -1;
		draw.prev_transform_count = 0;
		draw.transform = m_transforms.get_transform();
		draw.prev_transform = m_prev_transforms.get_transform();
		draw.scale = m_scale;
		mat.set_batching(false);
	}
	// The material derives the variant flags: the transform bit for batched draws on renderers
	// without the large shader, thick outlines, ray-traced shadows and its own maps and switches.
	draw.sdr_flags = mat.get_shader_flags();

	draw.vert_src = vert_src;
	draw.buffer = buffer;
	draw.texi = texi;
	draw.flags = tmap_flags;
	draw.lights = m_light_filter;

	m_render_keys.push_back(static_cast<int>(m_render_elements.size()));
	m_render_elements.push_back(std::move(draw));
}

void model_draw_list::add_arc(const vec3d* v1, const vec3d* v2, const ZRK_vector<vec3d>* persistent_arc_points,
	const color* primary, const color* secondary, float arc_width, ubyte segment_depth)
{
	arc_effect arc;
	arc.transform = m_transforms.get_transform();
	arc.v1 = *v1;
	arc.v2 = *v2;
	arc.persistent_arc_points = persistent_arc_points;
	if (primary != nullptr) {
		arc.primary = *primary;
	}
	if (secondary != nullptr) {
		arc.secondary = *secondary;
		arc.has_secondary = true;
	}
	arc.width = arc_width;
	arc.segment_depth = segment_depth;
	m_arcs.push_back(arc);
}

void model_draw_list::add_insignia(const model_render_params* params, const polymodel* pm, int detail_level,
	int bitmap_num)
{
	insignia_draw_data data;
	data.transform = m_transforms.get_transform();
	data.pm = pm;
	data.detail_level = detail_level;
	data.bitmap_num = bitmap_num;
	data.clip_plane_set = params->clip_plane_set();
	data.clip_normal = params->clip_plane_normal();
	data.clip_position = params->clip_plane_position();
	m_insignias.push_back(data);
}

void model_draw_list::add_outline(const vertex* vert_array, int n_verts, const color* clr)
{
	outline_draw data;
	data.transform = m_transforms.get_transform();
	data.vert_array = vert_array;
	data.n_verts = n_verts;
	data.clr = *clr;
	m_outlines.push_back(data);
}

// ---------------------------------------------------------------------------------------------
// Sorting, uniforms and drawing

bool model_draw_list::sort_less(int a, int b) const
{
	const queued_buffer_draw& da = m_render_elements[static_cast<size_t>(a)];
	const queued_buffer_draw& db = m_render_elements[static_cast<size_t>(b)];
	if (da.sdr_flags != db.sdr_flags) {
		return da.sdr_flags < db.sdr_flags;
	}
	const int va = da.vert_src != nullptr ? da.vert_src->vertex_heap_handle.value() : -1;
	const int vb = db.vert_src != nullptr ? db.vert_src->vertex_heap_handle.value() : -1;
	if (va != vb) {
		return va < vb;
	}
	const int ia = da.vert_src != nullptr ? da.vert_src->index_heap_handle.value() : -1;
	const int ib = db.vert_src != nullptr ? db.vert_src->index_heap_handle.value() : -1;
	if (ia != ib) {
		return ia < ib;
	}
	static const int MAP_ORDER[] = {TM_BASE, TM_SHINE, TM_REFLECT, TM_GLOW, TM_NORMAL, TM_HEIGHT, TM_AO, TM_MISC};
	for (int type : MAP_ORDER) {
		const int ma = da.render_material.get_texture_map(type);
		const int mb = db.render_material.get_texture_map(type);
		if (ma != mb) {
			return ma < mb;
		}
	}
	return da.lights.id < db.lights.id;
}

void model_draw_list::build_uniform_buffer()
{
	tracing_scope scope(tracing::BuildModelUniforms);
	graphics::DebugScope group("Build model uniform buffer");

	m_has_uniform_buffer = gr_get_uniform_buffer_manager() != nullptr;
	if (!m_has_uniform_buffer) {
		return;
	}
	m_uniform_buffer = gr_get_uniform_buffer(uniform_block_type::ModelData, m_render_keys.size());
	auto& aligner = m_uniform_buffer.aligner();
	for (int key : m_render_keys) {
		queued_buffer_draw& draw = m_render_elements[static_cast<size_t>(key)];
		m_current_filter = draw.render_material.is_lit() ? draw.lights : light_filter_handle{};

		auto* element = aligner.addTypedElement<graphics::model_uniform_data>();
		if (element == nullptr) {
			continue;
		}
		graphics::convert_model_material(element, draw.render_material, draw.transform, draw.scale,
			draw.transform_buffer_offset < 0 ? 0 : static_cast<size_t>(draw.transform_buffer_offset),
			draw.prev_transform, draw.prev_transform_count);
		draw.uniform_offset = m_uniform_buffer.getCurrentBufferOffset();
	}
	{
		tracing_scope upload(tracing::UploadModelUniforms);
		m_uniform_buffer.submitData();
	}
}

void model_draw_list::init_render(bool sort)
{
	if (sort) {
		std::sort(m_render_keys.begin(), m_render_keys.end(), [this](int a, int b) { return sort_less(a, b); });
	}
	Model_transform_buffer.submit();
	build_uniform_buffer();
	m_initialized = true;
}

void model_draw_list::render_all(int depth_mode)
{
	graphics::DebugScope group("Render draw list");
	HCO_ASSERT_MSG(m_initialized, "init_render must be called before any render_all call!");

	for (int key : m_render_keys) {
		queued_buffer_draw& draw = m_render_elements[static_cast<size_t>(key)];
		if (depth_mode != 4 && draw.render_material.get_depth_mode() != depth_mode) {
			continue;
		}
		graphics::DebugScope buffer_group("Render buffer");
		if (m_has_uniform_buffer) {
			gr_screen.bind_uniform_buffer(uniform_block_type::ModelData, static_cast<size_t>(draw.uniform_offset),
				sizeof(graphics::model_uniform_data), m_uniform_buffer.bufferHandle());
		}
		gr_screen.render_model(&draw.render_material, draw.vert_src, draw.buffer, draw.texi);
	}
	gr_screen.set_alpha_threshold(0, 1.0f);
}

void model_draw_list::render_outlines()
{
	gr_screen.clear_states();
	for (const outline_draw& outline : m_outlines) {
		if (outline.vert_array == nullptr || outline.n_verts <= 0) {
			continue;
		}
		gr_model_matrix_stack.push_and_replace(outline.transform);

		material mat;
		mat.set_depth_mode(ZBUFFER_TYPE_READ);
		mat.set_blend_mode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
		mat.set_color(outline.clr);

		vertex_layout layout;
		layout.add_vertex_component(vertex_format::POSITION3, sizeof(vertex), 0);
		const size_t bytes = static_cast<size_t>(outline.n_verts) * sizeof(vertex);
		const size_t offset = gr_add_to_immediate_buffer(bytes, outline.vert_array);
		gr_screen.render_primitives(&mat, PRIM_TYPE_LINES, &layout, 0, outline.n_verts, gr_immediate_buffer_handle,
			offset);

		gr_model_matrix_stack.pop();
	}
}

namespace {

void draw_insignia(const insignia_draw_data& data)
{
	const polymodel* pm = data.pm;
	if (pm == nullptr || pm->n_insignias <= 0 || !bm_is_valid(data.bitmap_num)) {
		return;
	}
	material mat;
	mat.set_texture_map(TM_BASE, data.bitmap_num);
	mat.set_depth_bias(1);
	mat.set_depth_mode(ZBUFFER_TYPE_READ);
	mat.set_cull_mode(false);
	if (!bm_has_alpha_channel(data.bitmap_num)) {
		mat.set_blend_mode(ALPHA_BLEND_ADDITIVE);
		mat.set_color(0.65f, 0.65f, 0.65f, 1.0f);
	} else {
		mat.set_blend_mode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
		mat.set_texture_type(TEX_TYPE_XPARENT);
		mat.set_color(1.0f, 1.0f, 1.0f, 0.65f);
	}
	if (data.clip_plane_set) {
		mat.set_clip_plane(data.clip_normal, data.clip_position);
	}

	for (int i = 0; i < pm->n_insignias; ++i) {
		const insignia& ins = pm->insignias[i];
		if (ins.detail_level != data.detail_level) {
			continue;
		}
		const int n_faces = std::min(ins.num_faces, MAX_INSIGNIA_FACES);
		for (int f = 0; f < n_faces; ++f) {
			vertex verts[3];
			bool usable = true;
			for (int k = 0; k < 3; ++k) {
				const int index = ins.faces[f][k];
				if (index < 0 || index >= MAX_INSIGNIA_VERTICES) {
					usable = false;
					break;
				}
				vec3d pos;
				vm_sum(&pos, &ins.vecs[index], &ins.offset);
				verts[k] = vertex();
				verts[k].view_pos = pos;
				verts[k].u = ins.u[f][k];
				verts[k].v = ins.v[f][k];
				// Lit by the scene as a face facing along its normal, 1.5 times as bright; without a
				// lighting module the face is drawn at full brightness.
				verts[k].r = verts[k].g = verts[k].b = 255;
				verts[k].a = 255;
			}
			if (usable) {
				g3_render_primitives_textured(&mat, verts, 3, PRIM_TYPE_TRIS, false);
			}
		}
	}
}

} // namespace

void model_draw_list::render_insignias()
{
	for (const insignia_draw_data& data : m_insignias) {
		if (data.clip_plane_set) {
			vec3d model_pos;
			vm_matrix4_get_position(&model_pos, &data.transform);
			vec3d to_model;
			vm_difference(&to_model, &model_pos, &data.clip_position);
			vm_normalize_in_place_safe(&to_model);
			if (vm_dot(&data.clip_normal, &to_model) < 0.0f) {
				continue;
			}
		}
		gr_model_matrix_stack.push_and_replace(data.transform);
		draw_insignia(data);
		gr_model_matrix_stack.pop();
	}
}

void model_draw_list::render_arcs()
{
	const int old_mode = gr_zbuffer_set(ZBUFFER_TYPE_READ);
	for (const arc_effect& arc : m_arcs) {
		gr_model_matrix_stack.push_and_replace(arc.transform);
		model_render_arc(&arc.v1, &arc.v2, arc.persistent_arc_points, &arc.primary,
			arc.has_secondary ? &arc.secondary : nullptr, arc.width, arc.segment_depth);
		gr_model_matrix_stack.pop();
	}
	gr_zbuffer_set(old_mode);
}

// ---------------------------------------------------------------------------------------------
// Arcs

void model_render_arc(const vec3d* v1, const vec3d* v2, const ZRK_vector<vec3d>* persistent_arc_points,
	const color* primary, const color* secondary, float arc_width, ubyte depth_limit)
{
	HCO_ASSERT_MSG(primary != nullptr, "primary");
	if (primary == nullptr) {
		return;
	}
	static ZRK_vector<vec3d> scratch;
	const ZRK_vector<vec3d>* points = persistent_arc_points;
	if (points == nullptr) {
		scratch.clear();
		scratch.push_back(*v1);
		model_interp_generate_arc_segment(scratch, v1, v2, depth_limit, 0);
		points = &scratch;
	}
	const int count = static_cast<int>(points->size());
	if (count < 2) {
		return;
	}
	g3_draw_rod(primary, count, points->data(), arc_width);
	if (secondary != nullptr) {
		g3_draw_rod(secondary, count, points->data(), arc_width * 0.33f);
	}
}
