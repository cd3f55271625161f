// The animation tables: animation entries with their triggers, flags and segment trees, a table of
// bad inputs with their reports, moveables, attaching to owners, driver sets, whole files, and the
// legacy ship-table entries.

#include "animation_test_util.h"

#include "cfile/cfile_fixture.h"
#include "math/ik_solver.h"
#include "model/animation/modelanimation_driver.h"
#include "model/animation/modelanimation_moveables.h"
#include "model/animation/modelanimation_segments.h"
#include "object/object.h"
#include "parse/parse_fixture.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

namespace {

using namespace animation;

class AnimationTables : public test::ParseTest {
  protected:
	AnimationTables()
	{
		animation_reset_all();
		ship_reset_all();
	}
	~AnimationTables() override
	{
		animation_reset_all();
		ship_reset_all();
		for (object& obj : Objects) {
			obj = object();
		}
	}

	// Parses animation entries until the end of the text.
	void animations(const std::string& text)
	{
		parse_text(text);
		skip_white_space();
		while (!at_end_of_text()) {
			parseAnimation();
			skip_white_space();
		}
	}
	void moveables(const std::string& text)
	{
		parse_text(text);
		skip_white_space();
		while (!at_end_of_text()) {
			parseMoveable();
			skip_white_space();
		}
	}

	static const ParsedAnimation& parsed(const std::string& name) { return parsed_animations().at(name); }

