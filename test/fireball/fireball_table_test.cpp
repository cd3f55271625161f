// The fireball table: defaults of new types by index, level-of-detail counts and names, modular
// entries selected by marker or unique ID, the cinematic warp keys, broken tables and type lists.

#include "fireball/fireballs.h"

#include "cfile/cfile_fixture.h"
#include "parse/parse_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using test::Report;

class FireballTable : public test::CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		presenter->setDefaultAnswer(0);
		fireball_reset();
	}
	void TearDown() override
	{
		fireball_reset();
		Mp = nullptr;
		rewind_parse(nullptr);
		CFileTest::TearDown();
	}

	void table(const std::string& name, const std::string& contents) { write_game("data/tables/" + name, contents); }
	void initialize()
	{
		ASSERT_EQ(init(), 0);
		fireball_init();
	}
	std::vector<std::string> messages()
	{
		std::vector<std::string> result;
		for (const auto& box : presenter->boxes) {
			result.push_back(box.message);
		}
		return result;
	}
	const fireball_info& type(size_t index) const { return Fireball_info.at(index); }
};

std::string entries(int count)
{
	std::string text;
	for (int i = 0; i < count; ++i) {
		text += "$Name: exp" + std::to_string(i) + "\n";
	}
	return text;
}

TEST_F(FireballTable, NewTypesTakeTheirDefaultsFromTheirIndex)
{
	table("fireball.tbl", "#Start\n" + entries(7) + "$Name: exp7\n$Warp model: hole.brm\n#End\n");
	initialize();
	ASSERT_EQ(Fireball_info.size(), 8u);

	struct Case {
		size_t index;
		const char* unique_id;
		std::array<float, 3> light;
		const char* warp_glow;
	};
	const Case cases[] = {
		{0, "Medium Explosion", {1.0f, 0.5f, 0.125f}, ""},
		{1, "Warp Effect", {0.75f, 0.75f, 1.0f}, "warpglow01"},
		{2, "Vortessa Effect", {0.75f, 1.0f, 0.75f}, "warpglow01"},
		{3, "Asteroid Explosion", {1.0f, 0.5f, 0.125f}, ""},
		{4, "Large Explosion 1", {1.0f, 0.5f, 0.125f}, ""},
		{5, "Large Explosion 2", {1.0f, 0.5f, 0.125f}, ""},
		{6, "Custom Fireball 1", {1.0f, 1.0f, 1.0f}, ""},
		{7, "Custom Fireball 2", {1.0f, 1.0f, 1.0f}, ""},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.index);
		const fireball_info& fd = type(c.index);
		EXPECT_STREQ(fd.unique_id, c.unique_id);
		EXPECT_EQ((std::array<float, 3>{fd.light_color[0], fd.light_color[1], fd.light_color[2]}), c.light);
		EXPECT_STREQ(fd.warp_glow, c.warp_glow);
		EXPECT_EQ(fd.lod_count, 1);
		EXPECT_FLOAT_EQ(fd.flare_size_ratio, 1.0f);
		EXPECT_FLOAT_EQ(fd.flicker_magnitude, 0.1f);
		EXPECT_EQ(fd.warp_flare_style, WARP_STYLE_CLASSIC);
		EXPECT_EQ(fd.lod[0].bitmap_id, -1);
		EXPECT_EQ(fd.warp_model_id, -1);
	}
	EXPECT_STREQ(type(2).warp_ball, "warpball01");
	EXPECT_STREQ(type(1).warp_model, "warp.brm");
	// A 3D warp model makes the warp effect small by default.
	EXPECT_TRUE(type(7).use_3d_warp);
	EXPECT_FLOAT_EQ(type(7).warp_size_ratio, 0.04f);
	EXPECT_FLOAT_EQ(type(6).warp_size_ratio, 1.0f);
	EXPECT_TRUE(messages().empty());
}

