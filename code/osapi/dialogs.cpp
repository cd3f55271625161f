#include "osapi/dialogs.h"

#include "cmdline/cmdline.h"
#include "globalincs/mspdb_callstack.h"
#include "graphics/2d.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "scripting/ade.h"

#include <SDL3/SDL.h>
#include <lua.hpp>

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

int Warning_count = 0;

namespace {

// Boxes show at most this many lines; the clipboard gets the whole text.
constexpr int MAX_BOX_LINES = 30;

const char* const CLIPBOARD_NOTE = "\n[ This info is in the clipboard so you can paste it somewhere now ]\n";
const char* const DEBUG_NOTE_EXIT = "\n\nUse Debug to break into Debugger, Exit will close the application.\n";
const char* const DEBUG_NOTE = "\n\nUse Debug to break into Debugger\n";
const char* const UNCONVERTIBLE = "<UNABLE TO CONVERT TO STRING>";

class SdlPresenter : public os::dialogs::Presenter {
  public:
	bool showBox(const os::dialogs::BoxRequest& request, int& pressed) override
	{
		ZRK_vector<SDL_MessageBoxButtonData> buttons;
		for (const auto& button : request.buttons) {
			Uint32 flags = 0;
			if (button.return_default) {
				flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
			}
			if (button.escape_default) {
				flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
			}
			buttons.push_back(SDL_MessageBoxButtonData{flags, button.id, button.text});
		}

		Uint32 flags = SDL_MESSAGEBOX_ERROR;
		if (request.type == os::dialogs::BoxType::Warning) {
			flags = SDL_MESSAGEBOX_WARNING;
		} else if (request.type == os::dialogs::BoxType::Information) {
			flags = SDL_MESSAGEBOX_INFORMATION;
		}

		SDL_MessageBoxData data{};
		data.flags = flags;
		data.window = request.parent != nullptr ? request.parent->sdlWindow() : nullptr;
		data.title = request.title.c_str();
		data.message = request.message.c_str();
		data.numbuttons = static_cast<int>(buttons.size());
		data.buttons = buttons.data();
		pressed = -1;
		return SDL_ShowMessageBox(&data, &pressed);
	}

	void setClipboardText(const std::string& text) override
	{
		if (SDL_InitSubSystem(SDL_INIT_VIDEO)) {
			SDL_SetClipboardText(text.c_str());
		}
	}
};

SdlPresenter Platform_presenter;
os::dialogs::Presenter* Current_presenter = &Platform_presenter;

// Button ids of the boxes.
constexpr int WARNING_EXIT = 2;
constexpr int WARNING_CONTINUE = 1;
constexpr int ERROR_EXIT = 1;
constexpr int BUTTON_DEBUG = 0;

// Shows a box; returns the pressed id, or `fallback` when no box was shown or it was closed.
int show_box(os::dialogs::BoxType type, const char* title, const ZRK_string& message,
	std::initializer_list<os::dialogs::BoxButton> buttons, int fallback)
{
	os::dialogs::BoxRequest request;
	request.type = type;
	request.title = title;
	request.message = message;
	request.buttons = buttons;
	request.parent = dialogs_parent_window();
	int pressed = -1;
	if (!Current_presenter->showBox(request, pressed) || pressed < 0) {
		return fallback;
	}
	return pressed;
}

[[noreturn]] void exit_now()
{
	std::abort();
}

bool debugger_attached()
{
	std::ifstream status("/proc/self/status");
	std::string line;
	while (std::getline(status, line)) {
		if (line.compare(0, 10, "TracerPid:") == 0) {
			return std::atoi(line.c_str() + 10) != 0;
		}
	}
	return false;
}

ZRK_string trimmed(const ZRK_string& text)
{
	std::istringstream stream(text);
	return dialogs_trim_stack_text(stream);
}

ZRK_string format_message(const char* format, va_list args)
{
	ZRK_string message;
	if (format != nullptr) {
		vsprintf(message, format, args);
	}
	return message;
}

// The Exit / Continue / Debug box of warnings and script errors; only Exit ends the program.
void ask_to_continue(os::dialogs::BoxType type, const char* title, const ZRK_string& box_text)
{
	gr_set_screen_active(false);
	const int pressed = show_box(type, title, box_text,
		{{WARNING_EXIT, "Exit", true, false}, {WARNING_CONTINUE, "Continue", false, true}, {BUTTON_DEBUG, "Debug", false, false}},
		WARNING_CONTINUE);
	if (pressed == WARNING_EXIT) {
		exit_now();
	}
	if (pressed == BUTTON_DEBUG) {
		Int3(LOCATION);
	}
	gr_set_screen_active(true);
}

void report_warning(const char* file, int line, const ZRK_string& message)
{
	outwnd_log("WARNING: \"%s\" at %s:%d\n", message.c_str(), dialogs_file_part(file), line);
	fprintf(stderr, "WARNING: \"%s\" at %s:%d\n", message.c_str(), dialogs_file_part(file), line);
	fflush(stderr);

	if (Cmdline_noninteractive) {
		return;
	}

	ZRK_string text;
	sprintf(text, "Warning: %s\nFile: %s\nLine: %d\n", message.c_str(), dialogs_file_part(file), line);
	dialogs_set_clipboard_text(text.c_str());

	const ZRK_string box_text = trimmed(text + "\n") + CLIPBOARD_NOTE + DEBUG_NOTE;

	ask_to_continue(os::dialogs::BoxType::Warning, "Warning!", box_text);
}

// Release builds only count these warnings; the fast-debug build reports them fully.
void report_debug_warning(const char* file, int line, const char* format, va_list args)
{
	++Warning_count;
#ifdef HCO_DEBUG
	report_warning(file, line, format_message(format, args));
#else
	(void)file;
	(void)line;
	(void)format;
	(void)args;
#endif
}

} // namespace

