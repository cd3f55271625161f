// The .brm reader: the file header, the chunk framing and every chunk but the submodels, the
// property text of special points, docking bays, thruster and glow banks, the deferred results for
// the loader, and the checks across chunks once the file is read. Model files come from mods, so
// every count is bounded by the data that follows it and every index is checked before use.

#include "model/model_internal.h"

#include "bmpman/bmpman.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "tracing/tracing.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

// Smallest number of bytes one record of each list takes in the file.
constexpr int SUBMODEL_CHUNK_MIN_BYTES = 92;
constexpr int STRING_MIN_BYTES = 4;
constexpr int VEC_BYTES = 12;

bool float_finite(float f)
{
	return std::isfinite(f);
}

int read_int(brm_reader& r)
{
	return cfread_int(r.fp);
}

float read_float(brm_reader& r, float default_value = 0.0f)
{
	return cfread_float(r.fp, default_value);
}

vec3d read_vector(brm_reader& r)
{
	vec3d v;
	cfread_vector(&v, r.fp);
	return v;
}

int count_of(brm_reader& r, const char* word, int max, int record_bytes, int* raw = nullptr)
{
	return brm_read_count(r.fp, r.filename, word, max, raw, record_bytes, r.bytes_left());
}

// A count read as a plain int; only the negative-count message is shared with brm_read_count.
int direct_count_of(brm_reader& r, const char* word, int record_bytes)
{
	int count = read_int(r);
	if (count < 0) {
		dialogs_report_warning(LOCATION, "Model '%s' specifies a negative number of %s (%d)!  Treating it as 0.",
			r.filename, word, count);
		count = 0;
	}
	const int left = r.bytes_left();
	if (record_bytes > 0 && count > left / record_bytes) {
		const int fits = left / record_bytes;
		dialogs_report_warning(LOCATION,
			"Model '%s' specifies %d %s, but the data that follows holds at most %d!  The rest will be ignored.",
			r.filename, count, word, fits);
		count = fits;
	}
	return count;
}

bool vec_finite(const vec3d& v)
{
	return vm_vec_all_finite(&v);
}

// ---------------------------------------------------------------------------------------------
// Header

void read_header(brm_reader& r, polymodel* pm, bool old_order)
{
	// The submodel count is checked against the rest of the file: the submodels follow in chunks
	// of their own.
	const int file_left = r.file_length - cftell(r.fp);
	if (old_order) {
		pm->n_models = brm_read_count(r.fp, r.filename, "submodels", INT_MAX, nullptr, SUBMODEL_CHUNK_MIN_BYTES,
			file_left);
		pm->rad = read_float(r);
		pm->flags = static_cast<uint32_t>(read_int(r));
	} else {
		pm->rad = read_float(r);
		pm->flags = static_cast<uint32_t>(read_int(r));
		pm->n_models = brm_read_count(r.fp, r.filename, "submodels", INT_MAX, nullptr, SUBMODEL_CHUNK_MIN_BYTES,
			file_left - 8);
	}
	HCO_ASSERT_MSG(pm->n_models >= 1, "Models without any submodels are not supported!");
	if (pm->rad <= 0.00001f) {
		dialogs_report_warning(LOCATION, "Model <%s> has a radius <= 0.00001f\n", r.filename);
	}
	pm->submodel = shared_array<bsp_info>::make(static_cast<size_t>(std::max(pm->n_models, 1)));

	pm->mins = read_vector(r);
	pm->maxs = read_vector(r);
	if (fix_inverted_box(&pm->mins, &pm->maxs)) {
		dialogs_report_warning(LOCATION, "Inverted bounding box on model '%s'!  Swapping values to compensate.",
			r.filename);
	}
	bounding_box_corners(pm->bounding_box, &pm->mins, &pm->maxs);

	int raw = 0;
	pm->n_detail_levels = count_of(r, "detail levels", MAX_MODEL_DETAIL_LEVELS, 0, &raw);
	raw = std::min(raw, r.bytes_left() / 4);
	for (int i = 0; i < raw; ++i) {
		const int value = read_int(r);
		if (i < MAX_MODEL_DETAIL_LEVELS) {
			pm->detail[i] = value;
			pm->detail_depth[i] = 0.0f;
		}
	}

	pm->n_debris = count_of(r, "debris objects", MAX_MODEL_DEBRIS_OBJECTS, 0, &raw);
	raw = std::min(raw, r.bytes_left() / 4);
	for (int i = 0; i < raw; ++i) {
		const int value = read_int(r);
		if (i < MAX_MODEL_DEBRIS_OBJECTS) {
			pm->debris_objects[i] = value;
		}
	}

	if (r.version < 1903) {
		pm->mass = 50.0f;
		pm->center_of_mass = vm_zero_vector;
		pm->moment_of_inertia = vm_identity_matrix;
		for (float& element : pm->moment_of_inertia.a1d) {
			element *= 0.001f;
		}
	} else {
		pm->mass = read_float(r);
		pm->center_of_mass = read_vector(r);
		pm->moment_of_inertia.rvec = read_vector(r);
		pm->moment_of_inertia.uvec = read_vector(r);
		pm->moment_of_inertia.fvec = read_vector(r);
		if (!vec_finite(pm->moment_of_inertia.rvec) || !vec_finite(pm->moment_of_inertia.uvec) ||
			!vec_finite(pm->moment_of_inertia.fvec)) {
			// The values are kept as read: only ships use them, and a ship class can give its own.
			dialogs_report_warning(LOCATION, "Moment of inertia values for model %s are invalid. This has to be fixed.\n",
				r.filename);
		}
		if (r.version < 2009) {
			const float old_mass = pm->mass;
			pm->mass = 4.65f * std::pow(old_mass, 0.6667f);
			const float scale = pm->mass != 0.0f ? old_mass / pm->mass : 0.0f;
			for (float& element : pm->moment_of_inertia.a1d) {
				element *= scale;
			}
		}
	}
	bool null_moment = true;
	for (float element : pm->moment_of_inertia.a1d) {
		if (!(element > -1e-36f && element < 1e-36f)) {
			null_moment = false;
		}
	}
	if (null_moment) {
		outwnd_log("Model %s has a null moment of inertia!  (This is only a problem if the model is a ship.)\n",
			r.filename);
	}

	if (r.version >= 2014) {
		int count = read_int(r);
		count = std::max(count, 0);
		count = std::min(count, r.bytes_left() / 8);
		pm->n_cross_sections = count;
		pm->cross_sections = shared_array<cross_section>::make(static_cast<size_t>(count));
		for (int i = 0; i < count; ++i) {
			pm->cross_sections[i].depth = read_float(r);
			pm->cross_sections[i].radius = read_float(r);
		}
	} else {
		pm->n_cross_sections = 0;
	}

	if (r.version >= 2007) {
		pm->n_lights = count_of(r, "lights", INT_MAX, 16);
		pm->lights = shared_array<bsp_light>::make(static_cast<size_t>(pm->n_lights));
		for (int i = 0; i < pm->n_lights; ++i) {
			pm->lights[i].pos = read_vector(r);
			pm->lights[i].type = read_int(r);
		}
	}
}

