#include "math/curve.h"

#include "math/curve_internal.h"

#include "osapi/dialogs.h"

#include <cmath>

ZRK_vector<Curve> Curves;

namespace {

// The chain of curves an evaluation passed through to get here, innermost first.
struct curve_path {
	int index;
	const curve_path* outer;
};

bool on_path(const curve_path* path, int index)
{
	for (; path != nullptr; path = path->outer) {
		if (path->index == index) {
			return true;
		}
	}
	return false;
}

// The curve a Curve span refers to. The table reader refuses references that lead back to the
// curve itself, but code may append curves too; a reference that is out of range or would enter a
// curve already being evaluated is not followed, and its span is taken as linear.
bool reference_is_usable(float param1, const curve_path* path, int* index)
{
	const int referenced = static_cast<int>(param1 + 0.5f);
	if (referenced < 0 || static_cast<size_t>(referenced) >= Curves.size() || on_path(path, referenced)) {
		return false;
	}
	*index = referenced;
	return true;
}

// The index of a curve that lives in Curves, else -1.
int index_in_curves(const Curve& curve)
{
	if (Curves.empty() || &curve < Curves.data() || &curve >= Curves.data() + Curves.size()) {
		return -1;
	}
	return static_cast<int>(&curve - Curves.data());
}

float value_at(const Curve& curve, float x, const curve_path* path);
float integral_at(const Curve& curve, float x, const curve_path* path);

// The eased fraction c of a span at t in [0, 1].
float span_shape(const curve_keyframe& k0, float t, const curve_path* path)
{
	switch (k0.interp_func) {
	case CurveInterpFunction::Constant:
		return 0.0f;
	case CurveInterpFunction::Linear:
		return t;
	case CurveInterpFunction::Polynomial:
		if (k0.param2 > 0.0f) {
			return std::pow(t, k0.param1);
		}
		return 1.0f - std::pow(1.0f - t, k0.param1);
	case CurveInterpFunction::Circular:
		if (k0.param2 > 0.0f) {
			return 1.0f - std::sqrt(1.0f - t * t);
		}
		return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
	case CurveInterpFunction::Curve: {
		int index;
		if (!reference_is_usable(k0.param1, path, &index)) {
			return t;
		}
		const curve_path inner = {index, path};
		return value_at(Curves[index], t, &inner);
	}
	}
	dialogs_report_error(LOCATION, "Unrecognized curve function %d", static_cast<int>(k0.interp_func));
	return 0.0f;
}

// The integral of the span's shape from 0 to t; false for an unknown function.
bool span_shape_integral(const curve_keyframe& k0, float t, const curve_path* path, float* result)
{
	switch (k0.interp_func) {
	case CurveInterpFunction::Constant:
		*result = 0.0f;
		return true;
	case CurveInterpFunction::Linear:
		*result = t * t / 2.0f;
		return true;
	case CurveInterpFunction::Polynomial: {
		const float p = k0.param1;
		if (k0.param2 > 0.0f) {
			*result = std::pow(t, p + 1.0f) / (p + 1.0f);
		} else {
			*result = (std::pow(1.0f - t, p + 1.0f) + p * t + t - 1.0f) / (p + 1.0f);
		}
		return true;
	}
	case CurveInterpFunction::Circular:
		if (k0.param2 > 0.0f) {
			*result = t - (t * std::sqrt(1.0f - t * t) + std::asin(t)) / 2.0f;
		} else {
			*result = std::asin(std::sqrt(t) / std::sqrt(2.0f)) + (t - 1.0f) * std::sqrt(t * (2.0f - t)) / 2.0f;
		}
		return true;
	case CurveInterpFunction::Curve: {
		int index;
		if (!reference_is_usable(k0.param1, path, &index)) {
			*result = t * t / 2.0f;
			return true;
		}
		const curve_path inner = {index, path};
		const Curve& referenced = Curves[index];
		*result = integral_at(referenced, t, &inner) - integral_at(referenced, 0.0f, &inner);
		return true;
	}
	}
	dialogs_report_error(LOCATION, "Unrecognized curve function %d", static_cast<int>(k0.interp_func));
	return false;
}

float value_at(const Curve& curve, float x, const curve_path* path)
{
	const auto& keys = curve.keyframes;
	if (keys.empty()) {
		return 0.0f;
	}
	if (x < keys.front().pos.x) {
		return keys.front().pos.y;
	}
	for (size_t i = 1; i < keys.size(); ++i) {
		const curve_keyframe& k1 = keys[i];
		if (k1.pos.x > x) {
			const curve_keyframe& k0 = keys[i - 1];
			if (k0.interp_func == CurveInterpFunction::Constant) {
				return k0.pos.y;
			}
			const float t = (x - k0.pos.x) / (k1.pos.x - k0.pos.x);
			return k0.pos.y + span_shape(k0, t, path) * (k1.pos.y - k0.pos.y);
		}
	}
	return keys.back().pos.y;
}

float integral_at(const Curve& curve, float x, const curve_path* path)
{
	const auto& keys = curve.keyframes;
	if (keys.empty()) {
		return 0.0f;
	}
	if (x < keys.front().pos.x) {
		return (keys.front().pos.x - x) * keys.front().pos.y;
	}
	float sum = 0.0f;
	for (size_t i = 0; i < keys.size(); ++i) {
		const curve_keyframe& k0 = keys[i];
		if (i + 1 == keys.size()) {
			sum += (x - k0.pos.x) * k0.pos.y;
			break;
		}
		const curve_keyframe& k1 = keys[i + 1];
		const float width = k1.pos.x - k0.pos.x;
		// Two keyframes at the same x enclose no area; dividing by the width would give NaN.
		if (width > 0.0f) {
			const float d = (x < k1.pos.x ? x : k1.pos.x) - k0.pos.x;
			float shape;
			if (span_shape_integral(k0, d / width, path, &shape)) {
				sum += k0.pos.y * d + (k1.pos.y - k0.pos.y) * width * shape;
			}
		}
		if (!(x > k1.pos.x)) {
			break;
		}
	}
	return sum;
}

void add_builtin(const char* name, const char* kind, bool reversed, CurveInterpFunction shape, float exponent)
{
	const float start = reversed ? 1.0f : 0.0f;
	const float end = 1.0f - start;
	Curve curve;
	curve.name = ZRK_string(name) + kind + (reversed ? "Rev" : "");
	const ZRK_string ease(name);
	if (ease == "EaseIn") {
		curve.keyframes.push_back({{0.0f, start}, shape, exponent, 1.0f});
	} else if (ease == "EaseOut") {
		curve.keyframes.push_back({{0.0f, start}, shape, exponent, -1.0f});
	} else {
		curve.keyframes.push_back({{0.0f, start}, shape, exponent, 1.0f});
		curve.keyframes.push_back({{0.5f, 0.5f}, shape, exponent, -1.0f});
	}
	curve.keyframes.push_back({{1.0f, end}, CurveInterpFunction::Constant, 0.0f, 0.0f});
	Curves.push_back(std::move(curve));
}

} // namespace

