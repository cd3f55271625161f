// The glow point preset tables: named sets of blink, pulse, texture and light values that ship
// and prop classes pick for their models' glow banks.

#include "model/modelrender.h"

#include "bmpman/bmpman.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "prop/prop.h"
#include "ship/ship.h"

#include <strings.h>
#include <cmath>
#include <cstring>

ZRK_vector<glowpoint_preset> Glowpoint_presets;

namespace {

// The suffix of a texture's nebula variant, and the longest base name it may follow so that the
// variant still fits a bitmap name.
constexpr const char* NEB_SUFFIX = "-neb";
constexpr size_t MAX_NEB_BASE_LENGTH = 27;

constexpr float PI_TABLE = 3.1415927f;

void read_color255(vec3d* out)
{
	int rgb[3] = {0, 0, 0};
	stuff_int(&rgb[0]);
	stuff_int(&rgb[1]);
	stuff_int(&rgb[2]);
	out->x = static_cast<float>(rgb[0]) / 255.0f;
	out->y = static_cast<float>(rgb[1]) / 255.0f;
	out->z = static_cast<float>(rgb[2]) / 255.0f;
}

// False (after the warning) for a null vector, which the preset cannot use.
bool read_unit_vector(vec3d* out, const char* what, const char* preset_name)
{
	stuff_vec3d(out);
	if (!(vm_length_squared(out) > 0.0f)) {
		dialogs_report_warning(LOCATION, "Null vector specified in %s for glowpoint override %s. Discarding preset.",
			what, preset_name);
		return false;
	}
	vm_normalize_in_place(out);
	return true;
}

void load_preset_texture(glowpoint_preset* gpo, const char* texture)
{
	gpo->glow_bitmap = bm_load(texture);
	if (gpo->glow_bitmap < 0) {
		dialogs_report_warning(LOCATION, "Couldn't open texture '%s'\nreferenced by glowpoint preset '%s'\n", texture,
			gpo->name);
	} else {
		outwnd_log_category("Model", "Glowpoint preset %s texture num is %d\n", gpo->name, gpo->glow_bitmap);
	}

	int neb_bitmap = -1;
	if (strlen(texture) <= MAX_NEB_BASE_LENGTH) {
		char neb_name[NAME_LENGTH + 8];
		snprintf(neb_name, sizeof(neb_name), "%s%s", texture, NEB_SUFFIX);
		neb_bitmap = bm_load(neb_name);
		if (neb_bitmap >= 0) {
			outwnd_log_category("Model", "Glowpoint preset %s nebula texture num is %d\n", gpo->name, neb_bitmap);
		}
	} else {
		outwnd_log_category("Model", "Texture '%s' referenced by glowpoint preset '%s' is too long for the -neb suffix!\n",
			texture, gpo->name);
	}
	if (neb_bitmap < 0) {
		outwnd_log_category("Model",
			"Glowpoint preset nebula texture not found for '%s', using normal glowpoint texture instead\n", gpo->name);
		neb_bitmap = gpo->glow_bitmap;
	}
	gpo->glow_neb_bitmap = neb_bitmap;
}

uint8_t pulse_type_from_word(const char* word, uint8_t current)
{
	static const std::pair<const char*, uint8_t> WORDS[] = {{"sine", PULSE_SINE}, {"cosine", PULSE_COSINE},
		{"triangle", PULSE_TRIANGLE}, {"shiftedtriangle", PULSE_SHIFTED_TRIANGLE}};
	for (const auto& entry : WORDS) {
		if (strcasecmp(word, entry.first) == 0) {
			return entry.second;
		}
	}
	return current;
}

// Reads one entry after its "$Name:"; false when the entry is to be dropped.
bool parse_glowpoint_entry(glowpoint_preset* gpo)
{
	bool keep = true;

	if (optional_string("$On:")) {
		stuff_boolean(&gpo->is_on);
	}
	if (optional_string("$Default Off:")) {
		stuff_boolean(&gpo->default_off);
	}
	if (optional_string("$Displacement time:")) {
		stuff_int(&gpo->disp_time);
		gpo->disp_time_override = true;
	}
	if (optional_string("$On time:")) {
		stuff_int(&gpo->on_time);
		gpo->on_time_override = true;
	}
	if (optional_string("$Off time:")) {
		stuff_int(&gpo->off_time);
		gpo->off_time_override = true;
	}
	if (optional_string("$Texture:")) {
		char texture[NAME_LENGTH] = "";
		stuff_string(texture, F_NAME, NAME_LENGTH);
		gpo->texture_override = true;
		if (strcasecmp(texture, "none") != 0) {
			load_preset_texture(gpo, texture);
		}
	}
	if (optional_string("$Type:")) {
		stuff_int(&gpo->type);
		gpo->type_override = true;
	}
	if (optional_string("$Pulse type:")) {
		char word[NAME_LENGTH] = "";
		stuff_string(word, F_NAME, NAME_LENGTH);
		gpo->pulse_type = pulse_type_from_word(word, gpo->pulse_type);
	}
	if (optional_string("$Pulse period:")) {
		stuff_int(&gpo->pulse_period);
		gpo->pulse_period_override = true;
	}
	if (optional_string("$Pulse amplitude:")) {
		stuff_float(&gpo->pulse_amplitude);
	}
	if (optional_string("$Pulse bias:")) {
		stuff_float(&gpo->pulse_bias);
	}
	if (optional_string("$Pulse exponent:")) {
		stuff_float(&gpo->pulse_exponent);
	}

	if (optional_string("+light")) {
		gpo->is_light_source = true;
		if (optional_string("$Light intensity:")) {
			stuff_float(&gpo->light_intensity);
		}
		if (optional_string("$Light radius multiplier:")) {
			stuff_float(&gpo->light_radius_multiplier);
		}
		required_string("$Light color:");
		read_color255(&gpo->light_color);
		if (optional_string("$Light mix color:")) {
			read_color255(&gpo->light_mix_color);
		}
		if (optional_string("+lightcone")) {
			gpo->light_cone = true;
			if (optional_string("$Cone angle:")) {
				float angle = 0.0f;
				stuff_float(&angle);
				const float inner = angle < 20.0f ? angle - angle / 2.0f : angle - 20.0f;
				gpo->cone_cos_outer = cosf(angle * PI_TABLE / 180.0f);
				gpo->cone_cos_inner = cosf(inner * PI_TABLE / 180.0f);
			}
			required_string("$Cone direction:");
			keep = read_unit_vector(&gpo->cone_direction, "cone direction", gpo->name) && keep;
			if (optional_string("+dualcone")) {
				gpo->dual_cone = true;
			}
			if (optional_string("+rotating")) {
				gpo->rotating = true;
				required_string("$Rotation axis:");
				keep = read_unit_vector(&gpo->rotation_axis, "rotation axis", gpo->name) && keep;
				required_string("$Rotation speed:");
				stuff_float(&gpo->rotation_speed);
			}
		}
	}
	return keep;
}

} // namespace

