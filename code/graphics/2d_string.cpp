// Drawing text in the current font: bitmap fonts as batched glyph quads from their atlas, TrueType
// fonts through the path renderer with their special characters taken from a bitmap font.

#include "graphics/2d.h"

#include "bmpman/bmpman.h"
#include "globalincs/systemvars.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/render.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/HCFont.h"
#include "graphics/software/cfnt_font.h"
#include "osapi/dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

editor_outline_color_set editor_outline_colors = [] {
	editor_outline_color_set colors;
	gr_init_alpha_color(&colors.outline, 0, 0, 0, 255);
	gr_init_alpha_color(&colors.text, 255, 255, 255, 255);
	return colors;
}();

namespace {

// 50 glyph quads of six vertices go to the renderer in one draw.
constexpr int GLYPH_BATCH_VERTICES = 300;

struct glyph_vertex {
	float x;
	float y;
	float u;
	float v;
};
static_assert(sizeof(glyph_vertex) == 16, "the glyph layout has a stride of 16 bytes");

bool stub_renderer_active()
{
	return gr_screen.mode == GraphicsAPI::Stub;
}

bool is_resized(int resize_mode)
{
	return resize_mode != GR_RESIZE_NONE && (gr_screen.nonstandard_size || gr_screen.current_render_target != -1);
}

// The scale a bitmap font is drawn at: the user's font scale and the resolution-following size
// apply outside the editor only, and only to fonts that allow them.
float cfnt_draw_scale(const font::HCFont* font, float scale)
{
	if (font == nullptr) {
		return scale;
	}
	float s = font->fontScale(scale);
	if (font->getAutoScaleBehavior() && !Mivrel_running && font->getHeight() > 0.0f) {
		const float height = font->getHeight();
		const float shorter = static_cast<float>(std::min(gr_screen.max_w, gr_screen.max_h));
		s *= std::round(shorter * height / 1080.0f) / height;
	}
	return s;
}

class GlyphBatch {
  public:
	explicit GlyphBatch(material* mat) : m_material(mat)
	{
		m_layout.add_vertex_component(vertex_format::SCREEN_POS, sizeof(glyph_vertex), 0);
		m_layout.add_vertex_component(vertex_format::TEX_COORD2, sizeof(glyph_vertex), 8);
	}

	void add(const glyph_vertex& v)
	{
		m_vertices[m_count++] = v;
		if (m_count == GLYPH_BATCH_VERTICES) {
			flush();
		}
	}

	void flush()
	{
		if (m_count == 0) {
			return;
		}
		const size_t bytes = static_cast<size_t>(m_count) * sizeof(glyph_vertex);
		const size_t offset = gr_add_to_immediate_buffer(bytes, m_vertices);
		gr_screen.render_primitives(m_material, PRIM_TYPE_TRIS, &m_layout, 0, m_count, gr_immediate_buffer_handle,
			offset);
		m_count = 0;
	}

