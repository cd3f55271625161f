// The --world operations on solid objects: ship classes and ships made on the spot (the ship
// tables and the ship runtime come later), motion over one frame, docking, and one collision pass
// with what its responses asked of the subsystems not built yet.

#include "world.h"

#include "cmdline/cmdline.h"
#include "io/timer.h"
#include "model/model.h"
#include "object/collideshipship.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "ship/ship.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using probe::WorldArgs;
using probe::WorldError;
using probe::WorldOperation;

[[noreturn]] void refuse(const std::string& text)
{
	throw WorldError{text};
}

json_t* vec(const vec3d& v)
{
	return json_pack("[fff]", static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z));
}

struct Kind {
	const char* name;
	Ship::Info_Flags flag;
};
const Kind Kinds[] = {
	{"fighter", Ship::Info_Flags::Fighter},
	{"bomber", Ship::Info_Flags::Bomber},
	{"cruiser", Ship::Info_Flags::Cruiser},
	{"freighter", Ship::Info_Flags::Freighter},
	{"capital", Ship::Info_Flags::Capital},
};

WorldOperation ship_class_op("ship_class", "ship_class NAME MODEL fighter|bomber|cruiser|freighter|capital",
	[](const WorldArgs& args) {
		const std::string& name = probe::world_word(args, 0);
		const std::string& model = probe::world_word(args, 1);
		const std::string& kind = probe::world_word(args, 2);
		if (name.size() >= NAME_LENGTH) {
			refuse("The name '" + name + "' is longer than " + std::to_string(NAME_LENGTH - 1) + " characters");
		}
		if (ship_info_lookup(name.c_str()) >= 0) {
			refuse("A ship class named '" + name + "' exists already");
		}
		const Kind* found = nullptr;
		for (const Kind& k : Kinds) {
			if (kind == k.name) {
				found = &k;
			}
		}
		if (found == nullptr) {
			refuse(std::string("Unknown class kind '") + kind + "'; " + args.usage);
		}
		const int model_num = model_load(model.c_str());
		if (model_num < 0) {
			refuse("The model '" + model + "' cannot be read");
		}
		ship_info& sip = Ship_info.emplace_back();
		std::snprintf(sip.name, sizeof(sip.name), "%s", name.c_str());
		sip.flags.set(found->flag);
		sip.model_num = model_num;
		return json_pack("{s:s, s:i, s:i, s:f}", "name", sip.name, "index", static_cast<int>(Ship_info.size()) - 1,
			"model", model_num, "radius", static_cast<double>(model_get_radius(model_num)));
	});

WorldOperation ship_op("ship", "ship CLASS X Y Z TEAM MASS [MAX_SPEED]", [](const WorldArgs& args) {
	const int cls = ship_info_lookup(probe::world_word(args, 0).c_str());
	if (cls < 0) {
		refuse("No ship class named '" + args.words[0] + "'");
	}
	const vec3d pos = probe::world_vec(args, 1);
	const int team = probe::world_int(args, 4);
	const float mass = probe::world_float(args, 5);
	if (!(mass > 0.0f)) {
		refuse("A ship's mass must be above 0");
	}
	int shipnum = -1;
	for (int i = 0; i < MAX_SHIPS && shipnum < 0; ++i) {
		if (Ships[i].objnum < 0) {
			shipnum = i;
		}
	}
	if (shipnum < 0) {
		refuse("Every ship record is in use");
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(cls)];
	flagset<Object::Object_Flags> flags;
	flags.set(Object::Object_Flags::Physics);
	flags.set(Object::Object_Flags::Collides);
	const int objnum = obj_create(OBJ_SHIP, -1, shipnum, nullptr, &pos, model_get_radius(sip.model_num), flags);
	if (objnum < 0) {
		refuse("The object table is full");
	}
	object& obj = Objects[objnum];
	obj.phys_info.mass = mass;
	// A point mass: crashes push without turning, which keeps the printed numbers plain.
	obj.phys_info.inv_inertia = vm_zero_matrix;
	obj.last_pos = pos;
	if (args.words.size() > 6) {
		const float max_speed = probe::world_float(args, 6);
		if (max_speed < 0.0f) {
			refuse("A ship's greatest speed cannot be negative");
		}
		obj.phys_info.max_vel = vm_make_vec(max_speed, max_speed, max_speed);
		obj.phys_info.afterburner_max_vel = obj.phys_info.max_vel;
	}
	ship& shipp = Ships[shipnum];
	shipp = ship();
	shipp.objnum = objnum;
	shipp.ship_info_index = cls;
	shipp.team = team;
	shipp.ship_max_hull_strength = 100.0f;
	shipp.model_instance_num = model_create_instance(objnum, sip.model_num);
	const std::string ship_name = std::string(sip.name) + " " + std::to_string(shipnum);
	const size_t length = std::min(ship_name.size(), sizeof(shipp.ship_name) - 1);
	ship_name.copy(shipp.ship_name, length);
	shipp.ship_name[length] = '\0';
	obj.hull_strength = shipp.ship_max_hull_strength;
	return json_pack("{s:i, s:s, s:i, s:i, s:f, s:o}", "objnum", objnum, "name", shipp.ship_name, "ship", shipnum,
		"team", team, "radius", static_cast<double>(obj.radius), "pos", vec(obj.pos));
});

