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

// Inputs that reach faults of the compressed-file and pack read paths (test/fuzz/pending/README.md
// says where and how). Disabled until that code is mended; then their files move to the
// regression folders above and these tests go.
class ReadFuzzCorpusPending : public ReadFuzzCorpus {
  protected:
	static std::string pending(const std::string& name)
	{
		return test::read_file(std::string(HCO_TEST_DATA_DIR) + "/../fuzz/pending/" + name);
	}
	void expect_no_assertion()
	{
		for (const auto& report : test::reports_of(presenter.get())) {
			EXPECT_NE(report.kind, "Assert") << report.message;
		}
	}
};

TEST_F(ReadFuzzCorpusPending, DISABLED_DamagedCompressedFilesFailTheirReadsWithoutAnAssertion)
{
	presenter->setDefaultAnswer(0);
	ASSERT_EQ(init(), 0);
	for (const char* name : {"lz41_damaged_block.lz41", "lz41_size_beyond_blocks.lz41"}) {
		SCOPED_TRACE(name);
		const std::string bytes = pending(name);
		ASSERT_FALSE(bytes.empty());
		EXPECT_EQ(test::lz41_walk(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), game("fuzz.tbl.lz41")),
			"");
		expect_no_assertion();
		presenter->boxes.clear();
	}
}

TEST_F(ReadFuzzCorpusPending, DISABLED_APackEntryAtOffsetZeroIsReadWithoutAnAssertion)
{
	presenter->setDefaultAnswer(0);
	ASSERT_EQ(init(), 0);
	const std::string bytes = pending("pack_entry_at_offset_zero.kp");
	ASSERT_FALSE(bytes.empty());
	EXPECT_EQ(test::pack_walk(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), game()), "");
	expect_no_assertion();
}
