// Bitmap slots, blocks and handles: the free-run search, block growth with stable slots, handle
// checks, start-up and shut-down, and the queries.

#include "bmpman/bmpman.h"

#include "bmpman_fixture.h"
#include "util/recording_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using test::BitmapTest;

class BitmapSlots : public BitmapTest {
  protected:
	// Marks a slot used, as the loaders do after the search.
	void fill(int handle, BM_TYPE type = BM_TYPE::BM_TYPE_TGA)
	{
		bitmap_slot& entry = slot(handle);
		entry.type = type;
		entry.handle = handle;
		entry.load_count = 1;
		snprintf(entry.filename, sizeof(entry.filename), "filler%d", handle);
	}
};

TEST_F(BitmapSlots, StartUpMakesOneBlockAndCloseForgetsIt)
{
	EXPECT_TRUE(bm_inited);
	EXPECT_EQ(bm_get_num_slots(), 4096);
	EXPECT_EQ(bm_get_used_slots(), 0);
	// Every fresh slot is free and names no bitmap, the first one included.
	EXPECT_EQ(slot(0).dir_type, -1);
	EXPECT_EQ(slot(0).handle, -1);
	EXPECT_FALSE(bm_is_valid(0));
	EXPECT_FALSE(bm_is_valid(1));

	bm_init();
	EXPECT_EQ(boxes_with("bmpman cannot be initialized more than once!"), 1u);
	EXPECT_EQ(bm_get_num_slots(), 4096);

	bm_close();
	EXPECT_FALSE(bm_inited);
	EXPECT_EQ(bm_get_num_slots(), -1);
	EXPECT_EQ(bm_get_used_slots(), -1);
	EXPECT_EQ(bm_get_info(0), -1);
	bm_close(); // a second close does nothing
}

TEST_F(BitmapSlots, TheRendererInitialisesAndFreesEverySlotOfABlock)
{
	bm_close();
	test::ScopedRecordingRenderer renderer;
	bm_init();
	EXPECT_EQ(renderer->count("bm_init"), 4096u);
	EXPECT_EQ(renderer->count("bm_free_data"), 4096u);
	EXPECT_EQ(renderer->calls_of("bm_free_data")[0].args, "ptr, false");
	// Each slot took a new signature.
	EXPECT_EQ(slot(4095).signature - slot(0).signature, 4095u);

	renderer->clear_calls();
	bm_close();
	EXPECT_EQ(renderer->count("bm_free_data"), 4096u);
}

TEST_F(BitmapSlots, RunsOfFreeSlotsStayInsideOneBlock)
{
	// Slots 10, 11 and 13 to 15 free, the rest of the first 20 used: three slots start at 13.
	for (int i = 0; i < 20; ++i) {
		if (i != 10 && i != 11 && (i < 13 || i > 15)) {
			fill(i);
		}
	}
	EXPECT_EQ(bm_get_next_handle(3), 13);
	EXPECT_EQ(bm_get_next_handle(2), 10);
	EXPECT_EQ(bm_get_next_handle(1), 10);
	// The search only finds; nothing was marked.
	EXPECT_EQ(bm_get_used_slots(), 15);
}

TEST_F(BitmapSlots, AFullBlockAppendsAnotherWithoutMovingSlots)
{
	const bitmap_slot* first = &slot(0);
	for (int i = 0; i < BM_BLOCK_SIZE; ++i) {
		fill(i);
	}
	EXPECT_EQ(bm_get_next_handle(1), 0x10000);
	EXPECT_EQ(bm_get_num_slots(), 8192);
	EXPECT_EQ(&slot(0), first);
	// A run never crosses blocks: 3995 free slots at the end of block 0 cannot hold 4000.
	bm_reset();
	fill(0);
	fill(100);
	EXPECT_EQ(bm_get_next_handle(4000), 0x10000);
	EXPECT_EQ(bm_get_next_handle(3995), 101);
}

TEST_F(BitmapSlots, ImpossibleRunsAreRefused)
{
	EXPECT_EQ(bm_get_next_handle(4096), -1);
	EXPECT_EQ(boxes_with("Can not allocate bitmap block with 4096 slots! Block size is only 4096!"), 1u);
	EXPECT_EQ(bm_get_num_slots(), 4096); // no block appended in the attempt
	EXPECT_EQ(bm_get_next_handle(0), -1);
	EXPECT_TRUE(logged("Int3(): From "));
}

TEST_F(BitmapSlots, HandlesAreBlockAndIndex)
{
	EXPECT_EQ(bm_make_handle(1, 5), 0x10005);
	EXPECT_EQ(bm_make_handle(0, 0x12345), 0x2345);
	EXPECT_EQ(bm_make_handle(-1, 0), -1);
	EXPECT_EQ(boxes_with("Negative block values are not allowed!"), 1u);
	EXPECT_EQ(bm_make_handle(0, -1), -1);
	EXPECT_EQ(boxes_with("Negative index values are not allowed!"), 1u);
}

