// Replays the pack and LZ41 fuzzers' seeds and the inputs with which they once found a fault.

#include "cfile/read_walk.h"

#include "cfile/cfile_fixture.h"
#include "parse/parse_fixture.h"
#include "util/fuzz_inputs.h"

#include <gtest/gtest.h>

namespace {

class ReadFuzzCorpus : public test::CFileTest {
  protected:
	// Runs the walk over every input of the harness; bad data may be reported, but no assertion
	// may fire.
	template <typename Walk>
	void replay(const std::string& harness, const std::string& regressions, Walk walk)
	{
		presenter->setDefaultAnswer(0);
		ASSERT_EQ(init(), 0);
		const auto inputs = test::fuzz_inputs(harness, regressions);
		ASSERT_FALSE(inputs.empty());
		for (const auto& input : inputs) {
			SCOPED_TRACE(input.name);
			EXPECT_EQ(walk(reinterpret_cast<const uint8_t*>(input.bytes.data()), input.bytes.size()), "");
			for (const auto& report : test::reports_of(presenter.get())) {
				EXPECT_NE(report.kind, "Assert") << report.message;
			}
			presenter->boxes.clear();
		}
	}
};

TEST_F(ReadFuzzCorpus, EveryPackIsReadTheSameEveryWay)
{
	replay("pack", "cfile/fuzz/pack",
		[this](const uint8_t* data, size_t size) { return test::pack_walk(data, size, game()); });
}

TEST_F(ReadFuzzCorpus, EveryCompressedFileIsReadTheSameEveryWay)
{
	replay("lz41", "cfile/fuzz/lz41",
		[this](const uint8_t* data, size_t size) { return test::lz41_walk(data, size, game("fuzz.tbl.lz41")); });
}

} // namespace
