#pragma once
// Head tracking: an outside tracker's head position and rotation, read through the maker's client
// library (loaded at run time) by a provider, into one status record that scripts refresh and read.
// No provider library exists on this platform, so nothing creates a provider at run time.

#include "libs/external_code.h"

#include <memory>

struct HeadTrackingStatus {
	float x = 0.0f;
	float y = 0.0f;
	float z = 0.0f;
	float pitch = 0.0f;
	float roll = 0.0f;
	float yaw = 0.0f;
};

namespace headtracking {

namespace internal {
// One kind of tracker library.
class HeadTrackingProvider {
  public:
	virtual ~HeadTrackingProvider() = default;
	// True when the status was filled.
	virtual bool query(HeadTrackingStatus* status) = 0;
};
} // namespace internal

namespace trackir {
// The TrackIR interface library: an update call and one value function per axis.
struct TrackIRFunctions {
	void (*update)() = nullptr;
	float (*x)() = nullptr;
	float (*y)() = nullptr;
	float (*z)() = nullptr;
	float (*pitch)() = nullptr;
	float (*roll)() = nullptr;
	float (*yaw)() = nullptr;
};

class TrackIRProvider : public internal::HeadTrackingProvider {
  public:
	// Looks the entry points up in the loaded library; any may be missing.
	explicit TrackIRProvider(std::unique_ptr<ZRK_ExternalCode> library);
	// Uses entry points the caller already has.
	explicit TrackIRProvider(const TrackIRFunctions& functions);
	// Always true: missing value functions read 0.
	bool query(HeadTrackingStatus* status) override;

  private:
	std::unique_ptr<ZRK_ExternalCode> m_library;
	TrackIRFunctions m_functions;
};
} // namespace trackir

namespace freetrack {
// The FreeTrack client interface's data record. The library writes the whole published record, so
// the fields this module does not read are kept, with spare room, to be safe from its writes.
struct FreeTrackData {
	int frame_id = 0;
	int camera_width = 0;
	int camera_height = 0;
	float yaw = 0.0f;   // radians
	float pitch = 0.0f; // radians
	float roll = 0.0f;  // radians
	float x = 0.0f;     // millimetres
	float y = 0.0f;
	float z = 0.0f;
	float further[32] = {};
};

// The client library's data function: true when fresh data was written.
using FreeTrackDataFunction = bool (*)(FreeTrackData* data);

class FreeTrackProvider : public internal::HeadTrackingProvider {
  public:
	static constexpr const char* LIBRARY_NAME = "FreeTrackClient64.dll";

	explicit FreeTrackProvider(std::unique_ptr<ZRK_ExternalCode> library);
	explicit FreeTrackProvider(FreeTrackDataFunction get_data);
	// False, with the status untouched, without the entry point or without fresh data. Angles are
	// stored as fractions of a half turn, positions in metres.
	bool query(HeadTrackingStatus* status) override;

  private:
	std::unique_ptr<ZRK_ExternalCode> m_library;
	FreeTrackDataFunction m_get_data = nullptr;
};
} // namespace freetrack

// Whether a provider exists.
bool isEnabled();
// Refreshes the status from the provider; false without one.
bool query();
const HeadTrackingStatus& getStatus();

// Makes the provider current (none with null), replacing and destroying the previous one. Whoever
// chooses a tracker creates it; on this platform nothing does.
void setProvider(std::unique_ptr<internal::HeadTrackingProvider> provider);
// Drops the provider and zeroes the status, as at program start.
void reset();

} // namespace headtracking
