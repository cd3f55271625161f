// The statistics overlay: its frame-time history, statistics and breakdown, and the ImGui window
// that shows them.

#include "tracing/FrameProfilerOverlay.h"

#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "model/model.h"
#include "object/object.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "weapon/weapon.h"

#include <imgui.h>
#include <imgui_internal.h>

extern "C" {
#include <lua.h>
}

#include <algorithm>
#include <cfloat>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <unistd.h>

ZRK_deque<float> Frame_time_history;
overlay_statistics Overlay_statistics;
bool Overlay_statistics_valid = false;

namespace {

// The clock at the previous draw; a clock that started this frame can read 0, so "none" has its
// own flag.
uint64_t Last_frame_ns = 0;
bool Have_last_frame = false;
uint64_t Statistics_time_ms = 0;

ZRK_string format(const char* fmt, ...) HCO_PRINTF_FORMAT(1, 2);
ZRK_string format(const char* fmt, ...)
{
	char buffer[256];
	va_list args;
	va_start(args, fmt);
	vsnprintf(buffer, sizeof(buffer), fmt, args);
	va_end(args);
	return buffer;
}

ImU32 opaque_grey(int level)
{
	return IM_COL32(level, level, level, 255);
}

void draw_breakdown(const frame_breakdown& breakdown)
{
	if (breakdown.total == 0) {
		return;
	}
	const ZRK_vector<breakdown_item> items = overlay_breakdown_items(breakdown);

	ImDrawList* draw_list = ImGui::GetWindowDrawList();
	const ImVec2 origin = ImGui::GetCursorScreenPos();
	const float width = ImGui::GetContentRegionAvail().x;
	constexpr float HEIGHT = 22.0f;
	const ImVec2 corner(origin.x + width, origin.y + HEIGHT);
	draw_list->AddRectFilled(origin, corner, opaque_grey(35), 3.0f);
	float left = origin.x;
	for (size_t i = 0; i < items.size(); ++i) {
		// The last segment reaches the bar's end whatever rounding left over.
		const float right =
			i + 1 == items.size() ? corner.x : left + static_cast<float>(items[i].percent / 100.0) * width;
		draw_list->AddRectFilled(ImVec2(left, origin.y), ImVec2(right, corner.y), items[i].color);
		left = right;
	}
	draw_list->AddRect(origin, corner, opaque_grey(80), 0.0f, 0, 1.0f);
	ImGui::Dummy(ImVec2(width, HEIGHT));

	for (size_t i = 0; i < items.size(); ++i) {
		const ImVec4 color = ImGui::ColorConvertU32ToFloat4(items[i].color);
		ImGui::PushID(static_cast<int>(i));
		ImGui::ColorButton("##legend", color, ImGuiColorEditFlags_NoTooltip | ImGuiColorEditFlags_NoBorder,
			ImVec2(12.0f, 12.0f));
		ImGui::PopID();
		ImGui::SameLine();
		ImGui::Text("%s: %.2f ms (%.1f%%)", items[i].name.c_str(), items[i].milliseconds, items[i].percent);
	}
}

void draw_lines(const ZRK_vector<ZRK_string>& lines)
{
	for (const ZRK_string& line : lines) {
		if (line.empty()) {
			ImGui::Separator();
		} else {
			ImGui::TextUnformatted(line.c_str());
		}
	}
}

} // namespace

void overlay_push_frame_time(float milliseconds)
{
	Frame_time_history.push_back(milliseconds);
	while (Frame_time_history.size() > OVERLAY_FRAME_HISTORY) {
		Frame_time_history.pop_front();
	}
}

float overlay_frame_time_median(const ZRK_deque<float>& history)
{
	if (history.empty()) {
		return 0.0f;
	}
	ZRK_vector<float> sorted(history.begin(), history.end());
	std::sort(sorted.begin(), sorted.end());
	const size_t middle = sorted.size() / 2;
	if (sorted.size() % 2 == 1) {
		return sorted[middle];
	}
	return (sorted[middle - 1] + sorted[middle]) / 2.0f;
}

float overlay_frame_time_mean(const ZRK_deque<float>& history)
{
	if (history.empty()) {
		return 0.0f;
	}
	float sum = 0.0f;
	for (const float value : history) {
		sum += value;
	}
	return sum / static_cast<float>(history.size());
}

