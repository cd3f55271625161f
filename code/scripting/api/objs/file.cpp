#include "scripting/api/objs/file.h"

#include "cfile/cfile.h"
#include "scripting/ade_api.h"

namespace scripting {
namespace api {

cfile_h& cfile_h::operator=(cfile_h&& other) noexcept
{
	if (this != &other) {
		std::swap(m_file, other.m_file);
	}
	return *this;
}

cfile_h::~cfile_h()
{
	if (m_file != nullptr) {
		dialogs_report_warning(LOCATION,
			"Lua cfile handle of file %s has been left open!\nYou should close the file with the object's close() "
			"method explicitly.\n",
			cf_get_filename(m_file));
		cfclose(m_file);
		m_file = nullptr;
	}
}

bool cfile_h::close()
{
	if (m_file == nullptr) {
		return false;
	}
	CFILE* file = m_file;
	m_file = nullptr;
	cfclose(file);
	return true;
}

namespace {

bool file_is_valid(const void* payload)
{
	return static_cast<const cfile_h*>(payload)->isValid();
}

} // namespace

ADE_OBJ_OPTIONS(l_File, cfile_h, "file", "File handle", (ade_object_options{Object_type_none, &file_is_valid, true}));

ADE_FUNC(close, l_File, nullptr,
	"Instantly closes file and invalidates all file handles", "boolean", "true if successful, false otherwise")
{
	cfile_h* file = nullptr;
	if (ade_read_args(L, "o", l_File().GetPtr(&file)) == 0) {
		ADE_RETURN_FALSE;
	}
	return ade_push_results(L, "b", file->close());
}

ADE_FUNC(read, l_File, "number|string, any...",
	"Reads part of or all of a file, depending on arguments passed. Based on basic Lua file:read function. "
	"Returns nil when the end of the file is reached.",
	"number|string...", "Requested data, or nil if the function fails")
{
	cfile_h* handle = nullptr;
	if (ade_read_args(L, "o", l_File().GetPtr(&handle)) == 0 || !handle->isValid()) {
		return 0;
	}
	CFILE* file = handle->get();
	const int count = lua_gettop(L);
	int pushed = 0;
	for (int argument = 2; argument <= count; ++argument) {
		int length = -1;
		if (lua_type(L, argument) == LUA_TSTRING) {
			const char* format = lua_tostring(L, argument);
			if (strcasecmp(format, "*a") == 0) {
				const int position = cftell(file);
				const int size = cfilelength(file) - position;
				ZRK_string text(static_cast<size_t>(size > 0 ? size : 0), '\0');
				const int read = size > 0 ? cfread(&text[0], 1, size, file) : 0;
				text.resize(static_cast<size_t>(read > 0 ? read : 0));
				lua_pushstring(L, text.c_str());
				++pushed;
				continue;
			}
			if (strcasecmp(format, "*l") == 0) {
				char line[10240];
				if (cfgets(line, sizeof(line), file) == nullptr) {
					lua_pushnil(L);
				} else {
					line[strcspn(line, "\r\n")] = '\0';
					lua_pushstring(L, line);
				}
				++pushed;
				continue;
			}
			if (strpbrk(format, "0123456789") == nullptr) {
				continue;
			}
			length = atoi(format);
		} else if (lua_type(L, argument) == LUA_TNUMBER) {
			length = static_cast<int>(lua_tonumber(L, argument));
		} else {
			dialogs_report_lua_error(L, "Invalid argument passed to file:read");
			continue;
		}
		if (length <= 0) {
			lua_pushnil(L);
			++pushed;
			continue;
		}
		ZRK_string text(static_cast<size_t>(length), '\0');
		const int read = cfread(&text[0], 1, length, file);
		if (read > 0) {
			text.resize(static_cast<size_t>(read));
			lua_pushstring(L, text.c_str());
		} else {
			lua_pushnil(L);
		}
		++pushed;
	}
	return pushed;
}

} // namespace api
} // namespace scripting
