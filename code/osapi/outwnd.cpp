#include "osapi/outwnd.h"

#include "cmdline/cmdline.h"
#include "globalincs/memory.h"
#include "globalincs/systemvars.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "parse/parselo.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <strings.h>

namespace {

const char* const DEFAULT_CATEGORIES[] = {"error", "warning", "general", "scripting"};
const char* const FILTER_DIRECTORY = "data";
const char* const FILTER_FILE_NAME = "debug_filter.cfg";

// A line of the filter file holds the mark, a name of at most 31 characters and the line end;
// a longer line is read in pieces.
constexpr int FILTER_LINE_SIZE = 34;

struct LogCategory {
	char name[NAME_LENGTH];
	bool enabled;
};

enum class NoFilterFile { Read = 0, NoticePending = 1, NoticeWritten = 2 };

// SDL may write its log lines from its own threads, and one line may register a category and save
// the filter; the lock keeps lines whole and the list consistent. It is recursive because reports
// raised while writing (an over-long category name) write to the log themselves.
std::recursive_mutex& log_lock()
{
	static std::recursive_mutex lock;
	return lock;
}

FILE* Log_file = nullptr;
bool Log_file_owned = false;
bool Log_open = false;
ZRK_string Log_name;

ZRK_vector<LogCategory> Categories;
bool Filter_loaded = false;
NoFilterFile No_filter_file = NoFilterFile::Read;

ZRK_string filter_path()
{
	ZRK_string relative;
	sprintf(relative, "%s/%s", FILTER_DIRECTORY, FILTER_FILE_NAME);
	return os_path_in_preferences(relative.c_str());
}

LogCategory* find_category(const char* name)
{
	for (auto& category : Categories) {
		if (strcasecmp(category.name, name) == 0) {
			return &category;
		}
	}
	return nullptr;
}

bool is_default_category(const char* name)
{
	for (const char* default_name : DEFAULT_CATEGORIES) {
		if (strcasecmp(default_name, name) == 0) {
			return true;
		}
	}
	return false;
}

// expression: the length test as the caller words it, for the assertion report.
void add_category(const char* name, bool enabled, const char* expression)
{
	LogCategory category{};
	category.enabled = enabled;
#ifdef HCO_DEBUG
	if (strlen(name) + 1 >= NAME_LENGTH) {
		dialogs_report_assertion(expression, LOCATION, nullptr);
	}
#else
	(void)expression;
#endif
	// An over-long name raises the copy's own report and leaves the name empty.
	bounded_strcpy(LOCATION, category.name, name);
	Categories.push_back(category);
}

ZRK_string local_time_text()
{
	char text[48] = "";
	const time_t now = time(nullptr);
	struct tm local {};
	if (localtime_r(&now, &local) != nullptr) {
		strftime(text, sizeof(text), "%a %b %d %H:%M:%S %Y", &local);
	}
	return text;
}

void write_raw(const char* text)
{
	fputs(text, Log_file);
	fflush(Log_file);
}

} // namespace

void outwnd_open_log()
{
	std::lock_guard<std::recursive_mutex> guard(log_lock());
	if (Log_open || Log_file != nullptr) {
		return;
	}

	if (Cmdline_stdout_log) {
		Log_file = stdout;
		Log_file_owned = false;
		Log_name = "<stdout>";
	} else {
		const char* name = Mivrel_running ? "mivrel2_open.log" : (Is_standalone ? "hc2_standalone.log" : "hc2_open.log");
		os_make_directories(os_path_in_preferences("data"));
		ZRK_string relative;
		sprintf(relative, "%s/%s", "data", name);
		Log_name = os_path_in_preferences(relative.c_str());
		Log_file = fopen(os_native_path(Log_name).c_str(), "wb");
		Log_file_owned = true;
	}

	if (Log_file == nullptr) {
		fprintf(stderr, "Error opening %s\n", Log_name.c_str());
		return;
	}
	Log_open = true;

	outwnd_log("Opened log '%s', %s ...\n", Log_name.c_str(), local_time_text().c_str());
	const bool legacy = os_is_legacy_mode();
	outwnd_log("Legacy config mode is %s.\nReason: %s\n", legacy ? "ENABLED" : "DISABLED", os_legacy_reason());
}

