// The graphics layer's GPU resources: the two model heaps and the uniform buffer manager, which
// exist only with a real renderer, and the memory and debug statistics built on them.

#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "graphics/util/GPUMemoryHeap.h"
#include "graphics/util/UniformBufferManager.h"

#include "util/recording_presenter.h"
#include "util/recording_renderer.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class GpuResources : public testing::Test {
  protected:
	GpuResources()
	{
		renderer->int_properties[gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT] = 16;
		gr_screen.mode = GraphicsAPI::OpenGL;
		presenter->setDefaultAnswer(0);
	}
	~GpuResources() override
	{
		gr_screen.mode = GraphicsAPI::OpenGL;
		gr_destroy_gpu_heaps();
		gr_shutdown_uniform_buffer_manager();
	}

	test::ScopedRecordingRenderer renderer;
	test::ScopedPresenter presenter;
};

TEST_F(GpuResources, TheStubRendererHasNeitherHeapsNorUniformBuffers)
{
	gr_screen.mode = GraphicsAPI::Stub;
	gr_create_gpu_heaps();
	gr_init_uniform_buffer_manager();

	EXPECT_EQ(gr_get_gpu_heap(GpuHeap::ModelVertex), nullptr);
	EXPECT_EQ(gr_get_gpu_heap(GpuHeap::ModelIndex), nullptr);
	EXPECT_EQ(gr_get_uniform_buffer_manager(), nullptr);
	EXPECT_TRUE(renderer->calls.empty());

	// Model data has nowhere to go: no offset and no buffer, nothing uploaded.
	size_t offset = 99;
	gr_buffer_handle handle(7);
	const char bytes[4] = {};
	gr_heap_allocate(GpuHeap::ModelVertex, sizeof(bytes), bytes, offset, handle);
	EXPECT_EQ(offset, 0u);
	EXPECT_FALSE(handle.isValid());
	gr_heap_deallocate(GpuHeap::ModelVertex, 0);
	// An empty slice: nothing can be written into it.
	auto slice = gr_get_uniform_buffer(uniform_block_type::Matrices, 1);
	EXPECT_EQ(slice.aligner().getBufferSize(), 0u);
	slice.submitData();
	gr_reset_uniform_buffers();
	EXPECT_TRUE(renderer->calls.empty());
	EXPECT_TRUE(presenter->boxes.empty());

	gr_memory_stats stats;
	stats.gpu_valid = true;
	gr_get_memory_stats(stats);
	EXPECT_FALSE(stats.heaps_valid);
	EXPECT_EQ(stats.vertex_heap_size, 0u);
	EXPECT_TRUE(stats.bitmaps_valid);
	EXPECT_EQ(stats.bitmaps_locked_bytes, 0u);
	// Cleared first; the renderer adds its own.
	EXPECT_FALSE(stats.gpu_valid);
	EXPECT_EQ(renderer->names(), std::vector<std::string>{"get_memory_stats"});
}

TEST_F(GpuResources, HeapsHoldModelDataAndReportTheirUse)
{
	gr_create_gpu_heaps();
	auto* vertex_heap = gr_get_gpu_heap(GpuHeap::ModelVertex);
	auto* index_heap = gr_get_gpu_heap(GpuHeap::ModelIndex);
	ASSERT_NE(vertex_heap, nullptr);
	ASSERT_NE(index_heap, nullptr);
	EXPECT_EQ(renderer->buffer(vertex_heap->getBufferHandle()).type, BufferType::Vertex);
	EXPECT_EQ(renderer->buffer(index_heap->getBufferHandle()).type, BufferType::Index);

	const std::vector<uint8_t> vertices(96, 1);
	const std::vector<uint8_t> indices(24, 2);
	size_t offset = 1;
	gr_buffer_handle handle;
	gr_heap_allocate(GpuHeap::ModelVertex, vertices.size(), vertices.data(), offset, handle);
	EXPECT_EQ(offset, 0u);
	EXPECT_EQ(handle, vertex_heap->getBufferHandle());
	gr_heap_allocate(GpuHeap::ModelVertex, vertices.size(), vertices.data(), offset, handle);
	EXPECT_EQ(offset, 96u);
	gr_heap_allocate(GpuHeap::ModelIndex, indices.size(), indices.data(), offset, handle);
	EXPECT_EQ(handle, index_heap->getBufferHandle());

	gr_memory_stats stats;
	gr_get_memory_stats(stats);
	EXPECT_TRUE(stats.heaps_valid);
	EXPECT_EQ(stats.vertex_heap_used, 192u);
	EXPECT_EQ(stats.vertex_heap_size, 1024u * 1024u);
	EXPECT_EQ(stats.index_heap_used, 24u);
	EXPECT_EQ(stats.index_heap_size, 1024u * 1024u);

	gr_heap_deallocate(GpuHeap::ModelVertex, 0);
	gr_get_memory_stats(stats);
	EXPECT_EQ(stats.vertex_heap_used, 96u);

	// An offset inside a range is reported, not accepted.
	gr_heap_deallocate(GpuHeap::ModelVertex, 100);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Specified offset was not found in the allocated ranges!"),
		std::string::npos);
	gr_get_memory_stats(stats);
	EXPECT_EQ(stats.vertex_heap_used, 96u);
}

