// The uniform ring: slice sizes under the renderer's alignment, the upload of a slice (mapped or
// by sub-range), the doubling of the segments, the frame end with its fences and retired buffers,
// and the aligner's guards against writing past a slice.

#include "graphics/util/UniformBufferManager.h"

#include "util/recording_presenter.h"
#include "util/recording_renderer.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using graphics::util::UniformAligner;
using graphics::util::UniformBuffer;
using graphics::util::UniformBufferManager;

struct Element16 {
	float values[4];
};

struct Element20 {
	uint8_t bytes[20];
};

// A recording renderer that answers the alignment query; the manager is made by each test.
class UniformRing : public testing::Test {
  protected:
	explicit UniformRing(int alignment = 4, bool persistent = false)
	{
		renderer->int_properties[gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT] = alignment;
		if (persistent) {
			renderer->capabilities.insert(gr_capability::CAPABILITY_PERSISTENT_BUFFER_MAPPING);
		}
		gr_screen.mode = GraphicsAPI::OpenGL;
		presenter->setDefaultAnswer(0); // Debug: reports return to the caller
	}

	std::vector<std::string> boxes()
	{
		std::vector<std::string> messages;
		for (const auto& box : presenter.get().boxes) {
			messages.push_back(box.message);
		}
		return messages;
	}

	bool reported(const std::string& text)
	{
		for (const auto& message : boxes()) {
			if (message.find(text) != std::string::npos) {
				return true;
			}
		}
		return false;
	}

	test::ScopedRecordingRenderer renderer;
	test::ScopedPresenter presenter;
};

TEST_F(UniformRing, BlockTypeSizes)
{
	const struct {
		uniform_block_type type;
		size_t element;
		size_t header;
	} cases[] = {
		{uniform_block_type::Lights, 80, 112},
		{uniform_block_type::ModelData, 1264, 0},
		{uniform_block_type::NanoVGData, 192, 0},
		{uniform_block_type::DecalInfo, 32, 272},
		{uniform_block_type::Matrices, 128, 0},
		{uniform_block_type::MovieData, 16, 0},
		{uniform_block_type::GenericData, 0, 0},
		{uniform_block_type::ShadowMapData, 160, 0},
		{uniform_block_type::ShadowCascadeParams, 0, 0},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(graphics::util::uniform_block_element_size(c.type), c.element) << static_cast<int>(c.type);
		EXPECT_EQ(graphics::util::uniform_block_header_size(c.type), c.header) << static_cast<int>(c.type);
	}
	EXPECT_TRUE(boxes().empty());

	// The decal and deferred globals cannot be allocated: both tables refuse them.
	for (auto type : {uniform_block_type::DecalGlobals, uniform_block_type::DeferredGlobals}) {
		presenter->boxes.clear();
		EXPECT_EQ(graphics::util::uniform_block_element_size(type), 0u);
		EXPECT_EQ(graphics::util::uniform_block_header_size(type), 0u);
		const std::string expected = "Invalid block type " + std::to_string(static_cast<int>(type)) + " encountered!";
		ASSERT_EQ(boxes().size(), 2u);
		EXPECT_NE(boxes()[0].find(expected), std::string::npos) << boxes()[0];
		EXPECT_NE(boxes()[1].find(expected), std::string::npos) << boxes()[1];
	}
}

TEST_F(UniformRing, CreationMakesThreeSegmentsOf4KiB)
{
	for (bool persistent : {false, true}) {
		if (persistent) {
			renderer->capabilities.insert(gr_capability::CAPABILITY_PERSISTENT_BUFFER_MAPPING);
		}
		renderer->clear_calls();
		UniformBufferManager manager;

		const std::vector<std::string> expected_names = persistent
			? std::vector<std::string>{"get_property", "is_capable", "create_buffer", "update_buffer_data", "map_buffer"}
			: std::vector<std::string>{"get_property", "is_capable", "create_buffer", "update_buffer_data"};
		EXPECT_EQ(renderer->names(), expected_names) << persistent;
		const auto create = renderer->calls_of("create_buffer");
		ASSERT_EQ(create.size(), 1u);
		EXPECT_EQ(create[0].args, persistent ? "uniform, persistent, false" : "uniform, dynamic, false");
		const std::string handle = std::to_string(manager.bufferHandle().value());
		EXPECT_EQ(renderer->calls_of("update_buffer_data")[0].args, handle + ", 12288, null");

		EXPECT_EQ(manager.segmentSize(), 4096u);
		EXPECT_EQ(manager.totalSize(), 12288u);
		EXPECT_EQ(manager.offsetAlignment(), 4);
		EXPECT_EQ(manager.persistent(), persistent);
	}
}

