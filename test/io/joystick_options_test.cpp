// The joystick options over SDL's virtual joysticks: the devices they offer, the stored GUID that
// names a device (or none), the slots they fill at start-up and when a device returns.

#include "io/joystick_fixture.h"

#include "io/joystick.h"
#include "mod_table/mod_table.h"
#include "osapi/osregistry.h"
#include "util/recording_presenter.h"
#include "util/scoped_value.h"
#include "util/test_environment.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace {

using io::joystick::Joystick;

class JoystickOptions : public test::JoystickFixture {
  protected:
	static std::string stored(const Joystick* joystick)
	{
		return "{\"guid\":\"" + joystick->getGuid() + "\",\"id\":-1}";
	}

	const options::OptionBase* slot_option(int slot) const
	{
		const char* keys[] = {"Input.Joystick", "Input.Joystick1", "Input.Joystick2", "Input.Joystick3"};
		return registry.findOption(keys[slot]);
	}

	// The name of the device the option's stored value resolves to ("None" for none).
	std::string resolved(int slot = 0) const { return slot_option(slot)->getCurrentValueDescription().display; }

	// The GUID SDL reports for an attached device of that name, before the layer opens it.
	static std::string sdl_guid(const std::string& name)
	{
		for (int index = 0; index < SDL_NumJoysticks(); ++index) {
			const char* device = SDL_JoystickNameForIndex(index);
			if (device != nullptr && name == device) {
				char text[33];
				SDL_GUIDToString(SDL_JoystickGetDeviceGUID(index), text, sizeof(text));
				std::string guid(text);
				std::transform(
					guid.begin(), guid.end(), guid.begin(), [](unsigned char c) { return std::toupper(c); });
				return guid;
			}
		}
		ADD_FAILURE() << name << " is not attached";
		return "";
	}

	static std::string slot_name(short cid)
	{
		const Joystick* joystick = io::joystick::getPlayerJoystick(cid);
		return joystick != nullptr ? joystick->getName() : "-";
	}
};

TEST_F(JoystickOptions, OfferedValuesAndTheirStoredForm)
{
	start();
	const auto stick_id = attach(stick);
	const auto throttle_id = attach(throttle);
	const Joystick* stick_record = record(stick_id);
	ASSERT_NE(stick_record, nullptr);
	EXPECT_EQ(stick_record->getGuid().size(), 32u);
	EXPECT_TRUE(std::none_of(stick_record->getGuid().begin(), stick_record->getGuid().end(),
		[](unsigned char c) { return std::islower(c); }));
	EXPECT_NE(stick_record->getGuid(), record(throttle_id)->getGuid());

	// "None" first, then every known device in order; devices this machine has come before ours.
	const auto values = slot_option(0)->getValidValues();
	ASSERT_EQ(values.size(), io::joystick::joystickList().size() + 1);
	EXPECT_EQ(values.front().display, "None");
	EXPECT_EQ(values.front().serialized, "null");
	const std::vector<std::pair<std::string, std::string>> ours = {
		{values[values.size() - 2].display, values[values.size() - 2].serialized},
		{values.back().display, values.back().serialized}};
	EXPECT_EQ(ours, (std::vector<std::pair<std::string, std::string>>{
						{"Test Stick", stored(stick_record)}, {"Test Throttle", stored(record(throttle_id))}}));

	for (int slot = 0; slot < 4; ++slot) {
		EXPECT_EQ(slot_option(slot)->getValidValues().size(), values.size()) << slot;
	}
}

// What a stored value names: only the GUID counts, in any letter case.
TEST_F(JoystickOptions, StoredValuesResolveByGuid)
{
	start();
	const Joystick* stick_record = record(attach(stick));
	ASSERT_NE(stick_record, nullptr);
	std::string lower = stick_record->getGuid();
	std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });

	const struct {
		std::string stored;
		const char* resolves_to;
	} cases[] = {
		{stored(stick_record), "Test Stick"},
		{"{\"guid\":\"" + lower + "\",\"id\":-1}", "Test Stick"},
		{"{\"guid\":\"" + stick_record->getGuid() + "\",\"id\":7}", "Test Stick"},
		{"{\"guid\":\"" + stick_record->getGuid() + "\"}", "None"},
		{"{\"guid\":\"" + stick_record->getGuid() + "\",\"id\":\"-1\"}", "None"},
		{"{\"guid\":\"\",\"id\":-1}", "None"},
		{"{\"guid\":\"00000000000000000000000000000000\",\"id\":-1}", "None"},
		{"null", "None"},
		{"3", "None"},
	};
	for (const auto& c : cases) {
		storeProfile("[Input]\nJoystick=" + c.stored + "\n");
		EXPECT_EQ(resolved(), c.resolves_to) << c.stored;
	}
}

