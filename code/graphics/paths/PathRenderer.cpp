#include "graphics/paths/PathRenderer.h"

#include "graphics/paths/NanoVGRenderer.h"
#include "osapi/dialogs.h"
#include "scripting/api/libs/graphics.h"

#include <memory>

namespace graphics {
namespace paths {

namespace {
std::unique_ptr<PathRenderer> Instance;
} // namespace

NVGcolor to_nvg_color(const color& clr)
{
	return nvgRGBAf(clr.red / 255.0f, clr.green / 255.0f, clr.blue / 255.0f,
		clr.is_alpha_color != 0 ? clr.alpha / 255.0f : 1.0f);
}

PathRenderer::PathRenderer() : m_context(createNanoVGContext()) {}

PathRenderer::~PathRenderer()
{
	if (m_context != nullptr) {
		deleteNanoVGContext(m_context);
	}
}

bool PathRenderer::init()
{
	Instance = std::make_unique<PathRenderer>();
	return true;
}

void PathRenderer::shutdown()
{
	Instance.reset();
}

PathRenderer* PathRenderer::instance()
{
	return Instance.get();
}

NanoVGRenderer* PathRenderer::backend()
{
	return getNanoVGRenderer(m_context);
}

void PathRenderer::beginFrame()
{
	HCO_ASSERT_MSG(!m_inFrame,
		"beginFrame() was called withoug ending previous frame! Check your path renderer calls or get a coder!");
	const float ratio = gr_screen.current_render_target != -1 ? 1.0f : m_devicePixelRatio;
	if (m_context != nullptr) {
		nvgBeginFrame(m_context, static_cast<float>(gr_screen.max_w), static_cast<float>(gr_screen.max_h), ratio);
	}
	m_inFrame = true;
}

void PathRenderer::endFrame()
{
	if (m_context != nullptr) {
		nvgEndFrame(m_context);
	}
	m_inFrame = false;
}

// Each operation forwards to the library; without a context (the back end failed) it does nothing.
#define HCO_NVG_CALL(...)                                                                                    \
	do {                                                                                                     \
		if (m_context != nullptr) {                                                                          \
			__VA_ARGS__;                                                                                     \
		}                                                                                                    \
	} while (false)

void PathRenderer::saveState()
{
	HCO_NVG_CALL(nvgSave(m_context));
}
void PathRenderer::restoreState()
{
	HCO_NVG_CALL(nvgRestore(m_context));
}
void PathRenderer::resetState()
{
	HCO_NVG_CALL(nvgReset(m_context));
}
void PathRenderer::translate(float x, float y)
{
	HCO_NVG_CALL(nvgTranslate(m_context, x, y));
}
void PathRenderer::scale(float x, float y)
{
	HCO_NVG_CALL(nvgScale(m_context, x, y));
}
void PathRenderer::rotate(float angle)
{
	HCO_NVG_CALL(nvgRotate(m_context, angle));
}
void PathRenderer::scissor(float x, float y, float w, float h)
{
	HCO_NVG_CALL(nvgScissor(m_context, x, y, w, h));
}
void PathRenderer::setStrokeWidth(float width)
{
	HCO_NVG_CALL(nvgStrokeWidth(m_context, width));
}
void PathRenderer::setFillColor(const color* clr)
{
	HCO_NVG_CALL(nvgFillColor(m_context, to_nvg_color(*clr)));
}
void PathRenderer::setStrokeColor(const color* clr)
{
	HCO_NVG_CALL(nvgStrokeColor(m_context, to_nvg_color(*clr)));
}
void PathRenderer::setFillPaint(const NVGpaint& paint)
{
	HCO_NVG_CALL(nvgFillPaint(m_context, paint));
}
void PathRenderer::setStrokePaint(const NVGpaint& paint)
{
	HCO_NVG_CALL(nvgStrokePaint(m_context, paint));
}
NVGpaint PathRenderer::createLinearGradient(float sx, float sy, float ex, float ey, const color* inner,
	const color* outer)
{
	return nvgLinearGradient(m_context, sx, sy, ex, ey, to_nvg_color(*inner), to_nvg_color(*outer));
}
void PathRenderer::beginPath()
{
	HCO_NVG_CALL(nvgBeginPath(m_context));
}
void PathRenderer::moveTo(float x, float y)
{
	HCO_NVG_CALL(nvgMoveTo(m_context, x, y));
}
void PathRenderer::lineTo(float x, float y)
{
	HCO_NVG_CALL(nvgLineTo(m_context, x, y));
}
void PathRenderer::rectangle(float x, float y, float w, float h)
{
	HCO_NVG_CALL(nvgRect(m_context, x, y, w, h));
}
void PathRenderer::circle(float x, float y, float r)
{
	HCO_NVG_CALL(nvgCircle(m_context, x, y, r));
}
void PathRenderer::arc(float cx, float cy, float r, float startAngle, float endAngle)
{
	HCO_NVG_CALL(nvgArc(m_context, cx, cy, r, startAngle, endAngle, NVG_CW));
}
void PathRenderer::fill()
{
	HCO_NVG_CALL(nvgFill(m_context));
}
void PathRenderer::stroke()
{
	HCO_NVG_CALL(nvgStroke(m_context));
}
int PathRenderer::createFontMem(const char* name, unsigned char* data, int size, bool freeData)
{
	if (m_context == nullptr) {
		return -1;
	}
	return nvgCreateFontMem(m_context, name, data, size, freeData ? 1 : 0);
}
void PathRenderer::setFont(int handle)
{
	HCO_NVG_CALL(nvgFontFaceId(m_context, handle));
}
void PathRenderer::setFontSize(float size)
{
	HCO_NVG_CALL(nvgFontSize(m_context, size));
}
void PathRenderer::setTextLetterSpacing(float spacing)
{
	HCO_NVG_CALL(nvgTextLetterSpacing(m_context, spacing));
}
void PathRenderer::resetTextAlign()
{
	HCO_NVG_CALL(nvgTextAlign(m_context, NVG_ALIGN_LEFT | NVG_ALIGN_TOP));
}
float PathRenderer::drawText(float x, float y, const char* text, const char* end)
{
	return m_context == nullptr ? x : nvgText(m_context, x, y, text, end);
}
float PathRenderer::measureText(float x, float y, const char* text, const char* end)
{
	return m_context == nullptr ? 0.0f : nvgTextBounds(m_context, x, y, text, end, nullptr);
}
void PathRenderer::textMetrics(float* ascender, float* descender, float* lineh)
{
	HCO_NVG_CALL(nvgTextMetrics(m_context, ascender, descender, lineh));
}

#undef HCO_NVG_CALL

} // namespace paths
} // namespace graphics

