// Subsystems of submodels: matching the submodels a model marks as subsystems to the ship class's
// subsystem records, turning their property text into subsystem types, turret limits and movement,
// linking engine-wash thruster banks and turret firing points, and copying the result to a second
// class that uses the same model.

#include "model/model_internal.h"

#include "cfile/cfile.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "ship/ship.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

constexpr float PI = 3.14159265f;
constexpr float TWO_PI = 6.2831855f;

bool No_subsystems_reported = false;
bool Unmatched_subsystems_reported = false;
CFILE* Subsystem_dump = nullptr;

// Case-insensitive search: the property's value starts right after its name.
const char* find_property(const char* props, const char* name)
{
	const char* found = stristr(props, name);
	return found != nullptr ? found + strlen(name) : nullptr;
}

// Exact search over names tried in order: the index of the name found (or -1) and the value,
// which starts one character after the name.
int find_first_property(const char* props, const char* const* names, size_t count, const char** value)
{
	for (size_t i = 0; i < count; ++i) {
		const char* found = strstr(props, names[i]);
		if (found != nullptr) {
			const char* p = found + strlen(names[i]);
			if (*p != '\0') {
				++p;
			}
			*value = p;
			return static_cast<int>(i);
		}
	}
	*value = nullptr;
	return -1;
}

ZRK_string value_text(const char* text)
{
	char buffer[256];
	brm_copy_property_value(text, buffer, sizeof(buffer));
	return buffer;
}

int value_int(const char* text)
{
	return atoi(value_text(text).c_str());
}

float value_float(const char* text)
{
	return static_cast<float>(atof(value_text(text).c_str()));
}

float radians(float degrees)
{
	return degrees * PI / 180.0f;
}

// An acceleration property: "instant" sets the instant flag and 0; a negative number is used as
// its size with a warning; absent is 0.5.
float read_acceleration(const char* props, const char* key, bsp_info* sm, Model::Submodel_flags instant_flag,
	const char* model_name, const char* submodel_name, const char* negative_message)
{
	const char* p = find_property(props, key);
	if (p == nullptr) {
		return 0.5f;
	}
	const ZRK_string text = value_text(p);
	if (strcasecmp(text.c_str(), "instant") == 0) {
		if (sm != nullptr) {
			sm->flags.set(instant_flag);
		}
		return 0.0f;
	}
	float value = static_cast<float>(atof(text.c_str()));
	if (value < 0.0f) {
		dialogs_report_warning(LOCATION, negative_message, model_name, submodel_name, static_cast<double>(value));
		value = std::fabs(value);
	}
	return value;
}

float read_fraction(const char* props, const char* model_name, const char* subsystem_name)
{
	float fraction = 0.3f;
	if (const char* p = find_property(props, "$fraction_accel"); p != nullptr) {
		fraction = value_float(p);
		if (fraction < 0.0f || fraction > 0.5f) {
			dialogs_report_warning(LOCATION,
				"In model %s, subsystem %s, $fraction_accel must not be negative and must be less than or equal to "
				"0.5!",
				model_name, subsystem_name);
			fraction = 0.3f;
		}
	}
	return fraction;
}

float read_non_negative(const char* props, const char* key, float fallback, const char* message, const char* model_name,
	const char* subsystem_name)
{
	const char* p = find_property(props, key);
	if (p == nullptr) {
		return fallback;
	}
	const float value = value_float(p);
	if (value < 0.0f) {
		dialogs_report_warning(LOCATION, message, model_name, subsystem_name);
		return fallback;
	}
	return value;
}

int subsystem_type_of(const char* submodel_name, const char* model_name)
{
	static const struct {
		const char* word;
		int type;
	} kinds[] = {{"engine", SUBSYSTEM_ENGINE}, {"radar", SUBSYSTEM_RADAR}, {"turret", SUBSYSTEM_TURRET},
		{"navigation", SUBSYSTEM_NAVIGATION}, {"communication", SUBSYSTEM_COMMUNICATION},
		{"weapon", SUBSYSTEM_WEAPONS}, {"sensor", SUBSYSTEM_SENSORS}, {"solar", SUBSYSTEM_SOLAR},
		{"gas", SUBSYSTEM_GAS_COLLECT}, {"activator", SUBSYSTEM_ACTIVATION}};
	ZRK_string lower = submodel_name;
	string_tolower(lower);
	for (const auto& kind : kinds) {
		if (lower.find(kind.word) != ZRK_string::npos) {
			return kind.type;
		}
	}
	outwnd_log("Subsystem '%s' on ship %s is not recognized as a common subsystem type\n", submodel_name, model_name);
	return SUBSYSTEM_UNKNOWN;
}

