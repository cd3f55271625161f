// Everything the engine registers for scripts, against a reviewed list: an entry that disappears
// or changes its documentation shows up here. After a deliberate change, regenerate the list with
// HCO_UPDATE_GOLDEN=1 and review the difference.

#include "scripting/ade.h"

#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

const char* text_or_dash(const char* text)
{
	return text != nullptr ? text : "-";
}

// One line per entry: kind, full path, derivation, call forms, result, texts, deprecation.
std::vector<std::string> registry_lines()
{
	auto& registry = scripting::ade_registry_get();
	std::vector<std::string> lines;
	for (const auto& entry : registry._table_entries) {
		std::ostringstream line;
		const char* kind = "?";
		if (entry.Type == 'o') {
			kind = entry.HasValue ? "library" : "type";
		} else if (entry.Type == 'u') {
			kind = "function";
		} else if (entry.Type == 'v') {
			kind = "property";
		}
		line << kind << " " << entry.GetFullPath();
		if (entry.ShortName != nullptr && entry.Name != nullptr) {
			line << " (" << entry.ShortName << ")";
		}
		if (entry.SuperClassIndex < registry.size()) {
			line << " : " << text_or_dash(registry._table_entries[entry.SuperClassIndex].GetName());
		}
		std::string overloads;
		for (const auto& overload : entry.Overloads) {
			overloads += (overloads.empty() ? "" : " | ") + ("\"" + overload + "\"");
		}
		line << " | args " << overloads << " | returns \"" << text_or_dash(entry.ReturnType) << "\" | \""
			 << text_or_dash(entry.Description) << "\" | \"" << text_or_dash(entry.ReturnDescription) << "\"";
		if (entry.IsDeprecated()) {
			line << " | deprecated " << version_to_string(entry.DeprecationVersion) << " \""
				 << text_or_dash(entry.DeprecationMessage) << "\"";
		}
		lines.push_back(line.str());
	}
	std::sort(lines.begin(), lines.end());
	return lines;
}

TEST(AdeRegistryGolden, EveryRegisteredEntryIsListed)
{
	const std::string path = std::string(HCO_TEST_DATA_DIR) + "/scripting/api_registry.golden";
	const std::vector<std::string> actual = registry_lines();

	if (getenv("HCO_UPDATE_GOLDEN") != nullptr) {
		std::string text;
		for (const auto& line : actual) {
			text += line + "\n";
		}
		test::write_file(path, text);
	}

	std::vector<std::string> expected;
	std::istringstream stream(test::read_file(path));
	for (std::string line; std::getline(stream, line);) {
		expected.push_back(line);
	}

	std::vector<std::string> missing;
	std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(), std::back_inserter(missing));
	std::vector<std::string> added;
	std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(), std::back_inserter(added));
	for (const auto& line : missing) {
		ADD_FAILURE() << "no longer registered (or changed): " << line;
	}
	for (const auto& line : added) {
		ADD_FAILURE() << "registered but not in the list: " << line;
	}
}

} // namespace
