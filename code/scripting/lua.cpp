// The program's one Lua state: created with the engine's allocator, the standard libraries less
// what lets scripts reach the machine, the API registry, the enumeration constants and the
// built-in default scripts.

#include "scripting/scripting.h"

#include "cfile/cfile.h"
#include "def_files/def_files.h"
#include "globalincs/memory.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/enums.h"
#include "scripting/lua/LuaFunction.h"
#include "scripting/lua/LuaUtil.h"
#include "scripting/scripting_internal.h"

extern "C" {
#include <lua-bitop.h>
}

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const char* const SCRIPT_STATE_KEY = "ZRK_ScriptState";

// How long an opener waits for the other end of a named pipe.
constexpr int PIPE_WAIT_MS = 30000;

const char* const DEFAULT_SCRIPTS[] = {"forwarders.lua", "cfile_require.lua", "cfile_include.lua", "dkjson.lua"};

void* lua_allocator(void* /*user_data*/, void* block, size_t /*old_size*/, size_t new_size)
{
	if (new_size == 0) {
		free(block);
		return nullptr;
	}
	return mem_realloc_checked(block, new_size);
}

// -------------------------------------------------------------------------------------------------
// The sandbox

// open(2) flags for an fopen mode, without creating or truncating anything.
int access_flags(const char* mode)
{
	const bool plus = strchr(mode, '+') != nullptr;
	switch (mode[0]) {
	case 'w':
		return plus ? O_RDWR : O_WRONLY;
	case 'a':
		return (plus ? O_RDWR : O_WRONLY) | O_APPEND;
	default:
		return plus ? O_RDWR : O_RDONLY;
	}
}

// Opens the path only when it is a character device or a named pipe. The type is checked on the
// opened descriptor, so the file cannot change between check and use; nothing is created or
// truncated.
FILE* open_device_or_pipe(const char* path, const char* mode)
{
	struct stat info {};
	if (stat(path, &info) != 0 || !(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) {
		return nullptr;
	}
	const int flags = access_flags(mode) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
	int fd = open(path, flags);
	// Writing to a pipe nobody reads yet: wait for the reader, as long as a pipe client would.
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PIPE_WAIT_MS);
	while (fd < 0 && errno == ENXIO && std::chrono::steady_clock::now() < deadline) {
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
		fd = open(path, flags);
	}
	if (fd < 0) {
		return nullptr;
	}
	if (fstat(fd, &info) != 0 || !(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) {
		close(fd);
		return nullptr;
	}
	const int status = fcntl(fd, F_GETFL);
	if (status >= 0) {
		fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
	}
	FILE* file = fdopen(fd, mode);
	if (file == nullptr) {
		close(fd);
	}
	return file;
}

// io.open for devices and pipes only: ordinary files are for the engine's own file library.
int restricted_io_open(lua_State* L)
{
	const char* path = luaL_checkstring(L, 1);
	const char* mode = luaL_optstring(L, 2, "r");
	FILE* file = open_device_or_pipe(path, mode);
	if (file == nullptr) {
		return 0;
	}
	// A standard file object: it closes through the io library's handler, found in this
	// function's environment (the one io.open had).
	auto** slot = static_cast<FILE**>(lua_newuserdata(L, sizeof(FILE*)));
	*slot = file;
	luaL_getmetatable(L, LUA_FILEHANDLE);
	lua_setmetatable(L, -2);
	return 1;
}

// A script file named by a script: a plain name, read from the scripts folder of the file system.
bool script_file_name_allowed(const char* name)
{
	return name[0] != '\0' && name[0] != '.' && strpbrk(name, "/\\:") == nullptr;
}

// Compiles a script file of the scripts folder; false with the message on the stack.
bool load_script_file(lua_State* L, const char* name)
{
	if (!script_file_name_allowed(name)) {
		lua_pushfstring(L, "cannot open %s: scripts may only load files of the scripts folder", name);
		return false;
	}
	ZRK_string text;
	if (!script_read_file(name, CF_TYPE_SCRIPTS, text)) {
		lua_pushfstring(L, "cannot open %s", name);
		return false;
	}
	return luaL_loadbuffer(L, text.data(), text.size(), name) == 0;
}

// loadfile(name) through the file system's scripts folder.
int restricted_loadfile(lua_State* L)
{
	const char* name = lua_tostring(L, 1);
	if (name == nullptr) {
		lua_pushnil(L);
		lua_pushstring(L, "loadfile needs the name of a file of the scripts folder");
		return 2;
	}
	if (!load_script_file(L, name)) {
		lua_pushnil(L);
		lua_insert(L, -2);
		return 2;
	}
	return 1;
}

bool dofile_load(lua_State* L, const char* name)
{
	if (name == nullptr) {
		lua_pushstring(L, "dofile needs the name of a file of the scripts folder");
		return false;
	}
	return load_script_file(L, name);
}

// dofile(name) through the file system's scripts folder; errors propagate as the standard one's do.
int restricted_dofile(lua_State* L)
{
	const char* name = lua_tostring(L, 1);
	lua_settop(L, 1);
	if (!dofile_load(L, name)) {
		return lua_error(L);
	}
	lua_call(L, 0, LUA_MULTRET);
	return lua_gettop(L) - 1;
}

// The other ways of the io library to open a file by name go through the restricted opener.
const char* const IO_WRAPPERS = R"lua(
local open, lines, input, output, type, error = ...
io.lines = function(name, ...)
	if name == nil then
		return lines()
	end
	local file = open(name, "r")
	if file == nil then
		error(tostring(name) .. ": cannot be opened by scripts", 2)
	end
	return file:lines()
end
io.input = function(file)
	if type(file) == "string" then
		local handle = open(file, "r")
		if handle == nil then
			error(file .. ": cannot be opened by scripts", 2)
		end
		return input(handle)
	end
	return input(file)
end
io.output = function(file)
	if type(file) == "string" then
		local handle = open(file, "w")
		if handle == nil then
			error(file .. ": cannot be opened by scripts", 2)
		end
		return output(handle)
	end
	return output(file)
end
)lua";

