#include "util/test_environment.h"

#include "osapi/osapi.h"
#include "osapi/outwnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace test {

namespace {
std::string& root_folder()
{
	static std::string root;
	return root;
}
} // namespace

const std::string& preferences_folder()
{
	static std::string folder;
	if (folder.empty()) {
		const char* env = std::getenv("HCO_PREFERENCES_PATH");
		folder = env != nullptr ? env : "";
		if (!folder.empty() && folder.back() != '/') {
			folder += '/';
		}
	}
	return folder;
}

ScopedPreferencesFolder::ScopedPreferencesFolder(const std::string& native_folder)
{
	setenv("HCO_PREFERENCES_PATH", native_folder.c_str(), 1);
	os_reset_preferences();
}

ScopedPreferencesFolder::~ScopedPreferencesFolder()
{
	setenv("HCO_PREFERENCES_PATH", preferences_folder().c_str(), 1);
	os_reset_preferences();
}

std::string make_temp_folder(const std::string& name)
{
	if (root_folder().empty()) {
		char pattern[] = "/tmp/mivrel-test-XXXXXX";
		root_folder() = mkdtemp(pattern);
	}
	const std::filesystem::path folder = std::filesystem::path(root_folder()) / name;
	std::filesystem::remove_all(folder);
	std::filesystem::create_directories(folder);
	return folder.string() + "/";
}

std::string read_file(const std::string& native_path)
{
	std::ifstream file(native_path, std::ios::binary);
	std::ostringstream text;
	text << file.rdbuf();
	return text.str();
}

void write_file(const std::string& native_path, const std::string& contents)
{
	std::filesystem::create_directories(std::filesystem::path(native_path).parent_path());
	std::ofstream file(native_path, std::ios::binary | std::ios::trunc);
	file << contents;
}

bool file_exists(const std::string& native_path)
{
	return std::filesystem::exists(native_path);
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::string& name) : m_folder(make_temp_folder(name))
{
	char cwd[4096];
	m_saved = getcwd(cwd, sizeof(cwd)) != nullptr ? cwd : "/";
	if (chdir(m_folder.c_str()) != 0) {
		ADD_FAILURE() << "cannot enter " << m_folder;
	}
}

ScopedWorkingDirectory::~ScopedWorkingDirectory()
{
	if (chdir(m_saved.c_str()) != 0) {
		ADD_FAILURE() << "cannot return to " << m_saved;
	}
}

ScopedLog::ScopedLog(bool load_filter)
{
	outwnd_close_log();
	outwnd_reset();
	outwnd_open_log();
	if (load_filter) {
		outwnd_load_filter();
	}
}

ScopedLog::~ScopedLog()
{
	outwnd_close_log();
	outwnd_reset();
}

std::string ScopedLog::path() const
{
	return os_native_path(outwnd_log_name());
}

std::string ScopedLog::contents() const
{
	return read_file(path());
}

} // namespace test