// ---------------------------------------------------------------------------------------------
// Textures and special points

void read_textures(brm_reader& r, polymodel* pm)
{
	int raw = 0;
	const int count = count_of(r, "textures", INT_MAX, STRING_MIN_BYTES, &raw);
	r.raw_texture_count = raw;
	pm->n_textures = std::min(count, MAX_MODEL_TEXTURES);

	// Room for the longest companion suffix and the terminator in a 32-character name.
	size_t longest_suffix = 0;
	for (const auto& entry : Texture_type_suffixes) {
		longest_suffix = std::max(longest_suffix, strlen(entry.second));
	}
	const size_t limit = 32 - longest_suffix;

	for (int i = 0; i < count; ++i) {
		char name[127];
		brm_read_string(r.fp, name, sizeof(name));
		if (strlen(name) >= limit) {
			dialogs_report_warning(LOCATION,
				"Model '%s', texture '%s' filename is too long!  Truncating to %d characters.", r.filename, name,
				static_cast<int>(limit - 1));
			name[limit - 1] = '\0';
		}
		if (i < MAX_MODEL_TEXTURES) {
			model_load_texture_map(pm, i, name);
		}
	}
}

void add_subsystem_source(brm_reader& r, const char* name, int submodel_num, float radius, const vec3d& pnt,
	const char* props)
{
	subsystem_source source;
	source.submodel_num = submodel_num;
	source.radius = radius;
	source.pnt = pnt;
	source.props = props;
	r.results->subsystems.emplace(name, std::move(source));
}

void read_special_points(brm_reader& r, polymodel* pm)
{
	static const char* const special_tokens[] = {"subsystem", "shieldpoint"};
	const int count = count_of(r, "special subobjects", INT_MAX, 2 * STRING_MIN_BYTES + VEC_BYTES + 4);
	for (int i = 0; i < count; ++i) {
		char name[NAME_LENGTH];
		char props[256];
		brm_read_string(r.fp, name, sizeof(name));
		brm_read_string(r.fp, props, sizeof(props));
		const vec3d pnt = read_vector(r);
		const float radius = read_float(r);
		// The name without its leading '$'.
		const char* short_name = name[0] != '\0' ? name + 1 : name;

		if (strstr(name, "$split") != nullptr) {
			if (pm->n_split_planes >= MAX_MODEL_SPLIT_PLANES) {
				dialogs_report_warning(LOCATION, "Model '%s' has more than %d split planes!  The rest will be ignored.",
					r.filename, MAX_MODEL_SPLIT_PLANES);
			} else {
				pm->split_planes[pm->n_split_planes++] = pnt.z;
			}
		} else if (const char* p = stristr(props, "$special"); p != nullptr) {
			// The key and the one character that separates it from its value.
			p += 8;
			if (*p != '\0') {
				++p;
			}
			char value[NAME_LENGTH];
			brm_copy_property_value(p, value, sizeof(value));
			ZRK_string list_name = "$special property (for special point ";
			list_name += name;
			list_name += ") allowed token";
			int index = -1;
			for (int t = 0; t < 2; ++t) {
				if (strcasecmp(value, special_tokens[t]) == 0) {
					index = t;
				}
			}
			if (index < 0) {
				error_display(0, "Unable to find \"%s\" in %s list%s", value, list_name.c_str(),
					"\n    subsystem\n    shieldpoint");
			} else if (index == 0) {
				add_subsystem_source(r, short_name, -1, radius, pnt, props);
			} else {
				pm->shield_points.push_back(pnt);
			}
		} else if (strstr(name, "$enginelarge") != nullptr || strstr(name, "$enginehuge") != nullptr) {
			add_subsystem_source(r, short_name, -1, radius, pnt, props);
		} else {
			outwnd_log_category("Warning", "Unknown special object type %s while reading model %s\n", name, r.filename);
		}
	}
}

// ---------------------------------------------------------------------------------------------
// Paths, weapon banks and turrets

void read_paths(brm_reader& r, polymodel* pm)
{
	const int path_bytes = STRING_MIN_BYTES + (r.version >= 2002 ? STRING_MIN_BYTES : 0) + 4;
	pm->n_paths = count_of(r, "paths", INT_MAX, path_bytes);
	pm->paths = shared_array<model_path>::make(static_cast<size_t>(pm->n_paths));

	for (int i = 0; i < pm->n_paths; ++i) {
		model_path& path = pm->paths[i];
		brm_read_string(r.fp, path.name, sizeof(path.name));
		for (int j = 0; j < i; ++j) {
			if (strcasecmp(pm->paths[j].name, path.name) == 0) {
				dialogs_report_warning(LOCATION, "Path '%s' in model %s has a name that is not unique!", path.name,
					r.filename);
				break;
			}
		}

		if (r.version < 2002) {
			path.parent_name[0] = '\0';
			path.parent_submodel = -1;
		} else {
			brm_read_string(r.fp, path.parent_name, sizeof(path.parent_name));
			if (path.parent_name[0] == '$') {
				memmove(path.parent_name, path.parent_name + 1, strlen(path.parent_name));
			}
			path.parent_submodel = -1;
			for (int sm = 0; sm < pm->n_models; ++sm) {
				if (strcasecmp(pm->submodel[sm].name, path.parent_name) == 0) {
					path.parent_submodel = sm;
				}
			}
		}

		path.nverts = count_of(r, "path vertices", INT_MAX, VEC_BYTES + 8);
		path.goal = path.nverts - 1;
		path.type = 0;
		path.value = 0;
		path.verts = shared_array<mp_vert>::make(static_cast<size_t>(path.nverts));
		for (int k = 0; k < path.nverts; ++k) {
			mp_vert& vert = path.verts[k];
			vert.pos = read_vector(r);
			vert.radius = read_float(r, 0.0f);
			vert.nturrets = direct_count_of(r, "path vertex turrets", 4);
			vert.turret_ids = shared_array<int>::make(static_cast<size_t>(vert.nturrets));
			for (int t = 0; t < vert.nturrets; ++t) {
				vert.turret_ids[t] = read_int(r);
			}
		}
	}

	int repaired = 0;
	const char* first_path = nullptr;
	for (int i = 0; i < pm->n_paths; ++i) {
		model_path& path = pm->paths[i];
		for (int k = 0; k < path.nverts; ++k) {
			mp_vert& vert = path.verts[k];
			bool fixed = false;
			if (!vec_finite(vert.pos)) {
				vert.pos = vm_zero_vector;
				fixed = true;
			}
			if (!float_finite(vert.radius)) {
				vert.radius = 0.0f;
				fixed = true;
			}
			if (fixed) {
				++repaired;
				if (first_path == nullptr) {
					first_path = path.name;
				}
			}
		}
	}
	if (repaired > 0) {
		dialogs_report_warning(LOCATION,
			"Model '%s': replaced NaN or infinite values in %d path point(s) (first in path '%s').", r.filename,
			repaired, first_path);
	}
}

