// The end of every rendered frame, and the frame of the debug overlay drawn over it.

#include "graphics/2d.h"

#include "executor/Executor.h"
#include "gamesequence/gamesequence.h"
#include "graphics/matrix.h"
#include "graphics/openxr.h"
#include "graphics/render.h"
#include "io/mouse.h"
#include "model/model.h"
#include "popup/popup.h"
#include "scripting/global_hooks.h"
#include "tracing/tracing.h"

#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_internal.h>

ZRK_string Gr_pending_screenshot;

namespace {

// During a mission the game loop runs the "On Frame" scripts at its own point of the frame.
bool on_frame_hook_allowed()
{
	if (popup_running()) {
		return false;
	}
	return !(gameseq_get_state() == GS_STATE_GAME_PLAY && (Game_mode & GM_IN_MISSION) == 0);
}
} // namespace

void gr_imgui_new_frame()
{
	if (gr_imgui_frame_open() || !gr_screen.imgui_new_frame || ImGui::GetCurrentContext() == nullptr) {
		return;
	}
	gr_screen.imgui_new_frame();
	// The window system's part (input, display size) exists once a window was handed to the overlay.
	if (ImGui::GetIO().BackendPlatformUserData != nullptr) {
		ImGui_ImplSDL2_NewFrame();
	}

	ImGuiIO& io = ImGui::GetIO();
	if (window_res_set) {
		// The overlay is laid out in render pixels, not in those of a differently sized window.
		io.DisplaySize = ImVec2(static_cast<float>(gr_screen.max_w), static_cast<float>(gr_screen.max_h));
		io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
	}
	// A headset shows no system cursor: the overlay draws its own there.
	io.MouseDrawCursor = Openxr_session_running && (io.ConfigFlags & ImGuiConfigFlags_NoMouseCursorChange) == 0;

	ImGui::NewFrame();
}

void gr_imgui_end_frame(bool trace)
{
	if (trace) {
		tracing_frame_end();
	}
	if (!gr_imgui_frame_open()) {
		return;
	}
	ImGui::Render();
	gr_screen.imgui_render_draw_data();
}

bool gr_imgui_frame_open()
{
	// The overlay library's own frame state: a frame rendered elsewhere is closed here too.
	const ImGuiContext* context = ImGui::GetCurrentContext();
	return context != nullptr && context->WithinFrameScope;
}

void gr_flip()
{
	executor::OnFrameExecutor->process();

	if (on_frame_hook_allowed()) {
		tracing_scope scope(tracing::LuaOnFrame);
		if (OnFrame->isActive()) {
			OnFrame->run();
		}
	}

	model_render_ui_cache_purge();

	// Each eye pass of a headset frame ends here too; the overlay is drawn once, after the last.
	if (Openxr_frame_phase == 0) {
		gr_imgui_end_frame(true);
	}

	// The next frame's immediate geometry starts at the beginning of fresh storage.
	if (gr_screen.mode != GraphicsAPI::Stub) {
		gr_reset_immediate_buffer();
	}

	// The next frame uploads its matrices afresh, into the next uniform segment.
	gr_mark_matrices_dirty();
	gr_screen.reset_clip();

	// Motion is measured per frame.
	mouse_reset_deltas();

	gr_reset_uniform_buffers();

	tracing_scope flip_scope(tracing::PageFlip);
	if (!Gr_pending_screenshot.empty()) {
		gr_screen.print_screen(Gr_pending_screenshot.c_str());
		Gr_pending_screenshot.clear();
	}
	if (!gr_screen.openxr_flip()) {
		gr_screen.flip();
		gr_screen.setup_frame();
	}
}
