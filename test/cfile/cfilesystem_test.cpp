#include "cfile/cfile_internal.h"

#include "cfile/cfile_fixture.h"
#include "def_files/def_files.h"
#include "osapi/osapi.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using test::CFileTest;
using test::PackBuilder;

// The mod list as the command line stores it: names ended by NULs, the list by an empty name.
const char MODS_A_B[] = "A\0B\0";

struct RootView {
	std::string path;
	int kind;
	uint32_t flags;
};

std::vector<RootView> roots()
{
	std::vector<RootView> result;
	for (int i = 0; i < cf_num_roots(); ++i) {
		const cf_root* root = cf_root_at(i);
		result.push_back({root->path, root->roottype, root->location_flags});
	}
	return result;
}

const cf_file* find_entry(const std::string& name, int path_type)
{
	for (int i = 0; i < cf_num_files(); ++i) {
		const cf_file* file = cf_file_at(i);
		if (file->name_ext == name && file->pathtype_index == path_type) {
			return file;
		}
	}
	return nullptr;
}

int count_entries(int root_index)
{
	int count = 0;
	for (int i = 0; i < cf_num_files(); ++i) {
		count += cf_file_at(i)->root_index == root_index ? 1 : 0;
	}
	return count;
}

int root_number(const std::string& path)
{
	for (int i = 0; i < cf_num_roots(); ++i) {
		if (cf_root_at(i)->path == path) {
			return i;
		}
	}
	return -1;
}

TEST_F(CFileTest, RootsFollowThePrecedenceOrderWithTheirPacks)
{
	test::ScopedValue<const char*> mods(Cmdline_mod, MODS_A_B);
	test::ScopedValue<bool> override_data(Cmdline_override_data, true);
	PackBuilder().file("data\\tables\\x.tbl", "x").write(game("b.kp"));
	PackBuilder().file("data\\tables\\y.tbl", "y").write(game("a.kpc"));
	PackBuilder().file("data\\tables\\z.tbl", "z").write(game("A/data/tables/mod.kp"));

	ASSERT_EQ(init(), 0);

	char cwd[4096];
	ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
	const std::string game_root = engine(cwd) + "\\";
	EXPECT_EQ(engine(game()), game_root) << "the game folder becomes the working directory";
	const std::string user_root = engine(test::preferences_folder());

	const std::vector<RootView> expected = {
		{user_root + "A\\", CF_ROOT_KIND_DIRECTORY, CF_LOCATION_ROOT_USER | CF_LOCATION_TYPE_PRIMARY_MOD},
		{user_root + "B\\", CF_ROOT_KIND_DIRECTORY, CF_LOCATION_ROOT_USER | CF_LOCATION_TYPE_SECONDARY_MODS},
		{user_root, CF_ROOT_KIND_DIRECTORY, CF_LOCATION_ROOT_USER | CF_LOCATION_TYPE_ROOT},
		{game_root + "_override\\", CF_ROOT_KIND_DIRECTORY, 0x50001},
		{game_root + "A\\", CF_ROOT_KIND_DIRECTORY, CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_PRIMARY_MOD},
		{game_root + "A\\data\\tables\\mod.kp", CF_ROOT_KIND_PACK, CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_PRIMARY_MOD},
		{game_root + "B\\", CF_ROOT_KIND_DIRECTORY, CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_SECONDARY_MODS},
		{game_root, CF_ROOT_KIND_DIRECTORY, CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_ROOT},
		{game_root + "a.kpc", CF_ROOT_KIND_PACK, CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_ROOT},
		{game_root + "b.kp", CF_ROOT_KIND_PACK, CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_ROOT},
		{"", CF_ROOT_KIND_MEMORY, 0x10004},
	};
	const std::vector<RootView> actual = roots();
	ASSERT_EQ(actual.size(), expected.size());
	for (size_t i = 0; i < expected.size(); ++i) {
		EXPECT_EQ(actual[i].path, expected[i].path) << "root " << i;
		EXPECT_EQ(actual[i].kind, expected[i].kind) << "root " << i;
		EXPECT_EQ(actual[i].flags, expected[i].flags) << "root " << i;
	}
	EXPECT_NE(log_text().find("Found root pack '" + game_root + "a.kpc' with a checksum of 0x"), std::string::npos);
}

