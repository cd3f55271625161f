#pragma once
// One growable GPU buffer that holds many models' geometry as ranges addressed by byte offset. A
// copy of the whole buffer is kept in main memory so that the buffer can be re-created larger
// without reading it back from the GPU; offsets handed out stay valid across growth.

#include "graphics/2d.h"

#include <cstddef>
#include <memory>

namespace utils {
class HeapAllocator;
}

namespace graphics {
namespace util {

class GPUMemoryHeap {
  public:
	// A vertex buffer for GpuHeap::ModelVertex, an index buffer for GpuHeap::ModelIndex; 1 MiB to
	// start with.
	explicit GPUMemoryHeap(GpuHeap heap_type);
	~GPUMemoryHeap();
	GPUMemoryHeap(const GPUMemoryHeap&) = delete;
	GPUMemoryHeap& operator=(const GPUMemoryHeap&) = delete;

	// Copies size bytes of data into a new range and uploads them; returns the range's offset.
	size_t allocateGpuData(size_t size, const void* data);
	// Gives the range that starts at offset back; its bytes are left as they were.
	void freeGpuData(size_t offset);

	gr_buffer_handle getBufferHandle() const { return m_buffer; }
	size_t dataSize() const { return m_data_size; }
	// The sum of the sizes of the allocated ranges.
	size_t usedSize() const;
	// The CPU copy of the buffer (dataSize() bytes).
	const void* data() const { return m_data; }

  private:
	void resize(size_t new_size);

	std::unique_ptr<::utils::HeapAllocator> m_allocator;
	gr_buffer_handle m_buffer;
	void* m_data = nullptr;
	size_t m_data_size = 0;
};

} // namespace util
} // namespace graphics