void read_weapon_banks(brm_reader& r, polymodel* pm, bool guns)
{
	const bool has_angle = (r.version >= 2118 && r.version < 2200) || r.version >= 2201;
	const int point_bytes = 2 * VEC_BYTES + (has_angle ? 4 : 0);
	const int max = guns ? MAX_MODEL_GUN_BANKS : MAX_MODEL_MISSILE_BANKS;
	const int count = count_of(r, guns ? "gun banks" : "missile banks", max, 4);
	shared_array<w_bank> banks = shared_array<w_bank>::make(static_cast<size_t>(count));
	for (int i = 0; i < count; ++i) {
		w_bank& bank = banks[i];
		bank.num_slots = count_of(r, "weapon bank firing points", INT_MAX, point_bytes);
		bank.pnt.resize(static_cast<size_t>(bank.num_slots));
		bank.norm.resize(static_cast<size_t>(bank.num_slots));
		bank.external_angle_offset.assign(static_cast<size_t>(bank.num_slots), 0.0f);
		for (size_t j = 0; j < static_cast<size_t>(bank.num_slots); ++j) {
			bank.pnt[j] = read_vector(r);
			const vec3d normal = read_vector(r);
			vm_normalize_into(&bank.norm[j], &normal);
			if (has_angle) {
				bank.external_angle_offset[j] = read_float(r) * 0.017453292f;
			}
		}
	}
	if (guns) {
		pm->n_guns = count;
		pm->gun_banks = banks;
	} else {
		pm->n_missiles = count;
		pm->missile_banks = banks;
	}
}

void read_turrets(brm_reader& r, polymodel* pm, bool guns)
{
	const int count = count_of(r, guns ? "gun turrets" : "missile turrets", INT_MAX, 8 + VEC_BYTES + 4);
	for (int i = 0; i < count; ++i) {
		int base = read_int(r);
		int gun = read_int(r);
		bool keep = true;
		if (base < 0 || base >= pm->n_models || gun < 0 || gun >= pm->n_models) {
			dialogs_report_warning(LOCATION,
				"Model '%s' turret %d references subobjects %d and %d, but the model only has %d subobjects!  "
				"Skipping the turret.",
				r.filename, i, base, gun, pm->n_models);
			keep = false;
		} else if (gun != base && pm->submodel[gun].parent != base) {
			dialogs_report_warning(LOCATION,
				"Model %s turret %s has a gun submodel that is not an immediate child object of the base",
				r.filename, pm->submodel[base].name);
			gun = base;
		}

		turret_source turret;
		turret.turret_num = i;
		turret.gun_submodel = gun;
		const vec3d normal = read_vector(r);
		vm_normalize_into(&turret.normal, &normal);
		int raw = 0;
		turret.n_slots = count_of(r, "turret firing points", MAX_TURRET_FIRING_POINTS, 0, &raw);
		raw = std::min(raw, r.bytes_left() / VEC_BYTES);
		for (int j = 0; j < raw; ++j) {
			const vec3d pnt = read_vector(r);
			if (j < turret.n_slots) {
				turret.firing_points.push_back(pnt);
			}
		}
		turret.n_slots = static_cast<int>(turret.firing_points.size());

		if (keep) {
			HCO_ASSERT_MSG(turret.n_slots > 0, "Turret %s in model %s has no firing points.\n",
				pm->submodel[gun].name, r.filename);
			r.results->turrets.emplace(base, std::move(turret));
		}
	}
}

// ---------------------------------------------------------------------------------------------
// Docking bays

