#include "io/joystick_fixture.h"

#include "io/timer.h"
#include "osapi/osapi.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace test {

namespace {

uint64_t Fake_ms = 0;

uint64_t fake_counter()
{
	return Fake_ms;
}

} // namespace

void JoystickFixture::SetUp()
{
	OptionFixture::SetUp();
	Fake_ms = 0;
	timer_set_counter_source(fake_counter, 1000);
	timer_init();
	ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_GAMEPAD)) << SDL_GetError();
	SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void JoystickFixture::TearDown()
{
	while (!m_attached.empty()) {
		detach(m_attached.back().id);
	}
	io::joystick::shutdown();
	SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
	SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
	timer_set_counter_source(nullptr, 0);
	OptionFixture::TearDown();
}

SDL_JoystickID JoystickFixture::attach(const VirtualDevice& device)
{
	SDL_VirtualJoystickDesc description;
	SDL_zero(description);
	description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
	description.type = device.gamepad ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_FLIGHT_STICK;
	description.naxes = static_cast<Uint16>(device.axes);
	description.nbuttons = static_cast<Uint16>(device.buttons);
	description.nhats = static_cast<Uint16>(device.hats);
	description.vendor_id = 0x1234;
	description.product_id = device.product;
	description.name = device.name;
	description.Rumble = device.rumble;
	const int index = SDL_JoystickAttachVirtualEx(&description);
	EXPECT_GE(index, 0) << SDL_GetError();
	const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
	// The test's own handle moves the virtual inputs; SDL shares it with the layer's.
	m_attached.push_back({id, SDL_JoystickOpen(index)});
	pump();
	return id;
}

void JoystickFixture::detach(SDL_JoystickID id)
{
	const auto it =
		std::find_if(m_attached.begin(), m_attached.end(), [id](const Attached& a) { return a.id == id; });
	ASSERT_NE(it, m_attached.end());
	for (int index = 0; index < SDL_NumJoysticks(); ++index) {
		if (SDL_JoystickGetDeviceInstanceID(index) == id) {
			SDL_JoystickDetachVirtual(index);
			break;
		}
	}
	SDL_JoystickClose(it->handle);
	m_attached.erase(it);
	pump();
}

void JoystickFixture::start()
{
	ASSERT_TRUE(io::joystick::init());
	// The first update after opening sends the devices' initial values.
	pump();
}

void JoystickFixture::pump()
{
	os_event_pump();
}

SDL_Joystick* JoystickFixture::handle(SDL_JoystickID id)
{
	for (const auto& attached : m_attached) {
		if (attached.id == id) {
			return attached.handle;
		}
	}
	ADD_FAILURE() << "device " << id << " is not attached";
	return nullptr;
}

void JoystickFixture::setAxis(SDL_JoystickID id, int axis, Sint16 value)
{
	SDL_JoystickSetVirtualAxis(handle(id), axis, value);
	SDL_JoystickUpdate();
	pump();
}

void JoystickFixture::setButton(SDL_JoystickID id, int button, bool pressed)
{
	SDL_JoystickSetVirtualButton(handle(id), button, pressed ? 1 : 0);
	SDL_JoystickUpdate();
	pump();
}

void JoystickFixture::setHat(SDL_JoystickID id, int hat, Uint8 value)
{
	SDL_JoystickSetVirtualHat(handle(id), hat, value);
	SDL_JoystickUpdate();
	pump();
}

void JoystickFixture::setNow(int ms)
{
	Fake_ms = static_cast<uint64_t>(ms);
}

io::joystick::Joystick* JoystickFixture::record(SDL_JoystickID id)
{
	return io::joystick::findJoystickById(id);
}

} // namespace test
