// The path renderer over our NanoVG stand-in and its render back end, seen through the recording
// renderer: the nine materials, the draws and uniform blocks of convex fills, stencil fills, strokes
// and text, textures as bitmaps, and the 2D shapes with their resize and render-target transforms.

#include "graphics/paths/path_fixture.h"
#include "graphics/shapes.h"

#include "bmpman/bmpman.h"
#include "scripting/api/libs/graphics.h"
#include "util/recording_presenter.h"
#include "util/scoped_value.h"
#include "util/test_environment.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace {

using graphics::paths::NanoVGRenderer;
using graphics::paths::NanoVGUniformData;
using test::PathTest;
using Strings = std::vector<std::string>;

constexpr float PI_F = 3.14159265358979323846f;
const char* const DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Material slots of NanoVGRenderer::getMaterial.
enum { TRIANGLES, CONVEX_FILL, CONVEX_FRINGE, FILL_STENCIL, FILL_AA, FILL_COVER, STROKE_STENCIL, STROKE_AA, STROKE_CLEAR };

std::vector<unsigned char> read_bytes(const char* path)
{
	std::ifstream file(path, std::ios::binary);
	return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct Box {
	float minx = 1e9f;
	float miny = 1e9f;
	float maxx = -1e9f;
	float maxy = -1e9f;
};

Box box_of(const std::vector<NVGvertex>& verts, size_t first, size_t count)
{
	Box b;
	for (size_t i = first; i < first + count && i < verts.size(); ++i) {
		b.minx = std::min(b.minx, verts[i].x);
		b.miny = std::min(b.miny, verts[i].y);
		b.maxx = std::max(b.maxx, verts[i].x);
		b.maxy = std::max(b.maxy, verts[i].y);
	}
	return b;
}

class PathRendering : public PathTest {
  protected:
	const void* material_of(size_t draw) { return renderer().calls_of("render_nanovg").at(draw).pointers.at(0); }
	const void* material(int slot) { return &backend()->getMaterial(slot); }
};

TEST_F(PathRendering, TheBackEndPreparesItsBufferMaterialsAndFontAtlas)
{
	// Made at init: before the fixture cleared the calls, so look at the back end itself.
	EXPECT_TRUE(backend()->getVertexBuffer().isValid());
	EXPECT_EQ(renderer().buffer(backend()->getVertexBuffer()).usage, BufferUsageHint::Streaming);
	const auto* atlas = backend()->getTexture(1);
	ASSERT_NE(atlas, nullptr) << "the font atlas is texture 1";
	EXPECT_EQ(atlas->type, NVG_TEXTURE_ALPHA);
	EXPECT_EQ(atlas->width, 512);
	ubyte flags = 0;
	int w = 0;
	bm_get_info(atlas->bitmap, &w, nullptr, &flags);
	EXPECT_EQ(w, 512);
	EXPECT_NE(flags & BMP_AABITMAP, 0);

	for (int slot = TRIANGLES; slot <= STROKE_CLEAR; ++slot) {
		const nanovg_material& mat = backend()->getMaterial(slot);
		EXPECT_EQ(mat.get_shader_type(), SDR_TYPE_NANOVG) << slot;
		EXPECT_EQ(mat.get_blend_mode(), ALPHA_BLEND_PREMULTIPLIED) << slot;
		EXPECT_EQ(mat.get_depth_mode(), ZBUFFER_TYPE_NONE) << slot;
		EXPECT_EQ(mat.get_texture_map(TM_BASE), -1) << slot;
	}
	for (int slot : {TRIANGLES, CONVEX_FILL, CONVEX_FRINGE}) {
		EXPECT_FALSE(backend()->getMaterial(slot).is_stencil_enabled()) << slot;
	}
	const auto& stencil = backend()->getMaterial(FILL_STENCIL);
	EXPECT_TRUE(stencil.is_stencil_enabled());
	EXPECT_EQ(stencil.get_stencil_mask(), 0xFFu);
	EXPECT_EQ(stencil.get_stencil_func().compare, ComparisonFunction::Always);
	EXPECT_EQ(stencil.get_stencil_func().mask, 0xFFu);
	EXPECT_EQ(stencil.get_front_stencil_op().depth_pass, StencilOperation::IncrementWrap);
	EXPECT_EQ(stencil.get_back_stencil_op().depth_pass, StencilOperation::DecrementWrap);
	EXPECT_FALSE(stencil.get_color_mask()[0]);
	EXPECT_EQ(backend()->getMaterial(FILL_AA).get_stencil_func().compare, ComparisonFunction::Equal);
	EXPECT_EQ(backend()->getMaterial(FILL_COVER).get_stencil_func().compare, ComparisonFunction::NotEqual);
	EXPECT_EQ(backend()->getMaterial(FILL_COVER).get_front_stencil_op().stencil_fail, StencilOperation::Zero);
	EXPECT_EQ(backend()->getMaterial(STROKE_STENCIL).get_front_stencil_op().depth_pass, StencilOperation::Increment);
	EXPECT_TRUE(backend()->getMaterial(STROKE_AA).get_color_mask()[3]);
	EXPECT_FALSE(backend()->getMaterial(STROKE_CLEAR).get_color_mask()[1]);
	EXPECT_EQ(backend()->getMaterial(STROKE_CLEAR).get_back_stencil_op().depth_pass, StencilOperation::Zero);
}

TEST_F(PathRendering, AFilledRectangleIsOneConvexFillWithOneUniformBlock)
{
	gr_rect(10, 20, 100, 50);

	EXPECT_EQ(renderer().calls_of("set_viewport").at(0).args, "0, 0, 1024, 768");
	EXPECT_EQ(renderer().count("update_buffer_data"), 1u);
	EXPECT_EQ(draws(), (Strings{"5:4", "4:10"})) << "a fan of the corners, a strip of the fringe";
	EXPECT_EQ(material_of(0), material(CONVEX_FILL));
	EXPECT_EQ(material_of(1), material(CONVEX_FRINGE));
	ASSERT_EQ(renderer().count("bind_uniform_buffer"), 1u);
	EXPECT_EQ(renderer().calls_of("bind_uniform_buffer")[0].args.substr(0, 2), "2,");
	const NanoVGUniformData u = bound_uniforms().at(0);
	EXPECT_EQ(u.type, 0);
	EXPECT_FLOAT_EQ(u.strokeThr, -1.0f);
	EXPECT_FLOAT_EQ(u.innerCol[0], 1.0f);
	EXPECT_FLOAT_EQ(u.innerCol[3], 1.0f);
	EXPECT_FLOAT_EQ(u.viewSize[0], 1024.0f);
	EXPECT_FLOAT_EQ(u.viewSize[1], 768.0f);
	EXPECT_FLOAT_EQ(u.scissorExt[0], 512.0f) << "the clip area is the scissor";

	// The fill lies half a pixel inside the rectangle; the fringe straddles its edge.
	const auto verts = uploaded_vertices();
	const Box fill = box_of(verts, 0, 4);
	EXPECT_FLOAT_EQ(fill.minx, 10.5f);
	EXPECT_FLOAT_EQ(fill.maxy, 69.5f);
	const Box fringe = box_of(verts, 4, 10);
	EXPECT_FLOAT_EQ(fringe.minx, 9.5f);
	EXPECT_FLOAT_EQ(fringe.maxx, 110.5f);

	EXPECT_EQ(renderer().open_debug_groups.size(), 0u);
	const auto groups = renderer().calls_of("push_debug_group");
	ASSERT_EQ(groups.size(), 2u);
	EXPECT_EQ(groups[0].args, "\"NanoVG flush\"");
	EXPECT_EQ(groups[1].args, "\"Draw convex fill\"");
}

TEST_F(PathRendering, TwoSubpathsAreAStencilFillWithTwoBlocksAndTheCoverQuad)
{
	auto* p = path();
	p->beginFrame();
	p->beginPath();
	p->rectangle(0, 0, 10, 10);
	p->rectangle(20, 0, 10, 10);
	color red;
	gr_init_color(&red, 255, 0, 0);
	p->setFillColor(&red);
	p->fill();
	p->endFrame();

	EXPECT_EQ(draws(), (Strings{"5:4", "5:4", "4:10", "4:10", "3:6"}));
	EXPECT_EQ(material_of(0), material(FILL_STENCIL));
	EXPECT_EQ(material_of(2), material(FILL_AA));
	EXPECT_EQ(material_of(4), material(FILL_COVER));
	const auto blocks = bound_uniforms();
	ASSERT_EQ(blocks.size(), 2u);
	EXPECT_EQ(blocks[0].type, 2) << "the plain stencil block";
	EXPECT_FLOAT_EQ(blocks[0].strokeThr, -1.0f);
	EXPECT_FLOAT_EQ(blocks[0].innerCol[0], 0.0f);
	EXPECT_EQ(blocks[1].type, 0);
	EXPECT_FLOAT_EQ(blocks[1].innerCol[0], 1.0f);
	EXPECT_FLOAT_EQ(blocks[1].innerCol[1], 0.0f);

	// The cover quad spans the bounds of both rectangles.
	const auto verts = uploaded_vertices();
	ASSERT_GE(verts.size(), 6u);
	const Box quad = box_of(verts, verts.size() - 6, 6);
	EXPECT_FLOAT_EQ(quad.minx, 0.0f);
	EXPECT_FLOAT_EQ(quad.maxx, 30.0f);
	EXPECT_FLOAT_EQ(verts.back().u, 0.5f);
	EXPECT_FLOAT_EQ(verts.back().v, 1.0f);
}

TEST_F(PathRendering, ALineIsAStrokeWithTwoBlocksAndThreePasses)
{
	gr_line(10.0f, 10.0f, 110.0f, 10.0f, GR_RESIZE_NONE);

	const auto d = draws();
	ASSERT_EQ(d.size(), 3u);
	EXPECT_EQ(d[0], d[1]);
	EXPECT_EQ(d[1], d[2]);
	EXPECT_EQ(d[0].substr(0, 2), "4:");
	EXPECT_EQ(material_of(0), material(STROKE_STENCIL));
	EXPECT_EQ(material_of(1), material(STROKE_AA));
	EXPECT_EQ(material_of(2), material(STROKE_CLEAR));
	const auto blocks = bound_uniforms();
	ASSERT_EQ(blocks.size(), 2u);
	// The stencil pass binds the second block (threshold), the anti-aliasing pass the first.
	EXPECT_FLOAT_EQ(blocks[0].strokeThr, 1.0f - 0.5f / 255.0f);
	EXPECT_FLOAT_EQ(blocks[1].strokeThr, -1.0f);
	// Width 1, fringe 1: (0.5 + 0.5) / 1.
	EXPECT_FLOAT_EQ(blocks[1].strokeMult, 1.0f);

	const auto verts = uploaded_vertices();
	const Box b = box_of(verts, 0, verts.size());
	EXPECT_FLOAT_EQ(b.miny, 9.0f);
	EXPECT_FLOAT_EQ(b.maxy, 11.0f);
	EXPECT_FLOAT_EQ(b.minx, 9.0f) << "the butt cap fades over one pixel";
}

TEST_F(PathRendering, EqualEndPointsDrawADotOfRadiusOneAndAHalf)
{
	gr_line(50.0f, 60.0f, 50.0f, 60.0f, GR_RESIZE_NONE);
	const auto d = draws();
	ASSERT_EQ(d.size(), 2u);
	EXPECT_EQ(material_of(0), material(CONVEX_FILL));
	const auto verts = uploaded_vertices();
	const Box fringe = box_of(verts, static_cast<size_t>(std::stoi(d[0].substr(2))), verts.size());
	EXPECT_NEAR(fringe.minx, 48.0f, 0.05f);
	EXPECT_NEAR(fringe.maxx, 52.0f, 0.05f);
}

TEST_F(PathRendering, TheLineRunsUnderTheStubButOtherShapesDoNot)
{
	gr_screen.mode = GraphicsAPI::Stub;
	gr_rect(0, 0, 10, 10);
	gr_circle(5, 5, 10);
	gr_unfilled_circle(5, 5, 10);
	gr_gradient(0, 0, 10, 10);
	gr_arc(5, 5, 4.0f, 0.0f, 90.0f, true);
	gr_curve(0, 0, 5, 0);
	gr_tint_rect(10, 10);
	EXPECT_TRUE(renderer().calls.empty());
	gr_line(0.0f, 0.0f, 10.0f, 10.0f);
	EXPECT_EQ(renderer().count("render_nanovg"), 3u);
}

TEST_F(PathRendering, AGradientOfAnOpaqueColourIsAPlainLine)
{
	gr_gradient(0, 0, 100, 0, GR_RESIZE_NONE);
	auto blocks = bound_uniforms();
	ASSERT_EQ(blocks.size(), 2u);
	EXPECT_FLOAT_EQ(blocks[1].outerCol[3], 1.0f);
	EXPECT_FLOAT_EQ(blocks[1].innerCol[3], 1.0f);

	renderer().clear_calls();
	gr_init_alpha_color(&gr_screen.current_color, 255, 255, 255, 200);
	gr_gradient(0, 0, 100, 0, GR_RESIZE_NONE);
	blocks = bound_uniforms();
	ASSERT_EQ(blocks.size(), 2u);
	EXPECT_NEAR(blocks[1].innerCol[3], 200.0f / 255.0f, 1e-6f);
	EXPECT_FLOAT_EQ(blocks[1].outerCol[3], 0.0f) << "fades out towards the end";
	EXPECT_FLOAT_EQ(blocks[1].feather, 100.0f) << "over the whole length";
}

TEST_F(PathRendering, ARectangleTurnsAboutItsCentre)
{
	gr_rect(0, 0, 100, 20, GR_RESIZE_NONE, 0.0f);
	Box flat = box_of(uploaded_vertices(), 0, 4);
	EXPECT_NEAR(flat.maxx, 99.5f, 1e-3f);

	renderer().clear_calls();
	gr_rect(0, 0, 100, 20, GR_RESIZE_NONE, PI_F / 2.0f);
	Box turned = box_of(uploaded_vertices(), 0, 4);
	EXPECT_NEAR(turned.minx, 40.5f, 1e-3f);
	EXPECT_NEAR(turned.maxx, 59.5f, 1e-3f);
	EXPECT_NEAR(turned.miny, -39.5f, 1e-3f);
	EXPECT_NEAR(turned.maxy, 59.5f, 1e-3f);
}

TEST_F(PathRendering, ArcsIgnoreTheOrderOfTheirAngles)
{
	gr_arc(100, 100, 50.0f, 0.0f, 90.0f, false);
	const auto forward = uploaded_vertices();
	renderer().clear_calls();
	gr_arc(100, 100, 50.0f, 90.0f, 0.0f, false);
	const auto backward = uploaded_vertices();
	ASSERT_EQ(forward.size(), backward.size());
	for (size_t i = 0; i < forward.size(); ++i) {
		EXPECT_FLOAT_EQ(forward[i].x, backward[i].x);
		EXPECT_FLOAT_EQ(forward[i].y, backward[i].y);
	}
	// Clockwise from 0 to 90 degrees: the quarter below and right of the centre.
	const Box b = box_of(forward, 0, forward.size());
	EXPECT_GT(b.miny, 98.0f);
	EXPECT_GT(b.minx, 98.0f);
	EXPECT_NEAR(b.maxx, 151.0f, 0.6f);
}

TEST_F(PathRendering, AnUnknownCurveDirectionDrawsNothingAndLeavesNoFrameOpen)
{
	gr_curve(10, 10, 20, 4);
	EXPECT_TRUE(renderer().calls.empty());
	EXPECT_FALSE(path()->inFrame());
	gr_curve(10, 10, 20, 3);
	EXPECT_EQ(renderer().count("render_nanovg"), 3u);
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(PathRendering, ASecondBeginFrameIsReportedWithTheOriginalWording)
{
	path()->beginFrame();
	path()->beginFrame();
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("beginFrame() was called withoug ending previous frame!"),
		std::string::npos);
	path()->endFrame();
}

TEST_F(PathRendering, ShapesInARenderTargetAreFlippedUpright)
{
	gr_screen.current_render_target = 7;
	gr_line(0.0f, 10.0f, 100.0f, 10.0f, GR_RESIZE_NONE);
	const Box b = box_of(uploaded_vertices(), 0, uploaded_vertices().size());
	EXPECT_FLOAT_EQ(b.miny, 757.0f);
	EXPECT_FLOAT_EQ(b.maxy, 759.0f);
}

TEST_F(PathRendering, TheResizeModeScalesAndTheClipOriginMoves)
{
	gr_screen.nonstandard_size = true;
	test::ScopedValue<float> sx(full_scale_x, 2.0f);
	test::ScopedValue<float> sy(full_scale_y, 2.0f);
	gr_screen.offset_x_unscaled = 5;
	gr_screen.offset_y_unscaled = 0;
	gr_line(0.0f, 10.0f, 100.0f, 10.0f, GR_RESIZE_FULL);
	const Box b = box_of(uploaded_vertices(), 0, uploaded_vertices().size());
	// (x + 5) * 2; one unit wide, so two pixels on the screen, and the one-pixel fringe around them.
	EXPECT_FLOAT_EQ(b.miny, 18.5f);
	EXPECT_FLOAT_EQ(b.maxy, 21.5f);
	EXPECT_FLOAT_EQ(b.maxx, 211.0f);
}

TEST_F(PathRendering, ScriptedDrawingUsesTheScriptingColourAndWidth)
{
	test::ScopedValue<bool> drawing(lua_graphics_drawing, true);
	test::ScopedValue<float> width(lua_graphics_line_width, 4.0f);
	gr_init_color(&lua_graphics_color, 0, 255, 0);
	gr_line(0.0f, 10.0f, 100.0f, 10.0f, GR_RESIZE_NONE);
	const auto blocks = bound_uniforms();
	ASSERT_EQ(blocks.size(), 2u);
	EXPECT_FLOAT_EQ(blocks[1].innerCol[0], 0.0f);
	EXPECT_FLOAT_EQ(blocks[1].innerCol[1], 1.0f);
	EXPECT_FLOAT_EQ(blocks[1].strokeMult, 2.5f) << "(4 / 2 + 1 / 2) / 1";
}

TEST_F(PathRendering, TheTintFillsTheClipArea)
{
	gr_screen.current_tint = {10, 20, 30, 128};
	gr_tint_rect(64, 32);
	const auto u = bound_uniforms().at(0);
	EXPECT_NEAR(u.innerCol[3], 128.0f / 255.0f, 1e-6f);
	EXPECT_NEAR(u.innerCol[0], 10.0f / 255.0f * u.innerCol[3], 1e-6f) << "premultiplied";
}

TEST_F(PathRendering, AFrameWithoutCallsTouchesNoBufferAndNoViewport)
{
	path()->beginFrame();
	path()->endFrame();
	EXPECT_EQ(renderer().count("set_viewport"), 0u);
	EXPECT_EQ(renderer().count("update_buffer_data"), 0u);
	EXPECT_EQ(renderer().count("push_debug_group"), 0u);
}

TEST_F(PathRendering, TexturesAreBitmapsWhoseIdsAreNeverReused)
{
	NVGcontext* ctx = path()->context();
	std::vector<unsigned char> pixels(4 * 4 * 4, 255);
	const int first = nvgCreateImageRGBA(ctx, 4, 4, 0, pixels.data());
	EXPECT_EQ(first, 2) << "the font atlas took 1";
	const int bitmap = backend()->getTexture(first)->bitmap;
	EXPECT_TRUE(bm_is_valid(bitmap));
	nvgDeleteImage(ctx, first);
	EXPECT_EQ(backend()->getTexture(first), nullptr);
	EXPECT_FALSE(bm_is_valid(bitmap)) << "deleting the texture releases its bitmap";
	EXPECT_EQ(nvgCreateImageRGBA(ctx, 4, 4, 0, pixels.data()), 3);

	// Unsupported flags are reported; the texture is made all the same.
	const int repeat = nvgCreateImageRGBA(ctx, 2, 2, NVG_IMAGE_REPEATX | NVG_IMAGE_GENERATE_MIPMAPS, nullptr);
	EXPECT_EQ(repeat, 4);
	ASSERT_EQ(presenter->boxes.size(), 2u);
	EXPECT_NE(presenter->boxes[0].message.find("Repeat X is not supported yet!"), std::string::npos);
	EXPECT_NE(presenter->boxes[1].message.find("Generate Mipmaps is not supported yet!"), std::string::npos);

	// An update copies and uploads the whole image.
	renderer().clear_calls();
	std::vector<unsigned char> other(4 * 4 * 4, 9);
	nvgUpdateImage(ctx, 3, other.data());
	const auto updates = renderer().calls_of("update_texture");
	ASSERT_EQ(updates.size(), 1u);
	EXPECT_EQ(updates[0].args.substr(updates[0].args.find(',') + 2, 2), "32");
	EXPECT_EQ(updates[0].data, other);
}

TEST_F(PathRendering, AnImagePaintSamplesItsTextureLayer)
{
	NVGcontext* ctx = path()->context();
	std::vector<unsigned char> pixels(8 * 8 * 4, 255);
	const int image = nvgCreateImageRGBA(ctx, 8, 8, NVG_IMAGE_PREMULTIPLIED, pixels.data());
	path()->beginFrame();
	path()->beginPath();
	path()->rectangle(0, 0, 8, 8);
	path()->setFillPaint(nvgImagePattern(ctx, 0, 0, 8, 8, 0.0f, image, 1.0f));
	path()->fill();
	path()->endFrame();
	const auto u = bound_uniforms().at(0);
	EXPECT_EQ(u.type, 1);
	EXPECT_EQ(u.texType, 0) << "premultiplied RGBA";
	EXPECT_FLOAT_EQ(u.extent[0], 8.0f);
	const auto* mat = static_cast<const nanovg_material*>(material_of(0));
	EXPECT_EQ(mat->get_texture_map(TM_BASE), backend()->getTexture(image)->bitmap);
}

TEST_F(PathRendering, AnUnknownImageLeavesAGradientBlockAndTrianglesAssert)
{
	NVGpaint paint = nvgLinearGradient(path()->context(), 0, 0, 1, 1, nvgRGBAf(1, 1, 1, 1), nvgRGBAf(1, 1, 1, 1));
	paint.image = 99;
	NVGscissor scissor{};
	scissor.extent[0] = scissor.extent[1] = -1.0f;
	NVGvertex verts[3] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}};
	NVGpath one{};
	one.fill = verts;
	one.nfill = 3;
	one.convex = 1;
	float bounds[4] = {0, 0, 1, 1};
	backend()->renderViewport(1024, 768);
	backend()->renderFill(&paint, &scissor, 1.0f, bounds, &one, 1);
	ASSERT_EQ(backend()->getUniforms().size(), 1u);
	const NanoVGUniformData& u = backend()->getUniforms()[0];
	EXPECT_EQ(u.type, 0);
	EXPECT_FLOAT_EQ(u.paintMat[0], 0.0f);
	EXPECT_FLOAT_EQ(u.scissorExt[0], 1.0f) << "no scissor";
	EXPECT_TRUE(presenter->boxes.empty());

	backend()->renderTriangles(&paint, &scissor, verts, 3);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Failed to convert paint, probably caused by an invalid texture handle."),
		std::string::npos);
	EXPECT_EQ(backend()->getUniforms().back().type, 3);
	backend()->renderCancel();
	EXPECT_TRUE(backend()->getCalls().empty());
}

