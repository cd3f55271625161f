#pragma once
// Performance tracing and the frame profiler.

// Whether the frame profiler runs (its overlay then takes input events).
bool tracing_frame_profiling_enabled();