std::pair<float, float> overlay_frame_time_point(size_t index)
{
	const float value = index < Frame_time_history.size() ? Frame_time_history[index] : 0.0f;
	return {static_cast<float>(index), value};
}

ZRK_string overlay_frame_time_summary(const ZRK_deque<float>& history)
{
	const float mean = overlay_frame_time_mean(history);
	const float fps = mean > 0.0f ? 1000.0f / mean : 0.0f;
	return format("Avg: %.2f ms (%.0f FPS)   Median: %.2f ms", static_cast<double>(mean), static_cast<double>(fps),
		static_cast<double>(overlay_frame_time_median(history)));
}

uint32_t overlay_name_color(const ZRK_string& name)
{
	uint32_t hash = 2166136261u;
	for (const char c : name) {
		hash ^= static_cast<unsigned char>(c);
		hash *= 16777619u;
	}
	const float hue = static_cast<float>(hash % 360) / 360.0f;
	float r = 0.0f;
	float g = 0.0f;
	float b = 0.0f;
	ImGui::ColorConvertHSVtoRGB(hue, 0.55f, 0.95f, r, g, b);
	return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, 1.0f));
}

ZRK_string overlay_format_bytes(uint64_t bytes)
{
	const auto value = static_cast<double>(bytes);
	if (value >= 1073741824.0) {
		return format("%.2f GB", value / 1073741824.0);
	}
	if (value >= 1048576.0) {
		return format("%.2f MB", value / 1048576.0);
	}
	if (value >= 1024.0) {
		return format("%.2f KB", value / 1024.0);
	}
	return format("%" PRIu64 " B", bytes);
}

void breakdown_item_add(ZRK_vector<breakdown_item>& items, const ZRK_string& name, uint64_t time, uint64_t total,
	uint32_t color)
{
	breakdown_item item;
	item.name = name;
	item.percent = static_cast<double>(time) * 100.0 / static_cast<double>(total);
	item.milliseconds = static_cast<double>(time) / 1000000.0;
	item.color = color;
	items.push_back(item);
}

ZRK_vector<breakdown_item> overlay_breakdown_items(const frame_breakdown& breakdown)
{
	constexpr size_t MAX_ITEMS = 6;
	ZRK_vector<breakdown_item> items;
	if (breakdown.total == 0) {
		return items;
	}
	for (const auto& [name, time] : breakdown.top) {
		if (items.size() >= MAX_ITEMS) {
			break;
		}
		breakdown_item_add(items, name, time, breakdown.total, overlay_name_color(name));
	}
	if (breakdown.other > 0 && items.size() < MAX_ITEMS) {
		breakdown_item_add(items, "Other", breakdown.other, breakdown.total, IM_COL32(130, 130, 130, 255));
	}
	return items;
}

bool overlay_read_rss(uint64_t& bytes)
{
	bytes = 0;
	FILE* file = fopen("/proc/self/statm", "r");
	if (file == nullptr) {
		return false;
	}
	unsigned long long size = 0;
	unsigned long long resident = 0;
	const int read = fscanf(file, "%llu %llu", &size, &resident);
	fclose(file);
	const long page = sysconf(_SC_PAGESIZE);
	if (read != 2 || page <= 0) {
		return false;
	}
	bytes = static_cast<uint64_t>(resident) * static_cast<uint64_t>(page);
	return true;
}

