#include "camera/camera.h"

#include "hud/hud.h"
#include "io/timer.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "object/object.h"
#include "options/Option.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "ship/ship.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

vr_fov_record vr_fov_records[2];

ZRK_vector<std::unique_ptr<camera>> Cameras;
std::function<void()> Camera_view_changed;

// The default vertical field of view, radians.
constexpr float DEFAULT_FOV = 0.75f;
fov_t Default_fov = DEFAULT_FOV;
fov_t Cockpit_fov = DEFAULT_FOV;

namespace {

// Signatures count up from 1 and are never reused within a run.
constexpr int FIRST_CAMERA_SIGNATURE = 1;
int Next_camera_signature = FIRST_CAMERA_SIGNATURE;
camera_handle Current_camera;
// The HUD switch as it was before a camera hid the HUD, while one is pending.
bool Saved_hud_draw = true;
bool Hud_draw_saved = false;

float Fov_option_value = DEFAULT_FOV;
float Cockpit_fov_option_value = DEFAULT_FOV;
bool Cockpit_fov_toggle = false;

constexpr options::LocalizedText GRAPHICS_CATEGORY{"Graphics", 1825};

ZRK_string degrees_display(const float& value)
{
	char text[32];
	snprintf(text, sizeof(text), "%.1f\xC2\xB0", static_cast<double>(value * 57.295776f));
	return text;
}

float parse_fov_default()
{
	float value = DEFAULT_FOV;
	stuff_float(&value);
	return std::clamp(value, CAMERA_FOV_MIN, CAMERA_FOV_MAX);
}

void update_cockpit_fov()
{
	Cockpit_fov = Cockpit_fov_toggle ? fov_t(Cockpit_fov_option_value) : Default_fov;
}

const auto Fov_option =
	options::OptionSetup<float>("Graphics.FOV", {"Field Of View", 1703}, {"The vertical field of view", 1704})
		.category(GRAPHICS_CATEGORY)
		.range(CAMERA_FOV_MIN, CAMERA_FOV_MAX)
		.display(degrees_display)
		.defaultFunc([] { return Fov_option_value; })
		.changeListener([](const float& value, bool) {
			Fov_option_value = value;
			Default_fov = value;
			update_cockpit_fov();
			return true;
		})
		.parser([] { Fov_option_value = parse_fov_default(); })
		.finish();

const auto Cockpit_fov_option =
	options::OptionSetup<float>("Graphics.CockpitFOV", {"Cockpit Field Of View", 1840},
		{"The vertical field of view for cockpit rendering. Only works if cockpits are active and cockpit FOV "
		 "toggle is turned on.",
			1841})
		.category(GRAPHICS_CATEGORY)
		.range(CAMERA_FOV_MIN, CAMERA_FOV_MAX)
		.display(degrees_display)
		.defaultFunc([] { return Cockpit_fov_option_value; })
		.changeListener([](const float& value, bool) {
			Cockpit_fov_option_value = value;
			update_cockpit_fov();
			return true;
		})
		.parser([] { Cockpit_fov_option_value = parse_fov_default(); })
		.finish();

const auto Cockpit_fov_toggle_option =
	options::OptionSetup<bool>("Graphics.CockpitFOVToggle", {"Cockpit FOV Toggle", 1838},
		{"Whether or not to use a different FOV for cockpit rendering from normal rendering", 1839})
		.category(GRAPHICS_CATEGORY)
		.defaultFunc([] { return Cockpit_fov_toggle; })
		.changeListener([](const bool& value, bool) {
			Cockpit_fov_toggle = value;
			update_cockpit_fov();
			return true;
		})
		.parser([] { stuff_boolean(&Cockpit_fov_toggle); })
		.finish();

// The single angle of a field of view; right minus left of four.
float single_angle(const fov_t& fov)
{
	return g3_fov_width(&fov);
}

void copy_name(char (&dest)[32], const char* name)
{
	std::strncpy(dest, name, sizeof(dest) - 1);
	dest[sizeof(dest) - 1] = '\0';
}

camera_object_ref make_ref(const object* objp)
{
	camera_object_ref ref;
	if (objp != nullptr) {
		ref.objnum = static_cast<int>(objp - Objects);
		ref.signature = objp->signature;
	}
	return ref;
}

// Forward taken from the direction; a zero direction looks along x.
matrix facing(const vec3d& from, const vec3d& to)
{
	matrix m = vm_identity_matrix;
	vec3d forward;
	vm_difference(&forward, &to, &from);
	if (vm_vec_length(&forward) < 1.1920929e-7f) {
		forward = vm_make_vec(1.0f, 0.0f, 0.0f);
	} else {
		vm_normalize_in_place(&forward);
	}
	m.fvec = forward;
	vm_matrix_rebuild_from_fvec(&m);
	return m;
}

} // namespace

