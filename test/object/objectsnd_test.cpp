// Object-linked sounds: positions that stay put while others come and go, the used list in order
// of assignment, the full table, refusals, positions that name no record, the playing count,
// release on object deletion, and the two console commands.

#include "object/objectsnd.h"

#include "cfile/cfile_fixture.h"
#include "cmdline/cmdline.h"
#include "debugconsole/console.h"
#include "object/object.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

const vec3d Offset = vm_make_vec(1.0f, 2.0f, 3.0f);

class ObjectSounds : public test::CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		write_user("data/debug_filter.cfg", "+Sound\n");
		m_log.emplace(true);
		presenter->setDefaultAnswer(0);
		m_sound.emplace(Sound_enabled, true);
		obj_init();
		reset_state();
	}

	void TearDown() override
	{
		obj_init();
		reset_state();
		m_sound.reset();
		m_log.reset();
		CFileTest::TearDown();
	}

	static void reset_state()
	{
		Obj_snd_enabled = 1;
		Obj_snd_level_inited = false;
		Max_obj_sounds_playing = -1;
		Doppler_enabled = true;
		for (object_sound& record : Objsnds) {
			record = object_sound();
		}
		object_sound_level_init();
	}

	static int create(int type = OBJ_SHIP)
	{
		const int objnum = obj_create(type, -1, -1, nullptr, nullptr, 1.0f, flagset<Object::Object_Flags>());
		obj_merge_created_list();
		return objnum;
	}

	// The table indices of the used list, in list order.
	static std::vector<int> used_list()
	{
		std::vector<int> order;
		for (const object_sound* osp = Objsnd_used_list.next; osp != &Objsnd_used_list; osp = osp->next) {
			order.push_back(static_cast<int>(osp - Objsnds));
		}
		return order;
	}

	std::string log() const { return m_log->contents(); }

	std::optional<test::ScopedLog> m_log;
	std::optional<test::ScopedValue<bool>> m_sound;
};

TEST_F(ObjectSounds, PositionsStayPutAndAFreedPositionIsTakenFirst)
{
	const int ship = create();
	const int other = create();
	ASSERT_EQ(object_sound_assign(ship, gamesnd_id(10), &Offset), 0);
	ASSERT_EQ(object_sound_assign(other, gamesnd_id(11), &Offset), 0);
	ASSERT_EQ(object_sound_assign(ship, gamesnd_id(12), &Offset, 0x8), 1);
	ASSERT_EQ(object_sound_assign(ship, gamesnd_id(13), &Offset), 2);
	EXPECT_EQ(Objects[ship].objsnd_num, (ZRK_vector<int>{0, 2, 3}));
	EXPECT_EQ(used_list(), (std::vector<int>{0, 1, 2, 3}));
	EXPECT_EQ(Objsnds[2].flags, 0x8 | OS_USED) << "the owner's flags are kept beside the in-use bit";
	EXPECT_EQ(Objsnds[2].objnum, ship);
	EXPECT_EQ(Objsnds[2].timestamp, 1);
	EXPECT_EQ(Objsnds[2].instance, -1);

	object_sound_delete(&Objects[ship], 1);
	EXPECT_EQ(Objects[ship].objsnd_num, (ZRK_vector<int>{0, -1, 3})) << "later positions keep their place";
	EXPECT_EQ(used_list(), (std::vector<int>{0, 1, 3}));
	EXPECT_EQ(Objsnds[2].objnum, -1);
	EXPECT_EQ(Objsnds[2].flags, 0);

	// The vacated position and the first free record are reused; the record joins the list's tail.
	EXPECT_EQ(object_sound_assign(ship, gamesnd_id(14), &Offset), 1);
	EXPECT_EQ(Objects[ship].objsnd_num, (ZRK_vector<int>{0, 2, 3}));
	EXPECT_EQ(used_list(), (std::vector<int>{0, 1, 3, 2}));
	EXPECT_EQ(Objsnds[2].id, gamesnd_id(14));
}

TEST_F(ObjectSounds, AFullTableRefusesWithItsLogLineAndLeavesTheChosenPositionEmpty)
{
	const int ship = create();
	const int other = create();
	for (int i = 0; i < MAX_OBJ_SOUNDS; ++i) {
		ASSERT_EQ(object_sound_assign(ship, gamesnd_id(1), &Offset), i);
	}
	EXPECT_EQ(object_sound_find_free(), -1);
	EXPECT_EQ(log().find("No free object-linked sounds"), std::string::npos);

	EXPECT_EQ(object_sound_assign(other, gamesnd_id(1), &Offset), -1);
	EXPECT_EQ(Objects[other].objsnd_num, (ZRK_vector<int>{-1}));
	EXPECT_NE(log().find("SOUND ==> No free object-linked sounds left\n"), std::string::npos) << log();

	object_sound_delete(&Objects[ship], 100);
	EXPECT_EQ(object_sound_find_free(), 100);
	EXPECT_EQ(object_sound_assign(other, gamesnd_id(1), &Offset), 0) << "the empty position is taken again";
	EXPECT_EQ(Objects[other].objsnd_num, (ZRK_vector<int>{100}));
}

