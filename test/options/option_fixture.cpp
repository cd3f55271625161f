#include "option_fixture.h"

#include "localization/localize.h"
#include "osapi/osapi.h"
#include "osapi/osregistry.h"
#include "parse/parselo.h"
#include "util/recording_presenter.h"
#include "util/test_environment.h"

#include "registry/registry.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace test {

void OptionFixture::SetUp()
{
	std::filesystem::remove_all(preferences_folder());
	std::filesystem::create_directories(preferences_folder());
	std::remove(compat::registry::store_path().c_str());
	os_reset_preferences();
	os_config_init(nullptr, nullptr);
	registry.reset();
	// Titles are then translated at once rather than queued behind pointers into options that
	// the test drops.
	m_old_xstr_inited = Xstr_inited;
	Xstr_inited = true;
}

void OptionFixture::TearDown()
{
	for (const auto& option : m_declared) {
		registry.removeOption(option);
	}
	m_declared.clear();
	for (const auto& listener : m_listeners) {
		*listener = nullptr;
	}
	m_listeners.clear();
	registry.reset();
	Xstr_inited = m_old_xstr_inited;
	os_config_close();
	os_reset_preferences();
}

void OptionFixture::storeProfile(const std::string& contents)
{
	write_file(preferences_folder() + "hc2_open.ini", contents);
	restartStore();
}

void OptionFixture::restartStore()
{
	os_config_close();
	os_reset_preferences();
	os_config_init(nullptr, nullptr);
}

std::string OptionFixture::profileText() const
{
	return read_file(preferences_folder() + "hc2_open.ini");
}

std::vector<std::string> OptionFixture::parseDefault(const options::OptionBase& option, const std::string& value_text)
{
	ScopedPresenter presenter;
	const std::string raw = "$Option Key: " + option.getConfigKey() + "\n$Default: " + value_text + "\n#END\n";
	reserve_parse_buffers(raw.size() + 1);
	memcpy(Parse_raw_text, raw.data(), raw.size());
	strcpy(Parse_file_name, "options.tbl");
	build_processed_text();
	rewind_parse();
	required_string("$Option Key:");
	advance_to_eoln(nullptr);
	required_string("$Default:");
	option.parseDefaultSetting();
	Mp = nullptr;
	rewind_parse(nullptr);

	std::vector<std::string> messages;
	for (const auto& box : presenter->boxes) {
		messages.push_back(box.message.substr(0, box.message.find("\nFile: ")));
	}
	return messages;
}

void OptionFixture::addPersistListener(options::OptionRegistry::PersistListener answer)
{
	auto slot = std::make_shared<options::OptionRegistry::PersistListener>(std::move(answer));
	m_listeners.push_back(slot);
	registry.addPersistListener([slot](const options::OptionRegistry::ChangedOptions& changed) {
		return *slot ? (*slot)(changed) : options::OptionRegistry::ChangedOptions();
	});
}

std::string json_text(const json_t* value)
{
	return json_dump_to_string(value, JSON_COMPACT | JSON_ENCODE_ANY);
}

} // namespace test