// Identical devices share a GUID: the stored choice names one only while exactly one is attached.
TEST_F(JoystickOptions, IdenticalDevices)
{
	start();
	const auto first = attach(stick);
	const auto second = attach(stick);
	Joystick* first_record = record(first);
	Joystick* second_record = record(second);
	ASSERT_NE(first_record, second_record);
	ASSERT_EQ(first_record->getGuid(), second_record->getGuid());
	storeProfile("[Input]\nJoystick=" + stored(first_record) + "\n");
	const auto value = [this] {
		return static_cast<const options::Option<Joystick*>*>(slot_option(0))->getValue();
	};

	EXPECT_EQ(value(), nullptr);
	detach(first);
	EXPECT_EQ(value(), second_record);
	detach(second);
	EXPECT_EQ(value(), nullptr);
}

// A device that goes away keeps its record; when it returns it takes the record over, and the
// slot whose option names it gets it back.
TEST_F(JoystickOptions, AReturningDeviceKeepsItsRecordAndSlot)
{
	start();
	const auto id = attach(stick);
	Joystick* stick_record = record(id);
	const auto* option = slot_option(1);
	option->setValueDescription({"Test Stick", stored(stick_record)});
	EXPECT_TRUE(registry.persistOptionChanges(option));
	EXPECT_EQ(io::joystick::getPlayerJoystick(1), stick_record);
	EXPECT_NE(profileText().find("[Input]\nJoystick1=" + stored(stick_record) + "\n"), std::string::npos);

	detach(id);
	EXPECT_EQ(io::joystick::getPlayerJoystick(1), nullptr);
	EXPECT_FALSE(stick_record->isConnected());
	EXPECT_EQ(resolved(1), "Test Stick");

	const size_t known = io::joystick::joystickList().size();
	attach(stick);
	EXPECT_EQ(io::joystick::joystickList().size(), known);
	EXPECT_TRUE(stick_record->isConnected());
	EXPECT_EQ(io::joystick::getPlayerJoystick(1), stick_record);
	EXPECT_EQ(io::joystick::getPlayerJoystick(0), nullptr);
}

TEST_F(JoystickOptions, StartUpFillsTheSlotsFromTheOptions)
{
	test::ScopedLog log;
	attach(stick);
	attach(throttle);
	const std::string stick_guid = sdl_guid("Test Stick");
	const std::string throttle_guid = sdl_guid("Test Throttle");
	storeProfile("[Input]\nJoystick1={\"guid\":\"" + stick_guid + "\",\"id\":-1}\nJoystick3={\"guid\":\"" +
				 throttle_guid + "\",\"id\":-1}\n");

	start();
	ASSERT_NE(io::joystick::getPlayerJoystick(1), nullptr);
	EXPECT_EQ(io::joystick::getPlayerJoystick(1)->getName(), "Test Stick");
	ASSERT_NE(io::joystick::getPlayerJoystick(3), nullptr);
	EXPECT_EQ(io::joystick::getPlayerJoystick(3)->getName(), "Test Throttle");
	EXPECT_EQ(io::joystick::getPlayerJoystick(0), nullptr);
	EXPECT_NE(log.contents().find(" Joystick 0 removed\n"), std::string::npos);
	EXPECT_NE(log.contents().find("  Using 'Test Stick' as Joy-1\n"), std::string::npos);

	// Once the layer has stopped no stored choice names a device.
	io::joystick::shutdown();
	EXPECT_EQ(io::joystick::getPlayerJoystick(1), nullptr);
	EXPECT_EQ(resolved(1), "None");
}

// Without in-game options the settings store keeps one GUID per slot, with an older key for slot 0.
TEST_F(JoystickOptions, TheLegacyChoiceFillsTheSlotsWithoutInGameOptions)
{
	test::ScopedValue<bool> legacy(In_game_options_enabled, false);
	attach(stick);
	attach(throttle);
	const std::string stick_guid = sdl_guid("Test Stick");
	const std::string throttle_guid = sdl_guid("Test Throttle");
	std::string lower = stick_guid;
	std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });

	const struct {
		std::string joy0;
		std::string current;
		std::string joy1;
		std::vector<std::string> slots;
	} cases[] = {
		{"", stick_guid, "", {"Test Stick", "-", "-", "-"}},
		// The older key stands in for an empty first key only, and only for slot 0.
		{throttle_guid, stick_guid, "", {"Test Throttle", "-", "-", "-"}},
		{"", "", stick_guid, {"-", "Test Stick", "-", "-"}},
		{"", throttle_guid, lower, {"Test Throttle", "Test Stick", "-", "-"}},
		{"", "", "", {"-", "-", "-", "-"}},
	};
	for (const auto& c : cases) {
		os_config_write_string(nullptr, "Joy0GUID", c.joy0.empty() ? nullptr : c.joy0.c_str());
		os_config_write_string(nullptr, "CurrentJoystickGUID", c.current.empty() ? nullptr : c.current.c_str());
		os_config_write_string(nullptr, "Joy1GUID", c.joy1.empty() ? nullptr : c.joy1.c_str());
		io::joystick::shutdown();
		start();
		EXPECT_EQ((std::vector<std::string>{slot_name(0), slot_name(1), slot_name(2), slot_name(3)}), c.slots)
			<< c.joy0 << " / " << c.current << " / " << c.joy1;
	}

	test::ScopedLog log;
	const Joystick* any = io::joystick::joystickList().front().get();
	for (const short cid : {io::joystick::CID_NONE, io::joystick::CID_KEYBOARD, io::joystick::CID_MOUSE}) {
		EXPECT_FALSE(io::joystick::matchesSavedChoice(*any, cid)) << cid;
	}
	EXPECT_FALSE(io::joystick::matchesSavedChoice(*any, 4));
	EXPECT_FALSE(io::joystick::matchesSavedChoice(*any, -4));
	const std::string contents = log.contents();
	EXPECT_NE(contents.find("Unknown CID 4\n"), std::string::npos) << contents;
	EXPECT_NE(contents.find("Unknown CID -4\n"), std::string::npos) << contents;
	EXPECT_EQ(contents.find("Unknown CID -3\n"), std::string::npos) << contents;
}