void set_raw(lua_State* L, int table, const char* key)
{
	lua_pushstring(L, key);
	lua_insert(L, -2);
	lua_rawset(L, table);
}

void apply_sandbox(lua_State* L)
{
	lua_pushstring(L, "os");
	lua_rawget(L, LUA_GLOBALSINDEX);
	if (lua_istable(L, -1)) {
		const int os = lua_gettop(L);
		for (const char* name : {"execute", "remove", "rename"}) {
			lua_pushnil(L);
			set_raw(L, os, name);
		}
	}
	lua_pop(L, 1);

	lua_pushstring(L, "io");
	lua_rawget(L, LUA_GLOBALSINDEX);
	if (lua_istable(L, -1)) {
		const int io = lua_gettop(L);
		lua_pushnil(L);
		set_raw(L, io, "popen");

		lua_pushcfunction(L, &restricted_io_open);
		lua_pushstring(L, "open");
		lua_rawget(L, io);
		if (lua_isfunction(L, -1)) {
			lua_getfenv(L, -1);
			lua_setfenv(L, -3);
		}
		lua_pop(L, 1);
		set_raw(L, io, "open");

		if (luaL_loadbuffer(L, IO_WRAPPERS, strlen(IO_WRAPPERS), "=sandbox") == 0) {
			for (const char* name : {"open", "lines", "input", "output"}) {
				lua_pushstring(L, name);
				lua_rawget(L, io);
			}
			lua_getglobal(L, "type");
			lua_getglobal(L, "error");
			if (lua_pcall(L, 6, 0, 0) != 0) {
				lua_pop(L, 1);
			}
		} else {
			lua_pop(L, 1);
		}
	}
	lua_pop(L, 1);

	// No native code from scripts, and no Lua files from arbitrary paths: require finds modules in
	// the file system's scripts folder only (the loader the default scripts add).
	lua_pushstring(L, "package");
	lua_rawget(L, LUA_GLOBALSINDEX);
	if (lua_istable(L, -1)) {
		const int package = lua_gettop(L);
		lua_pushnil(L);
		set_raw(L, package, "loadlib");
		lua_pushstring(L, "");
		set_raw(L, package, "cpath");
		lua_pushstring(L, "loaders");
		lua_rawget(L, package);
		if (lua_istable(L, -1)) {
			// 1 preload, 2 Lua files on package.path, 3 C libraries, 4 C all-in-one libraries.
			for (int slot = 4; slot >= 2; --slot) {
				lua_getglobal(L, "table");
				lua_getfield(L, -1, "remove");
				lua_remove(L, -2);
				lua_pushvalue(L, -2);
				lua_pushinteger(L, slot);
				if (lua_pcall(L, 2, 0, 0) != 0) {
					lua_pop(L, 1);
				}
			}
		}
		lua_pop(L, 1);
	}
	lua_pop(L, 1);

	lua_pushcfunction(L, &luacpp::util::guarded<restricted_loadfile>);
	lua_setglobal(L, "loadfile");
	lua_pushcfunction(L, &restricted_dofile);
	lua_setglobal(L, "dofile");
}

