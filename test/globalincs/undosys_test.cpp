#include "globalincs/undosys.h"

#include "util/recording_presenter.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// A 4-byte value, like the key bindings the control configuration saves.
struct Binding {
	short controller;
	short input;
	bool operator==(const Binding& other) const { return controller == other.controller && input == other.input; }
};

TEST(UndoItem, RevertSwapsLiveAndSavedValues)
{
	Binding live{-2, 30};
	Undo_item<Binding> item(live);
	live = {0, 5};

	const undo_result first = item.revert();
	EXPECT_EQ(live, (Binding{-2, 30}));
	EXPECT_EQ(first.first, &live);
	EXPECT_EQ(first.second, nullptr);

	// The second revert restores the value that was live before the first.
	item.revert();
	EXPECT_EQ(live, (Binding{0, 5}));
}

TEST(UndoStack, EachRevertWalksTheOtherWay)
{
	// The same value saved twice in one group: only the walk order decides what it ends as.
	std::string value = "a";
	std::string other = "x";
	Undo_stack stack;
	EXPECT_EQ(stack.save(value), 1u);
	value = "b";
	EXPECT_EQ(stack.save(other), 2u);
	other = "y";
	EXPECT_EQ(stack.save(value), 3u);
	value = "c";

	// Forward: value gets "a", other "x", then value swaps with its second copy "b".
	const undo_result first = stack.revert();
	EXPECT_EQ(value, "b");
	EXPECT_EQ(other, "x");
	EXPECT_EQ(first.first, &value);
	EXPECT_TRUE(stack.reversed());

	// Backwards from the last item: the exact state before the first revert comes back.
	const undo_result second = stack.revert();
	EXPECT_EQ(value, "c");
	EXPECT_EQ(other, "y");
	EXPECT_EQ(second.first, &value);
	EXPECT_FALSE(stack.reversed());
}

TEST(UndoStack, EmptyStackRevertsToNothing)
{
	Undo_stack stack;
	EXPECT_EQ(stack.revert(), (undo_result{nullptr, nullptr}));
	EXPECT_TRUE(stack.reversed());
}

TEST(UndoSystem, KeepsTheNewestTenSteps)
{
	Undo_system undo;
	int value = 0;
	for (int step = 1; step <= 11; ++step) {
		const size_t count = undo.save(value);
		EXPECT_EQ(count, static_cast<size_t>(std::min(step, 10))) << step;
		value = step;
	}
	for (int step = 10; step >= 1; --step) {
		const undo_result result = undo.undo();
		EXPECT_EQ(result.first, &value);
		EXPECT_EQ(value, step);
	}
	// The first change (from 0) fell off the history.
	EXPECT_EQ(undo.undo(), (undo_result{nullptr, nullptr}));
	EXPECT_EQ(value, 1);
	EXPECT_EQ(undo.redo_size(), 10u);
}

TEST(UndoSystem, OperationsOnTheHistory)
{
	struct Case {
		const char* name;
		// Applied after two saved changes (value 0 -> 1 -> 2) and one undo (value back at 1).
		void (*act)(Undo_system& undo, int& value);
		size_t undo_size;
		size_t redo_size;
		int value;
	};
	const Case cases[] = {
		{"nothing more", [](Undo_system&, int&) {}, 1, 1, 1},
		{"a new save empties the redo entries", [](Undo_system& undo, int& value) { undo.save(value); }, 2, 0, 1},
		{"saving an empty group records nothing",
			[](Undo_system& undo, int&) {
				Undo_stack empty;
				EXPECT_EQ(undo.save_stack(empty), 0u);
			},
			1, 1, 1},
		{"clear drops both lists", [](Undo_system& undo, int&) { undo.clear(); }, 0, 0, 1},
		{"clear_redo keeps the undo entries", [](Undo_system& undo, int&) { undo.clear_redo(); }, 1, 0, 1},
		{"undo with an empty history changes nothing",
			[](Undo_system& undo, int& value) {
				undo.undo();
				EXPECT_EQ(undo.undo(), (undo_result{nullptr, nullptr}));
				EXPECT_EQ(value, 0);
			},
			0, 2, 0},
	};
	for (const auto& c : cases) {
		Undo_system undo;
		int value = 0;
		undo.save(value);
		value = 1;
		undo.save(value);
		value = 2;
		undo.undo();
		ASSERT_EQ(value, 1) << c.name;

		c.act(undo, value);
		EXPECT_EQ(undo.undo_size(), c.undo_size) << c.name;
		EXPECT_EQ(undo.redo_size(), c.redo_size) << c.name;
		EXPECT_EQ(value, c.value) << c.name;
	}
}

TEST(UndoSystem, SavedGroupIsOneStep)
{
	std::array<Binding, 3> bindings{{{-2, 1}, {-2, 2}, {-1, 0}}};
	const auto before = bindings;

	Undo_system undo;
	Undo_stack group;
	for (auto& binding : bindings) {
		group.save(binding);
	}
	EXPECT_EQ(undo.save_stack(group), 1u);
	EXPECT_TRUE(group.empty());
	for (auto& binding : bindings) {
		binding = {0, 9};
	}

	const undo_result result = undo.undo();
	EXPECT_EQ(bindings, before);
	EXPECT_EQ(result.first, &bindings[2]);
	EXPECT_EQ(undo.undo_size(), 0u);
	EXPECT_EQ(undo.redo_size(), 1u);
}

} // namespace
