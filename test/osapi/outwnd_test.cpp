#include "osapi/outwnd.h"

#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "osapi/osapi.h"
#include "util/recording_presenter.h"
#include "util/scoped_value.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

const std::string NOTICE = std::string(74, '=') + "\n" +
						   "DEBUG SPEW: No debug_filter.cfg found, so only general, error, warning and\n"
						   "scripting categories can be shown and no debug_filter.cfg info will be saved.\n" +
						   std::string(74, '=') + "\n";

std::string filter_path()
{
	return test::preferences_folder() + "data/debug_filter.cfg";
}

class DebugLog : public ::testing::Test {
  protected:
	void SetUp() override
	{
		std::remove(filter_path().c_str());
		outwnd_close_log();
		outwnd_reset();
	}
	void TearDown() override
	{
		outwnd_close_log();
		outwnd_reset();
		std::remove(filter_path().c_str());
	}

	// The log's contents after its first two lines (the opening line and the legacy decision).
	static std::string body(const std::string& contents)
	{
		size_t pos = 0;
		for (int i = 0; i < 3 && pos != std::string::npos; ++i) {
			pos = contents.find('\n', pos) + 1;
		}
		return contents.substr(pos);
	}
};

TEST_F(DebugLog, OpensUnderThePreferencesFolderAndCloses)
{
	{
		test::ScopedValue<bool> editor(Mivrel_running, true);
		outwnd_open_log();
	}
	const std::string path = test::preferences_folder() + "data/mivrel2_open.log";
	EXPECT_EQ(os_native_path(outwnd_log_name()), path);
	outwnd_close_log();
	outwnd_close_log();

	const std::string contents = test::read_file(path);
	EXPECT_EQ(contents.rfind("Opened log '" + outwnd_log_name() + "', ", 0), 0u) << contents;
	EXPECT_NE(contents.find(" ...\nLegacy config mode is DISABLED.\nReason: Legacy mode disabled since no existing "
							"config was detected.\n"),
		std::string::npos);
	// One closing line, however often the log is closed.
	const size_t closing = contents.find("... Log closed, ");
	ASSERT_NE(closing, std::string::npos);
	EXPECT_EQ(contents.find("... Log closed, ", closing + 1), std::string::npos);
}

TEST_F(DebugLog, NamesFollowTheProgram)
{
	{
		test::ScopedValue<bool> standalone(Is_standalone, true);
		outwnd_open_log();
	}
	EXPECT_EQ(os_native_path(outwnd_log_name()), test::preferences_folder() + "data/hc2_standalone.log");
	outwnd_close_log();
	outwnd_open_log();
	EXPECT_EQ(os_native_path(outwnd_log_name()), test::preferences_folder() + "data/hc2_open.log");
}

TEST_F(DebugLog, StdoutLog)
{
	test::ScopedValue<bool> to_stdout(Cmdline_stdout_log, true);
	testing::internal::CaptureStdout();
	outwnd_open_log();
	outwnd_log("to the console\n");
	outwnd_close_log();
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(out.rfind("Opened log '<stdout>', ", 0), 0u);
	EXPECT_NE(out.find("to the console\n"), std::string::npos);
}

TEST_F(DebugLog, WithoutFilterFileOnlyDefaultCategoriesAndTheNotice)
{
	test::ScopedLog log(true);
	outwnd_log_category("Physics", "dropped\n");
	outwnd_log("kept %d\n", 1);
	outwnd_log_category("Scripting", "script line\n");
	outwnd_log_category("error", "error line\n");

	EXPECT_EQ(body(log.contents()), NOTICE + "kept 1\nscript line\nerror line\n");
	EXPECT_FALSE(test::file_exists(filter_path()));
}

TEST_F(DebugLog, FilterSwitchesCategoriesWithoutRegardToCase)
{
	test::write_file(filter_path(), "+Physics\n-Sound\n-general\nnot a category line\n+\n");
	test::ScopedLog log(true);
	outwnd_log_category("Sound", "sound 1\n");
	outwnd_log_category("sound", "sound 2\n");
	outwnd_log_category("physics", "physics\n");
	outwnd_log("general is off\n");
	outwnd_log_category("warning", "warning\n");

	EXPECT_EQ(body(log.contents()), "physics\nwarning\n");
}

