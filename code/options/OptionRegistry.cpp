#include "options/OptionRegistry.h"

#include <stdexcept>

namespace options {

OptionRegistry& OptionRegistry::instance()
{
	static OptionRegistry registry;
	return registry;
}

OptionRegistry::~OptionRegistry() = default;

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
	const auto dot = key.find('.');
	if (dot == ZRK_string::npos || dot == 0) {
		throw std::runtime_error("Invalid key");
	}
	// Values are kept in memory only: nothing is stored for the key.
	return JsonPtr();
}

void OptionRegistry::reset()
{
	m_overrides.clear();
	m_pendingChanges.clear();
}

} // namespace options
