#include "render/3ddraw.h"

#include "bmpman/bmpman.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/render.h"
#include "graphics/shapes.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "render/3dclipper.h"
#include "render/3ddraw_internal.h"

#include <algorithm>
#include <cmath>

namespace {

bool stub_renderer_active()
{
	return gr_screen.mode == GraphicsAPI::Stub;
}

// Offsets of the vertex record's fields, which renderer layouts point at.
constexpr size_t VERTEX_POSITION = 0;
constexpr size_t VERTEX_SCREEN = 12;
constexpr size_t VERTEX_TEXCOORD = 24;
constexpr size_t VERTEX_COLOR = 32;

// Appends the vertices to the immediate buffer and draws them; in a 2D projection when orthographic.
void draw_vertices(material* mat, primitive_type prim, vertex_layout* layout, const vertex* verts, int n,
	bool orthographic)
{
	if (orthographic) {
		gr_render_primitives_2d_immediate(mat, prim, layout, n, verts, sizeof(vertex) * static_cast<size_t>(n));
	} else {
		gr_render_primitives_immediate(mat, prim, layout, n, verts, sizeof(vertex) * static_cast<size_t>(n));
	}
}

void set_vertex_color(vertex* v, const color* c, ubyte alpha)
{
	v->r = c->red;
	v->g = c->green;
	v->b = c->blue;
	v->a = alpha;
}

// The bitmap's world size for a radius: 2r on its smaller side, the larger side by its aspect.
void bitmap_world_size(int bitmap, float radius, float* width, float* height, int* bw_out, int* bh_out)
{
	*width = radius * 2.0f;
	*height = radius * 2.0f;
	int bw = 0;
	int bh = 0;
	if (bm_inited && bitmap >= 0) {
		bm_get_info(bitmap, &bw, &bh);
	}
	if (bw > 0 && bh > 0) {
		if (bw < bh) {
			*height = static_cast<float>(bh) * *width / static_cast<float>(bw);
		} else if (bh < bw) {
			*width = static_cast<float>(bw) * *height / static_cast<float>(bh);
		}
	}
	if (bw_out != nullptr) {
		*bw_out = bw;
	}
	if (bh_out != nullptr) {
		*bh_out = bh;
	}
}

// False when the point cannot be drawn: behind the eye or not projectable.
bool project_visible(vertex* pnt)
{
	if (pnt->codes & CC_BEHIND) {
		return false;
	}
	if (!(pnt->flags & PF_PROJECTED)) {
		g3_project_vertex(pnt);
	}
	return !(pnt->flags & PF_OVERFLOW);
}

void draw_sphere_mesh(const color* c, const vec3d* pos, float radius)
{
	if (stub_renderer_active()) {
		return;
	}
	g3_start_instance_matrix(pos, &vm_identity_matrix, true);
	const vec3d scale = vm_make_vec(radius, radius, radius);
	gr_push_scale_matrix(&scale);

	material mat;
	mat.set_depth_mode(ZBUFFER_TYPE_FULL);
	mat.set_blend_mode(ALPHA_BLEND_NONE);
	mat.set_cull_mode(false);
	mat.set_color(*c);
	gr_screen.sphere(&mat, radius);

	gr_pop_scale_matrix();
	g3_done_instance(true);
}

void render_shield_icon(const color* c, const shield_icon_coords* coords)
{
	if (stub_renderer_active()) {
		return;
	}
	graphics::DebugScope scope("Render shield icon");

	vertex verts[6] = {};
	for (int i = 0; i < 6; ++i) {
		int x = coords->x[i];
		int y = coords->y[i];
		gr_resize_screen_pos(&x, &y, nullptr, nullptr, GR_RESIZE_FULL);
		verts[i].screen_x = static_cast<float>(x);
		verts[i].screen_y = static_cast<float>(y);
		verts[i].screen_w = 0.1f;
		// The outer corners fade out; the two inner ones carry the colour's alpha.
		set_vertex_color(&verts[i], c, (i == 1 || i == 3) ? c->alpha : 0);
		verts[i].flags = PF_PROJECTED;
	}

	material mat;
	mat.set_blend_mode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	mat.set_depth_mode(ZBUFFER_TYPE_NONE);
	mat.set_color(1.0f, 1.0f, 1.0f, 1.0f);
	mat.set_cull_mode(false);

	vertex_layout layout;
	layout.add_vertex_component(vertex_format::SCREEN_POS, sizeof(vertex), VERTEX_SCREEN);
	layout.add_vertex_component(vertex_format::COLOR4, sizeof(vertex), VERTEX_COLOR);
	draw_vertices(&mat, PRIM_TYPE_TRISTRIP, &layout, verts, 6, true);
}

} // namespace

