#include "debris/debris.h"
#include "object/object.h"

#include "debugconsole/console.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "network/multi.h"
#include "object/objcollide.h"
#include "util/recording_presenter.h"

#include "util/console_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Object::Object_Flags;

flagset<Object_Flags> flags_of(std::initializer_list<Object_Flags> list)
{
	flagset<Object_Flags> f;
	for (auto flag : list) {
		f.set(flag);
	}
	return f;
}

int create(int type, int parent = -1, flagset<Object_Flags> flags = {}, bool essential = false)
{
	return obj_create(type, parent, 0, nullptr, nullptr, 1.0f, flags, essential);
}

bool in_list(const object& head, int objnum)
{
	for (const object* o = head.next; o != &head; o = o->next) {
		if (OBJ_INDEX(o) == objnum) {
			return true;
		}
	}
	return false;
}

bool in_colliders(int objnum)
{
	return std::find(Collider_list.begin(), Collider_list.end(), objnum) != Collider_list.end();
}

// Records the object sounds a deletion released, as (slot, index).
std::vector<std::pair<int, int>> Released_sounds;
void record_sound_release(object* objp, int index)
{
	Released_sounds.emplace_back(OBJ_INDEX(objp), index);
}

// Records which objects a type's deletion saw, and whether it lets the slot go.
std::vector<int> Deleted;
bool Keep_slot = false;
bool record_delete(object* objp)
{
	Deleted.push_back(OBJ_INDEX(objp));
	return !Keep_slot;
}

class ObjectTable : public ::testing::Test {
  protected:
	void SetUp() override
	{
		presenter->setDefaultAnswer(0);
		obj_set_delete_handler(OBJ_ASTEROID, nullptr);
		obj_init();
		Deleted.clear();
		Keep_slot = false;
	}
	void TearDown() override
	{
		obj_set_delete_handler(OBJ_ASTEROID, m_saved_asteroid_delete);
		obj_set_debris_expendable_check(debris_may_expire);
		obj_set_sound_release(nullptr);
		Player_obj = nullptr;
		Mivrel_running = m_saved_running;
		obj_init();
	}

	test::ScopedPresenter presenter;
	bool m_saved_running = Mivrel_running;
	// The asteroid module's own handler, which the tests borrow the type from.
	obj_delete_handler m_saved_asteroid_delete = obj_get_delete_handler(OBJ_ASTEROID);
};

TEST_F(ObjectTable, SlotsAndSignaturesAreHandedOutInOrderAndAFreedSlotGoesToTheBack)
{
	EXPECT_EQ(create(OBJ_WAYPOINT), 0);
	EXPECT_EQ(create(OBJ_WAYPOINT), 1);
	EXPECT_EQ(create(OBJ_WAYPOINT), 2);
	EXPECT_EQ(Objects[2].signature, 3);
	EXPECT_EQ(Num_objects, 3);

	const object_handle old(1);
	EXPECT_TRUE(object_handle_is_valid(old));
	obj_delete(1);
	EXPECT_FALSE(object_handle_is_valid(old));
	EXPECT_EQ(object_handle_objp_or_null(old), nullptr);
	EXPECT_EQ(Num_objects, 2);

	// Slot 1 is now the last free slot: the next creations take 3, 4, ...
	EXPECT_EQ(create(OBJ_WAYPOINT), 3);
	EXPECT_EQ(Objects[3].signature, 4);
	EXPECT_FALSE(in_list(obj_free_list, 3));
	EXPECT_TRUE(in_list(obj_free_list, 1));
}

TEST_F(ObjectTable, ParentSignatureIsTheParentsOrTheObjectsOwn)
{
	const int parent = create(OBJ_SHIP);
	const int child = create(OBJ_WEAPON, parent);
	const int orphan = create(OBJ_WEAPON);
	EXPECT_EQ(Objects[child].parent, parent);
	EXPECT_EQ(Objects[child].parent_sig, Objects[parent].signature);
	EXPECT_EQ(Objects[orphan].parent, -1);
	EXPECT_EQ(Objects[orphan].parent_sig, Objects[orphan].signature);
	EXPECT_EQ(Objects[orphan].shield_quadrant.size(), 4u);
	EXPECT_FLOAT_EQ(Objects[orphan].phys_info.mass, 10.0f);
}

