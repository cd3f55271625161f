#pragma once
// One emitter of a particle effect, bound to a host that gives it its position and orientation.

#include "particle/EffectHost.h"

#include <memory>

namespace particle {

class ParticleSource {
  public:
	explicit ParticleSource(int effect) : m_effect(effect) {}

	// Replaces the host; the previous one is destroyed.
	void setHost(std::unique_ptr<EffectHost> host) { m_host = std::move(host); }
	const EffectHost* getHost() const { return m_host.get(); }
	int getEffect() const { return m_effect; }

	// A source can emit once it has an effect and a host.
	bool isValid() const { return m_effect >= 0 && m_host != nullptr; }
	// Ends the configuration: from now on the manager runs the source (reported when it is not
	// valid, and then it never emits).
	void finishCreation();
	bool isCreated() const { return m_created; }

  private:
	int m_effect;
	std::unique_ptr<EffectHost> m_host;
	bool m_created = false;
};

} // namespace particle