void parse_glowpoint_table(const char* filename)
{
	if (filename == nullptr || filename[0] == '\0' || !cf_exists(filename, CF_TYPE_TABLES)) {
		return;
	}
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		rewind_parse();
		if (!optional_string("#Glowpoint overrides")) {
			return;
		}
		while (required_string_either("#End", "$Name:") == 1) {
			required_string("$Name:");
			glowpoint_preset gpo;
			stuff_string(gpo.name, F_NAME, NAME_LENGTH);

			bool nocreate = false;
			if (optional_string("+nocreate")) {
				if (Parsing_modular_table) {
					nocreate = true;
				} else {
					outwnd_log("+nocreate specified in non-modular glowpoint table.\n");
				}
			}

			if (!parse_glowpoint_entry(&gpo)) {
				continue;
			}

			const int existing = glowpoint_preset_lookup(gpo.name);
			if (existing >= 0) {
				if (nocreate) {
					Glowpoint_presets.erase(Glowpoint_presets.begin() + existing);
					Glowpoint_presets.push_back(gpo);
				} else {
					dialogs_report_warning(LOCATION,
						"+nocreate not specified for glowpoint override that already exists. Discarding duplicate "
						"entry: %s",
						gpo.name);
				}
			} else if (!nocreate) {
				Glowpoint_presets.push_back(gpo);
			}
		}
	} catch (const parse::ParseException& e) {
		outwnd_log("Unable to parse '%s'!  Error message = %s.\n", filename, e.what());
	}
}

void glowpoint_init()
{
	HCO_ASSERT_MSG(Ship_info.empty() && Prop_info.empty(),
		"glowpoint_init() must be called before ship_init() and prop_init()");
	Glowpoint_presets.clear();
	parse_glowpoint_table("glowpoints.tbl");
	parse_modular_table("*-gpo.tbm", parse_glowpoint_table, CF_TYPE_TABLES);
}

int glowpoint_preset_lookup(const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Glowpoint_presets.size(); ++i) {
		if (strcmp(Glowpoint_presets[i].name, name) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}
