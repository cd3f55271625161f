// A GPU memory heap: its buffer, first-fit offsets, growth that re-uploads the whole CPU copy, and
// the checks on freeing.

#include "graphics/util/GPUMemoryHeap.h"

#include "util/recording_presenter.h"
#include "util/recording_renderer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

using graphics::util::GPUMemoryHeap;

constexpr size_t MiB = 1024 * 1024;

std::vector<uint8_t> pattern(size_t size, uint8_t first)
{
	std::vector<uint8_t> bytes(size);
	std::iota(bytes.begin(), bytes.end(), first);
	return bytes;
}

class GpuMemoryHeap : public testing::Test {
  protected:
	GpuMemoryHeap()
	{
		gr_screen.mode = GraphicsAPI::OpenGL;
		presenter->setDefaultAnswer(0);
	}

	std::vector<uint8_t> contents(const GPUMemoryHeap& heap, size_t offset, size_t size)
	{
		const auto& bytes = renderer->buffer(heap.getBufferHandle()).contents;
		return std::vector<uint8_t>(bytes.begin() + offset, bytes.begin() + offset + size);
	}

	test::ScopedRecordingRenderer renderer;
	test::ScopedPresenter presenter;
};

TEST_F(GpuMemoryHeap, CreationMakesTheBufferOfItsKind)
{
	struct Case {
		GpuHeap kind;
		bool raytracing;
		const char* create_args;
	};
	const Case cases[] = {
		{GpuHeap::ModelVertex, false, "vertex, static, false"},
		{GpuHeap::ModelIndex, false, "index, static, false"},
		// Ray-traced shadows read model geometry straight from the heaps.
		{GpuHeap::ModelVertex, true, "vertex, static, true"},
		{GpuHeap::ModelIndex, true, "index, static, true"},
	};
	for (const auto& c : cases) {
		renderer->capabilities.clear();
		if (c.raytracing) {
			renderer->capabilities.insert(gr_capability::CAPABILITY_RAYTRACED_SHADOWS);
		}
		renderer->clear_calls();
		GPUMemoryHeap heap(c.kind);

		EXPECT_EQ(renderer->names(), (std::vector<std::string>{"is_capable", "create_buffer", "update_buffer_data"}));
		EXPECT_EQ(renderer->calls_of("is_capable")[0].args, "RAYTRACED_SHADOWS");
		EXPECT_EQ(renderer->calls_of("create_buffer")[0].args, c.create_args);
		// The allocator starts at 1 MiB and the buffer is given that size at once.
		EXPECT_EQ(renderer->calls_of("update_buffer_data")[0].args,
			std::to_string(heap.getBufferHandle().value()) + ", " + std::to_string(MiB) + ", ptr");
		EXPECT_EQ(heap.dataSize(), MiB);
		EXPECT_EQ(heap.usedSize(), 0u);
	}
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(GpuMemoryHeap, AllocationsUploadTheirRange)
{
	GPUMemoryHeap heap(GpuHeap::ModelVertex);
	const auto first = pattern(40, 1);
	const auto second = pattern(100, 50);
	renderer->clear_calls();

	EXPECT_EQ(heap.allocateGpuData(first.size(), first.data()), 0u);
	EXPECT_EQ(heap.allocateGpuData(second.size(), second.data()), 40u);

	const auto uploads = renderer->calls_of("update_buffer_data_offset");
	ASSERT_EQ(uploads.size(), 2u);
	const std::string handle = std::to_string(heap.getBufferHandle().value());
	EXPECT_EQ(uploads[1].args, handle + ", 40, 100, ptr");
	EXPECT_EQ(uploads[1].data, second);
	EXPECT_EQ(contents(heap, 40, 100), second);
	EXPECT_EQ(heap.usedSize(), 140u);
	// The CPU copy holds the same bytes.
	const auto* copy = static_cast<const uint8_t*>(heap.data());
	EXPECT_EQ(std::vector<uint8_t>(copy, copy + 40), first);
}

TEST_F(GpuMemoryHeap, GrowthReuploadsEverythingAndKeepsOffsets)
{
	GPUMemoryHeap heap(GpuHeap::ModelIndex);
	const auto first = pattern(MiB - 10, 3);
	const auto second = pattern(100, 200);
	ASSERT_EQ(heap.allocateGpuData(first.size(), first.data()), 0u);
	renderer->clear_calls();

	// No free range of 100 bytes: the heap grows by 2 MiB and the new range starts at the old end.
	const size_t offset = heap.allocateGpuData(second.size(), second.data());
	EXPECT_EQ(offset, MiB - 10);
	EXPECT_EQ(heap.dataSize(), 3 * MiB);
	EXPECT_EQ(renderer->names(), (std::vector<std::string>{"update_buffer_data", "update_buffer_data_offset"}));
	EXPECT_EQ(renderer->calls[0].args,
		std::to_string(heap.getBufferHandle().value()) + ", " + std::to_string(3 * MiB) + ", ptr");
	EXPECT_EQ(contents(heap, 0, first.size()), first);
	EXPECT_EQ(contents(heap, offset, second.size()), second);
}

TEST_F(GpuMemoryHeap, FreeingChecksTheOffset)
{
	struct Case {
		const char* name;
		bool later_range; // a range at 140 exists
		size_t offset;
		const char* message; // null: accepted
	};
	const Case cases[] = {
		{"start of a range", false, 40, nullptr},
		{"inside the last range", false, 41, "Specified offset was not found in the allocated ranges!"},
		// The search lands on the later range, which does not start there.
		{"inside a range before another", true, 41,
			"Specified offset does not point to the start of an allocated range!"},
	};
	for (const auto& c : cases) {
		presenter->boxes.clear();
		GPUMemoryHeap heap(GpuHeap::ModelVertex);
		const auto bytes = pattern(200, 0);
		heap.allocateGpuData(40, bytes.data());
		heap.allocateGpuData(100, bytes.data());
		if (c.later_range) {
			heap.allocateGpuData(60, bytes.data());
		}
		const size_t used = heap.usedSize();

		heap.freeGpuData(c.offset);

		if (c.message == nullptr) {
			EXPECT_TRUE(presenter->boxes.empty()) << c.name;
			EXPECT_EQ(heap.usedSize(), used - 100) << c.name;
			// The freed bytes stay in the buffer.
			EXPECT_EQ(contents(heap, 40, 100), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100)) << c.name;
			// And the range is handed out again.
			EXPECT_EQ(heap.allocateGpuData(100, bytes.data()), 40u) << c.name;
		} else {
			ASSERT_EQ(presenter->boxes.size(), 1u) << c.name;
			EXPECT_NE(presenter->boxes[0].message.find(c.message), std::string::npos) << presenter->boxes[0].message;
			EXPECT_EQ(heap.usedSize(), used) << c.name;
		}
	}
}

TEST_F(GpuMemoryHeap, AnInvalidKindIsFatalAndMakesAVertexBuffer)
{
	GPUMemoryHeap heap(static_cast<GpuHeap>(2));
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Invalid heap type 2 detected!"), std::string::npos);
	EXPECT_EQ(renderer->calls_of("create_buffer")[0].args, "vertex, static, false");
}

TEST_F(GpuMemoryHeap, DestructionDeletesTheBuffer)
{
	gr_buffer_handle handle;
	{
		GPUMemoryHeap heap(GpuHeap::ModelVertex);
		handle = heap.getBufferHandle();
		EXPECT_FALSE(renderer->buffer(handle).deleted);
	}
	EXPECT_TRUE(renderer->buffer(handle).deleted);
	EXPECT_EQ(renderer->count("delete_buffer"), 1u);
}

} // namespace
