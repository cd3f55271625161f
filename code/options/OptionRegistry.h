#pragma once
// The user-option registry: every declared option, the changes waiting to be saved, the values that
// something outside the options forces for the run (command-line flags, a mod's tables), and the
// persistence of option values as compact JSON text in the settings profile hc2_open.ini
// (section = the key before its first '.', entry = the rest).

#include "globalincs/types.h"

#include <jansson.h>

#include <functional>
#include <memory>
#include <optional>

namespace options {

class OptionBase;

// What forces an option's value.
enum class OverrideSource : int { CommandLine = 0, Mod = 1 };

// Releases one reference to a JSON value.
struct JsonDeleter {
	void operator()(json_t* value) const { json_decref(value); }
};
using JsonPtr = std::unique_ptr<json_t, JsonDeleter>;

class OptionRegistry {
  public:
	using OptionList = ZRK_vector<std::shared_ptr<const OptionBase>>;
	using ChangedOptions = ZRK_vector<const OptionBase*>;
	// Given the options whose change was just persisted, returns those that did not take effect.
	using PersistListener = std::function<ChangedOptions(const ChangedOptions&)>;

	// The process-wide registry, created on first use (the first option declaration), so that
	// declarations in any file may run in any order during static initialisation.
	static OptionRegistry& instance();

	OptionRegistry() = default;
	~OptionRegistry();
	OptionRegistry(const OptionRegistry&) = delete;
	OptionRegistry& operator=(const OptionRegistry&) = delete;

	// Lists the option; its key is indexed unless an earlier option has the same key.
	void addOption(std::shared_ptr<const OptionBase> option);
	// For a setting that does not apply after all (a missing renderer feature, a table that
	// disables it): the option leaves the list and the key index.
	void removeOption(const std::shared_ptr<const OptionBase>& option);
	// The first listed option with exactly this key; null when there is none.
	const OptionBase* findOption(const ZRK_string& key) const;
	// Every option, sorted by category (default-language text, without regard to case), then by
	// importance, higher first.
	const OptionList& getOptions();

	// Forces the key's value for the rest of the run; the registry takes over the caller's
	// reference to the value. The first override of a key wins: a later value is released. Any
	// pending change of the key is dropped. A null value is ignored.
	void setOverride(const ZRK_string& key, json_t* value, const ZRK_string& reason, OverrideSource source);
	// The same, replacing an earlier override of the key: for a module that resolves at start-up
	// what a flag asked for into the value the option really takes.
	void replaceOverride(const ZRK_string& key, json_t* value, const ZRK_string& reason, OverrideSource source);
	bool isOverridden(const ZRK_string& key) const;
	std::optional<OverrideSource> getOverrideSource(const ZRK_string& key) const;
	std::optional<ZRK_string> getOverrideReason(const ZRK_string& key) const;

	// Takes over the caller's reference. Refused (the value is released) while the key is overridden.
	void setPendingChange(const ZRK_string& key, json_t* value);
	bool hasPendingChange(const ZRK_string& key) const;
	void discardChanges();

	// The value the key reads as: the override, else the pending change, else the value stored in
	// the settings profile (read again on every call); empty when there is none. A key without a
	// section ("Section.Name") throws std::runtime_error "Invalid key"; a stored text that is not
	// JSON throws json_exception.
	JsonPtr getValueFromConfig(const ZRK_string& key) const;

	// Stores every pending change, tells each option of its new value and drops the changes.
	// Returns the options whose new value did not take effect at once (a screen asks for a restart).
	ChangedOptions persistChanges();
	// The same for one option; false when its change did not take effect (or its key has no
	// section, in which case the change stays pending).
	bool persistOptionChanges(const OptionBase* option);

	int addPersistListener(PersistListener listener);
	// Every listener in the order they were added; their answers concatenated.
	ChangedOptions runPersistListeners(const ChangedOptions& changed) const;

	// Pending changes from older settings records (pilot file, campaign save); each does nothing
	// while the in-game options are disabled or when no option has the key.
	void setFloatByKey(ZRK_string key, float value);
	void setIntByKey(ZRK_string key, int value);
	// The index-th of the option's valid values.
	void setChoiceByKey(ZRK_string key, int index);
	void setBoolByKey(ZRK_string key, bool value);

	// Drops every override and pending change, as at program start; the options stay.
	void reset();

  private:
	struct Override {
		JsonPtr value;
		ZRK_string reason;
		OverrideSource source;
	};

	// Section and entry of a key: the text before its first '.' and the rest. Both are empty for
	// a key without '.'.
	static void splitKey(const ZRK_string& key, ZRK_string& section, ZRK_string& name);
	// Writes the value into the settings profile and the profile back to its file.
	static void persistValue(const ZRK_string& section, const ZRK_string& name, const json_t* value);

	ZRK_unordered_map<ZRK_string, Override> m_overrides;
	ZRK_unordered_map<ZRK_string, JsonPtr> m_pendingChanges;
	ZRK_unordered_map<ZRK_string, const OptionBase*> m_keyIndex;
	OptionList m_options;
	bool m_sorted = false;
	ZRK_map<int, PersistListener> m_persistListeners;
	int m_nextListenerId = 0;
};

} // namespace options
