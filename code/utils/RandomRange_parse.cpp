// Random ranges as tables write them: a value, "(low high)", "NORMAL (mean deviation) low high"
// or "CURVE name (low high)".

#include "utils/RandomRange.h"

#include "math/curve.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"

#include <utility>

namespace {

// One value, or a parenthesised list of at most two; returns how many were read.
int read_values(float values[2])
{
	skip_white_space();
	if (*Mp == '(') {
		return stuff_float_list(values, 2);
	}
	return stuff_float(&values[0]) == STUFF_VALUE_READ ? 1 : 0;
}

// Puts low ≤ high and both within the allowed bounds, with a warning for each repair.
void repair_bounds(float& low, float& high, float least, float greatest)
{
	if (low > high) {
		error_display(0, "Minimum value %f is more than maximum value %f!", low, high);
		std::swap(low, high);
	}
	if (low < least) {
		error_display(0, "First value (%f) is less than the minimum %f!", low, least);
		low = least;
	}
	if (low > greatest) {
		error_display(0, "First value (%f) is greater than the maximum %f!", low, greatest);
		low = greatest;
	}
	if (high < least) {
		error_display(0, "Second value (%f) is less than the minimum %f!", high, least);
		high = least;
	}
	if (high > greatest) {
		error_display(0, "Second value (%f) is greater than the maximum %f!", high, greatest);
		high = greatest;
	}
}

RandomRange parse_uniform(float least, float greatest)
{
	HCO_ASSERT_MSG(least <= greatest, "Invalid min-max values specified!");
	float values[2] = {0.0f, 0.0f};
	const int count = read_values(values);
	if (count == 0) {
		error_display(0, "Need at least one value to form a random range!");
		return RandomRange(0.0f);
	}
	if (count == 1) {
		return RandomRange(values[0]);
	}
	repair_bounds(values[0], values[1], least, greatest);
	if (values[0] == values[1]) {
		return RandomRange(values[0]);
	}
	return RandomRange(values[0], values[1]);
}

RandomRange parse_normal(float least, float greatest)
{
	float values[2] = {0.0f, 0.0f};
	const int count = read_values(values);
	if (count == 0) {
		error_display(0, "Need at least one value to form a random range!");
		return RandomRange(0.0f);
	}
	if (count == 1) {
		return RandomRange::normal(values[0], 1.0f, least, greatest);
	}
	float clamp_min = least;
	float clamp_max = greatest;
	stuff_float_optional(&clamp_min);
	stuff_float_optional(&clamp_max);
	repair_bounds(clamp_min, clamp_max, least, greatest);
	return RandomRange::normal(values[0], values[1], clamp_min, clamp_max);
}

RandomRange parse_curve(float least, float greatest)
{
	int index = curve_get_by_name(" Random distributions using this curve will return 0.");
	const bool parenthesis = optional_string("(") != 0;
	float low = 0.0f;
	float high = 0.0f;
	const bool has_low = stuff_float_optional(&low) == STUFF_VALUE_READ;
	const bool has_high = has_low && stuff_float_optional(&high) == STUFF_VALUE_READ;
	if (parenthesis) {
		optional_string(")");
	}

	if (index >= 0) {
		const Curve& curve = Curves[index];
		bool below_zero = false;
		bool above_zero = false;
		for (const curve_keyframe& key : curve.keyframes) {
			below_zero = below_zero || key.pos.y < 0.0f;
			above_zero = above_zero || key.pos.y > 0.0f;
		}
		if (below_zero) {
			error_display(0, "Curve %s goes below zero along the Y axis. Random distributions using this curve will return 0.",
				curve.name.c_str());
			index = -1;
		} else if (!above_zero) {
			error_display(0, "Curve %s has no values above zero along the Y axis. Random distributions using this curve will return 0.",
				curve.name.c_str());
			index = -1;
		}
	}
	if (index < 0) {
		return RandomRange::curve(-1, 0.0f, 0.0f);
	}

	const Curve& curve = Curves[index];
	if (has_low && !has_high) {
		error_display(0, "Minimum value but no maximum value specified for curve distribution %s!", curve.name.c_str());
	}
	if (!has_high) {
		low = curve.keyframes.front().pos.x;
		high = curve.keyframes.back().pos.x;
	}
	repair_bounds(low, high, least, greatest);
	return RandomRange::curve(index, low, high);
}

} // namespace

RandomRange parse_random_range(float least, float greatest)
{
	skip_white_space();
	if (token_at_cursor("NORMAL")) {
		Mp += 6;
		return parse_normal(least, greatest);
	}
	if (token_at_cursor("CURVE")) {
		Mp += 5;
		return parse_curve(least, greatest);
	}
	return parse_uniform(least, greatest);
}
