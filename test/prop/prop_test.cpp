// Live props: names and ids that are reused, the object each prop owns, the refusals, class
// changes and deletion, over classes built in code and a model the test writes.

#include "prop/prop.h"

#include "model/model_fixture.h"

#include "model/model.h"
#include "object/object.h"
#include "gamesequence/gamesequence.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using Flags = Object::Object_Flags;

class Props_ : public test::ModelTest {
  protected:
	void SetUp() override
	{
		ModelTest::SetUp();
		clear_objects();
		prop_tables_reset();
		props_level_close();
		write_model("pod.brm", small_model());
		start();
		add_class("Cargo Pod", "pod.brm");
		add_class("Ghost Pod", "pod.brm", true);
		add_class("Empty", "none");
		add_class(std::string(30, 'L').c_str(), "pod.brm");
		add_class("Lost Pod", "missing.brm");
	}

	void TearDown() override
	{
		props_level_close();
		prop_tables_reset();
		clear_objects();
		ModelTest::TearDown();
	}

	static void clear_objects()
	{
		obj_init();
	}

	static void add_class(const char* name, const char* model, bool no_collide = false)
	{
		prop_info pip;
		pip.name = name;
		strcpy(pip.brm_file, model);
		pip.num_detail_levels = 1;
		pip.flags.set(Prop::Info_Flags::No_collide, no_collide);
		Prop_info.push_back(pip);
	}

	static int create(int cls, const char* name = nullptr)
	{
		const vec3d pos = vm_make_vec(1.0f, 2.0f, 3.0f);
		return prop_create(&vm_identity_matrix, &pos, cls, name);
	}

	static const prop& of(int objnum) { return *Props[static_cast<size_t>(Objects[objnum].instance)]; }
};

TEST_F(Props_, NamesComeFromTheClassAndTheIdWhichIsReusedAfterADeletion)
{
	const int first = create(0);
	const int second = create(0);
	EXPECT_STREQ(of(first).prop_name, "Cargo Pod 0");
	EXPECT_STREQ(of(second).prop_name, "Cargo Pod 1");

	obj_delete(first);
	EXPECT_FALSE(Props[0].has_value());
	EXPECT_EQ(find_first_empty_prop_slot(), 0);

	const int third = create(0);
	EXPECT_EQ(Objects[third].instance, 0);
	EXPECT_STREQ(of(third).prop_name, "Cargo Pod 0");
	EXPECT_EQ(Props.size(), 2u);
}

TEST_F(Props_, ARequestedNameIsKeptUnlessALivePropHasIt)
{
	const int named = create(0, "Depot");
	EXPECT_STREQ(of(named).prop_name, "Depot");
	EXPECT_EQ(prop_name_lookup("DEPOT"), Objects[named].instance);
	const int again = create(0, "depot");
	EXPECT_STREQ(of(again).prop_name, "Cargo Pod 1");
	EXPECT_EQ(prop_name_lookup("Nothing"), -1);
}

TEST_F(Props_, LongClassNamesAreCutToFitTheId)
{
	for (int i = 0; i < 12; ++i) {
		create(0);
	}
	const int objnum = create(3);
	EXPECT_EQ(Objects[objnum].instance, 12);
	EXPECT_EQ(std::string(of(objnum).prop_name), std::string(28, 'L') + " 12");
}

TEST_F(Props_, APropIsAnImmobileObjectWithInfiniteMass)
{
	struct Case {
		int cls;
		bool collides;
	};
	for (const Case& c : {Case{0, true}, Case{1, false}}) {
		SCOPED_TRACE(Prop_info[static_cast<size_t>(c.cls)].name);
		const int objnum = create(c.cls);
		ASSERT_GE(objnum, 0);
		const object& obj = Objects[objnum];
		EXPECT_EQ(obj.type, OBJ_PROP);
		EXPECT_TRUE(obj.flags[Flags::Renders]);
		EXPECT_TRUE(obj.flags[Flags::Physics]);
		EXPECT_TRUE(obj.flags[Flags::Immobile]);
		EXPECT_EQ(obj.flags[Flags::Collides], c.collides);
		EXPECT_EQ(obj.radius, 12.0f);
		EXPECT_EQ(obj.pos.z, 3.0f);
		EXPECT_TRUE(std::isinf(obj.phys_info.mass));
		EXPECT_EQ(obj.hull_strength, 0.0f);
		EXPECT_EQ(of(objnum).objnum, objnum);
		EXPECT_GE(of(objnum).model_instance_num, 0);
		EXPECT_GE(Prop_info[static_cast<size_t>(c.cls)].model_num, 0);
		EXPECT_EQ(of(objnum).layer, "Default");
	}
}

TEST_F(Props_, AClassWithoutAReadableModelIsRefusedWithAReport)
{
	EXPECT_EQ(create(2), -1);
	EXPECT_TRUE(warned("Cannot create prop Empty; brm file is not valid"));
	EXPECT_TRUE(Props.empty());

	// A missing file is the loader's report; the prop's slot is given back.
	presenter->boxes.clear();
	EXPECT_EQ(create(4), -1);
	EXPECT_FALSE(presenter->boxes.empty());
	EXPECT_EQ(find_first_empty_prop_slot(), 0);
	EXPECT_EQ(Num_objects, 0);

	// A class change to it keeps the prop as it was.
	const int objnum = create(0);
	change_prop_type(Objects[objnum].instance, 4);
	EXPECT_EQ(of(objnum).prop_info_index, 0);
}

TEST_F(Props_, ChangingTheClassTurnsCollisionsOnOrOffOnlyAcrossNoCollide)
{
	struct Case {
		int from;
		int to;
		bool collides_before; // as set on the object before the change
		bool collides_after;
	};
	const Case cases[] = {
		{1, 0, false, true},  // no-collide to colliding: on
		{0, 1, true, false},  // colliding to no-collide: off
		{0, 3, false, false}, // between colliding classes: left alone
		{0, 3, true, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
		const int objnum = create(c.from);
		Objects[objnum].flags.set(Flags::Collides, c.collides_before);
		change_prop_type(Objects[objnum].instance, c.to);
		EXPECT_EQ(of(objnum).prop_info_index, c.to);
		EXPECT_EQ(Objects[objnum].flags[Flags::Collides], c.collides_after);
	}
}

TEST_F(Props_, LookupsOfFreeOrMissingIds)
{
	const int objnum = create(0);
	EXPECT_EQ(prop_id_lookup(-1), nullptr);
	EXPECT_EQ(prop_id_lookup(1), nullptr);
	EXPECT_EQ(prop_id_lookup(0), &*Props[0]);
	prop_delete(objnum);
	EXPECT_EQ(prop_id_lookup(0), nullptr);
	props_level_close();
	EXPECT_TRUE(Props.empty());
}

TEST_F(Props_, OnlyAMultiplayerGameGivesPropsNetworkSignatures)
{
	prop_reset_net_signature();
	EXPECT_EQ(Objects[create(0)].net_signature, 0);
	test::ScopedValue<int> mode(Game_mode, GM_MULTIPLAYER);
	EXPECT_EQ(Objects[create(0)].net_signature, 0x4000) << "the single-player prop took no signature";
	EXPECT_EQ(Objects[create(0)].net_signature, 0x4001);
}

} // namespace
