#pragma once
// Bookkeeping of byte ranges in one growable linear memory area that someone else owns (a GPU
// buffer and its copy in main memory). Only offsets are handed out, so the storage may move when
// the area grows.

#include "globalincs/types.h"

#include <cstdint>
#include <functional>

namespace utils {

class HeapAllocator {
  public:
	struct MemoryRange {
		uint64_t offset = 0;
		uint64_t size = 0;

		bool operator<(const MemoryRange& other) const { return offset < other.offset; }
		bool operator==(const MemoryRange& other) const { return offset == other.offset && size == other.size; }
	};

	// Called with the new total size whenever the area grows; the owner makes its storage at least
	// that large.
	using ResizeFunction = std::function<void(uint64_t new_size)>;

	// The area starts at 1 MiB; the resize function is called with that size at once.
	explicit HeapAllocator(ResizeFunction resize);

	// The offset of a new range of exactly `size` bytes (first fit, no alignment); grows the area
	// when no free range is large enough.
	uint64_t allocate(uint64_t size);
	// Returns the range that starts at the offset; an offset that starts no range is an assertion.
	void free(uint64_t offset);

	uint64_t heapSize() const { return m_heapSize; }
	// The sum of the sizes of all allocated ranges.
	uint64_t allocatedSize() const;
	const ZRK_vector<MemoryRange>& freeRanges() const { return m_freeRanges; }
	const ZRK_vector<MemoryRange>& allocatedRanges() const { return m_allocatedRanges; }

  private:
	void grow();
	void addFreeRange(const MemoryRange& range);
	void addAllocatedRange(const MemoryRange& range);
	void checkFreeRangesMerged() const;

	uint64_t m_heapSize;
	uint64_t m_lastSizeIncrease;
	ResizeFunction m_resize;
	// Sorted by offset; adjacent free ranges are always merged.
	ZRK_vector<MemoryRange> m_freeRanges;
	// Sorted by offset.
	ZRK_vector<MemoryRange> m_allocatedRanges;
};

} // namespace utils