TEST_F(ObjectSounds, RefusedAssignmentsChangeNothing)
{
	const int ship = create();
	struct Case {
		const char* what;
		int objnum;
		int sound;
		int enabled;
	};
	const Case cases[] = {
		{"no object", -1, 1, 1},
		{"past the table", MAX_OBJECTS, 1, 1},
		{"no sound", ship, -1, 1},
		{"sounds switched off", ship, 1, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Obj_snd_enabled = c.enabled;
		EXPECT_EQ(object_sound_assign(c.objnum, gamesnd_id(c.sound), &Offset), -1);
		EXPECT_TRUE(Objects[ship].objsnd_num.empty());
		EXPECT_TRUE(used_list().empty());
	}
}

TEST_F(ObjectSounds, WithoutASoundLayerTheFirstAssignmentSwitchesLaterOnesOff)
{
	Sound_enabled = false;
	Obj_snd_level_inited = false;
	const int ship = create();
	EXPECT_EQ(object_sound_assign(ship, gamesnd_id(1), &Offset), 0);
	EXPECT_EQ(Obj_snd_enabled, 0);
	Sound_enabled = true;
	EXPECT_EQ(object_sound_assign(ship, gamesnd_id(1), &Offset), -1) << "they stay off";
}

TEST_F(ObjectSounds, TheLevelStartChoosesHowManySoundsMayPlay)
{
	struct Case {
		int no_enhanced;
		bool openal_soft;
		int expected;
	};
	for (const Case& c : {Case{0, true, 12}, Case{1, true, 5}, Case{0, false, 5}}) {
		SCOPED_TRACE(c.expected);
		test::ScopedValue<int> option(Cmdline_no_enhanced_sound, c.no_enhanced);
		test::ScopedValue<bool> device(objectsnd_seam::device_is_openal_soft, c.openal_soft);
		Max_obj_sounds_playing = -1;
		object_sound_level_init();
		EXPECT_EQ(Max_obj_sounds_playing, c.expected);
		object_sound_level_init();
		EXPECT_EQ(Max_obj_sounds_playing, c.expected) << "chosen once";
	}
}

TEST_F(ObjectSounds, PositionsThatNameNoRecordAreLeftAlone)
{
	const int ship = create();
	ASSERT_EQ(object_sound_assign(ship, gamesnd_id(1), &Offset), 0);
	Objsnds[0].instance = 42;
	Num_obj_sounds_playing = 1;
	// A released position, a stored index past the table and positions below -1 or past the end.
	Objects[ship].objsnd_num.push_back(-1);
	Objects[ship].objsnd_num.push_back(MAX_OBJ_SOUNDS + 7);

	object_sound_delete(&Objects[ship], 1);
	object_sound_delete(&Objects[ship], 2);
	object_sound_delete(&Objects[ship], 3);
	object_sound_stop(&Objects[ship], -4);
	EXPECT_EQ(Objects[ship].objsnd_num, (ZRK_vector<int>{0, -1, MAX_OBJ_SOUNDS + 7}));
	EXPECT_EQ(Objsnds[0].instance, 42);
	EXPECT_EQ(used_list(), (std::vector<int>{0}));

	presenter->boxes.clear();
	object_sound_stop(&Objects[ship], 3);
	ASSERT_FALSE(presenter->boxes.empty());
	EXPECT_NE(presenter->boxes.back().message.find("Object sound index 3 is bigger than the actual size 3!"),
		std::string::npos);
	EXPECT_EQ(Objsnds[0].instance, 42);

	// Deleting by type skips what names no record too.
	object_sound_delete_type(ship);
	EXPECT_EQ(Objects[ship].objsnd_num, (ZRK_vector<int>{-1, -1, MAX_OBJ_SOUNDS + 7}));
	EXPECT_TRUE(used_list().empty());
}

TEST_F(ObjectSounds, StoppingCountsDownOnlyForTheKindsThatCount)
{
	struct Case {
		int type;
		bool counts;
	};
	const Case cases[] = {
		{OBJ_SHIP, true},
		{OBJ_WEAPON, true},
		{OBJ_DEBRIS, true},
		{OBJ_GHOST, true},
		{OBJ_ASTEROID, true},
		{OBJ_PROP, false},
		{OBJ_OBSERVER, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(Object_type_names[c.type]);
		const int objnum = create(c.type);
		ASSERT_EQ(object_sound_assign(objnum, gamesnd_id(1), &Offset), 0);
		ASSERT_EQ(object_sound_assign(objnum, gamesnd_id(2), &Offset), 1);
		Objsnds[Objects[objnum].objsnd_num[0]].instance = 5;
		Objsnds[Objects[objnum].objsnd_num[1]].instance = 6;
		Num_obj_sounds_playing = 2;

		object_sound_stop(&Objects[objnum], 0);
		EXPECT_EQ(Objsnds[Objects[objnum].objsnd_num[0]].instance, -1);
		EXPECT_EQ(Objsnds[Objects[objnum].objsnd_num[1]].instance, 6);
		EXPECT_EQ(Num_obj_sounds_playing, c.counts ? 1 : 2);
		object_sound_stop(&Objects[objnum], -1);
		EXPECT_EQ(Objsnds[Objects[objnum].objsnd_num[1]].instance, -1);
		EXPECT_EQ(Num_obj_sounds_playing, c.counts ? 0 : 2);
		EXPECT_EQ(used_list().size(), 2u) << "stopping keeps the records";
		object_sound_delete_type(objnum);
		EXPECT_TRUE(used_list().empty());
	}

	// The count never goes below zero, even when it was already off.
	const int ship = create();
	ASSERT_EQ(object_sound_assign(ship, gamesnd_id(1), &Offset), 0);
	Objsnds[Objects[ship].objsnd_num[0]].instance = 5;
	Num_obj_sounds_playing = 0;
	object_sound_stop(&Objects[ship], 0);
	EXPECT_EQ(Num_obj_sounds_playing, 0);
}

TEST_F(ObjectSounds, DeletingByTypeMatchesSoundAndSubsystem)
{
	ship_subsys turret;
	ship_subsys engine;
	struct Case {
		const char* what;
		int sound;
		ship_subsys* ss;
		std::vector<int> left;
	};
	const Case cases[] = {
		{"everything", -1, nullptr, {-1, -1, -1, -1}},
		{"one sound anywhere", 7, nullptr, {-1, 1, 2, -1}},
		{"anything of the turret", -1, &turret, {-1, -1, 2, 3}},
		{"one sound of the engine", 7, &engine, {0, 1, 2, -1}},
		{"a sound nobody has", 99, nullptr, {0, 1, 2, 3}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		obj_init();
		reset_state();
		const int ship = create();
		object_sound_assign(ship, gamesnd_id(7), &Offset, 0, &turret);
		object_sound_assign(ship, gamesnd_id(8), &Offset, 0, &turret);
		object_sound_assign(ship, gamesnd_id(8), &Offset, 0, &engine);
		object_sound_assign(ship, gamesnd_id(7), &Offset, 0, &engine);
		object_sound_delete_type(ship, gamesnd_id(c.sound), c.ss);
		EXPECT_EQ(Objects[ship].objsnd_num, ZRK_vector<int>(c.left.begin(), c.left.end()));
	}
	object_sound_delete_type(-1);
	object_sound_delete_type(MAX_OBJECTS);
}

TEST_F(ObjectSounds, DeletingTheObjectFreesItsRecords)
{
	const int ship = create();
	const int other = create();
	object_sound_assign(ship, gamesnd_id(1), &Offset);
	object_sound_assign(other, gamesnd_id(1), &Offset);
	object_sound_assign(ship, gamesnd_id(2), &Offset);
	obj_delete(ship);
	EXPECT_EQ(used_list(), (std::vector<int>{1}));
	EXPECT_EQ(Objsnds[0].objnum, -1);
	EXPECT_EQ(Objsnds[2].objnum, -1);
	EXPECT_EQ(object_sound_find_free(), 0);
}

TEST_F(ObjectSounds, TheWorldPositionTurnsTheOffsetWithTheObject)
{
	const int ship = create();
	Objects[ship].pos = vm_make_vec(100.0f, 0.0f, 0.0f);
	// Turned a quarter about the up axis: the ship's forward points along world +x.
	const vec3d right = vm_make_vec(0.0f, 0.0f, -1.0f);
	const vec3d up = vm_make_vec(0.0f, 1.0f, 0.0f);
	const vec3d forward = vm_make_vec(1.0f, 0.0f, 0.0f);
	vm_matrix_from_rows(&Objects[ship].orient, &right, &up, &forward);
	const vec3d offset = vm_make_vec(0.0f, 0.0f, 10.0f);
	ASSERT_EQ(object_sound_assign(ship, gamesnd_id(1), &offset), 0);
	vec3d where;
	object_sound_world_position(&where, &Objsnds[0]);
	EXPECT_FLOAT_EQ(where.x, 110.0f);
	EXPECT_FLOAT_EQ(where.y, 0.0f);
	EXPECT_FLOAT_EQ(where.z, 0.0f);
}

std::string run_command(const char* name, const char* args)
{
	dc_command* command = dc_find_command(name);
	if (command == nullptr) {
		ADD_FAILURE() << name << " is not registered";
		return "";
	}
	dc_output_reset();
	Cp = args;
	command->function();
	Cp = nullptr;
	std::string out;
	for (const auto& line : Dc_output_lines) {
		out += line + "\n";
	}
	return out;
}

TEST_F(ObjectSounds, TheObjsndCommandReportsAndToggles)
{
	struct Case {
		const char* args;
		const char* output; // within the output
		int enabled_after;
	};
	const Case cases[] = {
		{"help", "Usage: objsnd [-list]\n[-list] --  displays status of all objects with linked sounds\nwith no "
				 "parameters, object sounds are toggled on/off\n",
			1},
		// The status goes on with the rest of the line, and nothing more toggles.
		{"status", "Object sounds are: ON\n", 0},
		{"?", "Object sounds are: OFF\n", 1},
		{"--status -list", "Object sounds are: ON\nNumber object-linked sounds playing: 0\n", 1},
		{"loud", "Unknown argument 'loud'\n", 1},
		{"", "", 0},
		{"", "", 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string("objsnd ") + c.args);
		EXPECT_NE(run_command("objsnd", c.args).find(c.output), std::string::npos);
		EXPECT_EQ(Obj_snd_enabled, c.enabled_after);
	}
}

TEST_F(ObjectSounds, SwitchingSoundsOffStopsThemAndTheListShowsWhatPlays)
{
	test::ScopedValue<vec3d> eye(Eye_position, vm_make_vec(0.0f, 0.0f, 0.0f));
	const int ship = obj_create(OBJ_SHIP, -1, 3, nullptr, nullptr, 1.0f, flagset<Object::Object_Flags>());
	const int debris = create(OBJ_DEBRIS);
	const int prop = create(OBJ_PROP);
	obj_merge_created_list();
	strcpy(Ships[3].ship_name, "Alpha 1");
	const vec3d up = vm_make_vec(0.0f, 3.0f, 4.0f);
	for (int objnum : {ship, debris, prop}) {
		ASSERT_EQ(object_sound_assign(objnum, gamesnd_id(1), &up), 0);
		Objsnds[Objects[objnum].objsnd_num[0]].instance = 10 + objnum;
	}
	object_sound_assign(ship, gamesnd_id(2), &Offset); // not playing: not listed
	Objsnds[0].vol = 0.5f;
	Objsnds[0].pan = -0.25f;
	Num_obj_sounds_playing = 2;

	const std::string listed = run_command("objsnd", "-list");
	EXPECT_NE(listed.find("Object " + std::to_string(ship) +
						  " => name: Alpha 1 vol: 0.50 pan: -0.25 dist: 5.00 status: ON\n"),
		std::string::npos)
		<< listed;
	EXPECT_NE(listed.find("Object " + std::to_string(debris) + " => name: Debris vol: 0.00"), std::string::npos);
	EXPECT_NE(listed.find("Object " + std::to_string(prop) + " => name: Unknown vol: 0.00"), std::string::npos);
	EXPECT_EQ(std::count(listed.begin(), listed.end(), '>'), 3) << listed;
	EXPECT_NE(listed.find("Number object-linked sounds playing: 2\n"), std::string::npos);
	strcpy(Ships[3].ship_name, "");

	run_command("objsnd", "");
	EXPECT_EQ(Obj_snd_enabled, 0);
	for (int objnum : {ship, debris, prop}) {
		EXPECT_EQ(Objsnds[Objects[objnum].objsnd_num[0]].instance, -1);
	}
	EXPECT_EQ(Num_obj_sounds_playing, 0);
}

TEST_F(ObjectSounds, TheDopplerCommandIsABooleanSwitch)
{
	struct Case {
		const char* args;
		const char* output;
		bool after;
	};
	const Case cases[] = {
		{"", "Doppler_enabled set to FALSE\n", false},
		{"?", "Doppler_enabled = FALSE\n", false},
		{"true", "Doppler_enabled set to TRUE\n", true},
		{"--help", "Usage: doppler [bool]\nSets Doppler_enabled to true or false.", true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.args);
		EXPECT_NE(run_command("doppler", c.args).find(c.output), std::string::npos);
		EXPECT_EQ(Doppler_enabled, c.after);
	}
}

} // namespace
