#include "object/objectsnd.h"

#include "cmdline/cmdline.h"
#include "debugconsole/console.h"
#include "globalincs/memory.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "sound/sound.h"

object_sound Objsnds[MAX_OBJ_SOUNDS];
object_sound Objsnd_used_list;
int Obj_snd_enabled = 1;
bool Obj_snd_level_inited = false;
int Num_obj_sounds_playing = 0;
int Max_obj_sounds_playing = -1;
bool Doppler_enabled = true;

namespace objectsnd_seam {
bool device_is_openal_soft = false;
} // namespace objectsnd_seam

namespace {

// Without enhanced sound fewer attached sounds may play at once.
constexpr int MAX_OBJ_SOUNDS_PLAYING_PLAIN = 5;
constexpr int MAX_OBJ_SOUNDS_PLAYING_ENHANCED = 12;

void used_list_init()
{
	Objsnd_used_list.next = &Objsnd_used_list;
	Objsnd_used_list.prev = &Objsnd_used_list;
}

// The head is usable before the first level initialisation, so that a deletion or a walk of the
// list never follows a null link.
void used_list_check()
{
	if (Objsnd_used_list.next == nullptr) {
		used_list_init();
	}
}

void used_list_append(object_sound* osp)
{
	used_list_check();
	osp->prev = Objsnd_used_list.prev;
	osp->next = &Objsnd_used_list;
	Objsnd_used_list.prev->next = osp;
	Objsnd_used_list.prev = osp;
}

void used_list_remove(object_sound* osp)
{
	if (osp->next != nullptr && osp->prev != nullptr) {
		osp->prev->next = osp->next;
		osp->next->prev = osp->prev;
	}
	osp->next = nullptr;
	osp->prev = nullptr;
}

// The playing count covers the kinds of object whose sounds the frame update limits.
bool counts_as_playing(const object* objp)
{
	switch (objp->type) {
	case OBJ_SHIP:
	case OBJ_WEAPON:
	case OBJ_DEBRIS:
	case OBJ_GHOST:
	case OBJ_ASTEROID:
		return true;
	default:
		return false;
	}
}

// The record at a position of the object's objsnd_num; null for a position outside the vector or
// one that holds no record (-1 or a bad index).
object_sound* record_at(const object* objp, int index)
{
	if (index < 0 || index >= static_cast<int>(objp->objsnd_num.size())) {
		return nullptr;
	}
	const int slot = objp->objsnd_num[static_cast<size_t>(index)];
	if (slot < 0 || slot >= MAX_OBJ_SOUNDS) {
		return nullptr;
	}
	return &Objsnds[slot];
}

void stop_one(object* objp, int index)
{
	object_sound* osp = record_at(objp, index);
	if (osp == nullptr || osp->instance == -1) {
		return;
	}
	snd_stop(osp->instance);
	osp->instance = -1;
	if (counts_as_playing(objp)) {
		--Num_obj_sounds_playing;
		HCO_ASSERT(Num_obj_sounds_playing >= 0);
		if (Num_obj_sounds_playing < 0) {
			Num_obj_sounds_playing = 0;
		}
	}
}

const char* list_name(const object* objp, char (&name)[NAME_LENGTH])
{
	if (objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS) {
		bounded_strcpy(__FILE__, __LINE__, name, Ships[objp->instance].ship_name);
		return name;
	}
	return objp->type == OBJ_DEBRIS ? "Debris" : "Unknown";
}

void list_playing_sounds()
{
	used_list_check();
	for (const object_sound* osp = Objsnd_used_list.next; osp != &Objsnd_used_list; osp = osp->next) {
		if (osp->instance == -1 || osp->objnum < 0 || osp->objnum >= MAX_OBJECTS) {
			continue;
		}
		const object* objp = &Objects[osp->objnum];
		char name[NAME_LENGTH] = "";
		const char* shown = list_name(objp, name);
		vec3d where;
		object_sound_world_position(&where, osp);
		dc_print("Object %d => name: %s vol: %.2f pan: %.2f dist: %.2f status: %s\n", osp->objnum, shown,
			static_cast<double>(osp->vol), static_cast<double>(osp->pan),
			static_cast<double>(vm_point_distance(&where, &Eye_position)), "ON");
	}
	dc_print("Number object-linked sounds playing: %d\n", Num_obj_sounds_playing);
}

void objsnd_command()
{
	if (dc_optional_string_either("help", "--help")) {
		dc_print("Usage: objsnd [-list]\n");
		dc_print("[-list] --  displays status of all objects with linked sounds\n");
		dc_print("with no parameters, object sounds are toggled on/off\n");
		return;
	}
	// The status goes on with the rest of the line: alone, it is followed by the toggle.
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		dc_print("Object sounds are: %s\n", Obj_snd_enabled ? "ON" : "OFF");
	}
	if (dc_optional_string("-list")) {
		list_playing_sounds();
		return;
	}
	ZRK_string word;
	if (dc_maybe_read_word(word)) {
		dc_print("Unknown argument '%s'\n", word.c_str());
		return;
	}
	if (Obj_snd_enabled) {
		object_sound_stop_all();
		Obj_snd_enabled = 0;
	} else {
		Obj_snd_enabled = 1;
	}
}

