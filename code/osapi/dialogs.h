#pragma once
// Reporting of fatal errors, warnings, assertions and script errors. Each report carries the
// caller's source file and line, goes to the debug log, and unless the run is non-interactive asks
// the user through a modal box whose buttons decide whether the program ends, breaks into the
// debugger or carries on.

#include "globalincs/types.h"

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

struct lua_State;

namespace os {
class Viewport;

namespace dialogs {

class DialogException : public std::runtime_error {
  public:
	explicit DialogException(const std::string& text) : std::runtime_error(text) {}
};
class ErrorException : public DialogException {
  public:
	using DialogException::DialogException;
};
class WarningException : public DialogException {
  public:
	using DialogException::DialogException;
};
class AssertException : public DialogException {
  public:
	using DialogException::DialogException;
};
class LuaErrorException : public DialogException {
  public:
	using DialogException::DialogException;
};

enum class BoxType { Error, Warning, Information };

struct BoxButton {
	int id;
	const char* text;
	bool return_default;
	bool escape_default;
};

struct BoxRequest {
	BoxType type = BoxType::Error;
	std::string title;
	std::string message;
	std::vector<BoxButton> buttons;
	Viewport* parent = nullptr;
};

// What actually shows boxes and reaches the clipboard. The platform one uses SDL; tests install one
// that records and answers, so that nothing ever waits for a person.
class Presenter {
  public:
	virtual ~Presenter() = default;
	// Shows a modal box. Returns false when no box could be shown; otherwise `pressed` holds the
	// id of the chosen button, or -1 when the box was closed without one.
	virtual bool showBox(const BoxRequest& request, int& pressed) = 0;
	// Puts the text on the clipboard when one can be reached; failure is silent.
	virtual void setClipboardText(const std::string& text) = 0;
};

// Installs a presenter (not owned) and returns the previous one; null restores the platform's.
Presenter* set_presenter(Presenter* presenter);

} // namespace dialogs
} // namespace os

// Warnings counted since start, whether shown or not (scripts read it as WarningCount).
extern int Warning_count;

// The part of a source path after its last '/', '\' or ':'.
const char* dialogs_file_part(const char* path);

// Copy of the first 30 lines of the stream, each ending in "\n"; when the stream has 30 lines or
// more, "[...]" follows the 30th.
std::string dialogs_trim_stack_text(std::istream& stream);

os::Viewport* dialogs_parent_window();
void dialogs_set_clipboard_text(const char* text);

// kind: 0 error, 1 warning, 2 information. Shown also when non-interactive.
void dialogs_show_message(int kind, const char* text);

void dialogs_report_error(const char* file, int line, const char* format, ...) HCO_PRINTF_FORMAT(3, 4);
void dialogs_show_error_box(const char* text);
void dialogs_report_warning(const char* file, int line, const char* format, ...) HCO_PRINTF_FORMAT(3, 4);
void dialogs_report_release_warning(const char* file, int line, const char* format, ...)
	HCO_PRINTF_FORMAT(3, 4);
// A second warning entry with the same behaviour (the table parser's level-2 reports use it).
void dialogs_report_warning_twin(const char* file, int line, const char* format, ...) HCO_PRINTF_FORMAT(3, 4);
void dialogs_report_extra_warning(const char* file, int line, const char* format, ...) HCO_PRINTF_FORMAT(3, 4);
// format may be null when the assertion has no message.
void dialogs_report_assertion(const char* expression, const char* file, int line, const char* format, ...)
	HCO_PRINTF_FORMAT(4, 5);
// format may be null: the message is then the value on top of the Lua stack.
void dialogs_report_lua_error(lua_State* L, const char* format, ...) HCO_PRINTF_FORMAT(2, 3);

// The debug trap: logs the position and the call stack and breaks into an attached debugger.
void Int3(const char* file, int line);

// Assertions exist in the fast-debug configuration only; in release the expression is not evaluated.
#ifdef HCO_DEBUG
#define HCO_ASSERT(expr)                                                                                     \
	do {                                                                                                     \
		if (!(expr))                                                                                         \
			dialogs_report_assertion(#expr, __FILE__, __LINE__, nullptr);                                    \
	} while (false)
#define HCO_ASSERT_MSG(expr, ...)                                                                            \
	do {                                                                                                     \
		if (!(expr))                                                                                         \
			dialogs_report_assertion(#expr, __FILE__, __LINE__, __VA_ARGS__);                                \
	} while (false)
#else
#define HCO_ASSERT(expr)                                                                                     \
	do {                                                                                                     \
		(void)sizeof(!(expr));                                                                               \
	} while (false)
#define HCO_ASSERT_MSG(expr, ...)                                                                            \
	do {                                                                                                     \
		(void)sizeof(!(expr));                                                                               \
	} while (false)
#endif
