#pragma once
// The user-option registry: the values that something outside the options themselves forces for
// the run (command-line flags, a mod's tables) and the changes waiting to be saved. Option values
// are JSON, as the settings store keeps them.

#include "globalincs/types.h"

#include <jansson.h>

#include <memory>
#include <optional>

namespace options {

// What forces an option's value.
enum class OverrideSource : int { CommandLine = 0, Mod = 1 };

// Releases one reference to a JSON value.
struct JsonDeleter {
	void operator()(json_t* value) const { json_decref(value); }
};
using JsonPtr = std::unique_ptr<json_t, JsonDeleter>;

class OptionRegistry {
  public:
	// The process-wide registry, created on first use.
	static OptionRegistry& instance();

	OptionRegistry() = default;
	~OptionRegistry();
	OptionRegistry(const OptionRegistry&) = delete;
	OptionRegistry& operator=(const OptionRegistry&) = delete;

	// Forces the key's value for the rest of the run; the registry takes over the caller's
	// reference to the value. The first override of a key wins: a later value is released. Any
	// pending change of the key is dropped. A null value is ignored.
	void setOverride(const ZRK_string& key, json_t* value, const ZRK_string& reason, OverrideSource source);
	bool isOverridden(const ZRK_string& key) const;
	std::optional<OverrideSource> getOverrideSource(const ZRK_string& key) const;
	std::optional<ZRK_string> getOverrideReason(const ZRK_string& key) const;

	// Takes over the caller's reference. Refused (the value is released) while the key is overridden.
	void setPendingChange(const ZRK_string& key, json_t* value);
	bool hasPendingChange(const ZRK_string& key) const;
	void discardChanges();

	// The value the key reads as: the override, else the pending change; empty when neither
	// exists. A key without a section ("Section.Name") throws std::runtime_error "Invalid key".
	JsonPtr getValueFromConfig(const ZRK_string& key) const;

	// Drops every override and pending change, as at program start.
	void reset();

  private:
	struct Override {
		JsonPtr value;
		ZRK_string reason;
		OverrideSource source;
	};

	ZRK_unordered_map<ZRK_string, Override> m_overrides;
	ZRK_unordered_map<ZRK_string, JsonPtr> m_pendingChanges;
};

} // namespace options
