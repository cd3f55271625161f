#include "scripting/api/libs/base.h"

#include "cmdline/cmdline.h"
#include "osapi/outwnd.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/vecmath.h"

namespace scripting {
namespace api {

ADE_LIB(l_Base, "Base", "ba", "Base Halcyra 2 functions");

namespace {

// The last argument as the plain value text.
ZRK_string last_argument_text(lua_State* L)
{
	return lua_value_text(L, lua_gettop(L), false);
}

} // namespace

ADE_FUNC(print, l_Base, "string Message", "Prints a string", nullptr, nullptr)
{
#ifdef HCO_DEBUG
	outwnd_log_category("scripting", "%s", last_argument_text(L).c_str());
#else
	(void)L;
#endif
	return 0;
}

ADE_FUNC(println, l_Base, "string Message", "Prints a string with a newline", nullptr, nullptr)
{
#ifdef HCO_DEBUG
	outwnd_log_category("scripting", "%s\n", last_argument_text(L).c_str());
#else
	(void)L;
#endif
	return 0;
}

ADE_FUNC(warning, l_Base, "string Message",
	"Displays a Halcyra warning (debug build-only) message with the string provided", nullptr, nullptr)
{
	const ZRK_string text = last_argument_text(L);
	if (Cmdline_luadev) {
		outwnd_log_category("scripting", "WARNING: %s\n", text.c_str());
		return 0;
	}
	dialogs_report_warning(LOCATION, "%s", text.c_str());
	return 0;
}

ADE_FUNC(error, l_Base, "string Message", "Displays a Halcyra error message with the string provided", nullptr,
	nullptr)
{
	if (Cmdline_luadev) {
		outwnd_log_category("scripting", "ERROR: %s\n", last_argument_text(L).c_str());
		return 0;
	}
	const char* text = lua_tostring(L, lua_gettop(L));
	const ZRK_string message = text != nullptr ? text : "<UNABLE TO CONVERT TO STRING>";
	dialogs_report_error(LOCATION, "%s", message.c_str());
	return 0;
}

ADE_FUNC_OVERLOADED(createOrientation, l_Base,
	({"", "number p, number b, number h",
		"number r1c1, number r1c2, number r1c3, number r2c1, number r2c2, number r2c3, number r3c1, number r3c2, "
		"number r3c3"}),
	"Given 0 arguments, creates an identity orientation; 3 arguments, creates an orientation from "
	"pitch/bank/heading (in radians); 9 arguments, creates an orientation from a 3x3 row-major order matrix.",
	"orientation", "New orientation object, or the identity orientation on failure")
{
	float values[9] = {};
	const int count = ade_read_args(L, "|fffffffff", values[0], values[1], values[2], values[3], values[4],
		values[5], values[6], values[7], values[8]);
	if (count == 0) {
		return ade_push_results(L, "o", l_Matrix().Set(orientation_handle()));
	}
	if (count == 3) {
		const pbh_angles angles{values[0], values[1], values[2]};
		return ade_push_results(L, "o", l_Matrix().Set(orientation_handle(angles)));
	}
	if (count == 9) {
		matrix m{};
		for (int i = 0; i < 9; ++i) {
			m.a1d[i] = values[i];
		}
		return ade_push_results(L, "o", l_Matrix().Set(orientation_handle(m)));
	}
	return ade_error_result(L, "o", l_Matrix().Set(orientation_handle()));
}

ADE_FUNC(createOrientationFromVectors, l_Base, "[vector fvec, vector uvec, vector rvec]",
	"Given 0 to 3 arguments, creates an orientation object from 0 to 3 vectors.  (This is essentially a wrapper "
	"for the vm_vector_2_matrix function.)  If supplied 0 arguments, this will return the identity orientation.  "
	"The first vector, if supplied, must be non-null.",
	"orientation", "New orientation object, or the identity orientation on failure")
{
	vec3d* fvec = nullptr;
	vec3d* uvec = nullptr;
	vec3d* rvec = nullptr;
	const int count = ade_read_args(L, "|ooo", l_Vector().GetPtr(&fvec), l_Vector().GetPtr(&uvec),
		l_Vector().GetPtr(&rvec));
	if (count == 0) {
		return ade_push_results(L, "o", l_Matrix().Set(orientation_handle()));
	}
	if (fvec == nullptr) {
		return ade_error_result(L, "o", l_Matrix().Set(orientation_handle()));
	}
	return ade_push_results(L, "o", l_Matrix().Set(orientation_handle(fvec, uvec, rvec)));
}

ADE_FUNC(createVector, l_Base, "[number x, number y, number z]", "Creates a vector object", "vector",
	"Vector object")
{
	vec3d v{};
	ade_read_args(L, "|fff", v.x, v.y, v.z);
	return ade_push_results(L, "o", l_Vector().Set(v));
}

} // namespace api
} // namespace scripting
