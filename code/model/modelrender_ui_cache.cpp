#include "model/model.h"

void model_render_ui_cache_purge()
{
	// Interface previews do not cache model instances yet, so there is nothing to delete; the
	// cache of interface model instances fills this in.
}
