// Replays the settings fuzzer's seeds and the inputs with which it once found a fault.

#include "osapi/settings_walk.h"

#include "osapi/osregistry.h"
#include "parse/parse_fixture.h"
#include "util/fuzz_inputs.h"
#include "util/recording_presenter.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(SettingsFuzzCorpus, EveryInputReadsWritesAndReadsBack)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	const std::string preferences = test::make_temp_folder("SettingsFuzzCorpus") + "preferences/";
	std::filesystem::create_directories(preferences);
	test::ScopedPreferencesFolder scoped(preferences);

	const auto inputs = test::fuzz_inputs("settings", "osapi/fuzz/settings");
	ASSERT_FALSE(inputs.empty());
	for (const auto& input : inputs) {
		SCOPED_TRACE(input.name);
		EXPECT_EQ(test::settings_walk(reinterpret_cast<const uint8_t*>(input.bytes.data()), input.bytes.size(),
					  preferences),
			"");
		for (const auto& report : test::reports_of(presenter.get())) {
			EXPECT_NE(report.kind, "Assert") << report.message;
		}
		presenter->boxes.clear();
	}
}

} // namespace
