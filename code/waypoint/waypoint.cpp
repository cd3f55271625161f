#include "waypoint/waypoint.h"

#include "globalincs/memory.h"
#include "globalincs/systemvars.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <strings.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

ZRK_vector<waypoint_list> Waypoint_lists;

namespace {

constexpr ushort WAYPOINT_SIGNATURE_FIRST = 0x7000;
constexpr ushort WAYPOINT_SIGNATURE_END = 0x7FFF;
ushort Next_waypoint_signature = WAYPOINT_SIGNATURE_FIRST;

// Frees a point's object slot when the game removes the point. The editor deletes its own.
void release_waypoint_object(int objnum)
{
	if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_WAYPOINT) {
		return;
	}
	obj_delete(objnum);
}

// Shifts the instances of the objects of a list whose point index is at or above `from` by delta.
void shift_point_instances(int list_index, int from, int delta)
{
	for (int i = 0; i <= Obj_highest_index; ++i) {
		object& obj = Objects[i];
		if (obj.type != OBJ_WAYPOINT || obj.instance < 0) {
			continue;
		}
		if (calc_waypoint_list_index(obj.instance) == list_index && calc_waypoint_index(obj.instance) >= from) {
			obj.instance += delta;
		}
	}
}

bool check_point_number(int n)
{
	if (n < 1) {
		dialogs_report_warning(LOCATION, "A waypoint number must be at least 1!");
		return false;
	}
	if (n > 999) {
		// A mission may hold longer lists; naming their later points is refused, not fatal.
		dialogs_report_warning(LOCATION,
			"This waypoint number has more than three digits!  If you actually need this, first convince a coder "
			"that you are sane and then ask for the limit to be increased.");
		return false;
	}
	return true;
}

} // namespace

waypoint::waypoint() : m_position(vm_zero_vector), m_objnum(-1) {}

waypoint::waypoint(const vec3d* position) : m_position(vm_zero_vector), m_objnum(-1)
{
	HCO_ASSERT(position != nullptr);
	if (position != nullptr) {
		m_position = *position;
	}
}

const vec3d* waypoint::get_pos() const
{
	if (m_objnum >= 0 && m_objnum < MAX_OBJECTS) {
		return &Objects[m_objnum].pos;
	}
	return &m_position;
}

void waypoint::set_pos(const vec3d* pos)
{
	HCO_ASSERT(pos != nullptr);
	if (pos == nullptr) {
		return;
	}
	if (m_objnum >= 0 && m_objnum < MAX_OBJECTS) {
		Objects[m_objnum].pos = *pos;
	} else {
		m_position = *pos;
	}
}

int waypoint::get_list_index() const
{
	if (m_objnum < 0 || m_objnum >= MAX_OBJECTS) {
		return -1;
	}
	return calc_waypoint_list_index(Objects[m_objnum].instance);
}

int waypoint::get_index() const
{
	if (m_objnum < 0 || m_objnum >= MAX_OBJECTS) {
		return -1;
	}
	return calc_waypoint_index(Objects[m_objnum].instance);
}

waypoint_list* waypoint::get_parent_list() const
{
	if (m_objnum < 0 || m_objnum >= MAX_OBJECTS) {
		return nullptr;
	}
	return find_waypoint_list_at_index(calc_waypoint_list_index(Objects[m_objnum].instance));
}

waypoint_list::waypoint_list()
{
	m_name[0] = '\0';
}

waypoint_list::waypoint_list(const char* name)
{
	m_name[0] = '\0';
	HCO_ASSERT(name != nullptr);
	HCO_ASSERT(find_matching_waypoint_list(name) == nullptr);
	if (name != nullptr) {
		bounded_strcpy(LOCATION, m_name, name);
	}
}

void waypoint_list::set_name(const char* name)
{
	HCO_ASSERT_MSG(name != nullptr, "Waypoint name cannot be null!");
	if (name == nullptr) {
		return;
	}
	const size_t length = strlen(name);
	const size_t keep = length < NAME_LENGTH ? length : static_cast<size_t>(MAX_WAYPOINT_NAME_PREFIX);
	memcpy(m_name, name, keep);
	m_name[keep] = '\0';
}

