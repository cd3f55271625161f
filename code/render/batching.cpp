#include "render/batching.h"

#include "bmpman/bmpman.h"
#include "globalincs/memory.h"
#include "graphics/material.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/shapes.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "render/3d.h"
#include "tracing/tracing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

namespace {

std::map<batch_info, primitive_batch> Batching_primitives;
std::map<std::pair<uint32_t, primitive_type>, primitive_batch_buffer> Batching_buffers;
// The 1x1 white texture of lasers, made on first use; -1 until then.
int Batching_white_texture = -1;

// Square root of 2: a sprite's corners lie this far out along the diagonals of its radius.
constexpr float SPRITE_CORNER_SCALE = 1.4142135f;

int batch_texture(int texture)
{
	if (!bm_inited || !bm_is_valid(texture)) {
		return -1;
	}
	return bm_get_base_frame(texture, nullptr);
}

// The batch a texture's add goes into, checked for the one primitive type adds build.
primitive_batch* batch_for(int texture, int mat_type, int thruster = 0)
{
	primitive_batch* batch = batching_find_batch(texture, mat_type, thruster);
	HCO_ASSERT(batch->get_render_info().prim_type == PRIM_TYPE_TRIS);
	return batch;
}

// The frame index a texture takes in its batch's texture array.
float frame_index(int texture, const primitive_batch* batch)
{
	return static_cast<float>(texture - batch->get_render_info().texture);
}

// A bitmap with its own alpha channel fades by its alpha; any other is added and fades by
// darkening.
color color_from_alpha(int texture, float alpha)
{
	const int a = std::max(0, std::min(255, static_cast<int>(alpha * 255.0f)));
	color c;
	if (bm_inited && texture >= 0 && bm_has_alpha_channel(texture)) {
		gr_init_alpha_color(&c, 255, 255, 255, a);
	} else {
		gr_init_alpha_color(&c, a, a, a, 255);
	}
	return c;
}

batch_vertex make_vertex(const vec3d& position, float u, float v, float frame, const color& c, float radius,
	float w = 1.0f)
{
	batch_vertex out{};
	out.position = position;
	out.tex_coord.x = u;
	out.tex_coord.y = v;
	out.tex_coord.z = frame;
	out.tex_coord.w = w;
	out.r = c.red;
	out.g = c.green;
	out.b = c.blue;
	out.a = c.alpha;
	out.radius = radius;
	return out;
}

// The unit vector, (1, 0, 0) for one too short to have a direction.
vec3d unit(const vec3d& v)
{
	vec3d out;
	vm_normalize_into_safe(&out, &v);
	return out;
}

void add_sprite(int texture, int mat_type, const vec3d& position, const vec3d& up, float radius, float alpha,
	float depth)
{
	primitive_batch* batch = batch_for(texture, mat_type);

	vec3d centre = position;
	if (depth != 0.0f) {
		vec3d to_eye;
		vm_difference(&to_eye, &View_position, &position);
		const vec3d dir = unit(to_eye);
		vm_add_scaled_to(&centre, &dir, depth);
	}

	vec3d right;
	vm_cross(&right, &View_matrix.fvec, &up);
	right = unit(right);
	vec3d down_up;
	vm_cross(&down_up, &View_matrix.fvec, &right);

	const float h = radius * SPRITE_CORNER_SCALE;
	vec3d corners[4];
	const float signs[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
	for (int i = 0; i < 4; ++i) {
		corners[i] = centre;
		vm_add_scaled_to(&corners[i], &right, signs[i][0] * h);
		vm_add_scaled_to(&corners[i], &down_up, signs[i][1] * h);
	}

	const color c = color_from_alpha(texture, alpha);
	const float frame = frame_index(texture, batch);
	const batch_vertex v0 = make_vertex(corners[0], 0.0f, 1.0f, frame, c, radius);
	const batch_vertex v1 = make_vertex(corners[1], 1.0f, 1.0f, frame, c, radius);
	const batch_vertex v2 = make_vertex(corners[2], 0.0f, 0.0f, frame, c, radius);
	const batch_vertex v3 = make_vertex(corners[3], 1.0f, 0.0f, frame, c, radius);
	batch->add_triangle(v0, v1, v2);
	batch->add_triangle(v1, v3, v2);
}

// Two triangles from p0 to p1, w0 to each side at p0 and w1 at p1, turned to face the eye.
void add_beam_geometry(primitive_batch* batch, int texture, const vec3d& p0, const vec3d& p1, float w0, float w1,
	const color& c, float radius)
{
	vec3d along;
	vm_difference(&along, &p0, &p1);
	const vec3d d = unit(along);

	const vec3d* ends[2] = {&p0, &p1};
	vec3d sides[2];
	for (int i = 0; i < 2; ++i) {
		vec3d to_eye;
		vm_difference(&to_eye, &View_position, ends[i]);
		const vec3d e = unit(to_eye);
		vec3d side;
		vm_cross(&side, &d, &e);
		sides[i] = unit(side);
	}

	vec3d start_minus, start_plus, end_minus, end_plus;
	vm_difference_scaled(&start_minus, &p0, &sides[0], w0);
	vm_sum_scaled(&start_plus, &p0, &sides[0], w0);
	vm_difference_scaled(&end_minus, &p1, &sides[1], w1);
	vm_sum_scaled(&end_plus, &p1, &sides[1], w1);

	const float frame = frame_index(texture, batch);
	batch->add_triangle(make_vertex(start_minus, 0.0f, 0.0f, frame, c, radius),
		make_vertex(end_minus, 1.0f, 0.0f, frame, c, radius), make_vertex(end_plus, 1.0f, 1.0f, frame, c, radius));
	batch->add_triangle(make_vertex(start_minus, 0.0f, 0.0f, frame, c, radius),
		make_vertex(end_plus, 1.0f, 1.0f, frame, c, radius), make_vertex(start_plus, 0.0f, 1.0f, frame, c, radius));
}

// The white dot lasers are textured with: a 1x1 render target filled once.
int laser_texture()
{
	if (Batching_white_texture >= 0) {
		return Batching_white_texture;
	}
	Batching_white_texture = bm_make_render_target(1, 1, 0);
	if (Batching_white_texture < 0) {
		return Batching_white_texture;
	}

	const int previous_target = gr_screen.current_render_target;
	if (bm_set_render_target(Batching_white_texture, -1)) {
		const color saved = gr_active_color();
		color white;
		gr_init_color(&white, 255, 255, 255);
		gr_set_color_record(&white);
		gr_line(0.0f, 0.0f, 0.0f, 0.0f, GR_RESIZE_NONE);
		gr_set_color_record(&saved);
		bm_set_render_target(previous_target, -1);
	}
	return Batching_white_texture;
}

primitive_batch_buffer* buffer_for(uint32_t flags, primitive_type prim)
{
	const auto key = std::make_pair(flags, prim);
	auto found = Batching_buffers.find(key);
	if (found != Batching_buffers.end()) {
		return &found->second;
	}
	primitive_batch_buffer buffer;
	buffer.layout_flags = flags;
	buffer.layout = batching_layout_from_flags(flags);
	buffer.prim_type = prim;
	buffer.buffer_num = gr_screen.create_buffer(BufferType::Vertex, BufferUsageHint::Streaming, false);
	return &Batching_buffers.emplace(key, std::move(buffer)).first->second;
}

void render_item(primitive_batch_buffer* buffer, const batch_render_item& item)
{
	graphics::DebugScope scope("Batching render item");
	tracing_scope trace(tracing::RenderBatchItem);

	const int first = static_cast<int>(item.first);
	const int count = static_cast<int>(item.count);
	const int texture = item.info.texture;
	switch (item.info.mat_type) {
	case BATCH_KIND_PARTICLE: {
		particle_material mat;
		material_set_particle(&mat, texture, buffer->prim_type == PRIM_TYPE_POINTS);
		mat.set_extra_flag_1(true);
		gr_screen.render_primitives_particle(&mat, buffer->prim_type, &buffer->layout, first, count,
			buffer->buffer_num);
		break;
	}
	case BATCH_KIND_DISTORTION: {
		distortion_material mat;
		material_set_distortion(&mat, texture, item.info.thruster != 0);
		gr_screen.render_primitives_distortion(&mat, PRIM_TYPE_TRIS, &buffer->layout, first, count,
			buffer->buffer_num);
		break;
	}
	case BATCH_KIND_OPAQUE_BITMAP: {
		batched_bitmap_material mat;
		material_set_opaque_scaled(&mat, texture, 2.0f);
		mat.set_extra_flag_1(true);
		gr_screen.render_primitives_batched(&mat, PRIM_TYPE_TRIS, &buffer->layout, first, count, buffer->buffer_num);
		break;
	}
	default: {
		batched_bitmap_material mat;
		material_set_unlit(&mat, texture, 1.0f, 2.0f);
		mat.set_extra_flag_1(true);
		gr_screen.render_primitives_batched(&mat, PRIM_TYPE_TRIS, &buffer->layout, first, count, buffer->buffer_num);
		break;
	}
	}
}

void load_buffers(bool render_distortions)
{
	graphics::DebugScope scope("Batching load buffers");
	tracing_scope trace(tracing::LoadBatchingBuffers);

	for (auto& entry : Batching_buffers) {
		entry.second.desired_buffer_size = 0;
	}
	for (auto& entry : Batching_primitives) {
		primitive_batch& batch = entry.second;
		const batch_info& info = batch.get_render_info();
		if ((info.mat_type == BATCH_KIND_DISTORTION) != render_distortions || batch.num_verts() == 0) {
			continue;
		}
		primitive_batch_buffer* buffer = buffer_for(batching_layout_flags(info), info.prim_type);
		buffer->items.push_back({info, 0, batch.num_verts(), &batch});
		buffer->desired_buffer_size += batch.num_verts() * sizeof(batch_vertex);
	}

	for (auto& entry : Batching_buffers) {
		primitive_batch_buffer& buffer = entry.second;
		// Only grows, to exactly what a render needs, so that steady frames allocate nothing.
		if (buffer.buffer_size < buffer.desired_buffer_size) {
			free(buffer.buffer_ptr);
			buffer.buffer_ptr = mem_allocate_checked(buffer.desired_buffer_size);
			buffer.buffer_size = buffer.desired_buffer_size;
		}
		size_t running = 0;
		for (auto& item : buffer.items) {
			const auto& verts = item.batch->vertices();
			memcpy(static_cast<char*>(buffer.buffer_ptr) + running * sizeof(batch_vertex), verts.data(),
				verts.size() * sizeof(batch_vertex));
			item.first = running;
			running += verts.size();
			item.batch->clear();
		}
		if (buffer.buffer_num.isValid()) {
			gr_screen.update_buffer_data(buffer.buffer_num, buffer.buffer_size, buffer.buffer_ptr);
		}
	}
}

} // namespace

bool batch_info::operator<(const batch_info& other) const
{
	if (mat_type != other.mat_type) {
		return mat_type < other.mat_type;
	}
	if (texture != other.texture) {
		return texture < other.texture;
	}
	if (prim_type != other.prim_type) {
		return prim_type < other.prim_type;
	}
	return thruster < other.thruster;
}

void primitive_batch::add_triangle(const batch_vertex& v0, const batch_vertex& v1, const batch_vertex& v2)
{
	m_vertices.push_back(v0);
	m_vertices.push_back(v1);
	m_vertices.push_back(v2);
}

uint32_t batching_layout_flags(const batch_info& info)
{
	if (info.prim_type == PRIM_TYPE_POINTS) {
		return BATCH_LAYOUT_POSITION | BATCH_LAYOUT_TEX_COORD | BATCH_LAYOUT_RADIUS | BATCH_LAYOUT_UVEC;
	}
	uint32_t flags = BATCH_LAYOUT_POSITION | BATCH_LAYOUT_COLOR | BATCH_LAYOUT_TEX_COORD;
	if (info.mat_type == BATCH_KIND_PARTICLE || info.mat_type == BATCH_KIND_DISTORTION) {
		flags |= BATCH_LAYOUT_RADIUS;
	}
	// Only the Vulkan back end's effect shaders read motion.
	if (gr_screen.mode == GraphicsAPI::Vulkan) {
		flags |= BATCH_LAYOUT_MOTION;
	}
	return flags;
}

vertex_layout batching_layout_from_flags(uint32_t flags)
{
	vertex_layout layout;
	const size_t stride = sizeof(batch_vertex);
	if (flags & BATCH_LAYOUT_POSITION) {
		layout.add_vertex_component(vertex_format::POSITION3, stride, offsetof(batch_vertex, position));
	}
	if (flags & BATCH_LAYOUT_TEX_COORD) {
		layout.add_vertex_component(vertex_format::TEX_COORD4, stride, offsetof(batch_vertex, tex_coord));
	}
	if (flags & BATCH_LAYOUT_COLOR) {
		layout.add_vertex_component(vertex_format::COLOR4, stride, offsetof(batch_vertex, r));
	}
	if (flags & BATCH_LAYOUT_RADIUS) {
		layout.add_vertex_component(vertex_format::RADIUS, stride, offsetof(batch_vertex, radius));
	}
	if (flags & BATCH_LAYOUT_UVEC) {
		layout.add_vertex_component(vertex_format::UVEC, stride, offsetof(batch_vertex, uvec));
	}
	if (flags & BATCH_LAYOUT_MOTION) {
		layout.add_vertex_component(vertex_format::MOTION_VECTOR, stride, offsetof(batch_vertex, motion));
	}
	return layout;
}

primitive_batch* batching_find_batch(int texture, int mat_type, int thruster)
{
	batch_info info;
	info.mat_type = mat_type;
	info.texture = batch_texture(texture);
	info.prim_type = PRIM_TYPE_TRIS;
	info.thruster = thruster;
	auto found = Batching_primitives.find(info);
	if (found == Batching_primitives.end()) {
		found = Batching_primitives.emplace(info, primitive_batch(info)).first;
	}
	return &found->second;
}

void batching_add_quad(int texture, vertex verts[4], float taper)
{
	HCO_ASSERT_MSG((texture >= 0), "batching_add_quad() attempted for invalid texture");
	if (texture < 0) {
		return;
	}
	primitive_batch* batch = batch_for(texture, BATCH_KIND_BITMAP);
	const float frame = frame_index(texture, batch);

	batch_vertex out[4];
	for (int i = 0; i < 4; ++i) {
		color c;
		gr_init_alpha_color(&c, verts[i].r, verts[i].g, verts[i].b, verts[i].a);
		// The far edge carries the taper for the shader's perspective-correct mapping.
		const float w = i < 2 ? 1.0f : taper;
		const float v = i == 2 ? verts[i].v * taper : verts[i].v;
		out[i] = make_vertex(verts[i].view_pos, verts[i].u, v, frame, c, 0.0f, w);
	}
	batch->add_triangle(out[0], out[1], out[2]);
	batch->add_triangle(out[0], out[2], out[3]);
}

void batching_add_bitmap(int texture, vertex* pnt, float radius, float alpha, float depth)
{
	HCO_ASSERT_MSG((texture >= 0), "batching_add_bitmap() attempted for invalid texture");
	if (texture < 0) {
		return;
	}
	add_sprite(texture, BATCH_KIND_BITMAP, pnt->view_pos, View_matrix.uvec, radius, alpha, depth);
}

void batching_add_volume_bitmap(int texture, vertex* pnt, int /*orient*/, float radius, float alpha, float depth)
{
	HCO_ASSERT_MSG((texture >= 0), "batching_add_volume_bitmap() attempted for invalid texture");
	if (texture < 0) {
		return;
	}
	const int kind = gr_screen.is_capable(gr_capability::CAPABILITY_SOFT_PARTICLES) ? BATCH_KIND_PARTICLE
																					 : BATCH_KIND_BITMAP;
	add_sprite(texture, kind, pnt->view_pos, View_matrix.uvec, radius, alpha, depth);
}

void batching_add_volume_bitmap_rotated(int texture, vertex* pnt, float angle, float radius, float alpha,
	float depth)
{
	HCO_ASSERT_MSG((texture >= 0), "batching_add_volume_bitmap_rotated() attempted for invalid texture");
	if (texture < 0) {
		return;
	}
	const int kind = gr_screen.is_capable(gr_capability::CAPABILITY_SOFT_PARTICLES) ? BATCH_KIND_PARTICLE
																					 : BATCH_KIND_BITMAP;
	if (angle < 0.0f) {
		angle += VM_TWO_PI;
	} else if (angle > VM_TWO_PI) {
		angle -= VM_TWO_PI;
	}
	vec3d up;
	vm_rotate_point_about_line(&up, &View_matrix.uvec, angle, &vm_zero_vector, &View_matrix.fvec);
	add_sprite(texture, kind, pnt->view_pos, up, radius, alpha, depth);
}

void batching_add_polygon(int texture, const vec3d* pos, const matrix* orient, float width, float height,
	float alpha)
{
	HCO_ASSERT_MSG((texture >= 0), "batching_add_polygon() attempted for invalid texture");
	if (texture < 0) {
		return;
	}
	if (width == 0.0f || height == 0.0f) {
		return;
	}
	HCO_ASSERT(pos != NULL);
	HCO_ASSERT(orient != NULL);
	if (pos == nullptr || orient == nullptr) {
		return;
	}

	primitive_batch* batch = batch_for(texture, BATCH_KIND_BITMAP);
	const float frame = frame_index(texture, batch);
	const color c = color_from_alpha(texture, alpha);
	const float radius = std::max(width / 2.0f, height / 2.0f);

	const float corner_x[4] = {width, -width, -width, width};
	const float corner_y[4] = {height, height, -height, -height};
	const float us[4] = {1.0f, 0.0f, 0.0f, 1.0f};
	const float vs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
	batch_vertex out[4];
	for (int i = 0; i < 4; ++i) {
		vec3d p = *pos;
		vm_add_scaled_to(&p, &orient->rvec, corner_x[i]);
		vm_add_scaled_to(&p, &orient->uvec, corner_y[i]);
		out[i] = make_vertex(p, us[i], vs[i], frame, c, radius);
	}
	batch->add_triangle(out[0], out[1], out[2]);
	batch->add_triangle(out[0], out[2], out[3]);
}

void batching_add_beam(int texture, const vec3d* start, const vec3d* end, float width, float intensity)
{
	HCO_ASSERT_MSG((texture >= 0), "batching_add_beam() attempted for invalid texture");
	if (texture < 0) {
		return;
	}
	primitive_batch* batch = batch_for(texture, BATCH_KIND_BITMAP);
	add_beam_geometry(batch, texture, *start, *end, width, width, color_from_alpha(texture, intensity), width);
}

void batching_add_beam_distortion(int texture, const vec3d* start, const vec3d* end, float width, float intensity,
	float offset)
{
	HCO_ASSERT_MSG((texture >= 0), "batching_add_beam_distortion() attempted for invalid texture");
	if (texture < 0) {
		return;
	}
	if (!gr_screen.is_capable(gr_capability::CAPABILITY_DISTORTION)) {
		return;
	}
	primitive_batch* batch = batch_for(texture, BATCH_KIND_DISTORTION, 1);
	add_beam_geometry(batch, texture, *start, *end, width, width, color_from_alpha(texture, intensity),
		offset > 0.0f ? offset : width);
}

void batching_add_laser(const color* c, const vec3d* p0, const vec3d* p1, float width_start, float width_end,
	bool blended)
{
	if (width_start < 0.0f) {
		outwnd_log("Warning: Neither end of a 3D line can have negative width. Attempted to draw a line with %f "
				   "widthStart. Changing value to zero.\n",
			width_start);
		width_start = 0.0f;
	}
	if (width_end < 0.0f) {
		outwnd_log("Warning: Neither end of a 3D line can have negative width. Attempted to draw a line with %f "
				   "widthEnd. Changing value to zero.\n",
			width_end);
		width_end = 0.0f;
	}
	if (width_start <= 0.0f && width_end <= 0.0f) {
		outwnd_log("Warning: The width of a 3D line should be > 0 on at least one tip. Attempted to draw a line with "
				   "%f to %f. Line will not be drawn.\n",
			width_start, width_end);
		return;
	}

	const int texture = laser_texture();
	// Without a renderer that makes render targets (the stub) there is nothing to draw with.
	if (texture < 0) {
		return;
	}
	primitive_batch* batch = batch_for(texture, blended ? BATCH_KIND_BITMAP : BATCH_KIND_OPAQUE_BITMAP);
	add_beam_geometry(batch, texture, *p0, *p1, width_start, width_end, *c, width_start);
}

void batching_render_batch_buffer(primitive_batch_buffer* buffer)
{
	for (int kind = BATCH_KIND_BITMAP; kind <= BATCH_KIND_OPAQUE_BITMAP; ++kind) {
		for (const auto& item : buffer->items) {
			if (item.info.mat_type == kind) {
				render_item(buffer, item);
			}
		}
	}
	buffer->items.clear();
}

void batching_render_all(bool render_distortions)
{
	graphics::DebugScope scope("Batching render all");

	load_buffers(render_distortions);
	for (auto& entry : Batching_buffers) {
		graphics::DebugScope buffer_scope("Batching render buffer");
		tracing_scope trace(tracing::RenderBatchBuffer);
		batching_render_batch_buffer(&entry.second);
	}
	gr_screen.clear_states();
}

void batching_free_buffers()
{
	for (auto& entry : Batching_buffers) {
		free(entry.second.buffer_ptr);
		entry.second.buffer_ptr = nullptr;
		entry.second.buffer_size = 0;
	}
}

void batching_reset()
{
	batching_free_buffers();
	for (auto& entry : Batching_buffers) {
		if (entry.second.buffer_num.isValid()) {
			gr_screen.delete_buffer(entry.second.buffer_num);
		}
	}
	Batching_buffers.clear();
	Batching_primitives.clear();
	Batching_white_texture = -1;
}
