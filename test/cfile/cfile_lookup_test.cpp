#include "cfile/cfile_fixture.h"
#include "def_files/def_files.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using test::CFileTest;
using test::PackBuilder;

const char MOD_A[] = "A\0";

void add_language(const char* name, const char* ext)
{
	lcl_language language;
	strcpy(language.lang_name, name);
	strcpy(language.lang_ext, ext);
	Lcl_languages.push_back(language);
}

void set_write_time(const std::string& path, int seconds_ago)
{
	std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds_ago));
}

TEST_F(CFileTest, LookupFollowsRootPrecedence)
{
	test::ScopedValue<const char*> mods(Cmdline_mod, MOD_A);
	// Each name lies in a different set of roots; the comment names the one that must win.
	write_game("A\\data\\tables\\mod_over_pack.tbl", "mod");         // mod directory
	write_user("data\\tables\\user_over_game.tbl", "user");          // user directory
	write_game("data\\tables\\user_over_game.tbl", "game");
	write_game("data\\tables\\loose_over_pack.tbl", "loose");        // the game directory itself
	write_game("data\\tables\\controlconfigdefaults.tbl", "game");   // a loose file over a built-in one
	PackBuilder()
		.file("data\\tables\\mod_over_pack.tbl", "pack")
		.file("data\\tables\\loose_over_pack.tbl", "pack")
		.file("data\\tables\\fonts.tbl", "pack")                     // a pack over a built-in file
		.write(game("game.kp"));
	ASSERT_EQ(init(), 0);

	const std::string pack = engine(game("game.kp"));
	const std::pair<const char*, std::string> cases[] = {
		{"mod_over_pack.tbl", engine(game("A/data/tables/mod_over_pack.tbl"))},
		{"user_over_game.tbl", engine(user("data/tables/user_over_game.tbl"))},
		{"loose_over_pack.tbl", engine(game("data/tables/loose_over_pack.tbl"))},
		{"controlconfigdefaults.tbl", engine(game("data/tables/controlconfigdefaults.tbl"))},
		{"fonts.tbl", pack},
		{"cheats.tbl", "data\\tables\\cheats.tbl"},
		{"CHEATS.TBL", "data\\tables\\cheats.tbl"},
	};
	for (const auto& c : cases) {
		const cf_location location = cf_find_file_location(c.first, CF_TYPE_TABLES);
		ASSERT_TRUE(location.found) << c.first;
		EXPECT_EQ(location.full_name, c.second) << c.first;
		EXPECT_EQ(location.offset > 0, c.second == pack) << c.first;
	}
	EXPECT_TRUE(cf_exists_outside_packs("mod_over_pack.tbl", CF_TYPE_TABLES));
	EXPECT_FALSE(cf_exists_outside_packs("fonts.tbl", CF_TYPE_TABLES));
	EXPECT_TRUE(cf_exists_outside_packs("cheats.tbl", CF_TYPE_TABLES)) << "built-in files are not packed";
	EXPECT_FALSE(cf_exists("mod_over_pack.tbl", CF_TYPE_MODELS));
	EXPECT_TRUE(cf_exists("mod_over_pack.tbl", CF_TYPE_ANY));

	const cf_location game_only =
		cf_find_file_location("user_over_game.tbl", CF_TYPE_TABLES, CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_ROOT);
	EXPECT_EQ(game_only.full_name, engine(game("data/tables/user_over_game.tbl")));
	const cf_location from_memory = cf_find_file_location("cheats.tbl", CF_TYPE_TABLES, CF_LOCATION_ROOT_MEMORY);
	EXPECT_NE(from_memory.data, nullptr);
	EXPECT_FALSE(cf_find_file_location("mod_over_pack.tbl", CF_TYPE_TABLES, CF_LOCATION_ROOT_USER).found);
}

