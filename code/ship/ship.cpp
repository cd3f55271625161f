#include "ship/ship.h"

#include "globalincs/memory.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "ship/ship_default_effects.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <utility>

subsystem_info::subsystem_info()
{
	reset();
}

void subsystem_info::reset()
{
	flags.reset();
	name[0] = '\0';
	subobj_name[0] = '\0';
	alt_sub_name[0] = '\0';
	alt_dmg_sub_name[0] = '\0';
	subobj_num = 0;
	model_num = 0;
	type = 0;
	pnt = vm_zero_vector;
	radius = 0.0f;
	crewspot[0] = '\0';
	turret_norm = vm_zero_vector;
	turret_fov = 0.0f;
	turret_max_fov = 1.0f;
	turret_y_fov = -1.0f;
	turret_num_firing_points = 0;
	for (vec3d& point : turret_firing_point) {
		point = vm_zero_vector;
	}
	turret_gun_sobj = 0;
	turret_turning_rate = 0.0f;
	turret_base_rotation_snd = -1;
	turret_gun_rotation_snd = -1;
	engine_wash_pointer = nullptr;
	bank_value = 0;
	stepped_rotation_info.reset();
	stepped_translation_info.reset();
	path_num = 0;
}

ZRK_vector<ship_info> Ship_info;
ZRK_vector<ship_info> Ship_template_list;
ZRK_vector<ship_type_info> Ship_types;

int ship_info_size()
{
	return static_cast<int>(Ship_info.size());
}

ship_info::ship_info()
{
	std::snprintf(short_name, sizeof(short_name), "ShipClass%d", ship_info_size());

	// The death blast's sound.
	shockwave.blast_sound_id = gamesnd_id(109);

	ship_builtin_effects& builtin = ship_builtin_effects_of_run();
	impact_spew = builtin.get(ship_builtin_effect::Impact_spew);
	damage_spew = builtin.get(ship_builtin_effect::Damage_spew);
	ship_splitting_effect = builtin.get(ship_builtin_effect::Ship_splitting);
	alternate_death_effect = builtin.get(ship_builtin_effect::Alternate_death);
	ship_death_effect = builtin.get(ship_builtin_effect::Ship_death);

	countermeasure_type = Default_countermeasure_class;

	selection_effect = Default_ship_select_effect;
	grid_color = Select_effect_grid_color;
	scanline_color = Select_effect_scanline_color;
	grid_density = Select_effect_grid_density;
	wireframe_color = Select_effect_wireframe_color;
}

bool ship_info::has_display_name() const
{
	return flags[Ship::Info_Flags::Has_display_name];
}

const char* ship_info::get_display_name() const
{
	return has_display_name() ? display_name.c_str() : name;
}

bool ship_info::is_fighter_bomber() const
{
	return flags[Ship::Info_Flags::Fighter] || flags[Ship::Info_Flags::Bomber];
}

bool ship_info::is_combat_class() const
{
	return !(flags[Ship::Info_Flags::Cargo] || flags[Ship::Info_Flags::Navbuoy] || flags[Ship::Info_Flags::Sentrygun]);
}

int ship_info::damage_lightning_type_lookup(const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	if (strcasecmp(name, "None") == 0) {
		return SHIP_DAMAGE_LIGHTNING_NONE;
	}
	if (strcasecmp(name, "Default") == 0) {
		return SHIP_DAMAGE_LIGHTNING_DEFAULT;
	}
	return -1;
}

bool ship_info_is_huge(const ship_info* sip)
{
	using Ship::Info_Flags;
	return sip->flags[Info_Flags::Capital] || sip->flags[Info_Flags::Supercap] || sip->flags[Info_Flags::Drydock] ||
		   sip->flags[Info_Flags::Vortessa];
}

bool ship_info_is_big(const ship_info* sip)
{
	using Info_Flags = Ship::Info_Flags;
	return sip->flags[Info_Flags::Cruiser] || sip->flags[Info_Flags::Freighter] ||
		   sip->flags[Info_Flags::Transport] || sip->flags[Info_Flags::Corvette] ||
		   sip->flags[Info_Flags::Gas_miner] || sip->flags[Info_Flags::Awacs];
}
ship Ships[MAX_SHIPS];

