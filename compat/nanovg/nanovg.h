#pragma once
// Our own stand-in for the NanoVG vector graphics library (see README.md beside this file): the part
// of its interface that the engine's path renderer and its render back end call. A context turns
// paths, paints, scissors and text into vertex lists and hands them to a render back end through
// the twelve callbacks of its parameter record; it draws nothing itself.
//
// Coordinates are pixels, y down. Every path point and every paint is transformed by the state's
// transform when it is given. Text is rasterised with stb_truetype into an alpha atlas texture that
// the context owns through the back end.

#include <cstddef>

struct NVGcontext;

struct NVGcolor {
	float r;
	float g;
	float b;
	float a;
};

// A fill or stroke source: a box gradient (image 0) or an image pattern, in paint space given by
// the transform. Plain colours are gradients whose inner and outer colours are equal.
struct NVGpaint {
	float xform[6];
	float extent[2];
	float radius;
	float feather;
	NVGcolor innerColor;
	NVGcolor outerColor;
	int image;
};

// Text alignment: one horizontal and one vertical flag.
enum NVGalign {
	NVG_ALIGN_LEFT = 1 << 0,
	NVG_ALIGN_CENTER = 1 << 1,
	NVG_ALIGN_RIGHT = 1 << 2,
	NVG_ALIGN_TOP = 1 << 3,
	NVG_ALIGN_MIDDLE = 1 << 4,
	NVG_ALIGN_BOTTOM = 1 << 5,
	NVG_ALIGN_BASELINE = 1 << 6,
};

enum NVGimageFlags {
	NVG_IMAGE_GENERATE_MIPMAPS = 1 << 0,
	NVG_IMAGE_REPEATX = 1 << 1,
	NVG_IMAGE_REPEATY = 1 << 2,
	NVG_IMAGE_FLIPY = 1 << 3,
	NVG_IMAGE_PREMULTIPLIED = 1 << 4,
	NVG_IMAGE_NEAREST = 1 << 5,
};

// Texture formats handed to renderCreateTexture.
enum NVGtexture {
	NVG_TEXTURE_ALPHA = 1,
	NVG_TEXTURE_RGBA = 2,
};

// Sub-path direction: solid shapes counter-clockwise, holes clockwise.
enum NVGwinding {
	NVG_CCW = 1,
	NVG_CW = 2,
};
enum NVGsolidity {
	NVG_SOLID = 1,
	NVG_HOLE = 2,
};

// Line caps and joins.
enum NVGlineCap {
	NVG_BUTT = 0,
	NVG_ROUND = 1,
	NVG_SQUARE = 2,
	NVG_BEVEL = 3,
	NVG_MITER = 4,
};

struct NVGscissor {
	float xform[6];
	// Half width and half height; -1 for no scissor.
	float extent[2];
};

struct NVGvertex {
	float x;
	float y;
	float u;
	float v;
};

// One tessellated sub-path as the back end receives it. fill: the interior as a triangle fan;
// stroke: the anti-aliased fringe of a fill, or the body of a stroke, as a triangle strip.
struct NVGpath {
	int first;
	int count;
	unsigned char closed;
	int nbevel;
	NVGvertex* fill;
	int nfill;
	NVGvertex* stroke;
	int nstroke;
	int winding;
	int convex;
};

// The render back end: the user pointer and the twelve callbacks, in this order.
struct NVGparams {
	void* userPtr;
	int edgeAntiAlias;
	int (*renderCreate)(void* uptr);
	int (*renderCreateTexture)(void* uptr, int type, int w, int h, int imageFlags, const unsigned char* data);
	int (*renderDeleteTexture)(void* uptr, int image);
	int (*renderUpdateTexture)(void* uptr, int image, int x, int y, int w, int h, const unsigned char* data);
	int (*renderGetTextureSize)(void* uptr, int image, int* w, int* h);
	void (*renderViewport)(void* uptr, float width, float height, float devicePixelRatio);
	void (*renderCancel)(void* uptr);
	void (*renderFlush)(void* uptr);
	void (*renderFill)(void* uptr, NVGpaint* paint, NVGscissor* scissor, float fringe, const float* bounds,
		const NVGpath* paths, int npaths);
	void (*renderStroke)(void* uptr, NVGpaint* paint, NVGscissor* scissor, float fringe, float strokeWidth,
		const NVGpath* paths, int npaths);
	void (*renderTriangles)(void* uptr, NVGpaint* paint, NVGscissor* scissor, const NVGvertex* verts, int nverts,
		float fringe);
	void (*renderDelete)(void* uptr);
};

// Written by the program that links this library: one printf-style line for its debug log. The
// font code reports glyphs missing from a font through it.
extern "C" void nanovg_log_printf(const char* format, ...);

// Context. Creation calls renderCreate and makes the first font atlas; null when the back end
// refuses. Deletion deletes the atlas textures, then calls renderDelete.
NVGcontext* nvgCreateInternal(NVGparams* params);
void nvgDeleteInternal(NVGcontext* ctx);
NVGparams* nvgInternalParams(NVGcontext* ctx);

// Frame: begin resets the state stack to one default state and calls renderViewport; end calls
// renderFlush and then deletes font atlases smaller than the current one; cancel calls renderCancel.
void nvgBeginFrame(NVGcontext* ctx, float windowWidth, float windowHeight, float devicePixelRatio);
void nvgCancelFrame(NVGcontext* ctx);
void nvgEndFrame(NVGcontext* ctx);