TEST_F(UniformRing, SliceSizesFollowTheAlignment)
{
	struct Case {
		int alignment;
		uniform_block_type type;
		size_t count;
		size_t element_size;
		size_t needed;
		std::vector<size_t> offsets; // of each element inside the slice
	};
	const Case cases[] = {
		// 1264 rounds up to 1280.
		{256, uniform_block_type::ModelData, 3, 0, 3840, {0, 1280, 2560}},
		// The 112-byte header and each 80-byte light take 256 bytes.
		{256, uniform_block_type::Lights, 5, 0, 1536, {256, 512, 768, 1024, 1280}},
		// The stub's alignment of 4: sizes are exact multiples of 4.
		{4, uniform_block_type::Matrices, 1, 0, 128, {0}},
		{4, uniform_block_type::DecalInfo, 2, 0, 336, {272, 304}},
		{4, uniform_block_type::GenericData, 2, 18, 40, {0, 20}},
		// Alignment 0 packs without padding.
		{0, uniform_block_type::GenericData, 3, 18, 54, {0, 18, 36}},
	};
	for (const auto& c : cases) {
		renderer->int_properties[gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT] = c.alignment;
		UniformBufferManager manager;
		const size_t before = manager.segmentOffset();
		UniformBuffer slice = manager.getUniformBuffer(c.type, c.count, c.element_size);

		EXPECT_EQ(slice.aligner().getBufferSize(), c.needed) << c.alignment << "/" << static_cast<int>(c.type);
		EXPECT_EQ(manager.segmentOffset() - before, c.needed);
		EXPECT_EQ(UniformAligner::getSizeForElements(
					  c.count, static_cast<size_t>(c.alignment), slice.aligner().getElementSize(),
					  graphics::util::uniform_block_header_size(c.type)),
			c.needed);
		for (size_t i = 0; i < c.offsets.size(); ++i) {
			EXPECT_EQ(slice.aligner().getOffset(i), c.offsets[i]) << i;
			EXPECT_EQ(slice.getBufferOffset(i), slice.sliceOffset() + c.offsets[i]) << i;
		}
	}
	EXPECT_TRUE(boxes().empty());
}

TEST_F(UniformRing, SlicesFollowEachOtherInTheSegment)
{
	UniformBufferManager manager;
	auto first = manager.getUniformBuffer(uniform_block_type::Matrices, 1);
	auto second = manager.getUniformBuffer(uniform_block_type::MovieData, 2);
	EXPECT_EQ(first.sliceOffset(), 0u);
	EXPECT_EQ(second.sliceOffset(), 128u);
	EXPECT_EQ(manager.segmentOffset(), 160u);

	// The next frame starts at the next segment.
	manager.onFrameEnd();
	auto third = manager.getUniformBuffer(uniform_block_type::Matrices, 1);
	EXPECT_EQ(third.sliceOffset(), 4096u);
}

TEST_F(UniformRing, DynamicSubmitUploadsTheSlice)
{
	renderer->int_properties[gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT] = 32;
	UniformBufferManager manager;
	manager.getUniformBuffer(uniform_block_type::Matrices, 1); // the slice under test starts at 128

	auto slice = manager.getUniformBuffer(uniform_block_type::MovieData, 2);
	for (float base : {1.0f, 5.0f}) {
		auto* element = slice.aligner().addTypedElement<Element16>();
		ASSERT_NE(element, nullptr);
		for (int i = 0; i < 4; ++i) {
			element->values[i] = base + static_cast<float>(i);
		}
	}
	EXPECT_EQ(slice.aligner().getNumElements(), 2u);
	EXPECT_EQ(slice.getCurrentBufferOffset(), 160u);

	renderer->clear_calls();
	slice.submitData();

	ASSERT_EQ(renderer->names(), std::vector<std::string>{"update_buffer_data_offset"});
	const auto& call = renderer->calls[0];
	EXPECT_EQ(call.args, std::to_string(manager.bufferHandle().value()) + ", 128, 64, ptr");
	ASSERT_EQ(call.data.size(), 64u);
	float uploaded[4];
	memcpy(uploaded, call.data.data() + 32, sizeof(uploaded));
	EXPECT_EQ(uploaded[0], 5.0f);
	EXPECT_EQ(uploaded[3], 8.0f);
}

