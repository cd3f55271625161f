// Jump nodes: default names, display names, colours, containment, hiding and what deleting the
// node's object leaves behind, over nodes whose model the test writes.

#include "jumpnode/jumpnode.h"

#include "model/model_fixture.h"
#include "model/modelrender_fixture.h"

#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "localization/localize.h"
#include "model/model.h"
#include "object/object.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class JumpNodes : public test::ModelTest {
  protected:
	void SetUp() override
	{
		ModelTest::SetUp();
		clear_objects();
		Jump_nodes.clear();
	}

	void TearDown() override
	{
		Jump_nodes.clear();
		clear_objects();
		ModelTest::TearDown();
	}

	static void clear_objects()
	{
		obj_init();
	}

	// The node model (radius 12) in the game folder, and the file system started.
	void start_with_node_model()
	{
		write_model(JN_DEFAULT_MODEL, small_model());
		start();
	}

	CJumpNode& add_node(const vec3d& pos)
	{
		Jump_nodes.emplace_back(&pos);
		return Jump_nodes.back();
	}
};

TEST_F(JumpNodes, NewNodesAreNumberedFromTheCountAndNeverRepeatAName)
{
	start_with_node_model();
	for (int i = 0; i < 3; ++i) {
		add_node(vm_zero_vector);
	}
	EXPECT_STREQ(Jump_nodes[2].GetName(), "Jump Node 2");
	EXPECT_EQ(Jump_nodes[2].GetRadius(), 12.0f);
	EXPECT_EQ(Objects[Jump_nodes[2].GetSCPObjectNumber()].type, OBJ_JUMP_NODE);
	EXPECT_EQ(Objects[Jump_nodes[2].GetSCPObjectNumber()].radius, 12.0f);

	// After the editor removes the first node the count names a node still present; the new
	// node takes the first free number instead of a second "Jump Node 2".
	Jump_nodes.erase(Jump_nodes.begin());
	add_node(vm_zero_vector);
	EXPECT_STREQ(Jump_nodes.back().GetName(), "Jump Node 0");
	add_node(vm_zero_vector);
	EXPECT_STREQ(Jump_nodes.back().GetName(), "Jump Node 3");
}

TEST_F(JumpNodes, ATranslatedDefaultNameIsUsedOnlyWhenItsOneConversionIsTheNumber)
{
	start_with_node_model();
	test::ScopedValue<bool> inited(Xstr_inited, true);
	test::ScopedValue<int> language(Lcl_current_lang, 0);
	struct Case {
		const char* translation;
		const char* name;
	};
	const Case cases[] = {
		{"Sprungknoten %d", "Sprungknoten 0"},
		{"Knoten %s %d", "Jump Node 0"},
		{"%d%% Knoten %d", "Jump Node 0"},
		{"Knoten", "Jump Node 0"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.translation);
		Lcl_xstr_table[632].str = c.translation;
		Jump_nodes.clear();
		add_node(vm_zero_vector);
		EXPECT_STREQ(Jump_nodes[0].GetName(), c.name);
	}
	Lcl_xstr_table.erase(632);
}

TEST_F(JumpNodes, DisplayNamesComeFromTheTextBeforeAHashOrAreSetApart)
{
	start_with_node_model();
	CJumpNode& node = add_node(vm_zero_vector);

	node.SetName("Alpha Gate # 2");
	EXPECT_TRUE(node.HasDisplayName());
	EXPECT_STREQ(node.GetDisplayName(), "Alpha Gate");
	EXPECT_STREQ(node.GetName(), "Alpha Gate # 2");

	node.SetName("Beta");
	EXPECT_FALSE(node.HasDisplayName());
	EXPECT_STREQ(node.GetDisplayName(), "Beta");

	node.SetDisplayName("Gateway");
	EXPECT_TRUE(node.HasDisplayName());
	EXPECT_STREQ(node.GetDisplayName(), "Gateway");
	node.SetDisplayName("BETA");
	EXPECT_FALSE(node.HasDisplayName()) << "the node's own name in another letter case clears it";
	EXPECT_STREQ(node.GetDisplayName(), "Beta");

	EXPECT_EQ(jumpnode_get_by_name("beta"), &node);
	EXPECT_EQ(jumpnode_get_by_name("Gamma"), nullptr);
	EXPECT_EQ(jumpnode_get_by_objnum(node.GetSCPObjectNumber()), &node);
	EXPECT_EQ(jumpnode_get_by_object(node.GetSCPObject()), &node);
}

