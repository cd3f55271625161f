#pragma once
// Game settings read as the start-up reads them, from tables a test writes into its game folder:
// each test starts from the defaults, every box answers Debug so that reports return, and the
// settings are put back afterwards.

#include "cfile/cfile_fixture.h"
#include "parse/parse_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace test {

// A game_settings.tbl body, what the settings must hold after it, and the reports it must raise.
struct SettingsCase {
	const char* name;
	std::string body;
	std::function<void()> check;
	std::vector<Report> expected_reports;
};

class ModTableTest : public CFileTest {
  protected:
	void SetUp() override;
	void TearDown() override;

	// Writes data\tables\<name> in the game folder.
	void table(const std::string& name, const std::string& text);
	// A table of the given body with its closing "#END".
	void settings(const std::string& body, const std::string& name = "game_settings.tbl")
	{
		table(name, body + "\n#END\n");
	}
	// Starts the file system over the game folder and runs the game settings start-up.
	void read_settings();

	// Each case from the defaults, in a fresh start of the file system.
	void run_cases(const std::vector<SettingsCase>& cases);

	std::vector<Report> reports() { return reports_of(presenter.get()); }
	// Whether the debug log holds the text, and how often.
	bool logged(const std::string& text) const { return log_text().find(text) != std::string::npos; }
	size_t times_logged(const std::string& text) const;
};

// Every game setting back to the value the program starts with, including those of other modules
// that the table writes and the lists the table only appends to.
void reset_game_settings();

} // namespace test
