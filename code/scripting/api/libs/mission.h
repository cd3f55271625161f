#pragma once
// The mission library's asynchronous wait.

#include "io/timer.h"
#include "scripting/api/LuaPromise.h"

namespace scripting {
namespace api {

// A promise with no values that resolves once the game clock reaches the time; it is checked on
// every frame while the current game state lasts, and errors (no values) when that state is gone.
LuaPromise wait_async_until(game_timestamp until);

} // namespace api
} // namespace scripting