TEST_F(CFileTest, SubPathsAndLanguageDirectories)
{
	add_language("English", "");
	add_language("German", "gr");
	write_game("data\\tables\\ships.tbl", "top");
	write_game("data\\tables\\a\\ships.tbl", "a");
	write_game("data\\tables\\weapons.tbl", "top");
	write_game("data\\tables\\z\\weapons.tbl", "z");
	write_game("data\\tables\\gr\\species.tbl", "german");
	write_game("data\\tables\\Gr\\iff.tbl", "german, another letter case");
	ASSERT_EQ(init(), 0);

	const std::pair<const char*, const char*> cases[] = {
		// The index keeps a\ before the bare name ("a\" sorts before "ships.tbl"), z\ after it.
		{"ships.tbl", "data/tables/a/ships.tbl"},
		{"weapons.tbl", "data/tables/weapons.tbl"},
		{"z\\weapons.tbl", "data/tables/z/weapons.tbl"},
		{"z/weapons.tbl", "data/tables/z/weapons.tbl"},
		{"gr\\species.tbl", "data/tables/gr/species.tbl"},
		{"species.tbl", nullptr},
		{"iff.tbl", nullptr},
		{"b\\ships.tbl", nullptr},
	};
	for (const auto& c : cases) {
		const cf_location location = cf_find_file_location(c.first, CF_TYPE_TABLES);
		EXPECT_EQ(location.found, c.second != nullptr) << c.first;
		if (c.second != nullptr) {
			EXPECT_EQ(location.full_name, engine(game(c.second))) << c.first;
		}
	}

	Lcl_current_lang = 1;
	EXPECT_EQ(cf_find_localized_file("species.tbl", CF_TYPE_TABLES), "gr\\species.tbl");
	EXPECT_EQ(cf_find_localized_file("ships.tbl", CF_TYPE_TABLES), "ships.tbl") << "no German copy";
	const char* long_name = "a_name_that_is_twenty_eight.tbl";
	EXPECT_EQ(cf_find_localized_file(long_name, CF_TYPE_TABLES), long_name);
	EXPECT_NE(log_text().find("CFILE: localized file name gr\\a_name_that_is_twenty_eight.tbl is too long, so "
							  "a_name_that_is_twenty_eight.tbl will be used\n"),
		std::string::npos);
	Lcl_current_lang = 0;
	EXPECT_EQ(cf_find_localized_file("species.tbl", CF_TYPE_TABLES), "species.tbl") << "English has no directory";
}

TEST_F(CFileTest, SomeTypesAreLookedForOnDiskFirst)
{
	ASSERT_EQ(init(), 0);
	// Written after the index was built.
	write_user("data\\missions\\new.hc2", "mission");
	write_user("data\\tables\\new.tbl", "table");
	write_user("data\\players\\pilot.hcf", "pilot");

	const cf_location mission = cf_find_file_location("NEW.HC2", CF_TYPE_MISSIONS);
	ASSERT_TRUE(mission.found);
	EXPECT_EQ(mission.full_name, engine(test::preferences_folder()) + "data\\missions\\NEW.HC2")
		<< "the first writable root's path; the disk resolves the letter case";
	EXPECT_EQ(mission.name_ext, "NEW.HC2");
	EXPECT_EQ(mission.size, 7u);
	EXPECT_TRUE(cf_exists("new.hc2", CF_TYPE_ANY));
	EXPECT_TRUE(cf_exists("pilot.hcf", CF_TYPE_ANY));
	EXPECT_FALSE(cf_exists("new.tbl", CF_TYPE_ANY)) << "tables are found through the index only";
	EXPECT_TRUE(cf_exists("new.tbl", CF_TYPE_TABLES)) << "but a single given type is checked on disk too";
}

TEST_F(CFileTest, AbsolutePathsAndNamesThatLeaveTheRoot)
{
	write_game("data\\tables\\ships.tbl", "ships");
	write_game("outside.txt", "outside the data");
	ASSERT_EQ(init(), 0);

	const std::string full = engine(game("outside.txt"));
	const cf_location location = cf_find_file_location(full.c_str(), CF_TYPE_ANY);
	ASSERT_TRUE(location.found);
	EXPECT_EQ(location.name_ext, "outside.txt");
	EXPECT_EQ(location.full_name, full);
	EXPECT_EQ(location.size, 16u);
	EXPECT_TRUE(cf_find_file_location(game("outside.txt").c_str(), CF_TYPE_ANY).found) << "'/' separators";
	EXPECT_FALSE(cf_find_file_location(engine(game("missing.txt")).c_str(), CF_TYPE_ANY).found);

	for (const char* name : {"..\\..\\outside.txt", "..\\outside.txt", "sub\\..\\..\\outside.txt", "../outside.txt", "C:outside.txt"}) {
		presenter->boxes.clear();
		EXPECT_FALSE(cf_find_file_location(name, CF_TYPE_DATA).found) << name;
		EXPECT_FALSE(cf_exists(name, CF_TYPE_ROOT)) << name;
		EXPECT_TRUE(box_contains("must not contain '..' or a drive letter")) << name;
	}
	// ".." inside a name is no component.
	write_user("data\\a..b.txt", "dots");
	EXPECT_TRUE(cf_exists("a..b.txt", CF_TYPE_DATA));
}

