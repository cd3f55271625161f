#include "ship/engine_wash.h"

#include "math/vecmat.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"

#include <strings.h>
#include <cstring>

ZRK_deque<engine_wash_info> Engine_washes;
int Num_engine_washes = 0;

engine_wash_info* engine_wash_lookup(const char* name)
{
	if (name == nullptr) {
		return nullptr;
	}
	for (int i = 0; i < Num_engine_washes; ++i) {
		engine_wash_info& wash = Engine_washes[static_cast<size_t>(i)];
		if (strcasecmp(wash.name, name) == 0) {
			return &wash;
		}
	}
	return nullptr;
}

void parse_engine_wash_entry(bool modular_table)
{
	required_string("$Name:");
	char name[NAME_LENGTH] = "";
	stuff_string(name, F_NAME, NAME_LENGTH);

	bool nocreate = false;
	if (optional_string("+nocreate")) {
		if (modular_table) {
			nocreate = true;
		} else {
			dialogs_report_warning(LOCATION, "+nocreate flag used for engine wash in non-modular table");
		}
	}

	engine_wash_info* wash = engine_wash_lookup(name);
	if (wash != nullptr) {
		if (modular_table) {
			outwnd_log_category("Warning", "More than one version of engine wash %s exists; using newer version.\n",
				name);
		} else {
			error_display(1, "Error:  Engine wash %s already exists.  All engine wash names must be unique.", name);
		}
	} else if (nocreate) {
		if (!skip_to_start_of_string_either("$Name:", "#End")) {
			error_display(1, "Missing [#End] or [$Name] after engine wash %s", name);
		}
		return;
	} else {
		Engine_washes.emplace_back();
		wash = &Engine_washes.back();
		strcpy(wash->name, name);
		Num_engine_washes = static_cast<int>(Engine_washes.size());
	}

	if (optional_string("$Angle:")) {
		stuff_float(&wash->angle);
		wash->angle *= VM_PI / 180.0f;
	}
	if (optional_string("$Radius Mult:")) {
		stuff_float(&wash->radius_mult);
	}
	if (optional_string("$Length:")) {
		stuff_float(&wash->length);
	}
	if (optional_string("$Intensity:")) {
		stuff_float(&wash->intensity);
	}
}

void engine_washes_reset()
{
	Engine_washes.clear();
	Num_engine_washes = 0;
}
