#pragma once
// The scripting state: the one Lua state of the program and everything the scripting tables put
// into it (actions bound to hooks, the plain script files that run once at start-up), the stacks
// of hook variables and a cache of images for the graphics library.

#include "globalincs/types.h"
#include "scripting/ade_args.h"
#include "scripting/hook_conditions.h"
#include "scripting/lua/LuaFunction.h"
#include "scripting/lua/LuaReference.h"

#include <lua.hpp>

#include <any>
#include <functional>
#include <memory>

namespace scripting {
class HookBase;
}

// Languages of a compiled script.
constexpr int SC_LUA = 1;

struct CompiledScript {
	int language = 0;
	// Carries the standard error handler; empty when nothing was compiled.
	luacpp::LuaFunction function;
};

struct HookScripts {
	// Decides whether the engine's own action at an overridable hook is skipped.
	CompiledScript override_function;
	CompiledScript hook_function;
};

// The conditions every hook can be limited by, whatever its condition set.
enum ConditionalType {
	CHC_MISSION = 0,
	CHC_STATE = 1,
	CHC_CAMPAIGN = 2,
	CHC_KEYPRESS = 3,
	CHC_VERSION = 4,
	CHC_APPLICATION = 5,
	CHC_MULTI_SERVER = 6,
	CHC_VR_MODE = 7,
	CHC_NONE = -1,
};

struct GlobalCondition {
	int condition_type = CHC_NONE;
	ZRK_string condition_string;
	// Computed from the text when the condition is read; -1 for the kinds that compare the text.
	int condition_cached_value = -1;

	bool isTrue() const;
};

struct ConditionalAction {
	ZRK_vector<GlobalCondition> global_conditions;
	ZRK_vector<std::unique_ptr<scripting::EvaluatableCondition>> local_conditions;
	HookScripts scripts;

	// Every global condition, then every hook condition, holds for the hook's record.
	bool conditionsHold(const std::any& record) const;
};

class ScriptState {
  public:
	explicit ScriptState(const char* name);
	~ScriptState();

	ScriptState(const ScriptState&) = delete;
	ScriptState& operator=(const ScriptState&) = delete;

	// Creates the program's Lua state: libraries, sandbox, API registry, enumeration constants and
	// the default scripts. 1 on success, 0 when the interpreter could not be created.
	int createLuaState();
	// Closes an attached state first; flag bit 0 tells whether one is attached.
	void setLuaState(lua_State* L);
	lua_State* getLuaState() const { return m_lua; }
	bool isLuaActive() const { return (m_flags & 1) != 0; }

	// The ScriptState a Lua state belongs to.
	static ScriptState* GetScriptState(lua_State* L);

	// Reads one scripting table file into actions and global hooks.
	void parseScriptingTable(const char* filename);
	// Compiles one plain Lua file of the tables folder into an init script.
	void loadPlainScriptFile(const char* filename);

	int runConditionalHooks(int hook_id, const std::any& record = std::any());
	bool isConditionOverride(int hook_id, const std::any& record = std::any());
	bool checkOverride(const HookScripts& scripts);
	// False when the script raised a Lua error.
	bool runCompiledScript(const CompiledScript& script);
	// Code from the debug console or a mission operator; "[...]" strips its brackets.
	bool runCodeString(const char* code, const char* name = nullptr);

	void addInitScript(CompiledScript script);
	// Runs the init scripts once, in load order, then forgets them.
	void runInitScripts();

	// Actions added while hooks run wait here until the next merge.
	void addConditionalAction(int hook_id, ConditionalAction action);
	void addGlobalAction(int hook_id, ConditionalAction action);
	void mergePendingActions();
	void rebuildActiveHooks();
	bool isHookActive(int hook_id) const;
	size_t numConditionalActions(int hook_id) const;

	// Pushes the value with the one-letter format and keeps it on the stack of that name.
	template <typename T>
	void setHookVar(const char* name, char format, T&& value)
	{
		if (format == '\0' || m_lua == nullptr) {
			return;
		}
		const char fmt[2] = {format, '\0'};
		scripting::ade_push_results(m_lua, fmt, std::forward<T>(value));
		luacpp::LuaReference reference = luacpp::UniqueLuaReference::create(m_lua, -1);
		lua_pop(m_lua, 1);
		m_hook_vars[name].push_back(std::move(reference));
	}
	void removeHookVars(const ZRK_vector<ZRK_string>& names);
	void removeHookVar(const char* name);
	const ZRK_map<ZRK_string, ZRK_vector<luacpp::LuaReference>>& getHookVariables() const { return m_hook_vars; }

	// A handle of an image loaded once by name (any letter case); negative when it cannot be loaded.
	int cacheImage(const char* name);

	// Called with the Lua state just before it is closed.
	void addStateDestroyCallback(std::function<void(lua_State*)> callback);

	// Empties everything and closes the Lua state, as at program exit.
	void clear();

	const char* name() const { return m_name; }

  private:
	char m_name[32];
	uint32_t m_flags = 0;
	lua_State* m_lua = nullptr;

	struct image_entry {
		char name[32];
		int handle;
	};
	ZRK_vector<image_entry> m_image_cache;
	ZRK_map<int, ZRK_vector<ConditionalAction>> m_actions;
	ZRK_map<int, ZRK_vector<ConditionalAction>> m_pending_actions;
	ZRK_vector<CompiledScript> m_init_scripts;
	ZRK_map<ZRK_string, ZRK_vector<luacpp::LuaReference>> m_hook_vars;
	ZRK_map<int, bool> m_active_hooks;
	ZRK_vector<std::function<void(lua_State*)>> m_destroy_callbacks;
};

extern ScriptState Script_system;

// Start-up of the scripting layer: the Lua state, any requested reference documents, the
// scripting tables and the plain script files.
void script_init();

// Hook runs do nothing until the engine's start-up has completed.
extern bool Hooks_enabled;

// Reading the scripts of the tables, at the parse cursor.
void script_parse(HookScripts& scripts, const char* chunk_name);
void parseScriptChunk(CompiledScript& script, const char* chunk_name);
void parseGlobalHookAction(int hook_id, const char* chunk_name, const scripting::HookBase* hook);
// Reports the deprecation of a hook an action is bound to; the action is kept either way.
void reportHookDeprecation(const scripting::HookBase& hook, const HookScripts& scripts);

// The conditional hook section: one group of conditions and the actions sharing them.
bool parseConditionalHookGroup(const char* filename);
int globalConditionKindByName(const char* name);
// The names of the global conditions, in lookup order.
ZRK_vector<ZRK_string> globalConditionNames();
int matchGlobalConditionToken();
int cacheGlobalConditionValue(int kind, const ZRK_string& value);