int g3_draw_line(vertex* p0, vertex* p1)
{
	HCO_ASSERT(G3_count == 1);

	if (p0->codes & p1->codes) {
		return 0;
	}
	const ubyte codes_or = p0->codes | p1->codes;
	if (!(codes_or & CC_BEHIND)) {
		g3_project_vertex(p0);
		g3_project_vertex(p1);
		if (!(p0->flags & PF_OVERFLOW) && !(p1->flags & PF_OVERFLOW)) {
			gr_line_between_vertices(p0, p1);
			return 0;
		}
	}
	g3_clip_and_draw_line(p0, p1, codes_or);
	return 0;
}

bool g3_clip_and_draw_line(vertex* p0, vertex* p1, ubyte codes_or)
{
	bool drawn = false;
	g3_clip_line(&p0, &p1, codes_or);
	if ((p0->codes & p1->codes) == 0 && !((p0->codes | p1->codes) & CC_BEHIND)) {
		g3_project_vertex(p0);
		g3_project_vertex(p1);
		if (!(p0->flags & PF_OVERFLOW) && !(p1->flags & PF_OVERFLOW)) {
			gr_line_between_vertices(p0, p1);
			drawn = true;
		}
	}
	if (p0->flags & PF_TEMP_POINT) {
		g3_free_temp_point(p0);
	}
	if (p1->flags & PF_TEMP_POINT) {
		g3_free_temp_point(p1);
	}
	return drawn;
}

void g3_draw_line_3d(const color* c, bool depth, const vec3d* start, const vec3d* end)
{
	if (stub_renderer_active()) {
		return;
	}
	material mat;
	mat.set_depth_mode(depth ? ZBUFFER_TYPE_READ : ZBUFFER_TYPE_NONE);
	mat.set_cull_mode(false);
	mat.set_color(*c);
	mat.set_blend_mode(c->is_alpha_color ? ALPHA_BLEND_ALPHA_BLEND_ALPHA : ALPHA_BLEND_NONE);

	vertex_layout layout;
	layout.add_vertex_component(vertex_format::POSITION3, sizeof(vec3d), 0);
	const vec3d points[2] = {*start, *end};
	gr_render_primitives_immediate(&mat, PRIM_TYPE_LINES, &layout, 2, points, sizeof(points));
}

void g3_draw_line_3d_current(bool depth, const vec3d* start, const vec3d* end)
{
	g3_draw_line_3d(&gr_screen.current_color, depth, start, end);
}

void g3_draw_line_3d_current(const vec3d* start, const vec3d* end)
{
	g3_draw_line_3d_current(true, start, end);
}

