#include "fireball/fireballs.h"

#include "asteroid/asteroid.h"
#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/memory.h"
#include "globalincs/systemvars.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "render/3d.h"
#include "render/3ddraw.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "tracing/tracing.h"
#include "utils/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

ZRK_vector<fireball_info> Fireball_info;
ZRK_vector<fireball> Fireballs;

namespace {

bool Fireballs_inited = false;
// Slots given back by fireball_delete, taken again before the list grows.
ZRK_vector<int> Unused_fireball_indices;

// The longest level-0 name that still leaves room for the "_N" of the derived levels.
constexpr int MAX_FIREBALL_LOD_BASE_LENGTH = NAME_LENGTH - 3;

// The game sounds a warp hole opens with: of a huge ship, of any other.
constexpr int SND_CAPITAL_WARP_IN = 69;
constexpr int SND_WARP_IN = 45;

constexpr float DEFAULT_WARP_DURATION = 2.35f;

struct default_fireball {
	const char* unique_id;
	const char* marker;
	float light_color[3];
};

const default_fireball Default_fireballs[NUM_DEFAULT_FIREBALLS] = {
	{"Medium Explosion", "+Explosion_Medium", {1.0f, 0.5f, 0.125f}},
	{"Warp Effect", "+Warp_Effect", {0.75f, 0.75f, 1.0f}},
	{"Vortessa Effect", "+Vortessa_Effect", {0.75f, 1.0f, 0.75f}},
	{"Asteroid Explosion", "+Asteroid", {1.0f, 0.5f, 0.125f}},
	{"Large Explosion 1", "+Explosion_Large1", {1.0f, 0.5f, 0.125f}},
	{"Large Explosion 2", "+Explosion_Large2", {1.0f, 0.5f, 0.125f}},
};

void copy_name(char (&dest)[NAME_LENGTH], const char* source)
{
	bounded_strcpy(LOCATION, dest, source);
}

// The defaults of a type new at that index, before the entry's own keys.
void fireball_set_defaults(fireball_info* fd, int index)
{
	*fd = fireball_info();
	if (index < NUM_DEFAULT_FIREBALLS) {
		copy_name(fd->unique_id, Default_fireballs[index].unique_id);
		std::copy(Default_fireballs[index].light_color, Default_fireballs[index].light_color + 3, fd->light_color);
	} else {
		snprintf(fd->unique_id, sizeof(fd->unique_id), "Custom Fireball %d", index - NUM_DEFAULT_FIREBALLS + 1);
		std::fill(fd->light_color, fd->light_color + 3, 1.0f);
	}
	if (index == FIREBALL_WARP || index == FIREBALL_VORTESSA) {
		copy_name(fd->warp_glow, "warpglow01");
		copy_name(fd->warp_ball, "warpball01");
		copy_name(fd->warp_model, "warp.brm");
	}
}

// The type a modular entry changes: by its marker, or by its unique ID, which wins. -1 when the
// entry selects none (it becomes a new type); -2 when its marker names a type that does not exist.
int fireball_modular_target(const char* unique_id)
{
	int index = -1;
	bool marked = false;
	for (int i = 0; i < NUM_DEFAULT_FIREBALLS; ++i) {
		if (optional_string(Default_fireballs[i].marker)) {
			index = i;
			marked = true;
			break;
		}
	}
	if (!marked && optional_string("+Custom_Fireball")) {
		if (*Mp == ':') {
			++Mp;
		}
		stuff_int(&index);
		marked = true;
	}

	if (unique_id[0] != '\0') {
		const int existing = fireball_info_find(unique_id);
		if (existing >= 0) {
			return existing;
		}
	}
	if (marked && (index < 0 || index >= static_cast<int>(Fireball_info.size()))) {
		error_display(0, "Fireball index %d names no fireball type; skipping this entry.", index);
		return -2;
	}
	return index;
}

bool parse_warp_style(const char* word, bool enhanced_allowed, int* style)
{
	if (strcasecmp(word, "classic") == 0) {
		*style = WARP_STYLE_CLASSIC;
	} else if (enhanced_allowed && strcasecmp(word, "enhanced") == 0) {
		*style = WARP_STYLE_ENHANCED;
	} else if (strcasecmp(word, "cinematic") == 0) {
		*style = WARP_STYLE_CINEMATIC;
	} else {
		return false;
	}
	return true;
}

// Up to three floats of a parenthesised list over the current values, each clamped.
void parse_anim_triple(float (&values)[3], const float (&low)[3], const float (&high)[3])
{
	stuff_float_list(values, 3);
	for (int i = 0; i < 3; ++i) {
		values[i] = std::min(std::max(values[i], low[i]), high[i]);
	}
}

// The keys after "$Name:" of one entry.
void parse_fireball_keys(fireball_info* fd, bool first_time)
{
	if (optional_string("$LOD:")) {
		int lod_count = 0;
		stuff_int(&lod_count);
		if (lod_count < 1) {
			error_display(0, "Fireball %s has %d levels of detail; using 1.", fd->unique_id, lod_count);
			lod_count = 1;
		}
		fd->lod_count = std::min(lod_count, MAX_FIREBALL_LOD);
	} else if (first_time) {
		fd->lod_count = 1;
	}

	if (optional_string("$Light color:")) {
		int rgb[3] = {};
		for (int& channel : rgb) {
			stuff_int(&channel);
		}
		for (int i = 0; i < 3; ++i) {
			fd->light_color[i] = static_cast<float>(std::min(std::max(rgb[i], 0), 255)) / 255.0f;
		}
	}

	if (optional_string("$Warp glow:")) {
		stuff_string(fd->warp_glow, F_NAME, NAME_LENGTH);
	}
	if (optional_string("$Warp ball:")) {
		stuff_string(fd->warp_ball, F_NAME, NAME_LENGTH);
		fd->warp_flash = true;
	}
	if (optional_string("$Force warp flash:")) {
		stuff_boolean(&fd->warp_flash);
	}
	if (optional_string("$Warp model:")) {
		stuff_string(fd->warp_model, F_NAME, NAME_LENGTH);
		fd->use_3d_warp = true;
	}
	if (optional_string("$Force 3D Warp:")) {
		stuff_boolean(&fd->use_3d_warp);
	}

	if (optional_string("$Warp size ratio:")) {
		stuff_float(&fd->warp_size_ratio);
	} else if (first_time) {
		fd->warp_size_ratio = fd->use_3d_warp ? 0.04f : 1.0f;
	}
	if (optional_string("$Flare size ratio:")) {
		stuff_float(&fd->flare_size_ratio);
	} else if (first_time) {
		fd->flare_size_ratio = 1.0f;
	}
	if (optional_string("$Flicker magnitude:")) {
		stuff_float(&fd->flicker_magnitude);
	} else if (first_time) {
		fd->flicker_magnitude = 0.1f;
	}

	if (optional_string("$Warp flare style:")) {
		char word[NAME_LENGTH];
		stuff_string(word, F_NAME, NAME_LENGTH);
		if (!parse_warp_style(word, true, &fd->warp_flare_style)) {
			error_display(0, "Invalid warp flare style. Must be classic, enhanced, or cinematic.");
		}
		if (optional_string("+Flare size ratio:")) {
			stuff_float(&fd->flare_size_ratio);
		} else if (fd->warp_flare_style == WARP_STYLE_CLASSIC) {
			fd->flare_size_ratio = 1.0f;
		} else if (fd->warp_flare_style == WARP_STYLE_CINEMATIC) {
			fd->flare_size_ratio = 5.3f;
		}
	} else if (first_time) {
		fd->warp_flare_style = WARP_STYLE_CLASSIC;
	}

	if (optional_string("$Warp model style:")) {
		char word[NAME_LENGTH];
		stuff_string(word, F_NAME, NAME_LENGTH);
		if (!parse_warp_style(word, false, &fd->warp_model_style)) {
			error_display(0, "Invalid warp model style. Must be classic or cinematic.");
		}
		if (fd->warp_model_style == WARP_STYLE_CINEMATIC) {
			if (optional_string("+Warp size ratio:")) {
				stuff_float(&fd->warp_size_ratio);
			} else {
				fd->warp_size_ratio = 1.6f;
			}
			float rot_anim[3] = {0.365f, 0.083f, 2.0f};
			if (optional_string("+Rotation anim:")) {
				parse_anim_triple(rot_anim, {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, HUGE_VALF});
			}
			std::copy(rot_anim, rot_anim + 3, fd->rot_anim);
			float frame_anim[3] = {1.0f, 1.0f, 3.0f};
			if (optional_string("+Frame anim:")) {
				parse_anim_triple(frame_anim, {0.0f, 1.0f, 0.0f}, {4.0f, 4.0f, HUGE_VALF});
			}
			std::copy(frame_anim, frame_anim + 3, fd->frame_anim);
		}
	} else if (first_time) {
		fd->warp_model_style = WARP_STYLE_CLASSIC;
	}
}

void parse_fireball_tbl(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		rewind_parse();

		required_string("#Start");
		while (required_string_one_of(3, "#End", "$Name:", "$Unique ID:") > 0) {
			char unique_id[NAME_LENGTH] = "";
			if (optional_string("$Unique ID:")) {
				stuff_string(unique_id, F_NAME, NAME_LENGTH);
			}
			required_string("$Name:");
			char name[NAME_LENGTH] = "";
			stuff_string(name, F_NAME, NAME_LENGTH);

			int index = Parsing_modular_table ? fireball_modular_target(unique_id) : -1;
			if (index == -2) {
				// The keys are read and dropped, so that the next entry is found.
				fireball_info scratch;
				parse_fireball_keys(&scratch, true);
				continue;
			}
			const bool first_time = index < 0;
			if (first_time) {
				index = static_cast<int>(Fireball_info.size());
				Fireball_info.emplace_back();
				fireball_set_defaults(&Fireball_info.back(), index);
			}
			fireball_info* fd = &Fireball_info[static_cast<size_t>(index)];
			if (unique_id[0] != '\0') {
				copy_name(fd->unique_id, unique_id);
			}
			copy_name(fd->lod[0].filename, name);
			parse_fireball_keys(fd, first_time);
		}
		required_string("#End");
	} catch (const parse::ParseException& e) {
		outwnd_log("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what());
	}
}

// Names levels 1 and up after level 0: "exp20" gives "exp20_1", "exp20_2", "exp20_3".
void fireball_load_data()
{
	for (fireball_info& fd : Fireball_info) {
		if (fd.lod_count <= 1) {
			continue;
		}
		HCO_ASSERT_MSG(fd.lod_count <= MAX_FIREBALL_LOD, "Fireball LOD (%d) greater than MAX_FIREBALL_LOD %d.",
			fd.lod_count, MAX_FIREBALL_LOD);
		fd.lod_count = std::min(fd.lod_count, MAX_FIREBALL_LOD);
		if (strlen(fd.lod[0].filename) > static_cast<size_t>(MAX_FIREBALL_LOD_BASE_LENGTH)) {
			dialogs_report_warning(LOCATION,
				"A fireball base file name may not be longer than %d characters due to the LOD naming "
				"scheme.\nLODs other than LOD0 will be skipped for fireball %s",
				MAX_FIREBALL_LOD_BASE_LENGTH, fd.lod[0].filename);
			fd.lod_count = 1;
			continue;
		}
		for (int i = 1; i < fd.lod_count; ++i) {
			char lod_name[NAME_LENGTH + 16];
			snprintf(lod_name, sizeof(lod_name), "%.*s_%d", MAX_FIREBALL_LOD_BASE_LENGTH, fd.lod[0].filename, i);
			copy_name(fd.lod[i].filename, lod_name);
		}
	}
}

// The slot of a fireball object, or -1 (reported) when the object does not own a valid one.
int fireball_slot_of(const object* obj)
{
	HCO_ASSERT(obj->instance > -1);
	HCO_ASSERT(static_cast<int>(Fireballs.size()) > obj->instance);
	if (obj->instance < 0 || obj->instance >= static_cast<int>(Fireballs.size())) {
		return -1;
	}
	const int objnum = static_cast<int>(obj - Objects);
	HCO_ASSERT(Fireballs[static_cast<size_t>(obj->instance)].objnum == objnum);
	return obj->instance;
}

void fireball_play_warphole_open_sound(int ship_class, fireball* fb)
{
	HCO_ASSERT((fb != nullptr) && (fb->objnum >= 0));
	if (fb == nullptr || fb->objnum < 0) {
		return;
	}
	const object* fireball_objp = &Objects[fb->objnum];

	int sound_index = SND_WARP_IN;
	float range_multiplier = 1.0f;
	if (ship_class >= 0 && ship_class < static_cast<int>(Ship_info.size())) {
		const ship_info* sip = &Ship_info[static_cast<size_t>(ship_class)];
		if (ship_info_is_huge(sip)) {
			sound_index = SND_CAPITAL_WARP_IN;
			fb->flags |= FBF_WARP_CAPITAL_SIZE;
		} else if (ship_info_is_big(sip)) {
			fb->flags |= FBF_WARP_CRUISER_SIZE;
		}
		if (sip->ship_type >= 0 && sip->ship_type < static_cast<int>(Ship_types.size())) {
			range_multiplier = Ship_types[static_cast<size_t>(sip->ship_type)].warp_sound_range_multiplier;
		}
	}
	if (fb->warp_open_sound_index != -1) {
		sound_index = fb->warp_open_sound_index;
	}
	fb->warp_sound_range_multiplier = range_multiplier;

	snd_play_3d(gamesnd_get_game_sound(gamesnd_id(sound_index)), &fireball_objp->pos, &Eye_position,
		fireball_objp->radius, nullptr, 0, 1.0f, 2, range_multiplier);
}

} // namespace

