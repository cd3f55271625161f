#include "render/3dclipper.h"

#include "osapi/dialogs.h"

#include <utility>

namespace {

vertex Temp_points[TMAP_MAX_TEMP_POINTS];
vertex* Free_points[TMAP_MAX_TEMP_POINTS];
int Free_point_num = 0;

} // namespace

void g3_init_free_points()
{
	for (int i = 0; i < TMAP_MAX_TEMP_POINTS; ++i) {
		Free_points[i] = &Temp_points[i];
	}
	Free_point_num = 0;
}

int g3_temp_points_in_use()
{
	return Free_point_num;
}

vertex* g3_get_temp_point()
{
	// Callers hold two at most; running out means a leak, and taking one more would read past
	// the free list.
	HCO_ASSERT_MSG(Free_point_num < TMAP_MAX_TEMP_POINTS, "The pool of temporary points is used up!");
	if (Free_point_num >= TMAP_MAX_TEMP_POINTS) {
		return nullptr;
	}
	vertex* p = Free_points[Free_point_num++];
	p->flags = PF_TEMP_POINT;
	return p;
}

void g3_free_temp_point(vertex* p)
{
	HCO_ASSERT(p->flags & PF_TEMP_POINT);
	if (!(p->flags & PF_TEMP_POINT) || Free_point_num <= 0) {
		return;
	}
	p->flags &= ~PF_TEMP_POINT;
	Free_points[--Free_point_num] = p;
}

vertex* g3_clip_edge(int plane_flag, vertex* on, vertex* off)
{
	vertex* p = g3_get_temp_point();
	if (p == nullptr) {
		return nullptr;
	}

	// c is the coordinate the plane bounds, signed so that the plane is c = z.
	const bool uses_x = plane_flag == CC_OFF_LEFT || plane_flag == CC_OFF_RIGHT;
	const float sign = (plane_flag == CC_OFF_LEFT || plane_flag == CC_OFF_BOT) ? -1.0f : 1.0f;
	const float c_on = sign * (uses_x ? on->view_pos.x : on->view_pos.y);
	const float c_off = sign * (uses_x ? off->view_pos.x : off->view_pos.y);
	const float a = c_on - on->view_pos.z;
	const float b = c_off - off->view_pos.z;
	const float t = a / (a - b);

	p->view_pos.x = on->view_pos.x + (off->view_pos.x - on->view_pos.x) * t;
	p->view_pos.y = on->view_pos.y + (off->view_pos.y - on->view_pos.y) * t;
	// Exactly on the plane, so the new point gets no code for it.
	p->view_pos.z = sign * (uses_x ? p->view_pos.x : p->view_pos.y);

	g3_code_vertex(p);
	return p;
}

void g3_clip_line(vertex** p0, vertex** p1, ubyte codes_or)
{
	static const ubyte PLANES[] = {CC_OFF_LEFT, CC_OFF_RIGHT, CC_OFF_BOT, CC_OFF_TOP};
	for (const ubyte plane : PLANES) {
		if (!(codes_or & plane)) {
			continue;
		}
		if ((*p0)->codes & plane) {
			std::swap(*p0, *p1);
		}
		vertex* old = *p1;
		vertex* clipped = g3_clip_edge(plane, *p0, old);
		if (clipped == nullptr) {
			// Without a temporary point the line stays as it is; the renderer still clips it.
			return;
		}
		*p1 = clipped;
		codes_or = (*p0)->codes | (*p1)->codes;
		if (old->flags & PF_TEMP_POINT) {
			g3_free_temp_point(old);
		}
	}
}
