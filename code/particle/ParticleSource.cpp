#include "particle/ParticleSource.h"

#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "osapi/dialogs.h"
#include "particle/ParticleEffect.h"
#include "particle/ParticleManager.h"

namespace particle {

int source_timestamp_from_delay(int now, int delay)
{
	if (delay < 0) {
		return 0;
	}
	if (delay == 0) {
		return 1;
	}
	int64_t stamp = static_cast<int64_t>(now) + delay;
	if (stamp > TIMESTAMP_WRAP) {
		stamp = static_cast<int64_t>(now) - TIMESTAMP_WRAP + delay;
	}
	return stamp < 2 ? 2 : static_cast<int>(stamp);
}

void ParticleSource::setNormal(const vec3d& normal)
{
	HCO_ASSERT_MSG(vm_vec_is_normalized(&normal), "Particle source normal must be normalized!");
	m_normal = normal;
}

const ZRK_vector<ParticleEffect>& ParticleSource::getEffect() const
{
	return ParticleManager::get()->getEffect(m_effect);
}

bool ParticleSource::isValid() const
{
	return m_effectIsRunning != 0 && m_effect.isValid() && m_host != nullptr && m_host->isValid();
}

void ParticleSource::finishCreation()
{
	if (Is_standalone) {
		return;
	}
	HCO_ASSERT_MSG(isValid(), "Cannot create a ParticleSource that is not valid!");
	if (!isValid()) {
		return;
	}
	m_host->setupProcessing();
	const int now = timestamp_now().value();
	const auto& effects = getEffect();
	m_timing.clear();
	for (size_t i = 0; i < effects.size(); ++i) {
		const ParticleEffect& effect = effects[i];
		const int delay = static_cast<int>(random_range_next(const_cast<RandomRange&>(effect.m_delayRange)) * 1000.0f);
		const int start = source_timestamp_from_delay(now, delay);
		int end = 0;
		if (effect.m_duration != ParticleEffect::Duration::ALWAYS) {
			const auto host_frame =
				m_host->getPositionAndOrientation(effect.m_parent_local, 0.0f, effect.m_manual_offset);
			const SourceCurveContext context{host_frame.first, i, this};
			const float mult = modular_curve_set_evaluate(effect.m_modular_curves, SOURCE_DURATION_MULT, context);
			const int duration =
				static_cast<int>(mult * (random_range_next(const_cast<RandomRange&>(effect.m_durationRange)) * 1000.0f));
			if (start == 0) {
				end = 0;
			} else if (start == 1) {
				end = now + duration;
			} else {
				end = start + duration;
			}
		}
		SourceTiming timing;
		timing.m_startTimestamp = start == 1 ? now : start;
		timing.m_nextTimestamp = start;
		timing.m_endTimestamp = end;
		m_timing.push_back(timing);
	}
}

} // namespace particle
