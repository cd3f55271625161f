// Waypoint lists: composed point names and their look-up, list naming, and the object instances
// that must keep naming the same points when points and lists are inserted or removed.

#include "waypoint/waypoint.h"

#include "cfile/cfile_fixture.h"
#include "globalincs/systemvars.h"
#include "object/object.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class Waypoints : public test::CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		write_user("data/debug_filter.cfg", "+waypoints\n");
		m_log.emplace(true);
		presenter->setDefaultAnswer(0);
		clear_objects();
		Waypoint_lists.clear();
		waypoint_reset_net_signature();
	}

	void TearDown() override
	{
		Waypoint_lists.clear();
		clear_objects();
		m_log.reset();
		CFileTest::TearDown();
	}

	static void clear_objects()
	{
		obj_init();
	}

	// A list of `count` points with their objects, at x = 0, 10, 20 ...; returns its index.
	static int add_list(const char* name, int count)
	{
		ZRK_vector<vec3d> points;
		for (int i = 0; i < count; ++i) {
			points.push_back(vm_make_vec(10.0f * static_cast<float>(i), 0.0f, 0.0f));
		}
		waypoint_add_list(name, points);
		const int list = static_cast<int>(Waypoint_lists.size()) - 1;
		ZRK_vector<waypoint>& wps = Waypoint_lists.back().get_waypoints();
		for (size_t i = 0; i < wps.size(); ++i) {
			waypoint_create_game_object(&wps[i], list, static_cast<int>(i));
		}
		return list;
	}

	bool warned(const std::string& text) { return box_contains(text); }
	std::string log() const { return m_log->contents(); }

	// Opened after the filter that turns the "waypoints" category on is written.
	std::optional<test::ScopedLog> m_log;
};

TEST_F(Waypoints, ComposedNamesFindTheirPointOrExplainWhyNot)
{
	add_list("Alpha", 3);
	char name[NAME_LENGTH];
	for (int n = 1; n <= 3; ++n) {
		waypoint_stuff_name(name, Waypoint_lists[0], n);
		EXPECT_EQ(std::string(name), "Alpha:" + std::to_string(n));
	}

	struct Case {
		const char* name;
		int point; // -1: none
		const char* debug_line;
	};
	const Case cases[] = {
		{"alpha:2", 1, nullptr},
		{"Alpha:3", 2, nullptr},
		{"Alpha:0", -1, "possible error with waypoint name 'Alpha:0': waypoint number is out of range\n"},
		{"Alpha:4", -1, "possible error with waypoint name 'Alpha:4': waypoint number is out of range\n"},
		{"Alpha:", -1, "possible error with waypoint name 'Alpha:': no waypoint number after the colon\n"},
		{"Alpha:x", -1, "possible error with waypoint name 'Alpha:x': string after the colon is not a number\n"},
		{"Alph:1", -1, nullptr},
		{"Alpha", -1, nullptr},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		const waypoint* found = find_waypoint_with_name(c.name);
		if (c.point < 0) {
			EXPECT_EQ(found, nullptr);
		} else {
			EXPECT_EQ(found, &Waypoint_lists[0].get_waypoints()[static_cast<size_t>(c.point)]);
		}
		if (c.debug_line != nullptr) {
			EXPECT_NE(log().find(c.debug_line), std::string::npos);
		}
	}
}

TEST_F(Waypoints, PointNumbersOutsideOneTo999AreReportedAndLeaveNoName)
{
	add_list("Alpha", 1);
	for (int n : {0, -3, 1000, 4711}) {
		SCOPED_TRACE(n);
		presenter->boxes.clear();
		char name[NAME_LENGTH] = "junk";
		waypoint_stuff_name(name, Waypoint_lists[0], n);
		EXPECT_STREQ(name, "");
		EXPECT_TRUE(warned(n < 1 ? "A waypoint number must be at least 1!"
		                         : "This waypoint number has more than three digits!"));
	}
	char name[NAME_LENGTH];
	waypoint_stuff_name(name, Waypoint_lists[0], 999);
	EXPECT_STREQ(name, "Alpha:999");
}

