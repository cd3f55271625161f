#include "cmdline/cmdline_fixture.h"

#include "options/Option.h"
#include "osapi/osapi.h"
#include "util/test_environment.h"

#include <cstdlib>
#include <filesystem>

namespace test {

namespace {

std::string option_file_path()
{
	return preferences_folder() + "data/cmdline_hco.cfg";
}

} // namespace

Arguments::Arguments(std::initializer_list<std::string> arguments) : Arguments(std::vector<std::string>(arguments)) {}

Arguments::Arguments(const std::vector<std::string>& arguments) : m_texts{"qtmivrel"}
{
	m_texts.insert(m_texts.end(), arguments.begin(), arguments.end());
	for (auto& text : m_texts) {
		m_pointers.push_back(&text[0]);
	}
}

void CmdlineTest::SetUp()
{
	m_listed_options = options::OptionRegistry::instance().getOptions();
	cmdline_reset();
	cmdline_reset_settings();
	options::OptionRegistry::instance().reset();
	os_set_portable_mode(false);
	std::error_code ec;
	std::filesystem::remove(option_file_path(), ec);
}

void CmdlineTest::TearDown()
{
	auto& registry = options::OptionRegistry::instance();
	for (const auto& option : m_listed_options) {
		if (registry.findOption(option->getConfigKey()) == nullptr) {
			registry.addOption(option);
		}
	}
	SetUp();
}

void CmdlineTest::parse(std::initializer_list<std::string> arguments)
{
	m_arguments = std::make_unique<Arguments>(arguments);
	cmdline_parse(m_arguments->argc(), m_arguments->argv());
}

bool CmdlineTest::parseAndApply(std::initializer_list<std::string> arguments)
{
	parse(arguments);
	return cmdline_apply();
}

void CmdlineTest::writeOptionFile(const std::string& contents)
{
	write_file(option_file_path(), contents);
}

std::vector<std::string> CmdlineTest::boxMessages()
{
	std::vector<std::string> messages;
	for (const auto& box : presenter->boxes) {
		messages.push_back(box.message);
	}
	return messages;
}

std::string CmdlineTest::overrideText(const char* key)
{
	const auto value = options::OptionRegistry::instance().getValueFromConfig(key);
	if (!value) {
		return "";
	}
	char* text = json_dumps(value.get(), JSON_COMPACT | JSON_SORT_KEYS | JSON_ENCODE_ANY);
	std::string result = text != nullptr ? text : "";
	free(text);
	return result;
}

std::string CmdlineTest::overrideReason(const char* key)
{
	return options::OptionRegistry::instance().getOverrideReason(key).value_or("");
}

} // namespace test