void outwnd_close_log()
{
	std::lock_guard<std::recursive_mutex> guard(log_lock());
	if (Log_file != nullptr) {
		outwnd_log("... Log closed, %s\n", local_time_text().c_str());
		if (Log_file_owned) {
			fclose(Log_file);
		}
		Log_file = nullptr;
		Log_file_owned = false;
	}
	Log_open = false;
}

bool outwnd_is_open()
{
	return Log_open;
}

const ZRK_string& outwnd_log_name()
{
	return Log_name;
}

void outwnd_load_filter()
{
	std::lock_guard<std::recursive_mutex> guard(log_lock());
	for (const char* name : DEFAULT_CATEGORIES) {
		add_category(name, true, "strlen(id)+1 < NAME_LENGTH");
	}
	Filter_loaded = true;

	const ZRK_string path = filter_path();
	FILE* file = fopen(os_native_path(path).c_str(), "rt");
	if (file == nullptr) {
		No_filter_file = NoFilterFile::NoticePending;
		return;
	}
	No_filter_file = NoFilterFile::Read;

	char line[FILTER_LINE_SIZE];
	while (fgets(line, sizeof(line), file) != nullptr) {
		if (line[0] != '+' && line[0] != '-') {
			continue;
		}
		const size_t length = strlen(line);
		if (length > 0 && line[length - 1] == '\n') {
			line[length - 1] = '\0';
		}
		const bool enabled = line[0] == '+';
		const char* name = line + 1;
		if (LogCategory* category = find_category(name)) {
			category->enabled = enabled;
		} else {
			add_category(name, enabled, "strlen(inbuf+1) < NAME_LENGTH");
		}
	}

	if (ferror(file)) {
		ZRK_string relative;
		sprintf(relative, "%s/%s", FILTER_DIRECTORY, FILTER_FILE_NAME);
		outwnd_log_category("Error", "Error reading \"%s\"\n", relative.c_str());
	}
	fclose(file);
}

void outwnd_save_filter()
{
	std::lock_guard<std::recursive_mutex> guard(log_lock());
	if (!Filter_loaded || No_filter_file != NoFilterFile::Read) {
		return;
	}
	FILE* file = fopen(os_native_path(filter_path()).c_str(), "wt");
	if (file == nullptr) {
		return;
	}
	for (const auto& category : Categories) {
		fprintf(file, "%c%s\n", category.enabled ? '+' : '-', category.name);
	}
	fclose(file);
}

void outwnd_write(const char* category_name, const char* text)
{
	if (category_name == nullptr || text == nullptr) {
		return;
	}
	std::lock_guard<std::recursive_mutex> guard(log_lock());
	if (!Log_open) {
		return;
	}

	if (No_filter_file == NoFilterFile::NoticePending) {
		No_filter_file = NoFilterFile::NoticeWritten;
		const ZRK_string rule(74, '=');
		outwnd_write("general", (rule + "\n").c_str());
		outwnd_write("general", "DEBUG SPEW: No debug_filter.cfg found, so only general, error, warning and\n");
		outwnd_write("general", "scripting categories can be shown and no debug_filter.cfg info will be saved.\n");
		outwnd_write("general", (rule + "\n").c_str());
	}

	LogCategory* category = find_category(category_name);
	if (category == nullptr) {
		if (No_filter_file != NoFilterFile::Read) {
			return;
		}
		add_category(category_name, is_default_category(category_name), "strlen(id)+1 < NAME_LENGTH");
		outwnd_save_filter();
		// The first line of a new category is written whether the category is on or not.
	} else if (!category->enabled) {
		return;
	}

	// A report raised above (an over-long name) may have closed the log on its way out.
	if (Log_file != nullptr) {
		write_raw(text);
	}
}

void outwnd_log(const char* format, ...)
{
	if (format == nullptr) {
		return;
	}
	ZRK_string text;
	va_list args;
	va_start(args, format);
	const int length = vsprintf(text, format, args);
	va_end(args);
	if (length >= 0) {
		outwnd_write("General", text.c_str());
	}
}

void outwnd_log_category(const char* category, const char* format, ...)
{
	if (category == nullptr || format == nullptr) {
		return;
	}
	ZRK_string text;
	va_list args;
	va_start(args, format);
	const int length = vsprintf(text, format, args);
	va_end(args);
	if (length >= 0) {
		outwnd_write(category, text.c_str());
	}
}

void outwnd_reset()
{
	std::lock_guard<std::recursive_mutex> guard(log_lock());
	Categories.clear();
	Filter_loaded = false;
	No_filter_file = NoFilterFile::Read;
}
