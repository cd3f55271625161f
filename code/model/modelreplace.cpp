// Virtual models: models that tables build from other models by operations. No table of them is
// read yet, so no model name is virtual and every read goes to the model's file.

#include "model/model_internal.h"

std::optional<int> virtual_brm_build(polymodel* pm, const char* filename, int error_type,
	model_read_results& results, virtual_brm_depth depth)
{
	(void)pm;
	(void)filename;
	(void)error_type;
	(void)results;
	(void)depth;
	return std::nullopt;
}

void virtual_brm_clear_cache() {}
