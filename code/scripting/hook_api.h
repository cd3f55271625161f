#pragma once
// Hooks: the named points at which the engine runs scripts. Every hook is one static object that
// enters the hook registry when it is constructed; scripts are bound to it by its name and stored
// under its id. Running a hook exposes its parameters to the scripts as hook variables for exactly
// the duration of the run.

#include "globalincs/types.h"
#include "globalincs/version.h"
#include "scripting/ade_doc.h"
#include "scripting/hook_conditions.h"
#include "scripting/scripting.h"

#include <any>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

namespace scripting {

// One documented hook variable.
struct HookVariableDoc {
	const char* name;
	ade_type_info type;
	const char* description;

	HookVariableDoc(const char* name_, ade_type_info type_, const char* description_)
		: name(name_), type(std::move(type_)), description(description_)
	{
	}
};

enum class HookDeprecationLevel { Deprecated = 0, Removed = 1 };

struct HookDeprecation {
	game_version since;
	// Binding an action to the hook.
	HookDeprecationLevel hook = HookDeprecationLevel::Deprecated;
	// Binding an override script.
	HookDeprecationLevel override_level = HookDeprecationLevel::Deprecated;
};

class HookBase {
  public:
	// A negative id asks for the next automatic one.
	HookBase(ZRK_string name, ZRK_string description, ZRK_vector<HookVariableDoc> parameters,
		const condition_registry& conditions, std::optional<HookDeprecation> deprecation, int hook_id);
	virtual ~HookBase();

	HookBase(const HookBase&) = delete;
	HookBase& operator=(const HookBase&) = delete;

	virtual bool isActive() const = 0;
	virtual bool isOverridable() const = 0;

	const ZRK_string& getHookName() const { return m_name; }
	const ZRK_string& getDescription() const { return m_description; }
	const ZRK_vector<HookVariableDoc>& getParameters() const { return m_parameters; }
	const condition_registry& getConditions() const { return m_conditions; }
	const std::optional<HookDeprecation>& getDeprecation() const { return m_deprecation; }
	int getHookId() const { return m_id; }

	// Whether one of the documented variables has exactly this name.
	bool hasParameter(const ZRK_string& name) const;

  private:
	const condition_registry& m_conditions;
	ZRK_string m_name;
	ZRK_string m_description;
	ZRK_vector<HookVariableDoc> m_parameters;
	std::optional<HookDeprecation> m_deprecation;
	int m_id;
};

// Every hook in the order of construction; hooks are static objects and never leave it.
class HookRegistry {
  public:
	static HookRegistry& instance();

	int addWithNewId(HookBase* hook);
	void addWithFixedId(HookBase* hook);
	const ZRK_vector<HookBase*>& hooks() const { return m_hooks; }
	int lastId() const { return m_last_id; }

	// For tests that construct hooks of their own: forgets the hooks from that position on and
	// restores the id counter.
	void truncate(size_t size, int last_id);

  private:
	HookRegistry() = default;
	// Ids 0 to 4 are fixed; automatic ids start at 5.
	int m_last_id = 4;
	ZRK_vector<HookBase*> m_hooks;
};

// The hook of exactly that name (same bytes), the first registered; null when none.
const HookBase* findHookByName(const ZRK_string& name);
// Tries "$<hook name>:" at the parse cursor for every hook in registration order (any letter
// case); the first that is present is consumed and returned.
const HookBase* matchHookToken();

// One named value for a hook run. Values given as references are read when the variable is set.
class hook_param {
  public:
	template <typename T>
	hook_param(ZRK_string name, char type, T&& value, bool enabled = true)
		: m_name(std::move(name)), m_type(type), m_enabled(enabled)
	{
		using Value = std::decay_t<T>;
		if constexpr (std::is_same_v<Value, luacpp::LuaFunction>) {
			// The list owns the function for the run, error handler included.
			auto function = std::make_shared<luacpp::LuaFunction>(std::forward<T>(value));
			m_setter = [function](const char* variable, char format) {
				Script_system.setHookVar(variable, format, *function);
			};
		} else if constexpr (std::is_lvalue_reference_v<T>) {
			// Tables and the caller's variables are referred to, not copied.
			auto* target = &value;
			m_setter = [target](const char* variable, char format) {
				Value current = *target;
				Script_system.setHookVar(variable, format, std::move(current));
			};
		} else {
			auto held = std::make_shared<Value>(std::forward<T>(value));
			m_setter = [held](const char* variable, char format) {
				// A list may be used for an override test and then a run: each set pushes a copy.
				Value copy = *held;
				Script_system.setHookVar(variable, format, std::move(copy));
			};
		}
	}