TEST_F(JumpNodes, ColoursAreClampedAndOnlyTheDefaultGreenIsNotCustom)
{
	start_with_node_model();
	CJumpNode& node = add_node(vm_zero_vector);
	struct Case {
		int r, g, b, a;
		ubyte er, eg, eb, ea;
		bool custom;
	};
	const Case cases[] = {
		{300, -5, 0, 255, 255, 0, 0, 255, true},
		{0, 255, 0, 255, 0, 255, 0, 255, false},
		{0, 255, 0, 128, 0, 255, 0, 128, true},
		{0, 999, -1, 999, 0, 255, 0, 255, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
		node.SetDisplayColor(c.r, c.g, c.b, c.a);
		const color& clr = node.GetColor();
		EXPECT_EQ(clr.red, c.er);
		EXPECT_EQ(clr.green, c.eg);
		EXPECT_EQ(clr.blue, c.eb);
		EXPECT_EQ(clr.alpha, c.ea);
		EXPECT_EQ(node.IsColored(), c.custom);
	}
}

TEST_F(JumpNodes, ANodeContainsWhatLiesOnOrInsideItsSphere)
{
	start_with_node_model();
	add_node(vm_make_vec(100.0f, 0.0f, 0.0f));
	object probe;
	struct Case {
		float x;
		bool inside;
	};
	for (const Case& c : {Case{100.0f, true}, Case{112.0f, true}, Case{112.01f, false}, Case{0.0f, false}}) {
		SCOPED_TRACE(c.x);
		probe.pos = vm_make_vec(c.x, 0.0f, 0.0f);
		EXPECT_EQ(jumpnode_get_which_contains(&probe), c.inside ? &Jump_nodes[0] : nullptr);
	}
}

TEST_F(JumpNodes, WithoutItsModelANodeHasNoRadiusAndContainsNothing)
{
	start();
	CJumpNode& node = add_node(vm_zero_vector);
	EXPECT_TRUE(warned("Could not load default model for Jump Node 0"));
	EXPECT_EQ(node.GetModelNumber(), -1);
	EXPECT_EQ(node.GetRadius(), 0.0f);
	object probe;
	EXPECT_EQ(jumpnode_get_which_contains(&probe), nullptr);
}

TEST_F(JumpNodes, SetModelKeepsTheOldModelWhenTheNewOneIsMissing)
{
	write_model("gate.brm", [] {
		test::brm::Model m = small_model();
		m.radius = 40.0f;
		return m;
	}());
	start_with_node_model();
	CJumpNode& node = add_node(vm_zero_vector);
	const int old_model = node.GetModelNumber();

	node.SetModel("missing.brm");
	EXPECT_TRUE(warned("Couldn't load model file missing.brm for jump node Jump Node 0"));
	EXPECT_EQ(node.GetModelNumber(), old_model);
	EXPECT_FALSE(node.IsSpecialModel());

	node.SetModel("gate.brm", true);
	EXPECT_TRUE(node.IsSpecialModel());
	EXPECT_EQ(node.GetFlags() & JN_NORMAL_MODEL, JN_NORMAL_MODEL);
	EXPECT_EQ(node.GetRadius(), 40.0f);
	EXPECT_EQ(node.GetSCPObject()->radius, 40.0f);
}

TEST_F(JumpNodes, HidingTheTargetedNodeInAMissionDropsThePlayersTarget)
{
	start_with_node_model();
	CJumpNode& node = add_node(vm_zero_vector);
	for (int mode : {0, GM_IN_MISSION}) {
		SCOPED_TRACE(mode);
		test::ScopedValue<int> game_mode(Game_mode, mode);
		test::ScopedValue<int> target(jumpnode_seam::player_target_objnum, node.GetSCPObjectNumber());
		node.SetVisibility(false);
		EXPECT_TRUE(node.IsHidden());
		EXPECT_EQ(jumpnode_seam::player_target_objnum, mode == 0 ? node.GetSCPObjectNumber() : -1);
		node.SetVisibility(true);
		EXPECT_FALSE(node.IsHidden());
	}
}

TEST_F(JumpNodes, DeletingTheObjectReleasesTheModelAndKeepsTheRecord)
{
	start_with_node_model();
	CJumpNode& node = add_node(vm_zero_vector);
	const int model = node.GetModelNumber();
	ASSERT_GE(model, 0);
	jumpnode_delete_object(node.GetSCPObject());
	EXPECT_EQ(Jump_nodes.size(), 1u);
	EXPECT_EQ(node.GetSCPObjectNumber(), -1);
	EXPECT_EQ(node.GetModelNumber(), -1);
	EXPECT_EQ(model_get(model), nullptr) << "the only user of the model released it";

	jumpnode_level_close();
	EXPECT_TRUE(Jump_nodes.empty());
}

class JumpNodeRender : public test::ModelRenderTest {
  protected:
	void TearDown() override
	{
		Jump_nodes.clear();
		obj_init();
		ModelRenderTest::TearDown();
	}
};

TEST_F(JumpNodeRender, TheEditorDrawsTheNodeColourTheGameTheHudColourUnlessCustom)
{
	write_model(JN_DEFAULT_MODEL, small_model());
	start();
	const vec3d pos = vm_make_vec(0, 0, 50);
	Jump_nodes.emplace_back(&pos);
	CJumpNode& node = Jump_nodes.back();
	test::ScopedValue<int> red(jumpnode_seam::hud_red, 0);
	test::ScopedValue<int> green(jumpnode_seam::hud_green, 0);
	test::ScopedValue<int> blue(jumpnode_seam::hud_blue, 255);

	struct Case {
		const char* what;
		bool editor;
		bool custom; // red instead of the default green
		float r, g, b;
	};
	const Case cases[] = {
		{"editor, default colour", true, false, 0.0f, 1.0f, 0.0f},
		{"editor, custom colour", true, true, 1.0f, 0.0f, 0.0f},
		{"game, default colour: the HUD's", false, false, 0.0f, 0.0f, 1.0f},
		{"game, custom colour", false, true, 1.0f, 0.0f, 0.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		test::ScopedValue<bool> running(Mivrel_running, c.editor);
		if (c.custom) {
			node.SetDisplayColor(255, 0, 0, 255);
		} else {
			node.SetDisplayColor(0, 255, 0, 255);
		}
		model_draws.clear();
		node.RenderImmediate(&pos);
		ASSERT_FALSE(model_draws.empty());
		EXPECT_FLOAT_EQ(model_draws[0].color[0], c.r);
		EXPECT_FLOAT_EQ(model_draws[0].color[1], c.g);
		EXPECT_FLOAT_EQ(model_draws[0].color[2], c.b);
	}

	node.SetVisibility(false);
	model_draws.clear();
	node.RenderImmediate(&pos);
	EXPECT_TRUE(model_draws.empty()) << "a hidden node is not drawn";
}

} // namespace
