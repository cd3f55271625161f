// The end of frame: its steps in order, the pending screenshot, the headset's presentation, and when
// the "On Frame" scripts may run.

#include "executor/Executor.h"
#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "graphics/render.h"
#include "io/timer.h"
#include "popup/popup.h"
#include "tracing/FrameProfiler.h"
#include "tracing/tracing.h"
#include "util/recording_renderer.h"
#include "util/scoped_value.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

class FrameEnd : public ::testing::Test {
  protected:
	FrameEnd()
	{
		gr_screen.mode = GraphicsAPI::OpenGL;
		gr_immediate_buffer_handle = gr_buffer_handle::invalid();
		immediate_buffer_offset = immediate_buffer_size = 0;
	}
	~FrameEnd() override
	{
		gr_immediate_buffer_handle = gr_buffer_handle::invalid();
		immediate_buffer_offset = immediate_buffer_size = 0;
		Gr_pending_screenshot.clear();
	}

	// The calls of the end of frame that show its steps, in order.
	std::vector<std::string> steps()
	{
		static const std::set<std::string> wanted{"update_buffer_data", "reset_clip", "print_screen", "openxr_flip",
			"flip", "setup_frame", "push_debug_group"};
		std::vector<std::string> out;
		for (const auto& call : renderer->calls) {
			if (wanted.count(call.name) != 0) {
				out.push_back(call.name == "push_debug_group" ? call.args : call.name);
			}
		}
		return out;
	}

	test::ScopedRecordingRenderer renderer;
};

TEST_F(FrameEnd, StepsRunInOrder)
{
	const char bytes[16] = {};
	gr_add_to_immediate_buffer(sizeof(bytes), bytes);
	ASSERT_GT(immediate_buffer_offset, 0u);
	executor::OnFrameExecutor->post([] {
		gr_screen.push_debug_group("frame executor");
		gr_screen.pop_debug_group();
		return executor::Executor::CallbackResult::Done;
	});
	Gr_pending_screenshot = "shot0001";
	renderer->clear_calls();

	gr_flip();
	EXPECT_EQ(steps(), (std::vector<std::string>{"\"frame executor\"", "update_buffer_data", "reset_clip",
						   "print_screen", "openxr_flip", "flip", "setup_frame"}));
	EXPECT_EQ(renderer->calls_of("print_screen").at(0).args, "\"shot0001\"");
	// The immediate buffer keeps its handle and size; only its contents start over.
	const std::string respecified = renderer->calls_of("update_buffer_data").at(0).args;
	EXPECT_EQ(respecified, std::to_string(gr_immediate_buffer_handle.value()) + ", " +
							   std::to_string(immediate_buffer_size) + ", null");
	EXPECT_EQ(immediate_buffer_offset, 0u);
	EXPECT_TRUE(gr_immediate_buffer_handle.isValid());
	EXPECT_TRUE(Gr_pending_screenshot.empty());

	renderer->clear_calls();
	gr_flip();
	EXPECT_EQ(renderer->count("print_screen"), 0u) << "one screenshot per request";
}

TEST_F(FrameEnd, TheStubKeepsNoImmediateBuffer)
{
	const char bytes[16] = {};
	gr_add_to_immediate_buffer(sizeof(bytes), bytes);
	gr_screen.mode = GraphicsAPI::Stub;
	renderer->clear_calls();
	gr_flip();
	EXPECT_EQ(renderer->count("update_buffer_data"), 0u);
	EXPECT_EQ(renderer->count("flip"), 1u);
}

TEST_F(FrameEnd, AHeadsetPresentingTakesThePlaceOfFlip)
{
	gr_screen.openxr_flip = [] { return true; };
	gr_flip();
	EXPECT_EQ(renderer->count("flip"), 0u);
	EXPECT_EQ(renderer->count("setup_frame"), 0u);
}