// The plain name of the list of unmatched subsystems: the model file's name without folders or
// extension, so that a model name cannot place the file outside the tables folder.
ZRK_string dump_file_name(const char* model_filename)
{
	ZRK_string name = dialogs_file_part(model_filename);
	const size_t dot = name.rfind('.');
	if (dot != ZRK_string::npos) {
		name.resize(dot);
	}
	return name + ".subsystems";
}

} // namespace

void model_subsystem_reset_messages()
{
	No_subsystems_reported = false;
	Unmatched_subsystems_reported = false;
}

void model_subsystem_close_dump()
{
	if (Subsystem_dump != nullptr) {
		cfclose(Subsystem_dump);
		Subsystem_dump = nullptr;
	}
}

void model_link_subsystem(int n_subsystems, subsystem_info* subsystems, int submodel_num, float rad,
	const vec3d* pnt, const char* props, const char* subobj_name, int model_num)
{
	polymodel* pm = model_get(model_num);
	const char* model_name = pm != nullptr ? pm->filename : "";
	if (n_subsystems <= 0 || subsystems == nullptr) {
		if (!No_subsystems_reported) {
			outwnd_log("No subsystems found for model \"%s\".\n", model_name);
			No_subsystems_reported = true;
		}
		return;
	}

	for (int i = 0; i < n_subsystems; ++i) {
		subsystem_info& subsystem = subsystems[i];
		if (stricmp_plural(subobj_name, subsystem.subobj_name) != 0) {
			continue;
		}
		if (strcasecmp(subobj_name, subsystem.subobj_name) != 0) {
			outwnd_log_category("Model",
				"NOTE: Subsystem \"%s\" in model \"%s\" is represented as \"%s\" in ships.tbl.  This works fine in "
				"HCO v3.6 and up, but is not compatible with HC2 retail.\n",
				subobj_name, model_name, subsystem.subobj_name);
		}
		if (submodel_num >= 0 && pm != nullptr && submodel_num < pm->n_models) {
			pm->submodel[submodel_num].subsys_num = i;
		}
		subsystem.subobj_num = submodel_num;
		subsystem.turret_gun_sobj = -1;
		subsystem.model_num = model_num;
		subsystem.pnt = *pnt;
		subsystem.radius = rad;
		model_set_subsystem_properties(model_num, &subsystem, props, subobj_name);
		strncpy(subsystem.subobj_name, subobj_name, NAME_LENGTH - 1);
		subsystem.subobj_name[NAME_LENGTH - 1] = '\0';
		return;
	}

	if (!Unmatched_subsystems_reported) {
		dialogs_report_warning(LOCATION,
			"Not all subsystems in model \"%s\" have a record in ships.tbl.\nThis can cause game to crash.\n\nList of "
			"subsystems not found from table is in log file.\n",
			model_name);
		Unmatched_subsystems_reported = true;
	}
	outwnd_log("Subsystem %s in model %s was not found in ships.tbl!\n", subobj_name, model_name);

	if (Subsystem_dump == nullptr) {
		const ZRK_string dump_name = dump_file_name(model_name);
		Subsystem_dump = cfopen(LOCATION, dump_name.c_str(), "wt", CF_TYPE_TABLES);
		if (Subsystem_dump == nullptr) {
			outwnd_log("Can't open debug file for writing subsystems for %s\n", model_name);
			return;
		}
		outwnd_log("A subsystem was found in model %s that does not have a record in ships.tbl.\nA list of "
				   "subsystems for this ship will be dumped to:\n\ndata%stables%s%s for inclusion\ninto ships.tbl.\n",
			model_name, "\\", "\\", dump_name.c_str());
	}
	char line[128];
	snprintf(line, sizeof(line), "$Subsystem:\t\t\t%s,1,0.0\n", subobj_name);
	cfputs(line, Subsystem_dump);
}

