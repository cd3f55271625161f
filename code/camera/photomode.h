#pragma once
// Photo mode: a running single-player mission's view taken over by a camera of its own, with
// streamed audio and message voices paused, and a few image parameters (a grid and the
// saturation, brightness and contrast post-processing effects) the player steps through and
// changes. Leaving it restores the view, the effects and the audio. Mission logic may forbid it.

#include "camera/camera.h"
#include "globalincs/types.h"
#include "math/vecmat.h"

#include <functional>

struct photo_mode_parameter {
	ZRK_string name;
	int xstr_id = -1;
	// A switch (on/off overlay) or a slider driving a post-processing effect.
	bool is_switch = false;
	// The post-processing effect a slider drives.
	ZRK_string effect_name;
	int min = 0;
	int max = 0;
	int value = 0;
	int default_value = 0;
	// The effect's index in the post-processing manager's list; -1 until resolved.
	int effect_index = -1;
	bool on = false;
};

// A post-processing effect as photo mode saves it on the way in.
struct photo_mode_saved_effect {
	ZRK_string name;
	float intensity = 0.0f;
	vec3d rgb = vm_zero_vector;
	int index = -1;
	// Slider value = (intensity - offset) * scale.
	float offset = 0.0f;
	float scale = 1.0f;
};

// What photo mode uses of the post-processing manager and the audio; each is filled by its own
// subsystem when it lands (the post-processing manager with the graphics effects issue, the
// streams and message voices with the sound issue). Unset members do nothing.
struct photo_mode_services {
	// The manager's effects; unset when there is no post-processing manager.
	std::function<ZRK_vector<photo_mode_saved_effect>()> get_effects;
	// Sets an effect by name to a slider value, with a colour or none.
	std::function<void(const ZRK_string& name, int value, const vec3d* rgb)> set_effect;
	// The post-processing settings back to their defaults, when there is no manager.
	std::function<void()> reset_post_processing;
	// Pause every playing stream slot, and resume the ones that photo mode paused and no script has.
	std::function<void()> pause_streams;
	std::function<void()> resume_streams;
	std::function<void()> pause_message_waves;
	std::function<void()> resume_message_waves;
};
extern photo_mode_services Photo_mode_services;

extern bool Photo_mode_active;
extern bool Photo_mode_allowed;
// Grid, Saturation, Brightness, Contrast, in that order.
extern ZRK_vector<photo_mode_parameter> Photo_mode_parameters;
// The selected parameter.
extern int Photo_mode_parameter;
extern camera_handle Photo_mode_camera;

// On or off; nothing when already so. Turning on is refused unless allowed, single-player, in a
// mission, with a player ship.
void photo_mode_set_active(bool on);
void photo_mode_toggle();
// Moves the selection by `step`, clamped to the table; only while photo mode is on.
void photo_mode_filter_step(int step);
// Sliders to their defaults, switches off, applied; only while photo mode is on.
void photo_mode_filter_reset();
// The selected slider moves by `step` within its bounds and all are applied; a switch turns on for
// a positive step and off otherwise. Only while photo mode is on.
void photo_mode_parameter_step(int step);
// Hands every slider's value to its post-processing effect.
void photo_mode_apply_parameters();
// Mission logic: allowing is refused in multiplayer; forbidding turns photo mode off.
void photo_mode_allow(bool allow);

// Off, allowed, the parameter table as at start-up, no services; for tests.
void photo_mode_reset();
