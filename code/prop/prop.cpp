#include "prop/prop.h"

#include "gamesequence/gamesequence.h"
#include "globalincs/memory.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <strings.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

ZRK_vector<std::optional<prop>> Props;

namespace {

constexpr ushort PROP_SIGNATURE_FIRST = 0x4000;
constexpr ushort PROP_SIGNATURE_END = 0x6FFF;
ushort Next_prop_signature = PROP_SIGNATURE_FIRST;

// Matches the model's detail depths to the class's detail distances, reporting a count mismatch.
void apply_detail_distances(const prop_info& pip, polymodel* pm)
{
	if (pm->n_detail_levels != pip.num_detail_levels) {
		if (Is_standalone) {
			outwnd_log_category("Warning", "For prop '%s', detail level mismatch. Table has %d, BRM has %d.",
				pip.name.c_str(), pip.num_detail_levels, pm->n_detail_levels);
		} else {
			dialogs_report_warning(LOCATION, "For prop '%s', detail level\nmismatch. Table has %d,\nBRM has %d.",
				pip.name.c_str(), pip.num_detail_levels, pm->n_detail_levels);
		}
	}
	for (int i = 0; i < pm->n_detail_levels && i < MAX_MODEL_DETAIL_LEVELS; ++i) {
		pm->detail_depth[i] = i < pip.num_detail_levels && i < MAX_PROP_DETAIL_LEVELS
		                          ? static_cast<float>(pip.detail_distance[i])
		                          : 0.0f;
	}
}

void fill_glow_banks(prop& p, const polymodel* pm)
{
	p.glow_point_bank_active.assign(static_cast<size_t>(pm != nullptr ? pm->n_glow_point_banks : 0), true);
}

// The generated name: the class name cut so that " <id>" still fits 31 characters.
void default_prop_name(char (&dest)[NAME_LENGTH], const ZRK_string& class_name, int id)
{
	char suffix[NAME_LENGTH];
	const int suffix_length = snprintf(suffix, sizeof(suffix), " %d", id);
	const int room = NAME_LENGTH - 1 - suffix_length;
	const size_t keep = std::min(class_name.size(), static_cast<size_t>(room < 0 ? 0 : room));
	memcpy(dest, class_name.data(), keep);
	memcpy(dest + keep, suffix, static_cast<size_t>(suffix_length) + 1);
}

} // namespace

