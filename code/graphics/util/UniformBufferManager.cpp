#include "graphics/util/UniformBufferManager.h"

#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <cstring>

namespace graphics {
namespace util {

namespace {

// Bytes of the first segments; they only grow from here.
constexpr size_t INITIAL_SEGMENT_SIZE = 4096;
// A segment still in use is waited for this many times this long before giving up.
constexpr int FENCE_WAIT_ATTEMPTS = 10;
constexpr uint64_t FENCE_WAIT_NANOSECONDS = 500000000; // 0.5 s

void report_invalid_block_type(uniform_block_type type)
{
	dialogs_report_error(LOCATION, "Invalid block type %d encountered!", static_cast<int>(type));
}

} // namespace

size_t uniform_block_element_size(uniform_block_type type)
{
	switch (type) {
	case uniform_block_type::Lights:
		return 80;
	case uniform_block_type::ModelData:
		return 1264;
	case uniform_block_type::NanoVGData:
		return 192;
	case uniform_block_type::DecalInfo:
		return 32;
	case uniform_block_type::Matrices:
		return 128;
	case uniform_block_type::MovieData:
		return 16;
	case uniform_block_type::GenericData:
		return 0;
	case uniform_block_type::ShadowMapData:
		return 160;
	case uniform_block_type::ShadowCascadeParams:
		return 0;
	default:
		// The decal and deferred globals are bound as whole blocks, never allocated per element.
		report_invalid_block_type(type);
		return 0;
	}
}

size_t uniform_block_header_size(uniform_block_type type)
{
	switch (type) {
	case uniform_block_type::Lights:
		return 112;
	case uniform_block_type::DecalInfo:
		return 272;
	case uniform_block_type::ModelData:
	case uniform_block_type::NanoVGData:
	case uniform_block_type::Matrices:
	case uniform_block_type::MovieData:
	case uniform_block_type::GenericData:
	case uniform_block_type::ShadowMapData:
	case uniform_block_type::ShadowCascadeParams:
		return 0;
	default:
		report_invalid_block_type(type);
		return 0;
	}
}

// ---------------------------------------------------------------------------------------------
// UniformBuffer

UniformBuffer::UniformBuffer(UniformBufferManager* manager, size_t buffer_offset, gr_buffer_handle buffer,
	UniformAligner aligner)
	: m_manager(manager), m_buffer_offset(buffer_offset), m_buffer(buffer), m_aligner(aligner)
{
}

size_t UniformBuffer::getBufferOffset(size_t i) const
{
	return m_buffer_offset + m_aligner.getOffset(i);
}

size_t UniformBuffer::getCurrentBufferOffset() const
{
	return getBufferOffset(m_aligner.getNumElements() - 1);
}

void UniformBuffer::submitData()
{
	if (m_manager == nullptr) {
		return;
	}
	const size_t size = m_aligner.getBufferSize();
	if (m_manager->m_persistent) {
		// The mapping is written directly; the flush makes the range visible to the GPU.
		if (m_manager->m_mapped != nullptr) {
			memcpy(static_cast<uint8_t*>(m_manager->m_mapped) + m_buffer_offset, m_aligner.getData(), size);
		}
		gr_screen.flush_mapped_buffer(m_buffer, m_buffer_offset, size);
	} else {
		gr_screen.update_buffer_data_offset(m_buffer, m_buffer_offset, size, m_aligner.getData());
	}
}

// ---------------------------------------------------------------------------------------------
// UniformBufferManager

UniformBufferManager::UniformBufferManager()
{
	const bool success = gr_screen.get_property(gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT, &m_offset_alignment);
	HCO_ASSERT_MSG(success, "Uniform buffer usage requires a backend which allows to query the offset alignment");
	if (!success || m_offset_alignment < 0) {
		// Without an answer the elements are packed unaligned rather than at an absurd stride.
		m_offset_alignment = 0;
	}
	m_persistent = gr_screen.is_capable(gr_capability::CAPABILITY_PERSISTENT_BUFFER_MAPPING);

	changeSegmentSize(INITIAL_SEGMENT_SIZE);
}

UniformBufferManager::~UniformBufferManager()
{
	if (m_buffer.isValid()) {
		gr_screen.delete_buffer(m_buffer);
	}
	for (void*& fence : m_segment_fences) {
		if (fence != nullptr) {
			gr_screen.sync_delete(fence);
			fence = nullptr;
		}
	}
	for (auto& retired : m_retired_buffers) {
		if (retired.fence != nullptr) {
			gr_screen.sync_delete(retired.fence);
		}
		if (retired.buffer.isValid()) {
			gr_screen.delete_buffer(retired.buffer);
		}
	}
	m_retired_buffers.clear();
}

void UniformBufferManager::changeSegmentSize(size_t size)
{
	if (m_buffer.isValid()) {
		// The GPU may still read the old buffer: it goes once this fence has passed.
		RetiredBuffer retired;
		retired.staging = std::move(m_staging);
		retired.buffer = m_buffer;
		retired.fence = gr_screen.sync_fence();
		m_retired_buffers.push_back(std::move(retired));
	}

	for (void*& fence : m_segment_fences) {
		if (fence != nullptr) {
			gr_screen.sync_delete(fence);
			fence = nullptr;
		}
	}

	m_total_size = size * NUM_SEGMENTS;
	m_staging = std::make_unique<uint8_t[]>(m_total_size);

	m_buffer = gr_screen.create_buffer(BufferType::Uniform,
		m_persistent ? BufferUsageHint::PersistentMapping : BufferUsageHint::Dynamic, false);
	gr_screen.update_buffer_data(m_buffer, m_total_size, nullptr);
	m_mapped = m_persistent ? gr_screen.map_buffer(m_buffer) : nullptr;

	m_segment_index = 0;
	m_segment_size = size;
	m_segment_offset = 0;
}

UniformBuffer UniformBufferManager::getUniformBuffer(uniform_block_type type, size_t num_elements, size_t element_size)
{
	const size_t element = element_size != 0 ? element_size : uniform_block_element_size(type);
	const size_t header = uniform_block_header_size(type);
	const size_t alignment = static_cast<size_t>(m_offset_alignment);
	const size_t needed = UniformAligner::getSizeForElements(num_elements, alignment, element, header);

	for (;;) {
		const size_t start = m_segment_size * m_segment_index;
		const size_t new_offset = m_segment_offset + needed;
		if (new_offset + start >= m_total_size) {
			changeSegmentSize(m_segment_size * 2);
			continue;
		}

		const size_t buffer_offset = start + m_segment_offset;
		m_segment_offset = new_offset;
		UniformAligner aligner(alignment, m_staging.get() + buffer_offset, needed, align_up(header, alignment),
			element, header);
		return UniformBuffer(this, buffer_offset, m_buffer, aligner);
	}
}

void UniformBufferManager::onFrameEnd()
{
	gr_screen.push_debug_group("Performing uniform frame end operations");

	if (m_segment_offset > m_segment_size) {
		// This frame ran into the following segments: what it used becomes the segment size.
		changeSegmentSize(m_segment_offset);
	} else {
		m_segment_fences[m_segment_index] = gr_screen.sync_fence();
		m_segment_index = (m_segment_index + 1) % NUM_SEGMENTS;
		m_segment_offset = 0;

		void*& fence = m_segment_fences[m_segment_index];
		if (fence != nullptr) {
			bool signalled = false;
			for (int attempt = 0; attempt < FENCE_WAIT_ATTEMPTS; ++attempt) {
				if (gr_screen.sync_wait(fence, FENCE_WAIT_NANOSECONDS)) {
					signalled = true;
					break;
				}
				outwnd_log("Missed uniform fence deadline!!\n");
			}
			gr_screen.sync_delete(fence);
			fence = nullptr;
			if (!signalled) {
				dialogs_report_error(LOCATION, "Failed to wait until uniform range is available! Get a coder.");
			}
		}
	}

	// Oldest first; a fence that has not passed means the younger ones have not either.
	while (!m_retired_buffers.empty() && gr_screen.sync_wait(m_retired_buffers.front().fence, 0)) {
		auto& retired = m_retired_buffers.front();
		gr_screen.sync_delete(retired.fence);
		gr_screen.delete_buffer(retired.buffer);
		m_retired_buffers.erase(m_retired_buffers.begin());
	}

	gr_screen.pop_debug_group();
}

} // namespace util
} // namespace graphics