namespace {

// A name converted from the old "#" form must still fit a 32-byte class name.
constexpr size_t MAX_CONVERTIBLE_LENGTH = 29;

// Class names older data wrote as "<class>#<number> (<variant>)", with the names those classes have
// now: the first is tried, then the second where a row has one. The game data this program ships
// with needs no row, so the table is empty; a row added here is matched before the general
// "<class>#<variant>" conversion.
struct old_ship_class_name {
	const char* old_name;
	const char* current_name;
	const char* current_name_alt; // null when the row has only one current name
};
constexpr std::array<old_ship_class_name, 0> Old_ship_class_names = {};

// "<base> <number>#<suffix>" -> "<base>#<suffix> <number>"; empty when the name has another form.
ZRK_string alternate_ship_name(const char* name)
{
	const char* hash = strchr(name, '#');
	if (hash == nullptr || hash == name) {
		return ZRK_string();
	}
	const char* number_end = hash;
	const char* number_start = number_end;
	while (number_start > name && isdigit(static_cast<unsigned char>(number_start[-1]))) {
		--number_start;
	}
	if (number_start == number_end || number_start == name || number_start[-1] != ' ') {
		return ZRK_string();
	}
	const ZRK_string base(name, static_cast<size_t>(number_start - 1 - name));
	const ZRK_string number(number_start, static_cast<size_t>(number_end - number_start));
	return base + hash + " " + number;
}

} // namespace

