#include "tracing/tracing.h"

bool tracing_frame_profiling_enabled()
{
	// The frame profiler does not exist yet; nothing can switch it on.
	return false;
}