TEST_F(Waypoints, LongNamesAreCutToLeaveRoomForThePointNumber)
{
	const std::string thirty(30, 'x');
	const std::string forty(40, 'y');
	waypoint_list list;
	list.set_name(thirty.c_str());
	EXPECT_EQ(std::string(list.get_name()), thirty) << "31 characters or fewer are kept whole";
	char name[NAME_LENGTH];
	waypoint_stuff_name(name, list, 999);
	EXPECT_EQ(std::string(name), std::string(27, 'x') + ":999");

	list.set_name(forty.c_str());
	EXPECT_EQ(std::string(list.get_name()), std::string(27, 'y'));
}

TEST_F(Waypoints, InsertingAPointMovesTheInstancesOfTheLaterPoints)
{
	add_list("Alpha", 3);
	const int before1 = Waypoint_lists[0].get_waypoints()[1].get_objnum();
	const int before2 = Waypoint_lists[0].get_waypoints()[2].get_objnum();

	const vec3d pos = vm_make_vec(5.0f, 0.0f, 0.0f);
	const int objnum = waypoint_add(&pos, calc_waypoint_instance(0, 0));
	ASSERT_GE(objnum, 0);
	EXPECT_EQ(Objects[objnum].type, OBJ_WAYPOINT);
	EXPECT_EQ(Objects[objnum].instance, calc_waypoint_instance(0, 1));
	EXPECT_EQ(Objects[before1].instance, calc_waypoint_instance(0, 2));
	EXPECT_EQ(Objects[before2].instance, calc_waypoint_instance(0, 3));
	ASSERT_EQ(Waypoint_lists[0].get_waypoints().size(), 4u);
	EXPECT_EQ(Waypoint_lists[0].get_waypoints()[1].get_pos()->x, 5.0f);
	EXPECT_EQ(find_waypoint_with_name("Alpha:4")->get_objnum(), before2);

	// At the front of the list.
	const int first = waypoint_add(&pos, calc_waypoint_instance(0, 2), true);
	EXPECT_EQ(Objects[first].instance, calc_waypoint_instance(0, 0));
	EXPECT_EQ(Objects[objnum].instance, calc_waypoint_instance(0, 2));
}

TEST_F(Waypoints, RemovingTheLastPointOfAListRemovesTheListAndRenumbersTheLaterOnes)
{
	for (bool editor : {false, true}) {
		SCOPED_TRACE(editor ? "editor" : "game");
		test::ScopedValue<bool> running(Mivrel_running, editor);
		Waypoint_lists.clear();
		clear_objects();
		add_list("One", 2);
		add_list("Two", 1);
		add_list("Three", 2);
		const int gone = Waypoint_lists[1].get_waypoints()[0].get_objnum();
		const int third = Waypoint_lists[2].get_waypoints()[1].get_objnum();

		waypoint_remove(&Waypoint_lists[1].get_waypoints()[0]);
		ASSERT_EQ(Waypoint_lists.size(), 2u);
		EXPECT_STREQ(Waypoint_lists[1].get_name(), "Three");
		EXPECT_EQ(Waypoint_lists[1].get_waypoints()[1].get_list_index(), 1);
		EXPECT_EQ(Objects[third].instance, calc_waypoint_instance(1, 1));
		// The editor deletes the object itself.
		EXPECT_EQ(Objects[gone].type, editor ? OBJ_WAYPOINT : OBJ_NONE);
	}
}

TEST_F(Waypoints, RemovingAMiddlePointRenumbersTheRestAndTheOnlyListGoesWhenEmptied)
{
	add_list("Alpha", 3);
	const int last = Waypoint_lists[0].get_waypoints()[2].get_objnum();
	waypoint_remove(&Waypoint_lists[0].get_waypoints()[1]);
	ASSERT_EQ(Waypoint_lists[0].get_waypoints().size(), 2u);
	EXPECT_EQ(Objects[last].instance, calc_waypoint_instance(0, 1));
	EXPECT_EQ(Waypoint_lists[0].get_waypoints()[1].get_pos()->x, 20.0f);

	waypoint_remove(&Waypoint_lists[0].get_waypoints()[0]);
	waypoint_remove(&Waypoint_lists[0].get_waypoints()[0]);
	EXPECT_TRUE(Waypoint_lists.empty());
}