TEST_F(CFileTest, WithoutModsTheTopLevelRootsArePrimary)
{
	ASSERT_EQ(init(), 0);
	const std::vector<RootView> actual = roots();
	ASSERT_EQ(actual.size(), 3u);
	const uint32_t primary_top = CF_LOCATION_TYPE_ROOT | CF_LOCATION_TYPE_PRIMARY_MOD;
	EXPECT_EQ(actual[0].flags, CF_LOCATION_ROOT_USER | primary_top);
	EXPECT_EQ(actual[1].flags, CF_LOCATION_ROOT_GAME | primary_top);
	EXPECT_EQ(actual[2].kind, CF_ROOT_KIND_MEMORY);
}

TEST_F(CFileTest, PortableModeHasNoUserRoots)
{
	test::ScopedValue<bool> portable(Cmdline_portable_mode, true);
	write_user("data\\tables\\user.tbl", "u");
	ASSERT_EQ(init(), 0);
	ASSERT_EQ(cf_num_roots(), 2);
	EXPECT_EQ(cf_root_at(0)->location_flags & CF_LOCATION_ROOT_MASK, CF_LOCATION_ROOT_GAME);
	EXPECT_FALSE(cf_exists("user.tbl", CF_TYPE_TABLES));
}

TEST_F(CFileTest, ModNamesThatLeaveTheirDirectoryAreRefused)
{
	static const char mods[] = "..\\..\\elsewhere\0/etc\0C:\\games\0good\0";
	test::ScopedValue<const char*> mod_list(Cmdline_mod, mods);
	ASSERT_EQ(init(), 0);
	for (const auto& root : roots()) {
		EXPECT_EQ(root.path.find("elsewhere"), std::string::npos);
		EXPECT_EQ(root.path.find("\\etc\\"), std::string::npos);
		EXPECT_EQ(root.path.find("games"), std::string::npos);
	}
	EXPECT_NE(root_number(engine(game("good/"))), -1);
	EXPECT_TRUE(box_contains("Mod folder '..\\..\\elsewhere' does not lie inside the game or user directory"));
	EXPECT_TRUE(box_contains("Mod folder '/etc'"));
	EXPECT_TRUE(box_contains("Mod folder 'C:\\games'"));
}

TEST_F(CFileTest, OverlongModPathIsFatal)
{
	static std::string mods;
	mods = std::string(300, 'm') + '\0';
	test::ScopedValue<const char*> mod_list(Cmdline_mod, mods.c_str());
	presenter->setDefaultAnswer(0);
	ASSERT_EQ(init(), 0);
	EXPECT_TRUE(box_contains("exceeds the maximum of 256!"));
}

TEST_F(CFileTest, ExecutableInADriveRootIsRefused)
{
	for (const char* exe : {"C:\\game.exe", "\\qtmivrel.exe", "/qtmivrel.exe", "qtmivrel.exe"}) {
		presenter->boxes.clear();
		EXPECT_EQ(cfile_init(exe), 1) << exe;
		EXPECT_FALSE(cfile_is_initialized()) << exe;
		ASSERT_EQ(presenter->boxes.size(), 1u) << exe;
		EXPECT_EQ(presenter->boxes[0].message, "Halcyra2/Mivrel2 cannot be run from a drive root directory!");
	}
	EXPECT_EQ(init(), 0);
	EXPECT_EQ(init(), 0) << "a second call changes nothing";
}

TEST_F(CFileTest, BuiltInFilesAloneWhenThereIsNoGameData)
{
	ASSERT_EQ(init(), 0);
	const cf_location location = cf_find_file_location("controlconfigdefaults.tbl", CF_TYPE_TABLES);
	ASSERT_TRUE(location.found);
	EXPECT_NE(location.data, nullptr);
	EXPECT_EQ(location.full_name, "data\\tables\\controlconfigdefaults.tbl");
	EXPECT_EQ(count_entries(cf_num_roots() - 1), static_cast<int>(Num_default_files));
	EXPECT_NE(log_text().find("Building file index...\n"), std::string::npos);
	EXPECT_NE(log_text().find("Found 3 roots and "), std::string::npos);
}

