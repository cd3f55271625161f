#include "osapi/osregistry.h"

#include "cmdline/cmdline.h"
#include "osapi/osapi.h"
#include "util/recording_presenter.h"
#include "util/scoped_value.h"
#include "util/test_environment.h"

#include "registry/registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

std::string ini_path()
{
	return test::preferences_folder() + "hc2_open.ini";
}

class SettingsStore : public ::testing::Test {
  protected:
	void SetUp() override
	{
		std::filesystem::remove_all(test::preferences_folder());
		std::filesystem::create_directories(test::preferences_folder());
		std::remove(compat::registry::store_path().c_str());
		os_reset_preferences();
	}
	void TearDown() override
	{
		os_config_close();
		os_reset_preferences();
	}

	// Starts the store again, as a new run of the program would.
	static void restart()
	{
		os_config_close();
		os_reset_preferences();
		os_config_init(nullptr, nullptr);
	}
};

TEST_F(SettingsStore, ProfileLinesFollowTheFileFormat)
{
	test::write_file(ini_path(), "orphan=dropped\n"
								 "[Video]\n"
								 "Key = Value\n"
								 "Plain=Value ; comment\n"
								 "Hashed=abc#def\n"
								 "   Indented=yes   \n"
								 "NoEquals\n"
								 "=novalue\n"
								 "Twice=first\n"
								 "Twice=second\n"
								 "[]\n"
								 "[Broken\n"
								 "[Sound] trailing text\n"
								 "Quality=2\n");
	const ini_profile_ptr profile = ini_profile_read("hc2_open.ini");
	ASSERT_TRUE(profile);
	ASSERT_EQ(profile->sections.size(), 2u);

	const std::pair<const char*, const char*> lookups[] = {
		{"Key ", " Value"},
		{"Plain", "Value"},
		{"Hashed", "abc"},
		{"Indented", "yes"},
		{"Twice", "first"},
		{"Key", nullptr},
		{"orphan", nullptr},
		{"NoEquals", nullptr},
	};
	for (const auto& lookup : lookups) {
		const char* value = ini_profile_lookup(profile.get(), "VIDEO", lookup.first);
		if (lookup.second == nullptr) {
			EXPECT_EQ(value, nullptr) << lookup.first;
		} else {
			ASSERT_NE(value, nullptr) << lookup.first;
			EXPECT_STREQ(value, lookup.second) << lookup.first;
		}
	}
	EXPECT_STREQ(ini_profile_lookup(profile.get(), "sound", "Quality"), "2");
	EXPECT_EQ(ini_profile_lookup(profile.get(), "Sound", "quality"), nullptr);
}

// A NUL in a damaged file ends its line: what the store holds is what it writes back.
TEST_F(SettingsStore, ANulEndsTheLine)
{
	const char raw[] = "[Video]\nKey=value\0junk\nGD\0]amma=1.0\nOther=2\n[Sound]\0x\nQ=3\n";
	test::write_file(ini_path(), std::string(raw, sizeof(raw) - 1));
	os_config_init(nullptr, nullptr);
	EXPECT_STREQ(os_config_read_string("Video", "Key", nullptr), "value");
	EXPECT_EQ(os_config_read_string("Video", "GD", nullptr), nullptr);
	EXPECT_STREQ(os_config_read_string("Video", "Other", nullptr), "2");
	EXPECT_STREQ(os_config_read_string("Sound", "Q", nullptr), "3");

	os_config_write_string("Video", "Added", "4");
	EXPECT_EQ(test::read_file(ini_path()), "[Video]\nKey=value\nOther=2\nAdded=4\n\n[Sound]\nQ=3\n\n");
	restart();
	EXPECT_STREQ(os_config_read_string("Video", "Key", nullptr), "value");
	EXPECT_STREQ(os_config_read_string("Sound", "Q", nullptr), "3");
}

TEST_F(SettingsStore, WritesMatchSectionsExactlyAndRewriteTheFile)
{
	test::write_file(ini_path(), "stray=1\n[video]\nDisplay=0\nDisplay=7\n");
	os_config_init(nullptr, nullptr);

	os_config_write_string("video", "Display", "3");
	os_config_write_string("Video", "Mode", "full");
	EXPECT_EQ(test::read_file(ini_path()), "[video]\nDisplay=3\nDisplay=7\n\n[Video]\nMode=full\n\n");
	EXPECT_STREQ(os_config_read_string("VIDEO", "Display", "x"), "3");

	os_config_write_string("video", "Display", nullptr);
	os_config_write_string("video", "Missing", nullptr);
	EXPECT_EQ(test::read_file(ini_path()), "[video]\nDisplay=7\n\n[Video]\nMode=full\n\n");
}

