#include "io/cursor.h"

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"

#include <SDL3/SDL.h>

io::mouse::CursorManager* Cursor_manager = nullptr;

namespace io {
namespace mouse {

Cursor::Cursor(int bitmap_handle) : m_bitmap(bitmap_handle) {}

Cursor::~Cursor()
{
	for (SDL_Cursor* frame : m_frames) {
		SDL_DestroyCursor(frame);
	}
	bm_release(m_bitmap);
}

void Cursor::addFrame(SDL_Cursor* frame)
{
	m_frames.push_back(frame);
}

void Cursor::enable()
{
	if (m_frames.size() == 1) {
		SDL_SetCursor(m_frames.front());
	} else if (m_frames.size() > 1) {
		m_start_time = static_cast<int>(timer_ui_now_ms());
		m_last_frame = -1;
	}
}

CursorManager::CursorManager() : mStatusStack(1) {}

CursorManager::~CursorManager() = default;

Cursor* CursorManager::loadCursor(const char* filename)
{
	const int handle = bm_load_animation(filename);
	if (handle < 0) {
		outwnd_log("Failed to load cursor bitmap %s!\n", filename);
		return nullptr;
	}
	return loadFromBitmap(handle);
}

Cursor* CursorManager::loadFromBitmap(int bitmapHandle)
{
	HCO_ASSERT_MSG(gr_screen.mode != GraphicsAPI::Stub, "Cursors can not be used with the stub renderer!");
	HCO_ASSERT_MSG(bm_is_valid(bitmapHandle), "%d is no valid bitmap handle!", bitmapHandle);
	if (!bm_is_valid(bitmapHandle)) {
		return nullptr;
	}

	int frames = 0;
	bm_get_info(bitmapHandle, nullptr, nullptr, nullptr, &frames);

	// Destroying the cursor frees the frames made so far and releases the bitmap.
	auto cursor = std::make_unique<Cursor>(bitmapHandle);
	for (int frame = 0; frame < frames; ++frame) {
		SDL_Surface* surface = bm_to_sdl_surface(bitmapHandle + frame);
		if (surface == nullptr) {
			outwnd_log("Cursor bitmap %d has no pixels for frame %d\n", bitmapHandle, frame);
			return nullptr;
		}
		SDL_Cursor* sdl_cursor = SDL_CreateColorCursor(surface, 0, 0);
		SDL_DestroySurface(surface);
		if (sdl_cursor == nullptr) {
			outwnd_log("Failed to create cursor from frame %d of bitmap %d: %s\n", frame, bitmapHandle, SDL_GetError());
			return nullptr;
		}
		cursor->addFrame(sdl_cursor);
	}

	m_cursors.push_back(std::move(cursor));
	return m_cursors.back().get();
}

void CursorManager::setCurrentCursor(Cursor* cursor)
{
	HCO_ASSERT_MSG(cursor, "Invalid cursor pointer passed!");
	if (cursor == nullptr) {
		return;
	}
	m_current = cursor;
	cursor->enable();
}

void CursorManager::pushStatus()
{
	mStatusStack.push_back(mStatusStack.back());
}

CursorStatus CursorManager::popStatus()
{
	HCO_ASSERT_MSG(mStatusStack.size() > 1, "Can't pop the last status!");
	if (mStatusStack.size() <= 1) {
		// The bottom status stays, so there is always one to apply and to change.
		return mStatusStack.back();
	}
	const CursorStatus removed = mStatusStack.back();
	mStatusStack.pop_back();
	const CursorStatus& current = mStatusStack.back();
	cursor_apply_status(current.visible, current.grabbed);
	return removed;
}

void CursorManager::showCursor(bool visible, bool grabbed)
{
	CursorStatus& top = mStatusStack.back();
	if (top.visible == visible && top.grabbed == grabbed) {
		return;
	}
	cursor_apply_status(visible, grabbed);
	top.visible = visible;
	top.grabbed = grabbed;
}

} // namespace mouse
} // namespace io

void cursor_manager_init()
{
	if (Cursor_manager != nullptr) {
		return;
	}
	Cursor_manager = new io::mouse::CursorManager();
	// The first status is visible and free; the game starts with the system cursor hidden.
	Cursor_manager->showCursor(false, false);
}

void cursor_manager_shutdown()
{
	delete Cursor_manager;
	Cursor_manager = nullptr;
}

void cursor_apply_status(bool visible, bool grabbed)
{
	// Without SDL's video (the editor starts it only while it looks at the screens) there is no
	// system cursor, and a driver that was shut down must not be called.
	if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
		return;
	}
	if (visible) {
		cursor_set_relative_mode(false);
		SDL_ShowCursor();
	} else {
		cursor_set_relative_mode(grabbed);
		SDL_HideCursor();
	}
}

void cursor_set_relative_mode(bool on)
{
	SDL_SetWindowRelativeMouseMode(os_main_sdl_window(), on && !Cmdline_no_grab);
}
