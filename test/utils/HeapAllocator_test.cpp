#include "utils/HeapAllocator.h"

#include "util/recording_presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using utils::HeapAllocator;
using Range = HeapAllocator::MemoryRange;

constexpr uint64_t MiB = 1024 * 1024;

} // namespace

namespace utils {
// Readable ranges in failure messages.
std::ostream& operator<<(std::ostream& out, const HeapAllocator::MemoryRange& range)
{
	return out << "(" << range.offset << ", " << range.size << ")";
}
} // namespace utils

namespace {

// An allocator whose owner records every size it is asked to provide.
struct Heap {
	std::vector<uint64_t> resizes;
	HeapAllocator allocator{[this](uint64_t size) { resizes.push_back(size); }};
};

TEST(HeapAllocator, StartsWithOneMebibyte)
{
	Heap heap;
	EXPECT_EQ(heap.resizes, std::vector<uint64_t>{MiB});
	EXPECT_EQ(heap.allocator.heapSize(), MiB);
	EXPECT_EQ(heap.allocator.freeRanges(), (std::vector<Range>{{0, MiB}}));
}

TEST(HeapAllocator, Growth)
{
	struct Case {
		uint64_t request;
		std::vector<uint64_t> resizes; // after the initial 1 MiB
	};
	const Case cases[] = {
		// Fits exactly: the only free range is used up and nothing grows.
		{MiB, {}},
		// Steps double from 2 MiB ...
		{3 * MiB, {3 * MiB}},
		// ... and stop doubling at 20 MiB; the tail range merges with each new step.
		{50 * MiB, {3 * MiB, 7 * MiB, 15 * MiB, 31 * MiB, 51 * MiB}},
		{75 * MiB, {3 * MiB, 7 * MiB, 15 * MiB, 31 * MiB, 51 * MiB, 71 * MiB, 91 * MiB}},
	};
	for (const auto& c : cases) {
		Heap heap;
		EXPECT_EQ(heap.allocator.allocate(c.request), 0u) << c.request;
		std::vector<uint64_t> expected{MiB};
		expected.insert(expected.end(), c.resizes.begin(), c.resizes.end());
		EXPECT_EQ(heap.resizes, expected) << c.request;
		EXPECT_EQ(heap.allocator.heapSize(), expected.back()) << c.request;
		EXPECT_EQ(heap.allocator.allocatedSize(), c.request) << c.request;
		if (heap.allocator.heapSize() == c.request) {
			EXPECT_TRUE(heap.allocator.freeRanges().empty()) << c.request;
		} else {
			EXPECT_EQ(heap.allocator.freeRanges(),
				(std::vector<Range>{{c.request, heap.allocator.heapSize() - c.request}}))
				<< c.request;
		}
	}
}

TEST(HeapAllocator, NextGrowthContinuesTheSteps)
{
	Heap heap;
	heap.allocator.allocate(3 * MiB); // grew by 2 MiB
	heap.allocator.allocate(MiB);     // grows by 4 MiB, not 2 again
	EXPECT_EQ(heap.resizes, (std::vector<uint64_t>{MiB, 3 * MiB, 7 * MiB}));
	EXPECT_EQ(heap.allocator.allocatedRanges(), (std::vector<Range>{{0, 3 * MiB}, {3 * MiB, MiB}}));
}

TEST(HeapAllocator, FirstFitAndMergingOnFree)
{
	struct Case {
		const char* name;
		std::vector<uint64_t> frees; // offsets, freed in this order
		std::vector<Range> free_ranges;
	};
	// Four ranges: 100 at 0, 200 at 100, 300 at 300, 400 at 600; the tail is free from 1000.
	const uint64_t tail = MiB - 1000;
	const Case cases[] = {
		{"nothing freed", {}, {{1000, tail}}},
		{"a hole at the start", {0}, {{0, 100}, {1000, tail}}},
		{"two neighbours merge", {0, 100}, {{0, 300}, {1000, tail}}},
		{"freed in reverse order", {100, 0}, {{0, 300}, {1000, tail}}},
		{"a range between two holes joins both", {0, 300, 100}, {{0, 600}, {1000, tail}}},
		{"the last range joins the tail", {600}, {{600, MiB - 600}}},
		{"everything", {300, 0, 600, 100}, {{0, MiB}}},
	};
	for (const auto& c : cases) {
		Heap heap;
		EXPECT_EQ(heap.allocator.allocate(100), 0u);
		EXPECT_EQ(heap.allocator.allocate(200), 100u);
		EXPECT_EQ(heap.allocator.allocate(300), 300u);
		EXPECT_EQ(heap.allocator.allocate(400), 600u);
		for (uint64_t offset : c.frees) {
			heap.allocator.free(offset);
		}
		EXPECT_EQ(heap.allocator.freeRanges(), c.free_ranges) << c.name;
	}
}

TEST(HeapAllocator, FirstFitTakesTheLowestHoleThatIsLargeEnough)
{
	Heap heap;
	heap.allocator.allocate(100);
	heap.allocator.allocate(10);
	heap.allocator.allocate(300);
	heap.allocator.allocate(10);
	heap.allocator.free(0);   // hole of 100
	heap.allocator.free(110); // hole of 300

	EXPECT_EQ(heap.allocator.allocate(150), 110u);
	EXPECT_EQ(heap.allocator.allocate(100), 0u);
	EXPECT_EQ(heap.allocator.allocate(150), 260u);
	EXPECT_EQ(heap.allocator.freeRanges(), (std::vector<Range>{{420, MiB - 420}}));
	EXPECT_EQ(heap.resizes.size(), 1u);
}

TEST(HeapAllocator, FreeingWhatWasNotAllocatedIsAnAssertion)
{
	struct Case {
		uint64_t offset;
		const char* message;
	};
	const Case cases[] = {
		{50, "Specified offset does not point to the start of an allocated range!"},
		{150, "Specified offset was not found in the allocated ranges!"},
	};
	for (const auto& c : cases) {
		test::ScopedPresenter presenter;
		presenter->setDefaultAnswer(0); // Debug: the assertion returns
		Heap heap;
		heap.allocator.allocate(100);
		heap.allocator.allocate(200);

		heap.allocator.free(c.offset);
		ASSERT_EQ(presenter->boxes.size(), 1u) << c.offset;
		EXPECT_NE(presenter->boxes[0].message.find(c.message), std::string::npos) << presenter->boxes[0].message;
		// The bookkeeping is left as it was.
		EXPECT_EQ(heap.allocator.allocatedRanges(), (std::vector<Range>{{0, 100}, {100, 200}})) << c.offset;
		EXPECT_EQ(heap.allocator.freeRanges(), (std::vector<Range>{{300, MiB - 300}})) << c.offset;
	}
}

} // namespace