TEST_F(CFileTest, DirectoryWalkIndexesByTypeAndExtension)
{
	write_game("data\\tables\\ships.tbl", "ships");
	write_game("data\\tables\\weapons.tbl.lz41", "compressed");
	write_game("data\\tables\\notes.doc", "not a table");
	write_game("data\\tables\\a\\b\\deep.tbm", "deep");
	write_game("data\\maps\\x.PCX", "image");
	write_game("data\\maps\\readme", "no extension");
	write_game("data\\MISSIONS\\m1.hc2", "mission in a folder of another letter case");
	write_game("data\\players\\pilot.hcf", "players are not subdirectory-capable");
	write_game("data\\players\\sub\\hidden.hcf", "so this one is not indexed");
	write_game("data\\players\\single\\p.json", "pilot files are not indexed");
	write_game("intro.mve", "root file");
	ASSERT_EQ(init(), 0);

	struct Case {
		const char* name;
		int type;
		const char* sub_path;
	};
	const Case indexed[] = {
		{"ships.tbl", CF_TYPE_TABLES, ""},
		{"weapons.tbl", CF_TYPE_TABLES, ""},
		{"deep.tbm", CF_TYPE_TABLES, "a\\b\\"},
		{"x.PCX", CF_TYPE_MAPS, ""},
		{"m1.hc2", CF_TYPE_MISSIONS, ""},
		{"pilot.hcf", CF_TYPE_PLAYERS, ""},
		{"intro.mve", CF_TYPE_ROOT, ""},
	};
	for (const auto& c : indexed) {
		const cf_file* file = find_entry(c.name, c.type);
		ASSERT_NE(file, nullptr) << c.name;
		EXPECT_EQ(file->sub_path, c.sub_path) << c.name;
		EXPECT_EQ(file->pack_offset, 0) << c.name;
	}
	for (const char* name : {"notes.doc", "readme", "hidden.hcf", "p.json", "weapons.tbl.lz41"}) {
		for (int type = CF_TYPE_ROOT; type < CF_MAX_PATH_TYPES; ++type) {
			EXPECT_EQ(find_entry(name, type), nullptr) << name;
		}
	}

	const cf_file* compressed = find_entry("weapons.tbl", CF_TYPE_TABLES);
	EXPECT_EQ(compressed->real_name, engine(game("data/tables/weapons.tbl.lz41")));
	EXPECT_EQ(compressed->size, 10);
	EXPECT_EQ(find_entry("m1.hc2", CF_TYPE_MISSIONS)->real_name, engine(game("data/MISSIONS/m1.hc2")));
}

TEST_F(CFileTest, OverlongExtensionIsSkippedWithAWarning)
{
	write_game("data\\tables\\x." + std::string(130, 't'), "a name no table can have");
	write_game("data\\tables\\ok.tbl", "ok");
	ASSERT_EQ(init(), 0);
	EXPECT_TRUE(box_contains("its name is too long to be indexed"));
	EXPECT_TRUE(cf_exists("ok.tbl", CF_TYPE_TABLES));
}

TEST_F(CFileTest, PackWalkFollowsTheDirectoryTree)
{
	PackBuilder()
		.file("before.mve", "the walk starts outside every path type")
		.file("data\\tables\\ships.tbl", "ships", 22)
		.file("data\\tables\\sub\\inner.tbm", "inner")
		.file("data\\tables\\skip.doc", "wrong extension")
		.file("Data\\x.txt", "'Data' is not the data directory")
		.file("data\\x.txt", "data")
		.file("DATA\\TABLES\\upper.tbl", "upper-case directories map by prefix")
		.file("unknown\\y.tbl", "no path type")
		.file("intro.mve", "movie", 11)
		.write(game("data/pack.kp"));
	ASSERT_EQ(init(), 0);
	const int pack = root_number(engine(game("data/pack.kp")));
	ASSERT_NE(pack, -1);

	const cf_file* ships = find_entry("ships.tbl", CF_TYPE_TABLES);
	ASSERT_NE(ships, nullptr);
	EXPECT_EQ(ships->root_index, pack);
	EXPECT_EQ(ships->write_time, 22);
	EXPECT_EQ(ships->size, 5);
	EXPECT_GT(ships->pack_offset, 0);
	EXPECT_TRUE(ships->real_name.empty());
	ASSERT_NE(find_entry("inner.tbm", CF_TYPE_TABLES), nullptr);
	EXPECT_EQ(find_entry("inner.tbm", CF_TYPE_TABLES)->sub_path, "sub\\");
	ASSERT_NE(find_entry("intro.mve", CF_TYPE_ROOT), nullptr);
	EXPECT_EQ(find_entry("intro.mve", CF_TYPE_ROOT)->write_time, 11);
	EXPECT_EQ(find_entry("before.mve", CF_TYPE_ROOT), nullptr);
	EXPECT_NE(find_entry("upper.tbl", CF_TYPE_TABLES), nullptr);
	EXPECT_EQ(find_entry("skip.doc", CF_TYPE_TABLES), nullptr);
	EXPECT_EQ(find_entry("y.tbl", CF_TYPE_TABLES), nullptr);
	EXPECT_EQ(count_entries(pack), 5) << "intro.mve, ships.tbl, inner.tbm, data\\x.txt, upper.tbl";
	EXPECT_NE(log_text().find("Searching root pack '" + engine(game("data/pack.kp")) + "' ... 5 files\n"),
		std::string::npos);
}

