// Model vertex buffers: the per-texture index ranges with their widths and places, the packed
// vertex layout, see-through ranges read from the texels, detail-level buffers, the upload to the
// GPU heaps through the recording renderer, and the shield mesh's buffer.

#include "model_fixture.h"

#include "graphics/util/GPUMemoryHeap.h"
#include "util/recording_renderer.h"

#include <cmath>
#include <cstring>

namespace {

using test::ModelTest;
namespace brm = test::brm;

class ModelBuffers : public ModelTest {
  protected:
	void TearDown() override
	{
		model_free_all();
		gr_destroy_gpu_heaps();
		ModelTest::TearDown();
	}
};

TEST_F(ModelBuffers, UntexturedPolygonsGiveOutlinesButNoPolygonBuffer)
{
	brm::Model m = small_model();
	m.submodels[1].bsp = brm::bsp_data(brm::flat_box(brm::v3(-1, -1, -1), brm::v3(1, 1, 1), 9, 8, 7),
		brm::BspLayout::BoundsList);
	const polymodel* pm = load("flat.brm", m);
	ASSERT_NE(pm, nullptr);
	const bsp_info& flat = pm->submodel[1];
	EXPECT_EQ(flat.buffer.model_list, nullptr);
	EXPECT_EQ(flat.n_verts_outline, 48);
	EXPECT_EQ(flat.outline_buffer[0].r, 9);

	// The box has 8 corners, each with 3 normals: 24 distinct vertices and 12 triangles.
	const vertex_buffer& hull = pm->submodel[0].buffer;
	ASSERT_NE(hull.model_list, nullptr);
	EXPECT_EQ(hull.model_list->vertex_count, 24);
	ASSERT_EQ(hull.index_ranges.size(), 1u);
	EXPECT_EQ(hull.index_ranges[0].n_verts, 36u);
	EXPECT_EQ(hull.index_ranges[0].min_index, 0u);
	EXPECT_EQ(hull.index_ranges[0].max_index, 23u);
	EXPECT_EQ(hull.stride, sizeof(interp_vertex));
	EXPECT_EQ(hull.flags & (VB_HAS_POSITION | VB_HAS_NORMAL | VB_HAS_UV | VB_HAS_MODEL_ID),
		VB_HAS_POSITION | VB_HAS_NORMAL | VB_HAS_UV | VB_HAS_MODEL_ID);
	// The second submodel's vertices follow the first's.
	EXPECT_EQ(pm->submodel[2].buffer.vertex_offset, 24 * sizeof(interp_vertex));
	EXPECT_EQ(pm->submodel[2].buffer.first_vertex, 24u);
}

TEST_F(ModelBuffers, RangesStartOnFourByteBoundariesAndTheTotalsCannotWrap)
{
	indexed_vertex_source source;
	vertex_buffer vb;
	vb.flags = VB_HAS_POSITION;
	vb.model_list = std::make_shared<poly_vertex_list>();
	vb.model_list->allocate(4);
	vb.model_list->vertex_count = 4;
	vb.index_ranges.resize(3);
	vb.index_ranges[0].n_verts = 3;
	vb.index_ranges[1].n_verts = 3;
	vb.index_ranges[2].n_verts = 3;
	vb.index_ranges[2].flags = VB_LARGE_INDEX;
	ASSERT_TRUE(model_assign_buffer_space(&source, &vb, false));
	EXPECT_EQ(vb.index_ranges[0].index_offset, 0u);
	EXPECT_EQ(vb.index_ranges[1].index_offset, 8u);
	EXPECT_EQ(vb.index_ranges[2].index_offset, 16u);
	EXPECT_EQ(source.Index_list_size, 28u);
	EXPECT_EQ(source.Vertex_list_size, 4 * sizeof(interp_vertex));
	EXPECT_EQ(vb.layout.get_vertex_stride(), sizeof(interp_vertex));

	// A byte total past 32 bits is refused, not wrapped around to a small size.
	indexed_vertex_source full;
	full.Vertex_list_size = UINT32_MAX - 100;
	EXPECT_FALSE(model_assign_buffer_space(&full, &vb, false));
	EXPECT_EQ(full.Vertex_list_size, UINT32_MAX - 100);
	vertex_buffer no_position;
	EXPECT_FALSE(model_assign_buffer_space(&source, &no_position, false));
}

TEST_F(ModelBuffers, PackedVerticesTakeDefaultsForWhatTheBufferLacks)
{
	indexed_vertex_source source;
	vertex_buffer vb;
	vb.flags = VB_HAS_POSITION;
	vb.model_list = std::make_shared<poly_vertex_list>();
	vb.model_list->allocate(1);
	vb.model_list->vertex_count = 1;
	vb.model_list->vertices[0] = vertex();
	vb.model_list->vertices[0].view_pos = brm::v3(1, 2, 3);
	vb.model_list->vertices[0].u = 0.25f;
	vb.model_list->normals[0] = brm::v3(0, 1, 0);
	vb.model_list->submodel_numbers[0] = 5;
	buffer_index_range range;
	range.n_verts = 3;
	range.indices = {0, 0, 0};
	vb.index_ranges.push_back(range);
	ASSERT_TRUE(model_assign_buffer_space(&source, &vb, false));
	ASSERT_TRUE(model_pack_vertex_buffer(&source, &vb));

	interp_vertex v;
	memcpy(&v, source.vertex_data->data(), sizeof(v));
	EXPECT_FLOAT_EQ(v.uv[0], 1.0f);
	EXPECT_FLOAT_EQ(v.normal.z, 1.0f);
	EXPECT_FLOAT_EQ(v.tangent[0], 1.0f);
	EXPECT_FLOAT_EQ(v.modelId, 0.0f);
	EXPECT_FLOAT_EQ(v.pos.z, 3.0f);

	vb.flags |= VB_HAS_UV | VB_HAS_NORMAL | VB_HAS_MODEL_ID;
	ASSERT_TRUE(model_pack_vertex_buffer(&source, &vb));
	memcpy(&v, source.vertex_data->data(), sizeof(v));
	EXPECT_FLOAT_EQ(v.uv[0], 0.25f);
	EXPECT_FLOAT_EQ(v.normal.y, 1.0f);
	EXPECT_FLOAT_EQ(v.modelId, 5.0f);
	// Offsets inside the 52-byte vertex.
	EXPECT_EQ(offsetof(interp_vertex, normal), 8u);
	EXPECT_EQ(offsetof(interp_vertex, tangent), 20u);
	EXPECT_EQ(offsetof(interp_vertex, modelId), 36u);
	EXPECT_EQ(offsetof(interp_vertex, pos), 40u);
}

TEST_F(ModelBuffers, DetailBuffersMergeTheirSubtreeAndWidenLargeIndices)
{
	polymodel pm;
	pm.n_models = 3;
	pm.submodel = shared_array<bsp_info>::make(3);
	pm.n_detail_levels = 2;
	pm.detail[0] = 0;
	pm.detail[1] = 2;
	pm.submodel[1].parent = 0;
	brm_link_submodel_tree(&pm);
	auto give = [&pm](int mn, size_t first_vertex, std::vector<uint32_t> indices, bool thruster) {
		vertex_buffer& vb = pm.submodel[mn].buffer;
		vb.flags = VB_HAS_POSITION | VB_HAS_UV;
		vb.model_list = std::make_shared<poly_vertex_list>();
		vb.first_vertex = first_vertex;
		buffer_index_range range;
		range.texture = 4;
		range.n_verts = indices.size();
		range.indices = indices;
		vb.index_ranges.push_back(range);
		pm.submodel[mn].flags.set(Model::Submodel_flags::Is_thruster, thruster);
	};
	give(0, 0, {0, 1, 65534}, false);
	give(1, 10, {0, 1, 2}, false);
	give(2, 65533, {0, 1, 2}, false);

	model_build_detail_buffer(&pm, 0);
	ASSERT_EQ(pm.detail_buffers[0].index_ranges.size(), 1u);
	const buffer_index_range& merged = pm.detail_buffers[0].index_ranges[0];
	EXPECT_EQ(merged.indices, (std::vector<uint32_t>{0, 1, 65534, 10, 11, 12}));
	EXPECT_EQ(merged.max_index, 65534u);
	EXPECT_EQ(merged.flags & VB_LARGE_INDEX, 0u) << "65534 still fits 16 bits";

	model_build_detail_buffer(&pm, 1);
	EXPECT_EQ(pm.detail_buffers[1].index_ranges[0].max_index, 65535u);
	EXPECT_NE(pm.detail_buffers[1].index_ranges[0].flags & VB_LARGE_INDEX, 0u);

	// A thruster adds nothing; a level without polygons gets no ranges and no space.
	pm.submodel[1].flags.set(Model::Submodel_flags::Is_thruster);
	model_build_detail_buffer(&pm, 0);
	EXPECT_EQ(pm.detail_buffers[0].index_ranges[0].n_verts, 3u);
	pm.submodel[2].buffer = vertex_buffer();
	pm.detail_buffers[1] = vertex_buffer();
	const uint32_t before = pm.vert_source.Index_list_size;
	model_build_detail_buffer(&pm, 1);
	EXPECT_TRUE(pm.detail_buffers[1].index_ranges.empty());
	EXPECT_EQ(pm.vert_source.Index_list_size, before);
}

// Texels the renderer hands back for every bitmap: 2 by 2, alpha as given for the first texel.
void texels_with_alpha(ubyte alpha)
{
	gr_screen.get_bitmap_from_texture = [alpha](int, int* w, int* h) {
		*w = 2;
		*h = 2;
		auto* data = static_cast<ubyte*>(malloc(16));
		memset(data, 255, 16);
		data[3] = alpha;
		return data;
	};
}

TEST_F(ModelBuffers, TrianglesOverSeeThroughTexelsGetRangesOfTheirOwn)
{
	test::ScopedRecordingRenderer renderer;
	brm::Model m = small_model();
	m.submodels[2].name = "thruster";
	write_model("glass.brm", m);
	start();

	texels_with_alpha(250);
	polymodel* pm = model_get(model_load("glass.brm"));
	ASSERT_NE(pm, nullptr);
	EXPECT_EQ(pm->flags & PM_FLAG_HAS_TRANSPARENT_BUFFER, 0u) << "alpha 250 of 255 is opaque enough";
	EXPECT_EQ(pm->submodel[0].trans_buffer.flags & VB_IN_USE, 0u);
	model_free_all();

	texels_with_alpha(200);
	pm = model_get(model_load("glass.brm"));
	ASSERT_NE(pm, nullptr);
	EXPECT_NE(pm->flags & PM_FLAG_HAS_TRANSPARENT_BUFFER, 0u);
	const vertex_buffer& trans = pm->submodel[0].trans_buffer;
	EXPECT_NE(trans.flags & VB_IN_USE, 0u);
	ASSERT_EQ(trans.index_ranges.size(), 1u);
	EXPECT_EQ(trans.index_ranges[0].n_verts, 36u) << "every corner samples the see-through texel";
	EXPECT_EQ(trans.vertex_offset, pm->submodel[0].buffer.vertex_offset) << "it shares the submodel's vertices";
	EXPECT_EQ(pm->submodel[2].trans_buffer.flags & VB_IN_USE, 0u) << "thrusters get no see-through ranges";
}

TEST_F(ModelBuffers, TheVertexDataGoesToTheHeapsAtAStrideMultiple)
{
	test::ScopedRecordingRenderer renderer;
	gr_screen.mode = GraphicsAPI::OpenGL;
	gr_create_gpu_heaps();
	write_model("a.brm", small_model());
	brm::Model tri = small_model();
	tri.submodels.resize(1);
	write_model("b.brm", tri);
	start();

	const polymodel* a = model_get(model_load("a.brm"));
	const polymodel* b = model_get(model_load("b.brm"));
	ASSERT_NE(a, nullptr);
	ASSERT_NE(b, nullptr);
	EXPECT_EQ(a->vert_source.vertex_data, nullptr) << "the CPU copy is gone once the heap holds it";
	EXPECT_TRUE(b->vert_source.vertex_heap_handle.isValid());
	EXPECT_EQ(b->vert_source.vertex_heap_offset % sizeof(interp_vertex), 0u);
	EXPECT_EQ(b->vert_source.base_vertex, b->vert_source.vertex_heap_offset / sizeof(interp_vertex));
	EXPECT_GE(b->vert_source.vertex_heap_offset, a->vert_source.Vertex_list_size);

	// The heap holds b's first vertex where its base vertex says.
	const auto* heap = static_cast<const ubyte*>(gr_get_gpu_heap(GpuHeap::ModelVertex)->data());
	interp_vertex first;
	memcpy(&first, heap + b->vert_source.vertex_heap_offset, sizeof(first));
	const vertex& expected = b->submodel[0].buffer.model_list->vertices[0];
	EXPECT_FLOAT_EQ(first.pos.x, expected.view_pos.x);
	EXPECT_FLOAT_EQ(first.pos.z, expected.view_pos.z);
	gr_screen.mode = GraphicsAPI::Stub;
}

TEST_F(ModelBuffers, TheShieldGetsAPositionAndNormalBuffer)
{
	test::ScopedRecordingRenderer renderer;
	brm::Model m = small_model();
	m.has_shield = true;
	m.shield.vertices = {brm::v3(0, 0, 0), brm::v3(1, 0, 0), brm::v3(0, 1, 0)};
	brm::ShieldTriangle good;
	good.verts[0] = 0;
	good.verts[1] = 1;
	good.verts[2] = 2;
	brm::ShieldTriangle flat;
	flat.verts[0] = 0;
	flat.verts[1] = 1;
	flat.verts[2] = 1;
	m.shield.triangles = {good, flat};
	const polymodel* pm = load("shield.brm", m);
	ASSERT_NE(pm, nullptr);
	ASSERT_TRUE(pm->shield.buffer_id.isValid());
	EXPECT_EQ(pm->shield.buffer_n_verts, 6);
	EXPECT_EQ(pm->shield.layout.get_vertex_stride(), 24u);
	const auto& contents = renderer->buffer(pm->shield.buffer_id).contents;
	ASSERT_EQ(contents.size(), 6u * 24u);
	float normal[3];
	memcpy(normal, contents.data() + 12, sizeof(normal));
	EXPECT_FLOAT_EQ(normal[2], 1.0f);
	memcpy(normal, contents.data() + 3 * 24 + 12, sizeof(normal));
	EXPECT_FLOAT_EQ(normal[0], 1.0f) << "a triangle without area gets (1, 0, 0)";
	EXPECT_FLOAT_EQ(pm->shield.tris[1].norm.x, 1.0f);

	const gr_buffer_handle handle = pm->shield.buffer_id;
	model_free_all();
	EXPECT_TRUE(renderer->buffer(handle).deleted);
}

} // namespace
