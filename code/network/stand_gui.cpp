#include "network/stand_gui.h"

#include <cstring>
#include <memory>

standalone_log_list* Standalone_multilog = nullptr;

namespace {
std::unique_ptr<standalone_log_list> Multilog_storage;
} // namespace

void standalone_multilog_create()
{
	Multilog_storage = std::make_unique<standalone_log_list>();
	Standalone_multilog = Multilog_storage.get();
}

void standalone_multilog_destroy()
{
	Standalone_multilog = nullptr;
	Multilog_storage.reset();
}

void standalone_multilog_add_line(const char* text)
{
	if (text == nullptr || *text == '\0' || Standalone_multilog == nullptr) {
		return;
	}
	standalone_log_list& list = *Standalone_multilog;
	const char* line = text;
	for (const char* end = std::strchr(line, '\n'); end != nullptr; end = std::strchr(line, '\n')) {
		list.entries.emplace_back(line, end);

		// The extent is sized from everything not yet taken off the text, not just this line: a
		// wider extent than needed is harmless, and the list box is never re-measured.
		const auto remaining = static_cast<int>(std::strlen(line));
		if (list.horizontal_extent / STANDALONE_MULTILOG_CHAR_WIDTH < remaining) {
			list.horizontal_extent = STANDALONE_MULTILOG_CHAR_WIDTH * remaining;
		}
		if (static_cast<int>(list.entries.size()) >= STANDALONE_MULTILOG_MAX_ENTRIES) {
			list.entries.pop_front();
		}
		line = end + 1;
	}
}
