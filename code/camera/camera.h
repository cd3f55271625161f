#pragma once
// Cameras: named viewpoints with a position, an orientation and a field of view, each set at once
// or moved smoothly over a time. A camera can ride on a host object and keep facing a target;
// mission logic, scripts and photo mode switch the rendered view to one. Cameras are addressed by
// handles that notice deleted cameras. Also the field-of-view options.

#include "globalincs/types.h"
#include "math/vecmat.h"
#include "physics/avd_movement.h"
#include "render/3d.h"

#include <functional>
#include <memory>

struct object;

// A field of view in the form the headset gives it.
struct vr_fov_record {
	float left = 0.0f;
	float right = 0.0f;
	float up = 0.0f;
	float down = 0.0f;
	// Written by the virtual-reality start-up; until then the cameras use their own field of view.
	bool set = false;
};

// Two records, both written with the same values by the virtual-reality start-up.
extern vr_fov_record vr_fov_records[2];

// Camera flags: a fixed value is used exactly as set instead of its movement.
constexpr int CAM_STATIONARY_FOV = 1;
constexpr int CAM_STATIONARY_ORI = 2;
constexpr int CAM_STATIONARY_POS = 4;

// The bit of the player's view-mode flags (Viewer_mode) that says a custom camera gives the view.
constexpr int VM_FREECAMERA = 0x2000;

// Field-of-view option bounds, radians (25 to 90 degrees).
constexpr float CAMERA_FOV_MIN = 0.436332f;
constexpr float CAMERA_FOV_MAX = 1.5708f;

// The vertical field of view the views use unless a camera sets its own.
extern fov_t Default_fov;
// The cockpit's: the cockpit option while its toggle is on, else Default_fov.
extern fov_t Cockpit_fov;

// An object a camera rides on or faces, kept by slot and signature so a reused slot is noticed.
struct camera_object_ref {
	int objnum = -1;
	int signature = 0;
	object* get() const;
};

struct camera {
	char name[32] = "";
	int sig = -1;
	int flags = 0;
	camera_object_ref object_host;
	int object_host_submodel = -1;
	camera_object_ref object_target;
	int object_target_submodel = -1;
	// Installed for a host turret: the turret's own position and facing.
	std::function<void(camera*, vec3d*)> func_custom_position;
	std::function<void(camera*, matrix*)> func_custom_orientation;
	avd_movement zoom;
	avd_movement pos_x, pos_y, pos_z;
	// The nine elements of the orientation matrix, row by row.
	avd_movement ori[9];
	fov_t c_fov = 0.0f;
	vec3d c_pos = vm_zero_vector;
	matrix c_ori = vm_identity_matrix;
};

class camera_handle {
  public:
	camera_handle() = default;
	camera_handle(int sig, int idx) : m_sig(sig), m_idx(idx) {}
	bool isValid() const;
	int getSignature() const { return m_sig; }
	int getIndex() const { return m_idx; }
	camera* getCamera() const;
	bool operator==(const camera_handle& other) const { return m_sig == other.m_sig && m_idx == other.m_idx; }
	bool operator!=(const camera_handle& other) const { return !(*this == other); }

  private:
	int m_sig = -1;
	int m_idx = 0;
};

// Every camera made this run, in creation order; deleted ones stay as invalid entries.
extern ZRK_vector<std::unique_ptr<camera>> Cameras;

// Called whenever the current camera changes, so the 3D view setup marks its view records as
// changed; the view setup installs it when it lands.
extern std::function<void()> Camera_view_changed;

camera_handle camera_create(const char* name = nullptr, const vec3d* pos = nullptr, const matrix* orient = nullptr);
void camera_delete(camera_handle handle);
camera_handle camera_lookup(const char* name);
camera_handle camera_handle_at(int index);
int camera_count();
int camera_next_signature();

bool camera_set_current(camera_handle handle);
void camera_release_current();
camera_handle camera_get_current();

void camera_reset(camera* cam);
void camera_set_position(camera* cam, const vec3d* pos, float time = 0.0f, float accel_time = 0.0f,
	float decel_time = 0.0f, float end_velocity = 0.0f);
void camera_set_rotation(camera* cam, const matrix* orient, float time = 0.0f, float accel_time = 0.0f,
	float decel_time = 0.0f);
void camera_set_rotation_angles(camera* cam, const pbh_angles* angles, float time = 0.0f, float accel_time = 0.0f,
	float decel_time = 0.0f);
void camera_face_point(camera* cam, const vec3d* point, float time = 0.0f, float accel_time = 0.0f,
	float decel_time = 0.0f);
void camera_set_zoom(camera* cam, const fov_t& fov, float time = 0.0f, float accel_time = 0.0f,
	float decel_time = 0.0f);
void camera_set_object_host(camera* cam, object* objp, int submodel = -1);
void camera_set_object_target(camera* cam, object* objp, int submodel = -1);
void camera_get_info(camera* cam, vec3d* position, matrix* orientation, bool apply_camera_orientation = true);
fov_t camera_get_fov(camera* cam);

// Null unless the object is live.
object* camera_get_object_host(const camera* cam);
object* camera_get_object_target(const camera* cam);

// Every camera gone, none current, the counter back at its start; for tests and program exit.
void camera_close();
