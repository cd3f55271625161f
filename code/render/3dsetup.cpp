// The 3D frame, the view and the instance stack.

#include "render/3d.h"

#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "osapi/dialogs.h"
#include "render/3dclipper.h"

#include <cmath>

int G3_count = 0;
int Canvas_width = 0;
int Canvas_height = 0;
float Canv_w2 = 0.0f;
float Canv_h2 = 0.0f;
vec3d Window_scale = {1.0f, 1.0f, 1.0f};
fov_t View_zoom = 0.0f;
fov_t Proj_fov = 0.0f;
vec3d Matrix_scale = {1.0f, 1.0f, 1.0f};
vec3d View_position = vm_zero_vector;
matrix View_matrix = vm_identity_matrix;
matrix Unscaled_matrix = vm_identity_matrix;
vec3d Eye_position = vm_zero_vector;
matrix Eye_matrix = vm_identity_matrix;
matrix Object_matrix = vm_identity_matrix;
vec3d Object_position = vm_zero_vector;
int instance_depth = 0;

namespace {

// What an instance push saves and its pop restores.
struct instance_context {
	matrix view_matrix;
	vec3d view_position;
	matrix object_matrix;
	vec3d object_position;
};

instance_context Instance_stack[MAX_INSTANCE_DEPTH];

fov_t scaled_fov(const fov_t& fov, float factor)
{
	if (const float* single = std::get_if<float>(&fov)) {
		return *single * factor;
	}
	asymmetric_fov angles = std::get<asymmetric_fov>(fov);
	angles.left *= factor;
	angles.right *= factor;
	angles.up *= factor;
	angles.down *= factor;
	return angles;
}

} // namespace

float g3_fov_width(const fov_t* fov)
{
	if (const float* single = std::get_if<float>(fov)) {
		return *single;
	}
	const auto& angles = std::get<asymmetric_fov>(*fov);
	return angles.right - angles.left;
}

void g3_start_frame(int zbuffer)
{
	HCO_ASSERT(G3_count == 0);
	++G3_count;

	Canvas_width = gr_screen.clip_width;
	Canvas_height = gr_screen.clip_height;

	g3_init_free_points();

	const float width = static_cast<float>(Canvas_width);
	const float height = static_cast<float>(Canvas_height);
	Window_scale.y = Window_scale.z = 1.0f;
	Canv_w2 = width * 0.5f;
	Canv_h2 = height * 0.5f;
	Window_scale.x = height * gr_screen.aspect / width;

	gr_screen.zbuffer_clear(zbuffer != 0 ? 1 : 0);
}

void g3_end_frame()
{
	--G3_count;
	HCO_ASSERT(G3_count == 0);
	// A frame ended without being started is reported; the count does not go below 0.
	if (G3_count < 0) {
		G3_count = 0;
	}
	g3_init_free_points();
}

int g3_in_frame()
{
	return G3_count;
}

void g3_scale_view_matrix()
{
	Unscaled_matrix = View_matrix;
	Matrix_scale = Window_scale;

	if (const float* angle = std::get_if<float>(&Proj_fov)) {
		const float t = std::tan(*angle * 0.5f);
		const float inverse = 1.0f / t;
		Matrix_scale.x = inverse * Window_scale.x;
		Matrix_scale.y = Window_scale.y * inverse;
	} else {
		const auto& angles = std::get<asymmetric_fov>(Proj_fov);
		Matrix_scale.x = 2.0f / (std::tan(angles.right) - std::tan(angles.left));
		Matrix_scale.y = 2.0f / (std::tan(angles.up) - std::tan(angles.down));
	}

	vm_scale_in_place(&View_matrix.rvec, Matrix_scale.x);
	vm_scale_in_place(&View_matrix.uvec, Matrix_scale.y);
	vm_scale_in_place(&View_matrix.fvec, Matrix_scale.z);
}

void g3_set_view_matrix(const vec3d* eye, const matrix* orient, const fov_t* zoom)
{
	HCO_ASSERT(G3_count == 1);

	View_zoom = *zoom;
	View_position = *eye;
	View_matrix = *orient;
	Proj_fov = scaled_fov(*zoom, PROJ_FOV_FACTOR);

	Eye_matrix = *orient;
	Eye_position = *eye;

	g3_scale_view_matrix();

	Object_matrix = vm_identity_matrix;
	Object_position = vm_zero_vector;
}

void g3_start_instance_matrix(const vec3d* pos, const matrix* orient, bool set_api)
{
	HCO_ASSERT(G3_count == 1);
	// A push past the stack is refused, so that nothing is written beyond it.
	HCO_ASSERT(instance_depth<MAX_INSTANCE_DEPTH);
	if (instance_depth < 0 || instance_depth >= MAX_INSTANCE_DEPTH) {
		return;
	}

	instance_context& saved = Instance_stack[instance_depth];
	saved.view_matrix = View_matrix;
	saved.view_position = View_position;
	saved.object_matrix = Object_matrix;
	saved.object_position = Object_position;
	++instance_depth;

	const matrix& o = orient != nullptr ? *orient : vm_identity_matrix;

	if (pos != nullptr) {
		vec3d d;
		vm_difference(&d, &View_position, pos);
		View_position = vm_make_vec(vm_dot(&d, &o.rvec), vm_dot(&d, &o.uvec), vm_dot(&d, &o.fvec));

		vec3d world_pos;
		vm_local_to_world_dir(&world_pos, pos, &saved.object_matrix);
		vm_add_to(&Object_position, &world_pos);
	}

	matrix transposed;
	vm_matrix_transpose_copy(&transposed, &o);
	vm_matrix_multiply(&View_matrix, &saved.view_matrix, &transposed);
	vm_matrix_multiply(&Object_matrix, &o, &saved.object_matrix);

	if (set_api) {
		gr_push_model_matrix(pos != nullptr ? pos : &vm_zero_vector, &o);
	}
}

void g3_start_instance_angles(const pbh_angles* angles)
{
	matrix orient = vm_identity_matrix;
	if (angles != nullptr) {
		vm_matrix_from_pbh(&orient, angles);
	}
	g3_start_instance_matrix(&vm_zero_vector, &orient, true);
}

void g3_start_instance_matrix4(const matrix4* m)
{
	matrix orient;
	vm_matrix_from_floats(&orient, m->a1d[0], m->a1d[1], m->a1d[2], m->a1d[4], m->a1d[5], m->a1d[6], m->a1d[8],
		m->a1d[9], m->a1d[10]);
	const vec3d pos = vm_make_vec(m->a1d[12], m->a1d[13], m->a1d[14]);
	g3_start_instance_matrix(&pos, &orient, true);
}

void g3_done_instance(bool set_api)
{
	HCO_ASSERT(G3_count == 1);

	// A pop with nothing pushed is refused and leaves the view as it is.
	--instance_depth;
	HCO_ASSERT(instance_depth >= 0);
	if (instance_depth < 0) {
		instance_depth = 0;
		return;
	}
	const instance_context& saved = Instance_stack[instance_depth];
	View_matrix = saved.view_matrix;
	View_position = saved.view_position;
	Object_matrix = saved.object_matrix;
	Object_position = saved.object_position;

	if (set_api) {
		gr_pop_model_matrix();
	}
}