TEST_F(Waypoints, ANewPathTakesTheFirstFreeNumberFromTheListCountPlusOne)
{
	add_list("Waypoint path 1", 1);
	add_list("Waypoint path 3", 1);
	const vec3d pos = vm_zero_vector;
	const int objnum = waypoint_add(&pos, -1);
	ASSERT_EQ(Waypoint_lists.size(), 3u);
	EXPECT_STREQ(Waypoint_lists[2].get_name(), "Waypoint path 4");
	EXPECT_EQ(Objects[objnum].instance, calc_waypoint_instance(2, 0));
	EXPECT_NE(find_matching_waypoint_list("WAYPOINT PATH 4"), nullptr);
}

TEST_F(Waypoints, DuplicateAndEmptyListsAreRefused)
{
	add_list("Alpha", 1);
	waypoint_add_list("ALPHA", {vm_zero_vector});
	EXPECT_TRUE(warned("Waypoint list 'ALPHA' already exists in this mission!  Not adding the new list..."));
	waypoint_add_list("Beta", {});
	EXPECT_TRUE(warned("Waypoint list 'Beta' has no waypoints!  Not adding the list..."));
	EXPECT_EQ(Waypoint_lists.size(), 1u);
}

TEST_F(Waypoints, LookupsRejectIndexesOutOfRange)
{
	add_list("Alpha", 2);
	EXPECT_EQ(find_waypoint_list_at_index(-1), nullptr);
	EXPECT_EQ(find_waypoint_list_at_index(1), nullptr);
	EXPECT_EQ(find_waypoint_at_indexes(0, 2), nullptr);
	EXPECT_EQ(find_waypoint_with_instance(-1), nullptr);
	EXPECT_EQ(find_waypoint_with_instance(calc_waypoint_instance(0, 1)), &Waypoint_lists[0].get_waypoints()[1]);
	int index = 7;
	EXPECT_EQ(find_waypoint_list_with_instance(calc_waypoint_instance(3, 0), &index), nullptr);
	EXPECT_EQ(index, -1);
	EXPECT_EQ(find_index_of_waypoint_list(&Waypoint_lists[0]), 0);
	waypoint_list outside;
	EXPECT_EQ(find_index_of_waypoint_list(&outside), -1);

	// A point without an object keeps its own position; with one, the object's counts.
	waypoint loose(&Waypoint_lists[0].get_waypoints()[1].get_pos()[0]);
	EXPECT_EQ(loose.get_list_index(), -1);
	EXPECT_EQ(loose.get_parent_list(), nullptr);
	Objects[Waypoint_lists[0].get_waypoints()[0].get_objnum()].pos.y = 3.0f;
	EXPECT_EQ(Waypoint_lists[0].get_waypoints()[0].get_pos()->y, 3.0f);
}

TEST_F(Waypoints, EachPointObjectKeepsTheNextNetworkSignature)
{
	add_list("Alpha", 2);
	add_list("Beta", 1);
	const ushort expected[] = {0x7000, 0x7001, 0x7002};
	size_t i = 0;
	for (const waypoint_list& list : Waypoint_lists) {
		for (const waypoint& point : list.get_waypoints()) {
			EXPECT_EQ(Objects[point.get_objnum()].net_signature, expected[i++]) << point.get_objnum();
		}
	}
}

TEST_F(Waypoints, NetworkSignaturesWrapWithinTheirRange)
{
	ushort signature = 0;
	for (int i = 0; i < 4095; ++i) {
		signature = waypoint_next_net_signature();
	}
	EXPECT_EQ(signature, 0x7FFE);
	EXPECT_EQ(waypoint_next_net_signature(), 0x7000);
}

} // namespace
