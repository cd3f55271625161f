#include "species_defs/species_defs.h"

#include "cfile/cfile.h"
#include "def_files/def_files.h"
#include "globalincs/memory.h"
#include "iff_defs/iff_defs.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "ship/ship.h"

#include <cstring>
#include <strings.h>

ZRK_vector<species_info> Species_info;

species_info::species_info()
{
	for (int& icon : briefing_icons) {
		icon = -1;
	}
}

namespace {

bool Species_initted = false;

// Species known by name, whose defaults stand in for keys a new entry leaves out.
struct named_default {
	const char* name;
	int editor_color[3];
	float awacs_multiplier;
};
const named_default Named_defaults[] = {
	{"Rodade", {0, 0, 192}, 1.0f},
	{"Khemari", {0, 128, 0}, 1.25f},
	{"Sorvane", {192, 0, 0}, 1.5f},
	{"Ancients", {192, 0, 192}, 1.0f},
	{"Ancient", {192, 0, 192}, 1.0f},
};

const named_default* named_default_for(const char* name)
{
	for (const auto& entry : Named_defaults) {
		if (strcasecmp(entry.name, name) == 0) {
			return &entry;
		}
	}
	return nullptr;
}

const char* first_iff_name()
{
	return Iff_info.empty() ? "" : Iff_info[0].iff_name;
}

// A thruster animation named "none" (or nothing) has no animation at all.
void read_anim_name(generic_anim& anim)
{
	stuff_string(anim.filename, F_NAME, GENERIC_NAME_LENGTH);
	if (!string_is_set(anim.filename)) {
		generic_anim_init(&anim);
	}
}

void read_bitmap_name(const char* key, generic_bitmap& bitmap)
{
	if (optional_string(key)) {
		stuff_string(bitmap.filename, F_NAME, GENERIC_NAME_LENGTH);
	}
}

// The species with that name among those already read, for the borrowing keys.
void parse_borrowed_from(const char* key, const char* what, species_info& species, int* borrowed_from)
{
	if (!optional_string(key)) {
		return;
	}
	char name[NAME_LENGTH];
	stuff_string(name, F_NAME, NAME_LENGTH);
	const int index = species_info_lookup(name);
	if (index >= 0) {
		*borrowed_from = index;
		return;
	}
	dialogs_report_warning(LOCATION,
		"Species %s for '%s' in Species %s is either invalid or not yet parsed.The Species doing the borrowing must "
		"be defined after the Species it is borrowing from\n",
		name, what, species.species_name);
}

void parse_species_entry()
{
	required_string("$Species_Name:");
	char name[NAME_LENGTH];
	stuff_string(name, F_NAME, NAME_LENGTH);

	const bool no_create = optional_string("+nocreate") != 0;
	species_info scratch;
	species_info* species = &scratch;
	if (no_create) {
		const int existing = species_info_lookup(name);
		// Without a species to change, the entry is read and dropped.
		if (existing >= 0) {
			species = &Species_info[static_cast<size_t>(existing)];
		}
	} else {
		strcpy(scratch.species_name, name);
	}
	const bool is_new = !no_create;

	if (optional_string("$Default IFF:")) {
		char iff_name[NAME_LENGTH];
		stuff_string(iff_name, F_NAME, NAME_LENGTH);
		int found = -1;
		// With several IFFs of that name the last one counts.
		for (size_t i = 0; i < Iff_info.size(); ++i) {
			if (strcasecmp(Iff_info[i].iff_name, iff_name) == 0) {
				found = static_cast<int>(i);
			}
		}
		if (found < 0) {
			dialogs_report_warning(LOCATION, "Species %s default IFF %s not found in iff_defs.tbl!  Defaulting to %s.\n",
				species->species_name, iff_name, first_iff_name());
			found = 0;
		}
		species->default_iff = found;
	} else if (is_new) {
		dialogs_report_warning(LOCATION,
			"$Default IFF not specified for species %s in species_defs.tbl!  Defaulting to %s.\n",
			species->species_name, first_iff_name());
		species->default_iff = 0;
	}

	if (optional_string_either("$MIVREL Color:", "$MIVREL Colour:", true) >= 0) {
		// Components the list leaves out keep their value (0 for a new species).
		stuff_int_list(species->editor_color, 3);
	} else if (is_new) {
		const named_default* defaults = named_default_for(species->species_name);
		for (int i = 0; i < 3; ++i) {
			species->editor_color[i] = defaults != nullptr ? defaults->editor_color[i] : 0;
		}
		dialogs_report_warning(LOCATION,
			"$MIVREL Color not specified for species %s in species_defs.tbl!  Defaulting to (%d, %d, %d).\n",
			species->species_name, species->editor_color[0], species->editor_color[1], species->editor_color[2]);
	}

	optional_string("$MiscAnims:");

	if (is_new ? required_string("+Debris_Texture:") != 0 : optional_string("+Debris_Texture:") != 0) {
		generic_bitmap_init(&species->debris_texture);
		stuff_string(species->debris_texture.filename, F_NAME, GENERIC_NAME_LENGTH);
	}

	if (optional_string("+Shield_Hit_ani:")) {
		generic_anim_init(&species->shield_anim);
		stuff_string(species->shield_anim.filename, F_NAME, GENERIC_NAME_LENGTH);
	} else if (is_new) {
		generic_anim_init(&species->shield_anim);
	}

	parse_thrust_anims(species, no_create);
	parse_thrust_glows(species, no_create);

	if (optional_string("$AwacsMultiplier:")) {
		stuff_float(&species->awacs_multiplier);
	} else if (is_new) {
		const named_default* defaults = named_default_for(species->species_name);
		species->awacs_multiplier = defaults != nullptr ? defaults->awacs_multiplier : 1.0f;
		dialogs_report_warning(LOCATION,
			"$AwacsMultiplier not specified for species %s in species_defs.tbl!  Defaulting to %.2f.\n",
			species->species_name, static_cast<double>(species->awacs_multiplier));
	}

	if (optional_string("$Countermeasure type:")) {
		stuff_string(species->countermeasure_type_name, F_NAME, NAME_LENGTH);
	}
	if (optional_string("$Support ship:")) {
		stuff_string(species->support_ship_name, F_NAME, NAME_LENGTH);
	}

	parse_borrowed_from("$Borrows Briefing Icons from:", "$Borrows Briefing Icons from", *species,
		&species->briefing_icons_borrowed_from);
	parse_borrowed_from("$Borrows Flyby Sounds from:", "$Borrows Flyby Sounds from", *species,
		&species->flyby_sounds_borrowed_from);

	species->warpin_params =
		warp_params_parse(species->warpin_params >= 0 ? &Warp_param_pool[static_cast<size_t>(species->warpin_params)]
													  : nullptr,
			WD_WARP_IN, "Species", species->species_name, false);
	species->warpout_params = warp_params_parse(species->warpout_params >= 0
													? &Warp_param_pool[static_cast<size_t>(species->warpout_params)]
													: nullptr,
		WD_WARP_OUT, "Species", species->species_name, false);

	if (is_new) {
		Species_info.push_back(scratch);
	}
}

} // namespace

