// libFuzzer entry: arbitrary bytes as a table file, read and walked by the table parser.

#include "osapi/dialogs.h"
#include "parse/table_walk.h"

#include <cstddef>
#include <cstdint>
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

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	static AnsweringPresenter presenter;
	os::dialogs::set_presenter(&presenter);
	test::table_walk_setup();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	test::table_walk(data, size);
	return 0;
}
