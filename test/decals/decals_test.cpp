// Decal definitions and records: the decal table with its texture checks and renderer checks, the
// creation parameters other tables embed, adding decals with their size rule, the switches, bitmap
// ownership of definitions, and orphaning a host's decals.

#include "decals/decals.h"

#include "bmpman/bmpman_fixture.h"
#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "parse/parse_fixture.h"
#include "util/recording_renderer.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using test::Report;

class DecalTest : public test::BitmapTest {
  protected:
	void SetUp() override
	{
		BitmapTest::SetUp();
		renderer->capabilities = {gr_capability::CAPABILITY_DEFERRED_LIGHTING, gr_capability::CAPABILITY_NORMAL_MAP,
			gr_capability::CAPABILITY_SEPARATE_BLEND_FUNCTIONS};
		decals::reset();
		obj_init();
	}
	void TearDown() override
	{
		decals::reset();
		Missiontime = 0;
		Mp = nullptr;
		rewind_parse(nullptr);
		BitmapTest::TearDown();
	}

	void table(const std::string& name, const std::string& contents) { write_game("data/tables/" + name, contents); }
	void image(const std::string& name) { write_game("data/maps/" + name, test::fake_image(4, 4, 32)); }

	// Reads creation parameters from the text.
	decals::creation_info creation(std::string text, bool required, decals::creation_info info = {})
	{
		reserve_parse_buffers(text.size() + 1);
		memcpy(Parse_raw_text, text.data(), text.size());
		Parse_raw_text[text.size()] = '\0';
		strcpy(Parse_file_name, "weapons.tbl");
		build_processed_text();
		rewind_parse();
		decals::parse_creation_info(info, required);
		return info;
	}
	std::vector<Report> reports() { return test::reports_of(presenter.get()); }

	test::ScopedRecordingRenderer renderer;
	test::ScopedValue<bool> editor{Mivrel_running, false};
};

TEST_F(DecalTest, TableReadsDefinitionsWithTheirTexturesAndLoops)
{
	image("scorch.tga");
	image("scorch-glow.tga");
	table("decals.tbl", "#Decals\n"
						"$Decal: Scorch\n+Diffuse: scorch\n+Loop: NO\n+Glow: scorch-glow\n"
						"$Decal: Bare\n"
						"$Decal: Missing\n+Diffuse: nothing-here\n+Normal: scorch.tga\n+Loop: NO\n"
						"$Decal: Scorch\n+Glow: scorch\n"
						"#End\n");
	start();
	decals::init();
	ASSERT_EQ(DecalDefinitions.size(), 4u);

	const decals::DecalDefinition& scorch = DecalDefinitions[0];
	EXPECT_EQ(scorch.getDiffuseFilename(), "scorch");
	EXPECT_FALSE(scorch.isDiffuseLooping());
	EXPECT_EQ(scorch.getGlowFilename(), "scorch-glow");
	EXPECT_TRUE(scorch.isGlowLooping());
	EXPECT_EQ(scorch.getNormalFilename(), "");
	// Nothing is loaded while the table is read.
	EXPECT_FALSE(scorch.bitmapsLoaded());

	const decals::DecalDefinition& missing = DecalDefinitions[2];
	EXPECT_EQ(missing.getDiffuseFilename(), "");
	EXPECT_EQ(missing.getNormalFilename(), "scorch.tga");
	EXPECT_FALSE(missing.isNormalLooping());

	// Duplicate names both exist; the look-up finds the first, and case matters.
	EXPECT_EQ(decals::get_definition_index("Scorch"), 0);
	EXPECT_EQ(decals::get_definition_index("scorch"), -1);
	EXPECT_EQ(decals::get_definition_index("Bare"), 1);

	ASSERT_EQ(reports().size(), 1u);
	EXPECT_NE(reports()[0].message.find("Animation 'nothing-here' is not valid!"), std::string::npos);
	EXPECT_TRUE(Decal_system_active);
}

TEST_F(DecalTest, MissingRendererCapabilitiesSwitchTheSystemOff)
{
	struct Case {
		std::set<gr_capability> capabilities;
		std::vector<std::string> notes;
	};
	const std::string deferred = "Note: Decal system has been disabled due to lack of deferred lighting.";
	const std::string normal = "Note: Decal system has been disabled due to lack of normal mapping.";
	const std::string blend = "Note: Decal system has been disabled due to lack of separate color buffer blend functions.";
	const Case cases[] = {
		{{gr_capability::CAPABILITY_DEFERRED_LIGHTING, gr_capability::CAPABILITY_SEPARATE_BLEND_FUNCTIONS}, {normal}},
		{{}, {deferred, normal, blend}},
		{{gr_capability::CAPABILITY_DEFERRED_LIGHTING, gr_capability::CAPABILITY_NORMAL_MAP}, {blend}},
	};
	table("decals.tbl", "#Decals\n$Decal: A\n#End\n");
	start();
	for (const Case& c : cases) {
		decals::reset();
		renderer->capabilities = c.capabilities;
		const size_t before = log().size();
		decals::parse_decal_table("decals.tbl");
		EXPECT_FALSE(Decal_system_active);
		const std::string logged_now = log().substr(before);
		for (const std::string& note : {deferred, normal, blend}) {
			const bool expected = std::find(c.notes.begin(), c.notes.end(), note) != c.notes.end();
			EXPECT_EQ(logged_now.find(note) != std::string::npos, expected) << note << "\n" << logged_now;
		}
	}
}