TEST_F(ObjectTable, NewObjectsJoinTheUsedAndColliderListsOnlyAtTheMerge)
{
	const int objnum = create(OBJ_SHIP, -1, flags_of({Object_Flags::Collides}));
	const int sig = Objects[objnum].signature;
	EXPECT_TRUE(in_list(obj_create_list, objnum));
	EXPECT_EQ(obj_get_by_signature(sig), -1);
	EXPECT_TRUE(Objects[objnum].flags[Object_Flags::Not_in_collision]);
	EXPECT_FALSE(in_colliders(objnum));

	obj_merge_created_list();
	EXPECT_EQ(obj_get_by_signature(sig), objnum);
	EXPECT_TRUE(in_list(obj_used_list, objnum));
	EXPECT_FALSE(in_list(obj_create_list, objnum));
	EXPECT_TRUE(in_colliders(objnum));
	EXPECT_FALSE(Objects[objnum].flags[Object_Flags::Not_in_collision]);
	EXPECT_EQ(Object_check_records[objnum].signature, sig);

	obj_delete(objnum);
	EXPECT_FALSE(in_colliders(objnum));
	EXPECT_TRUE(in_list(obj_free_list, objnum));
	EXPECT_EQ(obj_get_by_signature(sig), -1);
}

TEST_F(ObjectTable, DeletingAnObjectStillOnTheCreatedListFreesIt)
{
	const int objnum = create(OBJ_PROP);
	obj_delete(objnum);
	EXPECT_TRUE(in_list(obj_free_list, objnum));
	EXPECT_EQ(Num_objects, 0);
	// A second delete of the same slot is only logged.
	obj_delete(objnum);
	EXPECT_EQ(Num_objects, 0);
}

TEST_F(ObjectTable, CollidesChangesMoveTheObjectOnAndOffTheColliderList)
{
	const int objnum = create(OBJ_SHIP, -1, flags_of({Object_Flags::Collides}));
	obj_merge_created_list();
	object* objp = &Objects[objnum];

	obj_set_flags(objp, flags_of({Object_Flags::Renders}));
	EXPECT_FALSE(in_colliders(objnum));
	EXPECT_TRUE(objp->flags[Object_Flags::Not_in_collision]);
	EXPECT_TRUE(objp->flags[Object_Flags::Renders]);

	obj_set_flags(objp, flags_of({Object_Flags::Collides, Object_Flags::Renders}));
	EXPECT_TRUE(in_colliders(objnum));
	EXPECT_FALSE(objp->flags[Object_Flags::Not_in_collision]);
	EXPECT_EQ(std::count(Collider_list.begin(), Collider_list.end(), objnum), 1);

	// Setting Collides on an observer is reported but done.
	const int observer = create(OBJ_OBSERVER);
	obj_merge_created_list();
	obj_set_flags(&Objects[observer], flags_of({Object_Flags::Collides}));
	EXPECT_TRUE(in_colliders(observer));
}

TEST_F(ObjectTable, TheDeletionRegistryRunsPerTypeAndMayKeepTheSlot)
{
	obj_set_delete_handler(OBJ_ASTEROID, record_delete);
	const int rock = create(OBJ_ASTEROID);
	const int buoy = create(OBJ_WAYPOINT);
	obj_merge_created_list();

	obj_delete(buoy);
	EXPECT_TRUE(Deleted.empty());
	EXPECT_EQ(Objects[buoy].type, OBJ_NONE);

	Keep_slot = true;
	obj_delete(rock);
	EXPECT_EQ(Deleted, std::vector<int>{rock});
	EXPECT_EQ(Objects[rock].type, OBJ_ASTEROID);

	Keep_slot = false;
	obj_delete(rock);
	EXPECT_EQ(Objects[rock].type, OBJ_NONE);
	EXPECT_EQ(Objects[rock].signature, 0);
}

