#pragma once
// Options over a fresh settings store: each test starts with an empty preferences folder and no
// pending changes or overrides, and the options it declares leave the registry when it ends.

#include "options/Option.h"
#include "options/OptionRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace test {

class OptionFixture : public ::testing::Test {
  protected:
	void SetUp() override;
	void TearDown() override;

	// Registers the option for removal at the end of the test.
	template <typename T>
	std::shared_ptr<const options::Option<T>> keep(std::shared_ptr<const options::Option<T>> option)
	{
		m_declared.push_back(option);
		return option;
	}

	// Writes hc2_open.ini as a previous run left it and starts the store again.
	void storeProfile(const std::string& contents);
	// Closes and opens the store again, as a new run of the program would.
	void restartStore();
	std::string profileText() const;

	// Hands the option the value text of an option-table entry, as the table reader would, and
	// returns the messages of the boxes raised meanwhile (table warnings included).
	std::vector<std::string> parseDefault(const options::OptionBase& option, const std::string& value_text);

	// Persistence listeners stay registered for the run: this one answers through `answer` until
	// the test ends, and with nothing afterwards.
	void addPersistListener(options::OptionRegistry::PersistListener answer);

	options::OptionRegistry& registry = options::OptionRegistry::instance();

  private:
	std::vector<std::shared_ptr<const options::OptionBase>> m_declared;
	std::vector<std::shared_ptr<options::OptionRegistry::PersistListener>> m_listeners;
	bool m_old_xstr_inited = false;
};

// A JSON value's compact text ("" for none).
std::string json_text(const json_t* value);

} // namespace test