void model_set_subsystem_properties(int model_num, subsystem_info* subsystemp, const char* props, const char* dname)
{
	polymodel* pm = model_get(model_num);
	const char* model_name = pm != nullptr ? pm->filename : "";
	const int sn = subsystemp->subobj_num;
	bsp_info* sm = pm != nullptr && sn >= 0 && sn < pm->n_models ? &pm->submodel[sn] : nullptr;
	using Flag = Model::Subsystem_Flags;

	if (const char* p = find_property(props, "$name"); p != nullptr) {
		brm_copy_property_value(p, subsystemp->name, sizeof(subsystemp->name));
	} else {
		strncpy(subsystemp->name, dname, NAME_LENGTH - 1);
		subsystemp->name[NAME_LENGTH - 1] = '\0';
	}

	subsystemp->type = subsystem_type_of(dname, model_name);

	if (subsystemp->type == SUBSYSTEM_TURRET) {
		if (!subsystemp->flags[Flag::Fov_edited]) {
			const char* p = find_property(props, "$fov");
			subsystemp->turret_fov =
				p != nullptr ? std::cos(radians(0.5f * static_cast<float>(std::clamp(value_int(p), 0, 360)))) : 0.0f;
		}
		if (!subsystemp->flags[Flag::Base_fov_edited]) {
			const char* p = find_property(props, "$base_fov");
			subsystemp->turret_y_fov =
				p != nullptr ? std::cos(radians(0.5f * static_cast<float>(std::clamp(value_int(p), 0, 360)))) : -1.0f;
		}
		if (!subsystemp->flags[Flag::Max_fov_edited]) {
			const char* p = find_property(props, "$max_fov");
			subsystemp->turret_max_fov =
				p != nullptr ? std::cos(radians(90.0f - static_cast<float>(std::clamp(value_int(p), 0, 90)))) : 1.0f;
		}
		subsystemp->turret_num_firing_points = 0;
		if (const char* p = find_property(props, "$crewspot"); p != nullptr) {
			subsystemp->flags.set(Flag::Crewpoint);
			brm_copy_property_value(p, subsystemp->crewspot, sizeof(subsystemp->crewspot));
		}
	}

	if (find_property(props, "$triggered") != nullptr) {
		subsystemp->flags.set(Flag::Rotates);
		subsystemp->flags.set(Flag::Translates);
		subsystemp->flags.set(Flag::Triggered);
	}

	if (strstr(props, "$dumb_rotate") != nullptr) {
		if (strstr(props, "$rotate") != nullptr) {
			dialogs_report_warning(LOCATION, "Subsystem '%s' on ship %s cannot have both rotation and dumb-rotation!",
				dname, model_name);
		}
		return;
	}
	if (find_property(props, "$look_at") != nullptr) {
		if (strstr(props, "$rotate") != nullptr) {
			dialogs_report_warning(LOCATION, "Subsystem '%s' on ship %s cannot have both rotation and look-at!", dname,
				model_name);
		}
		return;
	}

	static const char* const rotation_names[] = {"$rotate_time", "$rotate_rate", "$rotate"};
	const char* value = nullptr;
	const int rotation = find_first_property(props, rotation_names, 3, &value);
	if (rotation >= 0) {
		subsystemp->flags.set(Flag::Rotates);
		const float v = value_float(value);
		float rate = v;
		if (rotation != 1) {
			if (std::fabs(v) < 0.01f) {
				dialogs_report_warning(LOCATION, "Rotation has a turn time of 0 for subsystem '%s' on ship %s!", dname,
					model_name);
				rate = 1.0f;
			} else {
				rate = TWO_PI / v;
			}
		}

		if (const char* p = find_property(props, "$pbank"); p != nullptr) {
			subsystemp->flags.set(Flag::Has_bank);
			subsystemp->bank_value = value_int(p);
		}

		if (find_property(props, "$stepped") != nullptr) {
			auto stepped = std::make_shared<stepped_rotation>();
			subsystemp->flags.set(Flag::Stepped_rotate);
			stepped->num_steps = 8;
			if (const char* p = find_property(props, "$steps"); p != nullptr) {
				stepped->num_steps = value_int(p);
				if (stepped->num_steps < 1) {
					dialogs_report_warning(LOCATION, "In model %s, subsystem %s, $steps must be greater than 0!",
						model_name, dname);
					stepped->num_steps = 8;
				}
			}
			stepped->t_pause = read_non_negative(props, "$t_paused", 2.0f,
				"In model %s, subsystem %s, $t_paused must not be negative!", model_name, dname);
			stepped->t_transit = read_non_negative(props, "$t_transit", 2.0f,
				"In model %s, subsystem %s, $t_transit must not be negative!", model_name, dname);
			stepped->fraction = read_fraction(props, model_name, dname);
			stepped->backwards = rate < 0.0f ? 1 : 0;
			const float step_angle = TWO_PI / static_cast<float>(stepped->num_steps);
			const float f = stepped->fraction;
			const float t = stepped->t_transit;
			stepped->max_turn_rate = step_angle / ((1.0f - f) * t);
			stepped->max_turn_accel = std::fabs(f) < VM_NULL_LIMIT ? 0.0f : step_angle / ((1.0f - f) * f * t * t);
			subsystemp->stepped_rotation_info = stepped;
		} else if (sm != nullptr) {
			sm->intrinsic_rotation_rate = rate;
		}

		const float accel = read_acceleration(props, "$rotate_accel", sm, Model::Submodel_flags::Instant_rotation,
			model_name, dname, "Model %s, submodel %s, $rotate_accel %f cannot be negative!");
		if (sm != nullptr) {
			sm->rotation_acceleration = accel;
		}
		return;
	}

	static const char* const translation_names[] = {"$translate_rate", "$translate"};
	if (find_first_property(props, translation_names, 2, &value) < 0) {
		return;
	}
	subsystemp->flags.set(Flag::Translates);
	const float v = value_float(value);

	if (find_property(props, "$stepped") != nullptr) {
		auto stepped = std::make_shared<stepped_translation>();
		subsystemp->flags.set(Flag::Stepped_translate);
		stepped->reverse_after_step = 1;
		if (const char* p = find_property(props, "$reverse_after_step"); p != nullptr) {
			stepped->reverse_after_step = strcasecmp(value_text(p).c_str(), "false") != 0 ? 1 : 0;
		}
		stepped->step_distance = read_non_negative(props, "$step_distance", 25.0f,
			"In model %s, subsystem %s, $step_distance must not be negative!", model_name, dname);
		stepped->t_pause = read_non_negative(props, "$t_paused", 2.0f,
			"In model %s, subsystem %s, $t_paused must not be negative!", model_name, dname);
		stepped->t_transit = std::fabs(stepped->step_distance / v);
		stepped->fraction = read_fraction(props, model_name, dname);
		stepped->backwards = v < 0.0f ? 1 : 0;
		const float d = stepped->step_distance;
		const float f = stepped->fraction;
		const float t = stepped->t_transit;
		stepped->max_velocity = d / ((1.0f - f) * t);
		stepped->acceleration = std::fabs(f) < VM_NULL_LIMIT ? 0.0f : d / ((1.0f - f) * f * t * t);
		subsystemp->stepped_translation_info = stepped;
	} else if (sm != nullptr) {
		sm->translation_rate = v;
	}

	const float accel = read_acceleration(props, "$translate_accel", sm, Model::Submodel_flags::Instant_translation,
		model_name, dname, "Model %s, submodel %s, $translate_accel %f cannot be negative!");
	if (sm != nullptr) {
		sm->translation_acceleration = accel;
	}
}

