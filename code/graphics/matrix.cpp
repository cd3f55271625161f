#include "graphics/matrix.h"

#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/util/UniformBufferManager.h"
#include "osapi/dialogs.h"

#include <cmath>

matrix4 gr_projection_matrix;
matrix4 gr_last_projection_matrix;
matrix4 gr_view_matrix;
matrix4 gr_last_view_matrix;
transform_stack gr_model_matrix_stack;
matrix4 gr_model_view_matrix;
matrix4 gr_env_texture_matrix;
matrix4 gr_texture_matrix;
float gr_near_plane = 0.0f;

bool htl_projection_matrix_set = false;
bool htl_view_matrix_set = false;
int modelview_matrix_depth = 1;
bool htl_2d_matrix_set = false;
int htl_2d_matrix_depth = 0;
bool matrix_uniforms_up_to_date = false;
bool scale_matrix_pushed = false;

bool motion_vectors_enabled = false;
bool Gr_drawing_right_eye = false;
float Gr_motion_scale_x = 0.0f;
float Gr_motion_scale_y = 0.0f;

namespace {

gr_eye_record Eye_records[2];
gr_jitter_record Jitter_record;

// The shaders' "matrixData" block.
struct matrix_uniforms {
	matrix4 modelViewMatrix;
	matrix4 projMatrix;
};
static_assert(sizeof(matrix_uniforms) == 128, "the matrix block is two 4x4 float matrices");

matrix4 identity4()
{
	matrix4 m;
	vm_matrix4_set_identity(&m);
	return m;
}

bool rendering_to_texture()
{
	return gr_screen.current_render_target != -1;
}

void recompute_model_view()
{
	vm_matrix4_multiply(&gr_model_view_matrix, &gr_view_matrix, &gr_model_matrix_stack.get_transform());
}

// The viewport of a 3D projection: the clip area, with the y origin at the bottom on the screen.
void set_3d_viewport()
{
	const screen& s = gr_screen;
	if (rendering_to_texture()) {
		gr_screen.set_viewport(s.offset_x, s.offset_y, s.clip_width, s.clip_height);
	} else {
		gr_screen.set_viewport(s.offset_x, s.max_h - s.offset_y - s.clip_height, s.clip_width, s.clip_height);
	}
}

// Pixels of the whole output, y down on the screen; a render target is read the other way up.
void set_whole_output_orthographic()
{
	const float w = static_cast<float>(gr_screen.max_w);
	const float h = static_cast<float>(gr_screen.max_h);
	if (rendering_to_texture()) {
		gr_create_orthographic_matrix(0.0f, w, 0.0f, h, -1.0f, 1.0f);
	} else {
		gr_create_orthographic_matrix(0.0f, w, h, 0.0f, -1.0f, 1.0f);
	}
}

bool depth_range_zero_to_one()
{
	return gr_screen.mode == GraphicsAPI::Vulkan;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Transform stack

transform_stack::transform_stack()
{
	clear();
}

void transform_stack::push(const vec3d* pos, const matrix* orient, const vec3d* scale)
{
	const vec3d p = pos != nullptr ? *pos : vm_zero_vector;
	const matrix o = orient != nullptr ? *orient : vm_identity_matrix;
	const vec3d k = scale != nullptr ? *scale : vm_make_vec(1.0f, 1.0f, 1.0f);

	matrix4 m;
	m.vec[0] = vm_vec4_make(o.rvec.x * k.x, o.rvec.y * k.x, o.rvec.z * k.x, 0.0f);
	m.vec[1] = vm_vec4_make(o.uvec.x * k.y, o.uvec.y * k.y, o.uvec.z * k.y, 0.0f);
	m.vec[2] = vm_vec4_make(o.fvec.x * k.z, o.fvec.y * k.z, o.fvec.z * k.z, 0.0f);
	m.vec[3] = vm_vec4_make(p.x, p.y, p.z, 1.0f);

	const matrix4 previous = m_current;
	vm_matrix4_multiply(&m_current, &previous, &m);
	m_stack.push_back(m_current);
}

void transform_stack::push_and_replace(const matrix4& transform)
{
	m_current = transform;
	m_stack.push_back(m_current);
}

void transform_stack::pop()
{
	if (m_stack.size() < 2) {
		return;
	}
	m_stack.pop_back();
	m_current = m_stack.back();
}

void transform_stack::clear()
{
	m_stack.clear();
	m_current = identity4();
	m_stack.push_back(m_current);
}

// ---------------------------------------------------------------------------------------------
// Projection, view and model matrices

void gr_matrix_init()
{
	gr_projection_matrix = identity4();
	gr_last_projection_matrix = identity4();
	gr_view_matrix = identity4();
	gr_last_view_matrix = identity4();
	gr_model_view_matrix = identity4();
	gr_texture_matrix = identity4();
	gr_model_matrix_stack.clear();
	gr_mark_matrices_dirty();
}

void gr_create_orthographic_matrix(float left, float right, float bottom, float top, float z_near, float z_far)
{
	matrix4& m = gr_projection_matrix;
	m = vm_zero_matrix4;
	m.a1d[0] = 2.0f / (right - left);
	m.a1d[5] = 2.0f / (top - bottom);
	m.a1d[12] = -(left + right) / (right - left);
	m.a1d[13] = -(bottom + top) / (top - bottom);
	m.a1d[15] = 1.0f;
	if (depth_range_zero_to_one()) {
		m.a1d[10] = -1.0f / (z_far - z_near);
		m.a1d[14] = -z_near / (z_far - z_near);
	} else {
		m.a1d[10] = -2.0f / (z_far - z_near);
		m.a1d[14] = -(z_near + z_far) / (z_far - z_near);
	}
}

void gr_create_frustum_matrix(float left, float right, float bottom, float top, float z_near, float z_far)
{
	matrix4& m = gr_projection_matrix;
	m = vm_zero_matrix4;
	m.a1d[0] = 2.0f * z_near / (right - left);
	m.a1d[5] = 2.0f * z_near / (top - bottom);
	m.a1d[8] = (left + right) / (right - left);
	m.a1d[9] = (bottom + top) / (top - bottom);
	m.a1d[11] = -1.0f;
	if (depth_range_zero_to_one()) {
		m.a1d[10] = -z_far / (z_far - z_near);
		m.a1d[14] = -z_far * z_near / (z_far - z_near);
	} else {
		m.a1d[10] = -(z_near + z_far) / (z_far - z_near);
		m.a1d[14] = -2.0f * z_far * z_near / (z_far - z_near);
	}
}

void gr_set_proj_matrix(const fov_t* fov, float aspect, float z_near, float z_far)
{
	set_3d_viewport();
	gr_last_projection_matrix = gr_projection_matrix;

	const bool flip_y = rendering_to_texture();
	if (const float* angle = std::get_if<float>(fov)) {
		const float half_height = std::tan(*angle * 0.5f) * z_near;
		const float half_width = half_height * aspect;
		if (flip_y) {
			gr_create_frustum_matrix(-half_width, half_width, half_height, -half_height, z_near, z_far);
		} else {
			gr_create_frustum_matrix(-half_width, half_width, -half_height, half_height, z_near, z_far);
		}
	} else {
		const auto& angles = std::get<asymmetric_fov>(*fov);
		const float left = std::tan(angles.left) * z_near;
		const float right = std::tan(angles.right) * z_near;
		const float bottom = std::tan(angles.down) * z_near;
		const float top = std::tan(angles.up) * z_near;
		if (flip_y) {
			gr_create_frustum_matrix(left, right, top, bottom, z_near, z_far);
		} else {
			gr_create_frustum_matrix(left, right, bottom, top, z_near, z_far);
		}
	}

	gr_near_plane = z_near;
	htl_projection_matrix_set = true;
	gr_mark_matrices_dirty();
}

void gr_create_view_matrix(matrix4* out, const vec3d* pos, const matrix* orient)
{
	// Rows right, up and back: the eye looks along -z in view space.
	matrix4& m = *out;
	m = vm_zero_matrix4;
	m.a1d[0] = orient->rvec.x;
	m.a1d[4] = orient->rvec.y;
	m.a1d[8] = orient->rvec.z;
	m.a1d[1] = orient->uvec.x;
	m.a1d[5] = orient->uvec.y;
	m.a1d[9] = orient->uvec.z;
	m.a1d[2] = -orient->fvec.x;
	m.a1d[6] = -orient->fvec.y;
	m.a1d[10] = -orient->fvec.z;
	m.a1d[12] = -vm_dot(pos, &orient->rvec);
	m.a1d[13] = -vm_dot(pos, &orient->uvec);
	m.a1d[14] = vm_dot(pos, &orient->fvec);
	m.a1d[15] = 1.0f;
}

void gr_set_view_matrix(const vec3d* pos, const matrix* orient)
{
	HCO_ASSERT(modelview_matrix_depth == 1);

	gr_create_view_matrix(&gr_view_matrix, pos, orient);
	gr_model_matrix_stack.clear();
	gr_model_view_matrix = gr_view_matrix;

	if (Cmdline_env) {
		gr_env_texture_matrix = vm_zero_matrix4;
		for (int row = 0; row < 3; ++row) {
			for (int column = 0; column < 3; ++column) {
				gr_env_texture_matrix.a1d[column * 4 + row] = gr_view_matrix.a1d[row * 4 + column];
			}
		}
		gr_env_texture_matrix.a1d[15] = 1.0f;
	}

	modelview_matrix_depth = 2;
	htl_view_matrix_set = true;
	gr_mark_matrices_dirty();
}

void gr_end_view_matrix()
{
	HCO_ASSERT(modelview_matrix_depth == 2);

	gr_model_matrix_stack.clear();
	gr_view_matrix = identity4();
	gr_model_view_matrix = identity4();
	modelview_matrix_depth = 1;
	htl_view_matrix_set = false;
	gr_mark_matrices_dirty();
}

void gr_push_model_matrix(const vec3d* pos, const matrix* orient)
{
	HCO_ASSERT(htl_view_matrix_set);

	gr_model_matrix_stack.push(pos != nullptr ? pos : &vm_zero_vector, orient != nullptr ? orient : &vm_identity_matrix);
	recompute_model_view();
	++modelview_matrix_depth;
	gr_mark_matrices_dirty();
}

void gr_push_model_matrix_angles(const pbh_angles* angles)
{
	matrix orient;
	vm_matrix_from_pbh(&orient, angles);
	gr_push_model_matrix(&vm_zero_vector, &orient);
}

void gr_pop_model_matrix()
{
	HCO_ASSERT(htl_view_matrix_set);

	gr_model_matrix_stack.pop();
	recompute_model_view();
	--modelview_matrix_depth;
	gr_mark_matrices_dirty();
}

void gr_push_scale_matrix(const vec3d* scale)
{
	if (scale->x == 1.0f && scale->y == 1.0f && scale->z == 1.0f) {
		return;
	}
	++modelview_matrix_depth;
	scale_matrix_pushed = true;
	gr_model_matrix_stack.push(nullptr, nullptr, scale);
	recompute_model_view();
	gr_mark_matrices_dirty();
}

void gr_pop_scale_matrix()
{
	if (!scale_matrix_pushed) {
		return;
	}
	gr_model_matrix_stack.pop();
	recompute_model_view();
	--modelview_matrix_depth;
	scale_matrix_pushed = false;
	gr_mark_matrices_dirty();
}

// ---------------------------------------------------------------------------------------------
// 2D matrices

void gr_set_2d_matrix()
{
	if (!htl_projection_matrix_set) {
		return;
	}
	HCO_ASSERT(htl_2d_matrix_set == 0);
	HCO_ASSERT(htl_2d_matrix_depth == 0);

	gr_screen.set_viewport(0, 0, gr_screen.max_w, gr_screen.max_h);
	gr_last_projection_matrix = gr_projection_matrix;
	set_whole_output_orthographic();

	gr_model_matrix_stack.push_and_replace(identity4());
	gr_last_view_matrix = gr_view_matrix;
	gr_view_matrix = identity4();
	recompute_model_view();

	++htl_2d_matrix_depth;
	htl_2d_matrix_set = true;
	gr_mark_matrices_dirty();
}

void gr_end_2d_matrix()
{
	if (!htl_2d_matrix_set) {
		return;
	}
	HCO_ASSERT(htl_2d_matrix_depth == 1);

	set_3d_viewport();
	gr_projection_matrix = gr_last_projection_matrix;
	gr_model_matrix_stack.pop();
	gr_view_matrix = gr_last_view_matrix;
	recompute_model_view();

	htl_2d_matrix_set = false;
	htl_2d_matrix_depth = 0;
	gr_mark_matrices_dirty();
}

void gr_set_2d_projection()
{
	if (!gr_initialised) {
		return;
	}
	gr_screen.set_viewport(0, 0, gr_screen.max_w, gr_screen.max_h);
	gr_last_projection_matrix = gr_projection_matrix;
	set_whole_output_orthographic();
	gr_mark_matrices_dirty();
}

void gr_reset_2d_view()
{
	gr_screen.set_viewport(0, 0, gr_screen.max_w, gr_screen.max_h);
	gr_last_projection_matrix = gr_projection_matrix;
	set_whole_output_orthographic();
	htl_projection_matrix_set = false;
	gr_mark_matrices_dirty();
}

// ---------------------------------------------------------------------------------------------
// Uniforms and the texture matrix

void gr_mark_matrices_dirty()
{
	matrix_uniforms_up_to_date = false;
}

void gr_matrix_set_uniforms()
{
	if (matrix_uniforms_up_to_date || gr_get_uniform_buffer_manager() == nullptr) {
		return;
	}
	graphics::DebugScope scope("Updating matrix uniforms");

	auto buffer = gr_get_uniform_buffer(uniform_block_type::Matrices, 1);
	auto* data = buffer.aligner().addTypedElement<matrix_uniforms>();
	if (data == nullptr) {
		return;
	}
	data->modelViewMatrix = gr_model_view_matrix;
	data->projMatrix = gr_projection_matrix;
	buffer.submitData();
	gr_screen.bind_uniform_buffer(
		uniform_block_type::Matrices, buffer.getBufferOffset(0), sizeof(matrix_uniforms), buffer.bufferHandle());

	matrix_uniforms_up_to_date = true;
}

void gr_set_texture_matrix(float u, float v, bool translate)
{
	gr_texture_matrix = identity4();
	if (translate) {
		gr_texture_matrix.a1d[12] = u;
		gr_texture_matrix.a1d[13] = v;
	}
}

// ---------------------------------------------------------------------------------------------
// Temporal eye records

gr_eye_record* gr_reset_eye_records()
{
	for (auto& record : Eye_records) {
		record.current_position = vm_zero_vector;
		record.previous_position = vm_zero_vector;
		record.history_reset = true;
	}
	return &Eye_records[0];
}

void gr_mark_eye_records_reset()
{
	for (auto& record : Eye_records) {
		record.history_reset = true;
	}
}

gr_eye_record* gr_get_eye_record(int index)
{
	if (index < 0 || index > 1) {
		return nullptr;
	}
	return &Eye_records[index];
}

gr_eye_record* gr_get_current_eye_record()
{
	return &Eye_records[Gr_drawing_right_eye ? 1 : 0];
}

gr_eye_record* gr_get_first_eye_record()
{
	return &Eye_records[0];
}

gr_jitter_record* gr_get_jitter_record()
{
	return &Jitter_record;
}

bool gr_take_temporal_reset()
{
	gr_eye_record* record = gr_get_current_eye_record();
	const bool reset = record->history_reset;
	record->history_reset = false;
	return reset;
}

void gr_copy_temporal_matrices(matrix4* current, matrix4* previous, gr_jitter_record* jitter)
{
	*current = Eye_records[0].current_view_proj;
	*previous = Eye_records[0].previous_view_proj;
	*jitter = Jitter_record;
}

void gr_get_temporal_matrices(gr_temporal_matrices* out)
{
	if (!motion_vectors_enabled) {
		return;
	}
	out->current_view_proj = Eye_records[0].current_view_proj;
	out->previous_view_proj = Eye_records[0].previous_view_proj;
	out->motion_scale_x = Gr_motion_scale_x;
	out->motion_scale_y = Gr_motion_scale_y;
}
