// The --world operations on the object table and the entities the editor places: objects,
// waypoints, jump nodes, props, observers, object-linked sounds and debug console commands.
// More operations ("dock", "collide", ...) register in their own files through probe::WorldOperation.

#include "world.h"

#include "asteroid/asteroid.h"
#include "debugconsole/console.h"
#include "jumpnode/jumpnode.h"
#include "math/vecmat.h"
#include "object/object.h"
#include "object/objectsnd.h"
#include "observer/observer.h"
#include "prop/prop.h"
#include "ship/ship.h"
#include "waypoint/waypoint.h"

#include <cstring>

namespace {

using probe::WorldArgs;
using probe::WorldError;
using probe::WorldOperation;

json_t* vec(const vec3d& v)
{
	return json_pack("[fff]", static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z));
}

// The fields every created or listed object shows.
json_t* describe(int objnum)
{
	const object& obj = Objects[objnum];
	return json_pack("{s:i, s:s, s:i, s:i, s:i, s:o}", "objnum", objnum, "type",
		obj.type >= 0 && obj.type < MAX_OBJECT_TYPES ? Object_type_names[obj.type] : "?", "signature", obj.signature,
		"net_signature", static_cast<int>(obj.net_signature), "instance", obj.instance, "pos", vec(obj.pos));
}

[[noreturn]] void refuse(const std::string& text)
{
	throw WorldError{text};
}

// A name for a record's fixed name field: longer ones are refused here, as the editor's dialogs
// refuse them, instead of reaching the copy's fatal report.
const char* fitting_name(const std::string& name)
{
	if (name.size() >= NAME_LENGTH) {
		refuse("The name '" + name + "' is longer than " + std::to_string(NAME_LENGTH - 1) + " characters");
	}
	return name.c_str();
}

// Object types a script may create bare: no module keeps a record for them.
int bare_type(const std::string& name)
{
	for (int type : {OBJ_START, OBJ_POINT}) {
		if (strcasecmp(name.c_str(), Object_type_names[type]) == 0) {
			return type;
		}
	}
	return -1;
}

WorldOperation create_op("create", "create start|point X Y Z", [](const WorldArgs& args) {
	const int type = bare_type(probe::world_word(args, 0));
	if (type < 0) {
		refuse("Objects of type '" + args.words[0] + "' come from their own operation");
	}
	const vec3d pos = probe::world_vec(args, 1);
	const int objnum = obj_create(type, -1, -1, nullptr, &pos, 1.0f, flagset<Object::Object_Flags>());
	if (objnum < 0) {
		refuse("The object table is full");
	}
	return describe(objnum);
});

WorldOperation delete_op("delete", "delete OBJNUM", [](const WorldArgs& args) {
	const int objnum = probe::world_objnum(args, 0);
	json_t* result = json_pack("{s:i, s:s}", "objnum", objnum, "type", Object_type_names[Objects[objnum].type]);
	obj_delete(objnum);
	json_object_set_new(result, "freed", json_boolean(Objects[objnum].type == OBJ_NONE));
	return result;
});

WorldOperation objects_op("objects", "objects", [](const WorldArgs&) {
	json_t* list = json_array();
	for (const object* o = obj_used_list.next; o != &obj_used_list; o = o->next) {
		json_array_append_new(list, describe(OBJ_INDEX(o)));
	}
	return json_pack("{s:i, s:o}", "count", Num_objects, "objects", list);
});

// The editor's New: the table and the lists of what lives in it start empty.
WorldOperation reset_op("reset", "reset", [](const WorldArgs&) {
	waypoint_level_close();
	jumpnode_level_close();
	props_level_close();
	observer_init();
	ship_reset_all();
	obj_init();
	asteroid_level_init();
	return json_pack("{s:i}", "count", Num_objects);
});

json_t* describe_waypoint(const waypoint& wpt)
{
	ZRK_string name;
	const waypoint_list* list = wpt.get_parent_list();
	if (list != nullptr) {
		waypoint_stuff_name(name, *list, wpt.get_index() + 1);
	}
	json_t* result = describe(wpt.get_objnum());
	json_object_set_new(result, "name", json_string(name.c_str()));
	return result;
}

WorldOperation waypoint_list_op("waypoint_list", "waypoint_list NAME X Y Z [X Y Z]...", [](const WorldArgs& args) {
	const char* name = fitting_name(probe::world_word(args, 0));
	ZRK_vector<vec3d> points;
	size_t i = 1;
	do {
		points.push_back(probe::world_vec(args, i));
		i += 3;
	} while (i < args.words.size());
	const size_t before = Waypoint_lists.size();
	waypoint_add_list(name, points);
	if (Waypoint_lists.size() == before) {
		refuse("The list was refused");
	}
	const int list_index = static_cast<int>(Waypoint_lists.size()) - 1;
	ZRK_vector<waypoint>& wps = Waypoint_lists.back().get_waypoints();
	json_t* created = json_array();
	for (size_t i = 0; i < wps.size(); ++i) {
		waypoint_create_game_object(&wps[i], list_index, static_cast<int>(i));
		json_array_append_new(created, describe_waypoint(wps[i]));
	}
	return json_pack("{s:s, s:o}", "list", Waypoint_lists.back().get_name(), "points", created);
});

WorldOperation waypoint_add_op("waypoint_add", "waypoint_add X Y Z [AFTER_NAME]", [](const WorldArgs& args) {
	const vec3d pos = probe::world_vec(args, 0);
	int instance = -1;
	if (args.words.size() > 3) {
		const waypoint* after = find_waypoint_with_name(args.words[3].c_str());
		if (after == nullptr) {
			refuse("No waypoint named '" + args.words[3] + "'");
		}
		instance = Objects[after->get_objnum()].instance;
	}
	const int objnum = waypoint_add(&pos, instance);
	if (objnum < 0) {
		refuse("The waypoint was refused");
	}
	return describe_waypoint(*find_waypoint_with_instance(Objects[objnum].instance));
});

