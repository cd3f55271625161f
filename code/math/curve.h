#pragma once
// Keyframed curves: named functions from one float to another, defined by keyframes and an
// interpolation rule per span. Thirty easing curves are built in and the curve tables add more;
// other tables refer to curves by name (or define one inline) and keep the index into Curves.

#include "globalincs/types.h"

#include <cstdint>

enum class CurveInterpFunction : int32_t { Constant = 0, Linear = 1, Polynomial = 2, Circular = 3, Curve = 4 };

struct curve_point {
	float x;
	float y;
};

struct curve_keyframe {
	curve_point pos;
	// Shapes the span from this keyframe to the next; the last keyframe's is never used.
	CurveInterpFunction interp_func;
	// Polynomial: the exponent. Curve: the referenced curve's index, stored as a float.
	float param1;
	// Polynomial and Circular: above 0 eases in, otherwise eases out.
	float param2;
};

struct Curve {
	ZRK_string name;
	ZRK_vector<curve_keyframe> keyframes;
};

// Every curve of the run, referred to by index (-1 none). Only appended to after start-up, so an
// index stays valid.
extern ZRK_vector<Curve> Curves;

// Empties Curves, appends the thirty built-in easing curves (indices 0 to 29), then reads
// curves.tbl (when there is one) and every *-crv.tbm.
void curves_init();
// Reads one curve table; a parse error abandons the rest of the file and is logged.
void parse_curve_table(const char* filename);
// Reads a curve reference at the parse cursor: a name, or "(" and an inline curve, which is
// appended to Curves. A name not found is a table warning with the extra text appended; -1.
int curve_get_by_name(const char* extra_message);

// The index of the first curve with exactly this name, or -1.
int curve_find_index(const char* name);

// The curve's value at x: flat before the first and after the last keyframe.
float curve_get_value(const Curve& curve, float x);
// The area under the curve from its first keyframe's x to x, extended flat beyond its ends.
float curve_get_integral(const Curve& curve, float x);