  private:
	material* m_material;
	vertex_layout m_layout;
	glyph_vertex m_vertices[GLYPH_BATCH_VERTICES];
	int m_count = 0;
};

// The factors by which a resize mode scales TrueType text; (1, 1) when it does not resize.
void ttf_resize_factors(int resize_mode, float& fx, float& fy)
{
	fx = 1.0f;
	fy = 1.0f;
	if (!is_resized(resize_mode)) {
		return;
	}
	switch (resize_mode) {
	case GR_RESIZE_FULL:
		fx = full_scale_x;
		fy = full_scale_y;
		break;
	case GR_RESIZE_FULL_CENTER:
		fx = center_scale_x;
		fy = center_scale_y;
		break;
	case GR_RESIZE_MENU:
	case GR_RESIZE_MENU_ZOOMED:
	case GR_RESIZE_MENU_NO_OFFSET:
		fx = menu_scale_x;
		fy = menu_scale_y;
		break;
	default:
		break;
	}
}

void gr_string_ttf(float x, float y, const char* text, size_t length, const font::NVGFont* f, int resize_mode,
	float scale)
{
	graphics::DebugScope group("Render TTF string");
	auto* path = gr_path_begin(resize_mode);
	if (path == nullptr) {
		return;
	}

	const float s = f->fontScale(scale);
	const float size = f->getSize() * s;
	path->translate(x, y - (size - f->getSize()) * 0.5f);
	path->setFont(f->getHandle());
	path->setFontSize(size);
	path->setTextLetterSpacing(f->getLetterSpacing());
	path->resetTextAlign();
	path->setFillColor(&gr_active_color());

	float fx;
	float fy;
	ttf_resize_factors(resize_mode, fx, fy);

	cfnt_font* special = f->getSpecialCharacterFont();
	bool has_special = false;
	for (int pass = 0; pass < 2; ++pass) {
		if (pass == 1 && !has_special) {
			break;
		}
		float px = 0.0f;
		float py = 0.0f;
		const char* s_pos = text;
		size_t left = length;
		while (left > 0) {
			const size_t run = font::getTextRunLength(s_pos, left);
			if (run == 0) {
				break;
			}
			const char c = *s_pos;
			if (run == 1 && c == '\t') {
				px += s * f->getTabWidth();
			} else if (run == 1 && c == '\n') {
				px = 0.0f;
				py += s * f->getHeight();
			} else if (run == 1 && c == '\r') {
				// Carriage returns take no room.
			} else if (run == 1 && font::is_special_character(c)) {
				has_special = true;
				// A font table that left out the special-character font draws these bytes as nothing.
				if (special != nullptr) {
					if (pass == 1) {
						gr_string_cfnt(px * fx + x,
							(f->getAscender() - static_cast<float>(special->height) + f->getTopOffset() + py) * fy + y,
							s_pos, s_pos + 1, special, f, resize_mode, scale);
					}
					const int index = cfnt_glyph_index(special, c);
					const int spacing = index < 0 ? special->default_spacing : special->chars[index].spacing;
					px += static_cast<float>(spacing) / fx;
				}
			} else {
				if (pass == 0) {
					path->drawText(px * fx, py + f->getTopOffset(), s_pos, s_pos + run);
				}
				px += path->measureText(0.0f, 0.0f, s_pos, s_pos + run) / fx;
			}
			s_pos += run;
			left -= run;
		}
		if (pass == 0) {
			// The TrueType text goes out before any bitmap glyph is drawn over it.
			gr_path_end(path);
		}
	}
}

} // namespace

