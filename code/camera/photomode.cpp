#include "camera/photomode.h"

#include "gamesequence/gamesequence.h"
#include "object/object.h"
#include "osapi/outwnd.h"
#include "render/3d.h"
#include "scripting/hook_api.h"
#include "scripting/hook_catalogue.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

photo_mode_services Photo_mode_services;
bool Photo_mode_active = false;
bool Photo_mode_allowed = true;
int Photo_mode_parameter = 0;
camera_handle Photo_mode_camera;

namespace {

// Sliders run 0..200 around the neutral 100.
constexpr int SLIDER_NEUTRAL = 100;

bool Photo_mode_paused_audio = false;
ZRK_vector<photo_mode_saved_effect> Photo_mode_saved_effects;

ZRK_vector<photo_mode_parameter> default_parameters()
{
	photo_mode_parameter grid;
	grid.name = "Grid";
	grid.xstr_id = 1906;
	grid.is_switch = true;
	auto slider = [](const char* name, int xstr_id, const char* effect) {
		photo_mode_parameter p;
		p.name = name;
		p.xstr_id = xstr_id;
		p.effect_name = effect;
		p.min = 0;
		p.max = 200;
		p.value = p.default_value = SLIDER_NEUTRAL;
		return p;
	};
	return {grid, slider("Saturation", 1903, "saturation"), slider("Brightness", 1904, "brightness"),
		slider("Contrast", 1905, "contrast")};
}

int slider_value(const photo_mode_saved_effect& effect)
{
	return static_cast<int>(std::lround((effect.intensity - effect.offset) * effect.scale));
}

void turn_on()
{
	if (!Photo_mode_allowed || (Game_mode & GM_MULTIPLAYER) || Player_obj == nullptr ||
		!(Game_mode & GM_IN_MISSION) || Player_obj->type != OBJ_SHIP) {
		return;
	}

	Photo_mode_camera = camera_create("Photo Mode", &Eye_position, &Eye_matrix);
	if (!Photo_mode_camera.isValid() || !camera_set_current(Photo_mode_camera)) {
		camera_delete(Photo_mode_camera);
		Photo_mode_camera = camera_handle();
		return;
	}

	Photo_mode_saved_effects.clear();
	if (Photo_mode_services.get_effects) {
		Photo_mode_saved_effects = Photo_mode_services.get_effects();
	}
	for (photo_mode_parameter& p : Photo_mode_parameters) {
		p.on = false;
		if (p.is_switch) {
			continue;
		}
		p.effect_index = -1;
		p.value = p.default_value = SLIDER_NEUTRAL;
		for (const photo_mode_saved_effect& effect : Photo_mode_saved_effects) {
			if (strcasecmp(effect.name.c_str(), p.effect_name.c_str()) == 0) {
				p.effect_index = effect.index;
				p.value = p.default_value = slider_value(effect);
				break;
			}
		}
	}
	Photo_mode_parameter = 0;
	photo_mode_apply_parameters();

	if (Photo_mode_services.pause_streams) {
		Photo_mode_services.pause_streams();
	}
	if (Photo_mode_services.pause_message_waves) {
		Photo_mode_services.pause_message_waves();
	}
	Photo_mode_paused_audio = true;

	Photo_mode_active = true;
	outwnd_log("Photo Mode enabled.\n");
	if (OnPhotoModeStarted->isActive()) {
		OnPhotoModeStarted->run();
	}
}

void turn_off()
{
	camera_release_current();
	camera_delete(Photo_mode_camera);
	Photo_mode_camera = camera_handle();

	if (Photo_mode_paused_audio) {
		if (Photo_mode_services.resume_streams) {
			Photo_mode_services.resume_streams();
		}
		if (Photo_mode_services.resume_message_waves) {
			Photo_mode_services.resume_message_waves();
		}
		Photo_mode_paused_audio = false;
	}

	if (Photo_mode_services.get_effects) {
		for (const photo_mode_saved_effect& effect : Photo_mode_saved_effects) {
			if (Photo_mode_services.set_effect) {
				Photo_mode_services.set_effect(effect.name, slider_value(effect), &effect.rgb);
			}
		}
	} else if (Photo_mode_services.reset_post_processing) {
		Photo_mode_services.reset_post_processing();
	}
	Photo_mode_saved_effects.clear();

	for (photo_mode_parameter& p : Photo_mode_parameters) {
		if (!p.is_switch) {
			p.value = p.default_value = SLIDER_NEUTRAL;
		}
		p.on = false;
	}
	Photo_mode_parameter = 0;

	Photo_mode_active = false;
	outwnd_log("Photo Mode disabled.\n");
	if (OnPhotoModeEnded->isActive()) {
		OnPhotoModeEnded->run();
	}
}

} // namespace

ZRK_vector<photo_mode_parameter> Photo_mode_parameters = default_parameters();

void photo_mode_set_active(bool on)
{
	if (on == Photo_mode_active) {
		return;
	}
	if (on) {
		turn_on();
	} else {
		turn_off();
	}
}

void photo_mode_toggle()
{
	photo_mode_set_active(!Photo_mode_active);
}

void photo_mode_filter_step(int step)
{
	if (!Photo_mode_active || Photo_mode_parameters.empty()) {
		return;
	}
	Photo_mode_parameter =
		std::clamp(Photo_mode_parameter + step, 0, static_cast<int>(Photo_mode_parameters.size()) - 1);
}

void photo_mode_filter_reset()
{
	if (!Photo_mode_active) {
		return;
	}
	for (photo_mode_parameter& p : Photo_mode_parameters) {
		if (p.is_switch) {
			p.on = false;
		} else {
			p.value = p.default_value;
		}
	}
	photo_mode_apply_parameters();
}

void photo_mode_parameter_step(int step)
{
	if (!Photo_mode_active || Photo_mode_parameter < 0 ||
		Photo_mode_parameter >= static_cast<int>(Photo_mode_parameters.size())) {
		return;
	}
	photo_mode_parameter& p = Photo_mode_parameters[Photo_mode_parameter];
	if (p.is_switch) {
		p.on = step > 0;
		return;
	}
	p.value = std::clamp(p.value + step, p.min, p.max);
	photo_mode_apply_parameters();
}

void photo_mode_apply_parameters()
{
	if (!Photo_mode_services.set_effect) {
		return;
	}
	for (const photo_mode_parameter& p : Photo_mode_parameters) {
		if (!p.is_switch) {
			Photo_mode_services.set_effect(p.effect_name, p.value, nullptr);
		}
	}
}

void photo_mode_allow(bool allow)
{
	if (allow && !(Game_mode & GM_MULTIPLAYER)) {
		Photo_mode_allowed = true;
		return;
	}
	Photo_mode_allowed = false;
	if (Photo_mode_active) {
		photo_mode_set_active(false);
	}
}

void photo_mode_reset()
{
	if (Photo_mode_active) {
		camera_release_current();
		camera_delete(Photo_mode_camera);
	}
	Photo_mode_active = false;
	Photo_mode_allowed = true;
	Photo_mode_paused_audio = false;
	Photo_mode_saved_effects.clear();
	Photo_mode_parameters = default_parameters();
	Photo_mode_parameter = 0;
	Photo_mode_camera = camera_handle();
	Photo_mode_services = photo_mode_services{};
}