TEST_F(CFileTest, MultiExtensionLookup)
{
	test::ScopedValue<const char*> mods(Cmdline_mod, MOD_A);
	const char* exts[] = {".dds", ".png"};
	// Only the higher root has the later extension.
	write_game("A\\data\\maps\\ship.png", "png");
	write_game("data\\maps\\ship.dds", "dds");
	// Both extensions in one root.
	write_game("data\\maps\\both.png", "png");
	write_game("data\\maps\\both.dds", "dds");
	// A pack of the game directory comes after its loose files.
	PackBuilder().file("data\\maps\\packed.png", "png").write(game("maps.kp"));
	write_game("data\\maps\\packed.dds", "dds");
	ASSERT_EQ(init(), 0);

	struct Case {
		const char* name;
		int path_type;
		const char* found;
		int index;
	};
	const Case cases[] = {
		{"ship", CF_TYPE_MAPS, "A/data/maps/ship.png", 1},
		{"ship", CF_TYPE_ANY, "A/data/maps/ship.png", 1},
		{"both", CF_TYPE_MAPS, "data/maps/both.dds", 0},
		{"both.tga", CF_TYPE_MAPS, "data/maps/both.dds", 0},
		{"packed", CF_TYPE_MAPS, "data/maps/packed.dds", 0},
		{"missing", CF_TYPE_MAPS, nullptr, -1},
		{"ship", CF_TYPE_MODELS, nullptr, -1},
	};
	for (const auto& c : cases) {
		const cf_location location = cf_find_file_location_ext(c.name, 2, exts, c.path_type);
		EXPECT_EQ(location.found, c.found != nullptr) << c.name;
		EXPECT_EQ(location.extension_index, c.index) << c.name;
		if (c.found != nullptr) {
			EXPECT_EQ(location.full_name, engine(game(c.found))) << c.name;
		}
	}
	EXPECT_TRUE(cf_exists_ext("both", CF_TYPE_MAPS, 2, exts));
	EXPECT_FALSE(cf_exists_ext("", CF_TYPE_MAPS, 2, exts));
	EXPECT_FALSE(cf_exists_ext("both", CF_TYPE_MAPS, 0, exts));
}

TEST_F(CFileTest, DefaultPaths)
{
	test::ScopedValue<const char*> mods(Cmdline_mod, MOD_A);
	ASSERT_EQ(init(), 0);
	const std::string user_root = engine(test::preferences_folder());
	struct Case {
		int path_type;
		const char* name;
		uint32_t flags;
		std::string expected;
	};
	const Case cases[] = {
		{CF_TYPE_TABLES, "x.tbl", CF_LOCATION_ANY, user_root + "A\\data\\tables\\x.tbl"},
		{CF_TYPE_TABLES, nullptr, CF_LOCATION_ANY, user_root + "A\\data\\tables\\"},
		{CF_TYPE_ROOT, "x.mve", CF_LOCATION_ANY, user_root + "A\\x.mve"},
		{CF_TYPE_TABLES, "x.tbl", CF_LOCATION_ROOT_GAME, engine(game("A/data/tables/x.tbl"))},
		{CF_TYPE_TABLES, "x.tbl", CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_ROOT, engine(game("data/tables/x.tbl"))},
		// Pilot files always go to a top-level directory, never into a mod.
		{CF_TYPE_PLAYERS_SINGLE, "p.json", CF_LOCATION_ANY, user_root + "data\\players\\single\\p.json"},
		{CF_TYPE_PLAYERS, nullptr, CF_LOCATION_ROOT_GAME, user_root + "data\\players\\"},
		{CF_TYPE_TABLES, "\\abs\\x.tbl", CF_LOCATION_ANY, "\\abs\\x.tbl"},
		{CF_TYPE_TABLES, "x.tbl", CF_LOCATION_ROOT_MEMORY, "x.tbl"},
		{CF_TYPE_TABLES, nullptr, CF_LOCATION_ROOT_MEMORY, ""},
	};
	for (const auto& c : cases) {
		std::string path;
		const bool made = cf_create_default_path_string(path, c.path_type, c.name, c.flags);
		EXPECT_EQ(made, !c.expected.empty()) << c.expected;
		EXPECT_EQ(path, c.expected);
	}
}