void read_docks(brm_reader& r, polymodel* pm)
{
	pm->n_docks = count_of(r, "docking bays", INT_MAX, 3 * 4);
	pm->docking_bays = shared_array<dock_bay>::make(static_cast<size_t>(pm->n_docks));

	for (int i = 0; i < pm->n_docks; ++i) {
		dock_bay& bay = pm->docking_bays[i];
		char props[256];
		brm_read_string(r.fp, props, sizeof(props));

		if (const char* p = stristr(props, "$name"); p != nullptr) {
			brm_copy_property_value(p + 5, bay.name, sizeof(bay.name));
			if (bay.name[0] == '\0') {
				outwnd_log_category("Model", "model '%s' has an empty name specified for docking point %d\n",
					r.filename, i);
			}
		} else {
			outwnd_log_category("Model", "model '%s' has no name specified for docking point %d\n", r.filename, i);
			snprintf(bay.name, sizeof(bay.name), "<unnamed bay %c>", static_cast<char>('A' + i));
		}
		for (int j = 0; j < i; ++j) {
			if (strcasecmp(pm->docking_bays[j].name, bay.name) == 0) {
				dialogs_report_warning(LOCATION, "Duplicate docking bay name '%s' found on model '%s'!", bay.name,
					r.filename);
				break;
			}
		}

		bay.num_spline_paths = direct_count_of(r, "docking bay spline paths", 4);
		bay.splines = shared_array<int>::make(static_cast<size_t>(bay.num_spline_paths));
		for (int j = 0; j < bay.num_spline_paths; ++j) {
			bay.splines[j] = read_int(r);
		}

		if (const char* p = stristr(props, "$parent_submodel"); p != nullptr) {
			p += strlen("$parent_submodel");
			while (*p != '\0' && (is_white_char(*p) || *p == '=' || *p == ':')) {
				++p;
			}
			char value[256];
			size_t n = 0;
			while (p[n] != '\0' && !iscntrl(static_cast<unsigned char>(p[n])) && n + 1 < sizeof(value)) {
				value[n] = p[n];
				++n;
			}
			value[n] = '\0';
			string_trim_trailing_white(value);
			r.dock_parent_names.emplace_back(value);
			bay.parent_submodel = static_cast<int>(r.dock_parent_names.size()) - 1;
		} else {
			bay.parent_submodel = -1;
		}

		bay.type_flags = strncasecmp(bay.name, "cargo", 5) == 0 ? DOCK_TYPE_CARGO : (DOCK_TYPE_REARM | DOCK_TYPE_GENERIC);

		int slots = direct_count_of(r, "docking bay slots", 2 * VEC_BYTES);
		if (slots > MAX_DOCK_SLOTS) {
			dialogs_report_warning(LOCATION,
				"Model '%s' specifies %d %s, but only %d are supported!  The rest will be ignored.", r.filename, slots,
				"docking bay slots", MAX_DOCK_SLOTS);
			bay.num_slots = MAX_DOCK_SLOTS;
		} else {
			if (slots < MAX_DOCK_SLOTS) {
				dialogs_report_warning(LOCATION,
					"Model '%s' has %d slots in dock point '%s'; models must have exactly %d slots per dock point.",
					r.filename, slots, bay.name, MAX_DOCK_SLOTS);
			}
			bay.num_slots = slots;
		}
		for (int j = 0; j < slots; ++j) {
			const vec3d pnt = read_vector(r);
			const vec3d norm = read_vector(r);
			if (j >= bay.num_slots) {
				continue;
			}
			bay.pnt[j] = pnt;
			if (!(vm_vec_length(&norm) > 0.0f)) {
				dialogs_report_warning(LOCATION,
					"Model '%s' dock point '%s' has a null normal.  Generating a normal in the forward Z direction.",
					r.filename, bay.name);
				bay.norm[j] = vm_z_axis;
			} else {
				vm_normalize_into(&bay.norm[j], &norm);
			}
		}

		if (bay.pnt[0].x == bay.pnt[1].x && bay.pnt[0].y == bay.pnt[1].y && bay.pnt[0].z == bay.pnt[1].z) {
			dialogs_report_warning(LOCATION,
				"Model '%s' has two identical docking slot positions on docking port '%s'. This is not allowed.  A "
				"new second slot position will be generated.",
				r.filename, bay.name);
			bay.pnt[1].z += 10.0f;
		}

		vec3d slot_axis;
		vm_difference(&slot_axis, &bay.pnt[0], &bay.pnt[1]);
		vm_normalize_into_safe(&slot_axis, &slot_axis);
		if (std::fabs(vm_dot(&slot_axis, &bay.norm[0])) > 0.99f) {
			dialogs_report_warning(LOCATION,
				"Model '%s', docking port '%s' has docking slot positions that lie on the same axis as the docking "
				"normal.  This will cause a NULL VEC crash when docked to another ship.  A new docking normal will be "
				"generated.",
				r.filename, bay.name);
			const vec3d old = bay.norm[0];
			bay.norm[0] = vm_make_vec(old.x, old.z, -old.y);
		}
	}
}

// ---------------------------------------------------------------------------------------------
// Thrusters and glow points

void read_thrusters(brm_reader& r, polymodel* pm)
{
	const int point_bytes = 2 * VEC_BYTES + (r.version >= 2005 ? 4 : 0);
	pm->n_thrusters = count_of(r, "thruster banks", INT_MAX, 4 + (r.version >= 2117 ? STRING_MIN_BYTES : 0));
	pm->thrusters = shared_array<thruster_bank>::make(static_cast<size_t>(pm->n_thrusters));

	int repaired = 0;
	int first_bank = -1;
	for (int i = 0; i < pm->n_thrusters; ++i) {
		thruster_bank& bank = pm->thrusters[i];
		bank.num_points = count_of(r, "thruster points", INT_MAX, point_bytes);
		bank.points = shared_array<glow_point>::make(static_cast<size_t>(bank.num_points));
		bank.wash_info = nullptr;
		bank.engine_subsys_index = -1;
		bank.submodel_num = -1;

		if (r.version >= 2117) {
			char props[256];
			brm_read_string(r.fp, props, sizeof(props));
			const char* key = "$engine_subsystem=";
			if (const char* p = stristr(props, key); p != nullptr) {
				p += strlen(key);
				if (*p == '$') {
					++p;
				}
				if (*p != '\0') {
					outwnd_log_category("wash", "Ship %s with engine wash associated with subsys %s\n", r.filename, p);
					r.results->engine_wash.emplace(i, p);
				}
			}
		}

		for (int j = 0; j < bank.num_points; ++j) {
			glow_point& point = bank.points[j];
			point.position = read_vector(r);
			const vec3d normal = read_vector(r);
			vm_normalize_into(&point.normal, &normal);
			point.radius = r.version >= 2005 ? read_float(r) : 1.0f;
			if (brm_sanitize_point(&point)) {
				++repaired;
				if (first_bank < 0) {
					first_bank = i;
				}
			}
		}
	}
	if (repaired > 0) {
		dialogs_report_warning(LOCATION,
			"Model '%s': replaced NaN or infinite values in %d thruster point(s) (first in bank %d).", r.filename,
			repaired, first_bank);
	}
}