int find_first_empty_prop_slot()
{
	for (size_t i = 0; i < Props.size(); ++i) {
		if (!Props[i].has_value()) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

prop* prop_id_lookup(int id)
{
	if (id < 0 || id >= static_cast<int>(Props.size()) || !Props[static_cast<size_t>(id)].has_value()) {
		return nullptr;
	}
	return &*Props[static_cast<size_t>(id)];
}

int prop_name_lookup(const char* name)
{
	HCO_ASSERT_MSG(name != nullptr, "NULL name passed to prop_name_lookup");
	if (name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Props.size(); ++i) {
		const std::optional<prop>& slot = Props[i];
		if (!slot.has_value() || slot->objnum < 0 || slot->objnum >= MAX_OBJECTS ||
			Objects[slot->objnum].type != OBJ_PROP) {
			continue;
		}
		if (strcasecmp(slot->prop_name, name) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

ushort prop_next_net_signature()
{
	if (Next_prop_signature < PROP_SIGNATURE_FIRST) {
		Next_prop_signature = PROP_SIGNATURE_FIRST;
	}
	const ushort signature = Next_prop_signature++;
	if (Next_prop_signature >= PROP_SIGNATURE_END) {
		Next_prop_signature = PROP_SIGNATURE_FIRST;
	}
	return signature;
}

void prop_reset_net_signature()
{
	Next_prop_signature = PROP_SIGNATURE_FIRST;
}

int prop_create(const matrix* orient, const vec3d* pos, int prop_type, const char* name)
{
	HCO_ASSERT_MSG(prop_type >= 0 && prop_type < static_cast<int>(Prop_info.size()),
		"Invalid prop_type %d passed to prop_create() (expected value in the range 0-%d)\n", prop_type,
		static_cast<int>(Prop_info.size()) - 1);
	if (prop_type < 0 || prop_type >= static_cast<int>(Prop_info.size())) {
		return -1;
	}
	prop_info& pip = Prop_info[static_cast<size_t>(prop_type)];

	// A class without a model comes from a table; refusing the one prop keeps the mission open.
	if (!prop_info_has_model(pip)) {
		dialogs_report_warning(LOCATION, "Cannot create prop %s; brm file is not valid", pip.name.c_str());
		return -1;
	}

	int id = find_first_empty_prop_slot();
	if (id < 0) {
		Props.emplace_back();
		id = static_cast<int>(Props.size()) - 1;
	}
	Props[static_cast<size_t>(id)].emplace();
	prop& p = *Props[static_cast<size_t>(id)];
	p.prop_info_index = prop_type;
	if (name != nullptr && prop_name_lookup(name) < 0) {
		bounded_strcpy(LOCATION, p.prop_name, name);
	}
	if (p.prop_name[0] == '\0') {
		default_prop_name(p.prop_name, pip.name, id);
	}

	// A model file that cannot be read is reported by the loader and refuses this one prop, rather
	// than ending the program over a mission's scenery.
	const int model = model_load(pip.brm_file, nullptr, 1);
	polymodel* pm = model >= 0 ? model_get(model) : nullptr;
	if (pm == nullptr) {
		Props[static_cast<size_t>(id)].reset();
		return -1;
	}
	pip.model_num = model;
	apply_detail_distances(pip, pm);

	flagset<Object::Object_Flags> flags{Object::Object_Flags::Renders, Object::Object_Flags::Physics,
		Object::Object_Flags::Immobile};
	if (!pip.flags[Prop::Info_Flags::No_collide]) {
		flags.set(Object::Object_Flags::Collides);
	}
	const int objnum = obj_create(OBJ_PROP, -1, id, orient, pos, pm->rad, flags);
	if (objnum < 0) {
		outwnd_log("Couldn't create prop %s -- out of object slots\n", p.prop_name);
		Props[static_cast<size_t>(id)].reset();
		return -1;
	}
	p.objnum = objnum;
	p.model_instance_num = model_create_instance(objnum, pip.model_num);

	object& obj = Objects[objnum];
	obj.hull_strength = 0.0f;
	physics_info& pi = obj.phys_info;
	pi.max_vel = vm_zero_vector;
	pi.desired_vel = vm_zero_vector;
	pi.mass = std::numeric_limits<float>::infinity();

	if ((Game_mode & GM_MULTIPLAYER) != 0) {
		obj.net_signature = prop_next_net_signature();
	}

	fill_glow_banks(p, pm);
	p.create_time = Timer_inited ? static_cast<int>(timer_ui_now_ms()) : 0;
	p.create_mission_time = static_cast<int>(Missiontime);
	return objnum;
}

void change_prop_type(int prop_id, int new_prop_type)
{
	prop* p = prop_id_lookup(prop_id);
	if (p == nullptr || new_prop_type < 0 || new_prop_type >= static_cast<int>(Prop_info.size()) ||
		p->prop_info_index == new_prop_type) {
		return;
	}
	const int old_type = p->prop_info_index;
	prop_info& new_pip = Prop_info[static_cast<size_t>(new_prop_type)];
	const int new_model = model_load(new_pip.brm_file, nullptr, 1);
	polymodel* pm = new_model >= 0 ? model_get(new_model) : nullptr;
	if (pm == nullptr) {
		return;
	}
	new_pip.model_num = new_model;
	object* objp = p->objnum >= 0 && p->objnum < MAX_OBJECTS ? &Objects[p->objnum] : nullptr;
	if (objp != nullptr) {
		objp->radius = pm->rad;
	}
	if (!Mivrel_running) {
		model_page_in_textures(new_model);
	}
	fill_glow_banks(*p, pm);
	apply_detail_distances(new_pip, pm);
	if (p->model_instance_num >= 0) {
		model_delete_instance(p->model_instance_num);
	}
	p->model_instance_num = model_create_instance(p->objnum, new_model);
	p->prop_info_index = new_prop_type;

	if (objp == nullptr) {
		return;
	}
	const bool old_no_collide = old_type >= 0 && old_type < static_cast<int>(Prop_info.size()) &&
	                            Prop_info[static_cast<size_t>(old_type)].flags[Prop::Info_Flags::No_collide];
	if (new_pip.flags[Prop::Info_Flags::No_collide]) {
		objp->flags.remove(Object::Object_Flags::Collides);
	} else if (old_no_collide) {
		objp->flags.set(Object::Object_Flags::Collides);
	}
}

void prop_delete(int objnum)
{
	if (objnum < 0 || objnum >= MAX_OBJECTS) {
		return;
	}
	const int num = Objects[objnum].instance;
	HCO_ASSERT_MSG(num >= 0 && num < static_cast<int>(Props.size()) && Props[static_cast<size_t>(num)].has_value(),
		"Props[%d] is already nullopt!", num);
	if (num < 0 || num >= static_cast<int>(Props.size()) || !Props[static_cast<size_t>(num)].has_value()) {
		return;
	}
	prop& p = *Props[static_cast<size_t>(num)];
	HCO_ASSERT_MSG(p.objnum == objnum, "Prop object id does not match passed object!");
	if (p.objnum != objnum) {
		return;
	}
	p.objnum = -1;
	p.glow_point_bank_active.clear();
	if (p.model_instance_num >= 0) {
		model_delete_instance(p.model_instance_num);
	}
	p.model_instance_num = -1;
	Props[static_cast<size_t>(num)].reset();
}

void props_level_close()
{
	Props.clear();
}

namespace {
// The object table runs the prop's own deletion before it frees the slot.
const bool Prop_delete_registered = [] {
	obj_set_delete_handler(OBJ_PROP, [](object* objp) {
		prop_delete(OBJ_INDEX(objp));
		return true;
	});
	return true;
}();
} // namespace
