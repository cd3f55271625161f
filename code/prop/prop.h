#pragma once
// Props: static scenery objects (stations, rocks, wreckage) placed in a mission. Their classes
// come from "props.tbl" and "*-prp.tbm", grouped into categories for the editor; each live prop
// owns one immobile OBJ_PROP object slot whose instance is the prop's id.

#include "globalincs/flagset.h"
#include "globalincs/types.h"
#include "graphics/2d.h"
#include "math/vecmat.h"

#include <deque>
#include <optional>

namespace Prop {
// Class flags, by bit, with their table names.
enum class Info_Flags {
	No_collide,  // "no_collide" (also "no-collide")
	No_mivrel,   // "no_mivrel": hidden from the editor's lists
	No_lighting, // "no lighting"
	NUM_VALUES
};
} // namespace Prop

struct prop_category {
	ZRK_string name;
	// Opaque, without alpha blending.
	color list_color;
};

// The most detail distances a class gives, one per model detail level.
constexpr int MAX_PROP_DETAIL_LEVELS = 5;

struct prop_info {
	ZRK_string name;
	// Index into Prop_categories; -1 until set.
	int category = -1;
	// The model file; empty, "none" or "<none>" for none.
	char brm_file[FILESPEC_LENGTH] = "";
	// The preview camera's position and zoom; the zoom stays 0 when the table gives none.
	vec3d closeup_pos = vm_zero_vector;
	float closeup_zoom = 0.0f;
	// The model id once a prop of the class was created; -1 none.
	int model_num = -1;
	int num_detail_levels = 0;
	int detail_distance[MAX_PROP_DETAIL_LEVELS] = {};
	flagset<Prop::Info_Flags> flags;
	ZRK_map<ZRK_string, ZRK_string> custom_data;
	struct custom_string {
		ZRK_string name;
		ZRK_string value;
		ZRK_string text;
	};
	ZRK_vector<custom_string> custom_strings;
};

extern ZRK_vector<prop_info> Prop_info;
extern ZRK_vector<prop_category> Prop_categories;
// Set once the tables have been read.
extern bool Props_inited;

// Reads "props.tbl" and every "*-prp.tbm", then gives every class a category and sorts the classes
// by it. A table that cannot be parsed is reported and the rest of that file skipped.
void prop_init();
// Forgets the classes, categories and removed names, so that the tables can be read again.
void prop_tables_reset();
// The class with that name (any letter case), or -1.
int prop_info_lookup(const char* token);
// The category at that index, or null.
prop_category* prop_get_category(int index);
// The first category with that name (any letter case), or -1.
int prop_get_category_by_name(const char* name);
// Whether a class names a model: not empty, "none" or "<none>".
bool prop_info_has_model(const prop_info& pip);

struct prop {
	char prop_name[NAME_LENGTH] = "";
	// The object slot; -1 once the object is gone.
	int objnum = -1;
	// Index into Prop_info.
	int prop_info_index = -1;
	int model_instance_num = -1;
	// Real-time clock milliseconds and mission time (16.16 fixed-point seconds) at creation.
	int create_time = 0;
	int create_mission_time = 0;
	ZRK_string layer = "Default";
	// One entry per glow point bank of the model.
	std::deque<bool> glow_point_bank_active;
	int flags = 0;
};

// A slot without a value is free and reused by the next creation; a prop's index is its object's
// instance, and never changes while it lives.
extern ZRK_vector<std::optional<prop>> Props;

// Creates a prop of the class; without a name (or with one a live prop has) the name is the class
// name and the id. Returns the object number, or -1 when the class has no model or no object slot
// is free.
int prop_create(const matrix* orient, const vec3d* pos, int prop_type, const char* name = nullptr);
// The live prop with that id, or null.
prop* prop_id_lookup(int id);
// The id of the first live prop with that name (any letter case), or -1.
int prop_name_lookup(const char* name);
// The first free slot of Props, or -1.
int find_first_empty_prop_slot();
// Gives a live prop another class: its model, radius, glow banks and collisions follow.
void change_prop_type(int prop_id, int new_prop_type);
// What deleting an OBJ_PROP object does to its prop: the slot is emptied for reuse.
void prop_delete(int objnum);
// Empties Props (mission close and reset).
void props_level_close();

struct collision_info_struct;
struct object;
// The narrow-phase test of a prop against a ship, debris or asteroid whose record the caller
// started (heavy and light chosen by radius): 1 on a hit, with the record's hit fields and arms
// filled and the world hit point in hitpos; 0 otherwise.
int prop_check_collision(object* prop_obj, object* other_obj, vec3d* hitpos, collision_info_struct* info);

// The 16-bit network signature of the next prop in a multiplayer game: 0x4000 to 0x6FFE, then
// round again.
ushort prop_next_net_signature();
void prop_reset_net_signature();
