#include "scripting/scripting.h"

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "globalincs/memory.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "scripting/ade.h"
#include "scripting/doc_model.h"
#include "scripting/global_hooks.h"
#include "scripting/hook_api.h"
#include "scripting/scripting_internal.h"

#include <cstring>

ScriptState Script_system("HC2_Open Scripting");

bool Hooks_enabled = false;

ScriptState::ScriptState(const char* name)
{
	strncpy(m_name, name, sizeof(m_name) - 1);
	m_name[sizeof(m_name) - 1] = '\0';
}

ScriptState::~ScriptState()
{
	clear();
}

void ScriptState::clear()
{
	m_actions.clear();
	m_pending_actions.clear();
	m_hook_vars.clear();
	rebuildActiveHooks();
	m_init_scripts.clear();
	if (m_lua != nullptr) {
		for (const auto& callback : m_destroy_callbacks) {
			callback(m_lua);
		}
		lua_close(m_lua);
	}
	m_flags = 0;
	m_lua = nullptr;
	m_image_cache.clear();
}

void ScriptState::setLuaState(lua_State* L)
{
	if (m_lua != nullptr) {
		// Values of the old state must not outlive it.
		m_actions.clear();
		m_pending_actions.clear();
		m_hook_vars.clear();
		m_init_scripts.clear();
		rebuildActiveHooks();
		lua_close(m_lua);
	}
	m_lua = L;
	if (L != nullptr) {
		m_flags |= 1;
	} else {
		m_flags &= ~1u;
	}
}

void ScriptState::addStateDestroyCallback(std::function<void(lua_State*)> callback)
{
	m_destroy_callbacks.push_back(std::move(callback));
}

// -------------------------------------------------------------------------------------------------
// Start-up

namespace {

void parse_scripting_table_file(const char* filename)
{
	Script_system.parseScriptingTable(filename);
}

void load_plain_script_file(const char* filename)
{
	Script_system.loadPlainScriptFile(filename);
}

// The standard error handler, as the error function of a compiled script.
luacpp::LuaFunction error_handler_function(lua_State* L)
{
	return luacpp::LuaFunction::createFromCFunction(L, &scripting::ade_lua_error_handler);
}

// Compiles the text into the script; a compile error is reported and leaves the script empty.
void compile_script(CompiledScript& script, const char* source, size_t length, const char* chunk_name)
{
	lua_State* L = Script_system.getLuaState();
	if (L == nullptr) {
		// Nothing can be compiled without a state; the action stays, empty.
		return;
	}
	if (luaL_loadbuffer(L, source, length, chunk_name) != 0) {
		const ZRK_string message = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "";
		lua_pop(L, 1);
		dialogs_report_lua_error(L, "%s", message.c_str());
		return;
	}
	luacpp::LuaFunction function;
	function.setReference(luacpp::UniqueLuaReference::create(L, -1));
	lua_pop(L, 1);
	function.setErrorFunction(error_handler_function(L));
	script.function = std::move(function);
}

} // namespace

bool script_read_file(const char* filename, int path_type, ZRK_string& text)
{
	CFILE* file = cfopen(LOCATION, filename, "rb", path_type);
	if (file == nullptr) {
		return false;
	}
	const int length = cfilelength(file);
	text.assign(static_cast<size_t>(length > 0 ? length : 0), '\0');
	if (length > 0) {
		const int read = cfread(&text[0], 1, length, file);
		text.resize(static_cast<size_t>(read > 0 ? read : 0));
	}
	cfclose(file);
	return true;
}

void script_init()
{
	outwnd_log("SCRIPTING: Beginning initialization sequence...\n");
	outwnd_log("SCRIPTING: Beginning Lua initialization...\n");
	Script_system.createLuaState();

	script_output_documentation();

	outwnd_log("SCRIPTING: Beginning main hook parse sequence....\n");
	Script_system.parseScriptingTable("scripting.tbl");
	parse_modular_table("*-sct.tbm", &parse_scripting_table_file);

	outwnd_log("SCRIPTING: Parsing pure Lua scripts\n");
	parse_modular_table("*-sct.lua", &load_plain_script_file);

	outwnd_log("SCRIPTING: Initialization complete.\n");
}

// -------------------------------------------------------------------------------------------------
// The scripting table

namespace {

struct global_hook_key {
	const char* key;
	int hook_id;
	const char* chunk_name;
};

// Recognised only in this order, each at most once.
const global_hook_key GLOBAL_HOOK_KEYS[] = {
	{"$Global:", 0, "Global"},
	{"$Splash:", 1, "Splash"},
	{"$GameInit:", 3, "GameInit"},
	{"$Simulation:", 4, "Simulation"},
	{"$HUD:", 2, "HUD"},
};

} // namespace