void read_glow_banks(brm_reader& r, polymodel* pm)
{
	pm->n_glow_point_banks = count_of(r, "glow point banks", INT_MAX, 7 * 4 + STRING_MIN_BYTES);
	pm->glow_point_banks = shared_array<glow_point_bank>::make(static_cast<size_t>(pm->n_glow_point_banks));

	int repaired = 0;
	int first_bank = -1;
	for (int i = 0; i < pm->n_glow_point_banks; ++i) {
		glow_point_bank& bank = pm->glow_point_banks[i];
		bank.is_on = true;
		bank.glow_timestamp = 0;
		bank.disp_time = read_int(r);
		bank.on_time = read_int(r);
		bank.off_time = read_int(r);
		bank.submodel_parent = read_int(r);
		bank.lod = read_int(r);
		bank.type = read_int(r);
		bank.num_points = count_of(r, "glow points", INT_MAX, 2 * VEC_BYTES + 4);
		bank.points = shared_array<glow_point>::make(static_cast<size_t>(bank.num_points));

		// The parent indexes the submodels and the instances' submodels when the bank is drawn.
		if (bank.submodel_parent < -1 || bank.submodel_parent >= pm->n_models) {
			dialogs_report_warning(LOCATION,
				"Model '%s' glow point bank %d claims subobject %d as its parent, but the model only has %d "
				"subobjects!  Treating it as parentless.",
				r.filename, i, bank.submodel_parent, pm->n_models);
			bank.submodel_parent = -1;
		}

		char props[256];
		brm_read_string(r.fp, props, sizeof(props));
		const char* key = "$glow_texture=";
		const char* p = strstr(props, key);
		if (p != nullptr && p[strlen(key)] != '\0') {
			p += strlen(key);
			if (*p == '$') {
				++p;
			}
			ZRK_string texture = p;
			bank.glow_bitmap = bm_load(texture.c_str(), CF_TYPE_ANY);
			if (bank.glow_bitmap < 0) {
				dialogs_report_warning(LOCATION, "Couldn't open glowpoint texture '%s'\nreferenced by model '%s'\n",
					texture.c_str(), r.filename);
			} else {
				outwnd_log_category("Model", "Glow point bank %i texture num is %d for '%s'\n", i, bank.glow_bitmap,
					r.filename);
			}
			texture += "-neb";
			bank.glow_neb_bitmap = bm_load(texture.c_str(), CF_TYPE_ANY);
			if (bank.glow_neb_bitmap < 0) {
				bank.glow_neb_bitmap = bank.glow_bitmap;
				outwnd_log_category("Model",
					"Glow point bank nebula texture not found for '%s', using normal glowpoint texture instead\n",
					r.filename);
			} else {
				outwnd_log_category("Model", "Glow point bank %i nebula texture num is %d for '%s'\n", i,
					bank.glow_neb_bitmap, r.filename);
			}
		} else {
			dialogs_report_warning(LOCATION, "No glow point texture for bank '%d' referenced by model '%s'\n", i,
				r.filename);
		}

		for (int j = 0; j < bank.num_points; ++j) {
			glow_point& point = bank.points[j];
			point.position = read_vector(r);
			const vec3d normal = read_vector(r);
			if (std::fabs(normal.x) < VM_NULL_LIMIT && std::fabs(normal.y) < VM_NULL_LIMIT &&
				std::fabs(normal.z) < VM_NULL_LIMIT) {
				point.normal = vm_zero_vector;
			} else {
				vm_normalize_into(&point.normal, &normal);
			}
			point.radius = read_float(r, 0.0f);
			if (brm_sanitize_point(&point)) {
				++repaired;
				if (first_bank < 0) {
					first_bank = i;
				}
			}
		}
	}
	if (repaired > 0) {
		dialogs_report_warning(LOCATION,
			"Model '%s': replaced NaN or infinite values in %d glow point(s) (first in bank %d).", r.filename,
			repaired, first_bank);
	}
}

// ---------------------------------------------------------------------------------------------
// Shield mesh, eyes, insignias

void read_shield(brm_reader& r, polymodel* pm)
{
	model_shield& shield = pm->shield;
	shield.n_verts = count_of(r, "shield vertices", INT_MAX, VEC_BYTES);
	shield.verts = shared_array<shield_vertex>::make(static_cast<size_t>(shield.n_verts));
	HCO_ASSERT(shield.n_verts == 0 || shield.verts);
	for (int i = 0; i < shield.n_verts; ++i) {
		shield.verts[i].pos = read_vector(r);
	}

	shield.n_tris = count_of(r, "shield triangles", INT_MAX, VEC_BYTES + 6 * 4);
	shield.tris = shared_array<shield_tri>::make(static_cast<size_t>(shield.n_tris));
	HCO_ASSERT(shield.n_tris == 0 || shield.tris);
	bool bogus = false;
	for (int i = 0; i < shield.n_tris; ++i) {
		shield_tri& tri = shield.tris[i];
		const vec3d normal = read_vector(r);
		vm_normalize_into(&tri.norm, &normal);
		for (int& vert : tri.verts) {
			vert = read_int(r);
			if (vert < 0 || vert >= shield.n_verts) {
				dialogs_report_error(LOCATION, "Ship %s has a bogus shield mesh.\nOnly %i vertices, index %i found.\n",
					r.filename, shield.n_verts, vert);
				bogus = true;
			}
		}
		for (int& neighbor : tri.neighbors) {
			neighbor = read_int(r);
			if (neighbor < 0 || neighbor >= shield.n_tris) {
				dialogs_report_error(LOCATION, "Ship %s has a bogus shield mesh.\nOnly %i triangles, index %i found.\n",
					r.filename, shield.n_tris, neighbor);
				bogus = true;
			}
		}
	}
	if (bogus) {
		// Reached only when the error report returns: a mesh whose indices lead outside it is not kept.
		shield.n_verts = 0;
		shield.n_tris = 0;
		shield.verts.reset();
		shield.tris.reset();
	}
}

void read_eyes(brm_reader& r, polymodel* pm)
{
	int raw = 0;
	pm->n_eyes = count_of(r, "eye points", MAX_MODEL_EYE_POINTS, 0, &raw);
	raw = std::min(raw, r.bytes_left() / (4 + 2 * VEC_BYTES));
	for (int i = 0; i < raw; ++i) {
		eye_point eye;
		eye.parent = read_int(r);
		eye.position = read_vector(r);
		const vec3d normal = read_vector(r);
		if (vm_vec_length(&normal) >= 1.1920929e-6f) {
			vm_normalize_into(&eye.normal, &normal);
		} else {
			eye.normal = vm_z_axis;
		}
		if (i < MAX_MODEL_EYE_POINTS) {
			pm->eyes[i] = eye;
		}
	}
}