TEST_F(PathRendering, EmptyRequestsAreLoggedAndIgnored)
{
	NVGpaint paint{};
	NVGscissor scissor{};
	backend()->renderFill(&paint, &scissor, 1.0f, nullptr, nullptr, 0);
	backend()->renderStroke(&paint, &scissor, 1.0f, 1.0f, nullptr, 0);
	backend()->renderTriangles(&paint, &scissor, nullptr, 0);
	EXPECT_TRUE(backend()->getCalls().empty());
	EXPECT_TRUE(logged("NanoVG asked us to render filled triangles but no paths were supplied!"));
	EXPECT_TRUE(logged("NanoVG asked us to render stroke triangles but no paths were supplied!"));
	EXPECT_TRUE(logged("NanoVG asked us to render triangles but no vertices were supplied!"));
}

TEST_F(PathRendering, TextIsDrawnFromTheAlphaAtlasAsTriangles)
{
	auto bytes = read_bytes(DEJAVU);
	ASSERT_FALSE(bytes.empty()) << "fonts-dejavu-core is needed (scripts/setup)";
	const int font = path()->createFontMem("DejaVuSans.ttf", bytes.data(), static_cast<int>(bytes.size()), false);
	ASSERT_GE(font, 0);
	EXPECT_LT(path()->createFontMem("garbage", bytes.data(), 11, false), 0);

	path()->beginFrame();
	path()->setFont(font);
	path()->setFontSize(20.0f);
	path()->resetTextAlign();
	const float advance = path()->drawText(10.0f, 10.0f, "Hi");
	path()->endFrame();
	EXPECT_NEAR(advance - 10.0f, path()->measureText(0, 0, "Hi"), 0.01f);
	EXPECT_GT(advance, 20.0f);

	const auto updates = renderer().calls_of("update_texture");
	ASSERT_EQ(updates.size(), 1u);
	EXPECT_EQ(updates[0].args.substr(updates[0].args.find(',') + 2), "8, ptr, 512, 512");
	EXPECT_EQ(draws(), (Strings{"3:12"})) << "two glyph quads";
	EXPECT_EQ(material_of(0), material(TRIANGLES));
	EXPECT_EQ(backend()->getMaterial(TRIANGLES).get_texture_type(), TEX_TYPE_AABITMAP);
	const auto u = bound_uniforms().at(0);
	EXPECT_EQ(u.type, 3);
	EXPECT_EQ(u.texType, 2);
	// Top alignment: nothing of the glyphs lies above y.
	const Box b = box_of(uploaded_vertices(), 0, 12);
	EXPECT_GE(b.miny, 10.0f);
	EXPECT_LT(b.miny, 16.0f);

	// Metrics at 20: DejaVu's ascender and descender over its em.
	float ascender = 0.0f;
	float descender = 0.0f;
	float line = 0.0f;
	path()->setFontSize(20.0f);
	path()->textMetrics(&ascender, &descender, &line);
	EXPECT_NEAR(ascender, 20.0f * 1901.0f / 2048.0f, 0.01f);
	EXPECT_NEAR(descender, -20.0f * 483.0f / 2048.0f, 0.01f);
	EXPECT_NEAR(line, ascender - descender, 0.01f);
}