	const ZRK_string& name() const { return m_name; }
	char type() const { return m_type; }
	bool enabled() const { return m_enabled; }
	void set() const { m_setter(m_name.c_str(), m_type); }

  private:
	ZRK_string m_name;
	char m_type;
	bool m_enabled;
	std::function<void(const char*, char)> m_setter;
};

class hook_param_list {
  public:
	hook_param_list() = default;
	template <typename... Params>
	explicit hook_param_list(Params&&... params)
	{
		(m_params.push_back(std::forward<Params>(params)), ...);
	}

	// Sets the variables of the enabled parameters and appends their names.
	void setHookVars(ZRK_vector<ZRK_string>& names) const;

  private:
	ZRK_vector<hook_param> m_params;
};

// The procedure behind every run and override test: set the variables, check them against the
// documented ones, run (or ask), remove the variables again.
int hook_run(const HookBase& hook, const std::any& record, hook_param_list&& params);
bool hook_is_override(const HookBase& hook, const std::any& record, hook_param_list&& params);

template <typename Conditions>
class HookImpl : public HookBase {
  public:
	HookImpl(ZRK_string name, ZRK_string description, ZRK_vector<HookVariableDoc> parameters,
		std::optional<HookDeprecation> deprecation, int hook_id)
		: HookBase(std::move(name), std::move(description), std::move(parameters), conditions_of<Conditions>(),
			  std::move(deprecation), hook_id)
	{
	}

	int run(Conditions conditions, hook_param_list params = hook_param_list()) const
	{
		return hook_run(*this, std::any(std::move(conditions)), std::move(params));
	}
};

template <>
class HookImpl<void> : public HookBase {
  public:
	HookImpl(ZRK_string name, ZRK_string description, ZRK_vector<HookVariableDoc> parameters,
		std::optional<HookDeprecation> deprecation, int hook_id)
		: HookBase(std::move(name), std::move(description), std::move(parameters), empty_condition_registry(),
			  std::move(deprecation), hook_id)
	{
	}

	int run(hook_param_list params = hook_param_list()) const
	{
		return hook_run(*this, std::any(), std::move(params));
	}
};

template <typename Conditions>
class Hook : public HookImpl<Conditions> {
  public:
	using HookImpl<Conditions>::HookImpl;

	static std::shared_ptr<Hook> create(ZRK_string name, ZRK_string description,
		ZRK_vector<HookVariableDoc> parameters, std::optional<HookDeprecation> deprecation = std::nullopt,
		int hook_id = -1)
	{
		return std::make_shared<Hook>(std::move(name), std::move(description), std::move(parameters),
			std::move(deprecation), hook_id);
	}

	bool isActive() const override { return Script_system.isHookActive(this->getHookId()); }
	bool isOverridable() const override { return false; }
};

template <typename Conditions>
class OverridableHookImpl : public Hook<Conditions> {
  public:
	using Hook<Conditions>::Hook;

	bool isOverride(Conditions conditions, hook_param_list params = hook_param_list()) const
	{
		return hook_is_override(*this, std::any(std::move(conditions)), std::move(params));
	}
};

template <>
class OverridableHookImpl<void> : public Hook<void> {
  public:
	using Hook<void>::Hook;

	bool isOverride(hook_param_list params = hook_param_list()) const
	{
		return hook_is_override(*this, std::any(), std::move(params));
	}
};

template <typename Conditions>
class OverridableHook : public OverridableHookImpl<Conditions> {
  public:
	using OverridableHookImpl<Conditions>::OverridableHookImpl;

	static std::shared_ptr<OverridableHook> create(ZRK_string name, ZRK_string description,
		ZRK_vector<HookVariableDoc> parameters, std::optional<HookDeprecation> deprecation = std::nullopt,
		int hook_id = -1)
	{
		return std::make_shared<OverridableHook>(std::move(name), std::move(description), std::move(parameters),
			std::move(deprecation), hook_id);
	}

	bool isOverridable() const override { return true; }
};

} // namespace scripting