	// Whether a report of that kind contains the text.
	bool reported(const std::string& kind, const std::string& text)
	{
		for (const test::Report& r : reports()) {
			if (r.kind == kind && r.message.find(text) != std::string::npos) {
				return true;
			}
		}
		return false;
	}
	std::string all_reports()
	{
		std::string all;
		for (const test::Report& r : reports()) {
			all += r.kind + ": " + r.message + "\n";
		}
		return all;
	}
};

TEST_F(AnimationTables, TriggerArguments)
{
	struct Case {
		const char* type;
		const char* triggeredBy;
		int subtype;
		const char* triggerName;
	};
	const Case cases[] = {
		{"docked", "Dock01", SUBTYPE_DEFAULT, "dock01"},
		{"docked", "2", 2, ""},
		{"docked", "-1", -1, ""},
		{"docking-stage-1", "", 0, ""},
		{"fighterbay", "NOT 1", -2, ""},
		{"fighterbay", "not 3", -4, ""},
		{"fighterbay", "1", 2, ""},
		{"secondary-bank", "3", 3, ""},
		{"turret-firing", "Turret01", SUBTYPE_DEFAULT, "turret01"},
		{"scripted", "Open Sesame", SUBTYPE_DEFAULT, "open sesame"},
	};
	int n = 0;
	for (const Case& c : cases) {
		const std::string name = "a" + std::to_string(n++);
		animations("$Name: " + name + "\n$Type: " + c.type + "\n+Triggered By: " + c.triggeredBy + "\n$Wait:\n+Time: 1\n");
		const ParsedAnimation& p = parsed(name);
		EXPECT_EQ(p.subtype, c.subtype) << c.type << " " << c.triggeredBy;
		EXPECT_EQ(p.triggerName, c.triggerName) << c.type << " " << c.triggeredBy;
		EXPECT_EQ(p.type, anim_parse_legacy_type_name(c.type));
		ASSERT_NE(p.animation->m_root, nullptr);
	}
	EXPECT_TRUE(reports().empty()) << all_reports();
	EXPECT_TRUE(parsed("a0").animation->m_syncMultiplayer);
	EXPECT_FALSE(parsed("a0").animation->m_isInitialType);
}

TEST_F(AnimationTables, FlagsAndTheSeamlessLoop)
{
	animations("$Name: spin\n$Type: initial\n$Flags: ( \"reset at completion\" \"Loop\" \"seamless with startup 1.5\" )\n"
			   "$Wait:\n+Time: 3\n"
			   "$Name: plain\n$Type: on-spawn\n$Flags: ( \"auto reverse\" \"pause on reverse\" \"random starting phase\" "
			   "\"seamless with startup\" )\n$Wait:\n+Time: 1\n");
	const ModelAnimation& spin = *parsed("spin").animation;
	EXPECT_EQ(spin.m_flags, AnimationFlag::Loop | AnimationFlag::SeamlessWithStartup);
	EXPECT_FLOAT_EQ(spin.m_loopStartTime, 1.5f);
	EXPECT_TRUE(spin.m_isInitialType);
	const ModelAnimation& plain = *parsed("plain").animation;
	EXPECT_EQ(plain.m_flags, AnimationFlag::AutoReverse | AnimationFlag::PauseOnReverse |
								 AnimationFlag::RandomStartingPhase | AnimationFlag::SeamlessWithStartup |
								 AnimationFlag::Loop);
	EXPECT_EQ(plain.m_loopStartTime, 0.0f);
	EXPECT_TRUE(reports().empty()) << all_reports();
}

TEST_F(AnimationTables, BadInputsAreReported)
{
	struct Case {
		const char* text;
		const char* kind;
		const char* message;
		bool kept; // the animation is in the store afterwards
	};
	const Case cases[] = {
		{"$Name: x\n$Type: sometimes\n", "Error", "Animation with unknown trigger type sometimes!", false},
		{"$Name: x\n$Type: initial\n$rotation:\n", "Error", "Unknown segment type $rotation: in animation with ID x!", true},
		{"$Name: x\n$Type: initial\n$Flags: ( \"bounce\" )\n$Wait:\n+Time: 1\n", "Warning", "Unknown flag bounce in flag list!",
			true},
		{"$Name: x\n$Type: turret-fired\n$Wait:\n+Time: 1\n", "Warning",
			"Animation trigger type turret-fired expects an auto-reset flag to be set.", true},
		{"$Name: x\n$Type: afterburner\n+Triggered By:\n$Wait:\n+Time: 1\n", "Warning",
			"Animation trigger type afterburner takes no trigger argument!", true},
		{"$Name: x\n$Type: initial\n$Rotation:\n+Angle: 10 0 0\n+Submodel: door\n", "Error",
			"Rotation must have exactly two values out of angle, velocity and time specified!", true},
		{"$Name: x\n$Type: initial\n$Axis Rotation:\n+Axis: 0 1 0\n+Angle: 10\n+Velocity: 1\n+Time: 2\n+Submodel: door\n",
			"Error", "Axis Rotation must have exactly two values out of angle, velocity and time specified!", true},
		{"$Name: x\n$Type: initial\n$Translation:\n+Time: 1\n+Submodel: door\n", "Error",
			"Translation must have exactly two values out of vector, velocity and time specified!", true},
		{"$Name: x\n$Type: initial\n$Translation:\n+Vector: 0 0 1\n+Time: 1\n+Coordinate System: Sideways\n+Submodel: d\n",
			"Warning", "Unknown translation coordinate system! Assuming 'Parent'.", true},
		{"$Name: x\n$Type: initial\n$Set Angle:\n+Angle: 10\n", "Error", "Set Angle has no target submodel!", true},
		{"$Name: x\n$Type: initial\n$Set Offset:\n+Target: 1 2 3\n", "Error", "Set Offset has no target submodel!", true},
		{"$Name: x\n$Type: initial\n$Set Orientation:\n+Angle: 1 2 3\n", "Error", "Set Orientation has no target submodel!",
			true},
		{"$Name: x\n$Type: initial\n$Rotation:\n+Angle: 1 2 3\n+Time: 2\n", "Error", "Rotation has no target submodel!", true},
		{"$Name: x\n$Type: initial\n$Translation:\n+Vector: 1 2 3\n+Time: 2\n", "Error",
			"Translation has no target submodel!", true},
		{"$Name: x\n$Type: initial\n$Inverse Kinematics:\n+Target Position: 1 2 3\n+Time: 1\n$Chain Link:\n", "Error",
			"IK chain link has no target submodel!", true},
		{"$Name: x\n$Type: initial\n$Sound During:\n+Position: 1 2 3\n$Wait:\n+Time: 1\n", "Error",
			"Supplied sound position for animation but no parent submodel. Cannot play sound as 3D without attachment to "
			"submodel.",
			true},
	};
	for (const Case& c : cases) {
		animation_reset_all();
		clear_reports();
		EXPECT_NO_THROW(animations(c.text)) << c.text;
		EXPECT_TRUE(reported(c.kind, c.message)) << c.text << "\n" << all_reports();
		EXPECT_EQ(parsed_animations().count("x") == 1, c.kept) << c.text;
	}
}

TEST_F(AnimationTables, FiredTriggersWithALoopOnlyLog)
{
	test::ScopedLog log;
	animations("$Name: recoil\n$Type: primary-fired\n$Flags: ( \"loop\" \"auto reverse\" )\n$Wait:\n+Time: 1\n");
	EXPECT_TRUE(reports().empty()) << all_reports();
	EXPECT_NE(log.contents().find("Animation recoil with trigger type primary-fired has an unexpected loop flag."),
		std::string::npos);
}

TEST_F(AnimationTables, DuplicatesKeepTheFirstDefinition)
{
	animations("$Name: door\n$Type: initial\n$Wait:\n+Time: 1\n$Name: door\n$Type: on-spawn\n$Wait:\n+Time: 2\n");
	EXPECT_EQ(parsed("door").type, Initial);
	EXPECT_TRUE(reported("Error", "Animation with name door already exists!"));
}

TEST_F(AnimationTables, ContainersPassTheirSubmodelToChildren)
{
	animations("$Name: open\n$Type: initial\n"
			   "$Segment Sequential:\n+Submodel: Door\n"
			   "  $Wait:\n  +Time: 0.5\n"
			   "  $Segment Parallel:\n"
			   "    $Set Angle:\n    +Angle: 90\n"
			   "    $Rotation:\n    +Angle: 0 90 0 +Absolute\n    +Time: 2\n    +Turret Arm: turret01\n"
			   "  +End Segment\n"
			   "  $Set Offset:\n  +Target: 0 1 0\n"
			   "+End Segment\n");
	EXPECT_TRUE(reports().empty()) << all_reports();
	auto serial = std::dynamic_pointer_cast<ModelAnimationSegmentSerial>(parsed("open").animation->m_root);
	ASSERT_NE(serial, nullptr);
	ASSERT_EQ(serial->m_segments.size(), 3u);
	auto parallel = std::dynamic_pointer_cast<ModelAnimationSegmentParallel>(serial->m_segments[1]);
	ASSERT_NE(parallel, nullptr);
	auto angle = std::dynamic_pointer_cast<ModelAnimationSegmentSetAngle>(parallel->m_segments[0]);
	ASSERT_NE(angle, nullptr);
	EXPECT_EQ(angle->m_submodel->m_name, "Door");
	EXPECT_NEAR(angle->m_angle, 1.5707964f, 1e-5f);
	auto rotation = std::dynamic_pointer_cast<ModelAnimationSegmentRotation>(parallel->m_segments[1]);
	ASSERT_NE(rotation, nullptr);
	EXPECT_TRUE(rotation->m_submodel->m_isTurret);
	EXPECT_EQ(rotation->m_mode, ModelAnimationTargetMode::Absolute);
	EXPECT_NEAR(rotation->m_targetAngle->h, 1.5707964f, 1e-5f);
	auto offset = std::dynamic_pointer_cast<ModelAnimationSegmentSetOffset>(serial->m_segments[2]);
	ASSERT_NE(offset, nullptr);
	EXPECT_EQ(offset->m_submodel->m_name, "Door");
}

TEST_F(AnimationTables, UnfinishedBlocksAndUnknownChildrenEndTheParse)
{
	animations("$Name: broken\n$Type: initial\n$Segment Sequential:\n+Submodel: door\n$Spin:\n+Speed: 4\n"
			   "$Wait:\n+Time: 1\n");
	auto serial = std::dynamic_pointer_cast<ModelAnimationSegmentSerial>(parsed("broken").animation->m_root);
	ASSERT_NE(serial, nullptr);
	// The unknown child and its key line are dropped; the wait is kept.
	ASSERT_EQ(serial->m_segments.size(), 1u);
	EXPECT_NE(std::dynamic_pointer_cast<ModelAnimationSegmentWait>(serial->m_segments[0]), nullptr);
	EXPECT_TRUE(reported("Error", "Unknown segment type $Spin: in animation with ID broken!"));
}

TEST_F(AnimationTables, EffectSegments)
{
	animations("$Name: noisy\n$Type: initial\n"
			   "$Sound During:\n+Submodel: door\n+Radius: 20\n+Position: 0 1 0\n+Flip When Reversed\n"
			   "+Don't Interrupt Playing Sounds\n$Wait:\n+Time: 2\n"
			   "$Name: reach\n$Type: initial\n"
			   "$Inverse Kinematics:\n+Target Position: 0 0 5\n+Target Orientation: 0 90 0\n+Time: 2\n"
			   "$Chain Link:\n+Submodel: arm\n+Constraint: Hinge\n+Axis: 0 2 0\n"
			   "$Chain Link:\n+Submodel: hand\n+Acceleration: 10 10 10\n+Constraint: Window\n+Window Size: 10 20 30\n");
	EXPECT_TRUE(reports().empty()) << all_reports();
	auto sound = std::dynamic_pointer_cast<ModelAnimationSegmentSoundDuring>(parsed("noisy").animation->m_root);
	ASSERT_NE(sound, nullptr);
	EXPECT_EQ(sound->m_radius, 20.0f);
	EXPECT_TRUE(sound->m_flipIfReversed);
	EXPECT_FALSE(sound->m_interruptPlaying);
	ASSERT_TRUE(sound->m_position.has_value());
	EXPECT_FALSE(sound->m_start.isValid());

	auto ik = std::dynamic_pointer_cast<ModelAnimationSegmentIK>(parsed("reach").animation->m_root);
	ASSERT_NE(ik, nullptr);
	ASSERT_EQ(ik->m_chain.size(), 2u);
	EXPECT_TRUE(ik->m_targetOrientation.has_value());
	auto* hinge = dynamic_cast<ik_constraint_hinge*>(ik->m_chain[0].constraint.get());
	ASSERT_NE(hinge, nullptr);
	EXPECT_NEAR(hinge->axis.y, 1.0f, 1e-5f);
	EXPECT_NE(dynamic_cast<ik_constraint_window*>(ik->m_chain[1].constraint.get()), nullptr);
	EXPECT_EQ(ik->m_chain[1].rotation->m_time, 2.0f);
	EXPECT_TRUE(ik->m_chain[1].rotation->m_acceleration.has_value());
	EXPECT_EQ(ik->m_segment->m_segments.size(), 2u);
}

TEST_F(AnimationTables, MoveablesOfEveryKind)
{
	moveables("$Name: Dish\n$Type: Orientation\n+Angle: 90 0 0\n+Submodel: dish\n"
			  "$Name: gun\n$Type: Rotation\n+Angle: 0 0 0\n+Velocity: 10 10 10\n+Acceleration: 5 5 5\n+Turret Base: t1\n"
			  "$Name: wheel\n$Type: Axis Rotation\n+Axis: 0 0 3\n+Velocity: 90\n+Submodel: wheel\n"
			  "$Name: lift\n$Type: Translation\n+Target: 0 1 0\n+Velocity: 0 2 0\n+Submodel: lift\n"
			  "$Name: crane\n$Type: Inverse Kinematics\n+Time: 2\n$Chain Link:\n+Submodel: arm\n$Chain Link:\n"
			  "+Submodel: hand\n"
			  "$Name: gun\n$Type: Orientation\n+Angle: 0 0 0\n+Submodel: x\n"
			  "$Name: odd\n$Type: orientation\n"
			  "$Name: lost\n$Type: Translation\n+Target: 0 1 0\n+Velocity: 0 2 0\n");
	auto& store = parsed_moveables();
	EXPECT_EQ(store.size(), 6u);
	EXPECT_NE(std::dynamic_pointer_cast<ModelAnimationMoveableOrientation>(store.at("dish")), nullptr);
	EXPECT_NE(std::dynamic_pointer_cast<ModelAnimationMoveableRotation>(store.at("gun")), nullptr);
	auto wheel = std::dynamic_pointer_cast<ModelAnimationMoveableAxisRotation>(store.at("wheel"));
	ASSERT_NE(wheel, nullptr);
	EXPECT_EQ(wheel->m_axis.z, 3.0f); // kept as given
	EXPECT_NEAR(wheel->m_velocity, 1.5707964f, 1e-5f);
	EXPECT_NE(std::dynamic_pointer_cast<ModelAnimationMoveableTranslation>(store.at("lift")), nullptr);
	EXPECT_EQ(std::dynamic_pointer_cast<ModelAnimationMoveableIK>(store.at("crane"))->m_chain.size(), 2u);
	EXPECT_EQ(std::dynamic_pointer_cast<ModelAnimationMoveableTranslation>(store.at("lost"))->m_submodel, nullptr);
	EXPECT_TRUE(reported("Error", "Moveable with name gun already exists!"));
	EXPECT_TRUE(reported("Error", "Could not create moveable odd: Unknown moveable type orientation!"));
	EXPECT_TRUE(reported("Error", "Could not create moveable! Moveable Translation has no target submodel!"));
}

// ---------------------------------------------------------------------------------------------
// Attaching to owners

TEST_F(AnimationTables, AttachingCopiesTemplatesWithOwnerIds)
{
	animations("$Name: open\n$Type: docked\n+Triggered By: 1\n$Set Angle:\n+Angle: 10\n+Submodel: door\n");
	moveables("$Name: Dish\n$Type: Orientation\n+Angle: 90 0 0\n+Submodel: dish\n");
	ModelAnimationSet set;
	parse_text("$Cockpit Animations: ( \"open\" \"shut\" )\n$Cockpit Moveables: ( \"DISH\" \"radar\" )\n");
	required_string("$Cockpit Animations:");
	set.attachAnimations('c', "Fighter");
	required_string("$Cockpit Moveables:");
	set.attachMoveables();
	EXPECT_TRUE(reported("Warning", "Animation with name shut not found!"));
	EXPECT_TRUE(reported("Warning", "Moveable with name radar not found!"));
	const auto& list = set.m_animations.at({Docked, 1}).at("");
	ASSERT_EQ(list.size(), 1u);
	EXPECT_EQ(list[0]->m_id, computeAnimationId("open", 'c', "Fighter"));
	EXPECT_NE(list[0], parsed("open").animation);
	EXPECT_EQ(set.listMoveables(), std::vector<std::string>{"dish"});
	EXPECT_EQ(set.m_moveables.at("dish"), parsed_moveables().at("dish"));
}

TEST_F(AnimationTables, DrivenAnimationsReplaceTheShipsAnimations)
{
	animations("$Name: a\n$Type: on-spawn\n$Wait:\n+Time: 1\n$Name: b\n$Type: afterburner\n$Wait:\n+Time: 1\n");
	ship_info sip;
	strcpy(sip.name, "Fighter");
	parse_text("$Animations: ( \"a\" )\n$Driven Animations:\n+Driver Set:\n+Affected Animations: ( \"b\" )\n");
	required_string("$Animations:");
	sip.animations.bindShipClass(&sip);
	EXPECT_EQ(sip.animations.m_shipClassName, "Fighter");
	EXPECT_EQ(sip.animations.m_animations.count({OnSpawn, SUBTYPE_DEFAULT}), 1u);
	required_string("$Driven Animations:");
	sip.animations.parseShipDriverSets("Fighter");
	EXPECT_EQ(sip.animations.m_animations.count({OnSpawn, SUBTYPE_DEFAULT}), 0u);
	EXPECT_EQ(sip.animations.listAnimationNames(), std::vector<std::string>{"b"});
}

class DriverSets : public AnimationTables {
  protected:
	DriverSets()
	{
		animations("$Name: a\n$Type: scripted\n$Wait:\n+Time: 4\n");
		Objects[3].type = OBJ_SHIP;
		Objects[3].instance = 0;
		Ships[0].objnum = 3;
		m_pmi.objnum = 3;
	}

