// The joystick options over SDL's virtual joysticks: the devices they offer, the stored GUID that
// names a device (or none), the slots they fill at start-up and when a device returns.

#include "options/option_fixture.h"

#include "io/joystick.h"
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

// A virtual device; devices made from the same product and name share their GUID.
struct Device {
	Uint16 product;
	const char* name;
};

class JoystickOptions : public test::OptionFixture {
  protected:
	void SetUp() override
	{
		OptionFixture::SetUp();
		// Virtual devices can be attached only while SDL's joystick layer runs.
		ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_JOYSTICK)) << SDL_GetError();
	}

	void TearDown() override
	{
		for (SDL_JoystickID id : m_attached) {
			detach(id);
		}
		io::joystick::shutdown();
		SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
		OptionFixture::TearDown();
	}

	// Attaches the device and, once the layer runs, tells it as the event pump would.
	SDL_JoystickID attach(const Device& device)
	{
		SDL_VirtualJoystickDesc description;
		SDL_zero(description);
		description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
		description.type = SDL_JOYSTICK_TYPE_FLIGHT_STICK;
		description.naxes = 2;
		description.nbuttons = 4;
		description.vendor_id = 0x1234;
		description.product_id = device.product;
		description.name = device.name;
		const int index = SDL_JoystickAttachVirtualEx(&description);
		EXPECT_GE(index, 0) << SDL_GetError();
		const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
		m_attached.push_back(id);
		if (m_running) {
			io::joystick::deviceAdded(id);
		}
		return id;
	}

	void detach(SDL_JoystickID id)
	{
		for (int index = 0; index < SDL_NumJoysticks(); ++index) {
			if (SDL_JoystickGetDeviceInstanceID(index) == id) {
				SDL_JoystickDetachVirtual(index);
				break;
			}
		}
		m_attached.erase(std::remove(m_attached.begin(), m_attached.end(), id), m_attached.end());
		if (m_running) {
			io::joystick::deviceRemoved(id);
		}
	}

	void start()
	{
		ASSERT_TRUE(io::joystick::init());
		m_running = true;
	}

	static Joystick* record(SDL_JoystickID id)
	{
		for (const auto& joystick : io::joystick::joystickList()) {
			if (joystick->getID() == id) {
				return joystick.get();
			}
		}
		return nullptr;
	}

	static std::string stored(const Joystick* joystick)
	{
		return "{\"guid\":\"" + joystick->getGUID() + "\",\"id\":-1}";
	}

	const options::OptionBase* slot_option(int slot) const
	{
		const char* keys[] = {"Input.Joystick", "Input.Joystick1", "Input.Joystick2", "Input.Joystick3"};
		return registry.findOption(keys[slot]);
	}

	// The name of the device the option's stored value resolves to ("None" for none).
	std::string resolved(int slot = 0) const { return slot_option(slot)->getCurrentValueDescription().display; }

	const Device stick{0x0001, "Test Stick"};
	const Device throttle{0x0002, "Test Throttle"};

  private:
	std::vector<SDL_JoystickID> m_attached;
	bool m_running = false;
};

TEST_F(JoystickOptions, OfferedValuesAndTheirStoredForm)
{
	start();
	const auto stick_id = attach(stick);
	const auto throttle_id = attach(throttle);
	const Joystick* stick_record = record(stick_id);
	ASSERT_NE(stick_record, nullptr);
	EXPECT_EQ(stick_record->getGUID().size(), 32u);
	EXPECT_TRUE(std::none_of(stick_record->getGUID().begin(), stick_record->getGUID().end(),
		[](unsigned char c) { return std::islower(c); }));
	EXPECT_NE(stick_record->getGUID(), record(throttle_id)->getGUID());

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
	std::string lower = stick_record->getGUID();
	std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });

	const struct {
		std::string stored;
		const char* resolves_to;
	} cases[] = {
		{stored(stick_record), "Test Stick"},
		{"{\"guid\":\"" + lower + "\",\"id\":-1}", "Test Stick"},
		{"{\"guid\":\"" + stick_record->getGUID() + "\",\"id\":7}", "Test Stick"},
		{"{\"guid\":\"" + stick_record->getGUID() + "\"}", "None"},
		{"{\"guid\":\"" + stick_record->getGUID() + "\",\"id\":\"-1\"}", "None"},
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
	ASSERT_EQ(first_record->getGUID(), second_record->getGUID());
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
	// The GUIDs are those SDL reports for the devices before the layer starts.
	std::string stick_guid;
	std::string throttle_guid;
	for (int index = 0; index < SDL_NumJoysticks(); ++index) {
		char text[33];
		SDL_GUIDToString(SDL_JoystickGetDeviceGUID(index), text, sizeof(text));
		std::string guid(text);
		std::transform(guid.begin(), guid.end(), guid.begin(), [](unsigned char c) { return std::toupper(c); });
		const char* name = SDL_JoystickNameForIndex(index);
		if (name != nullptr && std::string(name) == "Test Stick") {
			stick_guid = guid;
		} else if (name != nullptr && std::string(name) == "Test Throttle") {
			throttle_guid = guid;
		}
	}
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

} // namespace