void g3_draw_rod(const color* c, int num_points, const vec3d* points, float width)
{
	HCO_ASSERT(num_points >= 2);
	HCO_ASSERT((num_points * 2) <= MAX_ROD_VERTS);
	if (stub_renderer_active()) {
		return;
	}

	vertex verts[MAX_ROD_VERTS] = {};
	int nv = 0;
	for (int i = 0; i < num_points; ++i) {
		// The last two slots stay for the last pair; a longer rod stops where the array ends.
		if (nv > MAX_ROD_VERTS - 2) {
			dialogs_report_warning(LOCATION, "Hit high-water mark (%i) in g3_draw_rod()!!\n", MAX_ROD_VERTS);
			break;
		}
		const vec3d& point = points[i];

		vec3d to_eye;
		vm_difference(&to_eye, &View_position, &point);
		vec3d eye_dir;
		vm_normalize_into_safe(&eye_dir, &to_eye);

		vec3d along;
		if (i == 0) {
			vm_difference(&along, &points[1], &points[0]);
		} else if (i == num_points - 1) {
			vm_difference(&along, &points[num_points - 1], &points[num_points - 2]);
		} else {
			vm_difference(&along, &points[i + 1], &points[i - 1]);
		}
		vm_normalize_in_place_safe(&along);

		vec3d side;
		vm_cross(&side, &along, &eye_dir);

		vertex& left = verts[nv++];
		vm_sum_scaled(&left.view_pos, &point, &side, width * 0.5f);
		left.u = 1.0f;
		left.v = static_cast<float>(i);
		set_vertex_color(&left, c, c->alpha);

		vertex& right = verts[nv++];
		vm_difference_scaled(&right.view_pos, &point, &side, width * 0.5f);
		right.u = 0.0f;
		right.v = static_cast<float>(i);
		set_vertex_color(&right, c, c->alpha);
	}

	HCO_ASSERT((nv >= 4) && !(nv % 2));
	if (nv < 4) {
		return;
	}

	material mat;
	mat.set_depth_mode(ZBUFFER_TYPE_READ);
	mat.set_blend_mode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);

	vertex_layout layout;
	layout.add_vertex_component(vertex_format::POSITION3, sizeof(vertex), VERTEX_POSITION);
	layout.add_vertex_component(vertex_format::COLOR4, sizeof(vertex), VERTEX_COLOR);
	draw_vertices(&mat, PRIM_TYPE_TRISTRIP, &layout, verts, nv, false);
}

int g3_horizon_crossings(horizon_point points[4])
{
	const float xs = Matrix_scale.x;
	const float ys = Matrix_scale.y;
	const float zs = Matrix_scale.z;
	const float ux = Unscaled_matrix.rvec.y;
	const float uy = Unscaled_matrix.uvec.y;
	const float uz = Unscaled_matrix.fvec.y;

	// The plane's value at the four canvas corners.
	const float p = xs * uy * zs;
	const float q = ys * ux * zs;
	const float r = xs * ys * uz;
	const float e = r + p + q;
	const float f = r - p - q;
	const float g = r + p - q;
	const float h = r - p + q;

	if ((e < 0.0f && f < 0.0f && g < 0.0f && h < 0.0f) || (e > 0.0f && f > 0.0f && g > 0.0f && h > 0.0f)) {
		return 0;
	}

	int count = 0;
	if ((g > 0.0f) != (f > 0.0f)) {
		points[count++] = {0.0f, std::fabs(g * Canv_h2 / p)};
	}
	if ((g > 0.0f) != (e > 0.0f)) {
		points[count++] = {std::fabs(g * Canv_w2 / q), 0.0f};
	}
	if ((e > 0.0f) != (h > 0.0f)) {
		points[count++] = {static_cast<float>(Canvas_width - 1), std::fabs(e * Canv_h2 / p)};
	}
	if ((h > 0.0f) != (f > 0.0f)) {
		points[count++] = {std::fabs(f * Canv_w2 / q), static_cast<float>(Canvas_height - 1)};
	}
	return count;
}

void g3_draw_horizon_line()
{
	HCO_ASSERT(G3_count == 1);

	horizon_point points[4];
	const int count = g3_horizon_crossings(points);
	if (count == 0) {
		return;
	}
	if (count != 2) {
		outwnd_log("HORZ: Wrong number of points (%d)\n", count);
		return;
	}
	if (points[1].x < points[0].x) {
		std::swap(points[0], points[1]);
	}
	gr_line(static_cast<float>(static_cast<int>(points[0].x)), static_cast<float>(static_cast<int>(points[0].y)),
		static_cast<float>(static_cast<int>(points[1].x)), static_cast<float>(static_cast<int>(points[1].y)),
		GR_RESIZE_NONE);
}

