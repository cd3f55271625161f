#include "actions/types/MoveToSubmodel.h"

#include "actions/Program.h"
#include "actions/expression/ActionParameter.h"
#include "model/model.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"

namespace actions::types {

ActionResult MoveToSubmodel::execute(ProgramLocals& locals) const
{
	HCO_ASSERT_MSG(locals.hostSubobject >= 0, "Did not have a valid host subobject.");
	if (locals.hostSubobject < 0) {
		return ActionResult::Errored;
	}
	const int instance = object_get_model_instance(&Objects[locals.objnum]);
	const polymodel_instance* pmi = instance >= 0 ? model_get_instance(instance) : nullptr;
	HCO_ASSERT_MSG(pmi != nullptr, "Model instances are required if a host subobject is specified.");
	const polymodel* pm = pmi != nullptr ? model_get(pmi->model_num) : nullptr;
	// A host submodel past the model's submodels is as unusable as a negative one.
	if (pm == nullptr || locals.hostSubobject >= pm->n_models) {
		return ActionResult::Errored;
	}

	const ZRK_string name = expression::evaluateActionParameter<ZRK_string>(m_parameterExpression, locals.variables);

	if (name == "<parent>") {
		const bsp_info& current = pm->submodel[locals.hostSubobject];
		if (current.parent < 0) {
			dialogs_report_warning(LOCATION, "Current program subobject %s on model %s has no parent!", current.name,
				pm->filename);
			return ActionResult::Errored;
		}
		locals.hostSubobject = current.parent;
		return ActionResult::Finished;
	}

	for (int i = 0; i < pm->n_models; ++i) {
		if (stricmp_plural(name.c_str(), pm->submodel[i].name) == 0) {
			locals.hostSubobject = i;
			return ActionResult::Finished;
		}
	}
	dialogs_report_warning(LOCATION, "Could not find subobject %s in model %s!", name.c_str(), pm->filename);
	return ActionResult::Errored;
}

} // namespace actions::types