	// Reads the driver sets of the text into the set.
	void drivers(const std::string& text)
	{
		parse_text(text);
		m_set.parseDriverSets('w', "Gun", parseObjectDriverSource);
	}
	std::shared_ptr<ModelAnimation> animation() { return m_set.m_animations.at({Scripted, SUBTYPE_DEFAULT}).at("")[0]; }

	ModelAnimationSet m_set{"Gun"};
	polymodel_instance m_pmi = test::bare_instance(6);
};

TEST_F(DriverSets, TimeRemapPropertyAndStartupDrivers)
{
	drivers("+Driver Set:\n+Time Remap:\n+Source: SpeedForward\n"
			"+Property Driver:\n+Source: Speed\n+Target: Speed\n"
			"+Startup Driver:\n+Source: Random 0 1\n+Target: Time\n"
			"+Affected Animations: ( \"a\" )\n");
	EXPECT_TRUE(reports().empty()) << all_reports();
	auto anim = animation();
	EXPECT_EQ(anim->m_id, computeAnimationId("a", 'w', "Gun"));
	EXPECT_EQ(anim->m_propertyDrivers.size(), 1u);
	EXPECT_EQ(anim->m_startupDrivers.size(), 1u);

	Objects[3].phys_info.fspeed = 2.5f;
	Objects[3].phys_info.speed = 7.0f;
	anim->start(&m_pmi, AnimationDirection::Forward);
	const auto& data = anim->m_instances.at(6);
	EXPECT_EQ(data.time, 2.5f);
	EXPECT_EQ(data.direction, AnimationDirection::Forward);
	EXPECT_EQ(data.speed, 7.0f);

	// The same time twice turns the direction round; a value past the end holds at the end.
	SubmodelStateBuffer buffer;
	anim->step(0.1f, &m_pmi, buffer);
	EXPECT_EQ(anim->m_instances.at(6).direction, AnimationDirection::Reverse);
	Objects[3].phys_info.fspeed = 99.0f;
	anim->step(0.1f, &m_pmi, buffer);
	EXPECT_EQ(anim->m_instances.at(6).time, 4.0f);
	EXPECT_EQ(anim->m_instances.at(6).direction, AnimationDirection::Forward);
}

TEST_F(DriverSets, UnknownTargetsAndSourcesDropTheirDriver)
{
	drivers("+Driver Set:\n"
			"+Property Driver:\n+Source: Speed\n+Target: Colour\n"
			"+Property Driver:\n+Source: Heading\n+Target: Time\n"
			"+Affected Animations: ( \"a\" )\n");
	EXPECT_TRUE(reported("Warning", "Unknown driver target Colour! Driver will be disabled!")) << all_reports();
	EXPECT_EQ(animation()->m_propertyDrivers.size(), 1u);

	animation_reset_all();
	animations("$Name: a\n$Type: scripted\n$Wait:\n+Time: 4\n");
	m_set.m_animations.clear();
	clear_reports();
	drivers("+Driver Set:\n+Time Remap:\n+Source: Sunshine\n+Affected Animations: ( \"a\" )\n");
	EXPECT_TRUE(reported("Warning", "Unknown driver specifier encountered! Driver will be disabled!"));
	// The whole set ends there.
	EXPECT_TRUE(m_set.m_animations.empty());
}

TEST_F(DriverSets, SourcesReadTheirObjects)
{
	struct Case {
		const char* text;
		float expected;
	};
	Objects[3].phys_info.speed = 5.0f;
	Objects[3].phys_info.fspeed = 4.0f;
	const pbh_angles angles{0.25f, 0.0f, 0.0f};
	vm_matrix_from_pbh(&Objects[3].orient, &angles);
	Ships[0].engine_recharge_index = 12;
	Ships[0].shield_recharge_index = 0;
	Ships[0].weapon_recharge_index = 6;
	const Case cases[] = {{"SpeedForward", 4.0f}, {"Speed", 5.0f}, {"Pitch", 0.25f}, {"Bank", 0.0f},
		{"ETSEngine", 1.0f}, {"ETSShield", 0.0f}, {"ETSWeapons", 0.5f}};
	for (const Case& c : cases) {
		parse_text(c.text);
		DriverSource source = parseShipDriverSource();
		ASSERT_TRUE(source) << c.text;
		EXPECT_NEAR(source(&m_pmi), c.expected, 1e-5f) << c.text;
	}
	// The weapon set has no ship sources.
	parse_text("ETSEngine");
	EXPECT_FALSE(parseObjectDriverSource());
}

TEST_F(DriverSets, RandomValuesAreConstantPerObject)
{
	parse_text("Random 10 20");
	DriverSource source = parseGlobalDriverSource();
	ASSERT_TRUE(source);
	polymodel_instance other = test::bare_instance(7);
	other.objnum = 4;
	const float a = source(&m_pmi);
	EXPECT_EQ(source(&m_pmi), a);
	EXPECT_GE(a, 10.0f);
	EXPECT_LT(a, 20.0f);
	EXPECT_NE(source(&other), a);
}

TEST_F(DriverSets, InstancesWithoutAShipReadZero)
{
	polymodel_instance loose = test::bare_instance(8);
	parse_text("Speed");
	EXPECT_EQ(parseShipDriverSource()(&loose), 0.0f);
	Objects[5].type = OBJ_WEAPON;
	loose.objnum = 5;
	parse_text("ETSShield");
	EXPECT_EQ(parseShipDriverSource()(&loose), 0.0f);
	// The player's cockpit reads the player's ship.
	player p;
	p.objnum = 3;
	Objects[3].phys_info.speed = 6.0f;
	player* saved = Player;
	Player = &p;
	loose.objnum = -2;
	parse_text("Speed");
	EXPECT_EQ(parseShipDriverSource()(&loose), 6.0f);
	Player = saved;
}

// ---------------------------------------------------------------------------------------------
// Whole files

class AnimationFiles : public test::CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		presenter->setDefaultAnswer(0);
		animation_reset_all();
	}
	void TearDown() override
	{
		animation_reset_all();
		CFileTest::TearDown();
	}
};

