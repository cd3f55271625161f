#include "scripting/api/LuaEventCallback.h"

#include "object/object.h"
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/object.h"

namespace scripting {
namespace api {

void LuaEventCallback<void, object*>::operator()(object* obj) const
{
	lua_State* L = m_function.getLuaState();
	if (L == nullptr) {
		return;
	}
	const int objnum = obj != nullptr ? static_cast<int>(obj - Objects) : -1;
	ade_push_results(L, "o", ade_object_for_objnum(objnum));
	luacpp::LuaValue handle;
	luacpp::convert::popValue(L, handle, -1, true);
	try {
		m_function.call(L, {handle});
	} catch (const luacpp::LuaException&) {
		// Already reported by the function's error handler.
	}
}

} // namespace api
} // namespace scripting
