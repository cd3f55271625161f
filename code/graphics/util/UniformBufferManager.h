#pragma once
// Per-frame shader uniform memory: one GPU buffer used as a ring of three segments, one per frame
// in flight. Callers take a slice for a block type and a number of elements, fill the elements in
// a CPU staging copy through the slice's aligner, submit the slice and bind the range they need.
// A fence per segment keeps the CPU from overwriting what the GPU still reads; a frame that needs
// more room replaces the buffer by a larger one and retires the old one until the GPU is done.

#include "graphics/2d.h"
#include "graphics/util/UniformAligner.h"
#include "graphics/util/uniform_block_type.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace graphics {
namespace util {

// The default element size and the header size of a block type. Types 4 and 5 have neither: asking
// is a fatal error and the size is taken as 0. Type 8 has no default element size (0): its callers
// always give one.
size_t uniform_block_element_size(uniform_block_type type);
size_t uniform_block_header_size(uniform_block_type type);

class UniformBufferManager;

// A slice of the current frame's uniform memory, handed out by value.
class UniformBuffer {
  public:
	UniformBuffer() = default;
	UniformBuffer(UniformBufferManager* manager, size_t buffer_offset, gr_buffer_handle buffer, UniformAligner aligner);

	UniformAligner& aligner() { return m_aligner; }
	gr_buffer_handle bufferHandle() const { return m_buffer; }
	// Where the slice starts in the GPU buffer.
	size_t sliceOffset() const { return m_buffer_offset; }
	// Where element i, or the last element added, lies in the GPU buffer.
	size_t getBufferOffset(size_t i) const;
	size_t getCurrentBufferOffset() const;

	// Uploads the whole slice from the staging copy.
	void submitData();

  private:
	UniformBufferManager* m_manager = nullptr;
	size_t m_buffer_offset = 0;
	gr_buffer_handle m_buffer;
	UniformAligner m_aligner;
};

class UniformBufferManager {
  public:
	// Needs a renderer that reports its uniform offset alignment; the first segments are 4 KiB.
	UniformBufferManager();
	~UniformBufferManager();
	UniformBufferManager(const UniformBufferManager&) = delete;
	UniformBufferManager& operator=(const UniformBufferManager&) = delete;

	// A slice for num_elements elements of the block type; element_size replaces the type's default
	// when not 0. Doubles the segments when the slice would reach the end of the buffer.
	UniformBuffer getUniformBuffer(uniform_block_type type, size_t num_elements, size_t element_size = 0);

	// Ends the frame: fences the segment just used and moves to the next one, waiting for the GPU
	// when that one is still in use; enlarges the segments when the frame overran its own.
	void onFrameEnd();

	size_t segmentSize() const { return m_segment_size; }
	size_t totalSize() const { return m_total_size; }
	size_t segmentIndex() const { return m_segment_index; }
	size_t segmentOffset() const { return m_segment_offset; }
	int offsetAlignment() const { return m_offset_alignment; }
	bool persistent() const { return m_persistent; }
	gr_buffer_handle bufferHandle() const { return m_buffer; }
	size_t retiredBufferCount() const { return m_retired_buffers.size(); }

  private:
	friend class UniformBuffer;

	struct RetiredBuffer {
		std::unique_ptr<uint8_t[]> staging;
		gr_buffer_handle buffer;
		void* fence = nullptr;
	};

	static constexpr size_t NUM_SEGMENTS = 3;

	void changeSegmentSize(size_t size);

	void* m_segment_fences[NUM_SEGMENTS] = {nullptr, nullptr, nullptr};
	gr_buffer_handle m_buffer;
	size_t m_total_size = 0;
	void* m_mapped = nullptr;
	size_t m_segment_index = 0;
	size_t m_segment_size = 0;
	size_t m_segment_offset = 0;
	int m_offset_alignment = -1;
	bool m_persistent = false;
	ZRK_vector<RetiredBuffer> m_retired_buffers;
	std::unique_ptr<uint8_t[]> m_staging;
};

} // namespace util
} // namespace graphics