void overlay_gather_statistics()
{
	const uint64_t now = timer_ui_now_ms();
	if (Overlay_statistics_valid && now - Statistics_time_ms < 1000) {
		return;
	}
	overlay_statistics stats;

	stats.objects_capacity = MAX_OBJECTS;
	for (int i = 0; i <= Obj_highest_index && i < MAX_OBJECTS; ++i) {
		if (Objects[i].type != OBJ_NONE) {
			++stats.objects;
		}
	}
	stats.objects_peak = Obj_highest_index;
	stats.ships_capacity = MAX_SHIPS;
	for (const ship& record : Ships) {
		if (record.objnum >= 0) {
			++stats.ships;
		}
	}
	stats.weapons_capacity = MAX_WEAPONS;
	for (const weapon& record : Weapons) {
		if (record.objnum >= 0) {
			++stats.weapons;
		}
	}

	stats.models_valid = true;
	for (const polymodel* model : Polygon_models) {
		if (model == nullptr) {
			continue;
		}
		++stats.models_loaded;
		if (model->vert_source.vertex_data) {
			stats.vertex_data += model->vert_source.vertex_data->size();
		}
		if (model->vert_source.index_data) {
			stats.index_data += model->vert_source.index_data->size();
		}
		for (int i = 0; i < model->n_models; ++i) {
			stats.bsp_data += static_cast<uint64_t>(std::max(model->submodel[i].bsp_data_size, 0));
		}
	}

	gr_memory_stats memory;
	gr_get_memory_stats(memory);
	stats.heaps_valid = memory.heaps_valid;
	stats.vertex_heap_used = memory.vertex_heap_used;
	stats.vertex_heap_capacity = memory.vertex_heap_size;
	stats.index_heap_used = memory.index_heap_used;
	stats.index_heap_capacity = memory.index_heap_size;
	stats.bitmaps_valid = memory.bitmaps_valid;
	stats.bitmap_locked_bytes = memory.bitmaps_locked_bytes;
	stats.gpu_valid = memory.gpu_valid;
	stats.gpu_texture_bytes = memory.gpu_texture_bytes;
	stats.gpu_geometry_bytes = memory.gpu_geometry_bytes;
	stats.gpu_render_target_bytes = memory.gpu_render_target_bytes;

	stats.rss_valid = overlay_read_rss(stats.rss_bytes);
	stats.audio_buffer_bytes = snd_buffer_bytes();

	lua_State* lua = Script_system.getLuaState();
	if (lua != nullptr) {
		stats.lua_valid = true;
		stats.lua_bytes = static_cast<uint64_t>(lua_gc(lua, LUA_GCCOUNT, 0)) * 1024u +
			static_cast<uint64_t>(lua_gc(lua, LUA_GCCOUNTB, 0));
	}

	Overlay_statistics = stats;
	Statistics_time_ms = now;
	Overlay_statistics_valid = true;
}

ZRK_vector<ZRK_string> overlay_memory_lines(const overlay_statistics& stats)
{
	ZRK_vector<ZRK_string> lines;
	if (stats.rss_valid) {
		lines.emplace_back();
		lines.push_back("Process (RSS): " + overlay_format_bytes(stats.rss_bytes));
	}
	lines.emplace_back();
	lines.emplace_back("Object Management");
	lines.push_back(format("Objects: %d / %d (peak %d)", stats.objects, stats.objects_capacity, stats.objects_peak));
	lines.push_back(format("Ships:   %d / %d", stats.ships, stats.ships_capacity));
	lines.push_back(format("Weapons: %d / %d", stats.weapons, stats.weapons_capacity));

	if (stats.models_valid || stats.heaps_valid || stats.bitmaps_valid) {
		lines.emplace_back();
		lines.emplace_back("Assets");
		if (stats.models_valid) {
			lines.push_back(format("Models loaded: %d", stats.models_loaded));
			lines.push_back("  Vertex data: " + overlay_format_bytes(stats.vertex_data) +
							"   Index data: " + overlay_format_bytes(stats.index_data) +
							"   BSP/collision: " + overlay_format_bytes(stats.bsp_data));
		}
		if (stats.bitmaps_valid) {
			lines.push_back("Bitmaps (locked): " + overlay_format_bytes(stats.bitmap_locked_bytes));
		}
		if (stats.heaps_valid) {
			lines.push_back("GPU model vertex heap: " + overlay_format_bytes(stats.vertex_heap_used) + " / " +
							overlay_format_bytes(stats.vertex_heap_capacity));
			lines.push_back("GPU model index heap:  " + overlay_format_bytes(stats.index_heap_used) + " / " +
							overlay_format_bytes(stats.index_heap_capacity));
		}
		if (stats.gpu_valid) {
			lines.push_back("GPU textures: " + overlay_format_bytes(stats.gpu_texture_bytes) +
							"   geometry: " + overlay_format_bytes(stats.gpu_geometry_bytes) +
							"   render targets: " + overlay_format_bytes(stats.gpu_render_target_bytes));
		}
	}

	lines.emplace_back();
	lines.emplace_back("Subsystems");
	lines.push_back("Audio buffers: " + overlay_format_bytes(stats.audio_buffer_bytes));
	if (stats.lua_valid) {
		lines.push_back("Lua heap: " + overlay_format_bytes(stats.lua_bytes));
	}
	return lines;
}