TEST_F(FireballTable, KeysAreReadAndClamped)
{
	table("fireball.tbl", "#Start\n"
						  "$Unique ID: Flash\n$Name: flash\n$Light color: 300 -20 51\n"
						  "$Warp glow: glow\n$Warp ball: ball\n$Force warp flash: NO\n"
						  "$Warp model: hole.brm\n$Force 3D Warp: NO\n$Warp size ratio: 2\n"
						  "$Flare size ratio: 3\n$Flicker magnitude: 0.5\n"
						  "$Warp flare style: cinematic\n$Warp model style: cinematic\n"
						  "+Rotation anim: (5, -1, -2)\n+Frame anim: (9, 0.5)\n"
						  "#End\n");
	initialize();
	ASSERT_EQ(Fireball_info.size(), 1u);
	const fireball_info& fd = type(0);
	EXPECT_STREQ(fd.unique_id, "Flash");
	EXPECT_STREQ(fd.lod[0].filename, "flash");
	EXPECT_EQ((std::array<float, 3>{fd.light_color[0], fd.light_color[1], fd.light_color[2]}),
		(std::array<float, 3>{1.0f, 0.0f, 0.2f}));
	EXPECT_STREQ(fd.warp_ball, "ball");
	EXPECT_FALSE(fd.warp_flash);
	EXPECT_FALSE(fd.use_3d_warp);
	// The flare style without "+Flare size ratio:" sets the cinematic flare size.
	EXPECT_FLOAT_EQ(fd.flare_size_ratio, 5.3f);
	EXPECT_FLOAT_EQ(fd.flicker_magnitude, 0.5f);
	// The cinematic model style without "+Warp size ratio:" overrides the entry's warp size.
	EXPECT_FLOAT_EQ(fd.warp_size_ratio, 1.6f);
	EXPECT_EQ((std::array<float, 3>{fd.rot_anim[0], fd.rot_anim[1], fd.rot_anim[2]}),
		(std::array<float, 3>{2.0f, 0.0f, 0.0f}));
	// A short list keeps the defaults of the values it leaves out.
	EXPECT_EQ((std::array<float, 3>{fd.frame_anim[0], fd.frame_anim[1], fd.frame_anim[2]}),
		(std::array<float, 3>{4.0f, 1.0f, 3.0f}));
}

TEST_F(FireballTable, CinematicDefaultsAndInvalidStyles)
{
	table("fireball.tbl", "#Start\n"
						  "$Name: a\n$Warp model style: cinematic\n"
						  "$Name: b\n$Warp flare style: sparkly\n$Warp model style: enhanced\n"
						  "#End\n");
	initialize();
	ASSERT_EQ(Fireball_info.size(), 2u);
	EXPECT_EQ((std::array<float, 3>{type(0).rot_anim[0], type(0).rot_anim[1], type(0).rot_anim[2]}),
		(std::array<float, 3>{0.365f, 0.083f, 2.0f}));
	EXPECT_EQ((std::array<float, 3>{type(0).frame_anim[0], type(0).frame_anim[1], type(0).frame_anim[2]}),
		(std::array<float, 3>{1.0f, 1.0f, 3.0f}));
	// "enhanced" is a flare style only.
	EXPECT_EQ(type(1).warp_flare_style, WARP_STYLE_CLASSIC);
	EXPECT_EQ(type(1).warp_model_style, WARP_STYLE_CLASSIC);
	const std::vector<Report> expected = {
		test::parse_warning(5, "Invalid warp flare style. Must be classic, enhanced, or cinematic.", "fireball.tbl"),
		test::parse_warning(6, "Invalid warp model style. Must be classic or cinematic.", "fireball.tbl"),
	};
	EXPECT_EQ(test::reports_of(presenter.get()), expected);
}

