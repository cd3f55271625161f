#include "globalincs/adjustment.h"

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
