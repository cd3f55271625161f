#include "actions/expression/ProgramVariables.h"

#include "osapi/dialogs.h"

namespace actions::expression {

ZRK_string ProgramVariables::getMemberName(const ZRK_vector<ZRK_string>& path)
{
	ZRK_string key;
	for (const auto& name : path) {
		if (!key.empty()) {
			key += '.';
		}
		key += name;
	}
	return key;
}

Value ProgramVariables::getValue(const ZRK_string& key) const
{
	const auto iter = m_values.find(key);
	HCO_ASSERT_MSG(iter != m_values.end(), "Could not find member %s in variables!", key.c_str());
	return iter != m_values.end() ? iter->second : Value();
}

Value ProgramVariables::getValue(const ZRK_vector<ZRK_string>& path) const
{
	return getValue(getMemberName(path));
}

void ProgramVariables::setValue(const ZRK_vector<ZRK_string>& path, Value value)
{
	m_values[getMemberName(path)] = std::move(value);
}

} // namespace actions::expression