void read_insignias(brm_reader& r, polymodel* pm)
{
	pm->n_insignias = count_of(r, "insignias", MAX_MODEL_INSIGNIAS, 3 * 4 + VEC_BYTES);
	for (int idx = 0; idx < pm->n_insignias; ++idx) {
		insignia& ins = pm->insignias[idx];
		ins = insignia();
		ins.detail_level = read_int(r);
		if (ins.detail_level < 0) {
			dialogs_report_warning(LOCATION, "Model '%s': insignia uses an invalid LOD (%i)\n", r.filename,
				ins.detail_level);
		}
		int raw_faces = 0;
		int raw_verts = 0;
		const int kept_faces = count_of(r, "insignia faces", MAX_INSIGNIA_FACES, 0, &raw_faces);
		const int kept_verts = count_of(r, "insignia vertices", MAX_INSIGNIA_VERTICES, 0, &raw_verts);
		raw_verts = std::min(raw_verts, r.bytes_left() / VEC_BYTES);
		for (int i = 0; i < raw_verts; ++i) {
			const vec3d v = read_vector(r);
			if (i < MAX_INSIGNIA_VERTICES) {
				ins.vecs[i] = v;
			}
		}
		ins.offset = read_vector(r);

		vec3d box_min = vm_zero_vector;
		vec3d box_max = vm_zero_vector;
		bool box_empty = true;
		vec3d centroid_sum = vm_zero_vector;
		vec3d normal_sum = vm_zero_vector;
		ins.num_faces = 0;
		raw_faces = std::min(raw_faces, r.bytes_left() / 36);
		for (int face = 0; face < raw_faces; ++face) {
			int corner_index[3];
			float u[3];
			float v[3];
			for (int k = 0; k < 3; ++k) {
				corner_index[k] = read_int(r);
				u[k] = read_float(r);
				v[k] = read_float(r);
			}
			if (ins.num_faces >= kept_faces) {
				continue;
			}
			bool valid = true;
			for (int k : corner_index) {
				if (k < 0 || k >= kept_verts) {
					valid = false;
				}
			}
			if (!valid) {
				dialogs_report_warning(LOCATION,
					"Model '%s': insignia face %d references a vertex outside the insignia's %d vertices!  Skipping "
					"the face.",
					r.filename, face, kept_verts);
				continue;
			}
			const int f = ins.num_faces++;
			for (int k = 0; k < 3; ++k) {
				ins.faces[f][k] = corner_index[k];
				ins.u[f][k] = u[k];
				ins.v[f][k] = v[k];
			}
			const vec3d& c1 = ins.vecs[corner_index[0]];
			const vec3d& c2 = ins.vecs[corner_index[1]];
			const vec3d& c3 = ins.vecs[corner_index[2]];
			vec3d e1;
			vec3d e2;
			vm_difference(&e1, &c2, &c1);
			vm_difference(&e2, &c3, &c2);
			vec3d cross;
			vm_cross(&cross, &e1, &e2);
			vm_normalize_into(&ins.norm[f], &cross);

			for (const vec3d* corner : {&c1, &c2, &c3}) {
				if (box_empty) {
					box_min = *corner;
					box_max = *corner;
					box_empty = false;
				}
				vm_component_min(&box_min, &box_min, corner);
				vm_component_max(&box_max, &box_max, corner);
			}
			vec3d centroid;
			vm_sum(&centroid, &c1, &c2);
			vm_add_to(&centroid, &c3);
			vm_scale_in_place(&centroid, 0.33333334f);
			vm_add_to(&centroid_sum, &centroid);
			vm_add_to(&normal_sum, &ins.norm[f]);
		}

		if (ins.num_faces > 0) {
			vm_scaled_copy(&ins.position, &centroid_sum, 1.0f / static_cast<float>(ins.num_faces));
			vm_add_to(&ins.position, &ins.offset);
			ins.size = std::max({box_max.x - box_min.x, box_max.y - box_min.y, box_max.z - box_min.z});
			vec3d forward;
			vm_normalize_into(&forward, &normal_sum);
			const vec3d up = vm_z_axis;
			vm_vector_2_matrix_fvec_norm(&ins.orientation, &forward, &up, nullptr);
		} else {
			dialogs_report_warning(LOCATION, "Model '%s': insignia %d has no usable faces!", r.filename, idx);
			ins.position = ins.offset;
			ins.size = 0.0f;
			ins.orientation = vm_identity_matrix;
		}
	}
}

// ---------------------------------------------------------------------------------------------
// Shield collision trees and model information

void read_byte_block(brm_reader& r, const char* word, shared_array<ubyte>& out, int* size)
{
	*size = count_of(r, word, INT_MAX, 1);
	out = shared_array<ubyte>::make(static_cast<size_t>(*size));
	if (*size > 0) {
		const int got = cfread(out.get(), 1, *size, r.fp);
		(void)got;
	}
}

void read_chunk(brm_reader& r, polymodel* pm, int id, int length)
{
	switch (id) {
	case ID_OHDR:
	case ID_HDR2:
		read_header(r, pm, id == ID_OHDR);
		break;
	case ID_OBJ2:
	case ID_SOBJ:
		brm_read_submodel(r, pm, id == ID_OBJ2);
		break;
	case ID_TXTR:
		read_textures(r, pm);
		break;
	case ID_SPCL:
		read_special_points(r, pm);
		break;
	case ID_PATH:
		read_paths(r, pm);
		break;
	case ID_GPNT:
	case ID_MPNT:
		read_weapon_banks(r, pm, id == ID_GPNT);
		break;
	case ID_TGUN:
	case ID_TMIS:
		read_turrets(r, pm, id == ID_TGUN);
		break;
	case ID_DOCK:
		read_docks(r, pm);
		break;
	case ID_FUEL:
		read_thrusters(r, pm);
		break;
	case ID_SHLD:
		read_shield(r, pm);
		break;
	case ID_EYE:
		read_eyes(r, pm);
		break;
	case ID_INSG:
		read_insignias(r, pm);
		break;
	case ID_ACEN:
		pm->autocenter = read_vector(r);
		pm->flags |= PM_FLAG_HAS_AUTOCENTER;
		break;
	case ID_GLOW:
		read_glow_banks(r, pm);
		break;
	case ID_SLC2:
		if (r.version >= 2200) {
			read_byte_block(r, "shield collision tree bytes", pm->shield_collision_tree, &pm->shield_collision_tree_size);
		}
		break;
	case ID_SLDC:
		if (r.version < 2200) {
			shared_array<ubyte> packed;
			int packed_size = 0;
			read_byte_block(r, "shield collision tree bytes", packed, &packed_size);
			shared_array<ubyte> tree;
			int tree_size = 0;
			if (brm_convert_sldc_tree(packed.get(), packed_size, tree, &tree_size, r.filename)) {
				pm->shield_collision_tree = tree;
				pm->shield_collision_tree_size = tree_size;
			}
		}
		break;
	case ID_PINF: {
		// The text is what the chunk holds, as far as the file goes.
		const int available = std::max(0, std::min(length, r.file_length - cftell(r.fp)));
		pm->info_text = shared_array<char>::make(static_cast<size_t>(available) + 1);
		const int got = available > 0 ? cfread(pm->info_text.get(), 1, available, r.fp) : 0;
		pm->info_text[static_cast<size_t>(std::max(got, 0))] = '\0';
		pm->info_text_len = length;
		break;
	}
	case ID_GRID:
		break;
	default:
		outwnd_log("Unknown chunk <%c%c%c%c>, len = %d\n", static_cast<char>(id & 0xFF),
			static_cast<char>((id >> 8) & 0xFF), static_cast<char>((id >> 16) & 0xFF),
			static_cast<char>((id >> 24) & 0xFF), length);
		break;
	}
}

