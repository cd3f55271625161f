#include "graphics/util/GPUMemoryHeap.h"

#include "globalincs/memory.h"
#include "osapi/dialogs.h"
#include "utils/HeapAllocator.h"

#include <cstdlib>
#include <cstring>

namespace graphics {
namespace util {

GPUMemoryHeap::GPUMemoryHeap(GpuHeap heap_type)
{
	BufferType type = BufferType::Vertex;
	switch (heap_type) {
	case GpuHeap::ModelVertex:
		type = BufferType::Vertex;
		break;
	case GpuHeap::ModelIndex:
		type = BufferType::Index;
		break;
	default:
		dialogs_report_error(LOCATION, "Invalid heap type %d detected!", static_cast<int>(heap_type));
		break;
	}

	// Ray-traced shadows build their acceleration structures straight from model geometry.
	m_buffer = gr_screen.create_buffer(
		type, BufferUsageHint::Static, gr_screen.is_capable(gr_capability::CAPABILITY_RAYTRACED_SHADOWS));
	m_allocator = std::make_unique<::utils::HeapAllocator>([this](uint64_t new_size) { resize(new_size); });
}

GPUMemoryHeap::~GPUMemoryHeap()
{
	if (m_buffer.isValid()) {
		gr_screen.delete_buffer(m_buffer);
		m_buffer = gr_buffer_handle::invalid();
	}
	free(m_data);
	m_data = nullptr;
	m_data_size = 0;
	m_allocator.reset();
}

void GPUMemoryHeap::resize(size_t new_size)
{
	m_data = mem_realloc_checked(m_data, new_size);
	m_data_size = new_size;
	// The buffer is re-created at the new size from the copy, so earlier ranges keep their bytes.
	gr_screen.update_buffer_data(m_buffer, m_data_size, m_data);
}

size_t GPUMemoryHeap::allocateGpuData(size_t size, const void* data)
{
	const size_t offset = m_allocator->allocate(size);
	memcpy(static_cast<uint8_t*>(m_data) + offset, data, size);
	gr_screen.update_buffer_data_offset(m_buffer, offset, size, data);
	return offset;
}

void GPUMemoryHeap::freeGpuData(size_t offset)
{
	m_allocator->free(offset);
}

size_t GPUMemoryHeap::usedSize() const
{
	return m_allocator->allocatedSize();
}

} // namespace util
} // namespace graphics