ZRK_vector<ZRK_string> overlay_api_stats_lines(const gr_debug_stats& stats)
{
	ZRK_vector<ZRK_string> lines;
	if (!stats.uniform_valid && !stats.renderer_valid) {
		return lines;
	}
	lines.emplace_back();
	lines.emplace_back("Graphics API stats (-gr_debug)");
	if (stats.uniform_valid) {
		lines.push_back(format("Uniform buffer: %zu / %zu bytes used", stats.uniform_segment_size, stats.uniform_total_size));
	}
	if (stats.renderer_valid) {
		lines.push_back(format("Draw calls: %zu (%zu indexed)", stats.draws, stats.indexed_draws));
		lines.push_back(format("Vertices: %zu   Indices: %zu", stats.vertices, stats.indices));
		lines.push_back(format("Material applies: %zu (%zu failed, %zu no pipeline)", stats.material_applications,
			stats.material_failures, stats.draws_without_pipeline));
		lines.push_back(format("Descriptor sets: %zu   writes: %zu   pipelines: %zu", stats.descriptor_sets,
			stats.descriptor_writes, stats.pipelines));
		if (stats.texture_uploads >= 1) {
			lines.push_back(format("On-demand texture uploads: %zu", stats.texture_uploads));
		}
	}
	return lines;
}

void overlay_reset()
{
	Frame_time_history.clear();
	Last_frame_ns = 0;
	Have_last_frame = false;
	Overlay_statistics = overlay_statistics();
	Overlay_statistics_valid = false;
	Statistics_time_ms = 0;
}

void frame_profiler_overlay_draw()
{
	if (!tracing_frame_profiling_enabled()) {
		Frame_time_history.clear();
		Last_frame_ns = 0;
		Have_last_frame = false;
		return;
	}
	tracing_process_frame_profile();
	const frame_breakdown breakdown = tracing_get_frame_breakdown();

	const uint64_t now = timer_ui_now_ns();
	if (Have_last_frame) {
		overlay_push_frame_time(static_cast<float>(now - Last_frame_ns) / 1000000.0f);
	}
	Last_frame_ns = now;
	Have_last_frame = true;

	ImGuiContext* context = ImGui::GetCurrentContext();
	if (context == nullptr) {
		return;
	}
	// The overlay's frame of this flip, opened here unless something drew into it already.
	gr_imgui_new_frame();
	if (!context->WithinFrameScope) {
		return;
	}

	ImGui::SetNextWindowPos(ImVec2(20.0f, 20.0f), ImGuiCond_FirstUseEver);
	ImGui::SetNextWindowSize(ImVec2(380.0f, 480.0f), ImGuiCond_FirstUseEver);
	ImGui::Begin("Frame Profiler", nullptr, ImGuiWindowFlags_NoFocusOnAppearing);

	if (!Frame_time_history.empty()) {
		ImGui::TextUnformatted(overlay_frame_time_summary(Frame_time_history).c_str());
		const ZRK_vector<float> values(Frame_time_history.begin(), Frame_time_history.end());
		// The line graph scales its height to the samples; "ms" labels the values.
		ImGui::PlotLines("##frametime_ms", values.data(), static_cast<int>(values.size()), 0, "ms", FLT_MAX, FLT_MAX,
			ImVec2(ImGui::GetContentRegionAvail().x, 90.0f));
		ImGui::Separator();
		draw_breakdown(breakdown);
	} else {
		ImGui::TextUnformatted("Collecting data...");
	}

	if (Cmdline_graphics_debug_output) {
		Gr_renderer_stats_enabled = true;
		gr_debug_stats api;
		gr_get_debug_stats(api);
		draw_lines(overlay_api_stats_lines(api));
	}

	overlay_gather_statistics();
	if (ImGui::CollapsingHeader("Memory", ImGuiTreeNodeFlags_DefaultOpen)) {
		draw_lines(overlay_memory_lines(Overlay_statistics));
	}
	ImGui::End();
}