TEST_F(SettingsStore, NumbersReadLikeAtoi)
{
	test::write_file(ini_path(), "[Default]\nA=12abc\nB=abc\nC= -4\n");
	os_config_init(nullptr, nullptr);
	EXPECT_EQ(os_config_read_uint(nullptr, "A", 9), 12u);
	EXPECT_EQ(os_config_read_uint(nullptr, "B", 9), 0u);
	EXPECT_EQ(os_config_read_uint(nullptr, "C", 9), static_cast<uint32_t>(-4));
	EXPECT_EQ(os_config_read_uint(nullptr, "Missing", 9), 9u);
	EXPECT_EQ(os_config_read_uint("Sound", "SampleRate", 44100), 44100u);
}

TEST_F(SettingsStore, LongValuesAreStoredWholeAndReadCut)
{
	os_config_init(nullptr, nullptr);
	const std::string value(1500, 'v');
	os_config_write_string("Options", "Game.Json", value.c_str(), true);
	EXPECT_NE(test::read_file(test::preferences_folder() + "data/retail_hc2_settings.ini").find("Game.Json=" + value + "\n"),
		std::string::npos);

	restart();
	const char* read = os_config_read_string("Options", "Game.Json", nullptr, true);
	ASSERT_NE(read, nullptr);
	EXPECT_EQ(std::string(read), value.substr(0, 1023));
}

TEST_F(SettingsStore, FirstRunCreatesTheProfileAndSettingsSurviveARestart)
{
	ASSERT_FALSE(test::file_exists(ini_path()));
	os_config_init(nullptr, nullptr);
	os_config_write_uint(nullptr, "ProcessorAffinity", 6);
	os_config_write_string("Sound", "PlaybackDevice", "Null Output");
	os_config_write_string(nullptr, "LastPlayer", "Maya", true);
	EXPECT_TRUE(test::file_exists(ini_path()));

	restart();
	EXPECT_FALSE(os_is_legacy_mode());
	EXPECT_EQ(os_config_read_uint(nullptr, "ProcessorAffinity", 2), 6u);
	EXPECT_STREQ(os_config_read_string("Sound", "PlaybackDevice"), "Null Output");
	EXPECT_STREQ(os_config_read_string(nullptr, "LastPlayer", nullptr, true), "Maya");
	// Nothing went to the legacy store.
	EXPECT_FALSE(test::file_exists(compat::registry::store_path()));
}

TEST_F(SettingsStore, ByteOrderMarks)
{
	test::write_file(ini_path(), "\xEF\xBB\xBF[Default]\nName=utf8\n");
	os_config_init(nullptr, nullptr);
	EXPECT_STREQ(os_config_read_string(nullptr, "Name"), "utf8");
	os_config_close();

	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	test::write_file(ini_path(), std::string("\xFF\xFE[\0D\0", 6));
	ini_profile_read("hc2_open.ini");
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("hc2_open.ini is in an Unicode/UTF format that cannot be read by Halcyra "
											   "Open. Please convert it to UTF-8\n"),
		std::string::npos);
}

TEST_F(SettingsStore, ModSettingsFileFollowsTheFirstMod)
{
	const std::pair<std::string, const char*> cases[] = {
		{"MyMod-1.2.3", "data/MyMod_settings.ini"},
		{"Big-Mod-2.0.1-rc1", "data/Big-Mod_settings.ini"},
		{"One-Two-Three", "data/One_settings.ini"},
		{"Plain", "data/Plain_settings.ini"},
		{"Folder\\sub-1.0.0", "data/Folder_settings.ini"},
		{"-1.0.0", "hc2_open.ini"},
	};
	for (const auto& c : cases) {
		const std::string list = c.first + std::string("\0second\0", 8);
		test::ScopedValue<const char*> mods(Cmdline_mod, list.c_str());
		os_config_init(nullptr, nullptr);
		EXPECT_EQ(os_config_mod_settings_file(), c.second) << c.first;
		os_config_close();
	}
	os_config_init(nullptr, nullptr);
	EXPECT_EQ(os_config_mod_settings_file(), "data/retail_hc2_settings.ini");
}

