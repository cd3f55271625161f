// The submodel chunks of a .brm file: the checks on a submodel's number, parent and box, its
// movement, the property text that gives it look-at targets, collision switches, detail boxes and
// spheres, a custom frame and subsystem membership; the name matching, tree linking and movement
// checks that run once the file is read; and the conversion of older files' packed data.

#include "model/model_internal.h"

#include "cmdline/cmdline.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

constexpr float TWO_PI = 6.2831855f;
constexpr float DEG_TO_RAD = 0.017453292f;

int32_t read_le32(const ubyte* p)
{
	return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
								(static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

void write_le32(ubyte* p, int32_t value)
{
	const auto v = static_cast<uint32_t>(value);
	p[0] = static_cast<ubyte>(v & 0xFF);
	p[1] = static_cast<ubyte>((v >> 8) & 0xFF);
	p[2] = static_cast<ubyte>((v >> 16) & 0xFF);
	p[3] = static_cast<ubyte>((v >> 24) & 0xFF);
}

// A decimal number at the text in the C locale; the text after it, or null when none is there.
const char* read_number(const char* text, float* value)
{
	static locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
	char* end = nullptr;
	const float result = strtof_l(text, &end, c_locale);
	if (end == text) {
		return nullptr;
	}
	*value = result;
	return end;
}

const char* skip_spaces(const char* p)
{
	while (*p == ' ' || *p == '\t') {
		++p;
	}
	return p;
}

// Three numbers: the first after the spaces, each further one after the next ','. A number that is
// not there stays 0.
vec3d read_three_numbers(const char* p)
{
	vec3d result = vm_zero_vector;
	p = skip_spaces(p);
	for (int i = 0; i < 3 && p != nullptr; ++i) {
		if (i > 0) {
			p = strchr(p, ',');
			if (p == nullptr) {
				break;
			}
			++p;
		}
		const char* after = read_number(p, &result.a1d[i]);
		if (after != nullptr) {
			p = after;
		}
	}
	return result;
}

int read_int_after(const char* p)
{
	p = skip_spaces(p);
	const long value = strtol(p, nullptr, 10);
	return static_cast<int>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

// The value of a "$key=value" property: after the key and the one character that separates them.
const char* value_after_key(const char* found, size_t key_length)
{
	const char* p = found + key_length;
	if (*p != '\0') {
		++p;
	}
	return p;
}

void set_can_move_on_subtree(polymodel* pm, int submodel)
{
	model_iterate_submodel_tree(pm, submodel, [pm](int mn, int) {
		pm->submodel[mn].flags.set(Model::Submodel_flags::Can_move);
	});
}

void axis_into_frame(bsp_info* sm, vec3d& axis, int& axis_id, int type)
{
	if (!vm_matrix_is_identity(&sm->orientation) && type != MOVEMENT_TYPE_NONE && axis_id != MOVEMENT_AXIS_NONE) {
		const vec3d local = axis;
		vm_local_to_world_dir(&axis, &local, &sm->orientation);
		axis_id = MOVEMENT_AXIS_OTHER;
	}
}

void read_special(brm_reader& r, polymodel* pm, int n, bsp_info* sm, const char* props)
{
	static const char* const tokens[] = {"subsystem", "no_movement", "no_rotate", "no_translate"};
	const char* found = stristr(props, "$special");
	if (found == nullptr) {
		return;
	}
	char value[NAME_LENGTH];
	brm_copy_property_value(value_after_key(found, 8), value, sizeof(value));
	int index = -1;
	for (int i = 0; i < 4; ++i) {
		if (strcasecmp(value, tokens[i]) == 0) {
			index = i;
			break;
		}
	}
	if (index < 0) {
		ZRK_string list_name = "$special property (for submodel ";
		list_name += sm->name;
		list_name += ") allowed token";
		error_display(0, "Unable to find \"%s\" in %s list%s", value, list_name.c_str(),
			"\n    subsystem\n    no_movement\n    no_rotate\n    no_translate");
	}

	switch (index) {
	case 0: {
		subsystem_source source;
		source.submodel_num = n;
		source.radius = sm->rad;
		source.pnt = sm->offset;
		source.props = props;
		r.results->subsystems.emplace(sm->name, std::move(source));
		return;
	}
	case 1:
		sm->rotation_type = MOVEMENT_TYPE_NONE;
		sm->translation_type = MOVEMENT_TYPE_NONE;
		break;
	case 2:
		sm->rotation_type = MOVEMENT_TYPE_NONE;
		break;
	case 3:
		sm->translation_type = MOVEMENT_TYPE_NONE;
		break;
	default:
		break;
	}
	HCO_ASSERT(sm->rotation_type != MOVEMENT_TYPE_REGULAR);
	HCO_ASSERT(sm->translation_type != MOVEMENT_TYPE_REGULAR);
	(void)pm;
}

void read_detail_box_and_sphere(bsp_info* sm, const char* props)
{
	if (const char* p = stristr(props, "$detail_box:"); p != nullptr) {
		sm->use_render_box = read_int_after(p + strlen("$detail_box:"));
		if (const char* q = stristr(props, "$box_offset:"); q != nullptr) {
			sm->render_box_offset = read_three_numbers(q + strlen("$box_offset:"));
			sm->flags.set(Model::Submodel_flags::Has_render_box_offset);
		}
		if (const char* q = stristr(props, "$box_min:"); q != nullptr) {
			sm->render_box_min = read_three_numbers(q + strlen("$box_min:"));
		} else {
			sm->render_box_min = sm->min;
		}
		if (const char* q = stristr(props, "$box_max:"); q != nullptr) {
			sm->render_box_max = read_three_numbers(q + strlen("$box_max:"));
		} else {
			sm->render_box_max = sm->max;
		}
		if (stristr(props, "$do_not_scale_distances") != nullptr) {
			sm->flags.set(Model::Submodel_flags::No_distance_scaling);
		}
	}

	if (const char* p = stristr(props, "$detail_sphere:"); p != nullptr) {
		sm->use_render_sphere = read_int_after(p + strlen("$detail_sphere:"));
		sm->render_sphere_radius = sm->rad;
		if (const char* q = stristr(props, "$radius:"); q != nullptr) {
			float radius = sm->rad;
			if (read_number(skip_spaces(q + strlen("$radius:")), &radius) != nullptr) {
				sm->render_sphere_radius = radius;
			}
		}
		if (const char* q = stristr(props, "$offset:"); q != nullptr) {
			sm->render_sphere_offset = read_three_numbers(q + strlen("$offset:"));
			sm->flags.set(Model::Submodel_flags::Has_render_sphere_offset);
		} else {
			sm->render_sphere_offset = vm_zero_vector;
		}
		if (stristr(props, "$do_not_scale_distances") != nullptr) {
			sm->flags.set(Model::Submodel_flags::No_distance_scaling);
		}
	}
}

void read_custom_orientation(const brm_reader& r, bsp_info* sm, const char* props)
{
	vec3d vectors[3];
	bool present[3] = {false, false, false};
	static const char* const keys[3] = {"$fvec", "$uvec", "$rvec"};
	for (int i = 0; i < 3; ++i) {
		const char* p = stristr(props, keys[i]);
		if (p == nullptr) {
			continue;
		}
		if (brm_parse_vector_property(p + strlen(keys[i]), &vectors[i], false, sm->name, r.filename)) {
			present[i] = true;
		} else {
			dialogs_report_warning(LOCATION,
				"Submodel '%s' of model '%s' has an improperly formatted %s declaration in its properties.\n\n%s "
				"should be followed by 3 numbers separated with commas.",
				sm->name, r.filename, keys[i], keys[i]);
		}
	}

	if (present[0] || present[1]) {
		for (int i = 0; i < 3; ++i) {
			if (present[i]) {
				vm_normalize_in_place(&vectors[i]);
			}
		}
		vm_vector_2_matrix_uvec_norm(&sm->orientation, present[0] ? &vectors[0] : nullptr,
			present[1] ? &vectors[1] : nullptr, present[2] ? &vectors[2] : nullptr);
		if (sm->look_at_offset == -1.0f) {
			sm->look_at_offset = 0.0f;
		}
	} else if (present[2]) {
		dialogs_report_warning(LOCATION,
			"Improper custom orientation matrix for subsystem %s; you must define an $fvec or $uvec", sm->name);
	}
}

} // namespace

void brm_read_submodel(brm_reader& r, polymodel* pm, bool old_layout)
{
	const int n = cfread_int(r.fp);
	if (n < 0 || n >= pm->n_models) {
		dialogs_report_warning(LOCATION,
			"Model '%s' has a subobject numbered %d, but the model only has %d subobjects!  Skipping it.", r.filename,
			n, pm->n_models);
		return;
	}
	bsp_info* sm = &pm->submodel[n];
	// A second chunk for the same number starts from a clean record.
	*sm = bsp_info();

	if (old_layout) {
		sm->rad = cfread_float(r.fp);
	}

	int parent = cfread_int(r.fp);
	sm->depth = 1;
	if (parent >= pm->n_models) {
		dialogs_report_warning(LOCATION,
			"Model '%s' subobject %d claims subobject %d as its parent, but the model only has %d subobjects!  "
			"Treating it as parentless.",
			r.filename, n, parent, pm->n_models);
		parent = -1;
	} else if (parent >= 0) {
		int steps = 0;
		for (int p = parent; p != -1; p = pm->submodel[p].parent) {
			++sm->depth;
			// Stored parents are always -1 or a submodel, and a loop would pass through this one;
			// the step count is only a guard.
			if (p == n || ++steps > pm->n_models || p < -1 || p >= pm->n_models) {
				dialogs_report_warning(LOCATION, "Model '%s' subobject %d is its own ancestor!  Treating it as parentless.",
					r.filename, n);
				parent = -1;
				sm->depth = 1;
				break;
			}
		}
	} else {
		parent = -1;
	}
	sm->parent = parent;

	cfread_vector(&sm->offset, r.fp);
	if (!old_layout) {
		sm->rad = cfread_float(r.fp);
	}
	cfread_vector(&sm->geometric_center, r.fp);
	cfread_vector(&sm->min, r.fp);
	cfread_vector(&sm->max, r.fp);
	brm_read_string(r.fp, sm->name, sizeof(sm->name));
	char props[256];
	brm_read_string(r.fp, props, sizeof(props));

	if (sm->rad <= 0.00001f) {
		dialogs_report_warning(LOCATION, "Submodel <%s> in model <%s> has a radius <= 0.00001f\n", sm->name,
			r.filename);
	}
	if (fix_inverted_box(&sm->min, &sm->max)) {
		dialogs_report_warning(LOCATION,
			"Inverted bounding box on submodel '%s' of model '%s'!  Swapping values to compensate.", sm->name,
			r.filename);
	}
	bounding_box_corners(sm->bounding_box, &sm->min, &sm->max);

	sm->rotation_type = cfread_int(r.fp);
	sm->rotation_axis_id = cfread_int(r.fp);
	if (stristr(sm->name, "turret") != nullptr ||
		(parent >= 0 && pm->submodel[parent].rotation_type == MOVEMENT_TYPE_TURRET)) {
		sm->rotation_type = MOVEMENT_TYPE_TURRET;
	} else if (sm->rotation_type == MOVEMENT_TYPE_REGULAR) {
		if (stristr(sm->name, "thruster") != nullptr) {
			sm->rotation_type = MOVEMENT_TYPE_NONE;
		} else if (stristr(props, "$triggered") != nullptr) {
			sm->rotation_type = MOVEMENT_TYPE_TRIGGERED;
		}
	}
	brm_parse_movement_properties(true, r.filename, sm, props, r.look_at_names);

	if (r.version >= 2301) {
		sm->translation_type = cfread_int(r.fp);
		sm->translation_axis_id = cfread_int(r.fp);
		if (sm->translation_type == MOVEMENT_TYPE_REGULAR && stristr(props, "$triggered") != nullptr) {
			sm->translation_type = MOVEMENT_TYPE_TRIGGERED;
		}
		brm_parse_movement_properties(false, r.filename, sm, props, r.look_at_names);
	} else {
		sm->translation_type = MOVEMENT_TYPE_NONE;
		sm->translation_axis_id = MOVEMENT_AXIS_NONE;
	}

	if (sm->name[0] == '\0') {
		strcpy(sm->name, "unknown object name");
	}

	read_special(r, pm, n, sm, props);

	sm->flags.set(Model::Submodel_flags::No_collisions, stristr(props, "$no_collisions") != nullptr);
	sm->flags.set(Model::Submodel_flags::Nocollide_this_only, stristr(props, "$nocollide_this_only") != nullptr);
	sm->flags.set(Model::Submodel_flags::Collide_invisible, stristr(props, "$collide_invisible") != nullptr);
	if (stristr(props, "$gun_rotation") != nullptr) {
		sm->flags.set(Model::Submodel_flags::Gun_rotation);
		sm->flags.set(Model::Submodel_flags::Can_move);
	}

	if (const char* p = stristr(props, "$lod0_name"); p != nullptr) {
		brm_copy_property_value(p + strlen("$lod0_name"), sm->lod0_name, sizeof(sm->lod0_name));
	}

	read_detail_box_and_sphere(sm, props);

	sm->orientation = parent >= 0 ? pm->submodel[parent].orientation : vm_identity_matrix;
	read_custom_orientation(r, sm, props);

	if (cfread_int(r.fp) > 0) {
		dialogs_report_error(LOCATION,
			"Model %s is split into chunks, which is not supported!",
			r.filename);
	}

	sm->bsp_data_size = brm_read_count(r.fp, r.filename, "BSP data bytes", INT_MAX, nullptr, 1, r.bytes_left());
	if (sm->bsp_data_size < 1) {
		sm->bsp_data_size = 0;
		sm->bsp_data.reset();
	} else {
		sm->bsp_data = shared_array<ubyte>::make(static_cast<size_t>(sm->bsp_data_size));
		const int got = cfread(sm->bsp_data.get(), 1, sm->bsp_data_size, r.fp);
		(void)got;
		if (r.version < 2200 && !Cmdline_no_bsp_align) {
			sm->bsp_data_size = brm_align_bsp_data(sm->bsp_data, sm->bsp_data_size, r.filename, sm->name);
		}
	}
	Macro_ubyte_bounds = nullptr;

	const bool thruster = stristr(sm->name, "thruster") != nullptr;
	sm->flags.set(Model::Submodel_flags::Is_thruster, thruster);
	if (thruster && !sm->flags[Model::Submodel_flags::No_collisions] &&
		!sm->flags[Model::Submodel_flags::Nocollide_this_only] && !sm->flags[Model::Submodel_flags::Collide_invisible]) {
		sm->flags.set(Model::Submodel_flags::Nocollide_this_only);
	}
	sm->flags.set(Model::Submodel_flags::Is_destroyed_piece, submodel_is_destroyed_replacement(sm->name));
}

void brm_parse_movement_properties(bool rotation, const char* filename, bsp_info* sm, const char* props,
	ZRK_vector<ZRK_string>& look_at_names)
{
	int& type = rotation ? sm->rotation_type : sm->translation_type;
	vec3d& axis = rotation ? sm->rotation_axis : sm->translation_axis;
	const int axis_id = rotation ? sm->rotation_axis_id : sm->translation_axis_id;

	switch (axis_id) {
	case MOVEMENT_AXIS_X:
		axis = vm_x_axis;
		break;
	case MOVEMENT_AXIS_Z:
		axis = vm_z_axis;
		break;
	case MOVEMENT_AXIS_Y:
		axis = vm_y_axis;
		break;
	case MOVEMENT_AXIS_OTHER: {
		const char* key = rotation ? "$rotation_axis" : "$translation_axis";
		const char* p = stristr(props, key);
		if (p == nullptr) {
			dialogs_report_warning(LOCATION, "A %s was not specified for submodel '%s' on ship %s!", key, sm->name,
				filename);
			type = MOVEMENT_TYPE_NONE;
		} else if (!brm_parse_vector_property(p + strlen(key), &axis, true, sm->name, filename)) {
			dialogs_report_warning(LOCATION, "Failed to parse %s on submodel '%s' on ship %s!", key, sm->name,
				filename);
			type = MOVEMENT_TYPE_NONE;
		} else if (std::fabs(vm_vec_length(&axis)) < VM_NULL_LIMIT) {
			dialogs_report_warning(LOCATION, "%s on submodel '%s' on ship %s has a magnitude near zero!", key,
				sm->name, filename);
			type = MOVEMENT_TYPE_NONE;
		} else {
			vm_normalize_in_place(&axis);
		}
		break;
	}
	default:
		break;
	}

	if (!rotation) {
		return;
	}

	if (const char* p = stristr(props, "$look_at"); p != nullptr) {
		sm->rotation_type = MOVEMENT_TYPE_INTRINSIC;
		char value[256];
		brm_copy_property_value(value_after_key(p, 8), value, sizeof(value));
		look_at_names.emplace_back(value);
		sm->look_at_submodel = static_cast<int>(look_at_names.size()) - 1;
	} else {
		sm->look_at_submodel = -1;
	}

	if (const char* p = stristr(props, "$look_at_offset"); p != nullptr) {
		float degrees = 0.0f;
		read_number(value_after_key(p, 15), &degrees);
		float offset = degrees * DEG_TO_RAD;
		if (offset < -TWO_PI || offset > TWO_PI) {
			dialogs_report_warning(LOCATION,
				"Submodel '%s' of model '%s' has a look_at_offset that is outside the range of -360 to 360!", sm->name,
				filename);
			offset = -1.0f;
		} else if (offset < 0.0f) {
			offset += TWO_PI;
		}
		sm->look_at_offset = offset;
	} else {
		sm->look_at_offset = -1.0f;
	}

	static const char* const dumb_keys[3] = {"$dumb_rotate_time", "$dumb_rotate_rate", "$dumb_rotate"};
	for (int k = 0; k < 3; ++k) {
		const char* p = strstr(props, dumb_keys[k]);
		if (p == nullptr) {
			continue;
		}
		char text[64];
		brm_copy_property_value(p + strlen(dumb_keys[k]), text, sizeof(text));
		float value = 0.0f;
		read_number(text, &value);
		sm->rotation_type = MOVEMENT_TYPE_INTRINSIC;
		float rate = value;
		if (k == 0) {
			if (value > -0.01f && value < 0.01f) {
				dialogs_report_warning(LOCATION, "Dumb-Rotation has a turn time of 0 for subsystem '%s' on ship %s!",
					sm->name, filename);
				rate = 1.0f;
			} else {
				rate = TWO_PI / value;
			}
		}
		sm->intrinsic_rotation_rate = rate;
		sm->flags.set(Model::Submodel_flags::Instant_rotation);
		break;
	}
}

bool brm_parse_vector_property(const char* text, vec3d* out, bool bracketed, const char* submodel_name,
	const char* filename)
{
	(void)submodel_name;
	(void)filename;
	// The value ends where the next property starts on the same line.
	ZRK_string value = text;
	const size_t line_end = value.find_first_of("\r\n");
	const size_t dollar = value.find('$');
	if (dollar != ZRK_string::npos && (line_end == ZRK_string::npos || dollar < line_end)) {
		value.resize(dollar);
	}

	const char* p = value.c_str();
	while (*p != '\0' && (is_white_char(*p) || *p == '=' || *p == ':')) {
		++p;
	}
	char closer = '\0';
	if (bracketed) {
		if (*p == '{') {
			closer = '}';
		} else if (*p == '[') {
			closer = ']';
		} else {
			return false;
		}
		++p;
	}

	vec3d result;
	for (int i = 0; i < 3; ++i) {
		while (is_white_char(*p)) {
			++p;
		}
		const char* after = read_number(p, &result.a1d[i]);
		if (after == nullptr) {
			return false;
		}
		p = after;
		while (is_white_char(*p)) {
			++p;
		}
		if (*p == ',') {
			++p;
		}
	}
	if (bracketed) {
		while (is_white_char(*p)) {
			++p;
		}
		if (*p != closer) {
			return false;
		}
	}
	*out = result;
	return true;
}

void brm_match_submodel_name(const polymodel* pm, const char* owner_name, const char* word,
	const ZRK_vector<ZRK_string>& names, int* index)
{
	if (*index < 0 || static_cast<size_t>(*index) >= names.size()) {
		*index = -1;
		return;
	}
	const ZRK_string name = names[static_cast<size_t>(*index)];
	for (int i = 0; i < pm->n_models; ++i) {
		if (strcasecmp(pm->submodel[i].name, name.c_str()) == 0) {
			outwnd_log_category("Model", "NOTE: Matched %s %s %s %s with subobject id %d\n", pm->filename, owner_name,
				word, name.c_str(), i);
			*index = i;
			return;
		}
	}
	if (can_construe_as_integer(name.c_str())) {
		const long long value = strtoll(name.c_str(), nullptr, 10);
		*index = static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
		return;
	}
	dialogs_report_warning(LOCATION, "Unable to match %s %s %s %s with a submodel!\n", pm->filename, owner_name, word,
		name.c_str());
	*index = -1;
}

void brm_link_submodel_tree(polymodel* pm)
{
	for (int i = 0; i < pm->n_models; ++i) {
		pm->submodel[i].num_children = 0;
		pm->submodel[i].first_child = -1;
		pm->submodel[i].next_sibling = -1;
	}
	for (int j = 0; j < pm->n_models; ++j) {
		const int p = pm->submodel[j].parent;
		if (p < 0 || p >= pm->n_models) {
			continue;
		}
		bsp_info& parent = pm->submodel[p];
		++parent.num_children;
		pm->submodel[j].next_sibling = parent.first_child;
		parent.first_child = j;
	}
}

void do_movement_sanity_checks(polymodel* pm, bsp_info* sm, bool rotation, bool turret_barrel)
{
	int& type = rotation ? sm->rotation_type : sm->translation_type;
	vec3d& axis = rotation ? sm->rotation_axis : sm->translation_axis;
	int& axis_id = rotation ? sm->rotation_axis_id : sm->translation_axis_id;
	const char* kind = rotation ? "rotation" : "translation";
	const int mn = static_cast<int>(sm - pm->submodel.get());

	// The warnings below name the movement the file asked for, which the axis test may have stopped.
	const int asked_type = type;
	if (!vm_vec_all_finite(&axis)) {
		dialogs_report_warning(LOCATION, "In %s, submodel '%s' has a %s axis that is not a valid vector!",
			pm->filename, sm->name, kind);
		axis = vm_zero_vector;
	}
	const float length = vm_vec_length(&axis);
	if (!(length > 0.999f && length < 1.001f)) {
		type = MOVEMENT_TYPE_NONE;
	}
	axis_into_frame(sm, axis, axis_id, type);

	if (rotation && turret_barrel) {
		bsp_info* parent_sm = sm->parent >= 0 && sm->parent < pm->n_models ? &pm->submodel[sm->parent] : nullptr;
		HCO_ASSERT_MSG(parent_sm != nullptr,
			"Unexpected call to do_movement_sanity_checks for a multipart turret barrel with no parent submodel!");
		if (parent_sm != nullptr) {
			if (!(vm_matrix_is_identity(&parent_sm->orientation) &&
					parent_sm->rotation_axis_id == MOVEMENT_AXIS_OTHER &&
					parent_sm->rotation_type != MOVEMENT_TYPE_NONE)) {
				parent_sm->rotation_axis_id = MOVEMENT_AXIS_Y;
				parent_sm->rotation_axis = vm_y_axis;
				parent_sm->rotation_type = MOVEMENT_TYPE_TURRET;
				axis_into_frame(parent_sm, parent_sm->rotation_axis, parent_sm->rotation_axis_id,
					parent_sm->rotation_type);
				set_can_move_on_subtree(pm, sm->parent);
			}
			if (!(vm_matrix_is_identity(&sm->orientation) && sm->rotation_axis_id == MOVEMENT_AXIS_OTHER &&
					sm->rotation_type != MOVEMENT_TYPE_NONE)) {
				sm->rotation_axis_id = MOVEMENT_AXIS_X;
				sm->rotation_axis = vm_x_axis;
				sm->rotation_type = MOVEMENT_TYPE_TURRET;
				axis_into_frame(sm, sm->rotation_axis, sm->rotation_axis_id, sm->rotation_type);
			}
		}
	}

	if (axis_id == MOVEMENT_AXIS_NONE) {
		if (asked_type == MOVEMENT_TYPE_REGULAR) {
			dialogs_report_warning(LOCATION, "%s without %s axis defined on submodel '%s' of model '%s'!",
				rotation ? "Rotation" : "Translation", kind, sm->name, pm->filename);
		} else if (asked_type == MOVEMENT_TYPE_INTRINSIC) {
			dialogs_report_warning(LOCATION,
				"Intrinsic %s (e.g. dumb-rotate or look-at) without %s axis defined on submodel '%s' of model '%s'!",
				kind, kind, sm->name, pm->filename);
		}
		type = MOVEMENT_TYPE_NONE;
	} else if (type != MOVEMENT_TYPE_NONE) {
		set_can_move_on_subtree(pm, mn);
		return;
	}

	axis_id = MOVEMENT_AXIS_NONE;
	axis = vm_zero_vector;
	if (sm->flags[Model::Submodel_flags::Can_move]) {
		set_can_move_on_subtree(pm, mn);
	}
}

// ---------------------------------------------------------------------------------------------
// Older layouts

int brm_align_bsp_data(shared_array<ubyte>& data, int size, const char* filename, const char* submodel_name)
{
	if (!data || size <= 0) {
		return size;
	}
	const ubyte* old = data.get();

	// The size of each block as it will be walked: a size the data cannot hold, or too small to
	// move past the block's header, takes the rest of the data.
	auto block_size = [&](int pos, bool report) {
		const int left = size - pos;
		if (left < 4) {
			return left;
		}
		const int type = read_le32(old + pos);
		if (type == OP_EOF) {
			return 4;
		}
		int bsize = left >= 8 ? read_le32(old + pos + 4) : left;
		if (bsize > left || bsize < 8) {
			if (report) {
				dialogs_report_warning(LOCATION,
					"Invalid BSP Chunk size detected during BSP data align: Chunk Type: %d, Chunk Size: %d, Max Size: %d",
					type, bsize, left);
			}
			bsize = left;
		}
		return bsize;
	};
	auto grown = [&](int pos, int bsize) {
		if (size - pos >= 4 && read_le32(old + pos) == OP_DEFPOINTS && bsize % 4 != 0) {
			return bsize - bsize % 4 + 4;
		}
		return bsize;
	};

	int64_t new_size = 0;
	for (int pos = 0; pos < size;) {
		const int bsize = block_size(pos, true);
		new_size += grown(pos, bsize);
		pos += bsize;
	}
	if (new_size == size || new_size > INT32_MAX) {
		return size;
	}

	shared_array<ubyte> aligned = shared_array<ubyte>::make(static_cast<size_t>(new_size));
	int out = 0;
	for (int pos = 0; pos < size;) {
		const int bsize = block_size(pos, false);
		const int new_bsize = grown(pos, bsize);
		ubyte* dest = aligned.get() + out;
		memcpy(dest, old + pos, static_cast<size_t>(bsize));
		if (new_bsize != bsize) {
			const int growth = new_bsize - bsize;
			write_le32(dest + 4, new_bsize);
			if (bsize >= 20) {
				const int data_offset = read_le32(dest + 16);
				if (data_offset >= 20 && data_offset <= bsize) {
					memmove(dest + data_offset + growth, dest + data_offset, static_cast<size_t>(bsize - data_offset));
					memset(dest + data_offset, 0, static_cast<size_t>(growth));
					write_le32(dest + 16, data_offset + growth);
				}
			}
		}
		out += new_bsize;
		pos += bsize;
	}

	outwnd_log("BSP ALIGN => %s:%s resized by %d bytes (%d total)\n", filename, submodel_name,
		static_cast<int>(new_size) - size, static_cast<int>(new_size));
	data = aligned;
	return static_cast<int>(new_size);
}

bool brm_convert_sldc_tree(const ubyte* data, int size, shared_array<ubyte>& out, int* out_size, const char* filename)
{
	*out_size = 0;
	out.reset();
	if (data == nullptr || size <= 0) {
		return false;
	}

	// Packed nodes: a 1-byte type, a 4-byte size and the box; split nodes hold exactly two offsets
	// after the box.
	constexpr int PACKED_HEADER = 29;
	constexpr int PACKED_SPLIT = 37;
	struct packed_node {
		int offset;
		int type;
		int size;
	};
	ZRK_vector<packed_node> nodes;
	ZRK_unordered_map<int, size_t> node_at;
	auto refuse = [&](const char* why) {
		dialogs_report_warning(LOCATION, "Model '%s' has a shield collision tree that %s; the tree is not used.",
			filename, why);
		return false;
	};
	for (int pos = 0; pos < size;) {
		if (size - pos < PACKED_HEADER) {
			return refuse("ends inside a node");
		}
		const int type = data[pos];
		const int node_size = read_le32(data + pos + 1);
		if (node_size < PACKED_HEADER || node_size > size - pos) {
			return refuse("has a node of impossible size");
		}
		if (type == 0 && node_size != PACKED_SPLIT) {
			return refuse("has a split node of impossible size");
		}
		node_at[pos] = nodes.size();
		nodes.push_back({pos, type, node_size});
		pos += node_size;
	}

	// Every node grows by 3 bytes, so a node's new offset is its old one plus 3 per node before it.
	const int64_t total = static_cast<int64_t>(size) + 3 * static_cast<int64_t>(nodes.size());
	if (total > INT32_MAX) {
		return refuse("is too large");
	}
	shared_array<ubyte> tree = shared_array<ubyte>::make(static_cast<size_t>(total));
	int write = 0;
	for (size_t i = 0; i < nodes.size(); ++i) {
		const packed_node& node = nodes[i];
		ubyte* dest = tree.get() + write;
		write_le32(dest, node.type);
		write_le32(dest + 4, node.size + 3);
		memcpy(dest + 8, data + node.offset + 5, 24);
		if (node.type != 0) {
			memcpy(dest + 32, data + node.offset + PACKED_HEADER, static_cast<size_t>(node.size - PACKED_HEADER));
		} else {
			const int back_target = node.offset + read_le32(data + node.offset + 33);
			const auto found = node_at.find(back_target);
			if (back_target <= node.offset || found == node_at.end()) {
				return refuse("has a split node whose back child is not a later node");
			}
			const int new_back = (back_target + 3 * static_cast<int>(found->second)) - (node.offset + 3 * static_cast<int>(i));
			write_le32(dest + 32, node.size + 3);
			write_le32(dest + 36, new_back);
		}
		write += node.size + 3;
	}

	out = tree;
	*out_size = static_cast<int>(total);
	return true;
}