object* camera_object_ref::get() const
{
	if (objnum < 0 || objnum >= MAX_OBJECTS) {
		return nullptr;
	}
	object* objp = &Objects[objnum];
	return objp->type != OBJ_NONE && objp->signature == signature ? objp : nullptr;
}

bool camera_handle::isValid() const
{
	return m_idx >= 0 && m_idx < static_cast<int>(Cameras.size()) && Cameras[m_idx] &&
		   Cameras[m_idx]->sig == m_sig && m_sig >= 0;
}

camera* camera_handle::getCamera() const
{
	return isValid() ? Cameras[m_idx].get() : nullptr;
}

int camera_next_signature()
{
	return Next_camera_signature++;
}

camera_handle camera_create(const char* name, const vec3d* pos, const matrix* orient)
{
	const int sig = camera_next_signature();
	auto cam = std::make_unique<camera>();
	camera_reset(cam.get());
	if (name != nullptr) {
		copy_name(cam->name, name);
	} else {
		snprintf(cam->name, sizeof(cam->name), "Camera %d", sig);
	}
	cam->sig = sig;
	camera* raw = cam.get();
	Cameras.push_back(std::move(cam));
	if (pos != nullptr) {
		camera_set_position(raw, pos);
	}
	if (orient != nullptr) {
		camera_set_rotation(raw, orient);
	}
	return camera_handle(sig, static_cast<int>(Cameras.size()) - 1);
}

void camera_delete(camera_handle handle)
{
	camera* cam = handle.getCamera();
	if (cam == nullptr) {
		return;
	}
	cam->name[0] = '\0';
	cam->sig = -1;
	camera_reset(cam);
}

camera_handle camera_lookup(const char* name)
{
	if (name == nullptr) {
		return {};
	}
	for (size_t i = 0; i < Cameras.size(); ++i) {
		const camera* cam = Cameras[i].get();
		if (cam != nullptr && cam->sig >= 0 && strcasecmp(cam->name, name) == 0) {
			return camera_handle(cam->sig, static_cast<int>(i));
		}
	}
	return {};
}

camera_handle camera_handle_at(int index)
{
	if (index < 0 || index >= static_cast<int>(Cameras.size()) || !Cameras[index]) {
		return {};
	}
	return camera_handle(Cameras[index]->sig, index);
}

int camera_count()
{
	return static_cast<int>(Cameras.size());
}

bool camera_set_current(camera_handle handle)
{
	if (!handle.isValid()) {
		return false;
	}
	if (!(Viewer_mode & VM_FREECAMERA) || handle != Current_camera) {
		if (Camera_view_changed) {
			Camera_view_changed();
		}
	}
	Viewer_mode |= VM_FREECAMERA;
	Current_camera = handle;
	if (!Cutscene_camera_displays_hud) {
		if (!Hud_draw_saved) {
			Saved_hud_draw = HUD_draw;
			Hud_draw_saved = true;
		}
		HUD_draw = false;
	}
	return true;
}

