#include "actions/types/ParticleEffectAction.h"

#include "actions/Program.h"
#include "actions/expression/ActionParameter.h"
#include "actions/types/EffectPoint.h"
#include "object/object.h"
#include "particle/ParticleManager.h"

namespace actions::types {

ActionResult ParticleEffectAction::execute(ProgramLocals& locals) const
{
	const ZRK_string name = expression::evaluateActionParameter<ZRK_string>(m_parameterExpression, locals.variables);
	if (name.empty()) {
		return ActionResult::Errored;
	}
	particle::ParticleManager* manager = particle::ParticleManager::get();
	if (manager == nullptr) {
		return ActionResult::Errored;
	}
	const particle::ParticleEffectHandle effect = manager->getEffectByName(name);
	if (!effect.isValid()) {
		return ActionResult::Errored;
	}

	// Worked out before the source exists, so that a failure leaves no half-made source behind.
	vec3d point;
	if (!computeEffectPoint(locals, &point)) {
		return ActionResult::Errored;
	}
	// "Set Direction" and the initial value keep the direction normalised.
	const vec3d direction = locals.variables.getValue("locals.direction").getVector();
	matrix orientation;
	vm_vector_2_matrix_fvec_norm(&orientation, &direction, nullptr, nullptr);

	particle::ParticleSource* source = &manager->createSource(effect);
	source->setHost(std::make_unique<particle::EffectHostObject>(&Objects[locals.objnum], point, orientation, true));
	source->finishCreation();
	return ActionResult::Finished;
}

} // namespace actions::types
