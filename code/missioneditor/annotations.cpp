#include "missioneditor/annotations.h"

#include <algorithm>

ZRK_vector<event_annotation> Event_annotations;

namespace {

bool in_tree(int node, const ZRK_vector<annotation_tree_node>& tree)
{
	return node >= 0 && node < static_cast<int>(tree.size());
}

void make_default(event_annotation& annotation)
{
	annotation.comment.clear();
	annotation.r = annotation.g = annotation.b = 255;
}

} // namespace

bool annotation_is_default(const event_annotation& annotation)
{
	return annotation.comment.empty() && annotation.r == 255 && annotation.g == 255 && annotation.b == 255;
}

int annotation_index(const ZRK_vector<event_annotation>& list, int handle)
{
	if (handle == -1) {
		return -1;
	}
	for (size_t i = 0; i < list.size(); ++i) {
		if (list[i].handle == handle) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

event_annotation* annotation_find(ZRK_vector<event_annotation>& list, int handle)
{
	const int index = annotation_index(list, handle);
	return index < 0 ? nullptr : &list[index];
}

event_annotation& annotation_get_or_create(ZRK_vector<event_annotation>& list, int handle)
{
	if (event_annotation* found = annotation_find(list, handle)) {
		return *found;
	}
	list.emplace_back();
	list.back().handle = handle;
	return list.back();
}

void annotation_erase(ZRK_vector<event_annotation>& list, int handle)
{
	const int index = annotation_index(list, handle);
	if (index >= 0) {
		list.erase(list.begin() + index);
	}
}

void annotation_prune_defaults(ZRK_vector<event_annotation>& list)
{
	list.erase(std::remove_if(list.begin(), list.end(), annotation_is_default), list.end());
}

int annotation_path_to_handle(const ZRK_list<int>& path, const ZRK_vector<annotation_tree_node>& tree,
	const annotation_events_view& events)
{
	if (path.empty()) {
		return -1;
	}
	auto it = path.begin();
	const auto number = std::find(events.event_numbers.begin(), events.event_numbers.end(), *it);
	if (number == events.event_numbers.end()) {
		return -1;
	}
	const auto event = static_cast<size_t>(number - events.event_numbers.begin());
	if (event >= events.formulas.size()) {
		return -1;
	}
	int node = events.formulas[event];
	if (node < 0) {
		return -1;
	}
	if (++it == path.end()) {
		return -node - 2;
	}
	for (; it != path.end(); ++it) {
		if (!in_tree(node, tree)) {
			return -1;
		}
		// A negative position can never name a sibling.
		if (*it < 0) {
			return -1;
		}
		node = tree[node].first_child;
		for (int k = *it; k > 0; --k) {
			if (!in_tree(node, tree)) {
				return -1;
			}
			node = tree[node].next_sibling;
		}
		if (!in_tree(node, tree)) {
			return -1;
		}
	}
	return node;
}

ZRK_list<int> annotation_handle_to_path(int handle, const ZRK_vector<annotation_tree_node>& tree,
	const annotation_events_view& events)
{
	ZRK_list<int> path;
	if (handle < -1) {
		for (size_t i = 0; i < events.formulas.size(); ++i) {
			if (events.formulas[i] >= 0 && events.formulas[i] + 2 == -handle) {
				path.push_back(static_cast<int>(i));
				return path;
			}
		}
		return path;
	}
	if (!in_tree(handle, tree)) {
		return path;
	}

	// Walk up to the root, remembering each node's position among its siblings; a broken or
	// cyclic parent chain gives up after as many steps as there are nodes.
	ZRK_list<int> positions;
	int node = handle;
	for (size_t steps = 0;; ++steps) {
		if (steps > tree.size()) {
			return {};
		}
		const int parent = tree[node].parent;
		if (parent < 0) {
			break;
		}
		if (!in_tree(parent, tree)) {
			return {};
		}
		int position = 0;
		int sibling = tree[parent].first_child;
		for (size_t guard = 0; sibling != node; ++guard) {
			if (!in_tree(sibling, tree) || guard > tree.size()) {
				return {};
			}
			sibling = tree[sibling].next_sibling;
			++position;
		}
		positions.push_front(position);
		node = parent;
	}
	for (size_t i = 0; i < events.formulas.size(); ++i) {
		if (events.formulas[i] == node) {
			path.push_back(static_cast<int>(i));
			path.splice(path.end(), positions);
			return path;
		}
	}
	return path;
}

void annotations_store(ZRK_vector<event_annotation>& working, const ZRK_vector<annotation_tree_node>& tree,
	const annotation_events_view& events)
{
	for (event_annotation& annotation : working) {
		const ZRK_list<int> old_path = annotation.path;
		if (annotation.handle < -1 || (in_tree(annotation.handle, tree) && tree[annotation.handle].in_use)) {
			annotation.path = annotation_handle_to_path(annotation.handle, tree, events);
		} else {
			annotation.path.clear();
			const int handle = annotation_path_to_handle(old_path, tree, events);
			if (handle != -1) {
				annotation.path = annotation_handle_to_path(handle, tree, events);
			}
		}
		if (annotation.path.empty()) {
			make_default(annotation);
		}
		annotation.handle = -1;
	}
	annotation_prune_defaults(working);
	Event_annotations = working;
}

void annotations_resolve(ZRK_vector<event_annotation>& working, const ZRK_vector<annotation_tree_node>& tree,
	const annotation_events_view& events)
{
	working = Event_annotations;
	for (event_annotation& annotation : working) {
		if (annotation.path.empty()) {
			continue;
		}
		annotation.handle = annotation_path_to_handle(annotation.path, tree, events);
		if (annotation.handle == -1) {
			make_default(annotation);
		}
	}
}