TEST_F(GpuResources, HeapsAreReplacedAndDestroyedOnce)
{
	gr_create_gpu_heaps();
	const gr_buffer_handle first = gr_get_gpu_heap(GpuHeap::ModelVertex)->getBufferHandle();
	gr_create_gpu_heaps();
	EXPECT_TRUE(renderer->buffer(first).deleted);
	EXPECT_EQ(renderer->count("delete_buffer"), 2u);

	gr_destroy_gpu_heaps();
	EXPECT_EQ(renderer->count("delete_buffer"), 4u);
	EXPECT_EQ(gr_get_gpu_heap(GpuHeap::ModelVertex), nullptr);
	gr_destroy_gpu_heaps();
	EXPECT_EQ(renderer->count("delete_buffer"), 4u);
}

TEST_F(GpuResources, TheHeapTableRejectsItsCount)
{
	gr_create_gpu_heaps();
	EXPECT_EQ(gr_get_gpu_heap(GpuHeap::NUM_VALUES), nullptr);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Assert: \"heap_type != GpuHeap::NUM_VALUES\""), std::string::npos);
	EXPECT_NE(presenter->boxes[0].message.find("Invalid heap type value detected."), std::string::npos);
}

TEST_F(GpuResources, UniformManagerLifecycle)
{
	gr_init_uniform_buffer_manager();
	auto* first = gr_get_uniform_buffer_manager();
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first->offsetAlignment(), 16);
	const gr_buffer_handle first_buffer = first->bufferHandle();

	// A second initialisation makes a new manager and then deletes the old one with its buffer.
	gr_init_uniform_buffer_manager();
	auto* second = gr_get_uniform_buffer_manager();
	ASSERT_NE(second, nullptr);
	EXPECT_TRUE(renderer->buffer(first_buffer).deleted);
	EXPECT_FALSE(renderer->buffer(second->bufferHandle()).deleted);

	auto slice = gr_get_uniform_buffer(uniform_block_type::Lights, 1);
	EXPECT_EQ(slice.aligner().getBufferSize(), 112u + 80u);
	EXPECT_EQ(slice.bufferHandle(), second->bufferHandle());

	renderer->clear_calls();
	gr_reset_uniform_buffers();
	EXPECT_EQ(second->segmentIndex(), 1u);
	EXPECT_EQ(renderer->calls_of("push_debug_group").at(0).args, "\"Performing uniform frame end operations\"");

	const gr_buffer_handle buffer = second->bufferHandle();
	gr_shutdown_uniform_buffer_manager();
	EXPECT_EQ(gr_get_uniform_buffer_manager(), nullptr);
	EXPECT_TRUE(renderer->buffer(buffer).deleted);
}

TEST_F(GpuResources, FrameEndMovesTheRingAndStalesTheMatrices)
{
	gr_init_uniform_buffer_manager();
	matrix_uniforms_up_to_date = true;
	gr_flip();
	EXPECT_EQ(gr_get_uniform_buffer_manager()->segmentIndex(), 1u);
	EXPECT_FALSE(matrix_uniforms_up_to_date);
}

TEST_F(GpuResources, DebugStatsOnlyWhenSwitchedOn)
{
	gr_init_uniform_buffer_manager();
	for (bool enabled : {false, true}) {
		test::ScopedValue<bool> stats_switch(Gr_renderer_stats_enabled, enabled);
		renderer->clear_calls();
		gr_debug_stats stats;
		stats.draws = 5;
		gr_get_debug_stats(stats);

		EXPECT_EQ(stats.draws, 0u) << enabled;
		EXPECT_EQ(stats.uniform_valid, enabled);
		EXPECT_EQ(stats.uniform_segment_size, enabled ? 4096u : 0u);
		EXPECT_EQ(stats.uniform_total_size, enabled ? 12288u : 0u);
		EXPECT_EQ(renderer->count("get_debug_stats"), enabled ? 1u : 0u);
	}

	// Without a manager the uniform part stays invalid.
	gr_shutdown_uniform_buffer_manager();
	test::ScopedValue<bool> stats_switch(Gr_renderer_stats_enabled, true);
	gr_debug_stats stats;
	gr_get_debug_stats(stats);
	EXPECT_FALSE(stats.uniform_valid);
}

} // namespace