// -------------------------------------------------------------------------------------------------
// Default scripts

void load_default_script(lua_State* L, const char* name)
{
	ZRK_string text;
	ZRK_string chunk_name;
	if (Enable_external_default_scripts && name[0] != '\0') {
		const cf_location location = cf_find_file_location(name, CF_TYPE_SCRIPTS);
		if (location.found && location.offset == 0) {
			const bool opened = script_read_file(name, CF_TYPE_SCRIPTS, text);
			HCO_ASSERT_MSG(opened, "Failed to open default file!");
			if (opened) {
				chunk_name = name;
			}
		}
	}
	if (chunk_name.empty()) {
		const default_file file = def_files_get(name);
		text.assign(static_cast<const char*>(file.contents), static_cast<size_t>(file.size));
		chunk_name = ZRK_string("default ") + name;
	}

	try {
		luacpp::LuaFunction function = luacpp::LuaFunction::createFromCode(L, text, chunk_name);
		function.setErrorFunction(luacpp::LuaFunction::createFromCFunction(L, &scripting::ade_lua_error_handler));
		try {
			function.call(L);
		} catch (const luacpp::LuaException&) {
			// The error handler has reported it while the call unwound.
		}
	} catch (const luacpp::LuaException& e) {
		dialogs_report_lua_error(L, "Error while loading default script: %s", e.what());
	}
}

} // namespace

ScriptState* ScriptState::GetScriptState(lua_State* L)
{
	lua_getfield(L, LUA_REGISTRYINDEX, SCRIPT_STATE_KEY);
	const bool light = lua_type(L, -1) == LUA_TLIGHTUSERDATA;
	HCO_ASSERT_MSG(light, "Function called for Lua state that is not properly set up!");
	auto* state = static_cast<ScriptState*>(lua_touserdata(L, -1));
	lua_pop(L, 1);
	return state;
}

int ScriptState::createLuaState()
{
	outwnd_log("LUA: Opening LUA state...\n");
	lua_State* L = lua_newstate(&lua_allocator, nullptr);
	if (L == nullptr) {
		dialogs_report_warning(LOCATION, "Could not initialize Lua");
		return 0;
	}

	outwnd_log("LUA: Initializing base Lua libraries...\n");
	luaL_openlibs(L);

	outwnd_log("LUA: Initializing extended Lua libraries...\n");
	lua_pushcfunction(L, &luaopen_bit);
	lua_pushstring(L, "luabit");
	lua_call(L, 1, 1);
	// The module names itself "bit"; that name belongs to the engine's own library.
	lua_setglobal(L, "luabit");

	luacpp::util::registerMainThread(L);

	lua_pushlightuserdata(L, this);
	lua_setfield(L, LUA_REGISTRYINDEX, SCRIPT_STATE_KEY);

	apply_sandbox(L);

	outwnd_log("LUA: Beginning ADE initialization\n");
	scripting::ade_registry& registry = scripting::ade_registry_get();
	for (size_t i = 0; i < registry.size(); ++i) {
		if (registry._table_entries[i].ParentIndex == scripting::Object_type_none) {
			registry._table_entries[i].SetTable(L, LUA_GLOBALSINDEX, LUA_GLOBALSINDEX);
		}
	}

	outwnd_log("ADE: Initializing enumeration constants...\n");
	for (size_t i = 0; i < scripting::api::Num_enum_definitions; ++i) {
		const auto& row = scripting::api::Enum_definitions[i];
		scripting::api::enum_handle handle;
		handle.name = row.name;
		handle.index = row.index;
		handle.is_constant = true;
		handle.value = row.value;
		scripting::ade_push_results(L, "o", scripting::api::l_Enum().Set(std::move(handle)));
		lua_setglobal(L, row.name);
	}

	outwnd_log("ADE: Assigning Lua session...\n");
	setLuaState(L);

	outwnd_log("ADE: Loading default scripts...\n");
	for (const char* name : DEFAULT_SCRIPTS) {
		load_default_script(L, name);
	}
	return 1;
}