void parse_thrust_anims(species_info* species, bool no_create)
{
	if (!no_create) {
		required_string("$ThrustAnims:");
		generic_anim_init(&species->thrust_anims.normal);
		generic_anim_init(&species->thrust_anims.afterburn);
		generic_bitmap_init(&species->thrust_secondary_glows.normal);
		generic_bitmap_init(&species->thrust_secondary_glows.afterburn);
		generic_bitmap_init(&species->thrust_tertiary_glows.normal);
		generic_bitmap_init(&species->thrust_tertiary_glows.afterburn);
		generic_bitmap_init(&species->thrust_distortions.normal);
		generic_bitmap_init(&species->thrust_distortions.afterburn);

		if (!optional_string("+Pri_Normal:")) {
			required_string("+Normal:");
		}
		read_anim_name(species->thrust_anims.normal);
		if (!optional_string("+Pri_Afterburn:")) {
			required_string("+Afterburn:");
		}
		read_anim_name(species->thrust_anims.afterburn);
	} else {
		if (!optional_string("$ThrustAnims:")) {
			return;
		}
		if (optional_string_either("+Pri_Normal:", "+Normal:", true) >= 0) {
			read_anim_name(species->thrust_anims.normal);
		}
		if (optional_string_either("+Pri_Afterburn:", "+Afterburn:", true) >= 0) {
			read_anim_name(species->thrust_anims.afterburn);
		}
	}

	read_bitmap_name("+Sec_Normal:", species->thrust_secondary_glows.normal);
	read_bitmap_name("+Sec_Afterburn:", species->thrust_secondary_glows.afterburn);
	read_bitmap_name("+Ter_Normal:", species->thrust_tertiary_glows.normal);
	read_bitmap_name("+Ter_Afterburn:", species->thrust_tertiary_glows.afterburn);
	read_bitmap_name("+Dist_Normal:", species->thrust_distortions.normal);
	read_bitmap_name("+Dist_Afterburn:", species->thrust_distortions.afterburn);
}

void parse_thrust_glows(species_info* species, bool no_create)
{
	if (!no_create) {
		required_string("$ThrustGlows:");
		generic_anim_init(&species->thrust_glows.normal);
		generic_anim_init(&species->thrust_glows.afterburn);
		required_string("+Normal:");
		read_anim_name(species->thrust_glows.normal);
		required_string("+Afterburn:");
		read_anim_name(species->thrust_glows.afterburn);
		return;
	}
	if (!optional_string("$ThrustGlows:")) {
		return;
	}
	if (optional_string("+Normal:")) {
		read_anim_name(species->thrust_glows.normal);
	}
	if (optional_string("+Afterburn:")) {
		read_anim_name(species->thrust_glows.afterburn);
	}
}

void parse_species_table(const char* filename)
{
	try {
		if (filename != nullptr) {
			read_file_text(filename, CF_TYPE_TABLES);
		} else {
			read_default_file_text(def_files_get("species_defs.tbl"));
		}
		rewind_parse();

		required_string("#SPECIES DEFS");
		if (optional_string("$NumSpecies:")) {
			int ignored = 0;
			stuff_int(&ignored);
		}
		while (required_string_either("#END", "$Species_Name:") == 1) {
			parse_species_entry();
		}
		required_string("#END");
	} catch (const parse::ParseException& e) {
		outwnd_log("TABLES: Unable to parse '%s'!  Error message = %s.\n",
			filename != nullptr ? filename : "<default species_defs.tbl>", e.what());
	}
}

void species_init()
{
	if (Species_initted) {
		return;
	}
	Species_info.clear();

	if (cf_exists("species_defs.tbl", CF_TYPE_TABLES)) {
		parse_species_table("species_defs.tbl");
	} else {
		parse_species_table(nullptr);
	}
	parse_modular_table("*-sdf.tbm", parse_species_table, CF_TYPE_TABLES);

	Species_initted = true;
}

void species_reset()
{
	Species_info.clear();
	Species_initted = false;
}

int species_info_lookup(const char* species_name)
{
	if (species_name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Species_info.size(); ++i) {
		if (strcasecmp(Species_info[i].species_name, species_name) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}