TEST_F(CFileTest, PacksOfInvalidSizeAndTruncatedDirectories)
{
	test::write_file(game("tiny.kp"), std::string(27, 'x'));
	test::write_file(game("empty.kp"), PackBuilder().build() + std::string(12, '\0'));
	// The header promises four entries; the file holds two.
	std::string truncated = PackBuilder().file("data\\tables\\kept.tbl", "kept").entry_count(4).build();
	test::write_file(game("truncated.kp"), truncated);
	ASSERT_EQ(init(), 0);

	const std::string log = log_text();
	EXPECT_NE(log.find("Skipping KP file ('" + engine(game("tiny.kp")) + "') of invalid size...\n"), std::string::npos);
	EXPECT_NE(log.find("Searching root pack '" + engine(game("empty.kp")) + "' ... 0 files\n"), std::string::npos);
	EXPECT_NE(log.find("Failed to read file entry (currently in directory data\\tables)!\n"), std::string::npos);
	EXPECT_NE(find_entry("kept.tbl", CF_TYPE_TABLES), nullptr) << "entries read before the damage are kept";
}

TEST_F(CFileTest, HostilePackEntriesAreRefused)
{
	struct Case {
		const char* label;
		PackBuilder pack;
		const char* refused_text;
	};
	std::vector<Case> cases;
	cases.push_back({"escaping file name",
		PackBuilder().enter("data").enter("tables").raw_entry("..\\..\\evil.tbl", 16, 1).file("data\\tables\\good.tbl", "g"),
		"(the first is 'data\\tables\\..\\..\\evil.tbl')"});
	cases.push_back({"drive directory",
		PackBuilder().enter("C:").enter("data").enter("tables").raw_entry("evil.tbl", 16, 1).leave().leave().leave()
			.file("data\\tables\\good.tbl", "g"),
		"(the first is 'C:')"});
	cases.push_back({"data beyond the pack",
		PackBuilder().file("data\\tables\\good.tbl", "g").raw_entry("evil.tbl", 16, 1 << 20),
		"(the first is 'data\\tables\\evil.tbl')"});
	cases.push_back({"negative offset",
		PackBuilder().file("data\\tables\\good.tbl", "g").raw_entry("evil.tbl", -8, 4),
		"(the first is 'data\\tables\\evil.tbl')"});
	cases.push_back({"data inside the pack's header",
		PackBuilder().file("data\\tables\\good.tbl", "g").raw_entry("evil.tbl", 0, 4),
		"(the first is 'data\\tables\\evil.tbl')"});

	for (auto& c : cases) {
		SCOPED_TRACE(c.label);
		presenter->boxes.clear();
		c.pack.write(game("hostile.kp"));
		ASSERT_EQ(init(), 0);
		EXPECT_EQ(find_entry("evil.tbl", CF_TYPE_TABLES), nullptr);
		EXPECT_NE(find_entry("good.tbl", CF_TYPE_TABLES), nullptr) << "the rest of the pack is indexed";
		EXPECT_TRUE(box_contains("Pack file '" + engine(game("hostile.kp")) + "' holds 1 entries"));
		EXPECT_TRUE(box_contains(c.refused_text));
		cfile_close();
	}
}

TEST_F(CFileTest, PackDirectoryOutsideTheFileIsRejected)
{
	std::string pack = PackBuilder().file("data\\tables\\a.tbl", "a").build();
	test::put_le32(pack, 8, static_cast<uint32_t>(pack.size() + 100));
	test::write_file(game("far.kp"), pack);
	ASSERT_EQ(init(), 0);
	EXPECT_EQ(find_entry("a.tbl", CF_TYPE_TABLES), nullptr);
	EXPECT_NE(log_text().find("because its directory lies outside the file"), std::string::npos);
	EXPECT_TRUE(box_contains("its directory lies outside the file"));
}

TEST_F(CFileTest, PathTypeOfPackDirectories)
{
	const std::pair<const char*, int> cases[] = {
		{"", CF_TYPE_ROOT},
		{"\\", CF_TYPE_ROOT},
		{"data", CF_TYPE_DATA},
		{"Data", CF_TYPE_INVALID},
		{"DATA\\TABLES", CF_TYPE_TABLES},
		{"\\data\\tables\\", CF_TYPE_TABLES},
		{"data/voice/briefing", CF_TYPE_VOICE_BRIEFING},
		{"data\\voice", CF_TYPE_VOICE},
		{"data\\tables\\ships\\more", CF_TYPE_TABLES},
		{"data\\players\\single", CF_TYPE_PLAYERS_SINGLE},
		{"elsewhere", CF_TYPE_INVALID},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(cf_path_type_of_directory(c.first), c.second) << c.first;
	}
}