TEST_F(AnimationFiles, EveryTableIsReadAndTheFirstDefinitionStays)
{
	write_game("data/tables/a-anim.tbm", "#Animations\n$Name: door\n$Type: initial\n$Wait:\n+Time: 1\n#End\n"
										 "#Moveables\n$Name: Dish\n$Type: Orientation\n+Angle: 1 2 3\n+Submodel: d\n#End\n");
	write_game("data/tables/b-anim.tbm", "#Animations\n$Name: door\n$Type: on-spawn\n$Wait:\n+Time: 1\n"
										 "$Name: hatch\n$Type: on-spawn\n$Wait:\n+Time: 1\n#End\n");
	write_game("data/tables/c-anim.tbm", "$Name: nothing here\n");
	ASSERT_EQ(init(), 0);
	loadAnimationTables();
	EXPECT_EQ(parsed_animations().size(), 2u);
	EXPECT_EQ(parsed_moveables().count("dish"), 1u);
	EXPECT_TRUE(box_contains("Animation with name door already exists!"));
	EXPECT_NE(log_text().find("TABLES: Unable to parse '"), std::string::npos);

	// A new load starts over.
	loadAnimationTables();
	EXPECT_EQ(parsed_animations().size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Legacy ship-table entries

TEST(LegacyTypeNames, OldSpellingsMapToTheirTypes)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	test::ScopedLog log;
	struct Case {
		const char* token;
		int type;
	};
	const Case cases[] = {{"initial", Initial}, {"on-spawn", OnSpawn}, {"fighterbay", DockBayDoor},
		{"secondary-fired-whenever", SecondaryFired}, {"inital", Initial}, {"\"inital\"", Initial},
		{"docking", Docking_Stage2}, {"DOOR", DockBayDoor}, {"\"door\"", DockBayDoor}, {"primary_bank", PrimaryBank},
		{"secondary_bank", SecondaryBank}, {"turret firing", TurretFiring}, {"\"on-spawn\"", OnSpawn},
		{"sideways", -1}, {"", -1}};
	for (const Case& c : cases) {
		EXPECT_EQ(anim_parse_legacy_type_name(c.token), c.type) << c.token;
	}
	ASSERT_FALSE(presenter->boxes.empty());
	EXPECT_NE(presenter->boxes[0].message.find("Spelling error in table file.  Please change \"inital\" to \"initial\"."),
		std::string::npos);
	const std::string text = log.contents();
	EXPECT_NE(text.find("The \"door\" animation type name is deprecated.  Specify \"fighterbay\" instead."),
		std::string::npos);
	EXPECT_NE(text.find("Old usage warning: Please remove quotes from animation type \"on-spawn\"."), std::string::npos);
	EXPECT_EQ(anim_trigger_name(TurretFired), std::string("turret-fired"));
	EXPECT_THROW(anim_trigger_info(15), std::out_of_range);
}

class LegacyAnimations : public AnimationTables {
  protected:
	LegacyAnimations() { strcpy(m_sip.name, "Cruiser"); }

	void legacy(const char* subsystem, const std::string& text)
	{
		parse_text(text);
		parseLegacyAnimation(subsystem, &m_sip);
	}
	std::shared_ptr<ModelAnimation> only(int type, int subtype, const std::string& name)
	{
		const auto& list = m_sip.animations.m_animations.at({type, subtype}).at(name);
		EXPECT_EQ(list.size(), 1u);
		return list.front();
	}

	ship_info m_sip;
};

TEST_F(LegacyAnimations, InitialTurretsSetBaseAndGunAngles)
{
	legacy("Turret01", "$type: inital\n+absolute_angle: 10, 45, 0\n+velocity: 1 1 1\n");
	auto anim = only(Initial, SUBTYPE_DEFAULT, "turret01");
	EXPECT_TRUE(anim->m_isInitialType);
	EXPECT_EQ(anim->m_id, computeAnimationId("turret01initial" + std::to_string(SUBTYPE_DEFAULT), 'b', "Cruiser"));
	auto parallel = std::dynamic_pointer_cast<ModelAnimationSegmentParallel>(anim->m_root);
	ASSERT_NE(parallel, nullptr);
	ASSERT_EQ(parallel->m_segments.size(), 2u);
	auto base = std::static_pointer_cast<ModelAnimationSegmentSetAngle>(parallel->m_segments[0]);
	auto gun = std::static_pointer_cast<ModelAnimationSegmentSetAngle>(parallel->m_segments[1]);
	EXPECT_NEAR(base->m_angle, 45 * 0.017453292f, 1e-5f);
	EXPECT_NEAR(gun->m_angle, 10 * 0.017453292f, 1e-5f);
	EXPECT_TRUE(base->m_submodel->m_isTurret);
	EXPECT_TRUE(static_cast<ModelAnimationSubmodelTurret*>(gun->m_submodel.get())->m_isArm);
	EXPECT_TRUE(reported("Warning", "Spelling error in table file."));

	legacy("Radar turret", "$type: initial\n+relative_angle: 10 45 0\n");
	auto radar = only(Initial, SUBTYPE_DEFAULT, "radar turret");
	EXPECT_NE(std::dynamic_pointer_cast<ModelAnimationSegmentSetOrientation>(radar->m_root), nullptr);
}

TEST_F(LegacyAnimations, TriggeredEntriesWaitRotateAndWait)
{
	test::ScopedLog log;
	legacy("Bay", "$type: door\n+sub_type: 2\n+delay: 500\n+reverse_delay: 250\n+relative_angle: 0 90 0\n"
				  "+velocity: 0 45 0\n+acceleration: 0 0 0\n+time: 3\n");
	auto anim = only(DockBayDoor, 3, "");
	EXPECT_FALSE(anim->m_isInitialType);
	auto serial = std::dynamic_pointer_cast<ModelAnimationSegmentSerial>(anim->m_root);
	ASSERT_NE(serial, nullptr);
	ASSERT_EQ(serial->m_segments.size(), 3u);
	EXPECT_EQ(std::static_pointer_cast<ModelAnimationSegmentWait>(serial->m_segments[0])->m_time, 0.5f);
	auto rotation = std::dynamic_pointer_cast<ModelAnimationSegmentRotation>(serial->m_segments[1]);
	ASSERT_NE(rotation, nullptr);
	EXPECT_FALSE(rotation->m_acceleration.has_value());
	EXPECT_EQ(rotation->m_mode, ModelAnimationTargetMode::Relative);
	EXPECT_EQ(std::static_pointer_cast<ModelAnimationSegmentWait>(serial->m_segments[2])->m_time, 0.25f);
	EXPECT_NE(log.contents().find("Specified deprecated non-initial type animation on subsystem Bay of ship class Cruiser."),
		std::string::npos);

	struct Case {
		int subType;
		int subtype;
	};
	for (const Case& c : {Case{0, SUBTYPE_DEFAULT}, Case{-2, -3}}) {
		legacy("Bay", "$type: door\n+sub_type: " + std::to_string(c.subType) +
						  "\n+absolute_angle: 0 90 0\n+velocity: 0 45 0\n");
		EXPECT_EQ(m_sip.animations.m_animations.count({DockBayDoor, c.subtype}), 1u) << c.subType;
	}
}

TEST_F(LegacyAnimations, SoundsWrapTheRotationAndTypesGetTheirOwnIds)
{
	legacy("Gun", "$type: turret-fired\n+absolute_angle: 10 0 0\n+velocity: 10 0 0\n$Sound:\n+Radius: 30\n");
	legacy("Gun", "$type: turret-firing\n+absolute_angle: 10 0 0\n+velocity: 10 0 0\n");
	auto fired = only(TurretFired, SUBTYPE_DEFAULT, "gun");
	auto firing = only(TurretFiring, SUBTYPE_DEFAULT, "gun");
	EXPECT_NE(fired->m_id, firing->m_id);
	EXPECT_EQ(fired->m_flags, AnimationFlag::ResetAtCompletion);
	auto serial = std::static_pointer_cast<ModelAnimationSegmentSerial>(fired->m_root);
	auto sound = std::dynamic_pointer_cast<ModelAnimationSegmentSoundDuring>(serial->m_segments[0]);
	ASSERT_NE(sound, nullptr);
	EXPECT_EQ(sound->m_radius, 30.0f);
	EXPECT_TRUE(sound->m_flipIfReversed);
	EXPECT_FALSE(sound->m_interruptPlaying);
	EXPECT_EQ(std::static_pointer_cast<ModelAnimationSegmentRotation>(sound->m_segment)->m_mode,
		ModelAnimationTargetMode::Absolute);
}

TEST_F(LegacyAnimations, UnknownTypesSkipToTheNextEntry)
{
	legacy("Gun", "$type: sideways\n+absolute_angle: 1 2 3\n+velocity: 1 1 1\n$animation: triggered\n");
	EXPECT_TRUE(reported("Warning", "Unknown animation type sideways, not adding animation!"));
	EXPECT_TRUE(m_sip.animations.isEmpty());
	EXPECT_EQ(rest().rfind("$animation: triggered", 0), 0u) << rest();
}

} // namespace
