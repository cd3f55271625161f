#pragma once
// A recording renderer that draws with OpenGL's rules on a 1024x768 screen, the bitmap manager and a
// uniform buffer manager, and the path renderer over them; all forgotten again afterwards.

#include "bmpman/bmpman_fixture.h"
#include "graphics/2d.h"
#include "graphics/paths/NanoVGRenderer.h"
#include "graphics/paths/PathRenderer.h"
#include "util/recording_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace test {

class PathTest : public BitmapTest {
  protected:
	void SetUp() override
	{
		BitmapTest::SetUp();
		m_renderer = std::make_unique<ScopedRecordingRenderer>();
		(*m_renderer)->int_properties[gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT] = 4;
		gr_screen.mode = GraphicsAPI::OpenGL;
		gr_screen.max_w = 1024;
		gr_screen.max_h = 768;
		gr_screen.clip_width = gr_screen.clip_width_unscaled = 1024;
		gr_screen.clip_height = gr_screen.clip_height_unscaled = 768;
		gr_screen.offset_x = gr_screen.offset_y = 0;
		gr_screen.current_render_target = -1;
		gr_screen.nonstandard_size = false;
		gr_screen.line_width = 1.0f;
		gr_init_color(&gr_screen.current_color, 255, 255, 255);
		gr_init_uniform_buffer_manager();
		graphics::paths::PathRenderer::init();
		renderer().clear_calls();
	}

	void TearDown() override
	{
		graphics::paths::PathRenderer::shutdown();
		gr_shutdown_uniform_buffer_manager();
		m_renderer.reset();
		BitmapTest::TearDown();
	}

	RecordingRenderer& renderer() { return m_renderer->get(); }
	graphics::paths::PathRenderer* path() { return graphics::paths::PathRenderer::instance(); }
	graphics::paths::NanoVGRenderer* backend() { return path()->backend(); }

	// The uniform blocks bound, in order.
	std::vector<graphics::paths::NanoVGUniformData> bound_uniforms()
	{
		std::vector<graphics::paths::NanoVGUniformData> result;
		for (const auto& call : renderer().calls_of("bind_uniform_buffer")) {
			graphics::paths::NanoVGUniformData data;
			memset(&data, 0, sizeof(data));
			if (call.data.size() == sizeof(data)) {
				memcpy(&data, call.data.data(), sizeof(data));
			}
			result.push_back(data);
		}
		return result;
	}

	// The vertices of the last upload.
	std::vector<NVGvertex> uploaded_vertices()
	{
		const auto uploads = renderer().calls_of("update_buffer_data");
		std::vector<NVGvertex> result;
		if (uploads.empty()) {
			return result;
		}
		const auto& bytes = uploads.back().data;
		result.resize(bytes.size() / sizeof(NVGvertex));
		if (!result.empty()) {
			memcpy(result.data(), bytes.data(), result.size() * sizeof(NVGvertex));
		}
		return result;
	}

	// "render_nanovg" calls as "<prim>:<count>" (the primitive number and the vertex count).
	std::vector<std::string> draws()
	{
		std::vector<std::string> result;
		for (const auto& call : renderer().calls_of("render_nanovg")) {
			// Arguments: material, prim, layout, offset, count, buffer.
			std::vector<std::string> parts;
			std::string rest = call.args;
			size_t pos = 0;
			while ((pos = rest.find(", ")) != std::string::npos) {
				parts.push_back(rest.substr(0, pos));
				rest = rest.substr(pos + 2);
			}
			parts.push_back(rest);
			result.push_back(parts.size() >= 5 ? parts[1] + ":" + parts[4] : call.args);
		}
		return result;
	}

  private:
	std::unique_ptr<ScopedRecordingRenderer> m_renderer;
};

} // namespace test
