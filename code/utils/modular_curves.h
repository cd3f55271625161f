#pragma once
// Modular curve sets: a table author makes any tunable multiplier of an owner depend on live values
// of the owning object. Each entry reads one named input of the owner, scales and shifts it, runs
// it through a keyframed curve and multiplies one named output by the result.
//
// One template serves every owner kind. A kind is a type that provides:
//   using host_type = ...;                              // what the grabber reads (a weapon, a beam ...)
//   static constexpr size_t num_inputs, num_outputs;
//   static const char* const input_names[num_inputs];  // by input index
//   static const modular_curve_output_name output_names[]; static constexpr size_t num_output_names;
//                                                       // name → output index; aliases allowed
//   static float grab(size_t input, const host_type& host);  // the grabber; for an input it does
//                                                       // not handle, modular_curve_no_grabber(input)

#include "globalincs/types.h"
#include "math/curve.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "utils/RandomRange.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

struct modular_curve_output_name {
	const char* name;
	size_t output;
};

struct modular_curve_entry {
	size_t input = 0;
	// Index into Curves; -1 when the named curve was not found (such an entry is skipped).
	int curve = -1;
	// Drawn on every evaluation; mutable because the classes that own a set are read-only then.
	mutable RandomRange scaling = RandomRange(1.0f);
	mutable RandomRange translation = RandomRange(0.0f);
	bool wraparound = false;
};

// Per-instance seeds: an instance that passes the same seeds always draws the same factors.
struct modular_curve_seeds {
	uint32_t s0;
	uint32_t s1;
};

// The salt table covers every kind's inputs by outputs.
constexpr size_t MODULAR_CURVE_SALT_INPUTS = 28;
constexpr size_t MODULAR_CURVE_SALT_OUTPUTS = 27;
// Fixed, well-mixed and distinct salts, the same for every kind.
uint32_t modular_curve_seed_salt(size_t input, size_t output);

// The grabber's answer for an input it has no case for: a failed assertion, and 1.
float modular_curve_no_grabber(size_t input);

template <typename Kind>
struct modular_curve_set {
	static_assert(Kind::num_inputs <= MODULAR_CURVE_SALT_INPUTS, "too many modular curve inputs");
	static_assert(Kind::num_outputs <= MODULAR_CURVE_SALT_OUTPUTS, "too many modular curve outputs");

	// The entries of each output, in the order they were read or added.
	std::array<ZRK_vector<modular_curve_entry>, Kind::num_outputs> outputs;
};

// The bounds of the random scale and shift of an entry: the largest float divided by 2.1, so that
// a scaled input still fits a float.
constexpr float MODULAR_CURVE_RANGE_LIMIT = 3.4028235e38f / 2.1f;

// Reads every entry introduced by the tag at the parse cursor:
//   <tag>  +Input: name  +Output: name  +Curve Name: curve (or +Curve:)
//   [+Random Scaling Factor: range] [+Random Translation: range] [+Wraparound: boolean]
// Unknown names are table errors; the entry is kept with index 0, or with curve -1.
template <typename Kind>
void modular_curve_set_parse(modular_curve_set<Kind>& set, const char* tag)
{
	while (optional_string(tag)) {
		modular_curve_entry entry;

		required_string("+Input:");
		ZRK_string input;
		stuff_string(input, F_NAME);
		bool found = false;
		for (size_t i = 0; i < Kind::num_inputs && !found; ++i) {
			if (string_equal_nocase(input, Kind::input_names[i])) {
				entry.input = i;
				found = true;
			}
		}
		if (!found) {
			error_display(1, "Unexpected modular curve input %s!", input.c_str());
		}

		required_string("+Output:");
		ZRK_string output_name;
		stuff_string(output_name, F_NAME);
		size_t output = 0;
		found = false;
		for (size_t i = 0; i < Kind::num_output_names && !found; ++i) {
			if (string_equal_nocase(output_name, Kind::output_names[i].name)) {
				output = Kind::output_names[i].output;
				found = true;
			}
		}
		if (!found) {
			error_display(1, "Unexpected modular curve output %s!", output_name.c_str());
		}

		required_string_either("+Curve Name:", "+Curve:", true);
		entry.curve = curve_get_by_name(" Unknown curve requested for modular curves!");
		if (entry.curve < 0) {
			error_display(1, "Unknown curve requested for modular curves!");
		}

		if (optional_string("+Random Scaling Factor:")) {
			entry.scaling = parse_random_range(-MODULAR_CURVE_RANGE_LIMIT, MODULAR_CURVE_RANGE_LIMIT);
		}
		if (optional_string("+Random Translation:")) {
			entry.translation = parse_random_range(-MODULAR_CURVE_RANGE_LIMIT, MODULAR_CURVE_RANGE_LIMIT);
		}
		if (optional_string("+Wraparound:")) {
			stuff_boolean(&entry.wraparound, true);
		}
		set.outputs[output < Kind::num_outputs ? output : 0].push_back(entry);
	}
}

// Appends an entry built by code (owners turning older single-value options into curves). The
// input name comes from the program itself, so one not in the kind's list is a fatal error.
template <typename Kind>
void modular_curve_set_add(modular_curve_set<Kind>& set, const char* input_name, size_t output, int curve,
	const RandomRange& scaling = RandomRange(1.0f), const RandomRange& translation = RandomRange(0.0f),
	bool wraparound = false)
{
	size_t input = 0;
	bool found = false;
	for (size_t i = 0; i < Kind::num_inputs; ++i) {
		if (std::strcmp(Kind::input_names[i], input_name) == 0) {
			input = i;
			found = true;
			break;
		}
	}
	if (!found) {
		dialogs_report_error(LOCATION, "Unexpected modular curve input %s!", input_name);
	}
	HCO_ASSERT(output < Kind::num_outputs);
	if (output >= Kind::num_outputs) {
		return;
	}
	modular_curve_entry entry;
	entry.input = input;
	entry.curve = curve;
	entry.scaling = scaling;
	entry.translation = translation;
	entry.wraparound = wraparound;
	set.outputs[output].push_back(entry);
}

// The product of max(0, curve value) over the output's entries; 1 when it has none. With seeds,
// each entry's ranges are reseeded first, so the instance always sees the same factors; without,
// the ranges continue their shared streams.
template <typename Kind>
float modular_curve_set_evaluate(const modular_curve_set<Kind>& set, size_t output,
	const typename Kind::host_type& host, const modular_curve_seeds* seeds = nullptr)
{
	float result = 1.0f;
	if (output >= Kind::num_outputs) {
		return result;
	}
	for (const modular_curve_entry& entry : set.outputs[output]) {
		// The table reader reported an unknown curve already; such an entry changes nothing.
		if (entry.curve < 0 || static_cast<size_t>(entry.curve) >= Curves.size()) {
			continue;
		}
		const Curve& curve = Curves[entry.curve];
		if (seeds != nullptr) {
			const uint32_t salt =
				modular_curve_seed_salt(entry.input, output) ^ static_cast<uint32_t>(entry.curve);
			random_range_seed(entry.scaling, salt ^ seeds->s0);
			random_range_seed(entry.translation, salt ^ seeds->s1);
		}
		const float scale = random_range_next(entry.scaling);
		const float shift = random_range_next(entry.translation);
		float x = Kind::grab(entry.input, host) / scale + shift;
		if (entry.wraparound && !curve.keyframes.empty()) {
			x = std::fmod(x, curve.keyframes.back().pos.x);
		}
		const float y = curve_get_value(curve, x);
		result *= y > 0.0f ? y : 0.0f;
	}
	return result;
}