// A mod name that is a path of its own must not carry the mod settings file out of the preferences
// folder: the store refuses it as the file system does and keeps its default file.
TEST_F(SettingsStore, ModNamesThatArePathsAreRefused)
{
	// The preferences folder lies a few levels down in a sandbox, so that any file a climbing
	// name creates lands where the test can see it.
	const std::string sandbox = test::make_temp_folder("ModNamesThatArePathsAreRefused");
	const std::string preferences = sandbox + "a/b/preferences/";
	std::filesystem::create_directories(preferences);
	test::ScopedPreferencesFolder scoped(preferences);

	const char* const names[] = {"../../x", "..\\..\\x", "../x", "Mods/../../../x", "sub/Mod-1.0.0", "/tmp/x",
		"\\x", "C:x", "Good\\..\\..\\x"};
	for (const char* name : names) {
		SCOPED_TRACE(name);
		test::ScopedPresenter presenter;
		presenter->setDefaultAnswer(1);
		const std::string list = name + std::string("\0", 1);
		test::ScopedValue<const char*> mods(Cmdline_mod, list.c_str());
		os_config_init(nullptr, nullptr);
		os_config_write_string("Mod", "Value", "1", true);
		EXPECT_EQ(os_config_mod_settings_file(), "data/retail_hc2_settings.ini");
		ASSERT_EQ(presenter->boxes.size(), 1u);
		EXPECT_NE(presenter->boxes[0].message.find("Mod folder '" + std::string(name) +
												   "' does not lie inside the game or user directory and is ignored."),
			std::string::npos);
		os_config_close();
	}
	for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox)) {
		const std::string path = entry.path().string();
		const bool in_preferences = path.compare(0, preferences.size(), preferences) == 0;
		const bool above_preferences = preferences.compare(0, path.size() + 1, path + "/") == 0;
		EXPECT_TRUE(in_preferences || above_preferences) << path;
	}
	EXPECT_TRUE(test::file_exists(preferences + "data/retail_hc2_settings.ini"));
}

TEST_F(SettingsStore, MissingModFileReadsTheMainProfileAndIsCreatedEmpty)
{
	test::write_file(ini_path(), "[Default]\nShared=main\n");
	const std::string list("NewMod-1.0.0\0", 14);
	test::ScopedValue<const char*> mods(Cmdline_mod, list.c_str());
	os_config_init(nullptr, nullptr);
	EXPECT_TRUE(test::file_exists(test::preferences_folder() + "data/NewMod_settings.ini"));
	EXPECT_STREQ(os_config_read_string(nullptr, "Shared", nullptr, true), "main");
}

class LegacySettings : public SettingsStore {
  protected:
	void SetUp() override
	{
		SettingsStore::SetUp();
		// In legacy mode user files live in the current folder.
		m_folder = test::make_temp_folder("legacy-cwd");
		m_old_cwd = std::filesystem::current_path();
		std::filesystem::current_path(m_folder);
	}
	void TearDown() override
	{
		SettingsStore::TearDown();
		std::filesystem::current_path(m_old_cwd);
	}

	std::string m_folder;
	std::filesystem::path m_old_cwd;
};

TEST_F(LegacySettings, RegistryKeyWithoutProfileMeansLegacyMode)
{
	ASSERT_TRUE(compat::registry::write_dword(compat::registry::Root::LocalMachine, "Software\\Cindervale\\Halcyra2",
		"ProcessorAffinity", 4));
	os_config_init(nullptr, nullptr);
	EXPECT_TRUE(os_is_legacy_mode());
	EXPECT_STREQ(os_legacy_reason(),
		"Legacy mode enabled since the old config exists while the new config does not exist.");
	EXPECT_EQ(os_path_in_preferences("data/debug_filter.cfg"), ".\\data\\debug_filter.cfg");
	EXPECT_EQ(os_config_read_uint(nullptr, "ProcessorAffinity", 2), 4u);

	os_config_write_uint("Sound", "Quality", 3);
	os_config_write_string("Video", "Display", "1");
	restart();
	EXPECT_EQ(os_config_read_uint("Sound", "Quality", 1), 3u);
	EXPECT_STREQ(os_config_read_string("Video", "Display", "0"), "1");
	EXPECT_STREQ(os_registry_read_string("video", "display", "0"), "1");
	EXPECT_FALSE(test::file_exists(ini_path()));
}

TEST_F(LegacySettings, PerUserCopyWithFixRegistry)
{
	test::ScopedValue<bool> fix(Cmdline_alternate_registry_path, true);
	ZRK_string key;
	EXPECT_EQ(registry_key_path(key, "Sound", true), registry_root::Users);
	EXPECT_EQ(key, compat::registry::current_user_id() +
					   "_Classes\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node\\Cindervale\\Halcyra2\\Sound");
	ASSERT_TRUE(compat::registry::write_string(compat::registry::Root::Users, key, "PlaybackDevice", "per user"));
	os_config_init(nullptr, nullptr);
	EXPECT_TRUE(os_is_legacy_mode());
	EXPECT_STREQ(os_config_read_string("Sound", "PlaybackDevice", "none"), "per user");
}

} // namespace