TEST_F(UniformRing, PersistentSubmitWritesTheMappingAndFlushes)
{
	renderer->capabilities.insert(gr_capability::CAPABILITY_PERSISTENT_BUFFER_MAPPING);
	UniformBufferManager manager;
	manager.getUniformBuffer(uniform_block_type::MovieData, 1);

	auto slice = manager.getUniformBuffer(uniform_block_type::MovieData, 1);
	auto* element = slice.aligner().addTypedElement<Element16>();
	ASSERT_NE(element, nullptr);
	*element = {{1.5f, 2.5f, 3.5f, 4.5f}};

	renderer->clear_calls();
	slice.submitData();

	EXPECT_EQ(renderer->names(), std::vector<std::string>{"flush_mapped_buffer"});
	EXPECT_EQ(renderer->calls[0].args, std::to_string(manager.bufferHandle().value()) + ", 16, 16");
	const auto& contents = renderer->buffer(manager.bufferHandle()).contents;
	float mapped[4];
	memcpy(mapped, contents.data() + 16, sizeof(mapped));
	EXPECT_EQ(mapped[0], 1.5f);
	EXPECT_EQ(mapped[3], 4.5f);
}

TEST_F(UniformRing, ASliceReachingTheEndOfTheBufferDoublesTheSegments)
{
	struct Case {
		size_t first;  // bytes taken before
		size_t second; // the request under test
		bool doubles;
	};
	const Case cases[] = {
		// Ending before the end fits (sizes are multiples of the alignment of 4).
		{0, 12284, false},
		// Ending exactly at the end does not (greater-or-equal).
		{0, 12288, true},
		{8000, 4288, true},
		// Running from the first segment into the next ones is allowed.
		{0, 5000, false},
		// Larger than twice the old buffer: doubled until it fits.
		{0, 30000, true},
	};
	for (const auto& c : cases) {
		UniformBufferManager manager;
		if (c.first != 0) {
			manager.getUniformBuffer(uniform_block_type::GenericData, 1, c.first);
		}
		const gr_buffer_handle old_buffer = manager.bufferHandle();
		renderer->clear_calls();

		auto slice = manager.getUniformBuffer(uniform_block_type::GenericData, 1, c.second);

		if (!c.doubles) {
			EXPECT_EQ(manager.bufferHandle(), old_buffer) << c.second;
			EXPECT_EQ(manager.segmentSize(), 4096u);
			EXPECT_EQ(slice.sliceOffset(), c.first);
			EXPECT_TRUE(renderer->calls.empty());
			continue;
		}
		EXPECT_NE(manager.bufferHandle(), old_buffer) << c.second;
		EXPECT_EQ(slice.bufferHandle(), manager.bufferHandle());
		EXPECT_EQ(slice.sliceOffset(), 0u) << c.second;
		EXPECT_GT(manager.totalSize(), c.second);
		EXPECT_EQ(manager.totalSize(), 3 * manager.segmentSize());
		// The old buffer waits for its fence; it is not deleted while the GPU may read it.
		EXPECT_GE(manager.retiredBufferCount(), 1u);
		EXPECT_FALSE(renderer->buffer(old_buffer).deleted);
		EXPECT_EQ(renderer->count("delete_buffer"), 0u);
		EXPECT_EQ(renderer->count("sync_fence"), manager.retiredBufferCount());
	}
	EXPECT_TRUE(boxes().empty());
}

