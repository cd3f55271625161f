#include "globalincs/adjustment.h"

#include "osapi/dialogs.h"
#include "parse/parselo.h"

float adjustment::apply(float x) const
{
	if (has_base && x < 0.0f) {
		x = base;
	}
	if (has_multiplier) {
		x *= multiplier;
	}
	if (has_adjust) {
		x += adjust;
	}
	if (has_minimum && minimum > x) {
		x = minimum;
	}
	if (has_maximum && maximum < x) {
		x = maximum;
	}
	return x;
}

void adjustment::stack_multiplier(float f)
{
	multiplier = has_multiplier ? multiplier * f : f;
	has_multiplier = true;
}

void adjustment::stack_minimum(float v)
{
	minimum = has_minimum && minimum > v ? minimum : v;
	has_minimum = true;
}

void adjustment::set_minimum(float v)
{
	minimum = v;
	has_minimum = true;
}

void adjustment::copy_modifiers(const adjustment& other)
{
	has_adjust = other.has_adjust;
	adjust = other.adjust;
	has_multiplier = other.has_multiplier;
	multiplier = other.multiplier;
	has_minimum = other.has_minimum;
	minimum = other.minimum;
	has_maximum = other.has_maximum;
	maximum = other.maximum;
}

bool adjustment_parse(const char* filename, const char* tag, const char* profile_name, adjustment* adj)
{
	if (tag == nullptr || adj == nullptr || !optional_string(tag)) {
		return false;
	}
	// The items may come in any order and repeat; a repeat overwrites.
	int count = 0;
	for (;;) {
		bool found = false;
		if (optional_string("+default:")) {
			stuff_float(&adj->base);
			found = true;
			++count;
		}
		if (optional_string("+maximum:")) {
			stuff_float(&adj->maximum);
			adj->has_maximum = true;
			found = true;
			++count;
		}
		if (optional_string("+minimum:")) {
			stuff_float(&adj->minimum);
			adj->has_minimum = true;
			found = true;
			++count;
		}
		if (optional_string("+multiplier:")) {
			stuff_float(&adj->multiplier);
			adj->has_multiplier = true;
			found = true;
			++count;
		}
		if (optional_string("+adjust:")) {
			stuff_float(&adj->adjust);
			adj->has_adjust = true;
			found = true;
			++count;
		}
		if (!found) {
			break;
		}
	}
	filename = filename != nullptr ? filename : "";
	profile_name = profile_name != nullptr ? profile_name : "";
	if (count == 0) {
		dialogs_report_warning(LOCATION,
			"Adjustment config '%s' in file '%s' profile '%s' parsed but set no properties, possible malformed table.",
			tag, filename, profile_name);
	} else if (count > 5) {
		dialogs_report_warning(LOCATION,
			"Adjustment config '%s' in file '%s' section '%s' parsed too many properties, possible malformed table.",
			tag, filename, profile_name);
	}
	return true;
}