dc_command Objsnd_command("objsnd", "Persistent sound stuff", objsnd_command);
dc_command Doppler_command("doppler", "Sets or toggles the boolean: Doppler_enabled",
	[] { dc_boolean_command("doppler", "Doppler_enabled", &Doppler_enabled); });

} // namespace

void object_sound_level_init()
{
	if (Max_obj_sounds_playing < 0) {
		const bool enhanced = !Cmdline_no_enhanced_sound && objectsnd_seam::device_is_openal_soft;
		Max_obj_sounds_playing = enhanced ? MAX_OBJ_SOUNDS_PLAYING_ENHANCED : MAX_OBJ_SOUNDS_PLAYING_PLAIN;
	}
	used_list_init();
	for (object_sound& record : Objsnds) {
		record.flags = 0;
		record.next = nullptr;
		record.prev = nullptr;
	}
	Num_obj_sounds_playing = 0;
	if (Sound_enabled) {
		Obj_snd_level_inited = true;
	} else {
		Obj_snd_enabled = 0;
	}
}

int object_sound_find_free()
{
	for (int i = 0; i < MAX_OBJ_SOUNDS; ++i) {
		if ((Objsnds[i].flags & OS_USED) == 0) {
			return i;
		}
	}
	return -1;
}

int object_sound_assign(int objnum, gamesnd_id sndnum, const vec3d* pos, int flags, ship_subsys* associated_sub)
{
	HCO_ASSERT_MSG(pos != nullptr, "Sound position must not be null!");
	if (pos == nullptr) {
		return -1;
	}
	if (objnum < 0 || objnum >= MAX_OBJECTS || !sndnum.isValid() || !Obj_snd_enabled) {
		return -1;
	}
	// Without a sound layer this switches object sounds off: this assignment still takes its record,
	// later ones are refused.
	if (!Obj_snd_level_inited) {
		object_sound_level_init();
	}

	object* objp = &Objects[objnum];
	int index = -1;
	for (size_t i = 0; i < objp->objsnd_num.size(); ++i) {
		if (objp->objsnd_num[i] == -1) {
			index = static_cast<int>(i);
			break;
		}
	}
	if (index < 0) {
		objp->objsnd_num.push_back(-1);
		index = static_cast<int>(objp->objsnd_num.size()) - 1;
	}

	const int slot = object_sound_find_free();
	if (slot < 0) {
		outwnd_log_category("Sound", "SOUND ==> No free object-linked sounds left\n");
		return -1;
	}
	objp->objsnd_num[static_cast<size_t>(index)] = slot;

	object_sound& record = Objsnds[slot];
	record.flags = flags > 0 ? (flags | OS_USED) : OS_USED;
	record.id = sndnum;
	record.instance = -1;
	record.timestamp = 1;
	record.vol = 0.0f;
	record.objnum = objnum;
	record.offset = *pos;
	record.ss = associated_sub;
	used_list_append(&record);
	return index;
}

void object_sound_stop(object* objp, int index)
{
	if (objp == nullptr) {
		return;
	}
	const int count = static_cast<int>(objp->objsnd_num.size());
	if (index == -1) {
		for (int i = 0; i < count; ++i) {
			stop_one(objp, i);
		}
		return;
	}
	if (index >= count) {
		dialogs_report_error(__FILE__, __LINE__, "Object sound index %d is bigger than the actual size %d!", index,
			count);
		return;
	}
	// Positions below -1 name no record.
	stop_one(objp, index);
}

void object_sound_stop_all()
{
	for (object* objp = obj_used_list.next; objp != nullptr && objp != &obj_used_list; objp = objp->next) {
		object_sound_stop(objp, -1);
	}
}

void object_sound_delete(object* objp, int index)
{
	HCO_ASSERT(objp != nullptr);
	if (objp == nullptr) {
		return;
	}
	HCO_ASSERT(index > -1 && index < (int)objp->objsnd_num.size());
	// Checked in release builds too: a released position (-1) or one past the vector names no
	// record, and reading Objsnds through it would touch memory outside the table.
	object_sound* osp = record_at(objp, index);
	if (osp == nullptr) {
		return;
	}
	stop_one(objp, index);
	used_list_remove(osp);
	osp->flags = 0;
	osp->objnum = -1;
	objp->objsnd_num[static_cast<size_t>(index)] = -1;
}

void object_sound_delete_type(int objnum, gamesnd_id sndnum, ship_subsys* ss)
{
	if (objnum < 0 || objnum >= MAX_OBJECTS) {
		return;
	}
	object* objp = &Objects[objnum];
	for (size_t i = 0; i < objp->objsnd_num.size(); ++i) {
		const object_sound* osp = record_at(objp, static_cast<int>(i));
		if (osp == nullptr) {
			continue;
		}
		if ((!sndnum.isValid() || osp->id == sndnum) && (ss == nullptr || osp->ss == ss)) {
			object_sound_delete(objp, static_cast<int>(i));
		}
	}
}

void object_sound_world_position(vec3d* dest, const object_sound* osp)
{
	if (osp->objnum < 0 || osp->objnum >= MAX_OBJECTS) {
		*dest = osp->offset;
		return;
	}
	const object* objp = &Objects[osp->objnum];
	vec3d world_offset;
	vm_local_to_world_dir(&world_offset, &osp->offset, &objp->orient);
	vm_sum(dest, &objp->pos, &world_offset);
}