namespace os {
namespace dialogs {

Presenter* set_presenter(Presenter* presenter)
{
	Presenter* previous = Current_presenter == &Platform_presenter ? nullptr : Current_presenter;
	Current_presenter = presenter != nullptr ? presenter : &Platform_presenter;
	return previous;
}

} // namespace dialogs
} // namespace os

const char* dialogs_file_part(const char* path)
{
	if (path == nullptr) {
		return "";
	}
	const char* part = path;
	for (const char* p = path; *p != '\0'; ++p) {
		if (*p == '/' || *p == '\\' || *p == ':') {
			part = p + 1;
		}
	}
	return part;
}

std::string dialogs_trim_stack_text(std::istream& stream)
{
	stream.clear();
	stream.seekg(0);
	std::string result;
	std::string line;
	int count = 0;
	while (std::getline(stream, line)) {
		result += line;
		result += "\n";
		if (++count == MAX_BOX_LINES) {
			result += "[...]";
			break;
		}
	}
	return result;
}

os::Viewport* dialogs_parent_window()
{
	return gr_is_windowed() ? os_main_viewport() : nullptr;
}

void dialogs_set_clipboard_text(const char* text)
{
	Current_presenter->setClipboardText(text != nullptr ? text : "");
}

void dialogs_show_message(int kind, const char* text)
{
	os::dialogs::BoxType type = os::dialogs::BoxType::Error;
	const char* title = "";
	switch (kind) {
	case 0:
		type = os::dialogs::BoxType::Error;
		title = "Error";
		break;
	case 1:
		type = os::dialogs::BoxType::Warning;
		title = "Warning";
		break;
	case 2:
		type = os::dialogs::BoxType::Information;
		title = "Information";
		break;
	default:
		Int3(LOCATION);
		break;
	}
	show_box(type, title, text != nullptr ? text : "", {{0, "OK", true, true}}, 0);
}

void dialogs_report_error(const char* file, int line, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	const ZRK_string message = format_message(format, args);
	va_end(args);

	ZRK_string text;
	sprintf(text, "Error: %s\nFile: %s\nLine: %d\n", message.c_str(), dialogs_file_part(file), line);
	dialogs_show_error_box(text.c_str());
}

void dialogs_show_error_box(const char* text)
{
	outwnd_log("\n%s\n", text);
	fprintf(stderr, "\n%s\n", text);
	fflush(stderr);

	if (Cmdline_noninteractive) {
		exit_now();
	}

	const ZRK_string full_text = ZRK_string(text) + "\n" + callstack_capture_text();
	dialogs_set_clipboard_text(full_text.c_str());
	const ZRK_string box_text = trimmed(full_text) + CLIPBOARD_NOTE + DEBUG_NOTE_EXIT;

	gr_set_screen_active(false);
	const int pressed = show_box(os::dialogs::BoxType::Error, "Error!", box_text,
		{{ERROR_EXIT, "Exit", true, false}, {BUTTON_DEBUG, "Debug", false, false}}, ERROR_EXIT);
	if (pressed != BUTTON_DEBUG) {
		exit_now();
	}
	Int3(LOCATION);
	gr_set_screen_active(true);
}