TEST_F(FireballTable, LevelOfDetailCountsAndNames)
{
	const std::string name29(29, 'n');
	const std::string name30(30, 'm');
	table("fireball.tbl", "#Start\n"
						  "$Name: exp20\n$LOD: 9\n"
						  "$Name: single\n$LOD: 0\n"
						  "$Name: negative\n$LOD: -3\n"
						  "$Name: " + name29 + "\n$LOD: 2\n"
						  "$Name: " + name30 + "\n$LOD: 3\n"
						  "#End\n");
	initialize();
	ASSERT_EQ(Fireball_info.size(), 5u);

	struct Case {
		size_t index;
		int lod_count;
		std::vector<std::string> names;
	};
	const Case cases[] = {
		{0, 4, {"exp20", "exp20_1", "exp20_2", "exp20_3"}},
		// A count below 1 is raised to 1: no type is left with a count that yields a negative level.
		{1, 1, {"single"}},
		{2, 1, {"negative"}},
		{3, 2, {name29, name29 + "_1"}},
		// Too long to take "_N": level 0 only.
		{4, 1, {name30}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.index);
		const fireball_info& fd = type(c.index);
		EXPECT_EQ(fd.lod_count, c.lod_count);
		std::vector<std::string> names;
		for (int i = 0; i < fd.lod_count; ++i) {
			names.emplace_back(fd.lod[i].filename);
		}
		EXPECT_EQ(names, c.names);
		for (int i = fd.lod_count; i < MAX_FIREBALL_LOD; ++i) {
			EXPECT_STREQ(fd.lod[i].filename, "");
		}
	}
	const std::vector<std::string> boxes = messages();
	ASSERT_EQ(boxes.size(), 3u);
	EXPECT_NE(boxes[0].find("has 0 levels of detail; using 1."), std::string::npos) << boxes[0];
	EXPECT_NE(boxes[1].find("has -3 levels of detail; using 1."), std::string::npos) << boxes[1];
	EXPECT_NE(boxes[2].find("A fireball base file name may not be longer than 29 characters due to the LOD naming "
							"scheme.\nLODs other than LOD0 will be skipped for fireball " +
							name30),
		std::string::npos)
		<< boxes[2];
}

TEST_F(FireballTable, ModularEntriesSelectTheirTypeByMarkerOrUniqueId)
{
	table("fireball.tbl", "#Start\n" + entries(7) + "#End\n");
	table("mod-fbl.tbm", "#Start\n"
						 // The unique ID wins over the marker: type 4 changes, the warp effect does not.
						 "$Unique ID: Large Explosion 1\n$Name: big\n+Warp_Effect\n$LOD: 2\n"
						 "$Name: medium\n+Explosion_Medium\n$Flicker magnitude: 0.7\n"
						 "$Name: custom\n+Custom_Fireball: 6\n$Light color: 0 0 255\n"
						 // Neither marker nor known unique ID: a new type.
						 "$Unique ID: Extra\n$Name: extra\n"
						 "#End\n");
	initialize();
	ASSERT_EQ(Fireball_info.size(), 8u);

	EXPECT_STREQ(type(4).lod[0].filename, "big");
	EXPECT_EQ(type(4).lod_count, 2);
	EXPECT_STREQ(type(4).lod[1].filename, "big_1");
	EXPECT_STREQ(type(1).lod[0].filename, "exp1");
	EXPECT_EQ(type(1).lod_count, 1);

	EXPECT_STREQ(type(0).lod[0].filename, "medium");
	EXPECT_FLOAT_EQ(type(0).flicker_magnitude, 0.7f);
	// Keys the modular entry leaves out keep their values.
	EXPECT_EQ(type(0).lod_count, 1);
	EXPECT_FLOAT_EQ(type(0).light_color[0], 1.0f);

	EXPECT_STREQ(type(6).unique_id, "Custom Fireball 1");
	EXPECT_FLOAT_EQ(type(6).light_color[0], 0.0f);
	EXPECT_FLOAT_EQ(type(6).light_color[2], 1.0f);

	EXPECT_STREQ(type(7).unique_id, "Extra");
	EXPECT_EQ(type(7).lod_count, 1);
	EXPECT_FLOAT_EQ(type(7).light_color[0], 1.0f);
	EXPECT_TRUE(messages().empty());
}