// The checks across chunks; false (after the warning) when the model cannot be used.
bool check_indices(const polymodel* pm, const char* filename)
{
	for (int i = 0; i < pm->n_detail_levels; ++i) {
		if (pm->detail[i] < 0 || pm->detail[i] >= pm->n_models) {
			dialogs_report_warning(LOCATION, "Model %s detail %d is %d which is not a valid submodel!", filename, i,
				pm->detail[i]);
			return false;
		}
	}
	for (int i = 0; i < pm->n_debris; ++i) {
		if (pm->debris_objects[i] < 0 || pm->debris_objects[i] >= pm->n_models) {
			dialogs_report_warning(LOCATION, "Model %s debris object %d is %d which is not a valid submodel!", filename,
				i, pm->debris_objects[i]);
			return false;
		}
	}
	for (int i = 0; i < pm->n_models; ++i) {
		const int parent = pm->submodel[i].parent;
		if (parent < -1 || parent >= pm->n_models) {
			dialogs_report_warning(LOCATION, "Model %s submodel %d parent is %d which is not a valid submodel!",
				filename, i, parent);
			return false;
		}
	}
	return true;
}

void check_docks_and_eyes(brm_reader& r, polymodel* pm)
{
	for (int i = 0; i < pm->n_docks; ++i) {
		dock_bay& bay = pm->docking_bays[i];
		if (bay.parent_submodel != -1) {
			brm_match_submodel_name(pm, bay.name, "$parent_submodel", r.dock_parent_names, &bay.parent_submodel);
			// A name that is a number names an index, which may lie past the submodels.
			if (bay.parent_submodel < -1 || bay.parent_submodel >= pm->n_models) {
				dialogs_report_warning(LOCATION,
					"Model '%s' docking bay '%s' claims subobject %d as its parent, but the model only has %d "
					"subobjects!  Treating it as parentless.",
					r.filename, bay.name, bay.parent_submodel, pm->n_models);
				bay.parent_submodel = -1;
			}
		}
		for (int j = 0; j < bay.num_spline_paths; ++j) {
			const int path = bay.splines[j];
			if (path == -1) {
				continue;
			}
			// Users take any index but -1 as a path: a negative one is as invalid as one past the end.
			if (path < 0 || path >= pm->n_paths) {
				dialogs_report_warning(LOCATION,
					"On model '%s', path %d for dockpoint '%s' is not valid!  The index is %d but the total number of "
					"paths is %d (the index should be between 0 and %d).",
					r.filename, j, bay.name, path, pm->n_paths, pm->n_paths - 1);
				bay.splines[j] = -1;
				continue;
			}
			const int path_parent = pm->paths[path].parent_submodel;
			if (path_parent != -1 && path_parent != bay.parent_submodel) {
				dialogs_report_warning(LOCATION,
					"On model '%s', the path for dockpoint '%s' does not have the same parent submodel as the "
					"dockpoint itself!  This could be due to an incorrect dockpoint path, an incorrect dockpoint "
					"parent submodel, or an incorrect path parent submodel.  Be sure to check all three.",
					r.filename, bay.name);
			}
		}
	}

	for (int i = 0; i < pm->n_eyes; ++i) {
		eye_point& eye = pm->eyes[i];
		// A negative parent would index the submodels as badly as one past their end.
		if (eye.parent < 0 || eye.parent >= pm->n_models) {
			outwnd_log_category("Warning",
				"Model %s has an invalid eye position %i. Use a recent version of Brm Tools to fix the model.\n",
				r.filename, i);
			eye.parent = 0;
			eye.position = vm_zero_vector;
			eye.normal = vm_z_axis;
		}
	}
}

} // namespace

// ---------------------------------------------------------------------------------------------

int brm_reader::bytes_left() const
{
	const int position = cftell(fp);
	const int end = std::min(chunk_end, file_length);
	return std::max(0, end - position);
}

int brm_read_count(CFILE* fp, const char* filename, const char* word, int max, int* raw, int record_bytes,
	int bytes_left)
{
	int count = cfread_int(fp);
	if (count < 0) {
		dialogs_report_warning(LOCATION, "Model '%s' specifies a negative number of %s (%d)!  Treating it as 0.",
			filename, word, count);
		count = 0;
	}
	if (raw != nullptr) {
		*raw = count;
	}
	if (count > max) {
		dialogs_report_warning(LOCATION,
			"Model '%s' specifies %d %s, but only %d are supported!  The rest will be ignored.", filename, count,
			word, max);
		count = max;
	}
	if (record_bytes > 0 && count > std::max(bytes_left, 0) / record_bytes) {
		const int fits = std::max(bytes_left, 0) / record_bytes;
		dialogs_report_warning(LOCATION,
			"Model '%s' specifies %d %s, but the data that follows holds at most %d!  The rest will be ignored.",
			filename, count, word, fits);
		count = fits;
	}
	return count;
}

void brm_read_string(CFILE* fp, char* buffer, int size)
{
	const int length = cfread_int(fp);
	const int start = cftell(fp);
	int kept = 0;
	if (length > 0 && size > 1) {
		kept = cfread(buffer, 1, std::min(length, size - 1), fp);
		kept = std::max(kept, 0);
	}
	if (size > 0) {
		buffer[std::min(kept, size - 1)] = '\0';
	}
	if (length > kept) {
		// The rest of the string is passed over, as far as the file goes.
		const int64_t target = std::min<int64_t>(static_cast<int64_t>(start) + length, cfilelength(fp));
		cfseek(fp, static_cast<int>(target), SEEK_SET);
	}
}

void brm_copy_property_value(const char* text, char* out, size_t out_size)
{
	if (out_size == 0) {
		return;
	}
	out[0] = '\0';
	if (text == nullptr) {
		return;
	}
	while (*text != '\0' && (is_white_char(*text) || *text == '=' || *text == ':')) {
		++text;
	}
	size_t n = 0;
	while (text[n] != '\0' && !iscntrl(static_cast<unsigned char>(text[n])) && n + 1 < out_size) {
		out[n] = text[n];
		++n;
	}
	out[n] = '\0';
	string_trim_trailing_white(out);
}

bool brm_sanitize_point(glow_point* point)
{
	bool replaced = false;
	if (!vm_vec_all_finite(&point->position)) {
		point->position = vm_zero_vector;
		replaced = true;
	}
	if (!vm_vec_all_finite(&point->normal)) {
		point->normal = vm_zero_vector;
		replaced = true;
	}
	if (!std::isfinite(point->radius)) {
		point->radius = 1.0f;
		replaced = true;
	}
	return replaced;
}

bool fix_inverted_box(vec3d* min, vec3d* max)
{
	bool swapped = false;
	for (int i = 0; i < 3; ++i) {
		if (max->a1d[i] < min->a1d[i]) {
			std::swap(min->a1d[i], max->a1d[i]);
			swapped = true;
		}
	}
	return swapped;
}