void camera_release_current()
{
	Viewer_mode &= ~VM_FREECAMERA;
	if (!Cutscene_camera_displays_hud) {
		// Only a value saved by camera_set_current is given back; without one the switch is the
		// player's own and stays as it is.
		if (Hud_draw_saved) {
			HUD_draw = Saved_hud_draw;
		}
		Hud_draw_saved = false;
	}
}

camera_handle camera_get_current()
{
	return Current_camera;
}

void camera_reset(camera* cam)
{
	if (cam == nullptr) {
		return;
	}
	cam->object_host = {};
	cam->object_target = {};
	cam->object_host_submodel = -1;
	cam->object_target_submodel = -1;
	cam->func_custom_position = nullptr;
	cam->func_custom_orientation = nullptr;
	cam->flags = 0;
	const float fov = single_angle(Default_fov);
	cam->c_fov = fov;
	avd_movement_set_position(&cam->zoom, fov);
	avd_movement_set_position(&cam->pos_x, 0.0f);
	avd_movement_set_position(&cam->pos_y, 0.0f);
	avd_movement_set_position(&cam->pos_z, 0.0f);
	cam->c_pos = vm_zero_vector;
	for (int i = 0; i < 9; ++i) {
		avd_movement_set_position(&cam->ori[i], vm_identity_matrix.a1d[i]);
	}
	cam->c_ori = vm_identity_matrix;
}

void camera_set_position(camera* cam, const vec3d* pos, float time, float accel_time, float decel_time,
	float end_velocity)
{
	if (cam == nullptr) {
		return;
	}
	avd_movement* axes[3] = {&cam->pos_x, &cam->pos_y, &cam->pos_z};
	if (pos != nullptr && time == 0.0f && accel_time == 0.0f && decel_time == 0.0f) {
		cam->c_pos = *pos;
		for (int i = 0; i < 3; ++i) {
			avd_movement_set_position(axes[i], pos->a1d[i]);
		}
		cam->flags |= CAM_STATIONARY_POS;
		return;
	}
	cam->flags &= ~CAM_STATIONARY_POS;
	for (int i = 0; i < 3; ++i) {
		if (pos != nullptr) {
			avd_movement_set_avd(axes[i], pos->a1d[i], time, accel_time, decel_time, end_velocity);
		} else {
			avd_movement_set_vd(axes[i], time, accel_time, end_velocity);
		}
	}
}

void camera_set_rotation(camera* cam, const matrix* orient, float time, float accel_time, float decel_time)
{
	if (cam == nullptr) {
		return;
	}
	if (orient != nullptr && time == 0.0f && accel_time == 0.0f && decel_time == 0.0f) {
		cam->c_ori = *orient;
		for (int i = 0; i < 9; ++i) {
			avd_movement_set_position(&cam->ori[i], orient->a1d[i]);
		}
		cam->flags |= CAM_STATIONARY_ORI;
		return;
	}
	cam->flags &= ~CAM_STATIONARY_ORI;
	for (int i = 0; i < 9; ++i) {
		if (orient != nullptr) {
			avd_movement_set_avd(&cam->ori[i], orient->a1d[i], time, accel_time, decel_time, 0.0f);
		} else {
			avd_movement_set_vd(&cam->ori[i], time, accel_time, 0.0f);
		}
	}
}

void camera_set_rotation_angles(camera* cam, const pbh_angles* angles, float time, float accel_time,
	float decel_time)
{
	if (cam == nullptr || angles == nullptr) {
		return;
	}
	matrix m;
	vm_matrix_from_pbh(&m, angles);
	vm_matrix_reorthonormalize(&m);
	camera_set_rotation(cam, &m, time, accel_time, decel_time);
}