TEST_F(PathRendering, AGlyphMissingFromTheFontIsLogged)
{
	auto bytes = read_bytes(DEJAVU);
	ASSERT_FALSE(bytes.empty());
	const int font = path()->createFontMem("DejaVuSans.ttf", bytes.data(), static_cast<int>(bytes.size()), false);
	path()->beginFrame();
	path()->setFont(font);
	path()->setFontSize(12.0f);
	path()->drawText(0.0f, 0.0f, "\xEE\x80\x80"); // U+E000, private use
	path()->endFrame();
	EXPECT_TRUE(logged("WARNING: A font character is probably missing. Unicode decimal index is 57344."));
}

TEST_F(PathRendering, AFullAtlasMovesToALargerOneThatReplacesItAtTheEndOfTheFrame)
{
	auto bytes = read_bytes(DEJAVU);
	ASSERT_FALSE(bytes.empty());
	const int font = path()->createFontMem("DejaVuSans.ttf", bytes.data(), static_cast<int>(bytes.size()), false);
	path()->beginFrame();
	path()->setFont(font);
	// Large glyphs of many sizes fill 512 x 512 quickly.
	for (int size = 60; size <= 80; size += 4) {
		path()->setFontSize(static_cast<float>(size));
		path()->drawText(0.0f, 0.0f, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
	}
	path()->endFrame();
	EXPECT_EQ(backend()->getTexture(1), nullptr) << "the first atlas is gone";
	ASSERT_EQ(backend()->getTextureCount(), 1u);
	const auto* atlas = backend()->getTexture(2);
	ASSERT_NE(atlas, nullptr);
	EXPECT_EQ(atlas->width, 1024);
	EXPECT_EQ(atlas->type, NVG_TEXTURE_ALPHA);
}

} // namespace
