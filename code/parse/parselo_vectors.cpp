// Vectors, orientations and angles after a key, and lists of vectors.

#include "parse/parselo.h"

#include "math/vecmat.h"
#include "parse/parselo_internal.h"

namespace {

// Degrees in tables, radians in the records.
constexpr float DEGREES_TO_RADIANS = 0.017453292f;

void stuff_parenthesized(float* values, int count, const char* what)
{
	skip_white_space();
	if (*Mp != '(') {
		error_display(1, "Reading parenthesized %s.  Found [%c].  Expected '('.\n", what, *Mp);
		throw parse::ParseException("Syntax error");
	}
	++Mp;
	for (int i = 0; i < count; ++i) {
		stuff_float(&values[i]);
	}
	skip_white_space();
	if (*Mp != ')') {
		error_display(1, "Reading parenthesized %s.  Found [%c].  Expected ')'.\n", what, *Mp);
		throw parse::ParseException("Syntax error");
	}
	++Mp;
}

} // namespace

void stuff_vec3d(vec3d* v)
{
	stuff_float(&v->x);
	stuff_float(&v->y);
	stuff_float(&v->z);
}

void stuff_vec2d(float* v)
{
	stuff_float(&v[0]);
	stuff_float(&v[1]);
}

void stuff_parenthesized_vec3d(vec3d* v)
{
	stuff_parenthesized(v->a1d, 3, "vec3d");
}

void stuff_parenthesized_vec2d(float* v)
{
	stuff_parenthesized(v, 2, "vec2d");
}

void stuff_matrix(matrix* m)
{
	for (float& value : m->a1d) {
		stuff_float(&value);
	}
	vm_matrix_fix_degenerate(m);
}

void stuff_angles_degrees(pbh_angles* a)
{
	float pitch = 0.0f;
	float heading = 0.0f;
	float bank = 0.0f;
	stuff_float(&pitch);
	stuff_float(&heading);
	stuff_float(&bank);
	a->p = pitch * DEGREES_TO_RADIANS;
	a->h = heading * DEGREES_TO_RADIANS;
	a->b = bank * DEGREES_TO_RADIANS;
}

void stuff_vec3d_list(ZRK_vector<vec3d>& list)
{
	list.clear();
	parse_list_items("vec3d", [&]() {
		vec3d v{};
		stuff_parenthesized_vec3d(&v);
		list.push_back(v);
	});
}

