#include "graphics/paths/NanoVGRenderer.h"

#include "bmpman/bmpman.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "tracing/tracing.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

extern "C" void nanovg_log_printf(const char* format, ...)
{
	char text[1024];
	va_list args;
	va_start(args, format);
	vsnprintf(text, sizeof(text), format, args);
	va_end(args);
	outwnd_log("%s", text);
}

namespace graphics {
namespace paths {

namespace {

NanoVGRenderer* backend(void* uptr)
{
	return static_cast<NanoVGRenderer*>(uptr);
}

// A 2x3 transform as the three vec4 columns of a std140 mat3.
void pack_matrix(float* out, const float* t)
{
	out[0] = t[0];
	out[1] = t[1];
	out[2] = 0.0f;
	out[3] = 0.0f;
	out[4] = t[2];
	out[5] = t[3];
	out[6] = 0.0f;
	out[7] = 0.0f;
	out[8] = t[4];
	out[9] = t[5];
	out[10] = 1.0f;
	out[11] = 0.0f;
}

void premultiplied(float* out, const NVGcolor& c)
{
	out[0] = c.r * c.a;
	out[1] = c.g * c.a;
	out[2] = c.b * c.a;
	out[3] = c.a;
}

void stencil_material(nanovg_material& mat, ComparisonFunction func, StencilOperation front_fail,
	StencilOperation front_depth_fail, StencilOperation front_pass, StencilOperation back_fail,
	StencilOperation back_depth_fail, StencilOperation back_pass, bool colour)
{
	mat.set_stencil_test(true);
	mat.set_stencil_mask(0xFF);
	mat.set_stencil_func(func, 0, 0xFF);
	mat.set_front_stencil_op(front_fail, front_depth_fail, front_pass);
	mat.set_back_stencil_op(back_fail, back_depth_fail, back_pass);
	mat.set_color_mask(colour, colour, colour, colour);
}

} // namespace

int NanoVGRenderer::renderCreate()
{
	try {
		vertexBuffer = gr_screen.create_buffer(BufferType::Vertex, BufferUsageHint::Streaming, false);
		vertexLayout.add_vertex_component(vertex_format::SCREEN_POS, sizeof(NVGvertex), 0);
		vertexLayout.add_vertex_component(vertex_format::TEX_COORD2, sizeof(NVGvertex), offsetof(NVGvertex, u));

		for (auto* mat : {&trianglesMaterial, &convexFillMaterial, &convexFringeMaterial, &fillStencilMaterial,
				 &fillAntialiasMaterial, &fillCoverMaterial, &strokeStencilMaterial, &strokeAntialiasMaterial,
				 &strokeClearMaterial}) {
			material_set_nanovg_defaults(mat);
		}
		using C = ComparisonFunction;
		using S = StencilOperation;
		stencil_material(fillStencilMaterial, C::Always, S::Keep, S::Keep, S::IncrementWrap, S::Keep, S::Keep,
			S::DecrementWrap, false);
		stencil_material(fillAntialiasMaterial, C::Equal, S::Keep, S::Keep, S::Keep, S::Keep, S::Keep, S::Keep, true);
		stencil_material(fillCoverMaterial, C::NotEqual, S::Zero, S::Zero, S::Zero, S::Zero, S::Zero, S::Zero, true);
		stencil_material(strokeStencilMaterial, C::Equal, S::Keep, S::Keep, S::Increment, S::Keep, S::Keep,
			S::Increment, true);
		stencil_material(strokeAntialiasMaterial, C::Equal, S::Keep, S::Keep, S::Keep, S::Keep, S::Keep, S::Keep,
			true);
		stencil_material(strokeClearMaterial, C::Always, S::Zero, S::Zero, S::Zero, S::Zero, S::Zero, S::Zero, false);
		return 1;
	} catch (...) {
		return 0;
	}
}

int NanoVGRenderer::renderCreateTexture(int type, int w, int h, int imageFlags, const unsigned char* data)
{
	HCO_ASSERT_MSG((imageFlags & NVG_IMAGE_REPEATX) == 0, "Repeat X is not supported yet!");
	HCO_ASSERT_MSG((imageFlags & NVG_IMAGE_REPEATY) == 0, "Repeat Y is not supported yet!");
	HCO_ASSERT_MSG((imageFlags & NVG_IMAGE_GENERATE_MIPMAPS) == 0, "Generate Mipmaps is not supported yet!");

	const int bpp = type == NVG_TEXTURE_RGBA ? 32 : 8;
	const size_t size = static_cast<size_t>(w > 0 ? w : 0) * static_cast<size_t>(h > 0 ? h : 0) *
						(type == NVG_TEXTURE_RGBA ? 4u : 1u);
	Texture tex;
	tex.data.reset(new uint8_t[size > 0 ? size : 1]());
	if (data != nullptr && size > 0) {
		memcpy(tex.data.get(), data, size);
	}
	tex.bitmap = bm_create(bpp, w, h, tex.data.get(), type == NVG_TEXTURE_ALPHA ? BMP_AABITMAP : 0);

	const int id = ++textureCounter;
	tex.id = id;
	tex.type = type;
	tex.flags = imageFlags;
	tex.width = w;
	tex.height = h;
	textures[id] = std::move(tex);
	return id;
}

int NanoVGRenderer::renderDeleteTexture(int image)
{
	auto it = textures.find(image);
	if (it == textures.end()) {
		return 0;
	}
	// After the bitmap manager's close (a context destroyed at exit) the bitmap is gone already.
	if (it->second.bitmap >= 0 && bm_inited) {
		bm_release(it->second.bitmap);
	}
	textures.erase(it);
	return 1;
}

int NanoVGRenderer::renderUpdateTexture(int image, int, int, int, int, const unsigned char* data)
{
	auto it = textures.find(image);
	if (it == textures.end()) {
		return 0;
	}
	Texture& tex = it->second;
	// The whole image is copied and uploaded, whatever region changed.
	const size_t size =
		static_cast<size_t>(tex.width) * static_cast<size_t>(tex.height) * (tex.type == NVG_TEXTURE_RGBA ? 4u : 1u);
	if (data != nullptr && size > 0) {
		memcpy(tex.data.get(), data, size);
	}
	gr_screen.update_texture(tex.bitmap, tex.type == NVG_TEXTURE_RGBA ? 32 : 8, tex.data.get(), tex.width,
		tex.height);
	return 1;
}

int NanoVGRenderer::renderGetTextureSize(int image, int* w, int* h)
{
	auto it = textures.find(image);
	if (it == textures.end()) {
		return 0;
	}
	*w = it->second.width;
	*h = it->second.height;
	return 1;
}

void NanoVGRenderer::renderViewport(int width, int height)
{
	viewWidth = width;
	viewHeight = height;
}

void NanoVGRenderer::renderCancel()
{
	vertices.clear();
	calls.clear();
	uniforms.clear();
	paths.clear();
}

NanoVGUniformData& NanoVGRenderer::addUniform()
{
	NanoVGUniformData data;
	memset(&data, 0, sizeof(data));
	data.viewSize[0] = static_cast<float>(viewWidth);
	data.viewSize[1] = static_cast<float>(viewHeight);
	uniforms.push_back(data);
	return uniforms.back();
}

bool NanoVGRenderer::convertPaint(NanoVGUniformData* frag, NVGpaint* paint, NVGscissor* scissor, float width,
	float fringe, float strokeThr)
{
	premultiplied(frag->innerCol, paint->innerColor);
	premultiplied(frag->outerCol, paint->outerColor);

	if (scissor->extent[0] < -0.5f || scissor->extent[1] < -0.5f) {
		memset(frag->scissorMat, 0, sizeof(frag->scissorMat));
		frag->scissorExt[0] = 1.0f;
		frag->scissorExt[1] = 1.0f;
		frag->scissorScale[0] = 1.0f;
		frag->scissorScale[1] = 1.0f;
	} else {
		float inverse[6];
		nvgTransformInverse(inverse, scissor->xform);
		pack_matrix(frag->scissorMat, inverse);
		frag->scissorExt[0] = scissor->extent[0];
		frag->scissorExt[1] = scissor->extent[1];
		const float* x = scissor->xform;
		frag->scissorScale[0] = std::sqrt(x[0] * x[0] + x[2] * x[2]) / fringe;
		frag->scissorScale[1] = std::sqrt(x[1] * x[1] + x[3] * x[3]) / fringe;
	}

	frag->extent[0] = paint->extent[0];
	frag->extent[1] = paint->extent[1];
	frag->strokeMult = (width * 0.5f + fringe * 0.5f) / fringe;
	frag->strokeThr = strokeThr;

	float xform[6];
	memcpy(xform, paint->xform, sizeof(xform));
	const Texture* tex = nullptr;
	if (paint->image != 0) {
		tex = getTexture(paint->image);
		if (tex == nullptr) {
			return false;
		}
		if ((tex->flags & NVG_IMAGE_FLIPY) != 0) {
			float flip[6];
			nvgTransformScale(flip, 1.0f, -1.0f);
			nvgTransformMultiply(flip, xform);
			memcpy(xform, flip, sizeof(xform));
		}
		frag->type = 1;
		if (tex->type == NVG_TEXTURE_ALPHA) {
			frag->texType = 2;
		} else {
			frag->texType = (tex->flags & NVG_IMAGE_PREMULTIPLIED) != 0 ? 0 : 1;
		}
	} else {
		frag->type = 0;
		frag->radius = paint->radius;
		frag->feather = paint->feather;
	}

	float inverse[6];
	nvgTransformInverse(inverse, xform);
	pack_matrix(frag->paintMat, inverse);

	if (tex != nullptr) {
		frag->texArrayIndex = bm_get_array_index(tex->bitmap);
	}
	return true;
}

void NanoVGRenderer::renderFill(NVGpaint* paint, NVGscissor* scissor, float fringe, const float* bounds,
	const NVGpath* npaths, int npathCount)
{
	if (npathCount < 1) {
		outwnd_log("NanoVG asked us to render filled triangles but no paths were supplied!\n");
		return;
	}
	DrawCall call;
	call.type = npathCount == 1 && npaths[0].convex != 0 ? DrawCallType::ConvexFill : DrawCallType::Fill;
	call.pathOffset = static_cast<int>(paths.size());
	call.pathCount = npathCount;
	call.image = paint->image;

	for (int i = 0; i < npathCount; ++i) {
		const NVGpath& path = npaths[i];
		PathRange range;
		if (path.nfill > 0) {
			range.fillOffset = static_cast<int>(vertices.size());
			range.fillCount = path.nfill;
			vertices.insert(vertices.end(), path.fill, path.fill + path.nfill);
		}
		if (path.nstroke > 0) {
			range.strokeOffset = static_cast<int>(vertices.size());
			range.strokeCount = path.nstroke;
			vertices.insert(vertices.end(), path.stroke, path.stroke + path.nstroke);
		}
		paths.push_back(range);
	}

	if (call.type == DrawCallType::Fill) {
		// The quad that covers the bounds, for the cover pass.
		call.triangleOffset = static_cast<int>(vertices.size());
		call.triangleCount = 6;
		const float minx = bounds[0];
		const float miny = bounds[1];
		const float maxx = bounds[2];
		const float maxy = bounds[3];
		for (const auto& corner : {std::make_pair(minx, maxy), std::make_pair(maxx, maxy), std::make_pair(maxx, miny),
				 std::make_pair(minx, maxy), std::make_pair(maxx, miny), std::make_pair(minx, miny)}) {
			vertices.push_back(NVGvertex{corner.first, corner.second, 0.5f, 1.0f});
		}
	}

	call.uniformOffset = uniforms.size();
	if (call.type == DrawCallType::Fill) {
		NanoVGUniformData& stencil = addUniform();
		stencil.strokeThr = -1.0f;
		stencil.type = 2;
		NanoVGUniformData& frag = addUniform();
		convertPaint(&frag, paint, scissor, fringe, fringe, -1.0f);
	} else {
		NanoVGUniformData& frag = addUniform();
		convertPaint(&frag, paint, scissor, fringe, fringe, -1.0f);
	}
	calls.push_back(call);
}

void NanoVGRenderer::renderStroke(NVGpaint* paint, NVGscissor* scissor, float fringe, float strokeWidth,
	const NVGpath* npaths, int npathCount)
{
	if (npathCount < 1) {
		outwnd_log("NanoVG asked us to render stroke triangles but no paths were supplied!\n");
		return;
	}
	DrawCall call;
	call.type = DrawCallType::Stroke;
	call.pathOffset = static_cast<int>(paths.size());
	call.pathCount = npathCount;
	call.image = paint->image;

	for (int i = 0; i < npathCount; ++i) {
		const NVGpath& path = npaths[i];
		PathRange range;
		if (path.nstroke > 0) {
			range.strokeOffset = static_cast<int>(vertices.size());
			range.strokeCount = path.nstroke;
			vertices.insert(vertices.end(), path.stroke, path.stroke + path.nstroke);
		}
		paths.push_back(range);
	}

	call.uniformOffset = uniforms.size();
	NanoVGUniformData& first = addUniform();
	convertPaint(&first, paint, scissor, strokeWidth, fringe, -1.0f);
	NanoVGUniformData& second = addUniform();
	convertPaint(&second, paint, scissor, strokeWidth, fringe, 1.0f - 0.5f / 255.0f);
	calls.push_back(call);
}

void NanoVGRenderer::renderTriangles(NVGpaint* paint, NVGscissor* scissor, const NVGvertex* verts, int nverts)
{
	if (nverts <= 0) {
		outwnd_log("NanoVG asked us to render triangles but no vertices were supplied!\n");
		return;
	}
	DrawCall call;
	call.type = DrawCallType::Triangles;
	call.image = paint->image;
	call.triangleOffset = static_cast<int>(vertices.size());
	call.triangleCount = nverts;
	vertices.insert(vertices.end(), verts, verts + nverts);

	call.uniformOffset = uniforms.size();
	NanoVGUniformData& frag = addUniform();
	const bool converted = convertPaint(&frag, paint, scissor, 1.0f, 1.0f, -1.0f);
	HCO_ASSERT_MSG(converted, "Failed to convert paint, probably caused by an invalid texture handle.");
	frag.type = 3;
	calls.push_back(call);
}

void NanoVGRenderer::renderDelete()
{
	vertices.clear();
	calls.clear();
	uniforms.clear();
	paths.clear();
	textures.clear();
}

const NanoVGRenderer::Texture* NanoVGRenderer::getTexture(int id) const
{
	auto it = textures.find(id);
	return it == textures.end() ? nullptr : &it->second;
}

const nanovg_material& NanoVGRenderer::getMaterial(int index) const
{
	const nanovg_material* all[] = {&trianglesMaterial, &convexFillMaterial, &convexFringeMaterial,
		&fillStencilMaterial, &fillAntialiasMaterial, &fillCoverMaterial, &strokeStencilMaterial,
		&strokeAntialiasMaterial, &strokeClearMaterial};
	return *all[index < 0 || index > 8 ? 0 : index];
}

void NanoVGRenderer::setTexture(nanovg_material& mat, int image)
{
	const Texture* tex = image != 0 ? getTexture(image) : nullptr;
	if (tex == nullptr) {
		mat.set_texture_map(TM_BASE, -1);
		return;
	}
	mat.set_texture_map(TM_BASE, tex->bitmap);
	if (tex->type == NVG_TEXTURE_ALPHA) {
		mat.set_texture_type(TEX_TYPE_AABITMAP);
	}
}

void NanoVGRenderer::bindUniform(size_t index)
{
	gr_screen.bind_uniform_buffer(uniform_block_type::NanoVGData, uniformBuffer.getBufferOffset(index),
		sizeof(NanoVGUniformData), uniformBuffer.bufferHandle());
}

void NanoVGRenderer::drawRange(nanovg_material& mat, primitive_type prim, int offset, int count)
{
	gr_screen.render_nanovg(&mat, prim, &vertexLayout, offset, count, vertexBuffer);
}

void NanoVGRenderer::drawPathFills(nanovg_material& mat, const DrawCall& call)
{
	for (int i = 0; i < call.pathCount; ++i) {
		const PathRange& range = paths[static_cast<size_t>(call.pathOffset + i)];
		drawRange(mat, PRIM_TYPE_TRIFAN, range.fillOffset, range.fillCount);
	}
}

void NanoVGRenderer::drawPathStrokes(nanovg_material& mat, const DrawCall& call)
{
	for (int i = 0; i < call.pathCount; ++i) {
		const PathRange& range = paths[static_cast<size_t>(call.pathOffset + i)];
		drawRange(mat, PRIM_TYPE_TRISTRIP, range.strokeOffset, range.strokeCount);
	}
}

void NanoVGRenderer::drawConvexFill(const DrawCall& call)
{
	tracing_scope scope(tracing::NanoVGDrawConvexFill);
	DebugScope group("Draw convex fill");
	bindUniform(call.uniformOffset);
	setTexture(convexFillMaterial, call.image);
	drawPathFills(convexFillMaterial, call);
	setTexture(convexFringeMaterial, call.image);
	drawPathStrokes(convexFringeMaterial, call);
}

void NanoVGRenderer::drawFill(const DrawCall& call)
{
	tracing_scope scope(tracing::NanoVGDrawFill);
	DebugScope group("Draw fill");
	bindUniform(call.uniformOffset);
	drawPathFills(fillStencilMaterial, call);
	bindUniform(call.uniformOffset + 1);
	setTexture(fillAntialiasMaterial, call.image);
	drawPathStrokes(fillAntialiasMaterial, call);
	setTexture(fillCoverMaterial, call.image);
	drawRange(fillCoverMaterial, PRIM_TYPE_TRIS, call.triangleOffset, call.triangleCount);
}

void NanoVGRenderer::drawStroke(const DrawCall& call)
{
	tracing_scope scope(tracing::NanoVGDrawStroke);
	DebugScope group("Draw stroke");
	bindUniform(call.uniformOffset + 1);
	setTexture(strokeStencilMaterial, call.image);
	drawPathStrokes(strokeStencilMaterial, call);
	bindUniform(call.uniformOffset);
	setTexture(strokeAntialiasMaterial, call.image);
	drawPathStrokes(strokeAntialiasMaterial, call);
	setTexture(strokeClearMaterial, call.image);
	drawPathStrokes(strokeClearMaterial, call);
}

void NanoVGRenderer::drawTriangles(const DrawCall& call)
{
	tracing_scope scope(tracing::NanoVGDrawTriangles);
	DebugScope group("Draw triangles");
	setTexture(trianglesMaterial, call.image);
	bindUniform(call.uniformOffset);
	drawRange(trianglesMaterial, PRIM_TYPE_TRIS, call.triangleOffset, call.triangleCount);
}

void NanoVGRenderer::renderFlush()
{
	if (calls.empty()) {
		return;
	}
	tracing_scope scope(tracing::NanoVGFlushFrame);
	DebugScope group("NanoVG flush");

	gr_screen.set_viewport(0, 0, gr_screen.max_w, gr_screen.max_h);

	// Without a uniform buffer manager (the stub renderer) there is no uniform memory to fill.
	if (gr_get_uniform_buffer_manager() != nullptr) {
		uniformBuffer = gr_get_uniform_buffer(uniform_block_type::NanoVGData, uniforms.size());
		auto& aligner = uniformBuffer.aligner();
		for (const auto& data : uniforms) {
			auto* element = aligner.addTypedElement<NanoVGUniformData>();
			if (element != nullptr) {
				*element = data;
			}
		}
		uniformBuffer.submitData();
	} else {
		uniformBuffer = graphics::util::UniformBuffer();
	}

	gr_screen.update_buffer_data(vertexBuffer, vertices.size() * sizeof(NVGvertex), vertices.data());

	for (const auto& call : calls) {
		switch (call.type) {
		case DrawCallType::Fill:
			drawFill(call);
			break;
		case DrawCallType::ConvexFill:
			drawConvexFill(call);
			break;
		case DrawCallType::Stroke:
			drawStroke(call);
			break;
		case DrawCallType::Triangles:
			drawTriangles(call);
			break;
		}
	}

	vertices.clear();
	uniforms.clear();
	calls.clear();
	paths.clear();
}

// -------------------------------------------------------------------------------------------------
// Context

NVGcontext* createNanoVGContext()
{
	auto* renderer = new NanoVGRenderer();
	NVGparams params{};
	params.userPtr = renderer;
	params.edgeAntiAlias = 1;
	params.renderCreate = [](void* uptr) { return backend(uptr)->renderCreate(); };
	params.renderCreateTexture = [](void* uptr, int type, int w, int h, int imageFlags, const unsigned char* data) {
		return backend(uptr)->renderCreateTexture(type, w, h, imageFlags, data);
	};
	params.renderDeleteTexture = [](void* uptr, int image) { return backend(uptr)->renderDeleteTexture(image); };
	params.renderUpdateTexture = [](void* uptr, int image, int x, int y, int w, int h, const unsigned char* data) {
		return backend(uptr)->renderUpdateTexture(image, x, y, w, h, data);
	};
	params.renderGetTextureSize = [](void* uptr, int image, int* w, int* h) {
		return backend(uptr)->renderGetTextureSize(image, w, h);
	};
	params.renderViewport = [](void* uptr, float width, float height, float) {
		backend(uptr)->renderViewport(static_cast<int>(width), static_cast<int>(height));
	};
	params.renderCancel = [](void* uptr) { backend(uptr)->renderCancel(); };
	params.renderFlush = [](void* uptr) { backend(uptr)->renderFlush(); };
	params.renderFill = [](void* uptr, NVGpaint* paint, NVGscissor* scissor, float fringe, const float* bounds,
							const NVGpath* paths, int npaths) {
		backend(uptr)->renderFill(paint, scissor, fringe, bounds, paths, npaths);
	};
	params.renderStroke = [](void* uptr, NVGpaint* paint, NVGscissor* scissor, float fringe, float strokeWidth,
							  const NVGpath* paths, int npaths) {
		backend(uptr)->renderStroke(paint, scissor, fringe, strokeWidth, paths, npaths);
	};
	params.renderTriangles = [](void* uptr, NVGpaint* paint, NVGscissor* scissor, const NVGvertex* verts,
								 int nverts, float) { backend(uptr)->renderTriangles(paint, scissor, verts, nverts); };
	params.renderDelete = [](void* uptr) {
		auto* r = backend(uptr);
		r->renderDelete();
		delete r;
	};
	// On failure the context was deleted with its back end.
	return nvgCreateInternal(&params);
}

void deleteNanoVGContext(NVGcontext* context)
{
	HCO_ASSERT_MSG(context != nullptr, "Invalid context passed!");
	if (context == nullptr) {
		return;
	}
	nvgDeleteInternal(context);
}

NanoVGRenderer* getNanoVGRenderer(NVGcontext* context)
{
	return context == nullptr ? nullptr : backend(nvgInternalParams(context)->userPtr);
}

} // namespace paths
} // namespace graphics