void camera_face_point(camera* cam, const vec3d* point, float time, float accel_time, float decel_time)
{
	if (cam == nullptr || point == nullptr) {
		return;
	}
	vec3d position;
	matrix base = vm_identity_matrix;
	if (Camera_facing_uses_host_orientation) {
		cam->c_ori = vm_identity_matrix;
		camera_get_info(cam, &position, &base, false);
	} else {
		camera_get_info(cam, &position, nullptr, false);
	}
	if (vm_vec_same(&position, point)) {
		dialogs_report_warning(LOCATION, "Camera tried to point to self");
		return;
	}
	matrix result = facing(position, *point);
	if (Camera_facing_uses_host_orientation) {
		matrix built;
		vm_vector_2_matrix_fvec_norm(&built, &result.fvec, &base.uvec, nullptr);
		result = built;
		if (camera_get_object_host(cam) != nullptr) {
			matrix base_t;
			vm_matrix_transpose_copy(&base_t, &base);
			vm_matrix_multiply(&result, &built, &base_t);
		}
	}
	camera_set_rotation(cam, &result, time, accel_time, decel_time);
}

void camera_set_zoom(camera* cam, const fov_t& fov, float time, float accel_time, float decel_time)
{
	if (cam == nullptr) {
		return;
	}
	if (time == 0.0f && accel_time == 0.0f && decel_time == 0.0f) {
		cam->c_fov = fov;
		cam->flags |= CAM_STATIONARY_FOV;
		return;
	}
	cam->flags &= ~CAM_STATIONARY_FOV;
	const float angle = single_angle(fov);
	if (angle <= 0.0f) {
		avd_movement_set_vd(&cam->zoom, time, accel_time, 0.0f);
	} else {
		avd_movement_set_avd(&cam->zoom, angle, time, accel_time, decel_time, 0.0f);
	}
}

namespace {

// The turret subsystem of the camera's host ship, by its index in the ship's subsystems; null when
// the host, its ship or the subsystem has gone.
const subsystem_info* host_turret(const camera* cam, size_t index, ship** shipp_out)
{
	object* host = camera_get_object_host(cam);
	if (host == nullptr || host->type != OBJ_SHIP || host->instance < 0 || host->instance >= MAX_SHIPS) {
		return nullptr;
	}
	ship* shipp = &Ships[host->instance];
	if (index >= shipp->subsystems.size() || shipp->subsystems[index].system_info == nullptr) {
		return nullptr;
	}
	*shipp_out = shipp;
	return shipp->subsystems[index].system_info;
}

void turret_position(camera* cam, size_t index, vec3d* pos)
{
	ship* shipp = nullptr;
	const subsystem_info* turret = host_turret(cam, index, &shipp);
	object* host = camera_get_object_host(cam);
	const int model_num = host != nullptr ? object_get_model(host) : -1;
	polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	polymodel_instance* pmi = shipp != nullptr && shipp->model_instance_num >= 0
								  ? model_get_instance(shipp->model_instance_num)
								  : nullptr;
	const int points = turret != nullptr ? std::min(turret->turret_num_firing_points, MAX_TFP) : 0;
	if (pm == nullptr || pmi == nullptr || points <= 0) {
		return;
	}
	vec3d average;
	vm_points_average(&average, points, turret->turret_firing_point);
	model_instance_local_to_global_point(pos, &average, pm, pmi, turret->turret_gun_sobj, &host->orient, &host->pos);
	// Off the exact firing point, so a target there never gives a zero facing direction.
	pos->x += 0.0001f;
}

void turret_orientation(camera* cam, size_t index, matrix* ori)
{
	ship* shipp = nullptr;
	const subsystem_info* turret = host_turret(cam, index, &shipp);
	object* host = camera_get_object_host(cam);
	const int model_num = host != nullptr ? object_get_model(host) : -1;
	polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	polymodel_instance* pmi = shipp != nullptr && shipp->model_instance_num >= 0
								  ? model_get_instance(shipp->model_instance_num)
								  : nullptr;
	if (turret == nullptr || pm == nullptr || pmi == nullptr) {
		return;
	}
	vec3d forward;
	model_instance_local_to_global_dir(&forward, &turret->turret_norm, pm, pmi, turret->turret_gun_sobj, &host->orient);
	if (vm_normalize_in_place_safe(&forward, true) == 0.0f) {
		return;
	}
	const bool same = vm_vec_same(&forward, &host->orient.uvec);
	vm_vector_2_matrix(ori, &forward, same ? nullptr : &host->orient.uvec, nullptr);
}

} // namespace