TEST_F(UniformRing, FrameOverrunBecomesTheNewSegmentSize)
{
	UniformBufferManager manager;
	const gr_buffer_handle old_buffer = manager.bufferHandle();
	manager.getUniformBuffer(uniform_block_type::GenericData, 1, 6000);

	// The old buffer's fence has not passed yet.
	gr_screen.sync_wait = [](void*, uint64_t) { return false; };
	manager.onFrameEnd();

	EXPECT_EQ(manager.segmentSize(), 6000u);
	EXPECT_EQ(manager.totalSize(), 18000u);
	EXPECT_EQ(manager.segmentIndex(), 0u);
	EXPECT_EQ(manager.segmentOffset(), 0u);
	EXPECT_NE(manager.bufferHandle(), old_buffer);
	EXPECT_EQ(manager.retiredBufferCount(), 1u);
	EXPECT_FALSE(renderer->buffer(old_buffer).deleted);

	// Once it has passed, the next frame end deletes the retired buffer and its fence.
	gr_screen.sync_wait = [](void*, uint64_t) { return true; };
	renderer->clear_calls();
	manager.onFrameEnd();
	EXPECT_EQ(manager.retiredBufferCount(), 0u);
	EXPECT_TRUE(renderer->buffer(old_buffer).deleted);
	EXPECT_EQ(renderer->count("sync_delete"), 1u);
	EXPECT_EQ(renderer->names().front(), "push_debug_group");
	EXPECT_EQ(renderer->calls.front().args, "\"Performing uniform frame end operations\"");
	EXPECT_EQ(renderer->names().back(), "pop_debug_group");
}

TEST_F(UniformRing, RetiredBuffersGoOldestFirstUpToTheFirstPendingFence)
{
	UniformBufferManager manager;
	manager.getUniformBuffer(uniform_block_type::GenericData, 1, 12288); // retires buffer 0
	manager.getUniformBuffer(uniform_block_type::GenericData, 1, 12288); // retires buffer 1
	ASSERT_EQ(manager.retiredBufferCount(), 2u);
	ASSERT_LE(manager.segmentOffset(), manager.segmentSize());

	// The oldest fence has passed, the younger one not.
	int zero_timeout_waits = 0;
	gr_screen.sync_wait = [&zero_timeout_waits](void*, uint64_t timeout) {
		if (timeout != 0) {
			return true;
		}
		return ++zero_timeout_waits == 1;
	};
	manager.onFrameEnd();
	EXPECT_EQ(manager.retiredBufferCount(), 1u);
	EXPECT_TRUE(renderer->buffers[0].deleted);
	EXPECT_FALSE(renderer->buffers[1].deleted);
}

TEST_F(UniformRing, ASegmentStillInUseIsWaitedFor)
{
	struct Case {
		int failures; // waits that time out before the fence passes
		bool fatal;
	};
	const Case cases[] = {{0, false}, {3, false}, {9, false}, {10, true}, {25, true}};
	for (const auto& c : cases) {
		test::ScopedLog log;
		presenter->boxes.clear();
		UniformBufferManager manager;
		// Two frame ends fence segments 0 and 1; the third fences 2 and comes back to segment 0.
		manager.onFrameEnd();
		manager.onFrameEnd();

		int half_second_waits = 0;
		gr_screen.sync_wait = [&half_second_waits, &c](void*, uint64_t timeout) {
			if (timeout != 500000000) {
				return true;
			}
			return ++half_second_waits > c.failures;
		};
		renderer->clear_calls();
		manager.onFrameEnd();

		EXPECT_EQ(manager.segmentIndex(), 0u) << c.failures;
		EXPECT_EQ(half_second_waits, std::min(c.failures + 1, 10)) << c.failures;
		// The fence is deleted whether it passed or not.
		EXPECT_EQ(renderer->count("sync_delete"), 1u) << c.failures;

		const std::string text = log.contents();
		size_t missed = 0;
		for (size_t at = text.find("Missed uniform fence deadline!!\n"); at != std::string::npos;
			 at = text.find("Missed uniform fence deadline!!\n", at + 1)) {
			++missed;
		}
		EXPECT_EQ(missed, static_cast<size_t>(std::min(c.failures, 10))) << c.failures;
		EXPECT_EQ(reported("Failed to wait until uniform range is available! Get a coder."), c.fatal) << c.failures;
		gr_screen.sync_wait = [](void*, uint64_t) { return true; };
	}
}

