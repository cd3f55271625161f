#pragma once
// The owner of every particle effect list and every live particle source. The particle tables
// register their effects here; other tables turn effect names into handles; code that fires
// weapons, breaks up ships or runs actions asks it for new sources.

#include "globalincs/types.h"
#include "particle/ParticleEffect.h"
#include "particle/ParticleHandles.h"
#include "particle/ParticleSource.h"

#include <deque>
#include <memory>

namespace particle {

class ParticleManager;

// A source handed to code outside the manager: good only until the next source creation.
class ParticleSourceHandle {
  public:
	ParticleSourceHandle() = default;
	ParticleSourceHandle(ParticleSource* source, uint32_t generation) : m_source(source), m_generation(generation) {}
	// The source, or null once another source was created.
	ParticleSource* get() const;

  private:
	ParticleSource* m_source = nullptr;
	uint32_t m_generation = 0;
};

class ParticleManager {
  public:
	// The manager; null (reported) before init.
	static ParticleManager* get();
	// Whether the manager exists, without the report get() makes when it does not.
	static bool exists();
	// Creates the manager, loads the legacy bitmaps and reads every "*-part.tbm".
	static void init();
	// Only the empty manager, without bitmaps or tables (the first step of init).
	static void create();
	// Drops the manager with its lists (program exit, and between tests).
	static void shutdown();

	ParticleEffectHandle addEffect(ZRK_vector<ParticleEffect>&& effect);
	ParticleEffectHandle addEffect(ParticleEffect&& effect);
	// The list of a handle the manager gave out; an outside handle is reported and gives an empty
	// list.
	const ZRK_vector<ParticleEffect>& getEffect(ParticleEffectHandle effectID) const;
	ParticleEffectHandle getEffectByName(const ZRK_string& name) const;
	const ZRK_vector<ZRK_vector<ParticleEffect>>& getEffects() const { return m_effects; }

	// A new source; the reference is good only until the next creation.
	ParticleSource& createSource(ParticleEffectHandle eff);
	ParticleSource& createSource();
	ParticleSourceHandle handleOfLast();
	uint32_t getSourceGeneration() const { return m_sourceGeneration; }

	const std::deque<ParticleSource>& getSources() const { return m_sources; }
	const std::deque<ParticleSource>& getDeferredSources() const { return m_deferredSources; }
	void setProcessingSources(bool processing) { m_processingSources = processing; }

  private:
	ParticleSource& appendSource();

	ZRK_vector<ZRK_vector<ParticleEffect>> m_effects;
	std::deque<ParticleSource> m_sources;
	bool m_processingSources = false;
	uint32_t m_sourceGeneration = 0;
	std::deque<ParticleSource> m_deferredSources;
	ParticleSource* m_lastSource = nullptr;
};

// Start-up of the particle system: the manager with its tables.
void particle_init();

} // namespace particle
