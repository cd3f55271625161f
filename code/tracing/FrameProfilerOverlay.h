#pragma once
// The statistics overlay: while frame profiling is on, an ImGui window "Frame Profiler" over the
// scene with the recent frame times (figures and a graph), the last frame's breakdown by category,
// the renderer's counters with -gr_debug, and memory and object statistics refreshed once a second.
// The parts below the window are plain data so that they can be checked without drawing.

#include "globalincs/types.h"
#include "tracing/FrameProfiler.h"

#include <cstdint>
#include <utility>

struct gr_debug_stats;

// Frame times in milliseconds, oldest first.
constexpr size_t OVERLAY_FRAME_HISTORY = 300;
extern ZRK_deque<float> Frame_time_history;

struct overlay_statistics {
	int objects = 0;
	int objects_capacity = 0;
	int objects_peak = 0;
	int ships = 0;
	int ships_capacity = 0;
	int weapons = 0;
	int weapons_capacity = 0;
	bool models_valid = false;
	int models_loaded = 0;
	uint64_t vertex_data = 0;
	uint64_t index_data = 0;
	uint64_t bsp_data = 0;
	bool heaps_valid = false;
	uint64_t vertex_heap_used = 0;
	uint64_t vertex_heap_capacity = 0;
	uint64_t index_heap_used = 0;
	uint64_t index_heap_capacity = 0;
	bool bitmaps_valid = false;
	uint64_t bitmap_locked_bytes = 0;
	bool gpu_valid = false;
	uint64_t gpu_texture_bytes = 0;
	uint64_t gpu_geometry_bytes = 0;
	uint64_t gpu_render_target_bytes = 0;
	bool rss_valid = false;
	uint64_t rss_bytes = 0;
	uint64_t audio_buffer_bytes = 0;
	bool lua_valid = false;
	uint64_t lua_bytes = 0;
};

extern overlay_statistics Overlay_statistics;
extern bool Overlay_statistics_valid;

// One segment of the breakdown bar and its legend line.
struct breakdown_item {
	ZRK_string name;
	double percent = 0.0;
	double milliseconds = 0.0;
	// Packed as ImGui packs colours: alpha in the top byte, then blue, green, red.
	uint32_t color = 0;
};

// The per-frame entry, called by the frame's end.
void frame_profiler_overlay_draw();

// Appends a frame time, keeping the newest OVERLAY_FRAME_HISTORY.
void overlay_push_frame_time(float milliseconds);
float overlay_frame_time_median(const ZRK_deque<float>& history);
float overlay_frame_time_mean(const ZRK_deque<float>& history);
// The graph's point of a history entry: (index, milliseconds).
std::pair<float, float> overlay_frame_time_point(size_t index);
// "Avg: ... ms (... FPS)   Median: ... ms" of the history.
ZRK_string overlay_frame_time_summary(const ZRK_deque<float>& history);

// FNV-1a of the name's bytes as the hue, at saturation 0.55 and value 0.95: a name keeps its colour.
uint32_t overlay_name_color(const ZRK_string& name);
// Bytes as "%.2f GB", "MB", "KB", or a whole number of bytes "B".
ZRK_string overlay_format_bytes(uint64_t bytes);

void breakdown_item_add(ZRK_vector<breakdown_item>& items, const ZRK_string& name, uint64_t time, uint64_t total,
	uint32_t color);
// The top categories in order, then "Other" in grey when there is other time; at most six.
ZRK_vector<breakdown_item> overlay_breakdown_items(const frame_breakdown& breakdown);

// Refills the statistics unless they were refilled less than a second ago.
void overlay_gather_statistics();
// The resident set of the process in bytes from /proc/self/statm; false when it cannot be read.
bool overlay_read_rss(uint64_t& bytes);

// The text lines of the "Memory" section and of the renderer's counters; an empty text stands for
// a separator.
ZRK_vector<ZRK_string> overlay_memory_lines(const overlay_statistics& stats);
ZRK_vector<ZRK_string> overlay_api_stats_lines(const gr_debug_stats& stats);

// Forgets the history, the last frame time and the statistics (profiling off, tests).
void overlay_reset();
