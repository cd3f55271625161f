// The statistics overlay's data: the frame-time history and its figures, byte texts, name colours,
// the breakdown items, the memory and renderer lines, and one whole window built headless.

#include "tracing/FrameProfilerOverlay.h"

#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace {

class Overlay : public ::testing::Test {
  protected:
	void SetUp() override
	{
		tracing_reset();
		overlay_reset();
	}
	void TearDown() override
	{
		tracing_reset();
		overlay_reset();
	}
};

TEST_F(Overlay, HistoryKeepsTheNewest300)
{
	for (int i = 1; i <= 301; ++i) {
		overlay_push_frame_time(static_cast<float>(i));
	}
	ASSERT_EQ(Frame_time_history.size(), 300u);
	EXPECT_EQ(Frame_time_history.front(), 2.0f);
	EXPECT_EQ(Frame_time_history.back(), 301.0f);
	EXPECT_EQ(overlay_frame_time_point(0), std::make_pair(0.0f, 2.0f));
	EXPECT_EQ(overlay_frame_time_point(299), std::make_pair(299.0f, 301.0f));
}

TEST_F(Overlay, MeanMedianAndSummary)
{
	const struct {
		std::vector<float> samples;
		float mean;
		float median;
		const char* summary;
	} cases[] = {
		{{}, 0.0f, 0.0f, "Avg: 0.00 ms (0 FPS)   Median: 0.00 ms"},
		{{20.0f}, 20.0f, 20.0f, "Avg: 20.00 ms (50 FPS)   Median: 20.00 ms"},
		{{30.0f, 10.0f, 20.0f}, 20.0f, 20.0f, "Avg: 20.00 ms (50 FPS)   Median: 20.00 ms"},
		{{40.0f, 10.0f, 16.0f, 14.0f}, 20.0f, 15.0f, "Avg: 20.00 ms (50 FPS)   Median: 15.00 ms"},
	};
	for (const auto& c : cases) {
		const ZRK_deque<float> history(c.samples.begin(), c.samples.end());
		EXPECT_FLOAT_EQ(overlay_frame_time_mean(history), c.mean);
		EXPECT_FLOAT_EQ(overlay_frame_time_median(history), c.median);
		EXPECT_EQ(overlay_frame_time_summary(history), c.summary);
	}
}

TEST(OverlayText, BytesAreWrittenInTheLargestUnitReached)
{
	const std::pair<uint64_t, const char*> cases[] = {
		{0, "0 B"},
		{1023, "1023 B"},
		{1024, "1.00 KB"},
		{1536, "1.50 KB"},
		{1048575, "1024.00 KB"},
		{1048576, "1.00 MB"},
		{1073741824, "1.00 GB"},
		{5ull * 1073741824 + 536870912, "5.50 GB"},
	};
	for (const auto& [bytes, text] : cases) {
		EXPECT_EQ(overlay_format_bytes(bytes), text) << bytes;
	}
}

TEST(OverlayText, NameColoursComeFromTheNameAlone)
{
	// FNV-1a of "" is its offset basis 2166136261, hue 61 degrees: a yellow at saturation 0.55 and
	// value 0.95, opaque.
	const uint32_t empty = overlay_name_color("");
	EXPECT_EQ(empty >> 24, 255u);
	const uint32_t red = empty & 0xFF;
	const uint32_t green = (empty >> 8) & 0xFF;
	const uint32_t blue = (empty >> 16) & 0xFF;
	EXPECT_EQ(red, 240u);
	EXPECT_EQ(green, 242u);
	EXPECT_EQ(blue, 109u);
	EXPECT_EQ(overlay_name_color("Render frame"), overlay_name_color("Render frame"));
	EXPECT_NE(overlay_name_color("Render frame"), overlay_name_color("Physics"));
}

