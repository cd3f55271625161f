#include "io/headtracking.h"

namespace {
HeadTrackingStatus Head_tracking_status;
std::unique_ptr<headtracking::internal::HeadTrackingProvider> Head_tracking_provider;
} // namespace

namespace headtracking {

bool isEnabled()
{
	return Head_tracking_provider != nullptr;
}

bool query()
{
	if (Head_tracking_provider == nullptr) {
		return false;
	}
	return Head_tracking_provider->query(&Head_tracking_status);
}

const HeadTrackingStatus& getStatus()
{
	return Head_tracking_status;
}

void setProvider(std::unique_ptr<internal::HeadTrackingProvider> provider)
{
	Head_tracking_provider = std::move(provider);
}

void reset()
{
	Head_tracking_provider.reset();
	Head_tracking_status = HeadTrackingStatus();
}

namespace trackir {

TrackIRProvider::TrackIRProvider(std::unique_ptr<ZRK_ExternalCode> library) : m_library(std::move(library))
{
	// The interface library is our own thin wrapper around the tracker's client; these are its exports.
	if (m_library == nullptr || !m_library->isValid()) {
		return;
	}
	m_functions.update = m_library->loadFunction<void (*)()>("trackir_update");
	m_functions.x = m_library->loadFunction<float (*)()>("trackir_get_x");
	m_functions.y = m_library->loadFunction<float (*)()>("trackir_get_y");
	m_functions.z = m_library->loadFunction<float (*)()>("trackir_get_z");
	m_functions.pitch = m_library->loadFunction<float (*)()>("trackir_get_pitch");
	m_functions.roll = m_library->loadFunction<float (*)()>("trackir_get_roll");
	m_functions.yaw = m_library->loadFunction<float (*)()>("trackir_get_yaw");
}

TrackIRProvider::TrackIRProvider(const TrackIRFunctions& functions) : m_functions(functions) {}

bool TrackIRProvider::query(HeadTrackingStatus* status)
{
	if (m_functions.update != nullptr) {
		m_functions.update();
	}
	auto read = [](float (*function)()) { return function != nullptr ? function() : 0.0f; };
	status->pitch = read(m_functions.pitch);
	status->roll = read(m_functions.roll);
	status->yaw = read(m_functions.yaw);
	status->x = read(m_functions.x);
	status->y = read(m_functions.y);
	status->z = read(m_functions.z);
	return true;
}

} // namespace trackir

namespace freetrack {

FreeTrackProvider::FreeTrackProvider(std::unique_ptr<ZRK_ExternalCode> library) : m_library(std::move(library))
{
	if (m_library != nullptr && m_library->isValid()) {
		m_get_data = m_library->loadFunction<FreeTrackDataFunction>("FTGetData");
	}
}

FreeTrackProvider::FreeTrackProvider(FreeTrackDataFunction get_data) : m_get_data(get_data) {}

bool FreeTrackProvider::query(HeadTrackingStatus* status)
{
	if (m_get_data == nullptr) {
		return false;
	}
	FreeTrackData data;
	if (!m_get_data(&data)) {
		return false;
	}
	// Single-precision pi, as the tracker's own angles are.
	constexpr float HALF_TURN = 3.1415927f;
	status->pitch = data.pitch / HALF_TURN;
	status->roll = data.roll / HALF_TURN;
	status->yaw = data.yaw / HALF_TURN;
	status->x = data.x / 1000.0f;
	status->y = data.y / 1000.0f;
	status->z = data.z / 1000.0f;
	return true;
}

} // namespace freetrack

} // namespace headtracking
