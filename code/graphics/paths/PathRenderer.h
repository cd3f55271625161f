#pragma once
// The single 2D vector renderer of the graphics layer: a thin object over one context of
// the vector graphics library, whose back end is the NanoVGRenderer. Shapes and TrueType text are
// drawn through it; each 2D primitive begins and ends a frame of its own, so it is flushed at once.

#include "graphics/2d.h"

#include <nanovg.h>

namespace graphics {
namespace paths {

class NanoVGRenderer;

class PathRenderer {
  public:
	PathRenderer();
	~PathRenderer();
	PathRenderer(const PathRenderer&) = delete;
	PathRenderer& operator=(const PathRenderer&) = delete;

	// Creates the instance (replacing a previous one) and returns true.
	static bool init();
	static void shutdown();
	// Null before init and after shutdown.
	static PathRenderer* instance();

	void beginFrame();
	void endFrame();
	bool inFrame() const { return m_inFrame; }

	void saveState();
	void restoreState();
	void resetState();
	void translate(float x, float y);
	void scale(float x, float y);
	void rotate(float angle);
	void scissor(float x, float y, float w, float h);
	void setStrokeWidth(float width);
	void setFillColor(const color* clr);
	void setStrokeColor(const color* clr);
	void setFillPaint(const NVGpaint& paint);
	void setStrokePaint(const NVGpaint& paint);
	NVGpaint createLinearGradient(float sx, float sy, float ex, float ey, const color* inner, const color* outer);

	void beginPath();
	void moveTo(float x, float y);
	void lineTo(float x, float y);
	void rectangle(float x, float y, float w, float h);
	void circle(float x, float y, float r);
	// Always clockwise (angles increasing).
	void arc(float cx, float cy, float r, float startAngle, float endAngle);
	void fill();
	void stroke();

	// The context reads the bytes for as long as it lives; they are freed by it only when freeData.
	int createFontMem(const char* name, unsigned char* data, int size, bool freeData);
	void setFont(int handle);
	void setFontSize(float size);
	void setTextLetterSpacing(float spacing);
	// Left and top alignment.
	void resetTextAlign();
	float drawText(float x, float y, const char* text, const char* end = nullptr);
	float measureText(float x, float y, const char* text, const char* end = nullptr);
	void textMetrics(float* ascender, float* descender, float* lineh);

	// The screen record has no device pixel ratio query; a renderer with a high-density screen
	// sets it here (1 until then).
	void setDevicePixelRatio(float ratio) { m_devicePixelRatio = ratio; }

	NVGcontext* context() { return m_context; }
	NanoVGRenderer* backend();

  private:
	NVGcontext* m_context = nullptr;
	bool m_inFrame = false;
	float m_devicePixelRatio = 1.0f;
};

// The colour as the vector library takes it: alpha only for an alpha colour, else opaque.
NVGcolor to_nvg_color(const color& clr);

} // namespace paths
} // namespace graphics

// The instance, in frame, transformed for the resize mode and with an empty path whose stroke width
// is the active line width. Null (nothing begun) before the path renderer exists.
graphics::paths::PathRenderer* gr_path_begin(int resize_mode = GR_RESIZE_FULL);
// endFrame, then restoreState.
void gr_path_end(graphics::paths::PathRenderer* path);

// The active drawing values: the scripting context's while a script draws in its own context, else
// the screen record's.
const color& gr_active_color();
float gr_active_line_width();
