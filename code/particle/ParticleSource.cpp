#include "particle/ParticleSource.h"

#include "osapi/dialogs.h"

namespace particle {

void ParticleSource::finishCreation()
{
	HCO_ASSERT_MSG(isValid(), "Cannot create a ParticleSource that is not valid!");
	m_created = isValid();
}

} // namespace particle