void waypoint_list::set_color(int red, int green, int blue)
{
	m_has_custom_color = true;
	m_red = red;
	m_green = green;
	m_blue = blue;
}

int calc_waypoint_instance(int waypoint_list_index, int waypoint_index)
{
	HCO_ASSERT(waypoint_list_index >= 0);
	HCO_ASSERT(waypoint_index >= 0);
	return waypoint_list_index * 0x10000 + waypoint_index;
}

void calc_waypoint_indexes(int waypoint_instance, int& waypoint_list_index, int& waypoint_index)
{
	if (waypoint_instance < 0) {
		waypoint_list_index = -1;
		waypoint_index = -1;
		return;
	}
	waypoint_list_index = waypoint_instance / 0x10000;
	waypoint_index = waypoint_instance & 0xffff;
}

int calc_waypoint_list_index(int waypoint_instance)
{
	return waypoint_instance < 0 ? -1 : waypoint_instance / 0x10000;
}

int calc_waypoint_index(int waypoint_instance)
{
	return waypoint_instance < 0 ? -1 : (waypoint_instance & 0xffff);
}

waypoint_list* find_matching_waypoint_list(const char* name)
{
	HCO_ASSERT(name != nullptr);
	const int index = find_matching_waypoint_list_index(name);
	return index >= 0 ? &Waypoint_lists[static_cast<size_t>(index)] : nullptr;
}