void camera_set_object_host(camera* cam, object* objp, int submodel)
{
	if (cam == nullptr) {
		return;
	}
	cam->object_host = make_ref(objp);
	cam->object_host_submodel = submodel;
	cam->func_custom_position = nullptr;
	cam->func_custom_orientation = nullptr;
	if (objp == nullptr || submodel < 0 || objp->type != OBJ_SHIP || objp->instance < 0 ||
		objp->instance >= MAX_SHIPS) {
		return;
	}
	const ship& shipp = Ships[objp->instance];
	for (size_t i = 0; i < shipp.subsystems.size(); ++i) {
		const subsystem_info* info = shipp.subsystems[i].system_info;
		if (info != nullptr && info->type == SUBSYSTEM_TURRET && info->subobj_num == submodel) {
			cam->func_custom_position = [i](camera* c, vec3d* pos) { turret_position(c, i, pos); };
			cam->func_custom_orientation = [i](camera* c, matrix* ori) { turret_orientation(c, i, ori); };
			return;
		}
	}
}

void camera_set_object_target(camera* cam, object* objp, int submodel)
{
	if (cam == nullptr) {
		return;
	}
	cam->object_target = make_ref(objp);
	cam->object_target_submodel = submodel;
}

object* camera_get_object_host(const camera* cam)
{
	return cam != nullptr ? cam->object_host.get() : nullptr;
}

object* camera_get_object_target(const camera* cam)
{
	return cam != nullptr ? cam->object_target.get() : nullptr;
}

namespace {

// The host's eye point on the submodel or one of its direct children; -1 when none.
int find_eye_point(const polymodel* pm, int submodel)
{
	for (int i = 0; i < std::min(pm->n_eyes, MAX_MODEL_EYE_POINTS); ++i) {
		const int parent = pm->eyes[i].parent;
		if (parent == submodel) {
			return i;
		}
		if (parent >= 0 && parent < pm->n_models && pm->submodel[parent].parent == submodel) {
			return i;
		}
	}
	return -1;
}

// The world point of a submodel (plus an offset in its frame) of an object.
vec3d submodel_world_point(const object* objp, int submodel, const vec3d& offset)
{
	vec3d out = objp->pos;
	const int model_num = object_get_model(objp);
	polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	if (pm == nullptr || submodel < 0 || submodel >= pm->n_models) {
		return out;
	}
	const int instance = object_get_model_instance(objp);
	polymodel_instance* pmi = instance >= 0 ? model_get_instance(instance) : nullptr;
	if (pmi != nullptr) {
		model_instance_local_to_global_point(&out, &offset, pm, pmi, submodel, &objp->orient, &objp->pos);
	} else {
		model_local_to_global_point(&out, &offset, pm, submodel, &objp->orient, &objp->pos);
	}
	return out;
}

} // namespace

