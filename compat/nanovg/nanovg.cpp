// Our own stand-in for NanoVG: state, transforms, paints, path flattening and tessellation, and
// text through stb_truetype. Written for this project from what the engine expects of the library;
// see README.md.

#include "nanovg.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int MAX_STATES = 32;
constexpr float PI_F = 3.14159265358979323846f;
// Control-point distance of a cubic Bezier that follows a quarter circle of radius 1.
constexpr float QUARTER_CIRCLE_HANDLE = 0.5522847493f;
constexpr int INITIAL_ATLAS_SIZE = 512;
constexpr int MAX_ATLAS_SIZE = 4096;
// The largest factor text is rasterised at relative to its nominal size.
constexpr float MAX_TEXT_SCALE = 4.0f;

enum class Cmd : int { MoveTo = 0, LineTo = 1, BezierTo = 2, Close = 3, Winding = 4 };

struct State {
	NVGpaint fill;
	NVGpaint stroke;
	float strokeWidth;
	float miterLimit;
	int lineJoin;
	int lineCap;
	float alpha;
	float xform[6];
	NVGscissor scissor;
	float fontSize;
	float letterSpacing;
	int textAlign;
	int fontId;
};

// A flattened path point with the direction and length of the segment that starts at it and the
// miter offset of the corner it makes.
struct Point {
	float x;
	float y;
	float dx;
	float dy;
	float len;
	float dmx;
	float dmy;
	bool bevel;
};

struct SubPath {
	int first;
	int count;
	bool closed;
	int winding;
	bool convex;
};

struct Glyph {
	int atlasX;
	int atlasY;
	int width;
	int height;
	int offsetX;
	int offsetY;
	float advance;
	int glyphIndex;
};

struct Font {
	std::string name;
	unsigned char* data = nullptr;
	int size = 0;
	bool freeData = false;
	stbtt_fontinfo info{};
	int ascent = 0;
	int descent = 0;
	int lineGap = 0;
	// Key: code point and raster size in tenths of a pixel.
	std::unordered_map<uint64_t, Glyph> glyphs;
};

// Glyph pixels packed in rows (shelves); the dirty rectangle still has to reach the texture.
struct Atlas {
	int width = 0;
	int height = 0;
	std::vector<unsigned char> pixels;
	int shelfY = 0;
	int shelfHeight = 0;
	int cursorX = 0;
	int dirty[4] = {0, 0, 0, 0};
	bool hasDirty = false;

	void reset(int w, int h)
	{
		width = w;
		height = h;
		pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
		shelfY = 0;
		shelfHeight = 0;
		cursorX = 0;
		hasDirty = false;
	}

	// A free w x h rectangle, or false when the atlas is full.
	bool place(int w, int h, int& x, int& y)
	{
		if (w > width || h > height) {
			return false;
		}
		if (cursorX + w > width) {
			shelfY += shelfHeight;
			shelfHeight = 0;
			cursorX = 0;
		}
		if (shelfY + h > height) {
			return false;
		}
		x = cursorX;
		y = shelfY;
		cursorX += w;
		shelfHeight = std::max(shelfHeight, h);
		markDirty(x, y, x + w, y + h);
		return true;
	}

	void markDirty(int x0, int y0, int x1, int y1)
	{
		if (!hasDirty) {
			dirty[0] = x0;
			dirty[1] = y0;
			dirty[2] = x1;
			dirty[3] = y1;
			hasDirty = true;
			return;
		}
		dirty[0] = std::min(dirty[0], x0);
		dirty[1] = std::min(dirty[1], y0);
		dirty[2] = std::max(dirty[2], x1);
		dirty[3] = std::max(dirty[3], y1);
	}
};

float clampf(float v, float lo, float hi)
{
	return v < lo ? lo : (v > hi ? hi : v);
}

float cross2(float ax, float ay, float bx, float by)
{
	return ax * by - ay * bx;
}

float normalize(float& x, float& y)
{
	const float d = std::sqrt(x * x + y * y);
	if (d > 1e-6f) {
		x /= d;
		y /= d;
	}
	return d;
}

float average_scale(const float* t)
{
	const float sx = std::sqrt(t[0] * t[0] + t[2] * t[2]);
	const float sy = std::sqrt(t[1] * t[1] + t[3] * t[3]);
	return (sx + sy) * 0.5f;
}

NVGpaint colour_paint(NVGcolor colour)
{
	NVGpaint p{};
	nvgTransformIdentity(p.xform);
	p.radius = 0.0f;
	p.feather = 1.0f;
	p.innerColor = colour;
	p.outerColor = colour;
	p.image = 0;
	return p;
}

// One UTF-8 code point from [*s, end); an invalid byte gives U+FFFD and moves on by one byte.
uint32_t next_code_point(const unsigned char*& s, const unsigned char* end)
{
	const unsigned char c = *s++;
	if (c < 0x80) {
		return c;
	}
	int extra = 0;
	uint32_t cp = 0;
	if ((c & 0xE0) == 0xC0) {
		extra = 1;
		cp = c & 0x1F;
	} else if ((c & 0xF0) == 0xE0) {
		extra = 2;
		cp = c & 0x0F;
	} else if ((c & 0xF8) == 0xF0) {
		extra = 3;
		cp = c & 0x07;
	} else {
		return 0xFFFD;
	}
	const unsigned char* p = s;
	for (int i = 0; i < extra; ++i) {
		if (p >= end || (*p & 0xC0) != 0x80) {
			return 0xFFFD;
		}
		cp = (cp << 6) | (*p & 0x3F);
		++p;
	}
	s = p;
	return cp;
}

} // namespace

struct NVGcontext {
	NVGparams params{};
	std::vector<float> commands;
	float commandX = 0.0f;
	float commandY = 0.0f;
	State states[MAX_STATES];
	int nstates = 0;

	std::vector<Point> points;
	std::vector<SubPath> subpaths;
	std::vector<NVGvertex> verts;
	std::vector<NVGpath> outPaths;
	float bounds[4] = {0, 0, 0, 0};

	float tessTol = 0.25f;
	float distTol = 0.01f;
	float fringeWidth = 1.0f;
	float devicePxRatio = 1.0f;

	std::vector<Font> fonts;
	Atlas atlas;
	// Atlas textures, the current one last.
	std::vector<int> fontImages;
	std::vector<NVGvertex> textVerts;

	State& state() { return states[nstates - 1]; }
};

// -------------------------------------------------------------------------------------------------
// Transforms

void nvgTransformIdentity(float* t)
{
	t[0] = 1.0f;
	t[1] = 0.0f;
	t[2] = 0.0f;
	t[3] = 1.0f;
	t[4] = 0.0f;
	t[5] = 0.0f;
}

void nvgTransformTranslate(float* t, float tx, float ty)
{
	nvgTransformIdentity(t);
	t[4] = tx;
	t[5] = ty;
}

void nvgTransformScale(float* t, float sx, float sy)
{
	nvgTransformIdentity(t);
	t[0] = sx;
	t[3] = sy;
}

void nvgTransformRotate(float* t, float a)
{
	const float c = std::cos(a);
	const float s = std::sin(a);
	t[0] = c;
	t[1] = s;
	t[2] = -s;
	t[3] = c;
	t[4] = 0.0f;
	t[5] = 0.0f;
}