void g3_render_shield_icon(const color* c, const shield_icon_coords* coords)
{
	render_shield_icon(c, coords);
}

void g3_render_shield_icon(const shield_icon_coords* coords)
{
	render_shield_icon(&gr_screen.current_color, coords);
}

int g3_get_bitmap_dims(int bitmap, vertex* pnt, float radius, int* x, int* y, int* w, int* h, int* size)
{
	HCO_ASSERT(G3_count == 1);

	float width;
	float height;
	int bw;
	int bh;
	bitmap_world_size(bitmap, radius, &width, &height, &bw, &bh);

	if (!project_visible(pnt)) {
		return 1;
	}

	const float z = pnt->view_pos.z;
	*w = static_cast<int>(width * Canv_w2 / z * Matrix_scale.x);
	*h = static_cast<int>(height * Canv_h2 / z * Matrix_scale.y);
	*x = static_cast<int>(pnt->screen_x - static_cast<float>(*w / 2));
	*y = static_cast<int>(pnt->screen_y - static_cast<float>(*h / 2));
	*size = std::max(bw, bh);
	return 0;
}

void g3_draw_bitmap(material* mat, vertex* pnt, float radius, bool absolute_size)
{
	HCO_ASSERT(G3_count == 1);

	float width;
	float height;
	bitmap_world_size(mat->get_texture_map(TM_BASE), radius, &width, &height, nullptr, nullptr);

	if (!project_visible(pnt)) {
		return;
	}

	float sw = static_cast<float>(gr_screen.clip_width) * width / 2.0f * Matrix_scale.x;
	float sh = static_cast<float>(gr_screen.clip_height) * height / 2.0f * Matrix_scale.y;
	float depth;
	float w;
	if (absolute_size) {
		depth = 100000.0f;
		w = 1.0f / depth;
	} else {
		const float z = pnt->view_pos.z;
		sw /= z;
		sh /= z;
		depth = z - radius / 2.0f;
		if (depth <= 0.0f) {
			depth = 0.0f;
			w = 0.0f;
		} else {
			w = 1.0f / depth;
		}
	}

	vertex corners[2] = {};
	corners[0].screen_x = pnt->screen_x - sw / 2.0f;
	corners[0].screen_y = pnt->screen_y - sh / 2.0f;
	corners[0].view_pos.z = depth;
	corners[0].screen_w = w;
	corners[0].u = 0.0f;
	corners[0].v = 0.0f;
	corners[1].screen_x = corners[0].screen_x + sw;
	corners[1].screen_y = corners[0].screen_y + sh;
	corners[1].u = 1.0f;
	corners[1].v = 1.0f;
	g3_draw_2d_quad_clipped(mat, &corners[0], &corners[1]);
}

