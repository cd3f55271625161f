#include "scripting/api/objs/streaminganim.h"

#include "osapi/outwnd.h"
#include "scripting/ade_api.h"

#include <cstring>

namespace scripting {
namespace api {

streaminganim_h::streaminganim_h(const char* filename)
{
	char name[GENERIC_NAME_LENGTH] = "";
	if (filename != nullptr) {
		strncpy(name, filename, GENERIC_NAME_LENGTH - 1);
	}
	char* extension = strchr(name, '.');
	if (extension != nullptr) {
		outwnd_log("Someone passed an extension to streaminganim_h for file '%s'\n", name);
		*extension = '\0';
	}
	generic_anim_init_with_name(&ga, name);
}

streaminganim_h::streaminganim_h(streaminganim_h&& other) noexcept : ga(other.ga)
{
	generic_anim_clear(&other.ga);
}

streaminganim_h& streaminganim_h::operator=(streaminganim_h&& other) noexcept
{
	if (this != &other) {
		generic_anim_unload(&ga);
		ga = other.ga;
		generic_anim_clear(&other.ga);
	}
	return *this;
}

streaminganim_h::~streaminganim_h()
{
	generic_anim_unload(&ga);
}

namespace {

bool streaminganim_is_valid(const void* payload)
{
	return static_cast<const streaminganim_h*>(payload)->IsValid();
}

} // namespace

static_assert(sizeof(streaminganim_h) == sizeof(generic_anim), "a script value holds one generic animation");

ADE_OBJ_OPTIONS(l_streaminganim, streaminganim_h, "streaminganim", "Streaming Animation handle",
	(ade_object_options{Object_type_none, &streaminganim_is_valid, true}));

} // namespace api
} // namespace scripting
