#include "io/spacemouse.h"

#include "io/timer.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"

#include <SDL3/SDL.h>

#include <cmath>

namespace io {
namespace spacemouse {

const SpaceMouseDefinition Spacemouse_definitions[NUM_SPACEMOUSE_DEFINITIONS] = {
	{0x046D, 0xC626, 2, 0},
	{0x046D, 0xC628, 2, 0},
	{0x256F, 0xC635, 2, 0},
	{0x256F, 0xC62E, 2, 1},
	{0x256F, 0xC62F, 2, 1},
	{0x256F, 0xC658, 2, 1},
	{0x046D, 0xC62B, 15, 0},
	{0x256F, 0xC631, 15, 1},
	{0x256F, 0xC632, 15, 1},
	{0x046D, 0xC629, 21, 0},
	{0x256F, 0xC652, 15, 1},
};

namespace {

class SdlHidConnection : public HidConnection {
  public:
	explicit SdlHidConnection(SDL_hid_device* device) : m_device(device) {}
	~SdlHidConnection() override { SDL_hid_close(m_device); }
	SdlHidConnection(const SdlHidConnection&) = delete;
	SdlHidConnection& operator=(const SdlHidConnection&) = delete;

	int read(unsigned char* buffer, size_t length) override { return SDL_hid_read(m_device, buffer, length); }

  private:
	SDL_hid_device* m_device;
};

class SdlHidBackend : public HidBackend {
  public:
	ZRK_vector<HidDeviceInfo> enumerate() override
	{
		ZRK_vector<HidDeviceInfo> devices;
		SDL_hid_device_info* list = SDL_hid_enumerate(0, 0);
		for (const SDL_hid_device_info* info = list; info != nullptr; info = info->next) {
			devices.push_back({info->vendor_id, info->product_id, info->path != nullptr ? info->path : ""});
		}
		SDL_hid_free_enumeration(list);
		return devices;
	}

	std::unique_ptr<HidConnection> open(const ZRK_string& path) override
	{
		SDL_hid_device* device = SDL_hid_open_path(path.c_str(), 0);
		if (device == nullptr) {
			return nullptr;
		}
		SDL_hid_set_nonblocking(device, 1);
		return std::make_unique<SdlHidConnection>(device);
	}
};

std::unique_ptr<HidBackend> Hid_backend;
std::unique_ptr<SpaceMouse> Spacemouse_device;

HidBackend& hid_backend()
{
	if (Hid_backend == nullptr) {
		Hid_backend = std::make_unique<SdlHidBackend>();
	}
	return *Hid_backend;
}

// Signed 16-bit little-endian at the byte offset.
float read_value(const unsigned char* buffer, int offset)
{
	return static_cast<float>(static_cast<int16_t>(buffer[offset] | (buffer[offset + 1] << 8)));
}

vec3d make_vec(float x, float y, float z)
{
	vec3d v;
	v.x = x;
	v.y = y;
	v.z = z;
	return v;
}

float shape(float value, const spacemouse_axis_nonlinearity& axis)
{
	const float magnitude = axis.scale * std::pow(std::fabs(value), axis.exponent);
	return value < 0.0f ? -magnitude : magnitude;
}

} // namespace

void SpaceMouseMovement::applyNonlinearities()
{
	translation.x = shape(translation.x, Spacemouse_nonlinearity[SPACEMOUSE_SIDEWAYS]);
	translation.y = shape(translation.y, Spacemouse_nonlinearity[SPACEMOUSE_FORWARDS]);
	translation.z = shape(translation.z, Spacemouse_nonlinearity[SPACEMOUSE_UPWARDS]);
	rotation.x = shape(rotation.x, Spacemouse_nonlinearity[SPACEMOUSE_PITCH]);
	rotation.y = shape(rotation.y, Spacemouse_nonlinearity[SPACEMOUSE_BANK]);
	rotation.z = shape(rotation.z, Spacemouse_nonlinearity[SPACEMOUSE_HEADING]);
}

SpaceMouse::SpaceMouse(const SpaceMouseDefinition* definition, std::unique_ptr<HidConnection> connection)
	: m_definition(definition), m_connection(std::move(connection)),
	  m_buttons(static_cast<size_t>(definition->buttons), false)
{
}

void SpaceMouse::poll()
{
	const uint64_t now = timer_ui_now_ms();
	if (now - m_last_poll <= static_cast<uint64_t>(m_poll_interval)) {
		return;
	}
	m_last_poll = now;
	readReports();
}

const SpaceMouseMovement& SpaceMouse::getMovement()
{
	poll();
	return m_movement;
}

void SpaceMouse::readReports()
{
	// Reports are at most 13 bytes; the buffer is larger so a longer report from an unexpected
	// firmware is cut by the read, never written past the end.
	unsigned char buffer[16];
	for (;;) {
		switch (m_definition->protocol) {
		case 0: {
			const int got = m_connection->read(buffer, 7);
			if (got <= 0) {
				return;
			}
			// A short report leaves stale bytes behind; those values are not taken.
			if (got < 7) {
				continue;
			}
			const float a = read_value(buffer, 1);
			const float b = read_value(buffer, 3);
			const float c = read_value(buffer, 5);
			if (buffer[0] == 1) {
				m_movement.translation = make_vec(a / 150.0f, b / -150.0f, c / -150.0f);
			} else if (buffer[0] == 2) {
				m_movement.rotation = make_vec(a / -350.0f, b / 350.0f, c / 350.0f);
			}
			break;
		}
		case 1: {
			const int got = m_connection->read(buffer, 13);
			if (got <= 0) {
				return;
			}
			if (buffer[0] == 1) {
				if (got < 13) {
					continue;
				}
				m_movement.translation = make_vec(read_value(buffer, 1) / 150.0f, read_value(buffer, 3) / -150.0f,
					read_value(buffer, 5) / -150.0f);
				m_movement.rotation = make_vec(read_value(buffer, 7) / -350.0f, read_value(buffer, 9) / 350.0f,
					read_value(buffer, 11) / 350.0f);
			} else if (buffer[0] != 3) {
				m_movement = SpaceMouseMovement();
			}
			break;
		}
		default:
			dialogs_report_error(LOCATION, "Bad SpaceMouse protocol %d specified!", m_definition->protocol);
			return;
		}
	}
}

std::unique_ptr<SpaceMouse> spacemouse_find()
{
	HidBackend& backend = hid_backend();
	for (const HidDeviceInfo& device : backend.enumerate()) {
		for (const SpaceMouseDefinition& definition : Spacemouse_definitions) {
			if (definition.vendor_id != device.vendor_id || definition.product_id != device.product_id) {
				continue;
			}
			auto connection = backend.open(device.path);
			if (connection != nullptr) {
				return std::make_unique<SpaceMouse>(&definition, std::move(connection));
			}
		}
	}
	return nullptr;
}

SpaceMouse* spacemouse_get()
{
	if (Spacemouse_device == nullptr) {
		Spacemouse_device = spacemouse_find();
	}
	return Spacemouse_device.get();
}

void spacemouse_set_hid_backend(std::unique_ptr<HidBackend> backend)
{
	Spacemouse_device.reset();
	Hid_backend = std::move(backend);
}

} // namespace spacemouse
} // namespace io

void spacemouse_release()
{
	io::spacemouse::Spacemouse_device.reset();
}