int find_matching_waypoint_list_index(const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Waypoint_lists.size(); ++i) {
		if (strcasecmp(Waypoint_lists[i].get_name(), name) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

waypoint_list* find_waypoint_list_at_index(int index)
{
	if (index < 0 || index >= static_cast<int>(Waypoint_lists.size())) {
		return nullptr;
	}
	return &Waypoint_lists[static_cast<size_t>(index)];
}

int find_index_of_waypoint_list(const waypoint_list* wp_list)
{
	HCO_ASSERT(wp_list != nullptr);
	for (size_t i = 0; i < Waypoint_lists.size(); ++i) {
		if (&Waypoint_lists[i] == wp_list) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

waypoint* find_waypoint_at_indexes(int list_index, int index)
{
	return find_waypoint_at_index(find_waypoint_list_at_index(list_index), index);
}

waypoint* find_waypoint_at_index(waypoint_list* list, int index)
{
	if (list == nullptr || index < 0 || index >= static_cast<int>(list->get_waypoints().size())) {
		return nullptr;
	}
	return &list->get_waypoints()[static_cast<size_t>(index)];
}

waypoint_list* find_waypoint_list_with_instance(int waypoint_instance, int* waypoint_index)
{
	waypoint_list* wp_list = waypoint_instance < 0 ? nullptr
	                                                : find_waypoint_list_at_index(calc_waypoint_list_index(waypoint_instance));
	if (waypoint_index != nullptr) {
		*waypoint_index = wp_list != nullptr ? calc_waypoint_index(waypoint_instance) : -1;
		HCO_ASSERT(wp_list == nullptr ||
		           (*waypoint_index >= 0 && static_cast<size_t>(*waypoint_index) < wp_list->get_waypoints().size()));
	}
	return wp_list;
}

waypoint* find_waypoint_with_instance(int waypoint_instance)
{
	if (waypoint_instance < 0) {
		return nullptr;
	}
	return find_waypoint_at_indexes(calc_waypoint_list_index(waypoint_instance), calc_waypoint_index(waypoint_instance));
}

waypoint* find_waypoint_with_name(const char* name)
{
	HCO_ASSERT(name != nullptr);
	if (name == nullptr) {
		return nullptr;
	}
	for (waypoint_list& wp_list : Waypoint_lists) {
		const size_t length = strlen(wp_list.get_name());
		if (strncasecmp(name, wp_list.get_name(), length) != 0 || name[length] != ':') {
			continue;
		}
		const char* number = name + length + 1;
		if (*number == '\0') {
			outwnd_log_category("waypoints", "possible error with waypoint name '%s': no waypoint number after the colon\n",
				name);
			continue;
		}
		if (!isdigit(static_cast<unsigned char>(*number))) {
			outwnd_log_category("waypoints",
				"possible error with waypoint name '%s': string after the colon is not a number\n", name);
			continue;
		}
		const long n = strtol(number, nullptr, 10);
		if (n < 1 || n > static_cast<long>(wp_list.get_waypoints().size())) {
			outwnd_log_category("waypoints", "possible error with waypoint name '%s': waypoint number is out of range\n",
				name);
			continue;
		}
		return &wp_list.get_waypoints()[static_cast<size_t>(n - 1)];
	}
	return nullptr;
}

void waypoint_stuff_name(char* dest, const waypoint_list& wp_list, int n)
{
	dest[0] = '\0';
	if (!check_point_number(n)) {
		return;
	}
	snprintf(dest, NAME_LENGTH, "%.*s:%d", MAX_WAYPOINT_NAME_PREFIX, wp_list.get_name(), n);
}

void waypoint_stuff_name(ZRK_string& dest, const waypoint_list& wp_list, int n)
{
	char buffer[NAME_LENGTH];
	waypoint_stuff_name(buffer, wp_list, n);
	dest = buffer;
}

void waypoint_stuff_name(char* dest, int waypoint_instance)
{
	dest[0] = '\0';
	int list_index = -1;
	int point_index = -1;
	calc_waypoint_indexes(waypoint_instance, list_index, point_index);
	const waypoint* wpt = find_waypoint_at_indexes(list_index, point_index);
	HCO_ASSERT_MSG(list_index >= 0 && list_index < static_cast<int>(Waypoint_lists.size()),
		"Waypoint list index must be in bounds!");
	HCO_ASSERT_MSG(wpt != nullptr, "Waypoint index must be in bounds!");
	if (wpt == nullptr) {
		return;
	}
	waypoint_stuff_name(dest, Waypoint_lists[static_cast<size_t>(list_index)], point_index + 1);
}

void waypoint_find_unique_name(char* dest_name, int start_index)
{
	HCO_ASSERT(start_index >= 0);
	for (int n = start_index < 0 ? 0 : start_index;; ++n) {
		snprintf(dest_name, NAME_LENGTH, "Waypoint path %d", n);
		if (find_matching_waypoint_list(dest_name) == nullptr) {
			return;
		}
	}
}

ushort waypoint_next_net_signature()
{
	if (Next_waypoint_signature < WAYPOINT_SIGNATURE_FIRST) {
		Next_waypoint_signature = WAYPOINT_SIGNATURE_FIRST;
	}
	const ushort signature = Next_waypoint_signature++;
	if (Next_waypoint_signature >= WAYPOINT_SIGNATURE_END) {
		Next_waypoint_signature = WAYPOINT_SIGNATURE_FIRST;
	}
	return signature;
}

void waypoint_reset_net_signature()
{
	Next_waypoint_signature = WAYPOINT_SIGNATURE_FIRST;
}

void waypoint_add_list(const char* name, const ZRK_vector<vec3d>& vec_list)
{
	HCO_ASSERT(name != nullptr);
	if (name == nullptr) {
		return;
	}
	if (find_matching_waypoint_list(name) != nullptr) {
		dialogs_report_warning(LOCATION, "Waypoint list '%s' already exists in this mission!  Not adding the new list...",
			name);
		return;
	}
	if (vec_list.empty()) {
		dialogs_report_warning(LOCATION, "Waypoint list '%s' has no waypoints!  Not adding the list...", name);
		return;
	}
	Waypoint_lists.emplace_back(name);
	ZRK_vector<waypoint>& points = Waypoint_lists.back().get_waypoints();
	points.reserve(vec_list.size());
	for (const vec3d& pos : vec_list) {
		points.emplace_back(&pos);
	}
}

void waypoint_create_game_object(waypoint* wpt, int list_index, int wpt_index)
{
	HCO_ASSERT(wpt != nullptr);
	HCO_ASSERT(list_index >= 0);
	HCO_ASSERT(wpt_index >= 0);
	if (wpt == nullptr || list_index < 0 || wpt_index < 0) {
		return;
	}
	const vec3d pos = *wpt->get_pos();
	flagset<Object::Object_Flags> flags;
	flags.set(Object::Object_Flags::Renders);
	wpt->m_objnum = obj_create(OBJ_WAYPOINT, -1, calc_waypoint_instance(list_index, wpt_index), nullptr, &pos, 0.0f,
		flags);
	HCO_ASSERT(wpt->m_objnum > -1);
	if (wpt->m_objnum >= 0) {
		Objects[wpt->m_objnum].net_signature = waypoint_next_net_signature();
	}
}

void waypoint_create_game_objects()
{
	for (size_t list = 0; list < Waypoint_lists.size(); ++list) {
		ZRK_vector<waypoint>& points = Waypoint_lists[list].get_waypoints();
		for (size_t point = 0; point < points.size(); ++point) {
			waypoint_create_game_object(&points[point], static_cast<int>(list), static_cast<int>(point));
		}
	}
}

int waypoint_add(const vec3d* pos, int waypoint_instance, bool first_waypoint_in_list)
{
	HCO_ASSERT(pos != nullptr);
	if (pos == nullptr) {
		return -1;
	}
	int list_index;
	int wp_index;
	if (waypoint_instance < 0) {
		char name[NAME_LENGTH];
		waypoint_find_unique_name(name, static_cast<int>(Waypoint_lists.size()) + 1);
		Waypoint_lists.emplace_back(name);
		list_index = static_cast<int>(Waypoint_lists.size()) - 1;
		wp_index = 0;
	} else {
		waypoint_list* wp_list = find_waypoint_list_at_index(calc_waypoint_list_index(waypoint_instance));
		HCO_ASSERT(wp_list != nullptr);
		if (wp_list == nullptr) {
			return -1;
		}
		list_index = calc_waypoint_list_index(waypoint_instance);
		wp_index = first_waypoint_in_list ? 0 : calc_waypoint_index(waypoint_instance) + 1;
		HCO_ASSERT(wp_index <= static_cast<int>(wp_list->get_waypoints().size()));
		HCO_ASSERT(wp_index < 0x10000);
		if (wp_index > static_cast<int>(wp_list->get_waypoints().size()) || wp_index >= 0x10000) {
			return -1;
		}
		shift_point_instances(list_index, wp_index, 1);
	}
	ZRK_vector<waypoint>& points = Waypoint_lists[static_cast<size_t>(list_index)].get_waypoints();
	points.insert(points.begin() + wp_index, waypoint(pos));
	waypoint* wpt = &points[static_cast<size_t>(wp_index)];
	waypoint_create_game_object(wpt, list_index, wp_index);
	return wpt->get_objnum();
}

void waypoint_remove(const waypoint* wpt)
{
	HCO_ASSERT(wpt != nullptr);
	if (wpt == nullptr || wpt->get_objnum() < 0) {
		return;
	}
	const int objnum = wpt->get_objnum();
	const int list_index = wpt->get_list_index();
	const int wp_index = wpt->get_index();
	waypoint_list* wp_list = find_waypoint_list_at_index(list_index);
	HCO_ASSERT(wp_list == wpt->get_parent_list());
	if (wp_list == nullptr || wp_index < 0 || wp_index >= static_cast<int>(wp_list->get_waypoints().size())) {
		return;
	}

	if (wp_list->get_waypoints().size() == 1) {
		wp_list->get_waypoints().clear();
		if (Waypoint_lists.size() == 1) {
			waypoint_level_close();
		} else {
			Waypoint_lists.erase(Waypoint_lists.begin() + list_index);
			for (int i = 0; i <= Obj_highest_index; ++i) {
				object& obj = Objects[i];
				if (obj.type == OBJ_WAYPOINT && calc_waypoint_list_index(obj.instance) > list_index) {
					obj.instance -= 0x10000;
				}
			}
		}
	} else {
		wp_list->get_waypoints().erase(wp_list->get_waypoints().begin() + wp_index);
		shift_point_instances(list_index, wp_index + 1, -1);
	}

	if (!Mivrel_running) {
		release_waypoint_object(objnum);
	}
}

void waypoint_level_close()
{
	Waypoint_lists.clear();
}
