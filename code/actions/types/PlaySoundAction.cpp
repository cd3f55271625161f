#include "actions/types/PlaySoundAction.h"

#include "actions/Program.h"
#include "actions/expression/ActionParameter.h"
#include "actions/types/EffectPoint.h"
#include "gamesnd/gamesnd.h"
#include "object/object.h"
#include "render/3d.h"
#include "sound/sound.h"

namespace actions::types {

bool PlaySoundAction::getSoundPosition(const ProgramLocals& locals, vec3d* position)
{
	vec3d local;
	if (!computeEffectPoint(locals, &local)) {
		return false;
	}
	const object& host = Objects[locals.objnum];
	vec3d rotated;
	vm_local_to_world_dir(&rotated, &local, &host.orient);
	vm_sum(position, &rotated, &host.pos);
	return true;
}

ActionResult PlaySoundAction::execute(ProgramLocals& locals) const
{
	vec3d position;
	if (!getSoundPosition(locals, &position)) {
		return ActionResult::Errored;
	}

	const ZRK_string name = expression::evaluateActionParameter<ZRK_string>(m_parameterExpression, locals.variables);
	// An unknown name is reported by the accessor; nothing may play from the invalid handle.
	const game_snd* sound = gamesnd_get_game_sound(gamesnd_get_by_name(name.c_str()));
	if (sound == nullptr) {
		return ActionResult::Errored;
	}

	snd_play_3d(sound, &position, &Eye_position, 0.0f, nullptr, 0, 1.0f, SND_PRIORITY_SINGLE_INSTANCE, 1.0f);
	return ActionResult::Finished;
}

} // namespace actions::types