TEST_F(FireballTable, MarkersOfMissingTypesSkipTheirEntry)
{
	table("fireball.tbl", "#Start\n" + entries(2) + "#End\n");
	table("mod-fbl.tbm", "#Start\n"
						 "$Name: nowhere\n+Explosion_Large2\n$LOD: 3\n$Light color: 1 2 3\n"
						 "$Name: far\n+Custom_Fireball: 40\n$Flicker magnitude: 9\n"
						 "$Name: below\n+Custom_Fireball: -1\n"
						 "$Name: kept\n+Warp_Effect\n$Flicker magnitude: 0.2\n"
						 "#End\n");
	initialize();
	// No type was added or indexed out of range, and the entry after the skipped ones was read.
	ASSERT_EQ(Fireball_info.size(), 2u);
	EXPECT_STREQ(type(1).lod[0].filename, "kept");
	EXPECT_FLOAT_EQ(type(1).flicker_magnitude, 0.2f);
	EXPECT_EQ(type(0).lod_count, 1);
	const std::vector<Report> expected = {
		test::parse_warning(3, "Fireball index 5 names no fireball type; skipping this entry.", "mod-fbl.tbm"),
		test::parse_warning(7, "Fireball index 40 names no fireball type; skipping this entry.", "mod-fbl.tbm"),
		test::parse_warning(10, "Fireball index -1 names no fireball type; skipping this entry.", "mod-fbl.tbm"),
	};
	EXPECT_EQ(test::reports_of(presenter.get()), expected);
}

TEST_F(FireballTable, BrokenTableKeepsTheTypesReadBeforeTheError)
{
	table("fireball.tbl", "#Start\n$Name: a\n$LOD: 2\n");
	initialize();
	ASSERT_EQ(Fireball_info.size(), 1u);
	EXPECT_STREQ(type(0).lod[0].filename, "a");
	// The level names are still derived for what was read.
	EXPECT_STREQ(type(0).lod[1].filename, "a_1");
	EXPECT_NE(log_text().find("TABLES: Unable to parse 'fireball.tbl'!  Error message = "), std::string::npos)
		<< log_text();
}

TEST_F(FireballTable, SecondInitDoesNothingAndResetReadsAgain)
{
	table("fireball.tbl", "#Start\n" + entries(2) + "#End\n");
	initialize();
	ASSERT_EQ(Fireball_info.size(), 2u);
	Fireball_info.pop_back();
	fireball_init();
	EXPECT_EQ(Fireball_info.size(), 1u);
	fireball_reset();
	fireball_init();
	EXPECT_EQ(Fireball_info.size(), 2u);
	EXPECT_EQ(fireball_info_find("warp effect"), 1);
	EXPECT_EQ(fireball_info_find("Nothing"), -1);
}

TEST_F(FireballTable, TypeListsDropIndicesOutsideTheTypes)
{
	table("fireball.tbl", "#Start\n" + entries(6) + "#End\n");
	initialize();

	char text[] = "( 3 \"Warp Effect\" 17 -1 \"Large Explosion 2\" )";
	Mp = text;
	ZRK_vector<int> list;
	fireball_parse_type_list(list, "Sample Cruiser");
	EXPECT_EQ(list, (ZRK_vector<int>{3, 1, 5}));
	const std::vector<std::string> boxes = messages();
	ASSERT_EQ(boxes.size(), 2u);
	EXPECT_NE(boxes[0].find("Fireball index 17 for Sample Cruiser was out of bounds.  Removing this index."),
		std::string::npos)
		<< boxes[0];
	EXPECT_NE(boxes[1].find("Fireball index -1 for Sample Cruiser was out of bounds."), std::string::npos) << boxes[1];
}

} // namespace