void model_link_engine_wash_and_turrets(polymodel* pm, int n_subsystems, subsystem_info* subsystems,
	const model_read_results& results)
{
	for (const auto& wash : results.engine_wash) {
		const int bank_index = wash.first;
		if (bank_index < 0 || bank_index >= pm->n_thrusters) {
			continue;
		}
		thruster_bank& bank = pm->thrusters[bank_index];
		bool matched = false;
		for (int i = 0; i < n_subsystems && subsystems != nullptr; ++i) {
			if (stricmp_plural(subsystems[i].subobj_name, wash.second.c_str()) == 0) {
				bank.submodel_num = subsystems[i].subobj_num;
				bank.wash_info = subsystems[i].engine_wash_pointer;
				if (pm->n_thrusters > 1) {
					bank.engine_subsys_index = i;
				}
				matched = true;
				break;
			}
		}
		if (!matched && n_subsystems > 0) {
			dialogs_report_warning(LOCATION,
				"Inconsistent model: Engine wash engine subsystem does not match any ship subsytem names for ship "
				"model %s",
				pm->filename);
		}
	}

	for (const auto& turret : results.turrets) {
		const int base = turret.first;
		const turret_source& source = turret.second;
		subsystem_info* record = nullptr;
		for (int i = 0; i < n_subsystems && subsystems != nullptr; ++i) {
			if (subsystems[i].subobj_num == base) {
				record = &subsystems[i];
				break;
			}
		}
		if (record == nullptr) {
			outwnd_log_category("Warning", "Turret submodel %i not found for turret %i in model %s\n", base,
				source.turret_num, pm->filename);
			continue;
		}
		record->turret_norm = source.normal;
		record->turret_gun_sobj = source.gun_submodel;
		record->turret_num_firing_points = std::min(source.n_slots, MAX_TFP);
		for (int k = 0; k < record->turret_num_firing_points; ++k) {
			record->turret_firing_point[k] = source.firing_points[static_cast<size_t>(k)];
		}
		HCO_ASSERT_MSG(source.n_slots > 0, "Turret %s in model %s has no firing points.\n",
			pm->submodel[source.gun_submodel].name, pm->filename);
		HCO_ASSERT_MSG(pm->submodel[base].subsys_num >= 0, "Turret gun base should have a subsystem index!");
		pm->submodel[source.gun_submodel].subsys_num = pm->submodel[base].subsys_num;
	}
}

