// The flight-mode option: its values, the option table's names, and the mode it sets.

#include "options/option_fixture.h"

#include "playerman/player.h"
#include "util/scoped_value.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FlightModeOption : public test::OptionFixture {
  protected:
	const options::OptionBase* option = registry.findOption("Game.FlightMode");
	test::ScopedValue<FlightMode> saved{Flight_mode, FlightMode::ShipLocked};
};

TEST_F(FlightModeOption, StoredValuesSetTheMode)
{
	ASSERT_NE(option, nullptr);
	test::ScopedLog log;
	const struct {
		const char* stored; // null: nothing stored
		FlightMode mode;
		const char* display;
	} cases[] = {
		{nullptr, FlightMode::ShipLocked, "Ship Locked"},
		{"1", FlightMode::FlightCursor, "Flight Cursor"},
		{"0", FlightMode::ShipLocked, "Ship Locked"},
		{"true", FlightMode::ShipLocked, "Ship Locked"},
	};
	for (const auto& c : cases) {
		Flight_mode = FlightMode::ShipLocked;
		storeProfile(c.stored == nullptr ? "" : std::string("[Game]\nFlightMode=") + c.stored + "\n");
		option->loadInitialValue();
		EXPECT_EQ(Flight_mode, c.mode) << (c.stored ? c.stored : "nothing");
		EXPECT_EQ(option->getCurrentValueDescription().display, c.display) << (c.stored ? c.stored : "nothing");
	}

	// A mode the game does not have is refused; the mode in force stays.
	Flight_mode = FlightMode::FlightCursor;
	storeProfile("[Game]\nFlightMode=5\n");
	option->loadInitialValue();
	EXPECT_EQ(Flight_mode, FlightMode::FlightCursor);
	EXPECT_NE(log.contents().find("Ignoring value 5 of option Game.FlightMode, which takes 0 to 1"), std::string::npos);

	// Changes take effect at once.
	storeProfile("");
	option->setValueDescription(option->getValidValues()[0]);
	EXPECT_TRUE(registry.persistOptionChanges(option));
	EXPECT_EQ(Flight_mode, FlightMode::ShipLocked);
}

TEST_F(FlightModeOption, OptionTableNamesBecomeTheDefault)
{
	const struct {
		const char* text;
		FlightMode mode;
		const char* warning; // null: none
	} cases[] = {
		{"ship locked", FlightMode::ShipLocked, nullptr},
		{"Flight Cursor", FlightMode::FlightCursor, nullptr},
		// Left as it was.
		{"Cursor", FlightMode::FlightCursor, "cursor is not a valid flight mode setting"},
	};
	for (const auto& c : cases) {
		const auto messages = parseDefault(*option, c.text);
		EXPECT_EQ(Flight_mode, c.mode) << c.text;
		EXPECT_EQ(messages.size(), c.warning == nullptr ? 0u : 1u) << c.text;
		if (c.warning != nullptr && !messages.empty()) {
			EXPECT_NE(messages[0].find(c.warning), std::string::npos) << messages[0];
		}
	}

	// With nothing stored the table's mode survives the start-up value.
	parseDefault(*option, "flight cursor");
	option->loadInitialValue();
	EXPECT_EQ(Flight_mode, FlightMode::FlightCursor);
	EXPECT_EQ(option->getCurrentValueDescription().display, "Flight Cursor");
}

} // namespace