void gr_string_cfnt(float x, float y, const char* text, const char* text_end, cfnt_font* font_data,
	const font::HCFont* font_object, int resize_mode, float scale)
{
	if (stub_renderer_active() || text == nullptr || font_data == nullptr) {
		return;
	}
	graphics::DebugScope group("Render CFNT string");

	material mat;
	mat.set_blend_mode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	mat.set_texture_map(TM_BASE, font_data->bitmap);
	mat.set_texture_type(TEX_TYPE_AABITMAP);
	mat.set_depth_mode(ZBUFFER_TYPE_NONE);
	mat.set_cull_mode(false);
	const color& active = gr_active_color();
	mat.set_color(active.red, active.green, active.blue, active.alpha);

	int bw = 0;
	int bh = 0;
	bm_get_info(font_data->bitmap, &bw, &bh);
	// An atlas without a size maps no glyph; nothing could be drawn from it.
	if (bw <= 0 || bh <= 0) {
		return;
	}

	const bool resized = is_resized(resize_mode);
	const float clip_left = static_cast<float>(resized ? gr_screen.clip_left_unscaled : gr_screen.clip_left);
	const float clip_right = static_cast<float>(resized ? gr_screen.clip_right_unscaled : gr_screen.clip_right);
	const float clip_top = static_cast<float>(resized ? gr_screen.clip_top_unscaled : gr_screen.clip_top);
	const float clip_bottom = static_cast<float>(resized ? gr_screen.clip_bottom_unscaled : gr_screen.clip_bottom);
	const float origin_x = static_cast<float>(resized ? gr_screen.offset_x_unscaled : gr_screen.offset_x);
	const float origin_y = static_cast<float>(resized ? gr_screen.offset_y_unscaled : gr_screen.offset_y);

	gr_set_2d_matrix();
	const float s = cfnt_draw_scale(font_object, scale);
	const float font_height = static_cast<float>(font_data->height);
	const float tab_width = font_object != nullptr ? font_object->getTabWidth() : 0.0f;

	GlyphBatch batch(&mat);
	float px = x;
	float py = y;
	for (const char* p = text; p < text_end && *p != '\0'; ++p) {
		const char c = *p;
		if (c == '\n') {
			py += s * font_height;
			px = x;
			continue;
		}
		float advance;
		if (c == '\t') {
			advance = s * tab_width;
		} else {
			const int i = cfnt_glyph_index(font_data, c);
			if (i < 0) {
				advance = s * static_cast<float>(font_data->default_spacing);
			} else {
				// Kerning looks only at the next byte of this text, never past its end.
				const char next = p + 1 < text_end ? p[1] : '\0';
				advance = s * static_cast<float>(cfnt_glyph_spacing(font_data, i, next));

				const cfnt_char& ch = font_data->chars[i];
				const float w = s * static_cast<float>(ch.byte_width);
				const float h = s * font_height;
				if (!(px > clip_right || px + w < clip_left || py > clip_bottom || py + h < clip_top)) {
					float x1 = px + origin_x;
					float y1 = py + origin_y;
					float x2 = x1 + w;
					float y2 = y1 + h;
					if (resized) {
						gr_resize_screen_pos_float(&x1, &y1, nullptr, nullptr, resize_mode);
						gr_resize_screen_pos_float(&x2, &y2, nullptr, nullptr, resize_mode);
					}
					const float u = static_cast<float>(font_data->atlas_u[i]);
					const float v = static_cast<float>(font_data->atlas_v[i]);
					const float ul = u / static_cast<float>(bw);
					const float vt = v / static_cast<float>(bh);
					const float ur = (u + static_cast<float>(ch.byte_width)) / static_cast<float>(bw);
					const float vb = (v + font_height) / static_cast<float>(bh);
					batch.add({x1, y1, ul, vt});
					batch.add({x1, y2, ul, vb});
					batch.add({x2, y1, ur, vt});
					batch.add({x1, y2, ul, vb});
					batch.add({x2, y1, ur, vt});
					batch.add({x2, y2, ur, vb});
				}
			}
		}
		px += advance;
	}
	batch.flush();
	gr_end_2d_matrix();
}

void gr_string(float x, float y, const char* text, int resize_mode, float scale, int length)
{
	if (stub_renderer_active()) {
		return;
	}
	graphics::DebugScope group("Render string");
	HCO_ASSERT_MSG(text != NULL, "NULL pointer passed to gr_string!");
	if (text == nullptr) {
		return;
	}

	using font::FontManager;
	const int current = FontManager::getCurrentFontIndex();
	if (!FontManager::isFontNumberValid(current) || text[0] == '\0') {
		return;
	}
	// A length past the NUL ends at the NUL: the text is never read beyond its end.
	const size_t size = length < 0 ? strlen(text) : strnlen(text, static_cast<size_t>(length));

	const font::HCFont* f = FontManager::getFont(current);
	switch (f->getKind()) {
	case font::CFNT_FONT: {
		const auto* bitmap_font = static_cast<const font::CFNTFont*>(f);
		gr_string_cfnt(x, y, text, text + size, bitmap_font->getFontData(), f, resize_mode, scale);
		break;
	}
	case font::NVG_FONT:
		gr_string_ttf(x, y, text, size, static_cast<const font::NVGFont*>(f), resize_mode, scale);
		break;
	default:
		dialogs_report_error(LOCATION, "Invalid type enumeration for font \"%s\". Get a coder!", f->getName().c_str());
		break;
	}
}

void gr_string_outlined(int x, int y, const char* text, float scale)
{
	gr_set_color_record(&editor_outline_colors.outline);
	for (int dx = -2; dx <= 2; ++dx) {
		for (int dy = -2; dy <= 2; ++dy) {
			if (dx == 0 && dy == 0) {
				continue;
			}
			gr_string(static_cast<float>(x + dx), static_cast<float>(y + dy), text, GR_RESIZE_FULL, scale, -1);
		}
	}
	gr_set_color_record(&editor_outline_colors.text);
	gr_string(static_cast<float>(x), static_cast<float>(y), text, GR_RESIZE_FULL, scale, -1);
}