TEST_F(ObjectTable, ThePlayersShipBecomesAGhostInTheGameButIsFreedInTheEditor)
{
	struct Case {
		bool editor;
		int type_after;
	};
	for (const Case& c : {Case{false, OBJ_GHOST}, Case{true, OBJ_NONE}}) {
		obj_init();
		Mivrel_running = c.editor;
		const int objnum = create(OBJ_SHIP);
		obj_merge_created_list();
		Player_obj = &Objects[objnum];
		Objects[objnum].flags.set(Object_Flags::Should_be_dead);
		obj_delete_all_that_should_be_dead();
		EXPECT_EQ(Objects[objnum].type, c.type_after) << "editor " << c.editor;
		EXPECT_EQ(in_list(obj_free_list, objnum), c.editor);
		if (!c.editor) {
			EXPECT_FALSE(Objects[objnum].flags[Object_Flags::Should_be_dead]);
		}
		// Outside a multiplayer game a ghost is never freed.
		obj_delete(objnum);
		EXPECT_EQ(Objects[objnum].type, c.type_after);
	}

	// In a multiplayer game deleting the ghost frees it.
	obj_init();
	Mivrel_running = false;
	const int objnum = create(OBJ_SHIP);
	obj_merge_created_list();
	Player_obj = &Objects[objnum];
	obj_delete(objnum);
	ASSERT_EQ(Objects[objnum].type, OBJ_GHOST);
	Objects[objnum].net_signature = 77;
	const int saved_mode = Game_mode;
	Game_mode |= GM_MULTIPLAYER;
	obj_delete(objnum);
	Game_mode = saved_mode;
	EXPECT_EQ(Objects[objnum].type, OBJ_NONE);
	EXPECT_EQ(Objects[objnum].net_signature, 0);
}

TEST_F(ObjectTable, DeleteAllThatShouldBeDeadClearsPassMarkersAndSkipsNewObjects)
{
	const int keep = create(OBJ_WAYPOINT);
	const int dead = create(OBJ_WAYPOINT);
	obj_merge_created_list();
	const int fresh = create(OBJ_WAYPOINT);
	Objects[keep].flags.set(Object_Flags::Pass_marker);
	Objects[dead].flags.set(Object_Flags::Should_be_dead);
	Objects[fresh].flags.set(Object_Flags::Should_be_dead);

	obj_delete_all_that_should_be_dead();
	EXPECT_FALSE(Objects[keep].flags[Object_Flags::Pass_marker]);
	EXPECT_EQ(Objects[keep].type, OBJ_WAYPOINT);
	EXPECT_EQ(Objects[dead].type, OBJ_NONE);
	EXPECT_EQ(Objects[fresh].type, OBJ_WAYPOINT);
}

TEST_F(ObjectTable, HighestIndexFallsToTheNextUsedSlotOrMinusOne)
{
	create(OBJ_WAYPOINT);
	create(OBJ_WAYPOINT);
	const int top = create(OBJ_WAYPOINT);
	EXPECT_EQ(Obj_highest_index, top);
	obj_delete(1);
	EXPECT_EQ(Obj_highest_index, top);
	obj_delete(top);
	EXPECT_EQ(Obj_highest_index, 0);
	obj_delete(0);
	EXPECT_EQ(Obj_highest_index, -1);
}

TEST_F(ObjectTable, OutOfRangeDeletesAreRefusedInEveryBuild)
{
	obj_delete(-1);
	obj_delete(MAX_OBJECTS);
	EXPECT_EQ(Num_objects, 0);
}

TEST_F(ObjectTable, HandlesFromSlotNumbersAndPointers)
{
	const int objnum = create(OBJ_SHIP);
	struct Case {
		object_handle handle;
		bool valid;
	};
	const Case cases[] = {
		{object_handle(), false},
		{object_handle(objnum), true},
		{object_handle(&Objects[objnum]), true},
		{object_handle(static_cast<const object*>(nullptr)), false},
		{object_handle(-3), false},
		{object_handle(MAX_OBJECTS), false},
		{object_handle(objnum + 1), false}, // a free slot has signature 0
	};
	for (const Case& c : cases) {
		EXPECT_EQ(object_handle_is_valid(c.handle), c.valid) << c.handle.objnum << "/" << c.handle.sig;
	}
}

