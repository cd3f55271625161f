#include "tracing/tracing.h"

void tracing_frame_end()
{
	// Frame-wide trace data (the frame's asynchronous span and the GPU queries gathered over it)
	// come with the frame profiler; the end of frame already calls here at the right moment.
}
