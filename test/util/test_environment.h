#pragma once
// Helpers shared by the tests: a private preferences folder per test process, temporary folders,
// and reading back the debug log.

#include "globalincs/types.h"

#include <string>

namespace test {

// The preferences folder of this test process (native form, ending in '/').
const std::string& preferences_folder();

// A new empty folder under the process's temporary folder (native form, ending in '/').
std::string make_temp_folder(const std::string& name);

std::string read_file(const std::string& native_path);
void write_file(const std::string& native_path, const std::string& contents);
bool file_exists(const std::string& native_path);

// Works in a new empty folder (named as make_temp_folder names it) for the lifetime of the object,
// for code that writes into the working directory.
class ScopedWorkingDirectory {
  public:
	explicit ScopedWorkingDirectory(const std::string& name);
	~ScopedWorkingDirectory();
	ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
	ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

	// The folder (native form, ending in '/').
	const std::string& path() const { return m_folder; }

  private:
	std::string m_saved;
	std::string m_folder;
};

// Points the engine's preferences folder (HCO_PREFERENCES_PATH) at another folder for the lifetime
// of the object, for tests that must see every file written beside it; preferences_folder() keeps
// naming the process's own.
class ScopedPreferencesFolder {
  public:
	explicit ScopedPreferencesFolder(const std::string& native_folder);
	~ScopedPreferencesFolder();
	ScopedPreferencesFolder(const ScopedPreferencesFolder&) = delete;
	ScopedPreferencesFolder& operator=(const ScopedPreferencesFolder&) = delete;
};

// Opens a fresh debug log in the preferences folder, closing and forgetting any earlier one;
// the destructor closes it again.
class ScopedLog {
  public:
	explicit ScopedLog(bool load_filter = false);
	~ScopedLog();
	ScopedLog(const ScopedLog&) = delete;
	ScopedLog& operator=(const ScopedLog&) = delete;

	std::string path() const;
	std::string contents() const;
};

} // namespace test
