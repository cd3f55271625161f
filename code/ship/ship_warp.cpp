#include "fireball/fireballs.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "ship/ship.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <strings.h>

ZRK_vector<warp_params> Warp_param_pool;

const char* const Warp_type_names[WT_NUM_NAMED] = {
	"Default", "Vortessa", "Babylon5", "Galactica", "Homeworld", "Hyperspace"};

bool warp_params::operator==(const warp_params& other) const
{
	return direction == other.direction && strcmp(anim, other.anim) == 0 && radius == other.radius &&
		   snd_start == other.snd_start && snd_end == other.snd_end && speed == other.speed && time == other.time &&
		   accel_exp == other.accel_exp && warp_type == other.warp_type &&
		   supercap_warp_physics == other.supercap_warp_physics &&
		   warpout_engage_time == other.warpout_engage_time && warpout_player_speed == other.warpout_player_speed;
}

int warp_params_intern(const warp_params& params)
{
	for (size_t i = 0; i < Warp_param_pool.size(); ++i) {
		if (Warp_param_pool[i] == params) {
			return static_cast<int>(i);
		}
	}
	Warp_param_pool.push_back(params);
	return static_cast<int>(Warp_param_pool.size()) - 1;
}

namespace {

ZRK_string key_text(const char* format, const char* prefix)
{
	char key[NAME_LENGTH * 2];
	snprintf(key, sizeof(key), format, prefix);
	return key;
}

// A float key that must be above 0: true with the value read; otherwise the table is told.
bool positive_float_key(const ZRK_string& key, const char* info_type_name, const char* info_name, float* value)
{
	if (!optional_string(key.c_str())) {
		return false;
	}
	float read = 0.0f;
	stuff_float(&read);
	if (read > 0.0f) {
		*value = read;
		return true;
	}
	error_display(0, "%s specified as 0 or less on %s '%s'; value ignored", key.c_str(), info_type_name, info_name);
	return false;
}

// Seconds from a table to whole milliseconds, truncated toward zero. A value too large for an int
// (a typo such as "1e12") stays at the largest time instead of wrapping.
int seconds_to_ms(float seconds)
{
	// Float arithmetic as the tables have always been read: 0.7 gives 700, not 699.
	const float ms = seconds * 1000.0f;
	if (ms >= 2147483648.0f) {
		return INT_MAX;
	}
	return static_cast<int>(ms);
}

} // namespace

int warp_params_parse(const warp_params* base, int direction, const char* info_type_name, const char* info_name,
	bool set_supercap_warp_physics)
{
	HCO_ASSERT(info_type_name != nullptr);
	HCO_ASSERT(info_name != nullptr);
	if (info_type_name == nullptr) {
		info_type_name = "";
	}
	if (info_name == nullptr) {
		info_name = "";
	}

	warp_params params = base != nullptr ? *base : warp_params();
	params.direction = direction;
	const bool warp_in = direction == WD_WARP_IN;
	const char* prefix = warp_in ? "$Warpin" : "$Warpout";

	const ZRK_string type_key = key_text("%s type:", prefix);
	if (optional_string(type_key.c_str())) {
		char name[NAME_LENGTH];
		stuff_string(name, F_NAME, NAME_LENGTH);
		int type = -1;
		for (int i = 0; i < WT_NUM_NAMED; ++i) {
			if (strcasecmp(name, Warp_type_names[i]) == 0) {
				type = i;
				break;
			}
		}
		if (type < 0) {
			const int fireball = fireball_info_find(name);
			if (fireball >= 0) {
				type = fireball | WT_DEFAULT_WITH_FIREBALL;
			} else {
				error_display(0, "Invalid %s '%s' specified for %s '%s'", type_key.c_str(), name, info_type_name,
					info_name);
				type = WT_DEFAULT;
			}
		}
		params.warp_type = type;
	}

	gamesnd_parse_game_sound(key_text("%s Start Sound:", prefix).c_str(), &params.snd_start);
	gamesnd_parse_game_sound(key_text("%s End Sound:", prefix).c_str(), &params.snd_end);

	float seconds = 0.0f;
	if (!warp_in && positive_float_key(key_text("%s engage time:", prefix), info_type_name, info_name, &seconds)) {
		params.warpout_engage_time = seconds_to_ms(seconds);
	}
	positive_float_key(key_text("%s speed:", prefix), info_type_name, info_name, &params.speed);
	if (positive_float_key(key_text("%s time:", prefix), info_type_name, info_name, &seconds)) {
		params.time = seconds_to_ms(seconds);
	}

	char exp_key[NAME_LENGTH * 2];
	snprintf(exp_key, sizeof(exp_key), "%s %s exp:", prefix, warp_in ? "decel" : "accel");
	if (optional_string(exp_key)) {
		float exponent = 0.0f;
		stuff_float(&exponent);
		if (exponent >= 0.0f) {
			params.accel_exp = exponent;
		} else {
			error_display(0, "%s specified as less than 0 on %s '%s'; value ignored", exp_key, info_type_name,
				info_name);
		}
	}

	positive_float_key(key_text("%s radius:", prefix), info_type_name, info_name, &params.radius);

	if (optional_string(key_text("%s animation:", prefix).c_str())) {
		stuff_string(params.anim, F_NAME, NAME_LENGTH);
	}

	if (set_supercap_warp_physics) {
		params.supercap_warp_physics = true;
	}
	if (optional_string(warp_in ? "$Supercap warpin physics:" : "$Supercap warpout physics:")) {
		stuff_boolean(&params.supercap_warp_physics);
	}

	if (!warp_in) {
		positive_float_key("$Player warpout speed:", info_type_name, info_name, &params.warpout_player_speed);
	}

	return warp_params_intern(params);
}