void fireball_init()
{
	if (Fireballs_inited) {
		return;
	}
	Fireball_info.clear();

	if (cf_exists("fireball.tbl", CF_TYPE_TABLES)) {
		parse_fireball_tbl("fireball.tbl");
	}
	parse_modular_table("*-fbl.tbm", parse_fireball_tbl);
	fireball_load_data();

	Fireballs_inited = true;
}

void fireball_reset()
{
	Fireball_info.clear();
	Fireballs.clear();
	Unused_fireball_indices.clear();
	Fireballs_inited = false;
}

int fireball_info_find(const char* unique_id)
{
	if (unique_id == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Fireball_info.size(); ++i) {
		if (strcasecmp(Fireball_info[i].unique_id, unique_id) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

void fireball_parse_type_list(ZRK_vector<int>& list, const char* owner_name)
{
	stuff_int_list(list, ParseLookupType::FIREBALL_TYPE_LIST);
	const int count = static_cast<int>(Fireball_info.size());
	for (auto it = list.begin(); it != list.end();) {
		if (*it < 0 || *it >= count) {
			dialogs_report_warning(
				LOCATION, "Fireball index %d for %s was out of bounds.  Removing this index.", *it, owner_name);
			it = list.erase(it);
		} else {
			++it;
		}
	}
}

int fireball_ship_explosion_type(const ship_info* sip)
{
	HCO_ASSERT(sip != NULL);
	if (sip == nullptr) {
		return -1;
	}
	if (!sip->explosion_animations.empty()) {
		const auto& list = sip->explosion_animations;
		return list[static_cast<size_t>(Random::next()) % list.size()];
	}
	if (sip->ship_type >= 0 && sip->ship_type < static_cast<int>(Ship_types.size())) {
		const auto& list = Ship_types[static_cast<size_t>(sip->ship_type)].explosion_bitmap_anims;
		if (!list.empty()) {
			return list[static_cast<size_t>(random_next_below(static_cast<int>(list.size())))];
		}
	}
	return -1;
}

int fireball_asteroid_explosion_type(const asteroid_info* aip)
{
	HCO_ASSERT(aip != NULL);
	if (aip == nullptr || aip->explosion_bitmap_anims.empty()) {
		return -1;
	}
	const auto& list = aip->explosion_bitmap_anims;
	return list[static_cast<size_t>(random_next_below(static_cast<int>(list.size())))];
}

int fireball_create(const vec3d* pos, int fireball_type, int render_type, int parent_obj, float size, bool reverse,
	const vec3d* velocity, float warp_lifetime, int ship_class, const matrix* orient_override, int /*low_res*/,
	int extra_flags, int warp_open_sound, int warp_close_sound, float warp_open_duration, float warp_close_duration)
{
	HCO_ASSERT_MSG(fireball_type >= 0 && fireball_type < static_cast<int>(Fireball_info.size()),
		"fireball_type is out of bounds!");
	if (fireball_type < 0 || fireball_type >= static_cast<int>(Fireball_info.size())) {
		return -1;
	}
	const fireball_info* fd = &Fireball_info[static_cast<size_t>(fireball_type)];

	if (fd->lod_count < 1) {
		return -1;
	}
	if (!(Game_detail_flags & DETAIL_FLAG_FIREBALLS) && fireball_type != FIREBALL_WARP &&
		fireball_type != FIREBALL_VORTESSA) {
		return -1;
	}
	if (Num_objects >= MAX_OBJECTS) {
		return -1;
	}

	int fb_lod = fireball_type == FIREBALL_WARP ? 0 : fireball_get_lod(pos, fd, size);
	fb_lod = std::min(std::max(fb_lod, 0), fd->lod_count - 1);
	const fireball_lod& level = fd->lod[fb_lod];
	if (level.bitmap_id < 0 || level.fps <= 0 || level.num_frames <= 0) {
		return -1;
	}

	int n;
	if (!Unused_fireball_indices.empty()) {
		n = Unused_fireball_indices.back();
		Unused_fireball_indices.pop_back();
	} else {
		n = static_cast<int>(Fireballs.size());
		Fireballs.emplace_back();
	}

	const matrix* orient = &vm_identity_matrix;
	if (orient_override != nullptr) {
		orient = orient_override;
	} else if (parent_obj >= 0 && parent_obj < MAX_OBJECTS) {
		orient = &Objects[parent_obj].orient;
	}

	flagset<Object::Object_Flags> default_flags;
	default_flags.set(Object::Object_Flags::Renders);
	const int objnum = obj_create(OBJ_FIREBALL, parent_obj, n, orient, pos, size, default_flags);
	if (objnum < 0) {
		Unused_fireball_indices.push_back(n);
		return -1;
	}
	object* obj = &Objects[objnum];

	fireball* fb = &Fireballs[static_cast<size_t>(n)];
	*fb = fireball();
	fb->flags = extra_flags;
	fb->warp_open_sound_index = warp_open_sound;
	fb->warp_close_sound_index = warp_close_sound;
	fb->lod = static_cast<signed char>(fb_lod);
	fb->warp_open_duration = warp_open_duration < 0.0f ? DEFAULT_WARP_DURATION : warp_open_duration;
	fb->warp_close_duration = warp_close_duration < 0.0f ? DEFAULT_WARP_DURATION : warp_close_duration;
	fb->warp_sound_range_multiplier = 1.0f;
	fb->fireball_info_index = fireball_type;
	fb->fireball_render_type = render_type;
	fb->time_elapsed = 0.0f;
	fb->objnum = objnum;
	fb->current_bitmap = -1;

	switch (render_type) {
	case FIREBALL_RENDER_MEDIUM_EXPLOSION:
		fb->orient = Random::next() & 7;
		break;
	case FIREBALL_RENDER_LARGE_EXPLOSION:
		fb->orient = Random::next() % 360;
		break;
	case FIREBALL_RENDER_WARP_EFFECT:
		fireball_play_warphole_open_sound(ship_class, fb);
		if (reverse) {
			fb->orient = 1;
			// The hole faces the other way.
			for (float* v : {obj->orient.rvec.a1d, obj->orient.fvec.a1d}) {
				v[0] = -v[0];
				v[1] = -v[1];
				v[2] = -v[2];
			}
		} else {
			fb->orient = 0;
		}
		break;
	default:
		dialogs_report_error(LOCATION, "Bad type %d set in fireball_create", render_type);
		break;
	}

	if (render_type == FIREBALL_RENDER_WARP_EFFECT) {
		HCO_ASSERT(warp_lifetime >= 4.0f);
		fb->total_time = std::max(warp_lifetime, 4.0f);
	} else {
		fb->total_time = static_cast<float>(level.num_frames) / static_cast<float>(level.fps);
	}

	fireball_set_framenum(n);

	if (velocity != nullptr) {
		obj->flags.set(Object::Object_Flags::Physics);
		physics_info& pi = obj->phys_info;
		pi.mass = 1.0f;
		pi.side_slip_time_const = 0.0f;
		pi.rotdamp = 0.0f;
		pi.vel = *velocity;
		pi.max_vel = *velocity;
		pi.desired_vel = *velocity;
		pi.speed = sqrtf(velocity->x * velocity->x + velocity->y * velocity->y + velocity->z * velocity->z);
	}

	tracing::NumFireballs.value = static_cast<int32_t>(Fireballs.size() - Unused_fireball_indices.size());
	return objnum;
}

void fireball_delete(object* obj)
{
	const int num = fireball_slot_of(obj);
	if (num < 0) {
		return;
	}
	Fireballs[static_cast<size_t>(num)].objnum = -1;
	Unused_fireball_indices.push_back(num);
	tracing::NumFireballs.value = static_cast<int32_t>(Fireballs.size() - Unused_fireball_indices.size());
}

bool fireball_is_perishable(const object* obj)
{
	const int num = fireball_slot_of(obj);
	if (num < 0) {
		return false;
	}
	switch (Fireballs[static_cast<size_t>(num)].fireball_render_type) {
	case FIREBALL_RENDER_MEDIUM_EXPLOSION:
		return true;
	case FIREBALL_RENDER_LARGE_EXPLOSION:
		return !obj->flags[Object::Object_Flags::Queued_for_render];
	default:
		return false;
	}
}

float fireball_lifeleft(const object* obj)
{
	const int num = fireball_slot_of(obj);
	if (num < 0) {
		return 0.0f;
	}
	const fireball& fb = Fireballs[static_cast<size_t>(num)];
	return fb.total_time - fb.time_elapsed;
}

bool fireball_is_warp(const object* obj)
{
	const int num = fireball_slot_of(obj);
	return num >= 0 && Fireballs[static_cast<size_t>(num)].fireball_render_type == FIREBALL_RENDER_WARP_EFFECT;
}

float fireball_warp_frame_time(float t, float a, float b, float c)
{
	return t * b - c * expf(-(a / c) * t) + c;
}

void fireball_set_framenum(int num)
{
	if (num < 0 || num >= static_cast<int>(Fireballs.size())) {
		return;
	}
	fireball* fb = &Fireballs[static_cast<size_t>(num)];
	if (fb->fireball_info_index < 0 || fb->fireball_info_index >= static_cast<int>(Fireball_info.size())) {
		return;
	}
	const fireball_info* fd = &Fireball_info[static_cast<size_t>(fb->fireball_info_index)];
	if (fb->lod < 0 || fb->lod >= fd->lod_count) {
		return;
	}
	const fireball_lod& level = fd->lod[fb->lod];

	if (fb->fireball_render_type == FIREBALL_RENDER_WARP_EFFECT) {
		float t = fb->time_elapsed;
		if (fd->warp_model_style == WARP_STYLE_CINEMATIC) {
			const float k = 2.0f / fb->warp_open_duration;
			t = fireball_warp_frame_time(t, k * fd->frame_anim[0], fd->frame_anim[1], k * fd->frame_anim[2]);
		}
		const int frame = bm_get_anim_frame(level.bitmap_id, t, 0.0f, true);
		fb->current_bitmap = fb->orient ? level.bitmap_id + level.num_frames - frame - 1 : level.bitmap_id + frame;
	} else {
		const int frame = bm_get_anim_frame(level.bitmap_id, fb->time_elapsed, fb->total_time, false);
		fb->current_bitmap = level.bitmap_id + frame;
	}
}

int fireball_get_lod(const vec3d* pos, const fireball_info* fd, float size)
{
	if (fd == nullptr) {
		return 1;
	}

	const bool frame_was_open = g3_in_frame() != 0;
	if (!frame_was_open) {
		g3_start_frame(1);
	}
	g3_set_view_matrix(&Eye_position, &Eye_matrix, &View_zoom);

	vertex v{};
	g3_rotate_vertex(&v, pos);

	int extra = 0;
	if (v.view_pos.z < 0.0f) {
		// Behind the viewer: judge by the point at the same distance straight ahead.
		const float dx = pos->x - Eye_position.x;
		const float dy = pos->y - Eye_position.y;
		const float dz = pos->z - Eye_position.z;
		const float dist = sqrtf(dx * dx + dy * dy + dz * dz);
		vec3d ahead;
		ahead.x = Eye_position.x + Eye_matrix.fvec.x * dist;
		ahead.y = Eye_position.y + Eye_matrix.fvec.y * dist;
		ahead.z = Eye_position.z + Eye_matrix.fvec.z * dist;
		g3_rotate_vertex(&v, &ahead);
		if (v.view_pos.z >= 0.0f) {
			extra = 1;
		}
	}

	int level;
	int x = 0, y = 0, w = 0, h = 0, bm_size = 0;
	if (g3_get_bitmap_dims(fd->lod[0].bitmap_id, &v, size, &x, &y, &w, &h, &bm_size) != 0) {
		level = 1;
	} else {
		const bool top_detail = Detail.hardware_textures >= MAX_DETAIL_VALUE;
		const int divisor = top_detail ? 2 : 3;
		const float factor = top_detail ? 1.56f : 1.2f;
		if (w <= bm_size / 8) {
			level = 3;
		} else if (w <= bm_size / divisor) {
			level = 2;
		} else if (static_cast<float>(bm_size) * factor >= static_cast<float>(w)) {
			level = 1;
		} else {
			level = 0;
		}
	}

	if (!frame_was_open) {
		g3_end_frame();
	}

	return std::max(0, std::min(level + extra, fd->lod_count - 1));
}
