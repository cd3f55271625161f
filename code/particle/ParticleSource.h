#pragma once
// One running instance of a particle effect: the effect list, the host that says where it is,
// and per sub-effect the times it started, was processed up to and ends.

#include "globalincs/types.h"
#include "math/vecmat.h"
#include "particle/EffectHost.h"
#include "particle/ParticleHandles.h"

#include <memory>
#include <optional>

namespace particle {

class ParticleEffect;

// Game timestamps in milliseconds: 0 never, 1 immediately.
struct SourceTiming {
	int m_startTimestamp = 0;
	int m_nextTimestamp = 0;
	int m_endTimestamp = 0;
};

class ParticleSource {
  public:
	ParticleSource() = default;
	explicit ParticleSource(ParticleEffectHandle effect) : m_effect(effect) {}

	// Replaces the host; the previous one is destroyed.
	void setHost(std::unique_ptr<EffectHost> host) { m_host = std::move(host); }
	const EffectHost* getHost() const { return m_host.get(); }
	// A normal must be of unit length (reported otherwise; it is stored all the same).
	void setNormal(const vec3d& normal);
	const std::optional<vec3d>& getNormal() const { return m_normal; }
	void setTriggerRadius(float radius) { m_triggerRadius = radius; }
	void setTriggerVelocity(float velocity) { m_triggerVelocity = velocity; }
	const std::optional<float>& getTriggerRadius() const { return m_triggerRadius; }
	const std::optional<float>& getTriggerVelocity() const { return m_triggerVelocity; }

	void setEffect(ParticleEffectHandle effect) { m_effect = effect; }
	ParticleEffectHandle getEffectHandle() const { return m_effect; }
	const ZRK_vector<ParticleEffect>& getEffect() const;

	const ZRK_vector<SourceTiming>& getTiming() const { return m_timing; }
	uint64_t getRunningMask() const { return m_effectIsRunning; }
	void setRunningMask(uint64_t mask) { m_effectIsRunning = mask; }

	// Some sub-effect still runs, the effect is set and the host is valid.
	bool isValid() const;
	// Ends the configuration: fixes each sub-effect's start and end once (reported when the source
	// is not valid, and then it never emits).
	void finishCreation();
	bool isCreated() const { return !m_timing.empty(); }

  private:
	std::unique_ptr<EffectHost> m_host;
	std::optional<vec3d> m_normal;
	std::optional<float> m_triggerRadius;
	std::optional<float> m_triggerVelocity;
	ZRK_vector<SourceTiming> m_timing;
	ParticleEffectHandle m_effect;
	uint64_t m_effectIsRunning = ~uint64_t(0);
};

// The engine's timestamp for a delay in milliseconds from now: 0 never (negative delay),
// 1 immediately (0), else now + delay, wrapped at 2^30 - 1 and never below 2.
int source_timestamp_from_delay(int now, int delay);

} // namespace particle
