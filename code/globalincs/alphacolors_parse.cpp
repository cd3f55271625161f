// The colour tables: colors.tbl and its modular tables. They are read in two passes: the base
// colours first, then (after the interface colours have been copied from them) everything else.

#include "globalincs/alphacolors.h"

#include "cfile/cfile.h"
#include "mission/missionbriefcommon.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"


namespace {

// Components a shortened list leaves out: black, opaque.
constexpr int DEFAULT_COMPONENTS[4] = {0, 0, 0, 255};

// Reads "(r g b a)" into the colour, capping each component to 0..255 with a warning. `what`
// names the colour in the warnings: an entry name, or null for a tag.
void read_rgba(color* clr, const char* filename, const char* what, char tag)
{
	int rgba[4] = {DEFAULT_COMPONENTS[0], DEFAULT_COMPONENTS[1], DEFAULT_COMPONENTS[2], DEFAULT_COMPONENTS[3]};
	stuff_int_list(rgba, 4);
	for (int& component : rgba) {
		if (component < 0) {
			if (what != nullptr) {
				dialogs_report_warning(LOCATION, "RGBA value for '%s' in %s too low (%d), capping to 0.\n", what,
					filename, component);
			} else {
				dialogs_report_warning(LOCATION, "RGBA value for '$%c' in %s too low (%d), capping to 0.\n", tag,
					filename, component);
			}
			component = 0;
		} else if (component > 255) {
			if (what != nullptr) {
				dialogs_report_warning(LOCATION, "RGBA value for '%s' in %s too high (%d), capping to 255.\n", what,
					filename, component);
			} else {
				dialogs_report_warning(LOCATION, "RGBA value for '$%c' in %s too high (%d), capping to 255.\n", tag,
					filename, component);
			}
			component = 255;
		}
	}
	gr_init_alpha_color(clr, rgba[0], rgba[1], rgba[2], rgba[3], AC_TYPE_BLEND);
}

const base_color_def* find_base_color(const ZRK_string& name)
{
	for (const base_color_def& base : Base_colors) {
		if (name == base.name) {
			return &base;
		}
	}
	return nullptr;
}

// A tag value from the rest of the line: the character after a "$", or the first character.
struct tag_value {
	enum { Ok, Empty, SolitaryDollar } state = Empty;
	char tag = '\0';
	bool extra_text = false;
};

tag_value read_tag()
{
	ZRK_string text;
	stuff_string(text, F_NAME);
	tag_value value;
	if (text.empty()) {
		return value;
	}
	size_t position = 0;
	if (text[0] == '$') {
		if (text.size() == 1) {
			value.state = tag_value::SolitaryDollar;
			return value;
		}
		position = 1;
	}
	value.state = tag_value::Ok;
	value.tag = text[position];
	value.extra_text = text.size() > position + 1;
	return value;
}

void read_team_colors(const char* filename)
{
	while (required_string_either("#End", "$Team Name:") == 1) {
		required_string("$Team Name:");
		char name[NAME_LENGTH];
		stuff_string(name, F_NAME, NAME_LENGTH);
		if (string_equal_nocase(name, "none")) {
			dialogs_report_warning(LOCATION,
				"Team color in '%s' defined with a name of '%s'; this won't be usable due to 'None' being used for a "
				"lack of a team color by the engine.\n",
				filename, name);
		}

		team_color colors = {};
		const auto read_rgb = [](float& r, float& g, float& b) {
			int rgb[3] = {0, 0, 0};
			stuff_int_list(rgb, 3);
			for (int& component : rgb) {
				component = component < 0 ? 0 : (component > 255 ? 255 : component);
			}
			r = static_cast<float>(rgb[0]) / 255.0f;
			g = static_cast<float>(rgb[1]) / 255.0f;
			b = static_cast<float>(rgb[2]) / 255.0f;
		};
		required_string_either("$Team Stripe Color:", "$Team Stripe Colour:", true);
		read_rgb(colors.stripe_color.r, colors.stripe_color.g, colors.stripe_color.b);
		required_string_either("$Team Base Color:", "$Team Base Colour:", true);
		read_rgb(colors.base_color.r, colors.base_color.g, colors.base_color.b);

		if (Team_Colors.find(name) == Team_Colors.end()) {
			Team_Names.push_back(name);
		}
		Team_Colors[name] = colors;
	}
	required_string("#End");
}

void read_interface_colors(const char* filename)
{
	for (const interface_color_def& ui : Interface_colors) {
		if (!optional_string(ui.entry)) {
			continue;
		}
		outwnd_log("'%s' has been redefined.\n", ui.entry);
		skip_white_space();
		if (*Mp == '(') {
			read_rgba(ui.record, filename, ui.entry, '\0');
			continue;
		}
		ZRK_string name;
		stuff_string(name, F_NAME);
		const base_color_def* base = find_base_color(name);
		if (base != nullptr) {
			*ui.record = *base->record;
		} else {
			dialogs_report_warning(LOCATION, "Unknown color '%s' in %s, for definition of '%s'; using default ('%s').\n",
				name.c_str(), filename, ui.entry, Base_colors[ui.default_base].name);
		}
	}
	required_string("#End");
}

void read_color_tags(const char* filename)
{
	while (required_string_either("$Tag:", "#End") == 0) {
		required_string("$Tag:");
		const tag_value value = read_tag();
		if (value.state == tag_value::Empty) {
			dialogs_report_error(LOCATION, "%s - found a '$Tag:' entry with no tag.\n", filename);
		} else if (value.state == tag_value::SolitaryDollar) {
			dialogs_report_error(LOCATION, "%s - found a '$Tag:' entry with a solitary '$'.\n", filename);
		} else if (value.extra_text) {
			dialogs_report_warning(LOCATION, "%s - tag '$%c' has extra text in its definition.\n", filename, value.tag);
		}
		const char tag = value.tag;
		const bool usable = value.state == tag_value::Ok;
		const bool added = usable && Tagged_Colors.find(tag) == Tagged_Colors.end();
		if (added) {
			Color_Tags.push_back(tag);
		}

		bool assigned = false;
		switch (required_string_one_of(4, "+Color:", "+Friendly", "+Hostile", "+Neutral")) {
		case 0: {
			required_string("+Color:");
			skip_white_space();
			if (*Mp == '(') {
				color custom;
				read_rgba(&custom, filename, nullptr, tag);
				if (usable) {
					Custom_Tag_Colors[tag] = custom;
					Tagged_Colors[tag] = &Custom_Tag_Colors[tag];
					assigned = true;
				}
				break;
			}
			ZRK_string name;
			stuff_string(name, F_NAME);
			const base_color_def* base = find_base_color(name);
			if (base == nullptr) {
				dialogs_report_error(LOCATION, "Unknown color '%s' in %s, for definition of tag '$%c'.\n", name.c_str(),
					filename, tag);
			} else if (usable) {
				Tagged_Colors[tag] = base->record;
				assigned = true;
			}
			break;
		}
		case 1:
			required_string("+Friendly");
			if (usable) {
				Tagged_Colors[tag] = &Brief_color_friendly;
				assigned = true;
			}
			break;
		case 2:
			required_string("+Hostile");
			if (usable) {
				Tagged_Colors[tag] = &Brief_color_hostile;
				assigned = true;
			}
			break;
		case 3:
			required_string("+Neutral");
			if (usable) {
				Tagged_Colors[tag] = &Brief_color_neutral;
				assigned = true;
			}
			break;
		default:
			break;
		}
		// A new tag that got no colour is not a tag.
		if (added && !assigned) {
			Color_Tags.pop_back();
		}
	}
	required_string("#End");
}

void read_default_text_colors(const char* filename)
{
	for (int i = 0; i < DEFAULT_TEXT_COLOR_KINDS; ++i) {
		const char* entry = Default_text_color_entries[i];
		if (!optional_string(entry)) {
			continue;
		}
		const tag_value value = read_tag();
		if (value.state == tag_value::Empty) {
			dialogs_report_error(LOCATION, "%s - default text color '%s' entry with no tag.\n", filename, entry);
			continue;
		}
		if (value.state == tag_value::SolitaryDollar) {
			dialogs_report_error(LOCATION, "%s - default text color '%s' entry with a solitary '$'.\n", filename, entry);
			continue;
		}
		const char tag = value.tag;
		if (value.extra_text) {
			dialogs_report_warning(LOCATION, "%s - default text color '%s' has extra text after the tag '$%c'.\n",
				filename, entry, tag);
		}
		Default_text_color_tags[i] = tag;
		if (Tagged_Colors.find(tag) == Tagged_Colors.end()) {
			outwnd_log("%s - default text color '%s' set to non-existant tag '$%c'.\n", filename, entry, tag);
		}
	}
	required_string("#End");
}

} // namespace

