// The prop class tables: "props.tbl" and its modular "*-prp.tbm" files, with the categories that
// group the classes in the editor.

#include "prop/prop.h"

#include "cfile/cfile.h"
#include "globalincs/memory.h"
#include "model/model.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"

#include <strings.h>
#include <algorithm>
#include <cmath>
#include <cstring>

ZRK_vector<prop_info> Prop_info;
ZRK_vector<prop_category> Prop_categories;
bool Props_inited = false;

namespace {

// Names removed by "+remove"; they stay removed for the later modular tables of the same start-up.
ZRK_vector<ZRK_string> Removed_props;

bool name_removed(const char* name)
{
	return std::any_of(Removed_props.begin(), Removed_props.end(),
		[name](const ZRK_string& removed) { return strcasecmp(removed.c_str(), name) == 0; });
}

void init_category_color(color* clr, int r, int g, int b)
{
	*clr = color();
	clr->is_alpha_color = 0;
	clr->alpha_color_index = -1;
	clr->magic = COLOR_MAGIC;
	clr->red = static_cast<ubyte>(std::clamp(r, 0, 255));
	clr->green = static_cast<ubyte>(std::clamp(g, 0, 255));
	clr->blue = static_cast<ubyte>(std::clamp(b, 0, 255));
	clr->alpha = 255;
	clr->blend_type = AC_TYPE_NONE;
}

void parse_prop_categories()
{
	while (optional_string("$Name:")) {
		ZRK_string name;
		stuff_string(name, F_NAME);
		required_string("+Color:");
		// Components the list leaves out are 0 rather than whatever was there.
		int rgb[3] = {0, 0, 0};
		stuff_int_list(rgb, 3);

		const int existing = prop_get_category_by_name(name.c_str());
		if (existing >= 0) {
			prop_category& category = Prop_categories[static_cast<size_t>(existing)];
			category.name = name;
			init_category_color(&category.list_color, rgb[0], rgb[1], rgb[2]);
		} else {
			prop_category category;
			category.name = name;
			init_category_color(&category.list_color, rgb[0], rgb[1], rgb[2]);
			Prop_categories.push_back(category);
		}
	}
}

// Skips to the next class or the end of the section; false when there is neither.
bool skip_prop_entry(const char* message, const char* name)
{
	if (!skip_to_start_of_string_either("$Name:", "#End")) {
		error_display(1, message, name);
		return false;
	}
	return true;
}

bool model_loadable(const char* name)
{
	return virtual_brm_model_exists(name) || cf_exists(name, CF_TYPE_MODELS);
}

void closeup_from_model(prop_info& pip)
{
	const int model = model_load(pip.brm_file, nullptr, 2);
	const polymodel* pm = model_get(model);
	if (pm != nullptr) {
		const float depth = std::max(std::fabs(pm->mins.z), std::fabs(pm->maxs.z));
		pip.closeup_pos = vm_make_vec(0.0f, 0.0f, -2.0f * depth);
	}
	if (model >= 0) {
		model_unload(model);
	}
}

void parse_prop_flags(prop_info& pip)
{
	ZRK_vector<ZRK_string> names;
	stuff_string_list(names);
	for (const ZRK_string& flag : names) {
		if (strcasecmp(flag.c_str(), "no_collide") == 0 || strcasecmp(flag.c_str(), "no-collide") == 0) {
			pip.flags.set(Prop::Info_Flags::No_collide);
		} else if (strcasecmp(flag.c_str(), "no_mivrel") == 0) {
			pip.flags.set(Prop::Info_Flags::No_mivrel);
		} else if (strcasecmp(flag.c_str(), "no lighting") == 0) {
			pip.flags.set(Prop::Info_Flags::No_lighting);
		} else {
			dialogs_report_warning(LOCATION, "Bogus string in prop flags: %s\n", flag.c_str());
		}
	}
}

// One "$Name:" entry; false when the section cannot be continued.
bool parse_prop_class(const char* filename)
{
	char name[NAME_LENGTH];
	stuff_string(name, F_NAME, NAME_LENGTH);

	bool nocreate = false;
	if (optional_string("+nocreate")) {
		if (Parsing_modular_table) {
			nocreate = true;
		} else {
			dialogs_report_warning(LOCATION, "+nocreate flag used for prop in non-modular table");
		}
	}
	if (optional_string("+remove")) {
		if (!Parsing_modular_table) {
			dialogs_report_warning(LOCATION, "+remove flag used for prop in non-modular table");
		}
		if (!name_removed(name)) {
			Removed_props.emplace_back(name);
		}
	}

	if (name_removed(name)) {
		const int existing = prop_info_lookup(name);
		if (existing >= 0) {
			outwnd_log("Removing previously parsed prop '%s'\n", name);
			Prop_info.erase(Prop_info.begin() + existing);
		}
		return skip_prop_entry("Missing [#End] or [$Name] after prop class %s", name);
	}

	int index = prop_info_lookup(name);
	const bool is_new = index < 0;
	if (is_new) {
		if (nocreate) {
			return skip_prop_entry("Missing [#End] or [$Name] after prop class %s", name);
		}
		Prop_info.emplace_back();
		index = static_cast<int>(Prop_info.size()) - 1;
		Prop_info.back().name = name;
		Prop_info.back().category = -1;
	} else if (!Parsing_modular_table) {
		dialogs_report_warning(LOCATION, "Error:  Prop name %s already exists in %s.  All prop class names must be unique.",
			name, filename);
		return skip_prop_entry("Missing [#End] or [$Name] after duplicate prop class %s", name);
	}
	prop_info& pip = Prop_info[static_cast<size_t>(index)];

	if (optional_string("$BRM file:")) {
		char file[NAME_LENGTH];
		stuff_string(file, F_NAME, NAME_LENGTH);
		const bool names_none = strcasecmp(file, "none") == 0 || strcasecmp(file, "<none>") == 0;
		if (Parsing_modular_table && pip.brm_file[0] != '\0' && !names_none && !model_loadable(file)) {
			dialogs_report_extra_warning(LOCATION, "Prop %s\nBRM file \"%s\" invalid!", pip.name.c_str(), file);
		} else {
			bounded_strcpy(LOCATION, pip.brm_file, file);
		}
	}

	if (optional_string("$Closeup_pos:")) {
		stuff_vec3d(&pip.closeup_pos);
	} else if (is_new && prop_info_has_model(pip)) {
		closeup_from_model(pip);
	}

	if (optional_string("$Closeup_zoom:")) {
		stuff_float(&pip.closeup_zoom);
		if (pip.closeup_zoom <= 0.0f) {
			outwnd_log("Warning!  Prop '%s' has a $Closeup_zoom value that is less than or equal to 0 (%f). Setting to "
					   "default value.\n",
				pip.name.c_str(), static_cast<double>(pip.closeup_zoom));
			pip.closeup_zoom = 0.5f;
		}
	}

	if (optional_string("$Detail distance:")) {
		pip.num_detail_levels = stuff_int_list(pip.detail_distance, MAX_PROP_DETAIL_LEVELS);
	}

	if (optional_string("$Category:")) {
		ZRK_string category;
		stuff_string(category, F_NAME);
		pip.category = prop_get_category_by_name(category.c_str());
	}

	if (optional_string("$Flags:")) {
		parse_prop_flags(pip);
	}

	if (optional_string("$Custom data:")) {
		parse_string_map(pip.custom_data, "$end_custom_data");
	}

	if (optional_string("$Custom Strings")) {
		while (optional_string("$Name:")) {
			prop_info::custom_string entry;
			stuff_string(entry.name, F_NAME);
			required_string("+Value:");
			stuff_string(entry.value, F_NAME);
			required_string("+String:");
			stuff_string(entry.text, F_MULTITEXT);
			pip.custom_strings.push_back(entry);
		}
		required_string("$end_custom_strings");
	}
	return true;
}

void parse_prop_table(const char* filename)
{
	// A broken table loses the rest of its own file, not the start-up.
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		rewind_parse();

		if (optional_string("#PROP CATEGORIES")) {
			parse_prop_categories();
		}
		required_string("#PROPS");
		while (optional_string("$Name:")) {
			if (!parse_prop_class(filename)) {
				break;
			}
		}
		required_string("#END");
	} catch (const parse::ParseException& e) {
		outwnd_log("Unable to parse '%s'!  Error message = %s.\n", filename, e.what());
	}
}

