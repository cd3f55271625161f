#pragma once
// Sounds attached to objects: an engine hum at an offset from a ship's centre, a turret's rotation
// loop, a weapon's flight loop. A fixed table of attachment records with a list of those in use;
// an object names its sounds by their position in its objsnd_num, which stays stable while the
// object lives. Playing, placing and mixing the attached sounds each frame belongs to the game's
// frame, which this program does not run.

#include "gamesnd/gamesnd.h"
#include "math/vecmat.h"

struct object;
struct ship_subsys;

constexpr int MAX_OBJ_SOUNDS = 256;

// Bit 0 of object_sound::flags marks a record in use; the other bits are the owner's.
constexpr int OS_USED = 1 << 0;

struct object_sound {
	// Links of the used list.
	object_sound* next = nullptr;
	object_sound* prev = nullptr;
	// The object the sound belongs to; -1 while the record is free.
	int objnum = -1;
	gamesnd_id id;
	// Handle of the playing sound; -1 while it does not play.
	int instance = -1;
	// When the frame update next looks at the sound; 1 on assignment.
	int timestamp = 0;
	// The last volume (0 to 1) and pan (-1 to 1) the frame update gave the sound.
	float vol = 0.0f;
	float pan = 0.0f;
	// Kept for the frame update; nothing here sets it.
	int spare = 0;
	int flags = 0;
	// Where the sound sits relative to the object's centre, in the object's frame.
	vec3d offset = vm_zero_vector;
	// The ship subsystem the sound belongs to, or null.
	ship_subsys* ss = nullptr;
};

extern object_sound Objsnds[MAX_OBJ_SOUNDS];
// Head of the circular list of the records in use, in order of assignment.
extern object_sound Objsnd_used_list;

// Whether sounds may be attached; the "objsnd" console command switches it.
extern int Obj_snd_enabled;
// Set by the level initialisation when the sound layer is available.
extern bool Obj_snd_level_inited;
// Attached sounds of ships, weapons, debris, ghosts and asteroids that play; never below 0.
extern int Num_obj_sounds_playing;
// How many attached sounds may play at once: 5 without enhanced sound, 12 with it; -1 until the
// first level initialisation.
extern int Max_obj_sounds_playing;
// Whether the frame update shifts pitch by relative speed; the "doppler" console command switches it.
extern bool Doppler_enabled;

// Attaches the sound to the object at the offset; the result is the sound's position in the
// object's objsnd_num, or -1 (bad object, no sound, sounds off, or the table full).
int object_sound_assign(int objnum, gamesnd_id sndnum, const vec3d* pos, int flags = 0,
	ship_subsys* associated_sub = nullptr);
// Stops and frees the sound at that position of the object's objsnd_num; the position keeps -1.
void object_sound_delete(object* objp, int index);
// Deletes every sound of the object that plays that sound (any for an invalid id) for that
// subsystem (any for null).
void object_sound_delete_type(int objnum, gamesnd_id sndnum = gamesnd_id(), ship_subsys* ss = nullptr);
// Stops the sound at that position, or every sound of the object for -1, keeping the records.
void object_sound_stop(object* objp, int index);
// Stops the sounds of every live object.
void object_sound_stop_all();
// Frees every record at the start of a level.
void object_sound_level_init();
// The first record not in use, or -1 when all are.
int object_sound_find_free();
// The sound's world position: the object's position plus the offset in the object's orientation.
void object_sound_world_position(vec3d* dest, const object_sound* osp);

// What the sound layer does not tell yet: whether its device is OpenAL Soft, which with
// "-no_enhanced_sound" unset allows the larger playing count (the sound issue fills it).
namespace objectsnd_seam {
extern bool device_is_openal_soft;
} // namespace objectsnd_seam