void parse_colors(const char* filename)
{
	HCO_ASSERT_MSG(filename != nullptr, "parse_colors() called on NULL; get a coder!\n");
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		rewind_parse();
		if (!optional_string("#Start Colors")) {
			return;
		}
		// In table order, each at most once.
		for (const base_color_def& base : Base_colors) {
			if (optional_string(base.entry)) {
				outwnd_log("'%s' has been redefined.\n", base.name);
				read_rgba(base.record, filename, base.name, '\0');
			}
		}
		required_string("#End");
	} catch (const parse::ParseException& e) {
		outwnd_log("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "", e.what());
	}
}

void parse_everything_else(const char* filename)
{
	HCO_ASSERT_MSG(filename != nullptr, "parse_everything_else() called on NULL; get a coder!\n");
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		rewind_parse();
		if (optional_string("#Start Colors")) {
			skip_to_string("#End");
		}
		if (optional_string("#Team Colors")) {
			read_team_colors(filename);
		}
		if (optional_string("#Interface Colors")) {
			read_interface_colors(filename);
		}
		if (optional_string("#Color Tags")) {
			read_color_tags(filename);
		}
		HCO_ASSERT_MSG(Color_Tags.size() == Tagged_Colors.size(),
			"Color_Tags and Tagged_Colors size mismatch; get a coder!\n");
		if (optional_string("#Default Text Colors")) {
			read_default_text_colors(filename);
		}
	} catch (const parse::ParseException& e) {
		outwnd_log("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "", e.what());
	}
}
