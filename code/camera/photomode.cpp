#include "camera/photomode.h"

#include <algorithm>

bool Photo_mode_active = false;
ZRK_vector<photo_mode_filter> Photo_mode_filters;
int Photo_mode_filter = -1;
int Photo_mode_parameter = -1;

namespace {

photo_mode_filter* selected_filter()
{
	if (Photo_mode_filter < 0 || Photo_mode_filter >= static_cast<int>(Photo_mode_filters.size())) {
		return nullptr;
	}
	return &Photo_mode_filters[Photo_mode_filter];
}

void apply(const photo_mode_filter& filter)
{
	if (filter.apply) {
		filter.apply(filter);
	}
}

} // namespace

void photo_mode_toggle()
{
	Photo_mode_active = !Photo_mode_active;
}

void photo_mode_filter_step(int step)
{
	const int count = static_cast<int>(Photo_mode_filters.size());
	if (count == 0) {
		return;
	}
	const int current = Photo_mode_filter >= 0 ? Photo_mode_filter : 0;
	Photo_mode_filter = ((current + step) % count + count) % count;
	Photo_mode_parameter = Photo_mode_filters[Photo_mode_filter].parameters.empty() ? -1 : 0;
	apply(Photo_mode_filters[Photo_mode_filter]);
}

void photo_mode_filter_reset()
{
	photo_mode_filter* filter = selected_filter();
	if (filter == nullptr) {
		return;
	}
	for (photo_mode_parameter& parameter : filter->parameters) {
		parameter.value = parameter.default_value;
	}
	apply(*filter);
}

void photo_mode_parameter_step(int step)
{
	photo_mode_filter* filter = selected_filter();
	if (filter == nullptr || Photo_mode_parameter < 0 ||
		Photo_mode_parameter >= static_cast<int>(filter->parameters.size())) {
		return;
	}
	photo_mode_parameter& parameter = filter->parameters[Photo_mode_parameter];
	if (parameter.is_bool) {
		parameter.value = step > 0 ? 1.0f : 0.0f;
	} else {
		parameter.value = std::clamp(parameter.value + (step > 0 ? 1.0f : -1.0f), parameter.minimum, parameter.maximum);
	}
	apply(*filter);
}

void photo_mode_reset()
{
	Photo_mode_active = false;
	Photo_mode_filters.clear();
	Photo_mode_filter = -1;
	Photo_mode_parameter = -1;
}