WorldOperation waypoint_remove_op("waypoint_remove", "waypoint_remove NAME", [](const WorldArgs& args) {
	const std::string& name = probe::world_word(args, 0);
	const waypoint* wpt = find_waypoint_with_name(name.c_str());
	if (wpt == nullptr) {
		refuse("No waypoint named '" + name + "'");
	}
	const int objnum = wpt->get_objnum();
	waypoint_remove(wpt);
	// The editor deletes the point's object itself.
	if (Objects[objnum].type == OBJ_WAYPOINT) {
		obj_delete(objnum);
	}
	json_t* names = json_array();
	for (const waypoint_list& list : Waypoint_lists) {
		for (const waypoint& point : list.get_waypoints()) {
			json_array_append_new(names, describe_waypoint(point));
		}
	}
	return json_pack("{s:i, s:o}", "removed", objnum, "waypoints", names);
});

json_t* describe_node(const CJumpNode& node)
{
	json_t* result = describe(node.GetSCPObjectNumber());
	json_object_set_new(result, "name", json_string(node.GetName()));
	json_object_set_new(result, "display_name", json_string(node.GetDisplayName()));
	json_object_set_new(result, "radius", json_real(node.GetRadius()));
	return result;
}

WorldOperation jump_node_op("jump_node", "jump_node X Y Z [NAME]", [](const WorldArgs& args) {
	const vec3d pos = probe::world_vec(args, 0);
	const char* name = args.words.size() > 3 ? fitting_name(args.words[3]) : nullptr;
	if (name != nullptr && jumpnode_get_by_name(name) != nullptr) {
		refuse("A jump node is already named '" + args.words[3] + "'");
	}
	Jump_nodes.emplace_back(&pos);
	CJumpNode& node = Jump_nodes.back();
	if (node.GetSCPObjectNumber() < 0) {
		Jump_nodes.pop_back();
		refuse("The object table is full");
	}
	if (name != nullptr) {
		node.SetName(name);
	}
	return describe_node(node);
});

WorldOperation jump_node_delete_op("jump_node_delete", "jump_node_delete NAME", [](const WorldArgs& args) {
	const std::string& name = probe::world_word(args, 0);
	for (auto it = Jump_nodes.begin(); it != Jump_nodes.end(); ++it) {
		if (strcasecmp(it->GetName(), name.c_str()) == 0) {
			const int objnum = it->GetSCPObjectNumber();
			if (objnum >= 0) {
				obj_delete(objnum);
			}
			Jump_nodes.erase(it);
			return json_pack("{s:i}", "removed", objnum);
		}
	}
	refuse("No jump node named '" + name + "'");
});

WorldOperation prop_op("prop", "prop CLASS X Y Z [NAME]", [](const WorldArgs& args) {
	const std::string& cls = probe::world_word(args, 0);
	const int type = prop_info_lookup(cls.c_str());
	if (type < 0) {
		refuse("No prop class '" + cls + "'");
	}
	const vec3d pos = probe::world_vec(args, 1);
	const char* name = args.words.size() > 4 ? fitting_name(args.words[4]) : nullptr;
	const int objnum = prop_create(&vm_identity_matrix, &pos, type, name);
	if (objnum < 0) {
		refuse("The prop was refused");
	}
	json_t* result = describe(objnum);
	const prop* p = prop_id_lookup(Objects[objnum].instance);
	json_object_set_new(result, "name", json_string(p != nullptr ? p->prop_name : ""));
	return result;
});

WorldOperation observer_op("observer", "observer", [](const WorldArgs&) {
	const int objnum = observer_create();
	if (objnum < 0) {
		refuse("No observer slot is free");
	}
	json_t* result = describe(objnum);
	json_object_set_new(result, "radius", json_real(Objects[objnum].radius));
	json_object_set_new(result, "max_vel", vec(Objects[objnum].phys_info.max_vel));
	return result;
});

WorldOperation sound_op("sound", "sound OBJNUM SOUND X Y Z", [](const WorldArgs& args) {
	const int objnum = probe::world_objnum(args, 0);
	const int sound = probe::world_int(args, 1);
	const vec3d offset = probe::world_vec(args, 2);
	const int index = object_sound_assign(objnum, gamesnd_id(sound), &offset);
	return json_pack("{s:i, s:i, s:b}", "objnum", objnum, "index", index, "enabled", Obj_snd_enabled != 0);
});

// Runs a debug console command with the rest of the line as its arguments; its output is the
// result, one string per line.
WorldOperation console_op("console", "console COMMAND [ARGUMENTS]", [](const WorldArgs& args) {
	const std::string& name = probe::world_word(args, 0);
	dc_command* command = dc_find_command(name.c_str());
	if (command == nullptr) {
		refuse("No console command '" + name + "'");
	}
	const size_t after = args.rest.find_first_of(" \t");
	const std::string arguments = after == std::string::npos ? std::string() : args.rest.substr(after);
	dc_output_reset();
	Cp = arguments.c_str();
	json_t* result = json_object();
	try {
		command->function();
	} catch (const errParse& error) {
		json_object_set_new(result, "error", json_string(error.what()));
	}
	Cp = nullptr;
	json_t* lines = json_array();
	for (const auto& line : Dc_output_lines) {
		if (!line.empty()) {
			json_array_append_new(lines, json_string(line.c_str()));
		}
	}
	json_object_set_new(result, "output", lines);
	return result;
});

} // namespace