void dialogs_report_warning(const char* file, int line, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	report_debug_warning(file, line, format, args);
	va_end(args);
}

void dialogs_report_warning_twin(const char* file, int line, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	report_debug_warning(file, line, format, args);
	va_end(args);
}

void dialogs_report_release_warning(const char* file, int line, const char* format, ...)
{
	++Warning_count;
	va_list args;
	va_start(args, format);
	const ZRK_string message = format_message(format, args);
	va_end(args);
	report_warning(file, line, message);
}

void dialogs_report_extra_warning(const char* file, int line, const char* format, ...)
{
	if (!Cmdline_extra_warn) {
		return;
	}
	va_list args;
	va_start(args, format);
	const ZRK_string message = format_message(format, args);
	va_end(args);
	dialogs_report_warning(file, line, "%s", message.c_str());
}

void dialogs_report_assertion(const char* expression, const char* file, int line, const char* format, ...)
{
	ZRK_string text;
	sprintf(text, "Assert: \"%s\"\nFile: %s\nLine: %d\n", expression, dialogs_file_part(file), line);

	if (format != nullptr) {
		va_list args;
		va_start(args, format);
		const ZRK_string message = format_message(format, args);
		va_end(args);
		text += message + "\n";
		outwnd_log("ASSERTION: \"%s\" at %s:%d\n %s\n", expression, dialogs_file_part(file), line, message.c_str());
	} else {
		outwnd_log("ASSERTION: \"%s\" at %s:%d\n", expression, dialogs_file_part(file), line);
	}

	text += "\n" + callstack_capture_text();
	dialogs_set_clipboard_text(text.c_str());

	const ZRK_string box_text = trimmed(text) + CLIPBOARD_NOTE + DEBUG_NOTE_EXIT;
	dialogs_show_error_box(box_text.c_str());
}

void dialogs_report_lua_error(lua_State* L, const char* format, ...)
{
	ZRK_string text;
	if (format != nullptr) {
		va_list args;
		va_start(args, format);
		text = format_message(format, args);
		va_end(args);
	} else {
		text = "LUA ERROR: ";
		const char* top = L != nullptr ? lua_tostring(L, -1) : nullptr;
		text += top != nullptr ? top : UNCONVERTIBLE;
		if (L != nullptr) {
			lua_settop(L, 0);
		}
	}

	const ZRK_string dashes = ZRK_string(66, '-') + "\n";
	text += "\n\n" + dashes;

	if (L != nullptr) {
		lua_getglobal(L, "debug");
		const bool has_debug = !lua_isnil(L, -1);
		if (has_debug) {
			text += "\n";
			lua_getfield(L, -1, "traceback");
			lua_remove(L, -2);
			if (lua_pcall(L, 0, 1, 0) != 0) {
				const char* error = lua_tostring(L, -1);
				text += "Error while retrieving stack: ";
				text += error != nullptr ? error : UNCONVERTIBLE;
			} else {
				const char* traceback = lua_tostring(L, -1);
				text += traceback != nullptr ? traceback : UNCONVERTIBLE;
			}
		}
		lua_pop(L, 1);

		text += "\n" + dashes;
		char dump[1024] = "";
		lua_stack_dump_text(L, dump, sizeof(dump));
		text += dump;
		text += "\n" + dashes;
	} else {
		text += "\n" + dashes + "\n" + dashes;
	}

	outwnd_log_category("scripting", "Lua Error: %s\n", text.c_str());

	if (Cmdline_luadev) {
		return;
	}
	if (Cmdline_noninteractive) {
		throw os::dialogs::LuaErrorException(text);
	}

	dialogs_set_clipboard_text(text.c_str());
	const ZRK_string box_text = trimmed(text) + "\n" + CLIPBOARD_NOTE;

	ask_to_continue(os::dialogs::BoxType::Error, "Error!", box_text);
}

void Int3(const char* file, int line)
{
	outwnd_log("Int3(): From %s at line %d\n", file, line);
	gr_set_screen_active(false);
	outwnd_log("%s\n", callstack_capture_text().c_str());
	// Without a debugger the trap signal would end the process; the break only means something
	// when someone is there to resume it.
	if (debugger_attached()) {
		std::raise(SIGTRAP);
	}
	gr_set_screen_active(true);
}
