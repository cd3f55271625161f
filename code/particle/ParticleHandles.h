#pragma once
// Handles into the particle manager's effect list: an effect list by index, and one sub-effect
// of a list.

#include <cstdint>

namespace particle {

class ParticleEffectHandle {
  public:
	using impl_type = int64_t;

	constexpr ParticleEffectHandle() = default;
	constexpr explicit ParticleEffectHandle(impl_type index) : m_index(index) {}

	static constexpr ParticleEffectHandle invalid() { return ParticleEffectHandle(); }
	constexpr impl_type value() const { return m_index; }
	constexpr bool isValid() const { return m_index >= 0; }
	constexpr bool operator==(const ParticleEffectHandle& other) const { return m_index == other.m_index; }
	constexpr bool operator!=(const ParticleEffectHandle& other) const { return m_index != other.m_index; }

  private:
	impl_type m_index = -1;
};

class ParticleEffect;

struct ParticleSubeffectHandle {
	ParticleEffectHandle handle;
	uint64_t index = 0;

	// The sub-effect; only for a handle the manager gave out.
	const ParticleEffect& getParticleEffect() const;
};

} // namespace particle
