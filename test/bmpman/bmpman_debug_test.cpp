// The bitmap manager's debug console commands and its slot listing.

#include "bmpman/bmpman.h"

#include "bmpman_fixture.h"
#include "debugconsole/console.h"
#include "util/recording_renderer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test::BitmapTest;

class BitmapCommands : public BitmapTest {
  protected:
	// Runs the command with the argument text as the console would; its output (the console expands
	// tabs to the next multiple of four columns).
	std::string run(const char* name, const char* arguments = "")
	{
		dc_output_reset();
		dc_command* command = dc_find_command(name);
		EXPECT_NE(command, nullptr) << name;
		if (command == nullptr) {
			return "";
		}
		Cp = arguments;
		command->function();
		std::string text;
		for (size_t i = 0; i < Dc_output_lines.size(); ++i) {
			text += Dc_output_lines[i];
			if (i + 1 < Dc_output_lines.size()) {
				text += "\n";
			}
		}
		return text;
	}
};

TEST_F(BitmapCommands, TheFourCommandsAreRegisteredWithTheirHelp)
{
	const std::pair<const char*, const char*> commands[] = {
		{"bm_frag", "Shows BmpMan fragmentation"},
		{"bm_used", "Shows BmpMan Slot Usage"},
		{"bmpman", "Shows/changes bitmap caching parameters and usage"},
		{"bmpslots", "Writes bitmap slot info to hc2_open.log"},
	};
	for (const auto& command : commands) {
		const dc_command* found = dc_find_command(command.first);
		ASSERT_NE(found, nullptr) << command.first;
		EXPECT_STREQ(found->help, command.second);
	}
	EXPECT_EQ(run("bmpman", "  --help"), "Usage: BmpMan [arg]\nWhere arg can be any of the following:\n"
										 "    flush    Unloads all bitmaps.\n"
										 "    ram [x]  Sets max mem usage to x MB. (Set to 0 to have no limit.)\n"
										 "    ?        Displays status of Bitmap manager.\n");
	EXPECT_EQ(run("bm_used", "help"), "Displays used bmpman slots usage with a breakdown per filetype\n\n");
	EXPECT_EQ(run("bmpslots", "help"), "Usage: bmpslots\n    Writes bitmap slot info to hc2_open.log\n");
	EXPECT_EQ(run("bm_frag", "help").substr(0, 73),
		"Displays a graphic showing the BmpMan fragmentation. Color key:\n    Gray ");
}

TEST_F(BitmapCommands, UsedSlotsByKind)
{
	const std::string at_start = run("bm_used");
	EXPECT_EQ(at_start.substr(0, 34), "BmpMan Used Slots\n  4096, NONE\n  0");
	EXPECT_NE(at_start.find("  0000/4096, Total\n\n"), std::string::npos) << at_start;
	EXPECT_TRUE(logged("BmpMan Used Slots\n  4096, NONE\n"));

	write_game("data/maps/boom.eff", "$Type: tga\n$Frames: 2\n");
	write_game("data/maps/boom_0000.tga", test::fake_image(4, 4, 32));
	write_game("data/maps/boom_0001.tga", test::fake_image(4, 4, 32));
	write_game("data/maps/panel.pcx", test::fake_image(4, 4, 8));
	start();
	bm_load_animation("boom");
	bm_load("panel", CF_TYPE_ANY);
	ubyte pixels[16] = {};
	bm_create(32, 2, 2, pixels);
	const std::string text = run("bm_used");
	for (const char* line : {"  4092, NONE\n", "  0001, PCX\n", "  0001, User\n", "  0002, EFF\n", "  0002, EFF/TGA\n",
			 "  0000, Render/Dynamic\n", "  0004/4096, Total\n"}) {
		EXPECT_NE(text.find(line), std::string::npos) << line << text;
	}
}

