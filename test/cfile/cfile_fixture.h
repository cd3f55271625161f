#pragma once
// A game folder and a user folder per test, filled by the test and indexed by cfile_init; the
// file system is closed and the working directory restored afterwards.

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "localization/localize.h"
#include "util/pack_builder.h"
#include "util/recording_presenter.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace test {

class CFileTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		char cwd[4096];
		m_saved_cwd = getcwd(cwd, sizeof(cwd)) != nullptr ? cwd : "/";
		// The user folder is this process's preferences folder: start it empty.
		for (const auto& entry : std::filesystem::directory_iterator(preferences_folder())) {
			std::filesystem::remove_all(entry.path());
		}
		const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
		m_game = make_temp_folder(std::string(info->test_suite_name()) + "." + info->name()) + "game/";
		std::filesystem::create_directories(m_game);
		m_log.emplace();
	}

	void TearDown() override
	{
		cfile_close();
		Lcl_languages.clear();
		Lcl_current_lang = 0;
		if (chdir(m_saved_cwd.c_str()) != 0) {
			ADD_FAILURE() << "cannot return to " << m_saved_cwd;
		}
		m_log.reset();
	}

	// Native paths of the game folder, the user folder and files below them ('\' may be used).
	std::string game(const std::string& relative = "") const { return m_game + native(relative); }
	std::string user(const std::string& relative = "") const { return preferences_folder() + native(relative); }
	static std::string native(std::string path)
	{
		for (char& c : path) {
			if (c == '\\') {
				c = '/';
			}
		}
		return path;
	}
	// The engine form of a native path.
	static std::string engine(std::string path)
	{
		for (char& c : path) {
			if (c == '/') {
				c = '\\';
			}
		}
		return path;
	}

	void write_game(const std::string& relative, const std::string& contents) { write_file(game(relative), contents); }
	void write_user(const std::string& relative, const std::string& contents) { write_file(user(relative), contents); }

	// Starts the file system as the editor does, with the executable in the game folder.
	int init()
	{
		std::string dir = m_game;
		dir.pop_back();
		return cfile_init((dir + "\\qtmivrel.exe").c_str());
	}

	std::string log_text() const { return m_log->contents(); }

	// Whether some box shown so far contains the text.
	bool box_contains(const std::string& text)
	{
		for (const auto& box : presenter->boxes) {
			if (box.message.find(text) != std::string::npos) {
				return true;
			}
		}
		return false;
	}

	ScopedPresenter presenter;

  private:
	std::string m_saved_cwd;
	std::string m_game;
	std::optional<ScopedLog> m_log;
};

} // namespace test