// Moves the object to the point over one frame: it comes from where it was, at the speed that
// takes it there in the frame time.
WorldOperation move_op("move", "move OBJNUM X Y Z", [](const WorldArgs& args) {
	object& obj = Objects[probe::world_objnum(args, 0)];
	if (!(Frametime > 0.0f)) {
		refuse("Set a frame time above 0 first (frametime SECONDS)");
	}
	const vec3d to = probe::world_vec(args, 1);
	obj.last_pos = obj.pos;
	obj.pos = to;
	vm_difference(&obj.phys_info.vel, &to, &obj.last_pos);
	vm_scale_in_place(&obj.phys_info.vel, 1.0f / Frametime);
	obj.phys_info.speed = vm_vec_length(&obj.phys_info.vel);
	return json_pack("{s:i, s:o, s:o}", "objnum", OBJ_INDEX(&obj), "pos", vec(obj.pos), "vel", vec(obj.phys_info.vel));
});

WorldOperation frametime_op("frametime", "frametime SECONDS", [](const WorldArgs& args) {
	const float seconds = probe::world_float(args, 0);
	if (seconds < 0.0f) {
		refuse("A frame time cannot be negative");
	}
	Frametime = seconds;
	return json_pack("{s:f}", "frametime", static_cast<double>(Frametime));
});

int dock_point(const object& obj, const std::string& name)
{
	if (obj.type != OBJ_SHIP) {
		refuse("Only ships dock here");
	}
	const int model_num = Ship_info[static_cast<size_t>(Ships[obj.instance].ship_info_index)].model_num;
	const int index = model_find_dock_index(model_num, name.c_str());
	if (index < 0) {
		refuse("The model has no dock point '" + name + "'");
	}
	return index;
}

// Docks the first object's point to the second's, refusing what the attach operations would end
// the program over, as the mission reader does.
WorldOperation dock_op("dock", "dock OBJNUM OBJNUM POINT POINT", [](const WorldArgs& args) {
	object* a = &Objects[probe::world_objnum(args, 0)];
	object* b = &Objects[probe::world_objnum(args, 1)];
	const int point_a = dock_point(*a, probe::world_word(args, 2));
	const int point_b = dock_point(*b, probe::world_word(args, 3));
	const dock_attach_problem problem = dock_check_attach(a, point_a, b, point_b);
	if (problem != dock_attach_problem::None) {
		std::string text = dock_attach_problem_text(problem);
		while (!text.empty() && text.back() == '\n') {
			text.pop_back();
		}
		refuse(text);
	}
	dock_attach_objects(a, point_a, b, point_b);
	return json_pack("{s:i, s:i, s:i, s:i}", "a", OBJ_INDEX(a), "b", OBJ_INDEX(b), "links_a", dock_count_links(a),
		"links_b", dock_count_links(b));
});

WorldOperation option_op("option", "option dis_collisions on|off", [](const WorldArgs& args) {
	const std::string& name = probe::world_word(args, 0);
	const std::string& value = probe::world_word(args, 1);
	if (name != "dis_collisions" || (value != "on" && value != "off")) {
		refuse(args.usage);
	}
	Cmdline_dis_collisions = value == "on";
	return json_pack("{s:s, s:b}", "option", name.c_str(), "value", Cmdline_dis_collisions);
});

// What the responses of one pass asked of the ship runtime and the sound layer.
struct PassRecord {
	json_t* damage = nullptr;
	json_t* sounds = nullptr;
};
PassRecord* Recording = nullptr;

void record_damage(object* ship_obj, object* other_obj, const vec3d*, float damage, int damage_type, int quadrant,
	bool sparks, int, const vec3d*, float, const vec3d*, int)
{
	json_array_append_new(Recording->damage,
		json_pack("{s:i, s:i, s:f, s:i, s:i, s:b}", "target", OBJ_INDEX(ship_obj), "other", OBJ_INDEX(other_obj),
			"damage", static_cast<double>(damage), "damage_type", damage_type, "quadrant", quadrant, "sparks", sparks));
}

int record_sound(gamesnd_id sound, const vec3d*, float)
{
	json_array_append_new(Recording->sounds, json_integer(sound.value()));
	return -1;
}

// One collision pass over the collider list; prints the responses' requests, then every cached
// pair with when it is due again (milliseconds from now; 0 = the next pass, -1 = never).
WorldOperation collide_op("collide", "collide", [](const WorldArgs&) {
	obj_merge_created_list();
	PassRecord record{json_array(), json_array()};
	Recording = &record;
	auto* const saved_damage = collide_seam::ship_apply_point_damage;
	auto* const saved_sound = collide_seam::snd_play_3d;
	collide_seam::ship_apply_point_damage = record_damage;
	collide_seam::snd_play_3d = record_sound;
	collide_sort_and_sweep(nullptr);
	collide_seam::ship_apply_point_damage = saved_damage;
	collide_seam::snd_play_3d = saved_sound;
	Recording = nullptr;

	std::vector<uint32_t> keys;
	for (const auto& [key, entry] : Collision_pair_cache) {
		if (entry.initialized) {
			keys.push_back(key);
		}
	}
	std::sort(keys.begin(), keys.end());
	json_t* pairs = json_array();
	for (uint32_t key : keys) {
		const collision_pair_cache_entry& entry = Collision_pair_cache[key];
		int due = 0;
		if (entry.next_check_time == -1) {
			due = -1;
		} else if (entry.next_check_time > 1) {
			due = timestamp_until_legacy(entry.next_check_time);
		}
		json_array_append_new(pairs, json_pack("{s:i, s:i, s:i}", "a", static_cast<int>(key >> 16), "b",
			static_cast<int>(key & 0xFFFF), "due_ms", due));
	}
	return json_pack("{s:o, s:o, s:o, s:i}", "damage", record.damage, "sounds", record.sounds, "pairs", pairs,
		"colliders", static_cast<int>(Collider_list.size()));
});

} // namespace
