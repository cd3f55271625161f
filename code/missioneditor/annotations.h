#pragma once
// Comments and colours the designer attaches to mission events and to nodes of their logic trees.
// While the events dialog is open an annotation is tied to a node of the dialog's tree model; in the
// mission it is tied to a path (event index, then the position among siblings at each level) that
// survives the renumbering of events and tree nodes.

#include "globalincs/types.h"

#include <cstdint>

struct event_annotation {
	// Tree-model node; -(formula root) - 2 for the event itself; -1 while not resolved.
	int handle = -1;
	ZRK_list<int> path;
	ZRK_string comment;
	std::uint8_t r = 255;
	std::uint8_t g = 255;
	std::uint8_t b = 255;
};

// What the annotations read of the editor's logic-tree model: one entry per node handle.
struct annotation_tree_node {
	int parent = -1;
	int first_child = -1;
	int next_sibling = -1;
	bool in_use = false;
};

// What the annotations read of the events dialog: each event's formula root, and for each event
// position the number the event had when the dialog opened. The events dialog fills both.
struct annotation_events_view {
	ZRK_vector<int> formulas;
	ZRK_vector<int> event_numbers;
};

extern ZRK_vector<event_annotation> Event_annotations;

bool annotation_is_default(const event_annotation& annotation);

event_annotation* annotation_find(ZRK_vector<event_annotation>& list, int handle);
int annotation_index(const ZRK_vector<event_annotation>& list, int handle);
event_annotation& annotation_get_or_create(ZRK_vector<event_annotation>& list, int handle);
void annotation_erase(ZRK_vector<event_annotation>& list, int handle);
void annotation_prune_defaults(ZRK_vector<event_annotation>& list);

int annotation_path_to_handle(const ZRK_list<int>& path, const ZRK_vector<annotation_tree_node>& tree,
	const annotation_events_view& events);
ZRK_list<int> annotation_handle_to_path(int handle, const ZRK_vector<annotation_tree_node>& tree,
	const annotation_events_view& events);

// When the events dialog applies its changes: the working list goes back to path form into
// Event_annotations, without the annotations that lost their node or hold nothing.
void annotations_store(ZRK_vector<event_annotation>& working, const ZRK_vector<annotation_tree_node>& tree,
	const annotation_events_view& events);
// When the events dialog opens: Event_annotations copied into the working list with handles resolved.
void annotations_resolve(ZRK_vector<event_annotation>& working, const ZRK_vector<annotation_tree_node>& tree,
	const annotation_events_view& events);
