// Replays the string-table fuzzer's seeds and the inputs with which it once found a fault.

#include "localization/strings_walk.h"

#include "localization/locale_fixture.h"
#include "util/fuzz_inputs.h"

#include <gtest/gtest.h>

namespace {

class StringsFuzzCorpus : public test::LocaleTest {};

TEST_F(StringsFuzzCorpus, EveryInputIsReadAndEveryLineResolved)
{
	ASSERT_EQ(init(), 0);
	const auto inputs = test::fuzz_inputs("strings", "localization/fuzz");
	ASSERT_FALSE(inputs.empty());
	for (const auto& input : inputs) {
		SCOPED_TRACE(input.name);
		EXPECT_EQ(test::strings_walk(reinterpret_cast<const uint8_t*>(input.bytes.data()), input.bytes.size(),
					  game("strings.tbl")),
			"");
		for (const auto& report : reports()) {
			EXPECT_NE(report.kind, "Assert") << report.message;
		}
		presenter->boxes.clear();
	}
}

} // namespace
