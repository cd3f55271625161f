// libFuzzer entry: arbitrary bytes as a table file, read and walked by the table parser.

#include "cfile/cfile.h"
#include "osapi/dialogs.h"
#include "parse/table_walk.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Every box is answered with Debug, so that fatal reports and assertions return to their caller:
// the parser must stay inside its buffers on those paths too.
class AnsweringPresenter : public os::dialogs::Presenter {
  public:
	bool showBox(const os::dialogs::BoxRequest&, int& pressed) override
	{
		pressed = 0;
		return true;
	}
	void setClipboardText(const std::string&) override {}
};

std::string File_path;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	static AnsweringPresenter presenter;
	os::dialogs::set_presenter(&presenter);

	// A game folder and a preferences folder of the fuzzer's own.
	char pattern[] = "/tmp/parse-fuzz-XXXXXX";
	const char* folder = mkdtemp(pattern);
	if (folder == nullptr) {
		abort();
	}
	const std::string root = folder;
	setenv("HCO_PREFERENCES_PATH", (root + "/").c_str(), 1);
	if (cfile_init((root + "\\qtmivrel.exe").c_str()) != 0) {
		abort();
	}
	File_path = root + "/fuzz.tbl";
	test::table_walk_setup();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	test::table_walk(data, size, File_path);
	return 0;
}
