#include "missioneditor/annotations.h"

#include <gtest/gtest.h>

namespace {

// Two events: event 0's formula is node 0 with children 1 and 2, and node 2 has child 3;
// event 1's formula is node 4 with child 5.
struct AnnotationsTest : ::testing::Test {
	ZRK_vector<annotation_tree_node> tree;
	annotation_events_view events;

	void SetUp() override
	{
		Event_annotations.clear();
		tree.assign(6, {});
		link(0, -1);
		link(1, 0);
		link(2, 0);
		link(3, 2);
		link(4, -1);
		link(5, 4);
		events.formulas = {0, 4};
		events.event_numbers = {0, 1};
	}
	void TearDown() override { Event_annotations.clear(); }

	// Appends `node` as the last child of `parent`.
	void link(int node, int parent)
	{
		tree[node] = {};
		tree[node].parent = parent;
		tree[node].in_use = true;
		if (parent < 0) {
			return;
		}
		int* slot = &tree[parent].first_child;
		while (*slot >= 0) {
			slot = &tree[*slot].next_sibling;
		}
		*slot = node;
	}

	static event_annotation note(int handle, const char* comment)
	{
		event_annotation annotation;
		annotation.handle = handle;
		annotation.comment = comment;
		return annotation;
	}
};

TEST_F(AnnotationsTest, PathsAndHandlesConvertBothWays)
{
	struct Case {
		int handle;
		ZRK_list<int> path;
	};
	const Case cases[] = {
		{-2, {0}},        // event 0 itself: -(root 0) - 2
		{-6, {1}},        // event 1 itself: -(root 4) - 2
		{1, {0, 0}},      // first child of event 0's formula
		{2, {0, 1}},      // second child
		{3, {0, 1, 0}},   // grandchild
		{5, {1, 0}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.handle);
		EXPECT_EQ(annotation_handle_to_path(c.handle, tree, events), c.path);
		EXPECT_EQ(annotation_path_to_handle(c.path, tree, events), c.handle);
	}
}

TEST_F(AnnotationsTest, PathsThatNameNoNodeGiveMinusOne)
{
	const ZRK_list<int> paths[] = {
		{},            // empty
		{7},           // no event had that number
		{0, 2},        // only two children
		{0, 0, 0},     // node 1 has no children
		{0, -1},       // negative position
	};
	for (const auto& path : paths) {
		EXPECT_EQ(annotation_path_to_handle(path, tree, events), -1);
	}
	events.formulas[0] = -1;
	EXPECT_EQ(annotation_path_to_handle({0}, tree, events), -1);
}

TEST_F(AnnotationsTest, HandlesThatCannotBeWalkedGiveEmptyPaths)
{
	EXPECT_TRUE(annotation_handle_to_path(-1, tree, events).empty());
	EXPECT_TRUE(annotation_handle_to_path(6, tree, events).empty());
	EXPECT_TRUE(annotation_handle_to_path(-100, tree, events).empty());

	// A cycle in the parent links must not hang the walk.
	tree[0].parent = 3;
	EXPECT_TRUE(annotation_handle_to_path(3, tree, events).empty());
}

TEST_F(AnnotationsTest, ListOperationsActOnTheFirstMatch)
{
	ZRK_vector<event_annotation> list = {note(3, "first"), note(3, "second"), note(-1, "loose")};

	ASSERT_NE(annotation_find(list, 3), nullptr);
	EXPECT_EQ(annotation_find(list, 3)->comment, "first");
	EXPECT_EQ(annotation_find(list, -1), nullptr);
	EXPECT_EQ(annotation_index(list, -1), -1);
	EXPECT_EQ(&annotation_get_or_create(list, 3), &list[0]);

	annotation_erase(list, -1);
	EXPECT_EQ(list.size(), 3u);
	annotation_erase(list, 3);
	ASSERT_EQ(list.size(), 2u);
	EXPECT_EQ(list[0].comment, "second");

	event_annotation& created = annotation_get_or_create(list, 9);
	EXPECT_EQ(created.handle, 9);
	EXPECT_TRUE(annotation_is_default(created));
	EXPECT_EQ(list.size(), 3u);
}

TEST_F(AnnotationsTest, PruneKeepsTheOrderOfTheRest)
{
	event_annotation coloured;
	coloured.r = 0;
	ZRK_vector<event_annotation> list = {note(1, ""), note(2, "a"), coloured, note(3, ""), note(4, "b")};
	annotation_prune_defaults(list);
	ASSERT_EQ(list.size(), 3u);
	EXPECT_EQ(list[0].comment, "a");
	EXPECT_EQ(list[1].r, 0);
	EXPECT_EQ(list[2].comment, "b");
}

TEST_F(AnnotationsTest, StoreAndResolveFollowEventsThatMoved)
{
	ZRK_vector<event_annotation> working = {note(3, "on a node"), note(-6, "on event 1")};
	annotations_store(working, tree, events);
	ASSERT_EQ(Event_annotations.size(), 2u);
	EXPECT_EQ(Event_annotations[0].path, (ZRK_list<int>{0, 1, 0}));
	EXPECT_EQ(Event_annotations[0].handle, -1);
	EXPECT_EQ(Event_annotations[1].path, (ZRK_list<int>{1}));

	// The dialog reopens with the two events swapped and the trees renumbered.
	ZRK_vector<annotation_tree_node> swapped(6);
	tree.swap(swapped);
	link(0, -1);
	link(1, 0);
	link(2, -1);
	link(3, 2);
	link(4, 2);
	link(5, 4);
	events.formulas = {0, 2};
	events.event_numbers = {1, 0};
	annotations_resolve(working, tree, events);
	ASSERT_EQ(working.size(), 2u);
	EXPECT_EQ(working[0].handle, 5);
	EXPECT_EQ(working[1].handle, -2);

	// Renumbering again on store gives the events' new positions.
	annotations_store(working, tree, events);
	EXPECT_EQ(Event_annotations[0].path, (ZRK_list<int>{1, 1, 0}));
	EXPECT_EQ(Event_annotations[1].path, (ZRK_list<int>{0}));
}

TEST_F(AnnotationsTest, AnAnnotationWhoseNodeWentIsPruned)
{
	ZRK_vector<event_annotation> working = {note(3, "doomed"), note(5, "kept")};
	annotations_store(working, tree, events);
	annotations_resolve(working, tree, events);

	// Node 3 is deleted from the tree before the dialog applies.
	tree[3].in_use = false;
	tree[2].first_child = -1;
	annotations_store(working, tree, events);
	ASSERT_EQ(Event_annotations.size(), 1u);
	EXPECT_EQ(Event_annotations[0].comment, "kept");

	// A stored path that no longer resolves is emptied on resolve.
	Event_annotations.push_back(note(-1, "stale"));
	Event_annotations.back().path = {0, 1, 0};
	annotations_resolve(working, tree, events);
	ASSERT_EQ(working.size(), 2u);
	EXPECT_EQ(working[1].handle, -1);
	EXPECT_TRUE(annotation_is_default(working[1]));
}

} // namespace