TEST_F(JoystickOptions, ALegacyChoiceFollowsItsDeviceAcrossAReconnect)
{
	test::ScopedValue<bool> legacy(In_game_options_enabled, false);
	const auto id = attach(stick);
	os_config_write_string(nullptr, "Joy2GUID", sdl_guid("Test Stick").c_str());
	start();
	Joystick* entry = io::joystick::getPlayerJoystick(2);
	ASSERT_NE(entry, nullptr);

	test::ScopedLog log;
	detach(id);
	EXPECT_EQ(io::joystick::getPlayerJoystick(2), nullptr);
	attach(stick);
	EXPECT_EQ(io::joystick::getPlayerJoystick(2), entry);
	EXPECT_NE(log.contents().find("Joystick 2 disconnected\n Joystick 2 removed\n"), std::string::npos);
	EXPECT_NE(log.contents().find("Joystick 2 connected\n  Using 'Test Stick' as Joy-2\n"), std::string::npos);
}

// One device chosen for two slots fills both; unplugged, it leaves only the lower one, and it
// returns to that one.
TEST_F(JoystickOptions, OneDeviceInTwoSlots)
{
	const auto id = attach(stick);
	start();
	Joystick* entry = record(id);
	for (const int slot : {0, 2}) {
		const auto* option = slot_option(slot);
		option->setValueDescription({"Test Stick", stored(entry)});
		EXPECT_TRUE(registry.persistOptionChanges(option));
	}
	EXPECT_EQ(io::joystick::getPlayerJoystick(0), entry);
	EXPECT_EQ(io::joystick::getPlayerJoystick(2), entry);

	detach(id);
	EXPECT_EQ(io::joystick::getPlayerJoystick(0), nullptr);
	EXPECT_EQ(io::joystick::getPlayerJoystick(2), entry);
	attach(stick);
	EXPECT_EQ(io::joystick::getPlayerJoystick(0), entry);
	EXPECT_EQ(io::joystick::getPlayerJoystick(2), entry);
	EXPECT_EQ(io::joystick::getPlayerJoystick(1), nullptr);
}

TEST_F(JoystickOptions, TheSlotSetterLogsWhatItPutsInTheSlot)
{
	const auto pad_id = attach(pad);
	const auto stick_id = attach(stick);
	start();
	test::ScopedLog log;
	io::joystick::setPlayerJoystick(record(pad_id), 2);
	io::joystick::setPlayerJoystick(record(stick_id), 3);
	io::joystick::setPlayerJoystick(nullptr, 2);
	EXPECT_NE(log.contents().find("  Using 'Test Pad' as Joy-2\n"
								  "\n"
								  "  Is gamepad: YES\n"
								  "  Gamepad type: standard\n"
								  "  Number of axes: 6\n"
								  "  Number of buttons: 28\n"
								  "  Number of hats: 1\n"
								  "  Number of trackballs: 0\n"
								  "\n"
								  "  Using 'Test Stick' as Joy-3\n"
								  "\n"
								  "  Is gamepad: NO\n"
								  "  Number of axes: 3\n"
								  "  Number of buttons: 5\n"
								  "  Number of hats: 1\n"
								  "  Number of trackballs: 0\n"
								  "\n"
								  " Joystick 2 removed\n"),
		std::string::npos)
		<< log.contents();
	EXPECT_FALSE(io::joystick::isPlayerJoystickPresent(2));
	EXPECT_TRUE(io::joystick::isPlayerJoystickPresent(3));

	// Only ids 0 to 3 name a slot.
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0); // Debug: the assertions return
	io::joystick::setPlayerJoystick(record(pad_id), 4);
	io::joystick::setPlayerJoystick(record(pad_id), -1);
	ASSERT_EQ(presenter->boxes.size(), 2u);
	EXPECT_NE(presenter->boxes[0].message.find("Assert: \"(cid >= CID_JOY0) && (cid < CID_JOY_MAX)\""),
		std::string::npos)
		<< presenter->boxes[0].message;
	EXPECT_EQ(io::joystick::getPlayerJoystick(4), nullptr);
	EXPECT_EQ(io::joystick::getPlayerJoystick(-1), nullptr);
	EXPECT_FALSE(io::joystick::isPlayerJoystickPresent(-3));
	EXPECT_EQ(slot_name(0), "-");
}

} // namespace
