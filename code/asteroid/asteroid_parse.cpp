// The asteroid table: "asteroid.tbl" and its modular "*-ast.tbm" files. Entries are read in file
// order, then the three asteroid sizes are moved to the front and everything else becomes debris.

#include "asteroid/asteroid.h"

#include "cfile/cfile.h"
#include "fireball/fireballs.h"
#include "globalincs/memory.h"
#include "globalincs/systemvars.h"
#include "localization/localize.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "particle/ParticleParse.h"
#include "ship/damage_types.h"
#include "species_defs/species_defs.h"

#include <strings.h>
#include <cstring>

ZRK_vector<asteroid_info> Asteroid_parse_list;
particle::ParticleEffectHandle Asteroid_impact_effect = particle::ParticleEffectHandle::invalid();
char Asteroid_briefing_closeup_model[NAME_LENGTH] = "";
vec3d Asteroid_briefing_closeup_pos = vm_make_vec(0.0f, 0.0f, -334.0f);
float Asteroid_briefing_closeup_zoom = 0.5f;

namespace {

const char* const Size_words[NUM_ASTEROID_SIZES] = {"Small", "Medium", "Large"};
const float Size_spawn_weights[NUM_ASTEROID_SIZES] = {8.0f, 4.0f, 1.0f};

ZRK_vector<ZRK_string> Subtype_name_cache;
bool Subtype_names_built = false;

int parse_list_lookup(const char* name)
{
	for (size_t i = 0; i < Asteroid_parse_list.size(); ++i) {
		if (strcasecmp(Asteroid_parse_list[i].name, name) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

void add_subtype(asteroid_info& info, const char* model_file, const char* subtype_name)
{
	for (asteroid_subtype_info& subtype : info.subtypes) {
		if (subtype.subtype_name == subtype_name) {
			bounded_strcpy(LOCATION, subtype.model_filename, model_file);
			return;
		}
	}
	asteroid_subtype_info subtype;
	bounded_strcpy(LOCATION, subtype.model_filename, model_file);
	subtype.subtype_name = subtype_name;
	info.subtypes.push_back(subtype);
}

void set_default_display_name(asteroid_info& info)
{
	const size_t name_length = strlen(info.name);
	for (const species_info& species : Species_info) {
		const size_t species_length = strlen(species.species_name);
		if (name_length >= species_length && strncmp(info.name, species.species_name, species_length) == 0) {
			info.display_name = ZRK_string(species.species_name) + " " + lcl_get_xstr("debris", 348);
			return;
		}
	}
	info.display_name = lcl_get_xstr("Asteroid", 431);
}

// "+Min:" and "+Max:" after a split key, 0 when absent.
void parse_split_range(int& min, int& max)
{
	min = 0;
	max = 0;
	if (optional_string("+Min:")) {
		stuff_int(&min);
	}
	if (optional_string("+Max:")) {
		stuff_int(&max);
	}
}

void parse_entry_keys(asteroid_info& info)
{
	if (optional_string("$Display Name:")) {
		stuff_string(info.display_name, F_NAME);
	}
	if (info.display_name.empty()) {
		set_default_display_name(info);
	}

	if (optional_string("$Type:")) {
		stuff_int(&info.type);
		if (info.type < ASTEROID_TYPE_DEBRIS || info.type > ASTEROID_TYPE_LARGE) {
			error_display(0, "Unknown asteroid type [%i] found for asteroid %s. Assuming debris", info.type, info.name);
			info.type = ASTEROID_TYPE_DEBRIS;
		}
	}

	const char* const legacy_keys[3] = {"$BRM file1:", "$BRM file2:", "$BRM file3:"};
	const char* const legacy_names[3] = {"Brown", "Blue", "Orange"};
	for (int i = 0; i < 3; ++i) {
		if (optional_string(legacy_keys[i])) {
			char model_file[NAME_LENGTH];
			stuff_string(model_file, F_NAME, NAME_LENGTH);
			add_subtype(info, model_file, legacy_names[i]);
		}
	}

	if (info.type != ASTEROID_TYPE_DEBRIS) {
		while (optional_string("$Subtype:")) {
			ZRK_string subtype_name;
			stuff_string(subtype_name, F_NAME);
			required_string("+BRM file:");
			char model_file[NAME_LENGTH];
			stuff_string(model_file, F_NAME, NAME_LENGTH);
			bool exists = false;
			for (const asteroid_subtype_info& subtype : info.subtypes) {
				exists = exists || subtype.subtype_name == subtype_name;
			}
			if (exists) {
				error_display(0, "Asteroid subtype %s already exists for asteroid %s", subtype_name.c_str(), info.name);
			} else {
				asteroid_subtype_info subtype;
				bounded_strcpy(LOCATION, subtype.model_filename, model_file);
				subtype.subtype_name = subtype_name;
				info.subtypes.push_back(subtype);
			}
		}
	}

	if (optional_string("$Detail distance:")) {
		info.num_detail_levels = stuff_int_list(info.detail_distance, MAX_ASTEROID_DETAIL_LEVELS);
	}
	if (optional_string("$Max Speed:")) {
		stuff_float(&info.max_speed);
	}
	if (optional_string("$Rotational Velocity Multiplier:")) {
		stuff_float(&info.rotational_velocity_multiplier);
	}
	if (optional_string("$Damage Type:")) {
		char damage_type[NAME_LENGTH];
		stuff_string(damage_type, F_NAME, NAME_LENGTH);
		info.damage_type_index = damage_type_add(damage_type);
		info.table_damage_type_index = info.damage_type_index;
	}

	if (optional_string("$Explosion Effect:")) {
		info.end_particles = particle::particle_parse_effect_name(info.name);
	} else {
		if (optional_string("$Explosion Animations:")) {
			fireball_parse_type_list(info.explosion_bitmap_anims, info.name);
		}
		if (optional_string("$Explosion Radius Mult:")) {
			stuff_float(&info.explosion_radius_mult);
		}
	}
	if (optional_string("$Breakup Delay:")) {
		float delay = 0.0f;
		stuff_float(&delay);
		info.breakup_delay = delay;
	}
	if (info.end_particles.isValid() && !info.breakup_delay.has_value()) {
		error_display(0, "Asteroid %s has an explosion effect but no breakup delay!", info.name);
	}

	const std::pair<const char*, float*> explosion_keys[] = {{"$Expl inner rad:", &info.expl_inner_rad},
		{"$Expl outer rad:", &info.expl_outer_rad}, {"$Expl damage:", &info.expl_damage},
		{"$Expl blast:", &info.expl_blast}, {"$Hitpoints:", &info.hitpoints}};
	for (const auto& [key, value] : explosion_keys) {
		if (optional_string(key)) {
			stuff_float(value);
		}
	}

	while (optional_string("$Split:")) {
		int position = -1;
		stuff_int(&position);
		asteroid_split_info split;
		// The range is read even for a bad reference: left behind, it would end the entry early and
		// make the section reader skip the lines that follow.
		parse_split_range(split.min, split.max);
		if (position < 0 || position >= static_cast<int>(Asteroid_parse_list.size())) {
			dialogs_report_warning(LOCATION,
				"Invalid asteroid reference %i used for $Split in asteroids table, ignoring.", position);
			continue;
		}
		split.asteroid_type = position;
		bounded_strcpy(LOCATION, split.name, Asteroid_parse_list[static_cast<size_t>(position)].name);
		info.splits.push_back(split);
	}
	while (optional_string("$Split name:")) {
		asteroid_split_info split;
		stuff_string(split.name, F_NAME, NAME_LENGTH);
		parse_split_range(split.min, split.max);
		info.splits.push_back(split);
	}

	if (optional_string("$Spawn Weight:")) {
		// The number is always read, so a weight on a sized type is refused without leaving a stray
		// value for the section reader to trip over.
		float weight = 1.0f;
		stuff_float(&weight);
		if (info.type != ASTEROID_TYPE_DEBRIS) {
			dialogs_report_warning(LOCATION,
				"Spawn weight defined for non-debris type asteroid '%s', but can only be defined for debris types.",
				info.name);
		} else if (!(weight > 0.0f)) {
			dialogs_report_warning(LOCATION, "Spawn weight for asteroid '%s' must be greater than 0", info.name);
			info.spawn_weight = 1.0f;
		} else {
			info.spawn_weight = weight;
		}
	}
	if (optional_string("$Gravity Const:")) {
		stuff_float(&info.gravity_const);
	}
}

void parse_entry()
{
	required_string("$Name:");
	asteroid_info fresh;
	stuff_string(fresh.name, F_NAME, NAME_LENGTH);

	bool nocreate = false;
	if (optional_string("+nocreate")) {
		if (Parsing_modular_table) {
			nocreate = true;
		} else {
			dialogs_report_warning(LOCATION, "+nocreate flag used for asteroid in non-modular table\n");
		}
	}

	int index = parse_list_lookup(fresh.name);
	if (index >= 0) {
		if (!Parsing_modular_table) {
			error_display(1, "Error:  Asteroid %s already exists.  All asteroid names must be unique.", fresh.name);
		}
	} else if (nocreate) {
		if (!skip_to_start_of_string_either("$Name:", "#End")) {
			error_display(1, "Missing [#end] or [$Name] after asteroid %s", fresh.name);
		}
		return;
	} else {
		Asteroid_parse_list.push_back(fresh);
		index = static_cast<int>(Asteroid_parse_list.size()) - 1;
	}
	parse_entry_keys(Asteroid_parse_list[static_cast<size_t>(index)]);
}

void parse_globals()
{
	if (optional_string("$Impact Explosion Effect:")) {
		Asteroid_impact_effect = particle::particle_parse_effect_name("asteroid.tbl");
	} else {
		char animation[NAME_LENGTH] = "";
		float radius = 0.0f;
		if (optional_string("$Impact Explosion:")) {
			stuff_string(animation, F_NAME, NAME_LENGTH);
		}
		if (optional_string("$Impact Explosion Radius:")) {
			stuff_float(&radius);
		}
		if (animation[0] != '\0' && strcasecmp(animation, "none") != 0 && strcasecmp(animation, "<none>") != 0) {
			Asteroid_impact_effect = particle::particle_legacy_animation_effect(animation, radius);
		}
	}
	if (optional_string("$Briefing Icon Closeup Model:")) {
		stuff_string(Asteroid_briefing_closeup_model, F_NAME, NAME_LENGTH);
	}
	if (optional_string("$Briefing Icon Closeup Position:")) {
		stuff_vec3d(&Asteroid_briefing_closeup_pos);
	}
	if (optional_string("$Briefing Icon Closeup Zoom:")) {
		stuff_float(&Asteroid_briefing_closeup_zoom);
	}
}

void parse_asteroid_table(const char* filename)
{
	// A broken table loses the rest of its own file, not the entries read before.
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		rewind_parse();

		required_string("#Asteroid Types");
		while (required_string_either("#End", "$Name:") == 1) {
			parse_entry();
		}
		required_string("#End");
		parse_globals();
	} catch (const parse::ParseException& e) {
		outwnd_log("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what());
	}
}

// Moves the first entry of each size to the front and makes every other entry debris.
void asteroid_list()
{
	for (int size = 0; size < NUM_ASTEROID_SIZES; ++size) {
		size_t found = Asteroid_parse_list.size();
		for (size_t i = 0; i < Asteroid_parse_list.size(); ++i) {
			if (Asteroid_parse_list[i].type == size) {
				found = i;
				break;
			}
		}
		if (found < Asteroid_parse_list.size()) {
			outwnd_log("%s asteroid parsed with name %s\n", Size_words[size], Asteroid_parse_list[found].name);
		} else if (!Asteroid_parse_list.empty()) {
			found = 0;
			outwnd_log("%s asteroid not found. Using asteroid %s\n", Size_words[size], Asteroid_parse_list[0].name);
			Asteroid_parse_list[0].type = size;
		} else {
			outwnd_log("%s asteroid not found and no fallback available in asteroid_list.\n", Size_words[size]);
			continue;
		}
		asteroid_info& entry = Asteroid_parse_list[found];
		entry.spawn_weight = Size_spawn_weights[size];
		Asteroid_info.push_back(entry);
		Asteroid_parse_list.erase(Asteroid_parse_list.begin() + static_cast<std::ptrdiff_t>(found));
	}

	for (asteroid_info& entry : Asteroid_parse_list) {
		if (entry.subtypes.empty()) {
			entry.subtypes.emplace_back();
		}
		entry.subtypes.resize(1);
		entry.subtypes[0].subtype_name = "Debris";
		if (entry.type != ASTEROID_TYPE_DEBRIS) {
			dialogs_report_warning(LOCATION,
				"Additional %s asteroid type found with name %s. Setting as debris type instead!",
				Size_words[entry.type], entry.name);
			entry.type = ASTEROID_TYPE_DEBRIS;
		}
		Asteroid_info.push_back(entry);
	}
	Asteroid_parse_list.clear();

	for (const asteroid_info& entry : Asteroid_info) {
		if (entry.subtypes.empty()) {
			dialogs_report_error(LOCATION, "Asteroid %s needs at least one subtype!", entry.name);
		}
	}
}

// Binds every split to its piece type by name, dropping the unknown ones.
void resolve_splits()
{
	for (asteroid_info& entry : Asteroid_info) {
		ZRK_vector<asteroid_split_info> kept;
		for (asteroid_split_info& split : entry.splits) {
			split.asteroid_type = asteroid_info_lookup(split.name);
			if (split.asteroid_type < 0) {
				dialogs_report_warning(LOCATION, "Unknown asteroid %s defined as split type for asteroid %s, removing!",
					split.name, entry.name);
			} else {
				kept.push_back(split);
			}
		}
		entry.splits = std::move(kept);
	}
}

} // namespace

void asteroid_tables_reset()
{
	Asteroid_info.clear();
	Asteroid_parse_list.clear();
	Asteroid_impact_effect = particle::ParticleEffectHandle::invalid();
	Asteroid_briefing_closeup_model[0] = '\0';
	Asteroid_briefing_closeup_pos = vm_make_vec(0.0f, 0.0f, -334.0f);
	Asteroid_briefing_closeup_zoom = 0.5f;
	Subtype_name_cache.clear();
	Subtype_names_built = false;
}

void asteroid_init()
{
	asteroid_tables_reset();

	if (cf_exists("asteroid.tbl", CF_TYPE_TABLES)) {
		parse_asteroid_table("asteroid.tbl");
	}
	parse_modular_table("*-ast.tbm", parse_asteroid_table);

	if (Asteroid_parse_list.empty()) {
		outwnd_log("No asteroids defined in asteroid.tbl or any modular tables. Asteroid fields will not function.\n");
		return;
	}

	asteroid_list();
	resolve_splits();

	if (!Asteroid_impact_effect.isValid() && !Is_standalone) {
		dialogs_report_error(LOCATION, "Missing valid asteroid impact explosion definition in asteroid.tbl!");
	}

	// Only the Large position has a model to stand in; with fewer sizes the close-up stays unset.
	if (Asteroid_briefing_closeup_model[0] == '\0' && Asteroid_info.size() > ASTEROID_TYPE_LARGE &&
		!Asteroid_info[ASTEROID_TYPE_LARGE].subtypes.empty()) {
		bounded_strcpy(LOCATION, Asteroid_briefing_closeup_model,
			Asteroid_info[ASTEROID_TYPE_LARGE].subtypes[0].model_filename);
	}
}

int asteroid_info_lookup(const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Asteroid_info.size(); ++i) {
		if (strcasecmp(Asteroid_info[i].name, name) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

int asteroid_subtype_lookup(const ZRK_string& name, int asteroid_idx)
{
	if (asteroid_idx < 0 || asteroid_idx >= static_cast<int>(Asteroid_info.size())) {
		return -1;
	}
	const auto& subtypes = Asteroid_info[static_cast<size_t>(asteroid_idx)].subtypes;
	for (size_t i = 0; i < subtypes.size(); ++i) {
		if (subtypes[i].subtype_name == name) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

const ZRK_vector<ZRK_string>& asteroid_get_subtype_names()
{
	if (!Subtype_names_built) {
		Subtype_names_built = true;
		for (const asteroid_info& entry : Asteroid_info) {
			if (entry.type == ASTEROID_TYPE_DEBRIS) {
				continue;
			}
			for (const asteroid_subtype_info& subtype : entry.subtypes) {
				bool known = false;
				for (const ZRK_string& name : Subtype_name_cache) {
					known = known || name == subtype.subtype_name;
				}
				if (!known) {
					Subtype_name_cache.push_back(subtype.subtype_name);
				}
			}
		}
	}
	return Subtype_name_cache;
}