TEST_F(DecalTest, BrokenTableKeepsEarlierDefinitionsAndSkipsTheRendererCheck)
{
	renderer->capabilities.clear();
	table("decals.tbl", "#Decals\n$Decal: A\n$Decal: B\n");
	start();
	decals::init();
	EXPECT_EQ(DecalDefinitions.size(), 2u);
	EXPECT_TRUE(logged("TABLES: Unable to parse 'decals.tbl'!  Error message = ")) << log();
	EXPECT_TRUE(Decal_system_active);
}

TEST_F(DecalTest, CreationParameters)
{
	table("decals.tbl", "#Decals\n$Decal: First\n$Decal: Scorch\n#End\n");
	start();
	decals::init();

	decals::creation_info info = creation("Scorch\n+Radius: (2 4)\n+Lifetime: Eternal\n+Use Random Rotation: YES\n", true);
	EXPECT_EQ(info.definition_handle, 1);
	EXPECT_FLOAT_EQ(info.radius.min_value(), 2.0f);
	EXPECT_FLOAT_EQ(info.radius.max_value(), 4.0f);
	EXPECT_TRUE(info.lifetime.is_constant());
	EXPECT_FLOAT_EQ(info.lifetime.min_value(), -1.0f);
	EXPECT_TRUE(info.random_rotation);

	info = creation("Scorch\n+Lifetime: 7\n", false);
	EXPECT_FLOAT_EQ(info.lifetime.min_value(), 7.0f);
	EXPECT_TRUE(reports().empty());

	// Optional parameters that are missing keep their values.
	decals::creation_info before;
	before.radius = RandomRange(3.0f);
	info = creation("First\n$Next Key: 1\n", false, before);
	EXPECT_EQ(info.definition_handle, 0);
	EXPECT_FLOAT_EQ(info.radius.min_value(), 3.0f);

	info = creation("Nowhere\n+Radius: 1\n+Lifetime: 1\n", true);
	EXPECT_EQ(info.definition_handle, -1);
	ASSERT_EQ(reports().size(), 1u);
	EXPECT_NE(reports()[0].message.find("Decal definition 'Nowhere' is unknown!"), std::string::npos);

	// The editor leaves the handle as it was, without looking the name up.
	test::ScopedValue<bool> in_editor(Mivrel_running, true);
	before.definition_handle = 5;
	info = creation("Nowhere\n+Radius: 1\n+Lifetime: 1\n", true, before);
	EXPECT_EQ(info.definition_handle, 5);
	EXPECT_EQ(reports().size(), 1u);
}

TEST_F(DecalTest, AddedDecalsTakeTheirHostTimeAndSize)
{
	image("scorch.tga");
	table("decals.tbl", "#Decals\n$Decal: Scorch\n+Diffuse: scorch\n#End\n");
	start();
	decals::init();

	Objects[7].type = OBJ_SHIP;
	Objects[7].signature = 99;
	Missiontime = 3 * 65536 + 32768;
	const vec3d position = {{{1.0f, 2.0f, 3.0f}}};

	struct Case {
		float width;
		float height;
		vec3d scale;
	};
	const Case cases[] = {
		{2.0f, 3.0f, {{{2.0f, 3.0f, 2.0f}}}},
		{5.0f, 4.0f, {{{5.0f, 4.0f, 4.0f}}}},
		{2.0f, -1.0f, {{{6.0f, 6.0f, 6.0f}}}},
		{-1.0f, -1.0f, {{{6.0f, 6.0f, 6.0f}}}},
	};
	for (const Case& c : cases) {
		decals::creation_info info;
		info.definition_handle = 0;
		info.radius = RandomRange(6.0f);
		info.lifetime = RandomRange(-1.0f);
		info.width = c.width;
		info.height = c.height;
		decals::add_decal(info, &Objects[7], 2, position, vm_identity_matrix);
		const decals::Decal& decal = Decals.back();
		EXPECT_FLOAT_EQ(decal.scale.x, c.scale.x);
		EXPECT_FLOAT_EQ(decal.scale.y, c.scale.y);
		EXPECT_FLOAT_EQ(decal.scale.z, c.scale.z);
	}
	ASSERT_EQ(Decals.size(), 4u);
	const decals::Decal& decal = Decals[0];
	EXPECT_EQ(std::get<int>(decal.definition), 0);
	EXPECT_EQ(decal.object_num, 7);
	EXPECT_EQ(decal.object_signature, 99);
	EXPECT_EQ(decal.orig_obj_type, OBJ_SHIP);
	EXPECT_EQ(decal.submodel, 2);
	EXPECT_FLOAT_EQ(decal.creation_time, 3.5f);
	EXPECT_FLOAT_EQ(decal.lifetime, -1.0f);
	EXPECT_FLOAT_EQ(decal.position.z, 3.0f);
	// The first decal loaded the definition's bitmap.
	EXPECT_TRUE(DecalDefinitions[0].bitmapsLoaded());
	EXPECT_GE(DecalDefinitions[0].getDiffuseBitmap(), 0);

	// A class change orphans the host's decals only.
	Objects[8].type = OBJ_SHIP;
	decals::creation_info other;
	other.definition_handle = 0;
	decals::add_decal(other, &Objects[8], 0, position, vm_identity_matrix);
	decals::orphan_object_decals(7);
	EXPECT_EQ(Decals[0].orig_obj_type, OBJ_NONE);
	EXPECT_EQ(Decals.back().orig_obj_type, OBJ_SHIP);
	EXPECT_TRUE(reports().empty());
}

