#include "particle/ParticleManager.h"

#include "globalincs/systemvars.h"
#include "osapi/dialogs.h"

#include <strings.h>

namespace particle {

namespace {
std::unique_ptr<ParticleManager> m_manager;
}

ParticleManager* ParticleManager::get()
{
	HCO_ASSERT_MSG(m_manager != nullptr, "ParticleManager was not properly inited!");
	return m_manager.get();
}

void ParticleManager::init()
{
	m_manager = std::make_unique<ParticleManager>();
}

void ParticleManager::shutdown()
{
	m_manager.reset();
}

ParticleEffectHandle ParticleManager::addEffect(ZRK_vector<ParticleEffect> effects)
{
	m_effects.push_back(std::move(effects));
	return ParticleEffectHandle(static_cast<int>(m_effects.size() - 1));
}

ParticleEffectHandle ParticleManager::getEffectByName(const ZRK_string& name) const
{
	for (size_t i = 0; i < m_effects.size(); ++i) {
		if (!m_effects[i].empty() && strcasecmp(m_effects[i].front().m_name.c_str(), name.c_str()) == 0) {
			return ParticleEffectHandle(static_cast<int>(i));
		}
	}
	return ParticleEffectHandle();
}

ParticleSource* ParticleManager::createSource(ParticleEffectHandle eff)
{
	HCO_ASSERT(eff.isValid() || Is_standalone);
	m_sources.push_back(std::make_unique<ParticleSource>(eff.value()));
	return m_sources.back().get();
}

} // namespace particle