void model_copy_subsystem_data(int n_subsystems, subsystem_info* d_sp, const subsystem_info* s_sp)
{
	using Flag = Model::Subsystem_Flags;
	static const Flag model_flags[] = {Flag::Rotates, Flag::Translates, Flag::Stepped_rotate, Flag::Stepped_translate,
		Flag::Crewpoint, Flag::Has_bank, Flag::Triggered};
	for (int i = 0; i < n_subsystems; ++i) {
		const subsystem_info& source = s_sp[i];
		subsystem_info* dest = nullptr;
		for (int j = 0; j < n_subsystems; ++j) {
			if (stricmp_plural(source.subobj_name, d_sp[j].subobj_name) == 0) {
				dest = &d_sp[j];
				break;
			}
		}
		if (dest == nullptr) {
			dialogs_report_error(LOCATION,
				"Subsystem '%s' could not be matched between two ship classes that share a model. The destination "
				"ship will be missing this subsystem at runtime. Check that subsystem names are spelled identically on "
				"both ship classes, and that any modular table extensions to one ship are mirrored on the other.",
				source.subobj_name);
			continue;
		}
		for (Flag flag : model_flags) {
			if (source.flags[flag]) {
				dest->flags.set(flag);
			}
		}
		dest->subobj_num = source.subobj_num;
		dest->model_num = source.model_num;
		dest->pnt = source.pnt;
		dest->radius = source.radius;
		dest->type = source.type;
		dest->turret_gun_sobj = source.turret_gun_sobj;
		strcpy(dest->name, source.name);
		if (dest->type == SUBSYSTEM_TURRET) {
			dest->turret_fov = source.turret_fov;
			dest->turret_num_firing_points = source.turret_num_firing_points;
			dest->turret_norm = source.turret_norm;
			for (int k = 0; k < MAX_TFP; ++k) {
				dest->turret_firing_point[k] = source.turret_firing_point[k];
			}
		}
		if (dest->flags[Flag::Crewpoint]) {
			strcpy(dest->crewspot, source.crewspot);
		}
	}
}