void g3_draw_2d_quad_clipped(material* mat, const vertex* top_left, const vertex* bottom_right)
{
	float x0 = top_left->screen_x;
	float y0 = top_left->screen_y;
	float x1 = bottom_right->screen_x;
	float y1 = bottom_right->screen_y;
	float u0 = top_left->u;
	float v0 = top_left->v;
	float u1 = bottom_right->u;
	float v1 = bottom_right->v;

	const float left = static_cast<float>(gr_screen.clip_left);
	const float right = static_cast<float>(gr_screen.clip_right);
	const float top = static_cast<float>(gr_screen.clip_top);
	const float bottom = static_cast<float>(gr_screen.clip_bottom);

	if (x1 <= x0 || y1 <= y0) {
		return;
	}
	if (x1 < left || x0 > right || y1 < top || y0 > bottom) {
		return;
	}

	// Texture coordinates follow a moved edge across the unclipped extent.
	const float du = (u1 - u0) / (x1 - x0);
	const float dv = (v1 - v0) / (y1 - y0);
	if (x0 < left) {
		u0 += (left - x0) * du;
		x0 = left;
	}
	if (x1 > right) {
		u1 -= (x1 - right) * du;
		x1 = right;
	}
	if (y0 < top) {
		v0 += (top - y0) * dv;
		y0 = top;
	}
	if (y1 > bottom) {
		v1 -= (y1 - bottom) * dv;
		y1 = bottom;
	}

	const int ix0 = static_cast<int>(x0);
	const int iy0 = static_cast<int>(y0);
	const int ix1 = static_cast<int>(x1);
	const int iy1 = static_cast<int>(y1);
	if (ix1 <= ix0 || iy1 <= iy0) {
		return;
	}

	vertex verts[4] = {};
	const float xs[4] = {static_cast<float>(ix0), static_cast<float>(ix1), static_cast<float>(ix1),
		static_cast<float>(ix0)};
	const float ys[4] = {static_cast<float>(iy0), static_cast<float>(iy0), static_cast<float>(iy1),
		static_cast<float>(iy1)};
	const float us[4] = {u0, u1, u1, u0};
	const float vs[4] = {v0, v0, v1, v1};
	for (int i = 0; i < 4; ++i) {
		verts[i].screen_x = xs[i];
		verts[i].screen_y = ys[i];
		verts[i].u = us[i];
		verts[i].v = vs[i];
		verts[i].view_pos.z = top_left->view_pos.z;
		verts[i].screen_w = top_left->screen_w;
		verts[i].flags = PF_PROJECTED;
	}
	g3_render_primitives_textured(mat, verts, 4, PRIM_TYPE_TRIFAN, true);
}

void g3_render_rect_oriented(material* mat, const vec3d* pos, const matrix* ori, float half_width,
	float half_height)
{
	if (half_width == 0.0f || half_height == 0.0f) {
		return;
	}
	HCO_ASSERT(pos != NULL);
	HCO_ASSERT(ori != NULL);
	if (pos == nullptr || ori == nullptr) {
		return;
	}

	const float corner_x[4] = {half_width, -half_width, -half_width, half_width};
	const float corner_y[4] = {half_height, half_height, -half_height, -half_height};
	const float us[4] = {1.0f, 0.0f, 0.0f, 1.0f};
	const float vs[4] = {0.0f, 0.0f, 1.0f, 1.0f};

	vertex verts[4] = {};
	for (int i = 0; i < 4; ++i) {
		vec3d p = *pos;
		vm_add_scaled_to(&p, &ori->rvec, corner_x[i]);
		vm_add_scaled_to(&p, &ori->uvec, corner_y[i]);
		verts[i].view_pos = p;
		verts[i].u = us[i];
		verts[i].v = vs[i];
	}
	g3_render_primitives_textured(mat, verts, 4, PRIM_TYPE_TRIFAN, false);
}

void g3_render_rect_oriented_normal(material* mat, const vec3d* norm, float half_width, float half_height)
{
	HCO_ASSERT(norm != nullptr && vm_vec_is_normalized(norm));
	if (norm == nullptr) {
		return;
	}
	matrix orient = vm_identity_matrix;
	orient.fvec = *norm;
	vm_matrix_rebuild_from_fvec(&orient);
	g3_render_rect_oriented(mat, &vm_zero_vector, &orient, half_width, half_height);
}

int g3_draw_sphere(vertex* pnt, float radius)
{
	HCO_ASSERT(G3_count == 1);

	if (!project_visible(pnt)) {
		return 0;
	}
	const int diameter = static_cast<int>(radius * Matrix_scale.x * Canv_w2 / pnt->view_pos.z * 2.0f);
	gr_circle(static_cast<int>(pnt->screen_x), static_cast<int>(pnt->screen_y), diameter, GR_RESIZE_NONE);
	return 0;
}

