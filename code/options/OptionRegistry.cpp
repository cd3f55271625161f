#include "options/OptionRegistry.h"

#include "libs/jansson.h"
#include "mod_table/mod_table.h"
#include "options/Option.h"
#include "osapi/osregistry.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <strings.h>

namespace options {

namespace {

// Longest stored text that is read back, as for every other value of the settings store.
constexpr size_t MAX_STORED_TEXT = 1023;

// The profile reader cuts a line at ';' and '#' (its comment marks). In JSON text both can only
// stand inside strings, where their \u escapes mean the same, so the value comes back whole.
ZRK_string escape_comment_marks(const ZRK_string& text)
{
	ZRK_string escaped;
	escaped.reserve(text.size());
	for (char c : text) {
		if (c == ';') {
			escaped += "\\u003B";
		} else if (c == '#') {
			escaped += "\\u0023";
		} else {
			escaped += c;
		}
	}
	return escaped;
}

} // namespace

OptionRegistry& OptionRegistry::instance()
{
	static OptionRegistry registry;
	return registry;
}

OptionRegistry::~OptionRegistry() = default;

void OptionRegistry::addOption(std::shared_ptr<const OptionBase> option)
{
	if (!option) {
		return;
	}
	m_keyIndex.emplace(option->getConfigKey(), option.get());
	m_options.push_back(std::move(option));
	m_sorted = false;
}

void OptionRegistry::removeOption(const std::shared_ptr<const OptionBase>& option)
{
	if (!option) {
		return;
	}
	// With two declarations of one key the index holds the first; removing the other keeps it.
	const auto indexed = m_keyIndex.find(option->getConfigKey());
	if (indexed != m_keyIndex.end() && indexed->second == option.get()) {
		m_keyIndex.erase(indexed);
	}
	const auto listed = std::find(m_options.begin(), m_options.end(), option);
	if (listed != m_options.end()) {
		m_options.erase(listed);
	}
}

const OptionBase* OptionRegistry::findOption(const ZRK_string& key) const
{
	for (const auto& option : m_options) {
		if (option->getConfigKey() == key) {
			return option.get();
		}
	}
	return nullptr;
}

const OptionRegistry::OptionList& OptionRegistry::getOptions()
{
	if (!m_sorted) {
		std::stable_sort(m_options.begin(), m_options.end(),
			[](const std::shared_ptr<const OptionBase>& left, const std::shared_ptr<const OptionBase>& right) {
				const int category = strcasecmp(left->_category.text, right->_category.text);
				if (category != 0) {
					return category < 0;
				}
				return left->_importance > right->_importance;
			});
		m_sorted = true;
	}
	return m_options;
}

void OptionRegistry::setOverride(const ZRK_string& key, json_t* value, const ZRK_string& reason, OverrideSource source)
{
	JsonPtr owned(value);
	if (!owned) {
		return;
	}
	if (m_overrides.find(key) == m_overrides.end()) {
		m_overrides.emplace(key, Override{std::move(owned), reason, source});
	}
	m_pendingChanges.erase(key);
}

void OptionRegistry::replaceOverride(const ZRK_string& key, json_t* value, const ZRK_string& reason,
	OverrideSource source)
{
	JsonPtr owned(value);
	if (!owned) {
		return;
	}
	m_overrides.erase(key);
	setOverride(key, owned.release(), reason, source);
}

bool OptionRegistry::isOverridden(const ZRK_string& key) const
{
	return m_overrides.find(key) != m_overrides.end();
}

std::optional<OverrideSource> OptionRegistry::getOverrideSource(const ZRK_string& key) const
{
	const auto it = m_overrides.find(key);
	if (it == m_overrides.end()) {
		return std::nullopt;
	}
	return it->second.source;
}

std::optional<ZRK_string> OptionRegistry::getOverrideReason(const ZRK_string& key) const
{
	const auto it = m_overrides.find(key);
	if (it == m_overrides.end()) {
		return std::nullopt;
	}
	return it->second.reason;
}

void OptionRegistry::setPendingChange(const ZRK_string& key, json_t* value)
{
	JsonPtr owned(value);
	if (!owned || isOverridden(key)) {
		return;
	}
	m_pendingChanges[key] = std::move(owned);
}

bool OptionRegistry::hasPendingChange(const ZRK_string& key) const
{
	return m_pendingChanges.find(key) != m_pendingChanges.end();
}

void OptionRegistry::discardChanges()
{
	m_pendingChanges.clear();
}

void OptionRegistry::splitKey(const ZRK_string& key, ZRK_string& section, ZRK_string& name)
{
	const size_t dot = key.find('.');
	if (dot == ZRK_string::npos) {
		section.clear();
		name.clear();
		return;
	}
	section = key.substr(0, dot);
	name = key.substr(dot + 1);
}

JsonPtr OptionRegistry::getValueFromConfig(const ZRK_string& key) const
{
	const auto override_it = m_overrides.find(key);
	if (override_it != m_overrides.end()) {
		return JsonPtr(json_incref(override_it->second.value.get()));
	}
	const auto pending_it = m_pendingChanges.find(key);
	if (pending_it != m_pendingChanges.end()) {
		return JsonPtr(json_incref(pending_it->second.get()));
	}

	ZRK_string section;
	ZRK_string name;
	splitKey(key, section, name);
	if (section.empty()) {
		throw std::runtime_error("Invalid key");
	}

	outwnd_log_category("Registry", "os_config_read_string(): section = \"%s\", name = \"%s\", default value: \"%s\"\n",
		section.c_str(), name.c_str(), "NULL");
	const char* stored = os_config_profile_lookup(section.c_str(), name.c_str());
	if (stored == nullptr) {
		return JsonPtr();
	}

	char buffer[MAX_STORED_TEXT + 1];
	strncpy(buffer, stored, MAX_STORED_TEXT);
	buffer[MAX_STORED_TEXT] = '\0';

	json_error_t error;
	json_t* value = json_loads(buffer, JSON_DECODE_ANY, &error);
	if (value == nullptr) {
		throw json_exception(error);
	}
	return JsonPtr(value);
}

void OptionRegistry::persistValue(const ZRK_string& section, const ZRK_string& name, const json_t* value)
{
	const ZRK_string text =
		escape_comment_marks(json_dump_to_string(value, JSON_COMPACT | JSON_ENSURE_ASCII | JSON_ENCODE_ANY));
	os_config_profile_write(section.c_str(), name.c_str(), text.c_str());
}

OptionRegistry::ChangedOptions OptionRegistry::persistChanges()
{
	// A change listener may record new changes while these are applied: the walk goes over a copy,
	// and only the changes walked are dropped afterwards.
	ZRK_vector<std::pair<ZRK_string, JsonPtr>> walked;
	walked.reserve(m_pendingChanges.size());
	for (const auto& pending : m_pendingChanges) {
		walked.emplace_back(pending.first, JsonPtr(json_incref(pending.second.get())));
	}

	ZRK_string section;
	ZRK_string name;
	for (const auto& change : walked) {
		splitKey(change.first, section, name);
		if (!section.empty()) {
			persistValue(section, name, change.second.get());
		}
	}

	ChangedOptions changed;
	ChangedOptions not_applied;
	for (const auto& change : walked) {
		const auto indexed = m_keyIndex.find(change.first);
		if (indexed == m_keyIndex.end()) {
			continue;
		}
		changed.push_back(indexed->second);
		if (!indexed->second->valueChanged(change.second.get())) {
			not_applied.push_back(indexed->second);
		}
	}

	for (const auto& change : walked) {
		const auto pending = m_pendingChanges.find(change.first);
		if (pending != m_pendingChanges.end() && pending->second.get() == change.second.get()) {
			m_pendingChanges.erase(pending);
		}
	}

	const ChangedOptions from_listeners = runPersistListeners(changed);
	not_applied.insert(not_applied.end(), from_listeners.begin(), from_listeners.end());
	return not_applied;
}

bool OptionRegistry::persistOptionChanges(const OptionBase* option)
{
	if (option == nullptr) {
		return true;
	}
	const ZRK_string& key = option->getConfigKey();
	const auto pending = m_pendingChanges.find(key);
	if (pending == m_pendingChanges.end()) {
		return true;
	}

	ZRK_string section;
	ZRK_string name;
	splitKey(key, section, name);
	if (section.empty()) {
		return false;
	}

	const JsonPtr value(json_incref(pending->second.get()));
	persistValue(section, name, value.get());
	bool applied = option->valueChanged(value.get());
	const auto still_pending = m_pendingChanges.find(key);
	if (still_pending != m_pendingChanges.end() && still_pending->second.get() == value.get()) {
		m_pendingChanges.erase(still_pending);
	}

	for (const OptionBase* other : runPersistListeners({option})) {
		if (other == option) {
			applied = false;
		} else {
			outwnd_log("%s did not take effect after %s was persisted\n", other->getConfigKey().c_str(), key.c_str());
		}
	}
	return applied;
}

int OptionRegistry::addPersistListener(PersistListener listener)
{
	const int id = m_nextListenerId++;
	m_persistListeners.emplace(id, std::move(listener));
	return id;
}

OptionRegistry::ChangedOptions OptionRegistry::runPersistListeners(const ChangedOptions& changed) const
{
	ChangedOptions not_applied;
	for (const auto& listener : m_persistListeners) {
		const ChangedOptions answer = listener.second(changed);
		not_applied.insert(not_applied.end(), answer.begin(), answer.end());
	}
	return not_applied;
}

void OptionRegistry::setFloatByKey(ZRK_string key, float value)
{
	if (!In_game_options_enabled) {
		return;
	}
	const OptionBase* option = findOption(key);
	if (option == nullptr) {
		return;
	}
	ZRK_string text;
	sprintf(text, "%f", static_cast<double>(value));
	option->setValueDescription({text, text});
}

void OptionRegistry::setIntByKey(ZRK_string key, int value)
{
	if (!In_game_options_enabled) {
		return;
	}
	const OptionBase* option = findOption(key);
	if (option == nullptr) {
		return;
	}
	const ZRK_string text = std::to_string(value);
	option->setValueDescription({text, text});
}

void OptionRegistry::setChoiceByKey(ZRK_string key, int index)
{
	if (!In_game_options_enabled) {
		return;
	}
	const OptionBase* option = findOption(key);
	if (option == nullptr) {
		return;
	}
	const auto values = option->getValidValues();
	// The index comes from an older settings record on disk: one that no longer fits is dropped.
	if (index < 0 || static_cast<size_t>(index) >= values.size()) {
		outwnd_log("Ignoring choice %d for option %s, which has %zu values\n", index, key.c_str(), values.size());
		return;
	}
	option->setValueDescription(values[static_cast<size_t>(index)]);
}

void OptionRegistry::setBoolByKey(ZRK_string key, bool value)
{
	if (!In_game_options_enabled) {
		return;
	}
	const OptionBase* option = findOption(key);
	if (option == nullptr) {
		return;
	}
	option->setValueDescription({option->getCurrentValueDescription().display, value ? "true" : "false"});
}

void OptionRegistry::reset()
{
	m_overrides.clear();
	m_pendingChanges.clear();
}

} // namespace options
