// The glow point preset tables: every key in its place, the nebula texture variant, light cones
// and rotation, redefinition in modular tables, and tables that go wrong.

#include "model/model_fixture.h"
#include "model/modelrender.h"

#include "parse/parselo.h"
#include "prop/prop.h"
#include "ship/ship.h"

#include <cmath>

namespace {

class GlowpointTable : public test::ModelTest {
  protected:
	void SetUp() override
	{
		ModelTest::SetUp();
		Ship_info.clear();
		Prop_info.clear();
		Glowpoint_presets.clear();
	}
	void TearDown() override
	{
		Glowpoint_presets.clear();
		ModelTest::TearDown();
	}

	void table(const std::string& name, const std::string& contents) { write_game("data/tables/" + name, contents); }

	const glowpoint_preset* preset(const char* name)
	{
		const int index = glowpoint_preset_lookup(name);
		return index >= 0 ? &Glowpoint_presets[static_cast<size_t>(index)] : nullptr;
	}
};

TEST_F(GlowpointTable, EveryKeyInOrderFillsThePreset)
{
	write_texture("blink");
	write_texture("blink-neb");
	table("glowpoints.tbl", "#Glowpoint overrides\n"
							"$Name: Beacon\n"
							"$On: no\n"
							"$Default Off: yes\n"
							"$Displacement time: 100\n"
							"$On time: 700\n"
							"$Off time: 300\n"
							"$Texture: blink\n"
							"$Type: 1\n"
							"$Pulse type: Triangle\n"
							"$Pulse period: 2000\n"
							"$Pulse amplitude: 0.5\n"
							"$Pulse bias: 0.25\n"
							"$Pulse exponent: 2\n"
							"+light\n"
							"$Light intensity: 3\n"
							"$Light radius multiplier: 10\n"
							"$Light color: 255 0 51\n"
							"$Light mix color: 0 255 0\n"
							"+lightcone\n"
							"$Cone angle: 60\n"
							"$Cone direction: 0 0 2\n"
							"+dualcone\n"
							"+rotating\n"
							"$Rotation axis: 0 3 0\n"
							"$Rotation speed: 12\n"
							"#End\n");
	start();
	glowpoint_init();

	ASSERT_EQ(Glowpoint_presets.size(), 1u);
	const glowpoint_preset* p = preset("Beacon");
	ASSERT_NE(p, nullptr);
	EXPECT_FALSE(p->is_on);
	EXPECT_TRUE(p->default_off);
	EXPECT_EQ(p->disp_time, 100);
	EXPECT_EQ(p->on_time, 700);
	EXPECT_EQ(p->off_time, 300);
	EXPECT_TRUE(p->disp_time_override && p->on_time_override && p->off_time_override);
	EXPECT_TRUE(p->texture_override);
	EXPECT_GE(p->glow_bitmap, 0);
	EXPECT_GE(p->glow_neb_bitmap, 0);
	EXPECT_NE(p->glow_neb_bitmap, p->glow_bitmap) << "the -neb variant exists";
	EXPECT_EQ(p->type, 1);
	EXPECT_TRUE(p->type_override);
	EXPECT_EQ(p->pulse_type, PULSE_TRIANGLE);
	EXPECT_EQ(p->pulse_period, 2000);
	EXPECT_TRUE(p->pulse_period_override);
	EXPECT_FLOAT_EQ(p->pulse_amplitude, 0.5f);
	EXPECT_FLOAT_EQ(p->pulse_bias, 0.25f);
	EXPECT_FLOAT_EQ(p->pulse_exponent, 2.0f);
	EXPECT_TRUE(p->is_light_source);
	EXPECT_FLOAT_EQ(p->light_intensity, 3.0f);
	EXPECT_FLOAT_EQ(p->light_radius_multiplier, 10.0f);
	EXPECT_FLOAT_EQ(p->light_color.x, 1.0f);
	EXPECT_FLOAT_EQ(p->light_color.z, 0.2f);
	EXPECT_FLOAT_EQ(p->light_mix_color.y, 1.0f);
	EXPECT_TRUE(p->light_cone);
	EXPECT_NEAR(p->cone_cos_outer, cosf(60.0f * 3.1415927f / 180.0f), 1e-6f);
	EXPECT_NEAR(p->cone_cos_inner, cosf(40.0f * 3.1415927f / 180.0f), 1e-6f);
	EXPECT_FLOAT_EQ(p->cone_direction.z, 1.0f) << "normalised";
	EXPECT_TRUE(p->dual_cone);
	EXPECT_TRUE(p->rotating);
	EXPECT_FLOAT_EQ(p->rotation_axis.y, 1.0f);
	EXPECT_FLOAT_EQ(p->rotation_speed, 12.0f);
}

TEST_F(GlowpointTable, ConeAnglesAndTheUnsetInnerCone)
{
	table("glowpoints.tbl", "#Glowpoint overrides\n"
							"$Name: Narrow\n+light\n$Light color: 255 255 255\n+lightcone\n$Cone angle: 10\n"
							"$Cone direction: 1 0 0\n"
							"$Name: Unset\n+light\n$Light color: 255 255 255\n+lightcone\n$Cone direction: 1 0 0\n"
							"#End\n");
	start();
	glowpoint_init();

	const glowpoint_preset* narrow = preset("Narrow");
	ASSERT_NE(narrow, nullptr);
	EXPECT_NEAR(narrow->cone_cos_outer, cosf(10.0f * 3.1415927f / 180.0f), 1e-6f);
	EXPECT_NEAR(narrow->cone_cos_inner, cosf(5.0f * 3.1415927f / 180.0f), 1e-6f) << "a - a/2 below 20 degrees";

	const glowpoint_preset* unset = preset("Unset");
	ASSERT_NE(unset, nullptr);
	EXPECT_FLOAT_EQ(unset->cone_cos_outer, 90.0f) << "the number itself, not a cosine";
	EXPECT_FLOAT_EQ(unset->cone_cos_inner, unset->cone_cos_outer) << "the inner cone follows the outer one";
}

TEST_F(GlowpointTable, TexturesNoneAndNamesTooLongForTheNebulaVariant)
{
	const std::string long_name(28, 'x');
	write_texture("plain");
	table("glowpoints.tbl", "#Glowpoint overrides\n"
							"$Name: Off\n$Texture: none\n"
							"$Name: NoNeb\n$Texture: plain\n"
							"$Name: Long\n$Texture: " +
								long_name +
								"\n"
								"#End\n");
	start();
	glowpoint_init();

	const glowpoint_preset* off = preset("Off");
	ASSERT_NE(off, nullptr);
	EXPECT_TRUE(off->texture_override);
	EXPECT_EQ(off->glow_bitmap, -1);
	EXPECT_EQ(off->glow_neb_bitmap, -1);

	const glowpoint_preset* plain = preset("NoNeb");
	ASSERT_NE(plain, nullptr);
	EXPECT_GE(plain->glow_bitmap, 0);
	EXPECT_EQ(plain->glow_neb_bitmap, plain->glow_bitmap) << "no -neb file: the normal texture";

	const glowpoint_preset* longer = preset("Long");
	ASSERT_NE(longer, nullptr);
	EXPECT_EQ(longer->glow_neb_bitmap, longer->glow_bitmap) << "28 characters leave no room for -neb";
	EXPECT_TRUE(model_logged("is too long for the -neb suffix"));
}

TEST_F(GlowpointTable, PulseTypeWords)
{
	const std::pair<const char*, uint8_t> cases[] = {
		{"sine", PULSE_SINE},
		{"COSINE", PULSE_COSINE},
		{"Triangle", PULSE_TRIANGLE},
		{"shiftedtriangle", PULSE_SHIFTED_TRIANGLE},
		{"sawtooth", PULSE_NONE},
	};
	std::string text = "#Glowpoint overrides\n";
	for (const auto& c : cases) {
		text += std::string("$Name: ") + c.first + "\n$Pulse type: " + c.first + "\n";
	}
	table("glowpoints.tbl", text + "#End\n");
	start();
	glowpoint_init();
	for (const auto& c : cases) {
		const glowpoint_preset* p = preset(c.first);
		ASSERT_NE(p, nullptr) << c.first;
		EXPECT_EQ(p->pulse_type, c.second) << c.first;
	}
}

TEST_F(GlowpointTable, ModularTablesRedefineOnlyWithNocreate)
{
	table("glowpoints.tbl", "#Glowpoint overrides\n"
							"$Name: First\n$On time: 1\n"
							"$Name: Second\n$On time: 2\n"
							"$Name: Third\n+nocreate\n$On time: 3\n"
							"#End\n");
	table("a-gpo.tbm", "#Glowpoint overrides\n"
					   "$Name: First\n+nocreate\n$On time: 10\n"
					   "$Name: Second\n$On time: 20\n"
					   "$Name: Ghost\n+nocreate\n$On time: 30\n"
					   "#End\n");
	start();
	glowpoint_init();

	ASSERT_EQ(Glowpoint_presets.size(), 3u) << "Ghost is dropped silently; Third is kept (+nocreate ignored)";
	EXPECT_STREQ(Glowpoint_presets[0].name, "Second");
	EXPECT_EQ(Glowpoint_presets[0].on_time, 2) << "without +nocreate the old definition stays";
	EXPECT_STREQ(Glowpoint_presets[1].name, "Third");
	EXPECT_STREQ(Glowpoint_presets[2].name, "First") << "redefined presets move to the end";
	EXPECT_EQ(Glowpoint_presets[2].on_time, 10);
	EXPECT_EQ(boxes_with("+nocreate not specified for glowpoint override that already exists. Discarding duplicate "
						 "entry: Second"),
		1u);
	EXPECT_TRUE(model_logged("+nocreate specified in non-modular glowpoint table."));
	EXPECT_EQ(glowpoint_preset_lookup("first"), -1) << "names compare with their letter case";
}

// Bad tables: what is kept and what is said.
TEST_F(GlowpointTable, BadTables)
{
	struct Case {
		const char* what;
		std::string text;
		std::vector<std::string> kept;
		const char* said;
	};
	const std::vector<Case> cases = {
		{"no section header", "$Name: A\n#End\n", {}, nullptr},
		{"null cone direction", "#Glowpoint overrides\n$Name: A\n+light\n$Light color: 1 1 1\n+lightcone\n"
								"$Cone direction: 0 0 0\n$Name: B\n#End\n",
			{"B"}, "Null vector specified in cone direction for glowpoint override A. Discarding preset."},
		{"null rotation axis", "#Glowpoint overrides\n$Name: A\n+light\n$Light color: 1 1 1\n+lightcone\n"
							   "$Cone direction: 0 0 1\n+rotating\n$Rotation axis: 0 0 0\n$Rotation speed: 1\n#End\n",
			{}, "Null vector specified in rotation axis for glowpoint override A. Discarding preset."},
		{"missing light colour", "#Glowpoint overrides\n$Name: A\n$On time: 5\n+light\n\n\n\n\n\n\n#End\n", {},
			"Unable to parse 'glowpoints.tbl'!"},
		{"key out of order is not read in its place", "#Glowpoint overrides\n$Name: A\n$Off time: 5\n$On time: 4\n"
													  "$Name: B\n#End\n",
			{"A", "B"}, nullptr},
		{"garbage between entries", "#Glowpoint overrides\n$Name: A\nnonsense\n$Name: B\n#End\n", {"A", "B"},
			nullptr},
		{"missing texture", "#Glowpoint overrides\n$Name: A\n$Texture: nothere\n#End\n", {"A"},
			"Couldn't open texture 'nothere'\nreferenced by glowpoint preset 'A'"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		Glowpoint_presets.clear();
		presenter->boxes.clear();
		table("glowpoints.tbl", c.text);
		start();
		glowpoint_init();
		std::vector<std::string> names;
		for (const auto& p : Glowpoint_presets) {
			names.emplace_back(p.name);
		}
		EXPECT_EQ(names, c.kept);
		if (c.said != nullptr) {
			EXPECT_TRUE(boxes_with(c.said) > 0 || model_logged(c.said)) << c.said;
		}
	}
}

TEST_F(GlowpointTable, OutOfOrderKeysAreNotRead)
{
	table("glowpoints.tbl", "#Glowpoint overrides\n$Name: A\n$Off time: 5\n$On time: 4\n#End\n");
	start();
	glowpoint_init();
	const glowpoint_preset* p = preset("A");
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(p->off_time, 5);
	EXPECT_FALSE(p->on_time_override) << "$On time: comes before $Off time:";
}

} // namespace
