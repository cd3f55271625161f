#pragma once
// Six-axis space mice (three translations, three rotations), found among the USB HID devices and
// read through SDL's HID layer without blocking. The editor's viewport moves its camera by the
// shaped movement.

#include "globalincs/types.h"
#include "math/vecmat.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace io {
namespace spacemouse {

struct SpaceMouseDefinition {
	int vendor_id;
	int product_id;
	uint64_t buttons;
	// Report layout: 0 sends translation and rotation in separate reports, 1 both in one.
	int protocol;
};

constexpr int NUM_SPACEMOUSE_DEFINITIONS = 11;
// The known models, in the order they are looked for.
extern const SpaceMouseDefinition Spacemouse_definitions[NUM_SPACEMOUSE_DEFINITIONS];

// Roughly -1 to 1 per axis: translation x sideways, y forwards, z upwards; rotation x pitch,
// y bank, z heading.
struct SpaceMouseMovement {
	vec3d translation = vm_zero_vector;
	vec3d rotation = vm_zero_vector;

	// Each value v becomes scale * |v|^exponent with the sign of v, per axis as the game settings
	// table gives them.
	void applyNonlinearities();
};

// One opened HID device: non-blocking reads of its input reports.
class HidConnection {
  public:
	virtual ~HidConnection() = default;
	// Bytes read into the buffer; 0 when no report waits, negative on an error.
	virtual int read(unsigned char* buffer, size_t length) = 0;
};

// A HID device as enumeration lists it.
struct HidDeviceInfo {
	int vendor_id = 0;
	int product_id = 0;
	ZRK_string path;
};

// Where devices come from: SDL's HID layer, or a stand-in for tests.
class HidBackend {
  public:
	virtual ~HidBackend() = default;
	virtual ZRK_vector<HidDeviceInfo> enumerate() = 0;
	// The device, switched to non-blocking reads; null when it cannot be opened.
	virtual std::unique_ptr<HidConnection> open(const ZRK_string& path) = 0;
};

class SpaceMouse {
  public:
	SpaceMouse(const SpaceMouseDefinition* definition, std::unique_ptr<HidConnection> connection);

	// Reads the waiting reports, at most once per poll interval of the UI clock.
	void poll();
	// The movement after a poll.
	const SpaceMouseMovement& getMovement();

	const SpaceMouseDefinition* getDefinition() const { return m_definition; }
	// One bit per button of the model; no report sets them yet.
	const ZRK_vector<bool>& getButtons() const { return m_buttons; }

  private:
	void readReports();

	const SpaceMouseDefinition* m_definition;
	// Milliseconds.
	int m_poll_interval = 0;
	std::unique_ptr<HidConnection> m_connection;
	SpaceMouseMovement m_movement;
	ZRK_vector<bool> m_buttons;
	uint64_t m_last_poll = 0;
};

// The first known model among the devices, in enumeration order, that opens; null when none does.
std::unique_ptr<SpaceMouse> spacemouse_find();

// The device in use, searched for while there is none (so one plugged in later is found).
SpaceMouse* spacemouse_get();

// Replaces where devices come from (null: SDL's HID layer again). Closes the open device.
void spacemouse_set_hid_backend(std::unique_ptr<HidBackend> backend);

} // namespace spacemouse
} // namespace io

// Closes the open device, if any.
void spacemouse_release();