TEST(OverlayBreakdown, TopItemsThenOther)
{
	frame_breakdown breakdown;
	breakdown.valid = true;
	breakdown.total = 10'000'000;
	breakdown.top = {{"A", 4'000'000}, {"B", 3'000'000}, {"C", 1'000'000}, {"D", 500'000}, {"E", 500'000}};
	breakdown.other = 1'000'000;
	std::vector<breakdown_item> items = overlay_breakdown_items(breakdown);
	ASSERT_EQ(items.size(), 6u);
	EXPECT_EQ(items[0].name, "A");
	EXPECT_DOUBLE_EQ(items[0].percent, 40.0);
	EXPECT_DOUBLE_EQ(items[0].milliseconds, 4.0);
	EXPECT_EQ(items[0].color, overlay_name_color("A"));
	EXPECT_EQ(items[5].name, "Other");
	EXPECT_DOUBLE_EQ(items[5].percent, 10.0);
	EXPECT_EQ(items[5].color, IM_COL32(130, 130, 130, 255));

	// Five categories and nothing else: five segments, no "Other".
	breakdown.other = 0;
	items = overlay_breakdown_items(breakdown);
	EXPECT_EQ(items.size(), 5u);
	EXPECT_EQ(items.back().name, "E");

	// A frame without time draws nothing.
	breakdown.total = 0;
	EXPECT_TRUE(overlay_breakdown_items(breakdown).empty());
}

TEST(OverlayLines, SectionsFollowWhatIsKnown)
{
	overlay_statistics stats;
	stats.objects = 12;
	stats.objects_capacity = 5000;
	stats.objects_peak = 40;
	stats.ships = 3;
	stats.ships_capacity = 500;
	stats.weapons = 7;
	stats.weapons_capacity = 3000;
	stats.audio_buffer_bytes = 2048;
	// Without RSS, models, heaps, bitmaps or Lua: only objects and subsystems.
	EXPECT_EQ(overlay_memory_lines(stats),
		(ZRK_vector<ZRK_string>{"", "Object Management", "Objects: 12 / 5000 (peak 40)", "Ships:   3 / 500",
			"Weapons: 7 / 3000", "", "Subsystems", "Audio buffers: 2.00 KB"}));

	stats.rss_valid = true;
	stats.rss_bytes = 1048576;
	stats.bitmaps_valid = true;
	stats.bitmap_locked_bytes = 100;
	stats.heaps_valid = true;
	stats.vertex_heap_used = 1024;
	stats.vertex_heap_capacity = 4096;
	stats.index_heap_used = 0;
	stats.index_heap_capacity = 2048;
	stats.lua_valid = true;
	stats.lua_bytes = 3072;
	EXPECT_EQ(overlay_memory_lines(stats),
		(ZRK_vector<ZRK_string>{"", "Process (RSS): 1.00 MB", "", "Object Management", "Objects: 12 / 5000 (peak 40)",
			"Ships:   3 / 500", "Weapons: 7 / 3000", "", "Assets", "Bitmaps (locked): 100 B",
			"GPU model vertex heap: 1.00 KB / 4.00 KB", "GPU model index heap:  0 B / 2.00 KB", "", "Subsystems",
			"Audio buffers: 2.00 KB", "Lua heap: 3.00 KB"}));
}

TEST(OverlayLines, RendererCounters)
{
	gr_debug_stats stats;
	EXPECT_TRUE(overlay_api_stats_lines(stats).empty());
	stats.renderer_valid = true;
	stats.draws = 10;
	stats.indexed_draws = 4;
	stats.vertices = 300;
	stats.indices = 120;
	stats.material_applications = 9;
	stats.material_failures = 1;
	stats.draws_without_pipeline = 2;
	stats.descriptor_sets = 5;
	stats.descriptor_writes = 6;
	stats.pipelines = 3;
	const ZRK_vector<ZRK_string> without_uploads{"", "Graphics API stats (-gr_debug)", "Draw calls: 10 (4 indexed)",
		"Vertices: 300   Indices: 120", "Material applies: 9 (1 failed, 2 no pipeline)",
		"Descriptor sets: 5   writes: 6   pipelines: 3"};
	EXPECT_EQ(overlay_api_stats_lines(stats), without_uploads);
	stats.texture_uploads = 1;
	stats.uniform_valid = true;
	stats.uniform_segment_size = 256;
	stats.uniform_total_size = 1024;
	const ZRK_vector<ZRK_string> lines = overlay_api_stats_lines(stats);
	ASSERT_EQ(lines.size(), 8u);
	EXPECT_EQ(lines[2], "Uniform buffer: 256 / 1024 bytes used");
	EXPECT_EQ(lines[7], "On-demand texture uploads: 1");
}

