#include "actions/types/EffectPoint.h"

#include "actions/Program.h"
#include "model/model.h"
#include "object/object.h"
#include "osapi/dialogs.h"

namespace actions::types {

bool computeEffectPoint(const ProgramLocals& locals, vec3d* point)
{
	vec3d hostPoint = locals.localPosition;
	if (locals.hostSubobject != -1) {
		const int instance = object_get_model_instance(&Objects[locals.objnum]);
		const polymodel_instance* pmi = instance >= 0 ? model_get_instance(instance) : nullptr;
		HCO_ASSERT_MSG(pmi != nullptr, "Model instances are required if a host subobject is specified.");
		const polymodel* pm = pmi != nullptr ? model_get(pmi->model_num) : nullptr;
		if (pm == nullptr) {
			return false;
		}
		matrix unusedOrientation;
		model_instance_local_to_global_point_orient(&hostPoint, &unusedOrientation, &locals.localPosition,
			&locals.localOrientation, pm, pmi, locals.hostSubobject);
	}

	const vec3d offset = locals.variables.getValue("locals.position").getVector();
	vm_sum(point, &hostPoint, &offset);
	return true;
}

} // namespace actions::types
