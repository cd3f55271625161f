// The second file of the static declaration test (see option_static_a_test.cpp).

#include "options/Option.h"

namespace test {

extern const std::shared_ptr<const options::Option<int>> Static_option_b;
const std::shared_ptr<const options::Option<int>> Static_option_b =
	options::OptionSetup<int>("Static.OptionB", "Static option B", {"Declared second", -1})
		.category({"Tests", -1})
		.range(0, 20)
		.defaultValue(12)
		.finish();

} // namespace test