int g3_draw_sphere_ez(const vec3d* pnt, float radius)
{
	HCO_ASSERT(G3_count == 1);

	vertex pt = {};
	if (g3_rotate_vertex(&pt, pnt) != 0) {
		return 0;
	}
	g3_project_vertex(&pt);
	if (!(pt.flags & PF_OVERFLOW)) {
		g3_draw_sphere(&pt, radius);
	}
	return 0;
}

void g3_draw_sphere_scaled(const color* c, const vec3d* pos, float radius)
{
	draw_sphere_mesh(c, pos, radius);
}

// The renderer's sphere is a unit mesh drawn with the current matrices, so these scale it as well:
// otherwise every sphere would come out the same size whatever radius was asked for.
void g3_draw_sphere_color(const color* c, const vec3d* pos, float radius)
{
	draw_sphere_mesh(c, pos, radius);
}

void g3_draw_sphere_current(const vec3d* pos, float radius)
{
	draw_sphere_mesh(&gr_screen.current_color, pos, radius);
}

bool g3_check_normal_facing(const vec3d* v, const vec3d* norm)
{
	HCO_ASSERT(G3_count == 1);
	vec3d to_eye;
	vm_difference(&to_eye, &View_position, v);
	return vm_dot(&to_eye, norm) > 0.0f;
}

void g3_render_primitives_textured(material* mat, vertex* verts, int n, primitive_type prim, bool orthographic)
{
	if (stub_renderer_active()) {
		return;
	}
	vertex_layout layout;
	if (orthographic) {
		layout.add_vertex_component(vertex_format::SCREEN_POS, sizeof(vertex), VERTEX_SCREEN);
	} else {
		layout.add_vertex_component(vertex_format::POSITION3, sizeof(vertex), VERTEX_POSITION);
	}
	layout.add_vertex_component(vertex_format::TEX_COORD2, sizeof(vertex), VERTEX_TEXCOORD);
	draw_vertices(mat, prim, &layout, verts, n, orthographic);
}

void g3_render_primitives_colored(material* mat, vertex* verts, int n, primitive_type prim, bool orthographic)
{
	if (stub_renderer_active()) {
		return;
	}
	vertex_layout layout;
	if (orthographic) {
		layout.add_vertex_component(vertex_format::SCREEN_POS, sizeof(vertex), VERTEX_SCREEN);
	} else {
		layout.add_vertex_component(vertex_format::POSITION3, sizeof(vertex), VERTEX_POSITION);
	}
	layout.add_vertex_component(vertex_format::COLOR4, sizeof(vertex), VERTEX_COLOR);
	draw_vertices(mat, prim, &layout, verts, n, orthographic);
}

void g3_render_triangle_textured_colored(material* mat, vertex* verts)
{
	if (stub_renderer_active()) {
		return;
	}
	vertex_layout layout;
	layout.add_vertex_component(vertex_format::POSITION3, sizeof(vertex), VERTEX_POSITION);
	layout.add_vertex_component(vertex_format::TEX_COORD2, sizeof(vertex), VERTEX_TEXCOORD);
	layout.add_vertex_component(vertex_format::COLOR4, sizeof(vertex), VERTEX_COLOR);
	draw_vertices(mat, PRIM_TYPE_TRIFAN, &layout, verts, 3, false);
}

void g3_render_lines(material* mat, vertex* verts, int n)
{
	if (stub_renderer_active()) {
		return;
	}
	vertex_layout layout;
	layout.add_vertex_component(vertex_format::POSITION3, sizeof(vertex), VERTEX_POSITION);
	draw_vertices(mat, PRIM_TYPE_LINES, &layout, verts, n, false);
}

void g3_spherical_to_cartesian(vec3d* out, float r, float theta, float phi)
{
	out->x = r * std::cos(VM_PI * theta);
	out->y = r * std::sin(VM_PI * theta) * std::sin(VM_TWO_PI * phi);
	out->z = r * std::sin(VM_PI * theta) * std::cos(VM_TWO_PI * phi);
}
