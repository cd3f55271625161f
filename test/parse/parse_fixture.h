#pragma once
// Parsing text held in memory: the fixture makes a text the table being parsed, answers every box
// so that errors return, and collects the reports that were raised.

#include "parse/parselo.h"
#include "util/recording_presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

struct Report {
	std::string kind; // "Warning", "Error" or "Assert"
	std::string message;

	bool operator==(const Report& other) const { return kind == other.kind && message == other.message; }
};
std::ostream& operator<<(std::ostream& stream, const Report& report);

// The reports behind the boxes the presenter recorded, in order.
std::vector<Report> reports_of(const RecordingPresenter& presenter);

// A parse message as error_display words it.
Report parse_warning(int line, const std::string& message, const std::string& file = "test.tbl");
Report parse_error(int line, const std::string& message, const std::string& file = "test.tbl");

class ParseTest : public ::testing::Test {
  protected:
	ParseTest();
	~ParseTest() override;

	// Makes the text (raw, as read from a file) the text being parsed, under the file name.
	void parse_text(const std::string& raw, const char* filename = "test.tbl");
	// The processed text of a raw text, and the reports raised while it was made.
	std::string processed(const std::string& raw);

	std::vector<Report> reports() { return reports_of(m_presenter.get()); }
	void clear_reports() { m_presenter->boxes.clear(); }
	// The text from the cursor to the end.
	std::string rest() const { return Mp != nullptr ? std::string(Mp) : std::string(); }

	ScopedPresenter m_presenter;
};

} // namespace test