TEST_F(DebugLog, NewCategoryIsWrittenOnceAndSavedSwitchedOff)
{
	test::write_file(filter_path(), "+Sound\n");
	test::ScopedLog log(true);
	outwnd_log_category("Physics", "first physics line\n");
	outwnd_log_category("Physics", "second physics line\n");

	EXPECT_EQ(body(log.contents()), "first physics line\n");
	EXPECT_EQ(test::read_file(filter_path()), "+General\n+error\n+warning\n+general\n+scripting\n+Sound\n-Physics\n");
}

TEST_F(DebugLog, LinesBeforeTheFilterRegisterTheirCategories)
{
	outwnd_open_log();
	outwnd_log_category("Early", "before the filter\n");
	test::write_file(filter_path(), "+Early\n");
	outwnd_load_filter();
	outwnd_save_filter();
	// Early entries stay ahead of the defaults, and the file switches the one it names.
	EXPECT_EQ(test::read_file(filter_path()), "+General\n+Early\n+error\n+warning\n+general\n+scripting\n");
	outwnd_close_log();
	EXPECT_NE(test::read_file(os_native_path(outwnd_log_name())).find("before the filter\n"), std::string::npos);
}

TEST_F(DebugLog, NullArgumentsWriteNothing)
{
	test::write_file(filter_path(), "+general\n");
	test::ScopedLog log(true);
	outwnd_log(nullptr);
	outwnd_log_category(nullptr, "text\n");
	outwnd_log_category("Cat", nullptr);
	outwnd_write("Cat", nullptr);
	EXPECT_EQ(body(log.contents()), "");
	EXPECT_EQ(test::read_file(filter_path()), "+general\n");
}

TEST_F(DebugLog, OverlongCategoryNameIsReportedAndStoredEmpty)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0); // Debug: the reports return
	test::write_file(filter_path(), "+general\n");
	test::ScopedLog log(true);
	const std::string name(40, 'c');
	outwnd_log_category(name.c_str(), "long\n");

	ASSERT_GE(presenter->boxes.size(), 2u);
	EXPECT_EQ(presenter->boxes[0].message.rfind("Assert: \"strlen(id)+1 < NAME_LENGTH\"", 0), 0u);
	EXPECT_EQ(presenter->boxes[1].message.rfind("Error: ERANGE: String error.", 0), 0u);
	EXPECT_NE(test::read_file(filter_path()).find("\n-\n"), std::string::npos);
}

TEST_F(DebugLog, LinesFromSeveralThreadsStayWhole)
{
	test::write_file(filter_path(), "+general\n");
	test::ScopedLog log(true);
	std::vector<std::thread> threads;
	for (int t = 0; t < 8; ++t) {
		threads.emplace_back([t] {
			for (int i = 0; i < 200; ++i) {
				outwnd_log_category(("Thread" + std::to_string(t)).c_str(), "thread %d line %d\n", t, i);
				outwnd_log("general %d %d\n", t, i);
			}
		});
	}
	for (auto& thread : threads) {
		thread.join();
	}

	std::istringstream lines(body(log.contents()));
	std::string line;
	int general = 0;
	while (std::getline(lines, line)) {
		if (line.rfind("general ", 0) == 0) {
			++general;
		} else {
			EXPECT_NE(line.find(" line 0"), std::string::npos) << line;
		}
	}
	EXPECT_EQ(general, 8 * 200);
	// Every thread's category was registered once.
	const std::string filter = test::read_file(filter_path());
	for (int t = 0; t < 8; ++t) {
		const std::string entry = "-Thread" + std::to_string(t) + "\n";
		const size_t first = filter.find(entry);
		ASSERT_NE(first, std::string::npos);
		EXPECT_EQ(filter.find(entry, first + 1), std::string::npos);
	}
}

} // namespace