void nvgTransformMultiply(float* t, const float* s)
{
	const float a = t[0] * s[0] + t[1] * s[2];
	const float b = t[0] * s[1] + t[1] * s[3];
	const float c = t[2] * s[0] + t[3] * s[2];
	const float d = t[2] * s[1] + t[3] * s[3];
	const float e = t[4] * s[0] + t[5] * s[2] + s[4];
	const float f = t[4] * s[1] + t[5] * s[3] + s[5];
	t[0] = a;
	t[1] = b;
	t[2] = c;
	t[3] = d;
	t[4] = e;
	t[5] = f;
}

void nvgTransformPremultiply(float* t, const float* s)
{
	float copy[6];
	memcpy(copy, s, sizeof(copy));
	nvgTransformMultiply(copy, t);
	memcpy(t, copy, sizeof(copy));
}

int nvgTransformInverse(float* inv, const float* t)
{
	const double det = static_cast<double>(t[0]) * t[3] - static_cast<double>(t[2]) * t[1];
	if (det > -1e-6 && det < 1e-6) {
		nvgTransformIdentity(inv);
		return 0;
	}
	const double invdet = 1.0 / det;
	inv[0] = static_cast<float>(t[3] * invdet);
	inv[2] = static_cast<float>(-t[2] * invdet);
	inv[4] = static_cast<float>((static_cast<double>(t[2]) * t[5] - static_cast<double>(t[3]) * t[4]) * invdet);
	inv[1] = static_cast<float>(-t[1] * invdet);
	inv[3] = static_cast<float>(t[0] * invdet);
	inv[5] = static_cast<float>((static_cast<double>(t[1]) * t[4] - static_cast<double>(t[0]) * t[5]) * invdet);
	return 1;
}

void nvgTransformPoint(float* dx, float* dy, const float* t, float sx, float sy)
{
	*dx = sx * t[0] + sy * t[2] + t[4];
	*dy = sx * t[1] + sy * t[3] + t[5];
}

// -------------------------------------------------------------------------------------------------
// Context, frames and state

namespace {

void reset_state(NVGcontext* ctx)
{
	State& s = ctx->state();
	s.fill = colour_paint(nvgRGBA(255, 255, 255, 255));
	s.stroke = colour_paint(nvgRGBA(0, 0, 0, 255));
	s.strokeWidth = 1.0f;
	s.miterLimit = 10.0f;
	s.lineJoin = NVG_MITER;
	s.lineCap = NVG_BUTT;
	s.alpha = 1.0f;
	nvgTransformIdentity(s.xform);
	memset(s.scissor.xform, 0, sizeof(s.scissor.xform));
	s.scissor.extent[0] = -1.0f;
	s.scissor.extent[1] = -1.0f;
	s.fontSize = 16.0f;
	s.letterSpacing = 0.0f;
	s.textAlign = NVG_ALIGN_LEFT | NVG_ALIGN_BASELINE;
	s.fontId = -1;
}

int create_atlas_texture(NVGcontext* ctx, int w, int h)
{
	return ctx->params.renderCreateTexture(ctx->params.userPtr, NVG_TEXTURE_ALPHA, w, h, 0, nullptr);
}

} // namespace

NVGcontext* nvgCreateInternal(NVGparams* params)
{
	auto* ctx = new NVGcontext();
	ctx->params = *params;
	ctx->nstates = 1;
	reset_state(ctx);
	if (ctx->params.renderCreate(ctx->params.userPtr) == 0) {
		nvgDeleteInternal(ctx);
		return nullptr;
	}
	ctx->atlas.reset(INITIAL_ATLAS_SIZE, INITIAL_ATLAS_SIZE);
	const int image = create_atlas_texture(ctx, INITIAL_ATLAS_SIZE, INITIAL_ATLAS_SIZE);
	if (image != 0) {
		ctx->fontImages.push_back(image);
	}
	return ctx;
}

NVGparams* nvgInternalParams(NVGcontext* ctx)
{
	return &ctx->params;
}

void nvgDeleteInternal(NVGcontext* ctx)
{
	if (ctx == nullptr) {
		return;
	}
	for (const int image : ctx->fontImages) {
		nvgDeleteImage(ctx, image);
	}
	ctx->fontImages.clear();
	for (auto& font : ctx->fonts) {
		if (font.freeData) {
			free(font.data);
		}
	}
	if (ctx->params.renderDelete != nullptr) {
		ctx->params.renderDelete(ctx->params.userPtr);
	}
	delete ctx;
}

void nvgBeginFrame(NVGcontext* ctx, float windowWidth, float windowHeight, float devicePixelRatio)
{
	ctx->nstates = 1;
	reset_state(ctx);
	ctx->devicePxRatio = devicePixelRatio > 0.0f ? devicePixelRatio : 1.0f;
	ctx->tessTol = 0.25f / ctx->devicePxRatio;
	ctx->distTol = 0.01f / ctx->devicePxRatio;
	ctx->fringeWidth = 1.0f / ctx->devicePxRatio;
	ctx->params.renderViewport(ctx->params.userPtr, windowWidth, windowHeight, devicePixelRatio);
}

void nvgCancelFrame(NVGcontext* ctx)
{
	ctx->params.renderCancel(ctx->params.userPtr);
}

void nvgEndFrame(NVGcontext* ctx)
{
	ctx->params.renderFlush(ctx->params.userPtr);
	// Atlases replaced by a larger one during the frame are no longer drawn from.
	if (ctx->fontImages.size() > 1) {
		const int current = ctx->fontImages.back();
		int cw = 0;
		int ch = 0;
		nvgImageSize(ctx, current, &cw, &ch);
		std::vector<int> kept;
		for (size_t i = 0; i + 1 < ctx->fontImages.size(); ++i) {
			int w = 0;
			int h = 0;
			nvgImageSize(ctx, ctx->fontImages[i], &w, &h);
			if (w < cw || h < ch) {
				nvgDeleteImage(ctx, ctx->fontImages[i]);
			} else {
				kept.push_back(ctx->fontImages[i]);
			}
		}
		kept.push_back(current);
		ctx->fontImages = kept;
	}
}

void nvgSave(NVGcontext* ctx)
{
	if (ctx->nstates >= MAX_STATES) {
		return;
	}
	ctx->states[ctx->nstates] = ctx->states[ctx->nstates - 1];
	ctx->nstates++;
}

void nvgRestore(NVGcontext* ctx)
{
	if (ctx->nstates <= 1) {
		return;
	}
	ctx->nstates--;
}

void nvgReset(NVGcontext* ctx)
{
	reset_state(ctx);
}

