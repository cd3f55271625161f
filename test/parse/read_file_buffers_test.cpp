// Reading one table after another through the engine buffers: whatever an earlier, longer text
// left in them is gone, in the raw text and in the processed text, whichever way the text was made.

#include "cfile/cfile_fixture.h"
#include "parse/parse_fixture.h"

#include "globalincs/systemvars.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ReadFileBuffers : public test::CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		presenter->setDefaultAnswer(0);
	}

	// The first byte at or after `from` that is not zero, in either engine buffer; -1 when none.
	static long first_left_over(size_t from)
	{
		for (size_t i = from; i < Parse_text_capacity; ++i) {
			if (Parse_text[i] != '\0' || Parse_raw_text[i] != '\0') {
				return static_cast<long>(i);
			}
		}
		return -1;
	}

	test::ScopedValue<bool> m_editor{Mivrel_running, true};
};

TEST_F(ReadFileBuffers, AShorterTableLeavesNothingOfALongerOne)
{
	const std::string long_text = "#Long\n" + std::string(30000, 'x') + "\n;" + std::string(5000, 'c') + "\n#End\n";
	write_game("data/tables/long.tbl", long_text);
	write_game("data/tables/short.tbl", "#Short ; comment\r\n#End\r\n");
	// Latin-1 text that Unicode mode converts, so the raw text grows after it is read.
	write_game("data/tables/latin.tbl", "#L\xE9\xE9\xE9\n#End\n");
	ASSERT_EQ(init(), 0);

	struct Step {
		const char* name;
		std::string processed;
	};
	const Step steps[] = {{"long.tbl", ""}, {"short.tbl", "#Short \n#End\n"}, {"long.tbl", ""}, {"latin.tbl", ""}};
	for (const Step& step : steps) {
		read_file_text(step.name, CF_TYPE_TABLES);
		const std::string processed = Parse_text;
		const std::string raw = Parse_raw_text;
		if (!step.processed.empty()) {
			EXPECT_EQ(processed, step.processed) << step.name;
		}
		EXPECT_EQ(first_left_over(std::max(processed.size(), raw.size()) + 1), -1) << step.name;
		for (size_t i = processed.size(); i <= raw.size(); ++i) {
			ASSERT_EQ(Parse_text[i], '\0') << step.name << " " << i;
		}
		for (size_t i = raw.size(); i <= processed.size(); ++i) {
			ASSERT_EQ(Parse_raw_text[i], '\0') << step.name << " " << i;
		}
	}
}

} // namespace