void camera_get_info(camera* cam, vec3d* position, matrix* orientation, bool apply_camera_orientation)
{
	if (cam == nullptr || (position == nullptr && orientation == nullptr)) {
		return;
	}
	object* host = camera_get_object_host(cam);
	object* target = camera_get_object_target(cam);

	vec3d pos = cam->c_pos;
	bool used_eye = false;
	vec3d eye_normal = vm_zero_vector;
	bool have_submodel_orient = false;
	matrix submodel_orient = vm_identity_matrix;
	if (!(cam->flags & CAM_STATIONARY_POS) || host != nullptr) {
		vec3d offset;
		avd_movement_get(&cam->pos_x, &offset.x, nullptr);
		avd_movement_get(&cam->pos_y, &offset.y, nullptr);
		avd_movement_get(&cam->pos_z, &offset.z, nullptr);
		const int model_num = host != nullptr ? object_get_model(host) : -1;
		polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
		if (host == nullptr) {
			pos = offset;
		} else if (cam->object_host_submodel >= 0 && pm != nullptr && cam->object_host_submodel < pm->n_models) {
			const int instance = object_get_model_instance(host);
			polymodel_instance* pmi = instance >= 0 ? model_get_instance(instance) : nullptr;
			const int eye = find_eye_point(pm, cam->object_host_submodel);
			if (eye >= 0) {
				const eye_point& ep = pm->eyes[eye];
				vec3d local;
				vm_sum(&local, &ep.position, &offset);
				if (pmi != nullptr) {
					model_instance_local_to_global_point_normal(&pos, &eye_normal, &local, &ep.normal, pm, pmi,
						ep.parent, &host->orient, &host->pos);
				} else {
					// Objects without an instance of their own have no moved submodels: the eye sits
					// where the model's offsets put it.
					model_local_to_global_point(&pos, &local, pm, ep.parent, &host->orient, &host->pos);
					model_local_to_global_dir(&eye_normal, &ep.normal, model_num, &host->orient);
				}
				used_eye = true;
			} else if (pmi != nullptr) {
				const matrix identity = vm_identity_matrix;
				model_instance_local_to_global_point_orient(&pos, &submodel_orient, &offset, &identity, pm, pmi,
					cam->object_host_submodel, &host->orient, &host->pos);
				have_submodel_orient = true;
			} else {
				model_local_to_global_point(&pos, &offset, pm, cam->object_host_submodel, &host->orient, &host->pos);
			}
		} else {
			vec3d world_offset;
			vm_local_to_world_dir(&world_offset, &offset, &host->orient);
			vm_sum(&pos, &host->pos, &world_offset);
		}
		if (cam->func_custom_position && !used_eye) {
			cam->func_custom_position(cam, &pos);
		}
	}
	cam->c_pos = pos;

	if (orientation != nullptr) {
		matrix ori = cam->c_ori;
		if (!(cam->flags & CAM_STATIONARY_ORI) || target != nullptr || host != nullptr) {
			bool made_elsewhere = false;
			if (target != nullptr) {
				const vec3d target_point = cam->object_target_submodel >= 0
											   ? submodel_world_point(target, cam->object_target_submodel, vm_zero_vector)
											   : target->pos;
				ori = facing(pos, target_point);
				made_elsewhere = true;
			} else if (host == nullptr) {
				ori = vm_identity_matrix;
			} else if (used_eye) {
				const bool same = vm_vec_same(&eye_normal, &host->orient.uvec);
				vm_vector_2_matrix(&ori, &eye_normal, same ? nullptr : &host->orient.uvec, nullptr);
				made_elsewhere = true;
			} else if (have_submodel_orient) {
				ori = submodel_orient;
			} else {
				ori = host->orient;
			}
			if (cam->func_custom_orientation && !made_elsewhere) {
				cam->func_custom_orientation(cam, &ori);
			}
			if (apply_camera_orientation) {
				matrix own;
				for (int i = 0; i < 9; ++i) {
					avd_movement_get(&cam->ori[i], &own.a1d[i], nullptr);
				}
				matrix combined;
				vm_matrix_multiply(&combined, &own, &ori);
				vm_matrix_reorthonormalize(&combined);
				ori = combined;
			}
		}
		cam->c_ori = ori;
		*orientation = ori;
	}
	if (position != nullptr) {
		*position = pos;
	}
}

fov_t camera_get_fov(camera* cam)
{
	if (cam == nullptr) {
		return Default_fov;
	}
	if (cam->flags & CAM_STATIONARY_FOV) {
		return cam->c_fov;
	}
	float angle = 0.0f;
	avd_movement_get(&cam->zoom, &angle, nullptr);
	return angle;
}

void camera_close()
{
	Cameras.clear();
	Current_camera = {};
	Next_camera_signature = FIRST_CAMERA_SIGNATURE;
	Hud_draw_saved = false;
}