TEST_F(CFileTest, LocationMatching)
{
	struct Case {
		uint32_t root;
		uint32_t wanted;
		bool matches;
	};
	const Case cases[] = {
		{0x10001, CF_LOCATION_ANY, true},
		{0x10001, 0x10003, true},
		{0x20001, 0x10003, false},
		{0x50001, 0x10003, true},
		{0x10004, CF_LOCATION_ROOT_GAME, false},
		{0x10004, CF_LOCATION_TYPE_ROOT, true},
		{0x20002, CF_LOCATION_ROOT_USER | CF_LOCATION_TYPE_SECONDARY_MODS, false},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(cf_location_matches(c.root, c.wanted), c.matches) << std::hex << c.root << " " << c.wanted;
	}
}

TEST_F(CFileTest, ShadowingWarnings)
{
	test::ScopedValue<const char*> mods(Cmdline_mod, MODS_A_B);
	// The ordinary override: the same sub path in two roots.
	write_game("A\\data\\tables\\plain.tbl", "mod");
	write_game("data\\tables\\plain.tbl", "game");
	// Six critical names, each in two sub paths of one root.
	const char* names[] = {"s1.tbl", "s2.tbl", "s3.tbl", "s4.tbl", "s5.tbl", "s6.tbl"};
	for (const char* name : names) {
		write_game(std::string("data\\tables\\a\\") + name, "a");
		write_game(std::string("data\\tables\\") + name, "top");
	}
	write_game("data\\maps\\a\\x.pcx", "a");
	write_game("data\\maps\\b\\x.pcx", "b");
	ASSERT_EQ(init(), 0);

	const std::string log = log_text();
	EXPECT_EQ(log.find("plain.tbl\n Existing"), std::string::npos);
	const std::string critical = "\nWARNING! A critical file being indexed may be shadowed by an existing file!\n New:\n  " +
								 engine(game("data/tables/s1.tbl")) + "\n Existing:\n  " +
								 engine(game("data/tables/a/s1.tbl")) + "\n";
	EXPECT_NE(log.find(critical), std::string::npos) << log;
	EXPECT_NE(log.find("WARNING! A file being indexed may be shadowed"), std::string::npos) << "the maps in one root";

	EXPECT_TRUE(box_contains("Some critical files might be shadowed! Please check the debug log for details.\n\n6 "
							 "file(s) detected, including:\ns1.tbl\ns2.tbl\ns3.tbl\ns4.tbl\ns5.tbl\n"));
	EXPECT_FALSE(box_contains("s6.tbl"));
}

TEST_F(CFileTest, PackChecksum)
{
	ASSERT_EQ(init(), 0);
	struct Case {
		std::string contents;
		uint32_t checksum;
	};
	const Case cases[] = {
		{std::string(32, 'h') + "123456789", 0x2dfd2d88},
		// Nothing follows the skipped 32 bytes: no checksum, and nothing read before the file.
		{std::string(32, 'h'), 0},
		{std::string(5, 'h'), 0},
		// Only the last 2 MiB count: the bytes before them do not change the checksum.
		{std::string(100, 'x') + std::string(0x200000 - 9, 'h') + "123456789", 0},
	};
	uint32_t window_checksum = 0;
	{
		test::write_file(game("window.kp"), std::string(0x200000 - 9, 'h') + "123456789");
		ASSERT_TRUE(cf_pack_checksum(engine(game("window.kp")).c_str(), &window_checksum));
	}
	for (size_t i = 0; i < std::size(cases); ++i) {
		test::write_file(game("c.kp"), cases[i].contents);
		uint32_t checksum = 1;
		EXPECT_TRUE(cf_pack_checksum(engine(game("c.kp")).c_str(), &checksum)) << i;
		EXPECT_EQ(checksum, i == 3 ? window_checksum : cases[i].checksum) << i;
	}
	uint32_t checksum = 7;
	EXPECT_FALSE(cf_pack_checksum(engine(game("missing.kp")).c_str(), &checksum));
	EXPECT_EQ(checksum, 0u);
}

TEST_F(CFileTest, RebuildingTheIndexFindsNewFiles)
{
	ASSERT_EQ(init(), 0);
	write_game("data\\tables\\late.tbl", "late");
	EXPECT_FALSE(cf_exists("late.tbl", CF_TYPE_TABLES));
	cf_rebuild_index();
	EXPECT_TRUE(cf_exists("late.tbl", CF_TYPE_TABLES));
}

} // namespace