const color& gr_active_color()
{
	if (lua_graphics_drawing && !lua_graphics_engine_context) {
		return lua_graphics_color;
	}
	return gr_screen.current_color;
}

float gr_active_line_width()
{
	if (lua_graphics_drawing && !lua_graphics_engine_context) {
		return lua_graphics_line_width;
	}
	return gr_screen.line_width;
}

namespace {

// The resize transform of a 2D primitive on the current state.
void apply_resize_transform(graphics::paths::PathRenderer* path, int resize_mode)
{
	float sx = 1.0f;
	float sy = 1.0f;
	float ox = 0.0f;
	float oy = 0.0f;
	bool resized = false;
	if (resize_mode != GR_RESIZE_NONE && (gr_screen.nonstandard_size || gr_screen.current_render_target != -1)) {
		switch (resize_mode) {
		case GR_RESIZE_FULL:
			sx = full_scale_x;
			sy = full_scale_y;
			resized = true;
			break;
		case GR_RESIZE_FULL_CENTER:
			sx = center_scale_x;
			sy = center_scale_y;
			ox = static_cast<float>(gr_screen.center_offset_x);
			oy = static_cast<float>(gr_screen.center_offset_y);
			resized = true;
			break;
		case GR_RESIZE_MENU:
			sx = menu_scale_x;
			sy = menu_scale_y;
			ox = menu_offset_x;
			oy = menu_offset_y;
			resized = true;
			break;
		case GR_RESIZE_MENU_ZOOMED:
			sx = menu_scale_x;
			sy = menu_scale_y;
			ox = zoomed_menu_offset_x;
			oy = zoomed_menu_offset_y;
			resized = true;
			break;
		case GR_RESIZE_MENU_NO_OFFSET:
			sx = menu_scale_x;
			sy = menu_scale_y;
			resized = true;
			break;
		default:
			break;
		}
	}

	if (gr_screen.current_render_target != -1) {
		// Render targets are stored the other way up.
		path->translate(0.0f, static_cast<float>(gr_screen.max_h));
		path->scale(1.0f, -1.0f);
	}
	path->translate(ox, oy);
	path->scale(sx, sy);
	if (resized) {
		path->translate(static_cast<float>(gr_screen.offset_x_unscaled), static_cast<float>(gr_screen.offset_y_unscaled));
		path->scissor(0.0f, 0.0f, static_cast<float>(gr_screen.clip_width_unscaled),
			static_cast<float>(gr_screen.clip_height_unscaled));
	} else {
		path->translate(static_cast<float>(gr_screen.offset_x), static_cast<float>(gr_screen.offset_y));
		path->scissor(0.0f, 0.0f, static_cast<float>(gr_screen.clip_width), static_cast<float>(gr_screen.clip_height));
	}
}

} // namespace

graphics::paths::PathRenderer* gr_path_begin(int resize_mode)
{
	auto* path = graphics::paths::PathRenderer::instance();
	if (path == nullptr) {
		return nullptr;
	}
	path->beginFrame();
	apply_resize_transform(path, resize_mode);
	path->beginPath();
	path->setStrokeWidth(gr_active_line_width());
	return path;
}

void gr_path_end(graphics::paths::PathRenderer* path)
{
	if (path == nullptr) {
		return;
	}
	path->endFrame();
	path->restoreState();
}
