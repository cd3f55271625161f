#pragma once
// Fireballs: the animated billboards of explosions and the warp holes ships fly through. The types
// come from "fireball.tbl" and its modular tables, each naming an animation with up to four levels
// of detail, a light colour and the look of its warp effect; the live fireballs are world objects
// of the fireball object type whose instances index the slots below. Loading the animations,
// advancing and expiring fireballs, the closing sound and the drawing are not here yet.

#include "globalincs/types.h"
#include "math/vecmat.h"

struct object;
struct ship_info;
struct asteroid_info;

constexpr int MAX_FIREBALL_LOD = 4;

// The built-in types, the first six entries of the base table.
constexpr int FIREBALL_MEDIUM_EXPLOSION = 0;
constexpr int FIREBALL_WARP = 1;
constexpr int FIREBALL_VORTESSA = 2;
constexpr int FIREBALL_ASTEROID = 3;
constexpr int FIREBALL_LARGE_EXPLOSION_1 = 4;
constexpr int FIREBALL_LARGE_EXPLOSION_2 = 5;
constexpr int NUM_DEFAULT_FIREBALLS = 6;

// Warp styles of the flare and of the 3D warp model.
constexpr int WARP_STYLE_CLASSIC = 0;
constexpr int WARP_STYLE_ENHANCED = 1;
constexpr int WARP_STYLE_CINEMATIC = 2;

// Fireball flags; other bits come from the creator.
constexpr int FBF_WARP_CAPITAL_SIZE = 2; // the warp hole of a huge ship
constexpr int FBF_WARP_CRUISER_SIZE = 4; // the warp hole of a big ship

// How a fireball is drawn.
constexpr int FIREBALL_RENDER_MEDIUM_EXPLOSION = 0;
constexpr int FIREBALL_RENDER_LARGE_EXPLOSION = 1;
constexpr int FIREBALL_RENDER_WARP_EFFECT = 2;

// One level of detail of a type's animation.
struct fireball_lod {
	char filename[NAME_LENGTH] = "";
	int bitmap_id = -1; // -1 until loaded
	int num_frames = 0;
	int fps = 0;
};

struct fireball_info {
	// The name by which tables, missions and scripts refer to the type.
	char unique_id[NAME_LENGTH] = "";
	// 1 to MAX_FIREBALL_LOD levels; level 0 is named by the table, the others derived from it.
	int lod_count = 0;
	fireball_lod lod[MAX_FIREBALL_LOD];
	// 0 to 1 each.
	float light_color[3] = {};
	bool use_3d_warp = false;
	bool warp_flash = false;
	int warp_flare_style = WARP_STYLE_CLASSIC;
	int warp_model_style = WARP_STYLE_CLASSIC;
	float warp_size_ratio = 0.0f;
	float flare_size_ratio = 0.0f;
	float flicker_magnitude = 0.0f;
	// The cinematic warp's rotation and frame animation.
	float rot_anim[3] = {};
	float frame_anim[3] = {};
	char warp_glow[NAME_LENGTH] = "";
	int warp_glow_bitmap = -1;
	char warp_ball[NAME_LENGTH] = "";
	int warp_ball_bitmap = -1;
	char warp_model[NAME_LENGTH] = "";
	int warp_model_id = -1;
};

extern ZRK_vector<fireball_info> Fireball_info;

// One live fireball, the instance of a fireball object.
struct fireball {
	int objnum = -1; // -1 while the slot is free
	int fireball_info_index = -1;
	int fireball_render_type = FIREBALL_RENDER_MEDIUM_EXPLOSION;
	// The frame to draw; -1 before the first is chosen.
	int current_bitmap = -1;
	// Explosions: a random frame orientation; warp holes: 1 when reversed.
	int orient = 0;
	int flags = 0;
	signed char lod = 0;
	float time_elapsed = 0.0f;
	float total_time = 0.0f;
	// Game sounds of the warp hole; -1 for the default.
	int warp_open_sound_index = -1;
	int warp_close_sound_index = -1;
	// Seconds.
	float warp_open_duration = 0.0f;
	float warp_close_duration = 0.0f;
	float warp_sound_range_multiplier = 1.0f;
};

// The slots; a freed slot is reused before the list grows, and the list never shrinks.
extern ZRK_vector<fireball> Fireballs;

// Reads "fireball.tbl" and every "*-fbl.tbm", then names the levels of detail. Runs once.
void fireball_init();
// Forgets the types and every slot, so that fireball_init reads the tables again.
void fireball_reset();

// Index of the first type whose unique name equals the text (any case), or -1.
int fireball_info_find(const char* unique_id);

// Reads a parenthesised list of fireball types at the parse cursor; entries that name no type are
// removed with a warning naming the owner.
void fireball_parse_type_list(ZRK_vector<int>& list, const char* owner_name);

// A random explosion type of the ship class (its own list, else its ship type's), or -1.
int fireball_ship_explosion_type(const ship_info* sip);
// A random explosion type of the asteroid type, or -1.
int fireball_asteroid_explosion_type(const asteroid_info* aip);

// Creates a fireball object; returns its object number, or -1 when none is made. A negative warp
// duration stands for the default of 2.35 seconds; an opening sound of -1 for the default sound.
int fireball_create(const vec3d* pos, int fireball_type, int render_type, int parent_obj, float size,
	bool reverse = false, const vec3d* velocity = nullptr, float warp_lifetime = 0.0f, int ship_class = -1,
	const matrix* orient_override = nullptr, int low_res = 0, int extra_flags = 0, int warp_open_sound = -1,
	int warp_close_sound = -1, float warp_open_duration = -1.0f, float warp_close_duration = -1.0f);

// Frees the fireball object's slot; the object table calls it when it deletes the object.
void fireball_delete(object* obj);
// Whether the object table may reclaim the fireball object when it runs short of slots.
bool fireball_is_perishable(const object* obj);
// Seconds the fireball object has left.
float fireball_lifeleft(const object* obj);
// Whether the fireball object is a warp hole.
bool fireball_is_warp(const object* obj);

// Chooses the frame the slot shows at its elapsed time.
void fireball_set_framenum(int num);
// The level of detail at which a fireball of the type and size at the position is drawn, from its
// on-screen width: 0 to the type's lod_count - 1, and never below 0.
int fireball_get_lod(const vec3d* pos, const fireball_info* fd, float size);
// The time warp of the cinematic warp animation: t·b − c·e^(−(a/c)·t) + c.
float fireball_warp_frame_time(float t, float a, float b, float c);