// Fills the table to `count` objects: the given expendables first, waypoints after them.
void fill_table(int count, const std::vector<int>& expendable_types)
{
	for (int type : expendable_types) {
		create(type);
	}
	while (Num_objects < count) {
		create(OBJ_WAYPOINT);
	}
	obj_merge_created_list();
}

bool all_but_slot_0_expire(const object* objp)
{
	// The debris in slot 0 is marked never to expire.
	return OBJ_INDEX(objp) != 0;
}

std::vector<int> marked_slots(int below)
{
	std::vector<int> slots;
	for (int i = 0; i < below; ++i) {
		if (Objects[i].flags[Object_Flags::Should_be_dead]) {
			slots.push_back(i);
		}
	}
	return slots;
}

TEST_F(ObjectTable, ANearlyFullTableFreesExpendablesForEssentialObjectsOnly)
{
	// Debris in slots 0-3, weapons in 4-9; five slots free.
	std::vector<int> expendables(4, OBJ_DEBRIS);
	expendables.insert(expendables.end(), 6, OBJ_WEAPON);
	fill_table(MAX_OBJECTS - 5, expendables);
	obj_set_debris_expendable_check(all_but_slot_0_expire);

	const int plain = create(OBJ_WAYPOINT);
	EXPECT_GE(plain, 0);
	EXPECT_TRUE(marked_slots(10).empty());
	obj_delete(plain);

	// An essential object asks for 10 - 5 = 5: expiring debris first, then weapons in list order.
	EXPECT_GE(create(OBJ_SHIP, -1, {}, true), 0);
	EXPECT_EQ(marked_slots(10), (std::vector<int>{1, 2, 3, 4, 5}));
	obj_delete_all_that_should_be_dead();
	EXPECT_EQ(Num_objects, MAX_OBJECTS - 5 + 1 - 5);
}

TEST_F(ObjectTable, WithTenSlotsFreeNothingIsFreed)
{
	fill_table(MAX_OBJECTS - 10, std::vector<int>(10, OBJ_DEBRIS));
	EXPECT_GE(create(OBJ_SHIP, -1, {}, true), 0);
	EXPECT_TRUE(marked_slots(10).empty());
}

TEST_F(ObjectTable, AFullTableRefusesCreation)
{
	fill_table(MAX_OBJECTS, {});
	EXPECT_EQ(create(OBJ_WAYPOINT), -1);
	EXPECT_EQ(create(OBJ_SHIP, -1, {}, true), -1);
	EXPECT_EQ(Obj_peak_count, MAX_OBJECTS);
}

TEST_F(ObjectTable, AssigningARecordKeepsItsPlaceInTheLists)
{
	const int objnum = create(OBJ_WAYPOINT);
	obj_merge_created_list();
	Objects[objnum] = object();
	EXPECT_TRUE(in_list(obj_used_list, objnum));
}

TEST_F(ObjectTable, DeletionReleasesSoundsAndDockingLinks)
{
	Released_sounds.clear();
	obj_set_sound_release(record_sound_release);
	const int a = create(OBJ_PROP);
	const int b = create(OBJ_PROP);
	obj_merge_created_list();
	Objects[a].objsnd_num = {4, -1, 7};
	Objects[a].dock_list = new dock_instance{nullptr, 0, &Objects[b]};
	Objects[a].dock_list->next = new dock_instance{nullptr, 1, &Objects[b]};
	Objects[a].dead_dock_list = new dock_instance{nullptr, 2, &Objects[b]};

	obj_delete(a);
	EXPECT_EQ(Released_sounds, (std::vector<std::pair<int, int>>{{a, 0}, {a, 2}}));
	EXPECT_EQ(Objects[a].dock_list, nullptr);
	EXPECT_EQ(Objects[a].dead_dock_list, nullptr);

	// A record taken again is cleared of what its last object left.
	Objects[a].objsnd_num = {1};
	const int again = create(OBJ_PROP);
	while (Objects[a].type == OBJ_NONE) {
		create(OBJ_PROP);
	}
	EXPECT_GE(again, 0);
	EXPECT_TRUE(Objects[a].objsnd_num.empty());
}

