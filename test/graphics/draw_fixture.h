#pragma once
// What the drawing tests share: the recording renderer posing as OpenGL, a started bitmap manager
// for user bitmaps, a fresh immediate buffer, and each draw call captured while its arguments are
// alive (a copy of the material's base state, the layout, and the vertex bytes it draws).

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/render.h"
#include "render/3d.h"
#include "util/recording_presenter.h"
#include "util/recording_renderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace test {

struct CapturedDraw {
	std::string name;
	primitive_type prim = PRIM_TYPE_POINTS;
	int first = 0;
	int count = 0;
	material mat;
	vertex_layout layout;
	// The drawn vertices, count x the layout's stride.
	std::vector<std::uint8_t> bytes;

	size_t stride() const { return layout.get_vertex_stride(); }

	template <typename T>
	T vertex_at(int i) const
	{
		T value{};
		memcpy(&value, bytes.data() + static_cast<size_t>(i) * stride(), sizeof(T));
		return value;
	}

	// The layout's components as (kind, offset) pairs, in order.
	std::vector<std::pair<int, size_t>> components() const
	{
		std::vector<std::pair<int, size_t>> out;
		for (size_t i = 0; i < layout.get_num_vertex_components(); ++i) {
			const auto* c = layout.get_vertex_component(i);
			out.emplace_back(c->format, c->offset);
		}
		return out;
	}
};

class DrawTest : public testing::Test {
  protected:
	DrawTest()
	{
		presenter->setDefaultAnswer(0);
		forget_immediate_buffer();
		gr_screen.mode = GraphicsAPI::OpenGL;
		set_screen(1024, 768);
		gr_screen.current_render_target = -1;
		gr_screen.nonstandard_size = false;
		reset_matrices();
		gr_init_alpha_color(&gr_screen.current_color, 10, 20, 30, 128);
		bm_reset();
		renderer->clear_calls();
		renderer->on_call = [this](const RecordedCall& call) { capture(call); };
	}
	~DrawTest() override
	{
		renderer->on_call = nullptr;
		bm_close();
		forget_immediate_buffer();
		while (instance_depth > 0) {
			g3_done_instance(false);
		}
		if (G3_count > 0) {
			g3_end_frame();
		}
		G3_count = 0;
		reset_matrices();
	}

	// No view, projection or model matrices set, whatever an earlier test left.
	static void reset_matrices()
	{
		gr_matrix_init();
		htl_view_matrix_set = false;
		htl_projection_matrix_set = false;
		modelview_matrix_depth = 1;
	}

	static void forget_immediate_buffer()
	{
		gr_immediate_buffer_handle = gr_buffer_handle::invalid();
		immediate_buffer_offset = 0;
		immediate_buffer_size = 0;
	}

	// A screen of one base resolution without scaling, the clip area the whole screen.
	static void set_screen(int w, int h)
	{
		gr_screen.max_w = w;
		gr_screen.max_h = h;
		gr_screen.offset_x = gr_screen.offset_y = 0;
		gr_screen.offset_x_unscaled = gr_screen.offset_y_unscaled = 0;
		gr_screen.clip_width = gr_screen.clip_width_unscaled = w;
		gr_screen.clip_height = gr_screen.clip_height_unscaled = h;
		gr_screen.clip_left = gr_screen.clip_top = 0;
		gr_screen.clip_left_unscaled = gr_screen.clip_top_unscaled = 0;
		gr_screen.clip_right = gr_screen.clip_right_unscaled = w - 1;
		gr_screen.clip_bottom = gr_screen.clip_bottom_unscaled = h - 1;
		gr_screen.aspect = 1.0f;
	}

	// A w x h user bitmap of the depth over pixels the fixture keeps.
	int make_bitmap(int w, int h, int bpp = 32)
	{
		m_pixels.push_back(std::make_unique<std::vector<ubyte>>(static_cast<size_t>(w * h * 4), 0));
		const int handle = bm_create(bpp, w, h, m_pixels.back()->data(), bpp == 8 ? BMP_AABITMAP : 0);
		EXPECT_GE(handle, 0);
		return handle;
	}

	// The draws of one renderer operation (all draws when the name is empty).
	std::vector<CapturedDraw> draws_of(const std::string& name = "") const
	{
		std::vector<CapturedDraw> out;
		for (const auto& d : draws) {
			if (name.empty() || d.name == name) {
				out.push_back(d);
			}
		}
		return out;
	}

	size_t count(const std::string& name) { return renderer->count(name); }

	std::vector<std::string> debug_groups()
	{
		std::vector<std::string> out;
		for (const auto& call : renderer->calls_of("push_debug_group")) {
			out.push_back(call.args);
		}
		return out;
	}

	bool reported(const std::string& text)
	{
		for (const auto& box : presenter->boxes) {
			if (box.message.find(text) != std::string::npos) {
				return true;
			}
		}
		return false;
	}

	ScopedRecordingRenderer renderer;
	ScopedPresenter presenter;
	std::vector<CapturedDraw> draws;

  private:
	static std::vector<std::string> split(const std::string& args)
	{
		std::vector<std::string> out;
		std::stringstream stream(args);
		std::string item;
		while (std::getline(stream, item, ',')) {
			if (!item.empty() && item[0] == ' ') {
				item.erase(0, 1);
			}
			out.push_back(item);
		}
		return out;
	}

	void capture(const RecordedCall& call)
	{
		const bool immediate = call.name == "render_primitives";
		const bool buffered = call.name == "render_primitives_batched" || call.name == "render_primitives_particle" ||
							  call.name == "render_primitives_distortion";
		if (!immediate && !buffered) {
			return;
		}
		const auto args = split(call.args);
		CapturedDraw d;
		d.name = call.name;
		d.mat = *static_cast<const material*>(call.pointers[0]);
		d.layout = *static_cast<const vertex_layout*>(call.pointers[1]);
		d.prim = static_cast<primitive_type>(std::stoi(args[1]));
		d.first = std::stoi(args[3]);
		d.count = std::stoi(args[4]);
		const int buffer = std::stoi(args[5]);
		const size_t byte_offset = (immediate ? std::stoul(args[6]) : 0) + static_cast<size_t>(d.first) * d.stride();
		const size_t size = static_cast<size_t>(d.count) * d.stride();
		if (buffer >= 0) {
			const auto& contents = renderer->buffers.at(static_cast<size_t>(buffer)).contents;
			if (byte_offset + size <= contents.size()) {
				d.bytes.assign(contents.begin() + static_cast<long>(byte_offset),
					contents.begin() + static_cast<long>(byte_offset + size));
			}
		}
		draws.push_back(std::move(d));
	}

	std::vector<std::unique_ptr<std::vector<ubyte>>> m_pixels;
};

} // namespace test
