#pragma once
// Waypoint lists: named paths of points that ships fly along. Every point also owns an
// OBJ_WAYPOINT object slot whose instance encodes (list index << 16) | point index, so that points
// can be picked, moved and measured like any other object; that encoding is the stable reference,
// since the lists are held by value and move when lists or points are added or removed.

#include "globalincs/types.h"
#include "math/vecmat.h"

class waypoint_list;

class waypoint {
  public:
	waypoint();
	explicit waypoint(const vec3d* position);

	// Through the object while there is one: the editor and scripts move the object.
	const vec3d* get_pos() const;
	void set_pos(const vec3d* pos);
	int get_objnum() const { return m_objnum; }
	// Decoded from the object's instance; -1 without an object or with a negative instance.
	int get_list_index() const;
	int get_index() const;
	// The list the object names; null without an object or for an instance out of range.
	waypoint_list* get_parent_list() const;

  private:
	vec3d m_position;
	int m_objnum;

	friend void waypoint_create_game_object(waypoint* wpt, int list_index, int wpt_index);
};

class waypoint_list {
  public:
	waypoint_list();
	explicit waypoint_list(const char* name);

	const char* get_name() const { return m_name; }
	// A name of 32 or more characters keeps only its first 27, so that ":999" still fits.
	void set_name(const char* name);

	ZRK_vector<waypoint>& get_waypoints() { return m_waypoints; }
	const ZRK_vector<waypoint>& get_waypoints() const { return m_waypoints; }

	bool get_no_draw_lines() const { return m_no_draw_lines; }
	void set_no_draw_lines(bool no_draw_lines) { m_no_draw_lines = no_draw_lines; }

	bool get_color_custom() const { return m_has_custom_color; }
	void clear_custom_color() { m_has_custom_color = false; }
	int get_red() const { return m_red; }
	int get_green() const { return m_green; }
	int get_blue() const { return m_blue; }
	void set_color(int red, int green, int blue);

	const ZRK_string& get_layer() const { return m_layer; }
	void set_layer(ZRK_string layer) { m_layer = std::move(layer); }

  private:
	char m_name[NAME_LENGTH];
	ZRK_vector<waypoint> m_waypoints;
	bool m_no_draw_lines = false;
	bool m_has_custom_color = false;
	int m_red = 255;
	int m_green = 255;
	int m_blue = 255;
	ZRK_string m_layer = "Default";
};

extern ZRK_vector<waypoint_list> Waypoint_lists;

// The longest list name a composed point name keeps, leaving room for ":999".
constexpr int MAX_WAYPOINT_NAME_PREFIX = 27;

// Object instance encoding.
int calc_waypoint_instance(int waypoint_list_index, int waypoint_index);
void calc_waypoint_indexes(int waypoint_instance, int& waypoint_list_index, int& waypoint_index);
int calc_waypoint_list_index(int waypoint_instance);
int calc_waypoint_index(int waypoint_instance);

// Lookups; names are compared without regard to letter case. Null or -1 for none.
waypoint_list* find_matching_waypoint_list(const char* name);
int find_matching_waypoint_list_index(const char* name);
waypoint_list* find_waypoint_list_at_index(int index);
int find_index_of_waypoint_list(const waypoint_list* wp_list);
waypoint* find_waypoint_at_indexes(int list_index, int index);
waypoint* find_waypoint_at_index(waypoint_list* list, int index);
waypoint_list* find_waypoint_list_with_instance(int waypoint_instance, int* waypoint_index = nullptr);
waypoint* find_waypoint_with_instance(int waypoint_instance);
// "Alpha:2" names the second point of the list Alpha.
waypoint* find_waypoint_with_name(const char* name);

// The name of point n (1 to 999) of a list: its name cut to 27 characters, ':' and n. Other
// numbers are reported and leave the name empty.
void waypoint_stuff_name(char* dest, const waypoint_list& wp_list, int n);
void waypoint_stuff_name(ZRK_string& dest, const waypoint_list& wp_list, int n);
void waypoint_stuff_name(char* dest, int waypoint_instance);
// "Waypoint path %d" for the first number from start that no list is called.
void waypoint_find_unique_name(char* dest_name, int start_index);

// The 16-bit network signature of the next waypoint object: 0x7000 to 0x7FFE, then round again.
ushort waypoint_next_net_signature();
void waypoint_reset_net_signature();

// Appends a list read from a mission (no objects yet); a duplicate or empty list is refused with
// a warning.
void waypoint_add_list(const char* name, const ZRK_vector<vec3d>& vec_list);
// Gives every point of every list its object, after a mission is read.
void waypoint_create_game_objects();
void waypoint_create_game_object(waypoint* wpt, int list_index, int wpt_index);
// Inserts a point after the one the instance names (first in its list when first_waypoint_in_list
// is set) or, for a negative instance, as the first point of a new list; returns its object.
int waypoint_add(const vec3d* pos, int waypoint_instance, bool first_waypoint_in_list = false);
// Removes the point (and its list when it was the last point); the object goes too, except in the
// editor, which deletes it itself.
void waypoint_remove(const waypoint* wpt);
// Forgets every list; their objects go with the object table.
void waypoint_level_close();
