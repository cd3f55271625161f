#pragma once
// Game folders with string tables for the localisation tests: the tables are written by the test,
// the file system indexes them, every box returns (as Debug does) so that reports can be checked,
// and the module's state is emptied before and after.

#include "cfile/cfile_fixture.h"
#include "localization/localize.h"
#include "parse/parse_fixture.h"

#include <string>
#include <vector>

namespace test {

class LocaleTest : public CFileTest {
  protected:
	void SetUp() override;
	void TearDown() override;

	void table(const std::string& name, const std::string& contents) { write_game("data/tables/" + name, contents); }
	std::vector<Report> reports() { return reports_of(presenter.get()); }
	bool log_has(const std::string& line) const { return log_text().find(line) != std::string::npos; }

	// The languages as "name/ext/xstr id/special characters" lines.
	static std::vector<std::string> language_summary();
};

// Forgets the languages, the language in force, the string tables and the flags.
void reset_localization();

} // namespace test
