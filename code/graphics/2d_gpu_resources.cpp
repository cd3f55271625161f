// The graphics layer's GPU resources that do not belong to one back end: the two model geometry
// heaps, the uniform buffer manager, and the statistics the debug overlays show.

#include "graphics/2d.h"

#include "bmpman/bmpman.h"
#include "graphics/util/GPUMemoryHeap.h"
#include "graphics/util/UniformBufferManager.h"
#include "osapi/dialogs.h"
#include "tracing/tracing.h"

#include <memory>

bool Gr_renderer_stats_enabled = false;

namespace {

std::unique_ptr<graphics::util::GPUMemoryHeap> Gpu_heaps[static_cast<size_t>(GpuHeap::NUM_VALUES)];
std::unique_ptr<graphics::util::UniformBufferManager> Uniform_buffer_manager;

bool stub_renderer_active()
{
	return gr_screen.mode == GraphicsAPI::Stub;
}

} // namespace

void gr_create_gpu_heaps()
{
	if (stub_renderer_active()) {
		return;
	}
	for (int i = 0; i < static_cast<int>(GpuHeap::NUM_VALUES); ++i) {
		Gpu_heaps[i] = std::make_unique<graphics::util::GPUMemoryHeap>(static_cast<GpuHeap>(i));
	}
}

void gr_destroy_gpu_heaps()
{
	for (auto& heap : Gpu_heaps) {
		heap.reset();
	}
}

graphics::util::GPUMemoryHeap* gr_get_gpu_heap(GpuHeap heap_type)
{
	HCO_ASSERT_MSG(heap_type != GpuHeap::NUM_VALUES, "Invalid heap type value detected.");
	const int index = static_cast<int>(heap_type);
	if (index < 0 || index >= static_cast<int>(GpuHeap::NUM_VALUES)) {
		return nullptr;
	}
	return Gpu_heaps[index].get();
}

void gr_heap_allocate(GpuHeap heap_type, size_t size, const void* data, size_t& offset_out,
	gr_buffer_handle& handle_out)
{
	tracing_scope scope(tracing::GpuHeapAllocate);
	auto* heap = gr_get_gpu_heap(heap_type);
	if (heap == nullptr) {
		offset_out = 0;
		handle_out = gr_buffer_handle::invalid();
		return;
	}
	offset_out = heap->allocateGpuData(size, data);
	handle_out = heap->getBufferHandle();
}

void gr_heap_deallocate(GpuHeap heap_type, size_t offset)
{
	tracing_scope scope(tracing::GpuHeapDeallocate);
	auto* heap = gr_get_gpu_heap(heap_type);
	if (heap == nullptr) {
		return;
	}
	heap->freeGpuData(offset);
}

void gr_init_uniform_buffer_manager()
{
	if (stub_renderer_active()) {
		return;
	}
	// The new manager is made before the old one goes, as a reset would make them.
	Uniform_buffer_manager = std::make_unique<graphics::util::UniformBufferManager>();
}

void gr_shutdown_uniform_buffer_manager()
{
	if (stub_renderer_active()) {
		return;
	}
	Uniform_buffer_manager.reset();
}

graphics::util::UniformBuffer gr_get_uniform_buffer(uniform_block_type type, size_t num_elements,
	size_t element_size_override)
{
	if (Uniform_buffer_manager == nullptr) {
		return {};
	}
	return Uniform_buffer_manager->getUniformBuffer(type, num_elements, element_size_override);
}

void gr_reset_uniform_buffers()
{
	if (stub_renderer_active() || Uniform_buffer_manager == nullptr) {
		return;
	}
	Uniform_buffer_manager->onFrameEnd();
}

graphics::util::UniformBufferManager* gr_get_uniform_buffer_manager()
{
	return Uniform_buffer_manager.get();
}

void gr_get_memory_stats(gr_memory_stats& stats)
{
	stats = gr_memory_stats();
	const auto& vertex_heap = Gpu_heaps[static_cast<int>(GpuHeap::ModelVertex)];
	const auto& index_heap = Gpu_heaps[static_cast<int>(GpuHeap::ModelIndex)];
	if (vertex_heap != nullptr && index_heap != nullptr) {
		stats.heaps_valid = true;
		stats.vertex_heap_used = vertex_heap->usedSize();
		stats.vertex_heap_size = vertex_heap->dataSize();
		stats.index_heap_used = index_heap->usedSize();
		stats.index_heap_size = index_heap->dataSize();
	}
	stats.bitmaps_valid = true;
	stats.bitmaps_locked_bytes = bm_locked_memory_total();
	gr_screen.get_memory_stats(stats);
}

void gr_get_debug_stats(gr_debug_stats& stats)
{
	stats = gr_debug_stats();
	if (!Gr_renderer_stats_enabled) {
		return;
	}
	if (Uniform_buffer_manager != nullptr) {
		stats.uniform_valid = true;
		stats.uniform_segment_size = Uniform_buffer_manager->segmentSize();
		stats.uniform_total_size = Uniform_buffer_manager->totalSize();
	}
	gr_screen.get_debug_stats(stats);
}
