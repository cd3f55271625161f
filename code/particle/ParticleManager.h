#pragma once
// Particles: the effects that the particle tables define, and the sources that emit an effect's
// particles from a host. So far the manager with its effect list and name look-up, and the sources
// created for a host; the particle tables, the emission and the drawing come later.

#include "globalincs/types.h"
#include "particle/ParticleSource.h"

#include <memory>

namespace particle {

// One effect of an effect list entry; so far only its name.
struct ParticleEffect {
	ZRK_string m_name;
};

// An entry of the manager's effect list by index; -1 for none.
class ParticleEffectHandle {
  public:
	constexpr ParticleEffectHandle() = default;
	constexpr explicit ParticleEffectHandle(int index) : m_index(index) {}

	constexpr int value() const { return m_index; }
	constexpr bool isValid() const { return m_index >= 0; }

  private:
	int m_index = -1;
};

class ParticleManager {
  public:
	// The manager; null (reported) before init.
	static ParticleManager* get();
	static void init();
	static void shutdown();

	// Appends an entry (an effect and the effects it combines) to the effect list.
	ParticleEffectHandle addEffect(ZRK_vector<ParticleEffect> effects);
	// The first entry whose first effect has that name (any case); the invalid handle when none.
	ParticleEffectHandle getEffectByName(const ZRK_string& name) const;

	// A new source of the effect, kept by the manager; it emits once its creation is finished.
	ParticleSource* createSource(ParticleEffectHandle effect);
	const ZRK_vector<std::unique_ptr<ParticleSource>>& getSources() const { return m_sources; }

  private:
	ZRK_vector<ZRK_vector<ParticleEffect>> m_effects;
	ZRK_vector<std::unique_ptr<ParticleSource>> m_sources;
};

} // namespace particle