TEST_F(DecalTest, NothingIsAddedWhenSwitchedOffOrWithoutAValidDefinition)
{
	table("decals.tbl", "#Decals\n$Decal: Bare\n#End\n");
	start();
	decals::init();
	Objects[1].type = OBJ_SHIP;

	decals::creation_info info;
	info.definition_handle = 0;
	Decal_option_active = false;
	decals::add_decal(info, &Objects[1], 0, vm_zero_vector, vm_identity_matrix);
	Decal_option_active = true;
	Decal_system_active = false;
	decals::add_decal(info, &Objects[1], 0, vm_zero_vector, vm_identity_matrix);
	Decal_system_active = true;
	info.definition_handle = -1;
	decals::add_decal(info, &Objects[1], 0, vm_zero_vector, vm_identity_matrix);
	EXPECT_TRUE(Decals.empty());
	EXPECT_TRUE(reports().empty());

	// A handle past the definitions is reported, and neither the list nor the array is touched.
	info.definition_handle = 4;
	decals::add_decal(info, &Objects[1], 0, vm_zero_vector, vm_identity_matrix);
	decals::load_definition_bitmaps(info);
	decals::page_in_definition(info);
	EXPECT_TRUE(Decals.empty());
	EXPECT_EQ(presenter->boxes.size(), 3u);
	EXPECT_TRUE(box_contains("Invalid decal handle detected!"));

	// A definition without textures stays unloaded and is tried again by every decal.
	presenter->boxes.clear();
	info.definition_handle = 0;
	decals::add_decal(info, &Objects[1], 0, vm_zero_vector, vm_identity_matrix);
	decals::add_decal(info, &Objects[1], 0, vm_zero_vector, vm_identity_matrix);
	EXPECT_EQ(Decals.size(), 2u);
	EXPECT_FALSE(DecalDefinitions[0].bitmapsLoaded());
	EXPECT_TRUE(reports().empty());

	decals::add_single_frame_decal(Decals[0]);
	EXPECT_EQ(Single_frame_decals.size(), 1u);
}

TEST_F(DecalTest, DefinitionsOwnTheirBitmaps)
{
	image("scorch.tga");
	image("scorch-glow.tga");
	table("decals.tbl", "#Decals\n$Decal: Scorch\n+Diffuse: scorch\n+Glow: scorch-glow\n+Normal: gone\n#End\n");
	write_game("data/maps/gone.tga", test::fake_image(4, 4, 32));
	start();
	decals::init();
	// The normal map disappears after the table was read: loading it fails with a warning.
	std::filesystem::remove(game("data/maps/gone.tga"));
	ASSERT_EQ(DecalDefinitions.size(), 1u);

	decals::DecalDefinition moved(std::move(DecalDefinitions[0]));
	moved.loadBitmaps();
	const int diffuse = moved.getDiffuseBitmap();
	ASSERT_GE(diffuse, 0);
	EXPECT_GE(moved.getGlowBitmap(), 0);
	EXPECT_EQ(moved.getNormalBitmap(), -1);
	EXPECT_TRUE(box_contains("Bitmap 'gone' failed to load for decal definition Scorch!"));

	{
		decals::DecalDefinition owner(std::move(moved));
		EXPECT_EQ(moved.getDiffuseBitmap(), -1);
		EXPECT_EQ(owner.getDiffuseBitmap(), diffuse);
		EXPECT_TRUE(bm_is_valid(diffuse));
	}
	// Destroying the owner released the bitmap; the moved-from definition releases nothing.
	EXPECT_FALSE(bm_is_valid(diffuse));
}

} // namespace
