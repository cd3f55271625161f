#include "particle/ParticleManager.h"

#include "globalincs/systemvars.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "particle/ParticleParse.h"
#include "particle/particle.h"

#include <cctype>
#include <cinttypes>

namespace particle {

namespace {

std::unique_ptr<ParticleManager> m_manager;

bool same_name(const ZRK_string& a, const ZRK_string& b)
{
	if (a.size() != b.size()) {
		return false;
	}
	for (size_t i = 0; i < a.size(); ++i) {
		if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
			return false;
		}
	}
	return true;
}

const ZRK_vector<ParticleEffect> No_effects;

} // namespace

const ParticleEffect& ParticleSubeffectHandle::getParticleEffect() const
{
	// A particle made without an effect (by code or a script) reads as an effect at its defaults.
	static const ParticleEffect No_effect;
	const ParticleManager* manager = ParticleManager::get();
	if (manager == nullptr || !handle.isValid()) {
		return No_effect;
	}
	const auto& list = manager->getEffect(handle);
	return index < list.size() ? list[static_cast<size_t>(index)] : No_effect;
}

ParticleSource* ParticleSourceHandle::get() const
{
	const ParticleManager* manager = ParticleManager::get();
	if (manager == nullptr || manager->getSourceGeneration() != m_generation) {
		return nullptr;
	}
	return m_source;
}

ParticleManager* ParticleManager::get()
{
	HCO_ASSERT_MSG(m_manager != nullptr, "ParticleManager was not properly inited!");
	return m_manager.get();
}

bool ParticleManager::exists()
{
	return m_manager != nullptr;
}

void ParticleManager::create()
{
	HCO_ASSERT_MSG(m_manager == nullptr, "ParticleManager was not properly shut down!");
	m_manager = std::make_unique<ParticleManager>();
}

void ParticleManager::init()
{
	create();
	// The live particles and their legacy bitmaps start the same way as the manager.
	::particle::init();
	parse_modular_table("*-part.tbm", particle_parse_table_file);
}

void ParticleManager::shutdown()
{
	kill_all();
	m_manager.reset();
}

ParticleEffectHandle ParticleManager::addEffect(ZRK_vector<ParticleEffect>&& effect)
{
	if (Is_standalone) {
		return ParticleEffectHandle::invalid();
	}
	HCO_ASSERT(!effect.empty());
	if (effect.empty()) {
		return ParticleEffectHandle::invalid();
	}
	for (const ParticleEffect& sub : effect) {
		for (int bitmap : sub.m_bitmap_list) {
			if (bitmap < 0) {
				if (!effect.front().m_name.empty()) {
					dialogs_report_warning(LOCATION, "Particle effect with name '%s' contains invalid bitmaps!",
						effect.front().m_name.c_str());
				} else {
					outwnd_log("Internal legacy particle effect did not have a valid bitmap. Check particleexp01, "
							   "particlesmoke01, and particlesmoke02!\n");
				}
				return ParticleEffectHandle::invalid();
			}
		}
	}
	if (!effect.front().m_name.empty()) {
		const ParticleEffectHandle existing = getEffectByName(effect.front().m_name);
		if (existing.isValid()) {
			dialogs_report_warning(LOCATION, "Effect with name '%s' already exists!", effect.front().m_name.c_str());
			return existing;
		}
	}
	const ParticleEffectHandle handle(static_cast<ParticleEffectHandle::impl_type>(m_effects.size()));
	for (size_t i = 0; i < effect.size(); ++i) {
		effect[i].m_ownHandle = handle;
		effect[i].m_listIndex = i;
	}
	m_effects.push_back(std::move(effect));
	return handle;
}

ParticleEffectHandle ParticleManager::addEffect(ParticleEffect&& effect)
{
	ZRK_vector<ParticleEffect> list;
	list.push_back(std::move(effect));
	return addEffect(std::move(list));
}

const ZRK_vector<ParticleEffect>& ParticleManager::getEffect(ParticleEffectHandle effectID) const
{
	const bool inside =
		effectID.value() >= 0 && effectID.value() < static_cast<ParticleEffectHandle::impl_type>(m_effects.size());
	HCO_ASSERT_MSG(inside, "Particle effect index %" PRId64 " is invalid!", effectID.value());
	// An outside handle reads nothing.
	if (!inside) {
		return No_effects;
	}
	return m_effects[static_cast<size_t>(effectID.value())];
}

ParticleEffectHandle ParticleManager::getEffectByName(const ZRK_string& name) const
{
	if (name.empty()) {
		return ParticleEffectHandle::invalid();
	}
	for (size_t i = 0; i < m_effects.size(); ++i) {
		if (!m_effects[i].empty() && same_name(m_effects[i].front().m_name, name)) {
			return ParticleEffectHandle(static_cast<ParticleEffectHandle::impl_type>(i));
		}
	}
	return ParticleEffectHandle::invalid();
}

ParticleSource& ParticleManager::appendSource()
{
	++m_sourceGeneration;
	std::deque<ParticleSource>& list = m_processingSources ? m_deferredSources : m_sources;
	list.emplace_back();
	m_lastSource = &list.back();
	return list.back();
}

ParticleSource& ParticleManager::createSource(ParticleEffectHandle eff)
{
	ParticleSource& source = appendSource();
	HCO_ASSERT(eff.isValid() || Is_standalone);
	source.setEffect(eff);
	return source;
}

ParticleSource& ParticleManager::createSource()
{
	return appendSource();
}

ParticleSourceHandle ParticleManager::handleOfLast()
{
	return ParticleSourceHandle(m_lastSource, m_sourceGeneration);
}

void particle_init()
{
	ParticleManager::init();
}

} // namespace particle