TEST_F(CFileTest, PilotPathsInPortableMode)
{
	test::ScopedValue<bool> portable(Cmdline_portable_mode, true);
	for (const bool override_data : {false, true}) {
		test::ScopedValue<bool> override_flag(Cmdline_override_data, override_data);
		ASSERT_EQ(init(), 0);
		std::string path;
		ASSERT_TRUE(cf_create_default_path_string(path, CF_TYPE_PLAYERS_SINGLE, "p.json"));
		EXPECT_EQ(path, engine(game(override_data ? "_override/data/players/single/p.json" : "data/players/single/p.json")));
		cfile_close();
	}
}

TEST_F(CFileTest, FileListsAreFilteredDeduplicatedAndSorted)
{
	write_game("data\\missions\\b.hc2", "b");
	write_game("data\\missions\\A.hc2", "a");
	write_game("data\\missions\\c.hg2", "campaign");
	PackBuilder().file("data\\missions\\b.hc2", "packed b", 50).file("data\\missions\\d.hc2", "d", 40).write(game("m.kp"));
	set_write_time(game("data/missions/b.hc2"), 100);
	set_write_time(game("data/missions/A.hc2"), 50);
	ASSERT_EQ(init(), 0);

	struct Case {
		int sort;
		std::vector<std::string> names;
	};
	const Case cases[] = {
		{CF_SORT_NONE, {"A", "b", "d"}},
		{CF_SORT_NAME, {"A", "b", "d"}},
		{CF_SORT_TIME, {"A", "b", "d"}},
		{CF_SORT_REVERSE, {"d", "b", "A"}},
		{5, {"A", "b", "d"}},
	};
	for (const auto& c : cases) {
		std::vector<std::string> list;
		std::vector<std::time_t> times;
		EXPECT_EQ(cf_get_file_list(list, CF_TYPE_MISSIONS, "*.hc2", c.sort, &times), 3) << c.sort;
		EXPECT_EQ(list, c.names) << c.sort;
		ASSERT_EQ(times.size(), 3u);
		if (c.sort == CF_SORT_TIME) {
			EXPECT_GE(times[0], times[1]);
			EXPECT_GE(times[1], times[2]);
		}
	}
	EXPECT_NE(log_text().find("Unknown sorting method 5 passed to cf_sort_filenames()\n"), std::string::npos);

	std::vector<std::string> everything;
	cf_get_file_list(everything, CF_TYPE_MISSIONS, "*", CF_SORT_NAME);
	EXPECT_EQ(everything, (std::vector<std::string>{"A", "b", "c", "d"}));

	{
		test::ScopedValue<bool> skip(File_list_skip_packs, true);
		std::vector<std::string> loose;
		cf_get_file_list(loose, CF_TYPE_MISSIONS, "*.hc2", CF_SORT_NAME);
		EXPECT_EQ(loose, (std::vector<std::string>{"A", "b"}));
	}

	Get_file_list_filter = [](const char* name) { return strcmp(name, "d.hc2") != 0 ? 1 : 0; };
	std::vector<std::string> filtered;
	cf_get_file_list(filtered, CF_TYPE_MISSIONS, "*.hc2", CF_SORT_NAME);
	EXPECT_EQ(filtered, (std::vector<std::string>{"A", "b"}));
	EXPECT_EQ(Get_file_list_filter, nullptr) << "the filter serves one call";
}

// Whether a listed name (without extension) is one of the built-in tables.
bool is_built_in_table(const std::string& name)
{
	for (size_t i = 0; i < Num_default_files; ++i) {
		const std::string file = Default_files[i].filename;
		if (file.size() == name.size() + 4 && file.compare(0, name.size(), name) == 0 &&
			file.compare(name.size(), 4, ".tbl") == 0) {
			return true;
		}
	}
	return false;
}

