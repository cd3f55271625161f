#include "utils/HeapAllocator.h"

#include "osapi/dialogs.h"

#include <algorithm>

namespace utils {

namespace {

constexpr uint64_t MEBIBYTE = 1024 * 1024;
constexpr uint64_t INITIAL_SIZE = MEBIBYTE;
// Each growth doubles the previous step up to this cap, so large heaps grow linearly.
constexpr uint64_t MAX_SIZE_INCREASE = 20 * MEBIBYTE;
constexpr uint64_t MIN_SIZE_INCREASE = MEBIBYTE;

} // namespace

HeapAllocator::HeapAllocator(ResizeFunction resize)
	: m_heapSize(INITIAL_SIZE), m_lastSizeIncrease(INITIAL_SIZE), m_resize(std::move(resize))
{
	m_resize(m_heapSize);
	m_freeRanges.push_back({0, m_heapSize});
}

uint64_t HeapAllocator::allocate(uint64_t size)
{
	for (;;) {
		for (auto it = m_freeRanges.begin(); it != m_freeRanges.end(); ++it) {
			if (it->size < size) {
				continue;
			}
			const uint64_t offset = it->offset;
			if (it->size == size) {
				m_freeRanges.erase(it);
			} else {
				it->offset += size;
				it->size -= size;
			}
			addAllocatedRange({offset, size});
			return offset;
		}
		grow();
	}
}

void HeapAllocator::grow()
{
	const uint64_t increase = std::min(m_lastSizeIncrease * 2, MAX_SIZE_INCREASE);
	m_lastSizeIncrease = increase;
	const uint64_t growth = std::max(increase, MIN_SIZE_INCREASE);

	const uint64_t old_size = m_heapSize;
	m_heapSize = old_size + growth;
	m_resize(m_heapSize);
	addFreeRange({old_size, growth});
}

void HeapAllocator::free(uint64_t offset)
{
	auto it = std::lower_bound(m_allocatedRanges.begin(), m_allocatedRanges.end(), MemoryRange{offset, 0});
	HCO_ASSERT_MSG(it != m_allocatedRanges.end(), "Specified offset was not found in the allocated ranges!");
	if (it == m_allocatedRanges.end()) {
		return;
	}
	HCO_ASSERT_MSG(it->offset == offset, "Specified offset does not point to the start of an allocated range!");
	if (it->offset != offset) {
		return;
	}
	const MemoryRange range = *it;
	m_allocatedRanges.erase(it);
	addFreeRange(range);
}

uint64_t HeapAllocator::allocatedSize() const
{
	uint64_t total = 0;
	for (const auto& range : m_allocatedRanges) {
		total += range.size;
	}
	return total;
}

void HeapAllocator::addFreeRange(const MemoryRange& range)
{
	if (range.size == 0) {
		return;
	}
	HCO_ASSERT_MSG(std::is_sorted(m_freeRanges.begin(), m_freeRanges.end()),
		"Free ranges were not sorted before adding a free range.");

	// The first free range at or after the new one; the one before it (if any) precedes it.
	auto after = std::lower_bound(m_freeRanges.begin(), m_freeRanges.end(), range);
	if (after != m_freeRanges.begin()) {
		auto before = after - 1;
		if (before->offset + before->size == range.offset) {
			before->size += range.size;
			if (after != m_freeRanges.end() && after->offset == before->offset + before->size) {
				before->size += after->size;
				m_freeRanges.erase(after);
			}
			checkFreeRangesMerged();
			return;
		}
	}
	if (after != m_freeRanges.end() && after->offset == range.offset + range.size) {
		after->offset = range.offset;
		after->size += range.size;
	} else {
		m_freeRanges.insert(after, range);
	}
	checkFreeRangesMerged();
}

void HeapAllocator::addAllocatedRange(const MemoryRange& range)
{
	HCO_ASSERT_MSG(std::is_sorted(m_allocatedRanges.begin(), m_allocatedRanges.end()),
		"Allocated ranges are not sorted!");
	HCO_ASSERT_MSG(!std::binary_search(m_allocatedRanges.begin(), m_allocatedRanges.end(), range),
		"Allocated ranges already contain the specified range!");
	m_allocatedRanges.insert(std::upper_bound(m_allocatedRanges.begin(), m_allocatedRanges.end(), range), range);
	HCO_ASSERT_MSG(std::is_sorted(m_allocatedRanges.begin(), m_allocatedRanges.end()),
		"Allocated ranges are not sorted!");
}

void HeapAllocator::checkFreeRangesMerged() const
{
#ifdef HCO_DEBUG
	uint64_t lastEnd = UINT64_MAX;
	for (const auto& range : m_freeRanges) {
		HCO_ASSERT_MSG(lastEnd != range.offset, "Found unmerged ranges at offset %llu!",
			static_cast<unsigned long long>(range.offset));
		lastEnd = range.offset + range.size;
	}
#endif
}

} // namespace utils
