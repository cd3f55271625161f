#include "tracing/tracing.h"

#include "tracing/FrameProfilerOverlay.h"

void tracing_frame_end()
{
	// The frame's scopes go to the frame profiler, whose overlay is drawn into the debug overlay's
	// frame before that frame is rendered.
	frame_profiler_overlay_draw();
}
