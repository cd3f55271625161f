// Debug views of a model drawn through the 3D drawing layer: bounding boxes, the shield mesh, paths,
// bay paths and dock points.

#include "model/model_internal.h"

#include "graphics/2d.h"
#include "model/modelrender.h"
#include "render/3d.h"
#include "render/3ddraw.h"

#include <strings.h>

namespace {

// Box edges over the corner order of bounding_box_corners.
constexpr int BOX_EDGES[12][2] = {
	{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

void draw_box_edges(const vec3d corners[8])
{
	for (const auto& edge : BOX_EDGES) {
		g3_draw_line_3d_current(&corners[edge[0]], &corners[edge[1]]);
	}
}

void set_debug_color(int r, int g, int b)
{
	color clr;
	gr_init_alpha_color(&clr, r, g, b, 255);
	gr_set_color_record(&clr);
}

// The depth mode off for the duration of a drawing, restored afterwards.
class depth_off {
  public:
	depth_off() : m_saved(gr_zbuffer_set(0)) {}
	~depth_off() { gr_zbuffer_set(m_saved); }
	depth_off(const depth_off&) = delete;
	depth_off& operator=(const depth_off&) = delete;

  private:
	int m_saved;
};

} // namespace

void model_draw_bounding_box(const polymodel* pm, const bsp_info* submodel, uint64_t flags)
{
	if (pm == nullptr || (flags & MR_OUTLINE_ONLY_ALT) != 0) {
		return;
	}
	set_debug_color(128, 0, 0);
	g3_draw_sphere_ez(&vm_zero_vector, 2.0f);
	if (submodel != nullptr) {
		if (submodel->parent == -1) {
			set_debug_color(0, 128, 0);
			g3_draw_sphere_ez(&pm->center_of_mass, 1.0f);
		}
		set_debug_color(0, 0, 128);
		g3_draw_sphere_ez(&submodel->geometric_center, 0.9f);
		set_debug_color(128, 128, 128);
		draw_box_edges(submodel->bounding_box);
		return;
	}
	set_debug_color(128, 0, 0);
	draw_box_edges(pm->bounding_box);
}

void model_draw_shield_mesh(const polymodel* pm, uint64_t flags)
{
	if (pm == nullptr || (flags & MR_OUTLINE_ONLY_ALT) != 0) {
		return;
	}
	set_debug_color(0, 0, 200);
	const model_shield& shield = pm->shield;
	for (int i = 0; i < shield.n_tris; ++i) {
		const shield_tri& tri = shield.tris[static_cast<size_t>(i)];
		bool usable = true;
		for (int k = 0; k < 3; ++k) {
			usable = usable && tri.verts[k] >= 0 && tri.verts[k] < shield.n_verts;
		}
		if (!usable || !g3_check_normal_facing(&shield.verts[static_cast<size_t>(tri.verts[0])].pos, &tri.norm)) {
			continue;
		}
		vertex v[3];
		for (int k = 0; k < 3; ++k) {
			g3_rotate_vertex(&v[k], &shield.verts[static_cast<size_t>(tri.verts[k])].pos);
		}
		for (int k = 0; k < 3; ++k) {
			vertex a = v[k];
			vertex b = v[(k + 1) % 3];
			g3_draw_line(&a, &b);
		}
	}
}

void model_draw_paths(int model_num, uint64_t flags)
{
	if ((flags & MR_OUTLINE_ONLY_ALT) != 0) {
		return;
	}
	const polymodel* pm = model_get(model_num);
	if (pm == nullptr) {
		return;
	}
	depth_off depth;
	for (int i = 0; i < pm->n_paths; ++i) {
		const model_path& path = pm->paths[static_cast<size_t>(i)];
		for (int j = 0; j < path.nverts; ++j) {
			const mp_vert& point = path.verts[static_cast<size_t>(j)];
			if (point.radius > 0.0f) {
				set_debug_color(0, 0, 255);
			} else {
				set_debug_color(255, 0, 0);
			}
			g3_draw_sphere_current(&point.pos, 0.5f);
			if (j > 0) {
				g3_draw_line_3d_current(&path.verts[static_cast<size_t>(j - 1)].pos, &point.pos);
			}
		}
	}
}

void model_draw_bay_paths(int model_num)
{
	const polymodel* pm = model_get(model_num);
	if (pm == nullptr) {
		return;
	}
	depth_off depth;
	set_debug_color(0, 255, 255);
	for (int i = 0; i < pm->n_paths; ++i) {
		const model_path& path = pm->paths[static_cast<size_t>(i)];
		if (strncasecmp(path.name, "$bay", 4) != 0) {
			continue;
		}
		for (int j = 1; j < path.nverts; ++j) {
			g3_draw_line_3d_current(&path.verts[static_cast<size_t>(j - 1)].pos, &path.verts[static_cast<size_t>(j)].pos);
		}
	}
}

void model_draw_dock_points(int model_num)
{
	const polymodel* pm = model_get(model_num);
	if (pm == nullptr) {
		return;
	}
	depth_off depth;
	set_debug_color(0, 255, 0);
	for (int i = 0; i < pm->n_docks; ++i) {
		const dock_bay& bay = pm->docking_bays[static_cast<size_t>(i)];
		for (int j = 0; j < bay.num_slots && j < MAX_DOCK_SLOTS; ++j) {
			g3_draw_sphere_current(&bay.pnt[j], 2.0f);
			vec3d tip;
			vm_sum_scaled(&tip, &bay.pnt[j], &bay.norm[j], 10.0f);
			g3_draw_line_3d_current(&bay.pnt[j], &tip);
		}
	}
}