// State stack (32 deep): restore pops only when more than one state is on the stack.
void nvgSave(NVGcontext* ctx);
void nvgRestore(NVGcontext* ctx);
void nvgReset(NVGcontext* ctx);

NVGcolor nvgRGBA(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
NVGcolor nvgRGBAf(float r, float g, float b, float a);

void nvgStrokeColor(NVGcontext* ctx, NVGcolor color);
void nvgStrokePaint(NVGcontext* ctx, NVGpaint paint);
void nvgFillColor(NVGcontext* ctx, NVGcolor color);
void nvgFillPaint(NVGcontext* ctx, NVGpaint paint);
void nvgMiterLimit(NVGcontext* ctx, float limit);
void nvgStrokeWidth(NVGcontext* ctx, float size);
void nvgLineCap(NVGcontext* ctx, int cap);
void nvgLineJoin(NVGcontext* ctx, int join);
void nvgGlobalAlpha(NVGcontext* ctx, float alpha);

// Transforms are [a b c d e f]: x' = a x + c y + e, y' = b x + d y + f.
void nvgResetTransform(NVGcontext* ctx);
void nvgTransform(NVGcontext* ctx, float a, float b, float c, float d, float e, float f);
void nvgTranslate(NVGcontext* ctx, float x, float y);
void nvgRotate(NVGcontext* ctx, float angle);
void nvgScale(NVGcontext* ctx, float x, float y);
void nvgCurrentTransform(NVGcontext* ctx, float* xform);

void nvgTransformIdentity(float* dst);
void nvgTransformTranslate(float* dst, float tx, float ty);
void nvgTransformScale(float* dst, float sx, float sy);
void nvgTransformRotate(float* dst, float a);
// dst = dst then src (dst applied first).
void nvgTransformMultiply(float* dst, const float* src);
void nvgTransformPremultiply(float* dst, const float* src);
// 0 (and the identity) when src cannot be inverted.
int nvgTransformInverse(float* dst, const float* src);
void nvgTransformPoint(float* dstx, float* dsty, const float* xform, float srcx, float srcy);

// Images: textures of the back end.
int nvgCreateImageRGBA(NVGcontext* ctx, int w, int h, int imageFlags, const unsigned char* data);
void nvgUpdateImage(NVGcontext* ctx, int image, const unsigned char* data);
void nvgImageSize(NVGcontext* ctx, int image, int* w, int* h);
void nvgDeleteImage(NVGcontext* ctx, int image);

// Paints, in the coordinates of the current transform when they are set.
NVGpaint nvgLinearGradient(NVGcontext* ctx, float sx, float sy, float ex, float ey, NVGcolor icol, NVGcolor ocol);
NVGpaint nvgBoxGradient(NVGcontext* ctx, float x, float y, float w, float h, float r, float f, NVGcolor icol,
	NVGcolor ocol);
NVGpaint nvgRadialGradient(NVGcontext* ctx, float cx, float cy, float inr, float outr, NVGcolor icol, NVGcolor ocol);
NVGpaint nvgImagePattern(NVGcontext* ctx, float ox, float oy, float ex, float ey, float angle, int image, float alpha);

void nvgScissor(NVGcontext* ctx, float x, float y, float w, float h);
void nvgResetScissor(NVGcontext* ctx);

// Paths.
void nvgBeginPath(NVGcontext* ctx);
void nvgMoveTo(NVGcontext* ctx, float x, float y);
void nvgLineTo(NVGcontext* ctx, float x, float y);
void nvgBezierTo(NVGcontext* ctx, float c1x, float c1y, float c2x, float c2y, float x, float y);
void nvgClosePath(NVGcontext* ctx);
// NVG_CCW / NVG_SOLID or NVG_CW / NVG_HOLE for the current sub-path.
void nvgPathWinding(NVGcontext* ctx, int dir);
// An arc around (cx, cy) from angle a0 to a1 (radians), dir NVG_CW (angles increasing) or NVG_CCW.
void nvgArc(NVGcontext* ctx, float cx, float cy, float r, float a0, float a1, int dir);
void nvgRect(NVGcontext* ctx, float x, float y, float w, float h);
void nvgEllipse(NVGcontext* ctx, float cx, float cy, float rx, float ry);
void nvgCircle(NVGcontext* ctx, float cx, float cy, float r);
void nvgFill(NVGcontext* ctx);
void nvgStroke(NVGcontext* ctx);

// Text. A font is made from bytes in memory (TrueType or OpenType, first face); the context reads
// glyphs from them for its whole life and frees them only when freeData is set.
int nvgCreateFontMem(NVGcontext* ctx, const char* name, unsigned char* data, int ndata, int freeData);
int nvgFindFont(NVGcontext* ctx, const char* name);
void nvgFontSize(NVGcontext* ctx, float size);
void nvgTextLetterSpacing(NVGcontext* ctx, float spacing);
void nvgTextAlign(NVGcontext* ctx, int align);
void nvgFontFaceId(NVGcontext* ctx, int font);
// Draws UTF-8 text (up to end, or the NUL when end is null); returns the x where the next text
// would start.
float nvgText(NVGcontext* ctx, float x, float y, const char* string, const char* end);
// The advance width of the text; bounds (when not null) get [xmin, ymin, xmax, ymax].
float nvgTextBounds(NVGcontext* ctx, float x, float y, const char* string, const char* end, float* bounds);
void nvgTextMetrics(NVGcontext* ctx, float* ascender, float* descender, float* lineh);