TEST_F(BitmapSlots, BadHandlesAreReportedAndGiveNoSlot)
{
	struct Case {
		int handle;
		const char* message;
	};
	bm_allocate_block();
	const Case cases[] = {
		{-5, "Invalid handle -5 passed to bm_get_slot!"},
		{0x30000, "Bitmap handle 196608 has an invalid block number 3!"},
		{0x11000, "Bitmap handle 69632 has an invalid block index 4096!"},
		{0x1000, "Bitmap handle 4096 has an invalid block index 4096!"},
	};
	for (const Case& c : cases) {
		presenter->boxes.clear();
		EXPECT_EQ(bm_get_slot(c.handle), nullptr) << c.handle;
		EXPECT_EQ(boxes_with(c.message), 1u) << c.handle;
		// Validity is a question, not a programming error.
		presenter->boxes.clear();
		EXPECT_FALSE(bm_is_valid(c.handle));
		EXPECT_TRUE(presenter->boxes.empty());
	}
}

TEST_F(BitmapSlots, ReleasedHandlesGoStaleUntilTheSlotIsFilledAgain)
{
	write_game("data/maps/one.tga", test::fake_image(4, 4, 32));
	write_game("data/maps/two.tga", test::fake_image(8, 8, 24));
	start();
	const int one = bm_load("one", CF_TYPE_ANY);
	ASSERT_GE(one, 0);
	EXPECT_TRUE(bm_is_valid(one));
	ASSERT_EQ(bm_release(one), 1);
	EXPECT_FALSE(bm_is_valid(one));
	EXPECT_EQ(slot(one).handle, -1);
	EXPECT_STREQ(slot(one).filename, "IVE_BEEN_RELEASED!");
	EXPECT_EQ(slot(one).signature, 0xDEADBEEFu);
	EXPECT_EQ(slot(one).ref_count, -1);

	// The stale handle is refused by the calls that would touch the slot.
	presenter->boxes.clear();
	EXPECT_EQ(bm_lock(one, 32, 0), nullptr);
	EXPECT_EQ(bm_release(one), 0);
	EXPECT_EQ(bm_get_info(one), -1);

	const int two = bm_load("two", CF_TYPE_ANY);
	EXPECT_EQ(two, one);
	EXPECT_TRUE(bm_is_valid(one));
	int w = 0;
	EXPECT_EQ(bm_get_info(one, &w), one);
	EXPECT_EQ(w, 8);
}

TEST_F(BitmapSlots, InfoOfStillImagesAnimationsAndFreeSlots)
{
	write_game("data/maps/still.tga", test::fake_image(16, 8, 32));
	write_game("data/maps/anim.ani", test::fake_ani(32, 4, 5, 15));
	start();
	const int still = bm_load("still", CF_TYPE_ANY);
	const int anim = bm_load_animation("anim");
	ASSERT_GE(still, 0);
	ASSERT_GE(anim, 0);

	int w = -1, h = -1, frames = -1, fps = -1;
	ubyte flags = 9;
	EXPECT_EQ(bm_get_info(still, &w, &h, &flags, &frames, &fps), still);
	EXPECT_EQ((std::vector<int>{w, h, flags, frames, fps}), (std::vector<int>{16, 8, 0, 1, 0}));
	EXPECT_EQ(bm_get_info(anim + 3, &w, &h, &flags, &frames, &fps), anim);
	EXPECT_EQ((std::vector<int>{w, h, frames, fps}), (std::vector<int>{32, 4, 5, 15}));
	// Null outputs are skipped.
	EXPECT_EQ(bm_get_info(still), still);

	EXPECT_EQ(bm_get_info(4000, &w, &h, &flags, &frames, &fps), -1);
	EXPECT_EQ((std::vector<int>{w, h, flags, frames, fps}), (std::vector<int>{0, 0, 0, 0, 0}));
	EXPECT_EQ(boxes_with("Invalid bitmap handle 4000 passed to bm_get_info().\nThis might be due to an invalid "
						 "animation somewhere else.\n"),
		1u);
}

