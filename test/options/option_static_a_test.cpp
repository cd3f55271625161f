// Options declared by static objects in two files, as modules declare theirs: whichever file's
// initialisation runs first creates the registry, and both options are found.

#include "options/Option.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace test {
extern const std::shared_ptr<const options::Option<int>> Static_option_b;
}

namespace {

const auto Static_option_a = options::OptionSetup<bool>("Static.OptionA", {"Static option A", -1}, "Declared first")
								 .category({"Tests", -1})
								 .defaultValue(true)
								 .finish();

TEST(StaticOptionDeclarations, BothFilesRegister)
{
	auto& registry = options::OptionRegistry::instance();
	EXPECT_EQ(registry.findOption("Static.OptionA"), Static_option_a.get());
	EXPECT_EQ(registry.findOption("Static.OptionB"), test::Static_option_b.get());

	const auto& listed = registry.getOptions();
	for (const char* key : {"Static.OptionA", "Static.OptionB"}) {
		EXPECT_EQ(std::count_if(listed.begin(), listed.end(),
					  [key](const auto& option) { return option->getConfigKey() == key; }),
			1)
			<< key;
	}
	EXPECT_TRUE(Static_option_a->getValue());
	EXPECT_EQ(test::Static_option_b->getValue(), 12);
}

} // namespace