NVGcolor nvgRGBA(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
	return NVGcolor{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

NVGcolor nvgRGBAf(float r, float g, float b, float a)
{
	return NVGcolor{r, g, b, a};
}

void nvgStrokeColor(NVGcontext* ctx, NVGcolor color)
{
	ctx->state().stroke = colour_paint(color);
}

void nvgStrokePaint(NVGcontext* ctx, NVGpaint paint)
{
	State& s = ctx->state();
	s.stroke = paint;
	nvgTransformMultiply(s.stroke.xform, s.xform);
}

void nvgFillColor(NVGcontext* ctx, NVGcolor color)
{
	ctx->state().fill = colour_paint(color);
}

void nvgFillPaint(NVGcontext* ctx, NVGpaint paint)
{
	State& s = ctx->state();
	s.fill = paint;
	nvgTransformMultiply(s.fill.xform, s.xform);
}

void nvgMiterLimit(NVGcontext* ctx, float limit)
{
	ctx->state().miterLimit = limit;
}

void nvgStrokeWidth(NVGcontext* ctx, float size)
{
	ctx->state().strokeWidth = size;
}

void nvgLineCap(NVGcontext* ctx, int cap)
{
	ctx->state().lineCap = cap;
}

void nvgLineJoin(NVGcontext* ctx, int join)
{
	ctx->state().lineJoin = join;
}

void nvgGlobalAlpha(NVGcontext* ctx, float alpha)
{
	ctx->state().alpha = alpha;
}

void nvgResetTransform(NVGcontext* ctx)
{
	nvgTransformIdentity(ctx->state().xform);
}

void nvgTransform(NVGcontext* ctx, float a, float b, float c, float d, float e, float f)
{
	const float t[6] = {a, b, c, d, e, f};
	nvgTransformPremultiply(ctx->state().xform, t);
}

void nvgTranslate(NVGcontext* ctx, float x, float y)
{
	float t[6];
	nvgTransformTranslate(t, x, y);
	nvgTransformPremultiply(ctx->state().xform, t);
}

void nvgRotate(NVGcontext* ctx, float angle)
{
	float t[6];
	nvgTransformRotate(t, angle);
	nvgTransformPremultiply(ctx->state().xform, t);
}

void nvgScale(NVGcontext* ctx, float x, float y)
{
	float t[6];
	nvgTransformScale(t, x, y);
	nvgTransformPremultiply(ctx->state().xform, t);
}

void nvgCurrentTransform(NVGcontext* ctx, float* xform)
{
	memcpy(xform, ctx->state().xform, sizeof(float) * 6);
}

// -------------------------------------------------------------------------------------------------
// Images and paints

int nvgCreateImageRGBA(NVGcontext* ctx, int w, int h, int imageFlags, const unsigned char* data)
{
	return ctx->params.renderCreateTexture(ctx->params.userPtr, NVG_TEXTURE_RGBA, w, h, imageFlags, data);
}

void nvgUpdateImage(NVGcontext* ctx, int image, const unsigned char* data)
{
	int w = 0;
	int h = 0;
	ctx->params.renderGetTextureSize(ctx->params.userPtr, image, &w, &h);
	ctx->params.renderUpdateTexture(ctx->params.userPtr, image, 0, 0, w, h, data);
}

void nvgImageSize(NVGcontext* ctx, int image, int* w, int* h)
{
	ctx->params.renderGetTextureSize(ctx->params.userPtr, image, w, h);
}

void nvgDeleteImage(NVGcontext* ctx, int image)
{
	ctx->params.renderDeleteTexture(ctx->params.userPtr, image);
}

NVGpaint nvgLinearGradient(NVGcontext*, float sx, float sy, float ex, float ey, NVGcolor icol, NVGcolor ocol)
{
	// A box gradient whose box is so wide that only its distance along the direction counts: the
	// box ends half the length past the midpoint, so the feather (the length) runs from start to end.
	constexpr float FAR_AWAY = 1e5f;
	float dx = ex - sx;
	float dy = ey - sy;
	const float length = std::sqrt(dx * dx + dy * dy);
	if (length > 1e-4f) {
		dx /= length;
		dy /= length;
	} else {
		dx = 0.0f;
		dy = 1.0f;
	}
	NVGpaint p{};
	p.xform[0] = dy;
	p.xform[1] = -dx;
	p.xform[2] = dx;
	p.xform[3] = dy;
	p.xform[4] = sx - dx * FAR_AWAY;
	p.xform[5] = sy - dy * FAR_AWAY;
	p.extent[0] = FAR_AWAY;
	p.extent[1] = FAR_AWAY + length * 0.5f;
	p.radius = 0.0f;
	p.feather = std::max(1.0f, length);
	p.innerColor = icol;
	p.outerColor = ocol;
	p.image = 0;
	return p;
}

NVGpaint nvgBoxGradient(NVGcontext*, float x, float y, float w, float h, float r, float f, NVGcolor icol,
	NVGcolor ocol)
{
	NVGpaint p{};
	nvgTransformTranslate(p.xform, x + w * 0.5f, y + h * 0.5f);
	p.extent[0] = w * 0.5f;
	p.extent[1] = h * 0.5f;
	p.radius = r;
	p.feather = std::max(1.0f, f);
	p.innerColor = icol;
	p.outerColor = ocol;
	p.image = 0;
	return p;
}

NVGpaint nvgRadialGradient(NVGcontext*, float cx, float cy, float inr, float outr, NVGcolor icol, NVGcolor ocol)
{
	// A round box of the mean radius, feathered over the ring.
	const float r = (inr + outr) * 0.5f;
	NVGpaint p{};
	nvgTransformTranslate(p.xform, cx, cy);
	p.extent[0] = r;
	p.extent[1] = r;
	p.radius = r;
	p.feather = std::max(1.0f, outr - inr);
	p.innerColor = icol;
	p.outerColor = ocol;
	p.image = 0;
	return p;
}

NVGpaint nvgImagePattern(NVGcontext*, float cx, float cy, float w, float h, float angle, int image, float alpha)
{
	NVGpaint p{};
	nvgTransformRotate(p.xform, angle);
	p.xform[4] = cx;
	p.xform[5] = cy;
	p.extent[0] = w;
	p.extent[1] = h;
	p.image = image;
	p.innerColor = nvgRGBAf(1.0f, 1.0f, 1.0f, alpha);
	p.outerColor = p.innerColor;
	return p;
}

void nvgScissor(NVGcontext* ctx, float x, float y, float w, float h)
{
	State& s = ctx->state();
	w = std::max(0.0f, w);
	h = std::max(0.0f, h);
	nvgTransformIdentity(s.scissor.xform);
	s.scissor.xform[4] = x + w * 0.5f;
	s.scissor.xform[5] = y + h * 0.5f;
	nvgTransformMultiply(s.scissor.xform, s.xform);
	s.scissor.extent[0] = w * 0.5f;
	s.scissor.extent[1] = h * 0.5f;
}

void nvgResetScissor(NVGcontext* ctx)
{
	State& s = ctx->state();
	memset(s.scissor.xform, 0, sizeof(s.scissor.xform));
	s.scissor.extent[0] = -1.0f;
	s.scissor.extent[1] = -1.0f;
}

// -------------------------------------------------------------------------------------------------
// Path commands

namespace {

// Appends a command with its points transformed by the current transform.
void append(NVGcontext* ctx, Cmd cmd, std::initializer_list<float> coords)
{
	const State& s = ctx->state();
	ctx->commands.push_back(static_cast<float>(static_cast<int>(cmd)));
	const float* c = coords.begin();
	const size_t n = coords.size();
	if (cmd == Cmd::Winding) {
		ctx->commands.push_back(c[0]);
		return;
	}
	for (size_t i = 0; i + 1 < n; i += 2) {
		float x = 0.0f;
		float y = 0.0f;
		nvgTransformPoint(&x, &y, s.xform, c[i], c[i + 1]);
		ctx->commands.push_back(x);
		ctx->commands.push_back(y);
	}
	if (n >= 2) {
		ctx->commandX = c[n - 2];
		ctx->commandY = c[n - 1];
	}
}

} // namespace

void nvgBeginPath(NVGcontext* ctx)
{
	ctx->commands.clear();
}

void nvgMoveTo(NVGcontext* ctx, float x, float y)
{
	append(ctx, Cmd::MoveTo, {x, y});
}

void nvgLineTo(NVGcontext* ctx, float x, float y)
{
	append(ctx, Cmd::LineTo, {x, y});
}

void nvgBezierTo(NVGcontext* ctx, float c1x, float c1y, float c2x, float c2y, float x, float y)
{
	append(ctx, Cmd::BezierTo, {c1x, c1y, c2x, c2y, x, y});
}

void nvgClosePath(NVGcontext* ctx)
{
	append(ctx, Cmd::Close, {});
}

void nvgPathWinding(NVGcontext* ctx, int dir)
{
	append(ctx, Cmd::Winding, {static_cast<float>(dir)});
}

void nvgArc(NVGcontext* ctx, float cx, float cy, float r, float a0, float a1, int dir)
{
	// The sweep in the requested direction, at most one full turn, in pieces of at most 90 degrees,
	// each a cubic Bezier.
	float sweep = a1 - a0;
	if (dir == NVG_CW) {
		if (std::fabs(sweep) >= 2.0f * PI_F) {
			sweep = 2.0f * PI_F;
		} else {
			while (sweep < 0.0f) {
				sweep += 2.0f * PI_F;
			}
		}
	} else {
		if (std::fabs(sweep) >= 2.0f * PI_F) {
			sweep = -2.0f * PI_F;
		} else {
			while (sweep > 0.0f) {
				sweep -= 2.0f * PI_F;
			}
		}
	}
	const int pieces = std::max(1, std::min(4, static_cast<int>(std::ceil(std::fabs(sweep) / (PI_F * 0.5f) - 1e-4f))));
	const float step = sweep / static_cast<float>(pieces);
	const float handle = 4.0f / 3.0f * std::tan(step / 4.0f) * r;

	float px = cx + std::cos(a0) * r;
	float py = cy + std::sin(a0) * r;
	if (ctx->commands.empty()) {
		nvgMoveTo(ctx, px, py);
	} else {
		nvgLineTo(ctx, px, py);
	}
	float angle = a0;
	for (int i = 0; i < pieces; ++i) {
		const float next = angle + step;
		const float nx = cx + std::cos(next) * r;
		const float ny = cy + std::sin(next) * r;
		const float c1x = px - std::sin(angle) * handle;
		const float c1y = py + std::cos(angle) * handle;
		const float c2x = nx + std::sin(next) * handle;
		const float c2y = ny - std::cos(next) * handle;
		nvgBezierTo(ctx, c1x, c1y, c2x, c2y, nx, ny);
		px = nx;
		py = ny;
		angle = next;
	}
}

void nvgRect(NVGcontext* ctx, float x, float y, float w, float h)
{
	nvgMoveTo(ctx, x, y);
	nvgLineTo(ctx, x, y + h);
	nvgLineTo(ctx, x + w, y + h);
	nvgLineTo(ctx, x + w, y);
	nvgClosePath(ctx);
}

void nvgEllipse(NVGcontext* ctx, float cx, float cy, float rx, float ry)
{
	const float kx = rx * QUARTER_CIRCLE_HANDLE;
	const float ky = ry * QUARTER_CIRCLE_HANDLE;
	nvgMoveTo(ctx, cx + rx, cy);
	nvgBezierTo(ctx, cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
	nvgBezierTo(ctx, cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
	nvgBezierTo(ctx, cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
	nvgBezierTo(ctx, cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
	nvgClosePath(ctx);
}

void nvgCircle(NVGcontext* ctx, float cx, float cy, float r)
{
	nvgEllipse(ctx, cx, cy, r, r);
}

// -------------------------------------------------------------------------------------------------
// Flattening and tessellation

namespace {

void add_point(NVGcontext* ctx, float x, float y)
{
	if (ctx->subpaths.empty()) {
		return;
	}
	SubPath& path = ctx->subpaths.back();
	if (path.count > 0) {
		const Point& last = ctx->points.back();
		if (std::fabs(last.x - x) < ctx->distTol && std::fabs(last.y - y) < ctx->distTol) {
			return;
		}
	}
	Point p{};
	p.x = x;
	p.y = y;
	ctx->points.push_back(p);
	path.count++;
}

void flatten_bezier(NVGcontext* ctx, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
	int depth)
{
	// Flat enough when both control points lie within the tolerance of the chord.
	const float dx = x4 - x1;
	const float dy = y4 - y1;
	const float d2 = std::fabs((x2 - x4) * dy - (y2 - y4) * dx);
	const float d3 = std::fabs((x3 - x4) * dy - (y3 - y4) * dx);
	if (depth >= 10 || (d2 + d3) * (d2 + d3) < ctx->tessTol * (dx * dx + dy * dy)) {
		add_point(ctx, x4, y4);
		return;
	}
	const float x12 = (x1 + x2) * 0.5f;
	const float y12 = (y1 + y2) * 0.5f;
	const float x23 = (x2 + x3) * 0.5f;
	const float y23 = (y2 + y3) * 0.5f;
	const float x34 = (x3 + x4) * 0.5f;
	const float y34 = (y3 + y4) * 0.5f;
	const float x123 = (x12 + x23) * 0.5f;
	const float y123 = (y12 + y23) * 0.5f;
	const float x234 = (x23 + x34) * 0.5f;
	const float y234 = (y23 + y34) * 0.5f;
	const float x1234 = (x123 + x234) * 0.5f;
	const float y1234 = (y123 + y234) * 0.5f;
	flatten_bezier(ctx, x1, y1, x12, y12, x123, y123, x1234, y1234, depth + 1);
	flatten_bezier(ctx, x1234, y1234, x234, y234, x34, y34, x4, y4, depth + 1);
}

float signed_area(const Point* pts, int n)
{
	float area = 0.0f;
	for (int i = 0; i < n; ++i) {
		const Point& a = pts[i];
		const Point& b = pts[(i + 1) % n];
		area += a.x * b.y - b.x * a.y;
	}
	return area * 0.5f;
}

// Builds the sub-paths and their points from the commands, with segment directions, the bounds,
// a solid winding (positive signed area) or hole winding (negative) and convexity.
void flatten(NVGcontext* ctx)
{
	ctx->points.clear();
	ctx->subpaths.clear();
	const auto& c = ctx->commands;
	size_t i = 0;
	while (i < c.size()) {
		const auto cmd = static_cast<Cmd>(static_cast<int>(c[i]));
		switch (cmd) {
		case Cmd::MoveTo:
			ctx->subpaths.push_back(SubPath{static_cast<int>(ctx->points.size()), 0, false, NVG_CCW, false});
			add_point(ctx, c[i + 1], c[i + 2]);
			i += 3;
			break;
		case Cmd::LineTo:
			if (ctx->subpaths.empty()) {
				ctx->subpaths.push_back(SubPath{static_cast<int>(ctx->points.size()), 0, false, NVG_CCW, false});
			}
			add_point(ctx, c[i + 1], c[i + 2]);
			i += 3;
			break;
		case Cmd::BezierTo:
			if (ctx->subpaths.empty() || ctx->subpaths.back().count == 0) {
				if (ctx->subpaths.empty()) {
					ctx->subpaths.push_back(SubPath{static_cast<int>(ctx->points.size()), 0, false, NVG_CCW, false});
				}
				add_point(ctx, c[i + 5], c[i + 6]);
			} else {
				const Point last = ctx->points.back();
				flatten_bezier(ctx, last.x, last.y, c[i + 1], c[i + 2], c[i + 3], c[i + 4], c[i + 5], c[i + 6], 0);
			}
			i += 7;
			break;
		case Cmd::Close:
			if (!ctx->subpaths.empty()) {
				ctx->subpaths.back().closed = true;
			}
			i += 1;
			break;
		case Cmd::Winding:
			if (!ctx->subpaths.empty()) {
				ctx->subpaths.back().winding = static_cast<int>(c[i + 1]);
			}
			i += 2;
			break;
		default:
			i = c.size();
			break;
		}
	}

	ctx->bounds[0] = ctx->bounds[1] = 1e6f;
	ctx->bounds[2] = ctx->bounds[3] = -1e6f;
	for (auto& path : ctx->subpaths) {
		Point* pts = ctx->points.data() + path.first;
		if (path.count > 2) {
			const Point& a = pts[path.count - 1];
			if (std::fabs(a.x - pts[0].x) < ctx->distTol && std::fabs(a.y - pts[0].y) < ctx->distTol) {
				path.count--;
				path.closed = true;
			}
		}
		if (path.count > 2) {
			const float area = signed_area(pts, path.count);
			if ((path.winding == NVG_CCW && area < 0.0f) || (path.winding == NVG_CW && area > 0.0f)) {
				std::reverse(pts, pts + path.count);
			}
		}
		for (int k = 0; k < path.count; ++k) {
			Point& p = pts[k];
			const Point& n = pts[(k + 1) % path.count];
			p.dx = n.x - p.x;
			p.dy = n.y - p.y;
			p.len = normalize(p.dx, p.dy);
			ctx->bounds[0] = std::min(ctx->bounds[0], p.x);
			ctx->bounds[1] = std::min(ctx->bounds[1], p.y);
			ctx->bounds[2] = std::max(ctx->bounds[2], p.x);
			ctx->bounds[3] = std::max(ctx->bounds[3], p.y);
		}
	}
}

// The miter offset of every corner (outward normal of a segment = (dy, -dx)), bevel marks where the
// miter would pass the limit, and convexity: every turn to the same side, one full turn in total.
void compute_joins(NVGcontext* ctx, float miterLimit, float halfWidth)
{
	for (auto& path : ctx->subpaths) {
		Point* pts = ctx->points.data() + path.first;
		int left = 0;
		int right = 0;
		float turning = 0.0f;
		for (int k = 0; k < path.count; ++k) {
			Point& p1 = pts[k];
			const Point& p0 = pts[(k + path.count - 1) % path.count];
			const float n0x = p0.dy;
			const float n0y = -p0.dx;
			const float n1x = p1.dy;
			const float n1y = -p1.dx;
			p1.dmx = (n0x + n1x) * 0.5f;
			p1.dmy = (n0y + n1y) * 0.5f;
			const float dmr2 = p1.dmx * p1.dmx + p1.dmy * p1.dmy;
			if (dmr2 > 1e-6f) {
				const float scale = std::min(1.0f / dmr2, 600.0f);
				p1.dmx *= scale;
				p1.dmy *= scale;
			}
			p1.bevel = dmr2 * miterLimit * miterLimit < 1.0f;
			// An inner corner shorter than the line is wide cannot hold a miter either.
			if (halfWidth > 0.0f && dmr2 > 1e-6f) {
				const float limit = std::min(p0.len, p1.len) / halfWidth;
				if (1.0f / dmr2 > limit * limit + 1.0f) {
					p1.bevel = true;
				}
			}
			const float turn = cross2(p0.dx, p0.dy, p1.dx, p1.dy);
			const float dot = p0.dx * p1.dx + p0.dy * p1.dy;
			if (turn > 1e-6f) {
				left++;
			} else if (turn < -1e-6f) {
				right++;
			}
			turning += std::atan2(turn, dot);
		}
		path.convex = path.count >= 3 && (left == 0 || right == 0) && std::fabs(turning) < 2.0f * PI_F + 0.1f;
	}
}

NVGvertex vertex(float x, float y, float u, float v)
{
	return NVGvertex{x, y, u, v};
}

// Fill fans and, with anti-aliasing, their fringe strips. A single convex path is inset by half a
// fringe so that the fringe ramps across the true edge.
void expand_fill(NVGcontext* ctx, float w)
{
	compute_joins(ctx, 4.0f, 0.0f);
	ctx->verts.clear();
	size_t total = 0;
	for (const auto& path : ctx->subpaths) {
		total += static_cast<size_t>(path.count) * 3 + 2;
	}
	ctx->verts.reserve(total);

	const bool inset = w > 0.0f && ctx->subpaths.size() == 1 && ctx->subpaths[0].convex;
	const float half = w * 0.5f;
	std::vector<std::pair<size_t, size_t>> fillRanges;
	std::vector<std::pair<size_t, size_t>> fringeRanges;
	for (const auto& path : ctx->subpaths) {
		const Point* pts = ctx->points.data() + path.first;
		const size_t fillStart = ctx->verts.size();
		for (int k = 0; k < path.count; ++k) {
			const Point& p = pts[k];
			if (inset) {
				ctx->verts.push_back(vertex(p.x - p.dmx * half, p.y - p.dmy * half, 0.5f, 1.0f));
			} else {
				ctx->verts.push_back(vertex(p.x, p.y, 0.5f, 1.0f));
			}
		}
		fillRanges.emplace_back(fillStart, ctx->verts.size() - fillStart);

		const size_t fringeStart = ctx->verts.size();
		if (w > 0.0f && path.count > 0) {
			for (int k = 0; k <= path.count; ++k) {
				const Point& p = pts[k % path.count];
				ctx->verts.push_back(vertex(p.x - p.dmx * half, p.y - p.dmy * half, 0.5f, 1.0f));
				ctx->verts.push_back(vertex(p.x + p.dmx * half, p.y + p.dmy * half, 0.0f, 1.0f));
			}
		}
		fringeRanges.emplace_back(fringeStart, ctx->verts.size() - fringeStart);
	}

	ctx->outPaths.clear();
	for (size_t k = 0; k < ctx->subpaths.size(); ++k) {
		const auto& path = ctx->subpaths[k];
		NVGpath out{};
		out.first = path.first;
		out.count = path.count;
		out.closed = 1;
		out.winding = path.winding;
		out.convex = path.convex ? 1 : 0;
		out.fill = fillRanges[k].second > 0 ? ctx->verts.data() + fillRanges[k].first : nullptr;
		out.nfill = static_cast<int>(fillRanges[k].second);
		out.stroke = fringeRanges[k].second > 0 ? ctx->verts.data() + fringeRanges[k].first : nullptr;
		out.nstroke = static_cast<int>(fringeRanges[k].second);
		ctx->outPaths.push_back(out);
	}
}

// A strip of vertex pairs across the line: left (u = 0) on the outward side, right (u = 1). v runs
// from 0 to 1 over the anti-aliased end of a butt cap.
void expand_stroke(NVGcontext* ctx, float hw, float aa, int lineCap, float miterLimit)
{
	compute_joins(ctx, miterLimit, hw);
	ctx->verts.clear();
	std::vector<std::pair<size_t, size_t>> ranges;
	for (const auto& path : ctx->subpaths) {
		const Point* pts = ctx->points.data() + path.first;
		const size_t start = ctx->verts.size();
		if (path.count < 2) {
			ranges.emplace_back(start, 0);
			continue;
		}
		auto pair = [&](float x, float y, float nx, float ny, float v) {
			ctx->verts.push_back(vertex(x + nx * hw, y + ny * hw, 0.0f, v));
			ctx->verts.push_back(vertex(x - nx * hw, y - ny * hw, 1.0f, v));
		};
		auto corner = [&](const Point& p0, const Point& p1) {
			if (!p1.bevel) {
				pair(p1.x, p1.y, p1.dmx, p1.dmy, 1.0f);
				return;
			}
			// Bevel: the outer side goes from one segment's normal to the next, the inner side keeps
			// the miter point.
			const float turn = cross2(p0.dx, p0.dy, p1.dx, p1.dy);
			const float n0x = p0.dy;
			const float n0y = -p0.dx;
			const float n1x = p1.dy;
			const float n1y = -p1.dx;
			float imx = p1.dmx;
			float imy = p1.dmy;
			const float ilen = std::sqrt(imx * imx + imy * imy);
			const float maxLen = std::max(1.0f, std::min(p0.len, p1.len) / std::max(hw, 1e-3f));
			if (ilen > maxLen) {
				imx *= maxLen / ilen;
				imy *= maxLen / ilen;
			}
			if (turn > 0.0f) {
				ctx->verts.push_back(vertex(p1.x + n0x * hw, p1.y + n0y * hw, 0.0f, 1.0f));
				ctx->verts.push_back(vertex(p1.x - imx * hw, p1.y - imy * hw, 1.0f, 1.0f));
				ctx->verts.push_back(vertex(p1.x + n1x * hw, p1.y + n1y * hw, 0.0f, 1.0f));
				ctx->verts.push_back(vertex(p1.x - imx * hw, p1.y - imy * hw, 1.0f, 1.0f));
			} else {
				ctx->verts.push_back(vertex(p1.x + imx * hw, p1.y + imy * hw, 0.0f, 1.0f));
				ctx->verts.push_back(vertex(p1.x - n0x * hw, p1.y - n0y * hw, 1.0f, 1.0f));
				ctx->verts.push_back(vertex(p1.x + imx * hw, p1.y + imy * hw, 0.0f, 1.0f));
				ctx->verts.push_back(vertex(p1.x - n1x * hw, p1.y - n1y * hw, 1.0f, 1.0f));
			}
		};

		if (path.closed) {
			for (int k = 0; k < path.count; ++k) {
				corner(pts[(k + path.count - 1) % path.count], pts[k]);
			}
			// Close the ring with the first pair again.
			ctx->verts.push_back(ctx->verts[start]);
			ctx->verts.push_back(ctx->verts[start + 1]);
		} else {
			const Point& first = pts[0];
			const float extend = lineCap == NVG_SQUARE ? hw : 0.0f;
			const float sx = first.x - first.dx * extend;
			const float sy = first.y - first.dy * extend;
			if (aa > 0.0f) {
				pair(sx - first.dx * aa, sy - first.dy * aa, first.dy, -first.dx, 0.0f);
			}
			pair(sx, sy, first.dy, -first.dx, 1.0f);
			for (int k = 1; k < path.count - 1; ++k) {
				corner(pts[k - 1], pts[k]);
			}
			const Point& before = pts[path.count - 2];
			const Point& last = pts[path.count - 1];
			const float ex = last.x + before.dx * extend;
			const float ey = last.y + before.dy * extend;
			pair(ex, ey, before.dy, -before.dx, 1.0f);
			if (aa > 0.0f) {
				pair(ex + before.dx * aa, ey + before.dy * aa, before.dy, -before.dx, 0.0f);
			}
		}
		ranges.emplace_back(start, ctx->verts.size() - start);
	}

	ctx->outPaths.clear();
	for (size_t k = 0; k < ctx->subpaths.size(); ++k) {
		const auto& path = ctx->subpaths[k];
		NVGpath out{};
		out.first = path.first;
		out.count = path.count;
		out.closed = path.closed ? 1 : 0;
		out.winding = path.winding;
		out.convex = path.convex ? 1 : 0;
		out.stroke = ranges[k].second > 0 ? ctx->verts.data() + ranges[k].first : nullptr;
		out.nstroke = static_cast<int>(ranges[k].second);
		ctx->outPaths.push_back(out);
	}
}

void multiply_alpha(NVGpaint& paint, float alpha)
{
	paint.innerColor.a *= alpha;
	paint.outerColor.a *= alpha;
}

} // namespace

void nvgFill(NVGcontext* ctx)
{
	State& s = ctx->state();
	flatten(ctx);
	if (ctx->subpaths.empty()) {
		return;
	}
	expand_fill(ctx, ctx->params.edgeAntiAlias != 0 ? ctx->fringeWidth : 0.0f);
	NVGpaint paint = s.fill;
	multiply_alpha(paint, s.alpha);
	ctx->params.renderFill(ctx->params.userPtr, &paint, &s.scissor, ctx->fringeWidth, ctx->bounds,
		ctx->outPaths.data(), static_cast<int>(ctx->outPaths.size()));
}

void nvgStroke(NVGcontext* ctx)
{
	State& s = ctx->state();
	const float scale = average_scale(s.xform);
	float strokeWidth = clampf(s.strokeWidth * scale, 0.0f, 200.0f);
	NVGpaint paint = s.stroke;
	if (strokeWidth < ctx->fringeWidth) {
		// A line thinner than a pixel is drawn one pixel wide and fainter.
		const float coverage = clampf(strokeWidth / ctx->fringeWidth, 0.0f, 1.0f);
		multiply_alpha(paint, coverage * coverage);
		strokeWidth = ctx->fringeWidth;
	}
	multiply_alpha(paint, s.alpha);
	flatten(ctx);
	if (ctx->subpaths.empty()) {
		return;
	}
	const bool aa = ctx->params.edgeAntiAlias != 0;
	expand_stroke(ctx, strokeWidth * 0.5f + (aa ? ctx->fringeWidth * 0.5f : 0.0f), aa ? ctx->fringeWidth : 0.0f,
		s.lineCap, s.miterLimit);
	ctx->params.renderStroke(ctx->params.userPtr, &paint, &s.scissor, ctx->fringeWidth, strokeWidth,
		ctx->outPaths.data(), static_cast<int>(ctx->outPaths.size()));
}

// -------------------------------------------------------------------------------------------------
// Text

int nvgCreateFontMem(NVGcontext* ctx, const char* name, unsigned char* data, int ndata, int freeData)
{
	Font font;
	font.name = name != nullptr ? name : "";
	font.data = data;
	font.size = ndata;
	font.freeData = freeData != 0;
	const int offset = data != nullptr && ndata >= 12 ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
	if (offset < 0 || offset >= ndata || stbtt_InitFont(&font.info, data, offset) == 0) {
		if (freeData != 0) {
			free(data);
		}
		return -1;
	}
	stbtt_GetFontVMetrics(&font.info, &font.ascent, &font.descent, &font.lineGap);
	ctx->fonts.push_back(std::move(font));
	return static_cast<int>(ctx->fonts.size()) - 1;
}

int nvgFindFont(NVGcontext* ctx, const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < ctx->fonts.size(); ++i) {
		if (ctx->fonts[i].name == name) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

void nvgFontSize(NVGcontext* ctx, float size)
{
	ctx->state().fontSize = size;
}

void nvgTextLetterSpacing(NVGcontext* ctx, float spacing)
{
	ctx->state().letterSpacing = spacing;
}

void nvgTextAlign(NVGcontext* ctx, int align)
{
	ctx->state().textAlign = align;
}

void nvgFontFaceId(NVGcontext* ctx, int font)
{
	ctx->state().fontId = font;
}

namespace {

// A text laid out at one raster scale: pen positions in raster pixels.
struct Layout {
	Font* font = nullptr;
	float scale = 1.0f;   // raster pixels per user unit
	float pixelSize = 0;  // raster size of the font
	float emScale = 0;    // stb_truetype scale for that size
	float ascender = 0;   // raster pixels
	float descender = 0;  // raster pixels, negative below the baseline
	float lineHeight = 0; // raster pixels
};

bool make_layout(NVGcontext* ctx, Layout& layout)
{
	const State& s = ctx->state();
	if (s.fontId < 0 || s.fontId >= static_cast<int>(ctx->fonts.size())) {
		return false;
	}
	layout.font = &ctx->fonts[static_cast<size_t>(s.fontId)];
	float scale = average_scale(s.xform) * ctx->devicePxRatio;
	scale = std::round(scale * 100.0f) / 100.0f;
	layout.scale = clampf(scale, 0.01f, MAX_TEXT_SCALE);
	layout.pixelSize = std::round(s.fontSize * layout.scale * 10.0f) / 10.0f;
	if (layout.pixelSize <= 0.0f) {
		return false;
	}
	layout.emScale = stbtt_ScaleForMappingEmToPixels(&layout.font->info, layout.pixelSize);
	layout.ascender = static_cast<float>(layout.font->ascent) * layout.emScale;
	layout.descender = static_cast<float>(layout.font->descent) * layout.emScale;
	layout.lineHeight = static_cast<float>(layout.font->ascent - layout.font->descent + layout.font->lineGap) *
						layout.emScale;
	return true;
}

uint64_t glyph_key(uint32_t codepoint, float pixelSize)
{
	return (static_cast<uint64_t>(codepoint) << 32) | static_cast<uint32_t>(std::lround(pixelSize * 10.0f));
}

// The glyph at the layout's size, rasterised into the atlas on first use. False when the atlas has
// no room for it (and nothing was cached).
bool get_glyph(NVGcontext* ctx, const Layout& layout, uint32_t codepoint, bool needPixels, Glyph& out)
{
	Font& font = *layout.font;
	const uint64_t key = glyph_key(codepoint, layout.pixelSize);
	const auto found = font.glyphs.find(key);
	if (found != font.glyphs.end()) {
		out = found->second;
		return true;
	}
	Glyph glyph{};
	glyph.glyphIndex = stbtt_FindGlyphIndex(&font.info, static_cast<int>(codepoint));
	int advance = 0;
	int bearing = 0;
	stbtt_GetGlyphHMetrics(&font.info, glyph.glyphIndex, &advance, &bearing);
	glyph.advance = static_cast<float>(advance) * layout.emScale;
	int x0 = 0;
	int y0 = 0;
	int x1 = 0;
	int y1 = 0;
	stbtt_GetGlyphBitmapBox(&font.info, glyph.glyphIndex, layout.emScale, layout.emScale, &x0, &y0, &x1, &y1);
	glyph.width = std::max(0, x1 - x0);
	glyph.height = std::max(0, y1 - y0);
	glyph.offsetX = x0;
	glyph.offsetY = y0;
	if (needPixels && glyph.width > 0 && glyph.height > 0) {
		// One empty pixel around each glyph keeps filtering from bleeding into the neighbours.
		int ax = 0;
		int ay = 0;
		if (!ctx->atlas.place(glyph.width + 2, glyph.height + 2, ax, ay)) {
			return false;
		}
		glyph.atlasX = ax + 1;
		glyph.atlasY = ay + 1;
		unsigned char* target = ctx->atlas.pixels.data() + static_cast<size_t>(glyph.atlasY) * ctx->atlas.width +
								glyph.atlasX;
		stbtt_MakeGlyphBitmap(&font.info, target, glyph.width, glyph.height, ctx->atlas.width, layout.emScale,
			layout.emScale, glyph.glyphIndex);
	} else if (!needPixels && glyph.width > 0 && glyph.height > 0) {
		// Measured only: not cached, so that drawing later rasterises it.
		out = glyph;
		return true;
	}
	if (glyph.glyphIndex == 0) {
		// Reported once per size, when the glyph is cached.
		nanovg_log_printf("WARNING: A font character is probably missing. Unicode decimal index is %d.\n",
			static_cast<int>(codepoint));
	}
	font.glyphs.emplace(key, glyph);
	out = glyph;
	return true;
}

// Starts a larger atlas (or clears the largest one); every cached glyph is dropped.
void grow_atlas(NVGcontext* ctx)
{
	int size = ctx->atlas.width;
	if (size < MAX_ATLAS_SIZE) {
		size = std::min(size * 2, MAX_ATLAS_SIZE);
		const int image = create_atlas_texture(ctx, size, size);
		if (image != 0) {
			ctx->fontImages.push_back(image);
		}
	}
	ctx->atlas.reset(size, size);
	for (auto& font : ctx->fonts) {
		font.glyphs.clear();
	}
}

// Walks the text: calls visit(glyph, pen x in raster pixels) per code point; returns the advance in
// raster pixels, or a negative value when the atlas ran full.
template <typename Visit>
float walk_text(NVGcontext* ctx, const Layout& layout, const char* string, const char* end, bool needPixels,
	Visit&& visit)
{
	const State& s = ctx->state();
	const auto* p = reinterpret_cast<const unsigned char*>(string);
	const auto* stop = reinterpret_cast<const unsigned char*>(end);
	float pen = 0.0f;
	int previous = -1;
	const float spacing = s.letterSpacing * layout.scale;
	while (p < stop) {
		const uint32_t cp = next_code_point(p, stop);
		Glyph glyph{};
		if (!get_glyph(ctx, layout, cp, needPixels, glyph)) {
			return -1.0f;
		}
		if (previous >= 0) {
			pen += static_cast<float>(stbtt_GetGlyphKernAdvance(&layout.font->info, previous, glyph.glyphIndex)) *
				   layout.emScale;
		}
		visit(glyph, pen);
		pen += glyph.advance + spacing;
		previous = glyph.glyphIndex;
	}
	return pen;
}

const char* text_end(const char* string, const char* end)
{
	return end != nullptr ? end : string + strlen(string);
}

float align_offset_y(int align, const Layout& layout)
{
	if ((align & NVG_ALIGN_TOP) != 0) {
		return layout.ascender;
	}
	if ((align & NVG_ALIGN_MIDDLE) != 0) {
		return (layout.ascender + layout.descender) * 0.5f;
	}
	if ((align & NVG_ALIGN_BOTTOM) != 0) {
		return layout.descender;
	}
	return 0.0f;
}

float align_offset_x(int align, float width)
{
	if ((align & NVG_ALIGN_CENTER) != 0) {
		return -width * 0.5f;
	}
	if ((align & NVG_ALIGN_RIGHT) != 0) {
		return -width;
	}
	return 0.0f;
}

} // namespace

float nvgText(NVGcontext* ctx, float x, float y, const char* string, const char* end)
{
	if (string == nullptr) {
		return x;
	}
	end = text_end(string, end);
	Layout layout;
	if (!make_layout(ctx, layout) || string == end) {
		return x;
	}
	const State& s = ctx->state();
	const float invScale = 1.0f / layout.scale;

	float width = 0.0f;
	for (int attempt = 0; attempt < 8; ++attempt) {
		ctx->textVerts.clear();
		const int atlasW = ctx->atlas.width;
		const int atlasH = ctx->atlas.height;
		// The pen position of the whole text is needed for the alignment: measure first.
		const float measured = walk_text(ctx, layout, string, end, false, [](const Glyph&, float) {});
		const float originX = x + align_offset_x(s.textAlign, measured * invScale);
		const float baseline = y + align_offset_y(s.textAlign, layout) * invScale;
		width = walk_text(ctx, layout, string, end, true, [&](const Glyph& g, float pen) {
			if (g.width <= 0 || g.height <= 0) {
				return;
			}
			const float qx0 = originX + (std::round(pen) + static_cast<float>(g.offsetX)) * invScale;
			const float qy0 = baseline + static_cast<float>(g.offsetY) * invScale;
			const float qx1 = qx0 + static_cast<float>(g.width) * invScale;
			const float qy1 = qy0 + static_cast<float>(g.height) * invScale;
			const float u0 = static_cast<float>(g.atlasX) / static_cast<float>(atlasW);
			const float v0 = static_cast<float>(g.atlasY) / static_cast<float>(atlasH);
			const float u1 = static_cast<float>(g.atlasX + g.width) / static_cast<float>(atlasW);
			const float v1 = static_cast<float>(g.atlasY + g.height) / static_cast<float>(atlasH);
			float c[8];
			nvgTransformPoint(&c[0], &c[1], s.xform, qx0, qy0);
			nvgTransformPoint(&c[2], &c[3], s.xform, qx1, qy0);
			nvgTransformPoint(&c[4], &c[5], s.xform, qx1, qy1);
			nvgTransformPoint(&c[6], &c[7], s.xform, qx0, qy1);
			ctx->textVerts.push_back(vertex(c[0], c[1], u0, v0));
			ctx->textVerts.push_back(vertex(c[4], c[5], u1, v1));
			ctx->textVerts.push_back(vertex(c[2], c[3], u1, v0));
			ctx->textVerts.push_back(vertex(c[0], c[1], u0, v0));
			ctx->textVerts.push_back(vertex(c[6], c[7], u0, v1));
			ctx->textVerts.push_back(vertex(c[4], c[5], u1, v1));
		});
		if (width >= 0.0f) {
			break;
		}
		grow_atlas(ctx);
	}
	if (width < 0.0f) {
		return x;
	}

	if (!ctx->fontImages.empty() && ctx->atlas.hasDirty) {
		const Atlas& a = ctx->atlas;
		ctx->params.renderUpdateTexture(ctx->params.userPtr, ctx->fontImages.back(), a.dirty[0], a.dirty[1],
			a.dirty[2] - a.dirty[0], a.dirty[3] - a.dirty[1], a.pixels.data());
		ctx->atlas.hasDirty = false;
	}
	if (!ctx->textVerts.empty() && !ctx->fontImages.empty()) {
		NVGpaint paint = s.fill;
		paint.image = ctx->fontImages.back();
		multiply_alpha(paint, s.alpha);
		NVGscissor scissor = s.scissor;
		ctx->params.renderTriangles(ctx->params.userPtr, &paint, &scissor, ctx->textVerts.data(),
			static_cast<int>(ctx->textVerts.size()), ctx->fringeWidth);
	}
	return x + align_offset_x(s.textAlign, width * invScale) + width * invScale;
}

float nvgTextBounds(NVGcontext* ctx, float x, float y, const char* string, const char* end, float* bounds)
{
	if (string == nullptr) {
		return 0.0f;
	}
	end = text_end(string, end);
	Layout layout;
	if (!make_layout(ctx, layout)) {
		if (bounds != nullptr) {
			bounds[0] = bounds[2] = x;
			bounds[1] = bounds[3] = y;
		}
		return 0.0f;
	}
	const State& s = ctx->state();
	const float invScale = 1.0f / layout.scale;
	float minX = 0.0f;
	float maxX = 0.0f;
	const float width = walk_text(ctx, layout, string, end, false, [&](const Glyph& g, float pen) {
		minX = std::min(minX, pen + static_cast<float>(g.offsetX));
		maxX = std::max(maxX, pen + static_cast<float>(g.offsetX + g.width));
	});
	const float advance = std::max(0.0f, width) * invScale;
	if (bounds != nullptr) {
		const float ox = x + align_offset_x(s.textAlign, advance);
		const float top = y + (align_offset_y(s.textAlign, layout) - layout.ascender) * invScale;
		bounds[0] = ox + minX * invScale;
		bounds[1] = top;
		bounds[2] = ox + std::max(maxX, std::max(0.0f, width)) * invScale;
		bounds[3] = top + (layout.ascender - layout.descender) * invScale;
	}
	return advance;
}

void nvgTextMetrics(NVGcontext* ctx, float* ascender, float* descender, float* lineh)
{
	Layout layout;
	if (!make_layout(ctx, layout)) {
		return;
	}
	const float invScale = 1.0f / layout.scale;
	if (ascender != nullptr) {
		*ascender = layout.ascender * invScale;
	}
	if (descender != nullptr) {
		*descender = layout.descender * invScale;
	}
	if (lineh != nullptr) {
		*lineh = layout.lineHeight * invScale;
	}
}
