// Rotation of points into view space, clip codes, projection to the screen and back.

#include "render/3d.h"

#include "osapi/dialogs.h"
#include "tracing/tracing.h"

#include <cmath>

namespace {

void count_rotation()
{
	// Wraps instead of overflowing: the counter only feeds the trace.
	auto& counter = tracing::NumRotations;
	counter.value = static_cast<int32_t>(static_cast<uint32_t>(counter.value) + 1u);
	tracing_record_value(counter, static_cast<float>(counter.value));
}

ubyte codes_of(float x, float y, float z)
{
	ubyte codes = 0;
	if (x > z) {
		codes |= CC_OFF_RIGHT;
	}
	if (y > z) {
		codes |= CC_OFF_TOP;
	}
	if (x < -z) {
		codes |= CC_OFF_LEFT;
	}
	if (y < -z) {
		codes |= CC_OFF_BOT;
	}
	if (z < 0.0f) {
		codes |= CC_BEHIND;
	}
	return codes;
}

// d in view space: the dot products with the scaled view axes, then the shift that maps an
// off-centre view onto the symmetric clip volume |x| <= z, |y| <= z.
vec3d view_space(const vec3d& d)
{
	vec3d out = vm_make_vec(vm_dot(&d, &View_matrix.rvec), vm_dot(&d, &View_matrix.uvec), vm_dot(&d, &View_matrix.fvec));
	if (const auto* angles = std::get_if<asymmetric_fov>(&Proj_fov)) {
		const float tan_left = std::tan(angles->left);
		const float tan_right = std::tan(angles->right);
		const float tan_up = std::tan(angles->up);
		const float tan_down = std::tan(angles->down);
		out.x -= (tan_right + tan_left) * out.z / (tan_right - tan_left);
		out.y -= (tan_down + tan_up) * out.z / (tan_up - tan_down);
	}
	return out;
}

} // namespace

ubyte g3_code_vector(const vec3d* p)
{
	return codes_of(p->x, p->y, p->z);
}

ubyte g3_code_vertex(vertex* p)
{
	p->codes = g3_code_vector(&p->view_pos);
	return p->codes;
}

ubyte g3_rotate_vertex(vertex* dest, const vec3d* world)
{
	count_rotation();
	vec3d d;
	vm_difference(&d, world, &View_position);
	dest->view_pos = view_space(d);
	dest->flags = 0;
	return g3_code_vertex(dest);
}

ubyte g3_rotate_vector(vec3d* dest, const vec3d* world)
{
	HCO_ASSERT(G3_count == 1);
	count_rotation();
	vec3d d;
	vm_difference(&d, world, &View_position);
	*dest = view_space(d);
	return g3_code_vector(dest);
}

ubyte g3_rotate_faraway_vertex(vertex* dest, const vec3d* world)
{
	HCO_ASSERT(G3_count == 1);
	count_rotation();
	dest->view_pos = view_space(*world);
	dest->flags = 0;
	return g3_code_vertex(dest);
}

ubyte g3_transfer_vertex(vertex* dest, const vec3d* view_space_point)
{
	dest->view_pos = *view_space_point;
	dest->codes = 0;
	dest->flags = 0;
	return 0;
}

ubyte g3_project_vertex(vertex* p)
{
	HCO_ASSERT(G3_count == 1);

	if (p->flags & PF_PROJECTED) {
		return p->flags;
	}

	const float z = p->view_pos.z;
	if (z == 0.0f) {
		p->screen_x = p->screen_y = p->screen_w = 0.0f;
		p->flags |= PF_PROJECTED | PF_OVERFLOW;
		return p->flags;
	}

	const float w = 1.0f / z;
	if (z < 0.0f) {
		p->flags |= PF_OVERFLOW;
	}

	// Divided by |z|: a point behind the eye lands mirrored in front of it, so a line towards it
	// still points the right way on the screen until it is clipped.
	const float width = static_cast<float>(Canvas_width);
	const float height = static_cast<float>(Canvas_height);
	const float abs_w = std::fabs(w);
	p->screen_x = (width + width * p->view_pos.x * abs_w) * 0.5f;
	p->screen_y = (height - height * p->view_pos.y * abs_w) * 0.5f;
	p->screen_w = w > 1.0f ? 1.0f : (w < -1.0f ? -1.0f : w);

	p->flags |= PF_PROJECTED;
	return p->flags;
}

void g3_point_to_vec_delayed(vec3d* dest, int sx, int sy)
{
	vec3d local;
	local.x = (static_cast<float>(sx) - Canv_w2) / Canv_w2 * Matrix_scale.z / Matrix_scale.x;
	local.y = -(static_cast<float>(sy) - Canv_h2) / Canv_h2 * Matrix_scale.z / Matrix_scale.y;
	local.z = 1.0f;
	vm_normalize_in_place(&local);
	vm_local_to_world_dir(dest, &local, &Unscaled_matrix);
}

void g3_point_to_vec(vec3d* dest, int sx, int sy)
{
	HCO_ASSERT(G3_count == 1);
	g3_point_to_vec_delayed(dest, sx, sy);
}