TEST_F(Overlay, StatisticsRefreshAtMostOnceASecond)
{
	timer_init();
	overlay_gather_statistics();
	ASSERT_TRUE(Overlay_statistics_valid);
	EXPECT_EQ(Overlay_statistics.objects_capacity, 5000);
	EXPECT_EQ(Overlay_statistics.ships_capacity, 500);
	EXPECT_EQ(Overlay_statistics.weapons_capacity, 3000);
	EXPECT_TRUE(Overlay_statistics.models_valid);
	// This process has a resident set.
	EXPECT_TRUE(Overlay_statistics.rss_valid);
	EXPECT_GT(Overlay_statistics.rss_bytes, 0u);

	// Within the second the record is kept as it is.
	Overlay_statistics.objects = -5;
	overlay_gather_statistics();
	EXPECT_EQ(Overlay_statistics.objects, -5);
}

// A headless ImGui: a context with a built font atlas and a display size, and a renderer whose
// new-frame operation only sets the frame's time step (no window-system back end is set up).
class HeadlessImGui {
  public:
	HeadlessImGui() : m_context(ImGui::CreateContext())
	{
		ImGuiIO& io = ImGui::GetIO();
		io.DisplaySize = ImVec2(1024.0f, 768.0f);
		io.IniFilename = nullptr;
		unsigned char* pixels = nullptr;
		int width = 0;
		int height = 0;
		io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
		gr_screen.imgui_new_frame = [] { ImGui::GetIO().DeltaTime = 1.0f / 60.0f; };
	}
	~HeadlessImGui()
	{
		gr_screen.imgui_new_frame = nullptr;
		ImGui::DestroyContext(m_context);
	}
	HeadlessImGui(const HeadlessImGui&) = delete;
	HeadlessImGui& operator=(const HeadlessImGui&) = delete;

  private:
	ImGuiContext* m_context;
};

std::atomic<uint64_t> Fake_ns{0};
uint64_t fake_counter()
{
	return Fake_ns.load();
}

TEST_F(Overlay, TheWindowIsBuiltHeadlessWhileProfilingIsOn)
{
	Fake_ns = 5'000'000'000;
	timer_set_counter_source(fake_counter, 1'000'000'000);
	timer_init();
	test::ScopedValue<bool> gr_debug(Cmdline_graphics_debug_output, true);

	// Without an ImGui context the frames are still timed, but nothing is drawn.
	tracing_set_frame_profiling(true);
	frame_profiler_overlay_draw();
	Fake_ns += 10'000'000;
	frame_profiler_overlay_draw();
	EXPECT_EQ(Frame_time_history, (ZRK_deque<float>{10.0f}));
	tracing_set_frame_profiling(false);

	// Off: nothing is recorded or drawn, and the history goes.
	HeadlessImGui imgui;
	Frame_time_history.push_back(3.0f);
	frame_profiler_overlay_draw();
	EXPECT_TRUE(Frame_time_history.empty());
	EXPECT_EQ(ImGui::FindWindowByName("Frame Profiler"), nullptr);

	tracing_set_frame_profiling(true);
	// The first frame records no time ("Collecting data..."); the next ones record one each.
	for (int frame = 0; frame < 3; ++frame) {
		frame_profiler_overlay_draw();
		ImGui::Render();
		EXPECT_EQ(Frame_time_history.size(), static_cast<size_t>(frame)) << frame;
		Fake_ns += 16'000'000;
	}
	EXPECT_FLOAT_EQ(Frame_time_history.back(), 16.0f);
	ImGuiWindow* window = ImGui::FindWindowByName("Frame Profiler");
	ASSERT_NE(window, nullptr);
	EXPECT_EQ(window->Pos.x, 20.0f);
	EXPECT_EQ(window->Pos.y, 20.0f);
	ASSERT_NE(ImGui::GetDrawData(), nullptr);
	EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);

	// Switching off drops the history.
	tracing_set_frame_profiling(false);
	frame_profiler_overlay_draw();
	EXPECT_TRUE(Frame_time_history.empty());
	timer_set_counter_source(nullptr, 0);
}

} // namespace