TEST_F(UniformRing, DestructionReleasesBuffersAndFences)
{
	renderer->clear_calls();
	{
		UniformBufferManager manager;
		manager.onFrameEnd(); // a fence for segment 0
		gr_screen.sync_wait = [](void*, uint64_t) { return false; };
		manager.getUniformBuffer(uniform_block_type::GenericData, 1, 4000);
		manager.getUniformBuffer(uniform_block_type::GenericData, 1, 5000); // retires buffer 0
		manager.onFrameEnd();                                             // its fence stays pending
		ASSERT_EQ(manager.retiredBufferCount(), 1u);
	}
	EXPECT_TRUE(renderer->buffers[0].deleted);
	EXPECT_TRUE(renderer->buffers[1].deleted);
	EXPECT_EQ(renderer->count("sync_delete"), renderer->count("sync_fence"));
}

TEST_F(UniformRing, WithoutAnAlignmentTheManagerPacksUnaligned)
{
	renderer->int_properties.clear();
	UniformBufferManager manager;
	EXPECT_TRUE(reported("Uniform buffer usage requires a backend which allows to query the offset alignment"));
	EXPECT_EQ(manager.offsetAlignment(), 0);
	auto slice = manager.getUniformBuffer(uniform_block_type::Lights, 2);
	EXPECT_EQ(slice.aligner().getBufferSize(), 112u + 160u);
	EXPECT_EQ(manager.segmentSize(), 4096u);
}

TEST_F(UniformRing, TheAlignerNeverWritesPastItsSlice)
{
	UniformBufferManager manager;
	auto before = manager.getUniformBuffer(uniform_block_type::MovieData, 1);
	auto slice = manager.getUniformBuffer(uniform_block_type::MovieData, 2);
	auto after = manager.getUniformBuffer(uniform_block_type::MovieData, 1);
	auto* guard = after.aligner().addTypedElement<Element16>();
	ASSERT_NE(guard, nullptr);
	*guard = {{7.0f, 7.0f, 7.0f, 7.0f}};
	EXPECT_TRUE(boxes().empty());

	// An element of the wrong size is refused before anything is written.
	EXPECT_EQ(slice.aligner().addTypedElement<Element20>(), nullptr);
	EXPECT_TRUE(reported("Sizes of template parameter and runtime size do not match! This probably uses the "
						 "wrong type."));
	EXPECT_EQ(slice.aligner().getNumElements(), 0u);

	presenter->boxes.clear();
	EXPECT_NE(slice.aligner().addTypedElement<Element16>(), nullptr);
	EXPECT_NE(slice.aligner().addTypedElement<Element16>(), nullptr);
	EXPECT_TRUE(boxes().empty());
	// A third element has no room: refused, and the following slice keeps its data.
	EXPECT_EQ(slice.aligner().addElement(), nullptr);
	EXPECT_TRUE(reported("Not enough space in the buffer for adding another element! Check the number of elements "
						 "the buffer was allocated with!"));
	EXPECT_EQ(slice.aligner().getNumElements(), 2u);
	EXPECT_EQ(guard->values[0], 7.0f);

	presenter->boxes.clear();
	slice.aligner().getOffset(1);
	EXPECT_TRUE(boxes().empty());
	slice.aligner().getOffset(2);
	EXPECT_TRUE(reported("Invalid index specified!"));
	(void)before;
}

TEST_F(UniformRing, DefaultAlignerHoldsNothing)
{
	UniformAligner aligner;
	EXPECT_EQ(aligner.getBufferSize(), 0u);
	EXPECT_EQ(aligner.getNumElements(), 0u);
	EXPECT_EQ(aligner.getHeader(), nullptr);
	EXPECT_EQ(graphics::util::align_up(13, 0), 13u);
	EXPECT_EQ(graphics::util::align_up(13, 4), 16u);
	EXPECT_EQ(graphics::util::align_up(16, 4), 16u);
}

} // namespace
