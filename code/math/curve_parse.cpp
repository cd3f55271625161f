// The curve tables: curves.tbl and its modular tables, and curve references (by name or inline)
// inside other tables.

#include "math/curve.h"

#include "math/curve_internal.h"

#include "cfile/cfile.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"

#include <string>

namespace {

// Whether following Curve references from `from` can reach `target` (or is it).
bool refers_to(int from, int target)
{
	ZRK_vector<int> pending = {from};
	ZRK_vector<bool> seen(Curves.size(), false);
	while (!pending.empty()) {
		const int index = pending.back();
		pending.pop_back();
		if (index == target) {
			return true;
		}
		if (index < 0 || static_cast<size_t>(index) >= Curves.size() || seen[index]) {
			continue;
		}
		seen[index] = true;
		for (const curve_keyframe& key : Curves[index].keyframes) {
			if (key.interp_func == CurveInterpFunction::Curve) {
				pending.push_back(static_cast<int>(key.param1 + 0.5f));
			}
		}
	}
	return false;
}

// Reads "+1 ease in / -1 ease out" as a boolean; the rest of the line is skipped.
float read_ease_direction()
{
	bool ease_in = true;
	stuff_boolean(&ease_in, true);
	return ease_in ? 1.0f : -1.0f;
}

// Reads the keyframes of one curve into `curve`. `self` is the curve's index when it is being
// redefined in place (-1 for a new curve). Returns true when "#End" finished the curve.
bool read_keyframes(Curve& curve, int self)
{
	required_string("$Keyframes:");
	// Carried from keyframe to keyframe: an unrecognised function keeps the previous one's.
	curve_keyframe key = {{0.0f, 0.0f}, CurveInterpFunction::Linear, 0.0f, 0.0f};
	for (;;) {
		float pair[2];
		stuff_parenthesized_vec2d(pair);
		key.pos.x = pair[0];
		key.pos.y = pair[1];
		required_string(":");

		ZRK_string function;
		stuff_string(function, F_NAME, ",");
		bool check_order = true;
		if (function == "Constant") {
			key.interp_func = CurveInterpFunction::Constant;
		} else if (function == "Linear") {
			key.interp_func = CurveInterpFunction::Linear;
		} else if (function == "Polynomial") {
			key.interp_func = CurveInterpFunction::Polynomial;
			required_string(",");
			key.param2 = 1.0f;
			if (stuff_float(&key.param1) == STUFF_VALUE_READ) {
				optional_string(",");
				key.param2 = read_ease_direction();
			}
		} else if (function == "Circular") {
			key.interp_func = CurveInterpFunction::Circular;
			key.param2 = 1.0f;
			if (optional_string(",")) {
				key.param2 = read_ease_direction();
			}
		} else {
			const int referenced = curve_find_index(function.c_str());
			if (referenced >= 0 && self >= 0 && refers_to(referenced, self)) {
				// Following the reference would come back to this curve and never end.
				error_display(0, "Curve '%s' cannot use '%s' as an interpolation function: '%s' refers back to '%s'.",
					curve.name.c_str(), function.c_str(), function.c_str(), curve.name.c_str());
				key.interp_func = CurveInterpFunction::Linear;
				key.param1 = 0.0f;
				key.param2 = 0.0f;
			} else if (referenced >= 0) {
				key.interp_func = CurveInterpFunction::Curve;
				key.param1 = static_cast<float>(referenced);
			} else {
				dialogs_report_warning(LOCATION,
					"Unrecognized interpolation function '%s' used in '%s'. Remember that any other curves used in "
					"this curve must have been defined before this one.",
					function.c_str(), curve.name.c_str());
				check_order = false;
			}
		}

		if (check_order && !curve.keyframes.empty() && curve.keyframes.back().pos.x > key.pos.x) {
			dialogs_report_warning(LOCATION,
				"The keyframe (%f,%f) of Curve '%s' has a smaller x value than the previous keyframe. They must "
				"increase in order. Skipping this keyframe...",
				key.pos.x, key.pos.y, curve.name.c_str());
		} else {
			curve.keyframes.push_back(key);
		}

		if (optional_string("#End")) {
			return true;
		}
		if (token_at_cursor("$Name:")) {
			if (curve.keyframes.back().pos.x < 1.0f) {
				dialogs_report_warning(LOCATION,
					"The last keyframe of Curve '%s' has an x value less then 1. A (1, 1) point has been added.",
					curve.name.c_str());
				curve.keyframes.push_back({{1.0f, 1.0f}, CurveInterpFunction::Constant, 0.0f, 0.0f});
			}
			return false;
		}
	}
}

void parse_curves()
{
	required_string("#Curves");
	while (optional_string("$Name:")) {
		ZRK_string name;
		stuff_string(name, F_NAME);
		if (name.find_first_of("()") != ZRK_string::npos) {
			error_display(0, "Curve name %s contains parentheses, which are not permitted.", name.c_str());
		}

		bool finished;
		const int existing = curve_find_index(name.c_str());
		if (existing >= 0) {
			// Redefined in place: every index that refers to it sees the new keyframes.
			Curves[existing].keyframes.clear();
			finished = read_keyframes(Curves[existing], existing);
		} else {
			// Appended only once complete, so a parse error leaves no half-read curve behind.
			Curve curve;
			curve.name = name;
			finished = read_keyframes(curve, -1);
			Curves.push_back(std::move(curve));
		}
		if (finished) {
			break;
		}
	}
}

// After "(": the keyframes of an inline curve, each a pair followed by an optional connector.
int parse_inline_curve()
{
	const int index = static_cast<int>(Curves.size());
	Curve inline_curve;
	inline_curve.name = ZRK_string(";") + Parse_file_name + ";" + std::to_string(Mp - Parse_text);
	Curves.push_back(std::move(inline_curve));

	for (;;) {
		curve_keyframe key = {{0.0f, 0.0f}, CurveInterpFunction::Constant, 0.0f, 0.0f};
		stuff_float(&key.pos.x);
		stuff_float(&key.pos.y);
		required_string(")");

		bool more = false;
		if (optional_string("--")) {
			key.interp_func = CurveInterpFunction::Linear;
			more = true;
		} else if (optional_string("-|")) {
			key.interp_func = CurveInterpFunction::Constant;
			more = true;
		} else if (optional_string("-/")) {
			key.interp_func = CurveInterpFunction::Polynomial;
			key.param1 = 2.0f;
			key.param2 = 1.0f;
			more = true;
		} else if (optional_string("/-")) {
			key.interp_func = CurveInterpFunction::Polynomial;
			key.param1 = 2.0f;
			key.param2 = -1.0f;
			more = true;
		} else {
			key.interp_func = CurveInterpFunction::Linear;
		}
		Curves[index].keyframes.push_back(key);

		if (!more) {
			break;
		}
		skip_white_space();
		if (*Mp != '(') {
			break;
		}
		++Mp;
	}
	return index;
}

} // namespace

void parse_curve_table(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		rewind_parse();
		parse_curves();
	} catch (const parse::ParseException& e) {
		outwnd_log("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "",
			e.what());
	}
}

void curves_read_tables()
{
	if (cf_find_file_location("curves.tbl", CF_TYPE_TABLES).found) {
		parse_curve_table("curves.tbl");
	}
	parse_modular_table("*-crv.tbm", parse_curve_table);
}

int curve_get_by_name(const char* extra_message)
{
	skip_white_space();
	if (*Mp == '(') {
		++Mp;
		return parse_inline_curve();
	}
	ZRK_string name;
	stuff_string(name, F_NAME, "()");
	const int index = curve_find_index(name.c_str());
	if (index < 0) {
		error_display(0, "Curve %s not found!%s", name.c_str(), extra_message != nullptr ? extra_message : "");
	}
	return index;
}