TEST_F(BitmapCommands, MemoryLimitAndStatus)
{
	struct Case {
		const char* arguments;
		const char* output;
		int64_t limit;
	};
	const Case cases[] = {
		{"ram 64", "BmpMan limited to 64, MB's\n", 67108864},
		{"ram 0", "!!BmpMan memory is unlimited!!\n", 0},
		// A negative value is kept, and reads as no limit.
		{"ram -3", "Illegal value. Must be non-negative.", -3},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(run("bmpman", c.arguments), c.output) << c.arguments;
		EXPECT_EQ(bm_ram_limit, c.limit) << c.arguments;
	}
	EXPECT_THROW(run("bmpman", "ram lots"), errParse);

	const std::pair<int64_t, const char*> limits[] = {
		{2048, "    Max RAM allowed: 2.0 KB\n"},
		{3 * 1048576 + 1, "    Max RAM allowed: 3.0 MB\n"},
		{1000, "    Max RAM allowed: 1000 bytes\n"},
		{0, "    No RAM limit\n"},
		{-3, "    No RAM limit\n"},
	};
	for (const auto& limit : limits) {
		bm_ram_limit = limit.first;
		EXPECT_EQ(run("bmpman", "?"), std::string("Total RAM usage: 0 bytes\n") + limit.second);
	}
	EXPECT_EQ(run("bmpman", "--status").substr(0, 16), "Total RAM usage:");
	EXPECT_EQ(run("bmpman"), "<BmpMan> No argument given\n");
}

TEST_F(BitmapCommands, FlushFreesAllPixelsAndKeepsTheSlots)
{
	write_game("data/maps/a.tga", test::fake_image(4, 4, 32));
	write_game("data/maps/b.tga", test::fake_image(2, 2, 32));
	start();
	const int a = bm_load("a", CF_TYPE_ANY);
	const int b = bm_load("b", CF_TYPE_ANY);
	ASSERT_NE(bm_lock(a, 32, BMP_TEX_OTHER), nullptr);
	bm_unlock(a);
	ASSERT_NE(bm_lock(b, 32, BMP_TEX_OTHER), nullptr); // locked ones too
	EXPECT_EQ(run("bmpman", "flush"), "Total RAM usage before flush: 80 bytes\nTotal RAM after flush: 0 bytes\n");
	EXPECT_TRUE(bm_is_valid(a));
	EXPECT_EQ(slot(a).bm.data, nullptr);
	EXPECT_EQ(slot(b).bm.data, nullptr);
	bm_unlock(b);

	readers.calls.clear();
	ASSERT_NE(bm_lock(a, 32, BMP_TEX_OTHER), nullptr);
	bm_unlock(a);
	EXPECT_EQ(readers.calls, (std::vector<std::string>{"tga_read_bitmap:a.tga"}));
}

TEST_F(BitmapCommands, SlotListingInTheLog)
{
	write_game("data/maps/held.tga", test::fake_image(512, 512, 32));
	write_game("data/maps/idle.tga", test::fake_image(4, 4, 32));
	start();
	const int held = bm_load("held", CF_TYPE_ANY);
	const int idle = bm_load("idle", CF_TYPE_ANY);
	ASSERT_NE(bm_lock(held, 32, BMP_TEX_OTHER), nullptr);
	bm_unlock(held);
	EXPECT_EQ(run("bmpslots"), "");
	EXPECT_TRUE(logged("BMPMAN = num: " + std::to_string(held) + ", name: held.tga, handle: " + std::to_string(held) +
					   " - (*LOCKED*) size: 1.000M\n"));
	EXPECT_TRUE(logged("BMPMAN = num: " + std::to_string(idle) + ", name: idle.tga, handle: " + std::to_string(idle) +
					   "\n"));
	EXPECT_TRUE(logged("BMPMAN = LOCKED memory usage: 1.000M\n"));
}

TEST_F(BitmapCommands, FragmentationClearsTheScreenAndColoursEverySlot)
{
	test::ScopedRecordingRenderer renderer;
	run("bm_frag");
	EXPECT_EQ(renderer->count("clear"), 1u);
	// The last square drawn is a free slot's, in gray.
	EXPECT_EQ(gr_screen.current_color.red, 128);
	EXPECT_EQ(gr_screen.current_color.blue, 128);
}

} // namespace
