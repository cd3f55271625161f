#pragma once
// The cursor manager: system mouse cursors made from bitmaps, the current cursor, and a stack of
// cursor statuses (shown or hidden, pointer grabbed or free). Each interface layer pushes a status
// when it opens and pops it when it closes, so the layer below gets back what it had.

#include "globalincs/types.h"

#include <memory>

struct SDL_Cursor;

namespace io {
namespace mouse {

// A cursor of one or more frames; it owns its SDL cursors and one use of its bitmap.
class Cursor {
  public:
	explicit Cursor(int bitmap_handle);
	~Cursor();
	Cursor(const Cursor&) = delete;
	Cursor& operator=(const Cursor&) = delete;

	void addFrame(SDL_Cursor* frame);
	size_t frameCount() const { return m_frames.size(); }

	// One frame becomes the system cursor at once; an animation only notes when it started, for a
	// frame update to show its frames over time.
	void enable();

	int getBitmapHandle() const { return m_bitmap; }
	// UI milliseconds; -1 until an animated cursor is enabled.
	int animationStart() const { return m_start_time; }
	int lastFrame() const { return m_last_frame; }

  private:
	ZRK_vector<SDL_Cursor*> m_frames;
	int m_bitmap;
	int m_start_time = -1;
	int m_last_frame = -1;
};

struct CursorStatus {
	bool visible = true;
	bool grabbed = false;
};

class CursorManager {
  public:
	CursorManager();
	~CursorManager();
	CursorManager(const CursorManager&) = delete;
	CursorManager& operator=(const CursorManager&) = delete;

	// The cursor of an image or animation file; null (logged) when the file cannot be loaded.
	Cursor* loadCursor(const char* filename);
	// The cursor of a loaded bitmap; null when a frame cannot be made into a cursor.
	Cursor* loadFromBitmap(int bitmap_handle);

	void setCurrentCursor(Cursor* cursor);
	Cursor* getCurrentCursor() const { return m_current; }

	// A copy of the top status goes on top.
	void pushStatus();
	// Removes the top status and applies the one below; the last status always stays.
	CursorStatus popStatus();
	// Applies the values and stores them in the top status, unless it holds them already.
	void showCursor(bool visible, bool grabbed = false);
	const CursorStatus& currentStatus() const { return mStatusStack.back(); }
	size_t statusDepth() const { return mStatusStack.size(); }

  private:
	ZRK_vector<std::unique_ptr<Cursor>> m_cursors;
	Cursor* m_current = nullptr;
	// Never empty.
	ZRK_vector<CursorStatus> mStatusStack;
};

} // namespace mouse
} // namespace io

// The one manager, from cursor_manager_init to cursor_manager_shutdown; null otherwise.
extern io::mouse::CursorManager* Cursor_manager;

// Creates the manager with the system cursor hidden and the pointer free.
void cursor_manager_init();
// Deletes the manager with its cursors.
void cursor_manager_shutdown();

// Shows the cursor and frees the pointer, or hides the cursor and grabs the pointer when asked to
// (never with -nograb). Nothing while SDL's video is not running.
void cursor_apply_status(bool visible, bool grabbed);
// SDL's relative mouse mode for the main window; always off with -nograb.
void cursor_set_relative_mode(bool on);