TEST_F(CFileTest, FileListsWithSubdirectories)
{
	add_language("German", "gr");
	write_game("data\\tables\\a\\x.tbl", "x");
	write_game("data\\tables\\top.tbl", "top");
	write_game("data\\tables\\gr\\y.tbl", "german");
	write_game("data\\tables\\other.tbm", "modular");
	ASSERT_EQ(init(), 0);

	const std::pair<const char*, std::vector<std::string>> cases[] = {
		// Without a directory part, files in subdirectories come by name alone.
		{"*.tbl", {"top", "x"}},
		{"*\\*.tbl", {"a\\x", "gr\\y", "top"}},
		{"a\\*.tbl", {"x"}},
		{"gr\\*.tbl", {"y"}},
		{"*-shp.tbm", {}},
		{"*.tbm", {"other"}},
	};
	for (const auto& c : cases) {
		std::vector<std::string> list;
		cf_get_file_list(list, CF_TYPE_TABLES, c.first, CF_SORT_NAME);
		std::vector<std::string> ours;
		for (const auto& name : list) {
			// The built-in tables are listed too.
			if (!is_built_in_table(name)) {
				ours.push_back(name);
			}
		}
		EXPECT_EQ(ours, c.second) << c.first;
	}
}

TEST_F(CFileTest, FileListsIntoArrays)
{
	for (const char* name : {"m3.hc2", "m1.hc2", "a_mission_name_of_thirty_two_chars.hc2"}) {
		write_game(std::string("data\\missions\\") + name, name);
	}
	ASSERT_EQ(init(), 0);

	char* names[8] = {};
	std::time_t times[8] = {};
	const int count = cf_get_file_list(8, names, CF_TYPE_MISSIONS, "*.hc2", CF_SORT_NAME, times);
	ASSERT_EQ(count, 3);
	EXPECT_STREQ(names[0], "a_mission_name_of_thirty_two_chars");
	EXPECT_STREQ(names[1], "m1");
	EXPECT_STREQ(names[2], "m3");
	EXPECT_NE(times[0], 0);
	for (int i = 0; i < count; ++i) {
		free(names[i]);
	}
	EXPECT_EQ(cf_get_file_list(2, names, CF_TYPE_MISSIONS, "*.hc2"), 2) << "at most the maximum";
	free(names[0]);
	free(names[1]);

	char slots[8][MAX_FILENAME_LEN];
	char* order[8];
	const int filled = cf_get_file_list_preallocated(8, slots, order, CF_TYPE_MISSIONS, "*.hc2", CF_SORT_REVERSE);
	ASSERT_EQ(filled, 2) << "names of 32 characters or more do not fit a slot";
	EXPECT_STREQ(order[0], "m3");
	EXPECT_STREQ(order[1], "m1");

	EXPECT_EQ(cf_get_file_list_preallocated(8, slots, order, CF_TYPE_MISSIONS, "sub\\*.hc2"), 2);
	EXPECT_TRUE(box_contains("Subdirectory searches aren't available for cf_get_file_list_preallocated()!"));
}

TEST_F(CFileTest, FileListOfAnAbsoluteDirectory)
{
	write_game("elsewhere\\one.hc2", "1");
	write_game("elsewhere\\Two.HC2", "2");
	write_game("elsewhere\\three.txt", "3");
	ASSERT_EQ(init(), 0);
	std::vector<std::string> list;
	EXPECT_EQ(cf_get_file_list(list, CF_TYPE_MISSIONS, (engine(game("elsewhere")) + "\\*.hc2").c_str(), CF_SORT_NAME), 2);
	EXPECT_EQ(list, (std::vector<std::string>{"one", "Two"}));
}

TEST_F(CFileTest, SortingMovesTimesWithNames)
{
	std::vector<std::string> names = {"delta", "Alpha", "charlie", "bravo", "echo"};
	std::vector<std::time_t> times = {4, 1, 3, 2, 5};
	cf_sort_filenames(names, CF_SORT_NAME, &times);
	EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "bravo", "charlie", "delta", "echo"}));
	EXPECT_EQ(times, (std::vector<std::time_t>{1, 2, 3, 4, 5}));
	cf_sort_filenames(names, CF_SORT_TIME, &times);
	EXPECT_EQ(names, (std::vector<std::string>{"echo", "delta", "charlie", "bravo", "Alpha"}));

	// Names of different lengths in their own allocations change places safely.
	char* list[] = {strdup("a"), strdup("a_much_longer_name"), strdup("mid")};
	std::time_t list_times[] = {1, 2, 3};
	cf_sort_filenames(3, list, CF_SORT_REVERSE, list_times);
	EXPECT_STREQ(list[0], "mid");
	EXPECT_STREQ(list[1], "a_much_longer_name");
	EXPECT_STREQ(list[2], "a");
	EXPECT_EQ(list_times[0], 3);
	for (char* name : list) {
		free(name);
	}
}

} // namespace