void bounding_box_corners(vec3d corners[8], const vec3d* min, const vec3d* max)
{
	corners[0] = vm_make_vec(min->x, min->y, min->z);
	corners[1] = vm_make_vec(max->x, min->y, min->z);
	corners[2] = vm_make_vec(max->x, max->y, min->z);
	corners[3] = vm_make_vec(min->x, max->y, min->z);
	corners[4] = vm_make_vec(min->x, min->y, max->z);
	corners[5] = vm_make_vec(max->x, min->y, max->z);
	corners[6] = vm_make_vec(max->x, max->y, max->z);
	corners[7] = vm_make_vec(min->x, max->y, max->z);
}

int brm_read_model(polymodel* pm, const char* filename, int error_type, model_read_results& results,
	virtual_brm_depth depth)
{
	if (const auto built = virtual_brm_build(pm, filename, error_type, results, depth)) {
		return *built;
	}
	return brm_read_file(pm, filename, error_type, results);
}

int brm_read_file(polymodel* pm, const char* filename, int error_type, model_read_results& results)
{
	CFILE* fp = cfopen(LOCATION, filename, "rb", CF_TYPE_ANY);
	if (fp == nullptr) {
		if (error_type == 2) {
			dialogs_report_error(LOCATION, "Can't open model file <%s>", filename);
		} else if (error_type == 1) {
			dialogs_report_warning(LOCATION, "Can't open model file <%s>", filename);
		}
		return 0;
	}

	tracing_scope scope(tracing::ReadModelFile);
	brm_reader r;
	r.fp = fp;
	r.filename = filename;
	r.results = &results;
	r.file_length = cfilelength(fp);

	cfseek(fp, 0, SEEK_SET);
	char magic[4] = {};
	if (cfread(magic, 1, 4, fp) != 4 || memcmp(magic, "RBMO", 4) != 0) {
		dialogs_report_error(LOCATION, "Bad ID in model file <%s>", filename);
		cfclose(fp);
		return 0;
	}

	const int version = cfread_int(fp);
	if (version < MIN_BRM_VERSION || version >= 3100) {
		dialogs_report_warning(LOCATION, "Bad version (%d) in model file <%s>", version, filename);
		cfclose(fp);
		return 0;
	}
	int newest_of_series = 0;
	if (version >= 2119 && version <= 2199) {
		newest_of_series = 2118;
	} else if (version >= 2202 && version <= 2299) {
		newest_of_series = 2201;
	} else if (version > MAX_BRM_VERSION) {
		newest_of_series = MAX_BRM_VERSION;
	}
	if (newest_of_series != 0) {
		dialogs_report_warning(LOCATION,
			"Model file %s is version %d, but the latest supported version on this build of HCO is %d.  The model "
			"may not work correctly.",
			filename, version, newest_of_series);
	}

	r.version = version;
	pm->version = version;
	for (eye_point& eye : pm->eyes) {
		eye = eye_point();
	}
	pm->n_insignias = 0;
	pm->n_glow_point_banks = 0;
	pm->shield_collision_tree.reset();
	pm->shield_collision_tree_size = 0;

	int id = cfread_int(fp);
	int length = cfread_int(fp);
	int64_t next_chunk = static_cast<int64_t>(cftell(fp)) + length;
	while (!cfeof(fp) && cftell(fp) < r.file_length) {
		if (length < 0) {
			// A chunk that ends before it starts would be read again and again.
			dialogs_report_warning(LOCATION,
				"Model '%s' has a chunk of negative length (%d)!  The rest of the file is ignored.", filename, length);
			break;
		}
		r.chunk_end = static_cast<int>(std::min<int64_t>(next_chunk, r.file_length));
		read_chunk(r, pm, id, length);
		if (next_chunk >= r.file_length) {
			break;
		}
		cfseek(fp, static_cast<int>(next_chunk), SEEK_SET);
		id = cfread_int(fp);
		length = cfread_int(fp);
		next_chunk = static_cast<int64_t>(cftell(fp)) + length;
	}
	cfclose(fp);

	if (r.raw_texture_count > MAX_MODEL_TEXTURES) {
		dialogs_report_warning(LOCATION, "Model %s has %d textures, but only %d are supported!", filename,
			r.raw_texture_count, MAX_MODEL_TEXTURES);
		return 0;
	}
	if (!check_indices(pm, filename)) {
		return 0;
	}

	brm_link_submodel_tree(pm);

	for (int root = 0; root < pm->n_models; ++root) {
		if (pm->submodel[root].parent != -1) {
			continue;
		}
		model_iterate_submodel_tree(pm, root, [&](int mn, int) {
			bsp_info* sm = &pm->submodel[mn];
			bool turret_barrel = false;
			for (const auto& turret : results.turrets) {
				if (turret.second.gun_submodel == mn && turret.first == sm->parent) {
					turret_barrel = true;
				}
			}
			do_movement_sanity_checks(pm, sm, true, turret_barrel);
			do_movement_sanity_checks(pm, sm, false, turret_barrel);
		});
	}

	for (int i = 0; i < pm->n_models; ++i) {
		bsp_info* sm = &pm->submodel[i];
		if (sm->look_at_submodel == -1) {
			continue;
		}
		brm_match_submodel_name(pm, sm->name, "$look_at target", r.look_at_names, &sm->look_at_submodel);
		if (sm->look_at_submodel < 0 || sm->look_at_submodel >= pm->n_models) {
			// A name that is a number past the submodels is as unusable as no match.
			dialogs_report_warning(LOCATION, "Could not find $look_at target for %s %s!", filename, sm->name);
			sm->look_at_submodel = -1;
			sm->rotation_type = MOVEMENT_TYPE_NONE;
		} else if (sm->look_at_submodel == i) {
			dialogs_report_warning(LOCATION,
				"Matched %s %s $look_at: target with its own submodel!  Submodel cannot look at itself!\n", filename,
				sm->name);
			sm->look_at_submodel = -1;
			sm->rotation_type = MOVEMENT_TYPE_NONE;
		}
	}

	for (int i = 0; i < pm->n_models; ++i) {
		if (pm->submodel[i].rotation_type == MOVEMENT_TYPE_INTRINSIC ||
			pm->submodel[i].translation_type == MOVEMENT_TYPE_INTRINSIC) {
			pm->flags |= PM_FLAG_HAS_INTRINSIC_MOTION;
		}
	}

	check_docks_and_eyes(r, pm);
	return 1;
}
