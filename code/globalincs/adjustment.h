#pragma once
// Adjustments: small table-configurable rules that modify a float before use (substitute a base
// value for an unset input, multiply, add, clamp from below and above). The lighting profiles
// declare one per light property.

class adjustment {
  public:
	// x < 0 (unset) becomes the base; then ·multiplier, +adjust, max(minimum), min(maximum), each
	// only when in force.
	float apply(float x) const;

	// Multiplies an existing multiplier by f, or puts f in force.
	void stack_multiplier(float f);
	// Raises an existing minimum to v, or puts v in force.
	void stack_minimum(float v);
	void set_minimum(float v);
	// Takes every modifier (adjust, multiplier, minimum, maximum) of the other; keeps its own base.
	void copy_modifiers(const adjustment& other);

	float base = 1.0f;
	bool has_base = true;
	bool has_adjust = false;
	float adjust = 0.0f;
	bool has_multiplier = false;
	float multiplier = 1.0f;
	bool has_minimum = false;
	float minimum = 0.0f;
	bool has_maximum = false;
	float maximum = 0.0f;
};

// Reads the section introduced by the tag at the parse cursor into adj; false, with nothing read,
// when the tag is not there. The file and profile names only go into the warnings.
bool adjustment_parse(const char* filename, const char* tag, const char* profile_name, adjustment* adj);
