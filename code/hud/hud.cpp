#include "hud/hud.h"

#include "graphics/2d.h"
#include "io/timer.h"

#include <cstdarg>

bool Hud_shadows_default = false;
color HUD_color_current = {0, -1, COLOR_MAGIC, 0, 255, 0, 255, 0, 0};

bool HUD_high_contrast = false;
bool HUD_shadows = false;
bool HUD_draw = true;
int Targetbox_wire = 0;
bool Lock_targetbox_mode = false;

ZRK_vector<hud_message> HUD_messages;

namespace {

ui_timestamp Gauge_popup_end[NUM_HUD_GAUGES];

void add_message(int source, const char* format, va_list args)
{
	char text[1024];
	vsnprintf(text, sizeof(text), format, args);
	HUD_messages.push_back({text, source});
}

void no_target(HudTargetOp, bool) {}
bool sensors_work(bool)
{
	return true;
}
void no_objnum(int) {}
void nothing() {}
void no_system(int, bool) {}
void no_flag(bool) {}

} // namespace

void hud_gauge_popup_start(int gauge_index, int time_ms)
{
	if (gauge_index >= 0 && gauge_index < NUM_HUD_GAUGES) {
		Gauge_popup_end[gauge_index] = ui_timestamp_from_delta(time_ms);
	}
}

bool hud_gauge_popup_active(int gauge_index)
{
	if (gauge_index < 0 || gauge_index >= NUM_HUD_GAUGES || !Gauge_popup_end[gauge_index].isFinite()) {
		return false;
	}
	return !ui_timestamp_elapsed(Gauge_popup_end[gauge_index]);
}

void HUD_printf(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	add_message(0, format, args);
	va_end(args);
}

void HUD_sourced_printf(int source, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	add_message(source, format, args);
	va_end(args);
}

namespace {
constexpr hud_operations Default_hud_operations{no_target, sensors_work, no_objnum, nothing, no_objnum, nothing,
	nothing, no_system, nothing, no_flag, no_objnum};
} // namespace

hud_operations Hud_operations = Default_hud_operations;

void hud_operations_reset()
{
	Hud_operations = Default_hud_operations;
}