TEST_F(FrameEnd, TheOverlayFrameOpensOnceAndIsDrawnBeforeTheResets)
{
	gr_imgui_new_frame();
	EXPECT_FALSE(gr_imgui_frame_open()) << "no overlay context yet";

	// The overlay over SDL's dummy video driver, as a renderer would set it up.
	ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
	SDL_Window* window = SDL_CreateWindow("overlay", 0, 0, 320, 200, 0);
	ASSERT_NE(window, nullptr) << SDL_GetError();
	ImGui::CreateContext();
	ImGui::GetIO().IniFilename = nullptr;
	ASSERT_TRUE(ImGui_ImplSDL2_InitForOpenGL(window, nullptr));
	unsigned char* pixels = nullptr;
	int w = 0;
	int h = 0;
	ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
	gr_screen.max_w = 640;
	gr_screen.max_h = 480;

	{
		test::ScopedValue<bool> window_size(window_res_set, true);
		gr_imgui_new_frame();
		gr_imgui_new_frame();
		EXPECT_TRUE(gr_imgui_frame_open());
		EXPECT_EQ(renderer->count("imgui_new_frame"), 1u) << "a frame already open stays as it is";
		EXPECT_EQ(ImGui::GetIO().DisplaySize.x, 640.0f) << "laid out in render pixels, not the window's";
		EXPECT_EQ(ImGui::GetIO().DisplaySize.y, 480.0f);
	}

	renderer->clear_calls();
	gr_flip();
	EXPECT_FALSE(gr_imgui_frame_open());
	std::vector<std::string> names;
	for (const auto& call : renderer->calls) {
		if (call.name == "imgui_render_draw_data" || call.name == "reset_clip" || call.name == "flip") {
			names.push_back(call.name);
		}
	}
	EXPECT_EQ(names, (std::vector<std::string>{"imgui_render_draw_data", "reset_clip", "flip"}));

	ImGui_ImplSDL2_Shutdown();
	ImGui::DestroyContext();
	SDL_DestroyWindow(window);
	SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// With the frame profiler on, its window goes into the overlay's frame at the end of the trace frame,
// and the frame's end renders it.
TEST_F(FrameEnd, TheFrameProfilersWindowIsRenderedAtTheFramesEnd)
{
	timer_init();
	ImGuiContext* context = ImGui::CreateContext();
	ImGuiIO& io = ImGui::GetIO();
	io.IniFilename = nullptr;
	io.DisplaySize = ImVec2(1024.0f, 768.0f);
	io.DeltaTime = 1.0f / 60.0f;
	unsigned char* pixels = nullptr;
	int w = 0;
	int h = 0;
	io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
	tracing_set_frame_profiling(true);

	gr_flip();
	EXPECT_EQ(renderer->count("imgui_new_frame"), 1u);
	EXPECT_EQ(renderer->count("imgui_render_draw_data"), 1u);
	EXPECT_NE(ImGui::FindWindowByName("Frame Profiler"), nullptr);
	EXPECT_FALSE(gr_imgui_frame_open());

	tracing_set_frame_profiling(false);
	gr_flip();
	EXPECT_EQ(renderer->count("imgui_render_draw_data"), 1u) << "nothing opened a frame";
	ImGui::DestroyContext(context);
}

// The "On Frame" scripts run inside the traced scope "LUA On Frame": a trace of the frame shows
// whether they were allowed to run.
struct CategorySink : tracing_event_sink {
	explicit CategorySink(std::vector<std::string>& names) : m_names(names) {}
	void processEvent(const trace_event& evt) override
	{
		if (evt.category != nullptr && evt.type == EventType::Complete) {
			m_names.push_back(evt.category->name);
		}
	}
	std::vector<std::string>& m_names;
};

TEST_F(FrameEnd, OnFrameScriptsWaitForPopupsAndForMissionPlay)
{
	struct Case {
		int state;
		int game_mode;
		bool popup;
		bool runs;
	};
	const Case cases[] = {
		{0, 0, false, true},                                    // no game state: the editor
		{GS_STATE_LAB, 0, false, true},                         // an interface screen
		{GS_STATE_GAME_PLAY, 0, false, false},                  // play outside a mission
		{GS_STATE_GAME_PLAY, GM_IN_MISSION, false, true},       // a mission runs
		{GS_STATE_GAME_PLAY, GM_IN_MISSION | GM_MULTIPLAYER, false, true},
		{GS_STATE_LAB, 0, true, false},                         // a popup has the screen
	};
	timer_init();
	for (const auto& c : cases) {
		std::vector<std::string> names;
		tracing_reset();
		tracing_set_writers(std::make_unique<CategorySink>(names), nullptr);
		tracing_set_enabled(true);
		tracing_set_scope_recording(true);
		tracing_set_main_thread(tracing_get_tid());

		test::ScopedValue<int> stack(gs_current_stack, c.state == 0 ? -1 : 0);
		test::ScopedValue<int> state(gs[0].state, c.state);
		test::ScopedValue<int> mode(Game_mode, c.game_mode);
		test::ScopedValue<int> popup(Popup_running_count, c.popup ? 1 : 0);
		gr_flip();
		tracing_reset();

		EXPECT_EQ(std::count(names.begin(), names.end(), "LUA On Frame"), c.runs ? 1 : 0)
			<< "state " << c.state << " mode " << c.game_mode << " popup " << c.popup;
		EXPECT_EQ(std::count(names.begin(), names.end(), "Page flip"), 1);
	}
}

} // namespace