int ship_info_lookup_sub(const char* token)
{
	HCO_ASSERT_MSG(token != nullptr, "NULL token passed to ship_info_lookup_sub");
	if (token == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Ship_info.size(); ++i) {
		if (strcasecmp(Ship_info[i].name, token) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

int ship_info_lookup(const char* token)
{
	HCO_ASSERT_MSG(token != nullptr, "NULL token passed to ship_info_lookup");
	if (token == nullptr) {
		return -1;
	}
	const int index = ship_info_lookup_sub(token);
	if (index >= 0 || !Mivrel_running) {
		return index;
	}

	const char* hash = strchr(token, '#');
	if (hash == nullptr) {
		return -1;
	}
	for (const old_ship_class_name& row : Old_ship_class_names) {
		if (strcasecmp(token, row.old_name) == 0) {
			const int current = ship_info_lookup_sub(row.current_name);
			if (current >= 0 || row.current_name_alt == nullptr) {
				return current;
			}
			return ship_info_lookup_sub(row.current_name_alt);
		}
	}

	if (strlen(token) > MAX_CONVERTIBLE_LENGTH) {
		return -1;
	}
	const char* base_end = hash;
	while (base_end > token && base_end[-1] == ' ') {
		--base_end;
	}
	const ZRK_string candidate = ZRK_string(token, static_cast<size_t>(base_end - token)) + " (" + (hash + 1) + ")";
	return ship_info_lookup_sub(candidate.c_str());
}

int ship_template_lookup(const char* token)
{
	HCO_ASSERT_MSG(token != nullptr, "NULL token passed to ship_template_lookup");
	if (token == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Ship_template_list.size(); ++i) {
		if (strcasecmp(Ship_template_list[i].name, token) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

int ship_type_name_lookup(const char* name)
{
	HCO_ASSERT_MSG(name != nullptr, "NULL name passed to ship_type_name_lookup");
	if (name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Ship_types.size(); ++i) {
		if (strcasecmp(Ship_types[i].name, name) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

int ship_type_name_lookup_compat(const char* name)
{
	const int index = ship_type_name_lookup(name);
	if (index >= 0 || name == nullptr) {
		return index;
	}
	static const std::pair<const char*, const char*> old_names[] = {
		{"sentrygun", "sentry gun"},
		{"escapepod", "escape pod"},
		{"repair_rearm", "support"},
		{"supercap", "super cap"},
		{"vortessa", "vortessa device"},
	};
	for (const auto& old_name : old_names) {
		if (strcasecmp(name, old_name.first) == 0) {
			return ship_type_name_lookup(old_name.second);
		}
	}
	return -1;
}

int ship_name_lookup(const char* name, bool include_players)
{
	HCO_ASSERT_MSG(name != nullptr, "NULL name passed to ship_name_lookup");
	if (name == nullptr) {
		return -1;
	}
	for (int i = 0; i < MAX_SHIPS; ++i) {
		const int objnum = Ships[i].objnum;
		if (objnum < 0 || objnum >= MAX_OBJECTS) {
			continue;
		}
		const int type = Objects[objnum].type;
		if ((type == OBJ_SHIP || (include_players && type == OBJ_START)) &&
			strcasecmp(Ships[i].ship_name, name) == 0) {
			return i;
		}
	}
	return -1;
}

int ship_name_lookup_or_alternate(const char* name, bool include_players)
{
	const int index = ship_name_lookup(name, include_players);
	if (index >= 0 || name == nullptr) {
		return index;
	}
	const ZRK_string alternate = alternate_ship_name(name);
	return alternate.empty() ? -1 : ship_name_lookup(alternate.c_str(), include_players);
}

void ship_reset_all()
{
	Ship_info.clear();
	Ship_template_list.clear();
	ship_types_reset();
	for (auto& s : Ships) {
		s = ship();
	}
}

ship* Player_ship = nullptr;

int ship_count_live()
{
	int count = 0;
	for (const ship& s : Ships) {
		if (s.objnum >= 0 && s.objnum < MAX_OBJECTS && Objects[s.objnum].type == OBJ_SHIP &&
			!Objects[s.objnum].flags[Object::Object_Flags::Should_be_dead]) {
			++count;
		}
	}
	return count;
}

float ship_get_subsystem_strength(const ship* shipp, int type)
{
	if (type < 0 || type >= SUBSYSTEM_MAX) {
		return 1.0f;
	}
	const ship_subsys_info& info = shipp->subsys_info[type];
	if (info.aggregate_max_hits <= 0.0f) {
		return 1.0f;
	}
	return std::max(0.0f, info.aggregate_current_hits) / info.aggregate_max_hits;
}

namespace {

// The next bank after `current` that carries a weapon, stepping by `step` and wrapping; -1 for none.
int next_loaded_bank(const int* weapons, int count, int current, int step)
{
	for (int tried = 1; tried <= count; ++tried) {
		const int bank = ((current + step * tried) % count + count) % count;
		if (weapons[bank] >= 0) {
			return bank;
		}
	}
	return -1;
}

const w_bank* model_bank(const ship* shipp, int bank, bool primary)
{
	if (shipp->ship_info_index < 0 || shipp->ship_info_index >= static_cast<int>(Ship_info.size())) {
		return nullptr;
	}
	const int model_num = Ship_info[shipp->ship_info_index].model_num;
	const polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	if (pm == nullptr) {
		return nullptr;
	}
	const int count = primary ? pm->n_guns : pm->n_missiles;
	if (bank < 0 || bank >= count) {
		return nullptr;
	}
	return primary ? &pm->gun_banks[bank] : &pm->missile_banks[bank];
}

} // namespace

bool ship_select_next_primary(ship* shipp, bool next)
{
	ship_weapon& sw = shipp->weapons;
	const int count = std::min(sw.num_primary_banks, MAX_SHIP_PRIMARY_BANKS);
	// Without a selection the first step lands on the first bank (forward) or the last (back).
	const int current = sw.current_primary_bank >= 0 ? sw.current_primary_bank : (next ? count - 1 : 0);
	const int bank = count > 0 ? next_loaded_bank(sw.primary_bank_weapons, count, current, next ? 1 : -1) : -1;
	if (bank < 0) {
		HUD_printf("%s", lcl_get_xstr("This ship has no primary weapons", -1));
		return false;
	}
	sw.current_primary_bank = bank;
	return true;
}

bool ship_select_next_secondary(ship* shipp)
{
	ship_weapon& sw = shipp->weapons;
	const int count = std::min(sw.num_secondary_banks, MAX_SHIP_SECONDARY_BANKS);
	const int current = sw.current_secondary_bank >= 0 ? sw.current_secondary_bank : count - 1;
	const int bank = count > 0 ? next_loaded_bank(sw.secondary_bank_weapons, count, current, 1) : -1;
	if (bank < 0) {
		HUD_printf("%s", lcl_get_xstr("This ship has no secondary weapons", 33));
		return false;
	}
	sw.current_secondary_bank = bank;
	return true;
}

int ship_primary_bank_firing_points(const ship* shipp, int bank)
{
	const w_bank* b = model_bank(shipp, bank, true);
	return b != nullptr ? b->num_slots : 0;
}

int ship_secondary_bank_firing_points(const ship* shipp, int bank)
{
	const w_bank* b = model_bank(shipp, bank, false);
	return b != nullptr ? b->num_slots : 0;
}

bool ship_warpout_collision_danger(const object*)
{
	return false;
}

void ship_self_destruct(object* objp)
{
	// Object deletion and the death effects come with the ship runtime; marking the object is what
	// they start from.
	objp->flags.set(Object::Object_Flags::Should_be_dead);
}

void reinforcement_init(reinforcements* rf, const char* name)
{
	*rf = reinforcements();
	if (name != nullptr && bounded_strcpy("code/ship/ship", 7021, rf->name, name) != 0) {
		rf->name[0] = '\0';
	}
}

ship_subsys* ship_get_subsys_for_submodel(ship* shipp, int submodel)
{
	if (shipp == nullptr || submodel < 0) {
		return nullptr;
	}
	for (ship_subsys& subsys : shipp->subsystems) {
		if (subsys.system_info != nullptr && subsys.system_info->subobj_num == submodel) {
			return &subsys;
		}
	}
	return nullptr;
}