// Every class gets a valid category (the appended "Unknown Category" when it names none), then the
// classes are ordered by category, keeping table order within one.
void prop_post_process()
{
	ZRK_vector<size_t> moved;
	for (size_t i = 0; i < Prop_info.size(); ++i) {
		prop_info& pip = Prop_info[i];
		if (!prop_info_has_model(pip)) {
			dialogs_report_warning(LOCATION, "Prop '%s' has no BRM file specified!", pip.name.c_str());
		}
		if (pip.category < 0 || pip.category >= static_cast<int>(Prop_categories.size())) {
			dialogs_report_warning(LOCATION, "Prop '%s' has no or invalid category specified!", pip.name.c_str());
			moved.push_back(i);
		}
	}
	if (!moved.empty()) {
		prop_category unknown;
		unknown.name = "Unknown Category";
		init_category_color(&unknown.list_color, 128, 128, 128);
		Prop_categories.push_back(unknown);
		for (size_t i : moved) {
			Prop_info[i].category = static_cast<int>(Prop_categories.size()) - 1;
		}
	}

	auto position = [](const prop_info& pip) {
		const prop_category* category = prop_get_category(pip.category);
		return category != nullptr ? prop_get_category_by_name(category->name.c_str()) : -1;
	};
	std::stable_sort(Prop_info.begin(), Prop_info.end(),
		[&position](const prop_info& a, const prop_info& b) { return position(a) < position(b); });
}

} // namespace

bool prop_info_has_model(const prop_info& pip)
{
	return string_is_set(pip.brm_file);
}

void prop_tables_reset()
{
	Prop_info.clear();
	Prop_categories.clear();
	Removed_props.clear();
	Props_inited = false;
}

void prop_init()
{
	if (cf_exists("props.tbl", CF_TYPE_TABLES)) {
		parse_prop_table("props.tbl");
	}
	parse_modular_table("*-prp.tbm", parse_prop_table);
	prop_post_process();
	Props_inited = true;
}

int prop_info_lookup(const char* token)
{
	HCO_ASSERT_MSG(token != nullptr, "NULL token passed to prop_info_lookup");
	if (token == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Prop_info.size(); ++i) {
		if (strcasecmp(Prop_info[i].name.c_str(), token) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

prop_category* prop_get_category(int index)
{
	if (index < 0 || index >= static_cast<int>(Prop_categories.size())) {
		return nullptr;
	}
	return &Prop_categories[static_cast<size_t>(index)];
}

int prop_get_category_by_name(const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Prop_categories.size(); ++i) {
		if (strcasecmp(Prop_categories[i].name.c_str(), name) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}
