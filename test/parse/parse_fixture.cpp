#include "parse/parse_fixture.h"

#include "osapi/dialogs.h"

#include <cstring>
#include <ostream>

namespace test {

namespace {
constexpr int DEBUG_BUTTON = 0;
}

std::ostream& operator<<(std::ostream& stream, const Report& report)
{
	return stream << report.kind << ": \"" << report.message << "\"";
}

std::vector<Report> reports_of(const RecordingPresenter& presenter)
{
	std::vector<Report> result;
	for (const auto& box : presenter.boxes) {
		const std::string& text = box.message;
		const size_t colon = text.find(": ");
		const size_t end = text.find("\nFile: ");
		if (colon == std::string::npos || end == std::string::npos || end < colon) {
			result.push_back({"?", text});
			continue;
		}
		result.push_back({text.substr(0, colon), text.substr(colon + 2, end - colon - 2)});
	}
	return result;
}

Report parse_warning(int line, const std::string& message, const std::string& file)
{
	return {"Warning", file + "(line " + std::to_string(line) + "):\nWarning: " + message};
}

Report parse_error(int line, const std::string& message, const std::string& file)
{
	return {"Error", file + "(line " + std::to_string(line) + "):\nError: " + message};
}

ParseTest::ParseTest()
{
	// Debug makes fatal reports return, so that a test sees what follows them.
	m_presenter->setDefaultAnswer(DEBUG_BUTTON);
}

ParseTest::~ParseTest()
{
	Mp = nullptr;
	rewind_parse(nullptr);
}

void ParseTest::parse_text(const std::string& raw, const char* filename)
{
	reserve_parse_buffers(raw.size() + 1);
	memcpy(Parse_raw_text, raw.data(), raw.size());
	strcpy(Parse_file_name, filename);
	build_processed_text();
	rewind_parse();
}

std::string ParseTest::processed(const std::string& raw)
{
	parse_text(raw);
	return Parse_text;
}

} // namespace test
