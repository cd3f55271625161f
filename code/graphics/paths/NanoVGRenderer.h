#pragma once
// The render back end of the vector graphics library: collects the fill, stroke and
// triangle requests of a frame, turns each paint into a 192-byte uniform block, keeps the library's
// textures as engine bitmaps and, on flush, uploads the vertices and uniforms and draws through the
// screen record's render_nanovg with nine prepared stencil materials (convex fills directly, other
// fills and every stroke through the stencil).

#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/util/UniformBufferManager.h"

#include <nanovg.h>

#include <cstdint>
#include <memory>

namespace graphics {
namespace paths {

// The uniform block "NanoVGUniformData" of the nanovg shaders (std140).
struct NanoVGUniformData {
	float scissorMat[12];
	float paintMat[12];
	float innerCol[4];
	float outerCol[4];
	float scissorExt[2];
	float scissorScale[2];
	float extent[2];
	float radius;
	float feather;
	float strokeMult;
	float strokeThr;
	int texType;
	int type;
	float viewSize[2];
	int texArrayIndex;
	int padding;
};
static_assert(sizeof(NanoVGUniformData) == 192, "The NanoVG uniform block is 192 bytes");

class NanoVGRenderer {
  public:
	enum class DrawCallType : int { Fill = 0, ConvexFill = 1, Stroke = 2, Triangles = 3 };

	struct DrawCall {
		DrawCallType type = DrawCallType::Fill;
		int triangleOffset = 0;
		int triangleCount = 0;
		int pathOffset = 0;
		int pathCount = 0;
		size_t uniformOffset = 0;
		int image = 0;
	};

	struct PathRange {
		int fillOffset = 0;
		int fillCount = 0;
		int strokeOffset = 0;
		int strokeCount = 0;
	};

	struct Texture {
		int id = 0;
		int bitmap = -1;
		std::unique_ptr<uint8_t[]> data;
		int type = 0;
		int flags = 0;
		int width = 0;
		int height = 0;
	};

	// The twelve callbacks of the library's parameter record.
	int renderCreate();
	int renderCreateTexture(int type, int w, int h, int imageFlags, const unsigned char* data);
	int renderDeleteTexture(int image);
	int renderUpdateTexture(int image, int x, int y, int w, int h, const unsigned char* data);
	int renderGetTextureSize(int image, int* w, int* h);
	void renderViewport(int width, int height);
	void renderCancel();
	void renderFlush();
	void renderFill(NVGpaint* paint, NVGscissor* scissor, float fringe, const float* bounds, const NVGpath* paths,
		int npaths);
	void renderStroke(NVGpaint* paint, NVGscissor* scissor, float fringe, float strokeWidth, const NVGpath* paths,
		int npaths);
	void renderTriangles(NVGpaint* paint, NVGscissor* scissor, const NVGvertex* verts, int nverts);
	void renderDelete();

	// Read by the tests.
	gr_buffer_handle getVertexBuffer() const { return vertexBuffer; }
	const ZRK_vector<DrawCall>& getCalls() const { return calls; }
	const ZRK_vector<NanoVGUniformData>& getUniforms() const { return uniforms; }
	const ZRK_vector<PathRange>& getPaths() const { return paths; }
	const ZRK_vector<NVGvertex>& getVertices() const { return vertices; }
	const Texture* getTexture(int id) const;
	size_t getTextureCount() const { return textures.size(); }
	const nanovg_material& getMaterial(int index) const;

  private:
	bool convertPaint(NanoVGUniformData* frag, NVGpaint* paint, NVGscissor* scissor, float width, float fringe,
		float strokeThr);
	NanoVGUniformData& addUniform();
	void setTexture(nanovg_material& mat, int image);
	void bindUniform(size_t index);
	void drawRange(nanovg_material& mat, primitive_type prim, int offset, int count);
	// Every path of the call: its fill fan, or its stroke (fringe) strip.
	void drawPathFills(nanovg_material& mat, const DrawCall& call);
	void drawPathStrokes(nanovg_material& mat, const DrawCall& call);
	void drawFill(const DrawCall& call);
	void drawConvexFill(const DrawCall& call);
	void drawStroke(const DrawCall& call);
	void drawTriangles(const DrawCall& call);

	gr_buffer_handle vertexBuffer;
	vertex_layout vertexLayout;
	graphics::util::UniformBuffer uniformBuffer;

	nanovg_material trianglesMaterial;
	nanovg_material convexFillMaterial;
	nanovg_material convexFringeMaterial;
	nanovg_material fillStencilMaterial;
	nanovg_material fillAntialiasMaterial;
	nanovg_material fillCoverMaterial;
	nanovg_material strokeStencilMaterial;
	nanovg_material strokeAntialiasMaterial;
	nanovg_material strokeClearMaterial;

	ZRK_vector<NVGvertex> vertices;
	ZRK_vector<DrawCall> calls;
	ZRK_vector<NanoVGUniformData> uniforms;
	ZRK_vector<PathRange> paths;
	ZRK_unordered_map<int, Texture> textures;
	int textureCounter = 0;
	int viewWidth = 0;
	int viewHeight = 0;
};

// A context of the vector graphics library whose back end is a new NanoVGRenderer (owned by the
// context); null when the back end could not be created.
NVGcontext* createNanoVGContext();
void deleteNanoVGContext(NVGcontext* context);
// The back end of a context made by createNanoVGContext.
NanoVGRenderer* getNanoVGRenderer(NVGcontext* context);

} // namespace paths
} // namespace graphics