void ScriptState::parseScriptingTable(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		rewind_parse();

		if (optional_string("#Global Hooks")) {
			for (const auto& key : GLOBAL_HOOK_KEYS) {
				if (optional_string(key.key)) {
					parseGlobalHookAction(key.hook_id, key.chunk_name, global_hook_by_id(key.hook_id));
				}
			}
			required_string("#End");
		}

		if (optional_string("#Conditional Hooks")) {
			while (parseConditionalHookGroup(filename)) {
			}
			required_string("#End");
		}

		mergePendingActions();
	} catch (const parse::ParseException& e) {
		outwnd_log("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what());
	}
}

void parseGlobalHookAction(int hook_id, const char* chunk_name, const scripting::HookBase* hook)
{
	ConditionalAction action;
	script_parse(action.scripts, chunk_name);
	if (hook != nullptr) {
		reportHookDeprecation(*hook, action.scripts);
	}
	Script_system.addGlobalAction(hook_id, std::move(action));
}

void script_parse(HookScripts& scripts, const char* chunk_name)
{
	parseScriptChunk(scripts.hook_function, chunk_name);
	skip_white_space();
	if (optional_string("+Override:")) {
		const ZRK_string override_name = ZRK_string(chunk_name) + " override";
		parseScriptChunk(scripts.override_function, override_name.c_str());
	}
}

void parseScriptChunk(CompiledScript& script, const char* chunk_name)
{
	script.language = SC_LUA;
	skip_white_space();

	if (strncmp(Mp, "[[", 2) == 0) {
		char* filename = read_nested_block("[[", "]]");
		if (filename == nullptr) {
			return;
		}
		const ZRK_string name = filename;
		free(filename);
		ZRK_string source;
		if (!script_read_file(name.c_str(), CF_TYPE_SCRIPTS, source)) {
			dialogs_report_warning(LOCATION, "Could not load lua script file '%s'", name.c_str());
			return;
		}
		compile_script(script, source.data(), source.size(), name.c_str());
		return;
	}

	ZRK_string source;
	if (*Mp == '[') {
		// Lua counts lines from the chunk's start: pad it so that they are the table's lines.
		const int line = current_line_number();
		char* block = read_nested_block("[", "]");
		if (block == nullptr) {
			return;
		}
		source.assign(static_cast<size_t>(line), '\n');
		source += block;
		source += "\n";
		free(block);
	} else {
		ZRK_string line;
		stuff_string(line, F_RAW);
		source = "return " + line;
	}
	compile_script(script, source.data(), source.size(), chunk_name);
}

void ScriptState::loadPlainScriptFile(const char* filename)
{
	ZRK_string source;
	if (!script_read_file(filename, CF_TYPE_TABLES, source)) {
		dialogs_report_warning(LOCATION, "Could not open lua script file '%s'", filename);
		return;
	}

	CompiledScript script;
	script.language = SC_LUA;
	compile_script(script, source.data(), source.size(), filename);
	if (script.function.isValid()) {
		addInitScript(std::move(script));
	}
}

void reportHookDeprecation(const scripting::HookBase& hook, const HookScripts& scripts)
{
	const auto& deprecation = hook.getDeprecation();
	if (!deprecation) {
		return;
	}
	const ZRK_string version = version_to_string(deprecation->since);
	const bool targeted = mod_supports_version(deprecation->since);
	const char* name = hook.getHookName().c_str();

	bool warned = false;
	if (scripts.hook_function.function.isValid()) {
		if (deprecation->hook == scripting::HookDeprecationLevel::Removed) {
			error_display(1, "Hook '%s' is removed since version %s and cannot be used!", name, version.c_str());
		} else if (targeted) {
			error_display(1,
				"Hook '%s' is deprecated since version %s and cannot be used if the mod targets that version or higher!",
				name, version.c_str());
		} else {
			error_display(0, "Hook '%s' is deprecated from version %s and should be replaced!", name, version.c_str());
			warned = true;
		}
	}
	if (scripts.override_function.function.isValid()) {
		if (deprecation->override_level == scripting::HookDeprecationLevel::Removed) {
			error_display(1, "Overriding Hook '%s' is removed since version %s and cannot be used!", name,
				version.c_str());
		} else if (targeted) {
			error_display(1,
				"Overriding Hook '%s' is deprecated since version %s and cannot be used if the mod targets that "
				"version or higher!",
				name, version.c_str());
		} else if (!warned) {
			error_display(0, "Overriding Hook '%s' is deprecated from version %s and should be replaced!", name,
				version.c_str());
		}
	}
}
