#pragma once
// Runs a Lua coroutine step by step on an executor and hands back a promise of its results.

#include "executor/IExecutionContext.h"
#include "scripting/api/LuaPromise.h"
#include "scripting/lua/LuaThread.h"

namespace scripting {
namespace api {

// Without an executor the coroutine starts at once; with one, each step runs on that executor's
// passes while the context (if any) lets it. The promise errors with "Coroutine context became
// invalid." once the context is gone.
LuaPromise runAsCoroutine(luacpp::LuaThread thread, std::shared_ptr<executor::Executor> executor,
	std::shared_ptr<executor::IExecutionContext> context);

} // namespace api
} // namespace scripting
