// The command line as the engine read it: the found options with their arguments.

#include "probe.h"

#include "cmdline/cmdline.h"

namespace {

json_t* dump_cmdline()
{
	json_t* options = json_array();
	for (const cmdline_parm* parm = Parm_list.next; parm != &Parm_list; parm = parm->next) {
		if (!parm->found()) {
			continue;
		}
		json_t* entry = json_object();
		json_object_set_new(entry, "name", json_string(parm->name));
		json_object_set_new(entry, "args", parm->has_argument() ? json_string(parm->args) : json_null());
		json_array_append_new(options, entry);
	}
	return options;
}

probe::ProbeDump dump("cmdline", dump_cmdline);

} // namespace