TEST_F(ObjectTable, ResettingCollidersRegistersEveryLiveObjectAgain)
{
	const int a = create(OBJ_SHIP, -1, flags_of({Object_Flags::Collides}));
	const int b = create(OBJ_SHIP, -1, flags_of({Object_Flags::Collides}));
	const int c = create(OBJ_SHIP, -1, flags_of({Object_Flags::Collides}));
	obj_merge_created_list();
	Collision_pair_cache[(static_cast<uint32_t>(a) << 16) + static_cast<uint32_t>(b)] = collision_pair_cache_entry();
	Objects[b].flags.set(Object_Flags::Should_be_dead);

	obj_reset_colliders();
	EXPECT_EQ(Collider_list, (std::vector<int>{a, c}));
	EXPECT_TRUE(Collision_pair_cache.empty());
	EXPECT_EQ(Object_check_records[b].signature, 0);
	EXPECT_EQ(Object_check_records[c].signature, Objects[c].signature);
}

TEST_F(ObjectTable, ConsoleSwitches)
{
	struct Case {
		const char* command;
		const char* args;
		const char* output;
	};
	Collisions_enabled = true;
	Arc_light = true;
	const Case cases[] = {
		{"collisions", "", "Collisions_enabled set to FALSE"},
		{"collisions", "  \ttrue", "Collisions_enabled set to TRUE"},
		{"collisions", "?", "Collisions_enabled = TRUE"},
		{"arc_light", "--help",
			"Usage: arc_light [bool]Sets Arc_light to true or false.  If nothing passed, then toggles it."},
		{"arc_light", "no", "Arc_light set to FALSE"},
		{"arc_light", "status", "Arc_light = FALSE"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(std::string(c.command) + " " + c.args);
		dc_command* cmd = dc_find_command(c.command);
		ASSERT_NE(cmd, nullptr);
		const std::string out = test::console_output_of(*cmd, c.args);
		EXPECT_NE(out.find(c.output), std::string::npos) << out;
	}
	EXPECT_TRUE(Collisions_enabled);
	EXPECT_FALSE(Arc_light);
	Arc_light = true;
}

bool knows_ship_two(int shipnum)
{
	return shipnum == 2;
}

TEST_F(ObjectTable, AServerLetsOnlyShipsTheTeamSelectionKnowsBecomePlayerCapable)
{
	net_player host;
	host.flags = NETINFO_FLAG_AM_MASTER;
	net_player* const saved_net_player = Net_player;
	const int saved_mode = Game_mode;
	Net_player = &host;
	Game_mode |= GM_MULTIPLAYER;
	obj_set_team_slot_lookup(knows_ship_two);

	struct Case {
		int type;
		int instance;
		bool stored;
	};
	for (const Case& c : {Case{OBJ_SHIP, 2, true}, Case{OBJ_SHIP, 3, false}, Case{OBJ_SHIP, -1, false},
			 Case{OBJ_WAYPOINT, 2, false}}) {
		const int objnum = obj_create(c.type, -1, c.instance, nullptr, nullptr, 1.0f, {});
		obj_merge_created_list();
		obj_set_flags(&Objects[objnum], flags_of({Object_Flags::Player_capable}));
		EXPECT_EQ(Objects[objnum].flags[Object_Flags::Player_capable], c.stored) << c.type << "/" << c.instance;
	}

	// Outside a server the flag is simply stored.
	host.flags = 0;
	const int objnum = create(OBJ_WAYPOINT);
	obj_set_flags(&Objects[objnum], flags_of({Object_Flags::Player_capable}));
	EXPECT_TRUE(Objects[objnum].flags[Object_Flags::Player_capable]);

	obj_set_team_slot_lookup(nullptr);
	Game_mode = saved_mode;
	Net_player = saved_net_player;
}

} // namespace