void curves_init()
{
	Curves.clear();

	struct kind {
		const char* name;
		CurveInterpFunction shape;
		float exponent;
	};
	static const kind kinds[] = {
		{"Circ", CurveInterpFunction::Circular, 0.0f},
		{"Quad", CurveInterpFunction::Polynomial, 2.0f},
		{"Cubic", CurveInterpFunction::Polynomial, 3.0f},
		{"Quart", CurveInterpFunction::Polynomial, 4.0f},
		{"Quint", CurveInterpFunction::Polynomial, 5.0f},
	};
	for (const kind& k : kinds) {
		for (bool reversed : {false, true}) {
			for (const char* ease : {"EaseIn", "EaseOut", "EaseInOut"}) {
				add_builtin(ease, k.name, reversed, k.shape, k.exponent);
			}
		}
	}
	curves_read_tables();
}

int curve_find_index(const char* name)
{
	for (size_t i = 0; i < Curves.size(); ++i) {
		if (Curves[i].name == name) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

float curve_get_value(const Curve& curve, float x)
{
	const curve_path root = {index_in_curves(curve), nullptr};
	return value_at(curve, x, &root);
}

float curve_get_integral(const Curve& curve, float x)
{
	const curve_path root = {index_in_curves(curve), nullptr};
	return integral_at(curve, x, &root);
}