TEST_F(BitmapSlots, CompressionKindsAndTextureQueries)
{
	struct Case {
		BM_TYPE comp;
		int kind;
	};
	const Case cases[] = {
		{BM_TYPE::BM_TYPE_NONE, 0},
		{BM_TYPE::BM_TYPE_DDS, 0},
		{BM_TYPE::BM_TYPE_DXT1, 1},
		{BM_TYPE::BM_TYPE_DXT3, 3},
		{BM_TYPE::BM_TYPE_DXT5, 5},
		{BM_TYPE::BM_TYPE_BC7, 7},
		{BM_TYPE::BM_TYPE_CUBEMAP_DDS, 0},
		{BM_TYPE::BM_TYPE_CUBEMAP_DXT1, 11},
		{BM_TYPE::BM_TYPE_CUBEMAP_DXT3, 13},
		{BM_TYPE::BM_TYPE_CUBEMAP_DXT5, 15},
		{BM_TYPE::BM_TYPE_ETC2_RGB, 100},
		{BM_TYPE::BM_TYPE_ETC2_RGBA, 101},
		{BM_TYPE::BM_TYPE_ETC2_SRGB, 102},
		{BM_TYPE::BM_TYPE_ETC2_SRGBA, 103},
		{BM_TYPE::BM_TYPE_ETC2_RGB_A1, 104},
		{BM_TYPE::BM_TYPE_ETC2_SRGB_A1, 105},
	};
	fill(7, BM_TYPE::BM_TYPE_DDS);
	for (const Case& c : cases) {
		slot(7).comp_type = c.comp;
		EXPECT_EQ(bm_get_compression_kind(7), c.kind) << static_cast<int>(c.comp);
		EXPECT_EQ(bm_get_tcache_type(7), c.kind != 0 ? 4 : 1) << static_cast<int>(c.comp);
	}

	environment_map_handle = 7;
	slot(7).comp_type = BM_TYPE::BM_TYPE_CUBEMAP_DXT5;
	EXPECT_TRUE(bm_envmap_is_cubemap());
	slot(7).comp_type = BM_TYPE::BM_TYPE_DXT5;
	EXPECT_FALSE(bm_envmap_is_cubemap());
	environment_map_handle = -1;
	EXPECT_FALSE(bm_envmap_is_cubemap());
}

TEST_F(BitmapSlots, PerSlotQueries)
{
	write_game("data/maps/plain.png", test::fake_image(4, 4, 32));
	write_game("data/maps/indexed.pcx", test::fake_image(4, 4, 8));
	write_game("data/maps/mipped.dds", test::fake_image(4, 4, 32, "comp=5 mm=3 size=64"));
	start();
	const int png = bm_load("plain", CF_TYPE_ANY);
	const int pcx = bm_load("indexed", CF_TYPE_ANY);
	const int dds = bm_load("mipped", CF_TYPE_ANY);
	ASSERT_GE(dds, 0);

	EXPECT_EQ(bm_get_num_mipmaps(png), 1); // no mipmaps in the header reads as one
	EXPECT_EQ(bm_get_num_mipmaps(dds), 3);
	EXPECT_TRUE(bm_has_alpha_channel(png));
	EXPECT_FALSE(bm_has_alpha_channel(pcx)); // palettised, whatever its depth
	EXPECT_EQ(bm_get_type(dds), BM_TYPE::BM_TYPE_DDS);
	EXPECT_EQ(slot(dds).comp_type, BM_TYPE::BM_TYPE_DXT5);
	EXPECT_EQ(bm_is_render_target(png), 0);
	EXPECT_STREQ(bm_get_image_filename(png), "plain.png");

	char name[MAX_FILENAME_LEN] = "x";
	bm_get_filename(pcx, name);
	EXPECT_STREQ(name, "indexed.pcx");
	bm_get_filename(3000, name);
	EXPECT_STREQ(name, "");

	int depth = -1;
	EXPECT_EQ(bm_get_depth(png, &depth), -1);
	EXPECT_EQ(depth, 0);
	ubyte volume[2 * 2 * 3 * 4] = {};
	const int three_d = bm_create_3d(2, 2, 3, volume);
	EXPECT_EQ(bm_get_depth(three_d, &depth), three_d);
	EXPECT_EQ(depth, 3);
}

TEST_F(BitmapSlots, UniformAnimationsAreTextureArrays)
{
	write_game("data/maps/same.eff", "$Type: tga\n$Frames: 3\n");
	write_game("data/maps/mixed.eff", "$Type: tga\n$Frames: 2\n");
	for (int i = 0; i < 3; ++i) {
		write_game("data/maps/same_000" + std::to_string(i) + ".tga", test::fake_image(8, 8, 32));
	}
	write_game("data/maps/mixed_0000.tga", test::fake_image(8, 8, 32));
	write_game("data/maps/mixed_0001.tga", test::fake_image(16, 8, 32));
	start();
	const int same = bm_load_animation("same");
	const int mixed = bm_load_animation("mixed");
	ASSERT_GE(mixed, 0);

	int frames = -1;
	EXPECT_EQ(bm_get_base_frame(same + 2, &frames), same);
	EXPECT_EQ(frames, 3);
	EXPECT_EQ(bm_get_array_index(same + 2), 2);
	EXPECT_EQ(bm_get_base_frame(mixed + 1, &frames), mixed + 1);
	EXPECT_EQ(frames, 1);
	EXPECT_EQ(bm_get_array_index(mixed + 1), 0);
	EXPECT_EQ(bm_get_base_frame(-1, &frames), -1);
	EXPECT_EQ(frames, 0);

	EXPECT_TRUE(bm_is_texture_array(same));
	EXPECT_FALSE(bm_is_texture_array(same + 1)); // the flag is kept on the first frame only
	EXPECT_FALSE(bm_is_texture_array(mixed));
}

} // namespace
