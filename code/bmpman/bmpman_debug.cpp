// The bitmap manager's debug console commands ("bm_frag", "bm_used", "bmpman", "bmpslots") and its
// slot listing in the log.

#include "bmpman/bmpman.h"
#include "bmpman/bmpman_internal.h"
#include "debugconsole/console.h"
#include "graphics/2d.h"
#include "io/key.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"

#include <cstdio>

namespace {

constexpr double BYTES_PER_MB = 1048576.0;

bool help_asked()
{
	dc_skip_white();
	return dc_optional_string_either("help", "--help");
}

// One square of the fragmentation graphic, in the colour of the slot's kind.
void draw_slot_square(int x, int y, const bitmap_slot& entry)
{
	switch (entry.type) {
	case BM_TYPE::BM_TYPE_NONE:
		gr_set_color(128, 128, 128);
		break;
	case BM_TYPE::BM_TYPE_PCX:
		gr_set_color(255, 0, 0);
		break;
	case BM_TYPE::BM_TYPE_ANI:
	case BM_TYPE::BM_TYPE_EFF:
		gr_set_color(0, 0, 255);
		break;
	default:
		gr_set_color(0, 255, 0);
		break;
	}
	// The filled 4 x 4 rectangle at (x + 2, y + 2) needs the 2D drawing helpers of the graphics layer,
	// which do not exist yet; the colour is set so that they only have to draw it.
	(void)x;
	(void)y;
}

void bm_frag()
{
	if (help_asked()) {
		dc_print("Displays a graphic showing the BmpMan fragmentation. Color key:\n");
		dc_print("\tGray  : NONE\n");
		dc_print("\tRed   : PCXn");
		dc_print("\tGreen : USER, TGA, PNG, DDS, other\n");
		dc_print("\tBlue  : ANI, EFF\n\n");
		dc_print("Once done reviewing the graphic, press any key to return to the console\n");
		return;
	}

	gr_clear();
	int x = 0;
	int y = 0;
	bm_for_each_slot([&](const bitmap_slot& entry) {
		draw_slot_square(x, y, entry);
		x += 8;
		if (x > 639) {
			x = 0;
			y += 8;
		}
	});
	gr_flip();

	if (dc_console_open()) {
		// Pumps events until a key waits, and takes it.
		key_wait_next();
	}
}

void bm_used()
{
	if (help_asked()) {
		dc_print("Displays used bmpman slots usage with a breakdown per filetype\n\n");
		return;
	}

	int none = 0, pcx = 0, user = 0, tga = 0, png = 0, jpg = 0, dds = 0, ani = 0, eff = 0;
	int eff_dds = 0, eff_tga = 0, eff_png = 0, eff_jpg = 0, eff_pcx = 0, render_static = 0, render_dynamic = 0;
	bm_for_each_slot([&](const bitmap_slot& entry) {
		switch (entry.type) {
		case BM_TYPE::BM_TYPE_NONE:
			++none;
			break;
		case BM_TYPE::BM_TYPE_USER:
			++user;
			break;
		case BM_TYPE::BM_TYPE_PCX:
			++pcx;
			break;
		case BM_TYPE::BM_TYPE_TGA:
			++tga;
			break;
		case BM_TYPE::BM_TYPE_DDS:
			++dds;
			break;
		case BM_TYPE::BM_TYPE_PNG:
			++png;
			break;
		case BM_TYPE::BM_TYPE_JPG:
			++jpg;
			break;
		case BM_TYPE::BM_TYPE_ANI:
			++ani;
			break;
		case BM_TYPE::BM_TYPE_EFF:
			++eff;
			switch (entry.info.ani.eff_type) {
			case BM_TYPE::BM_TYPE_PCX:
				++eff_pcx;
				break;
			case BM_TYPE::BM_TYPE_TGA:
				++eff_tga;
				break;
			case BM_TYPE::BM_TYPE_DDS:
				++eff_dds;
				break;
			case BM_TYPE::BM_TYPE_PNG:
				++eff_png;
				break;
			case BM_TYPE::BM_TYPE_JPG:
				++eff_jpg;
				break;
			default:
				dialogs_report_warning(LOCATION, "Unhandled EFF image type (%i), get a coder!",
					static_cast<int>(entry.info.ani.eff_type));
				break;
			}
			break;
		case BM_TYPE::BM_TYPE_RENDER_TARGET_STATIC:
			++render_static;
			break;
		case BM_TYPE::BM_TYPE_RENDER_TARGET_DYNAMIC:
			++render_dynamic;
			break;
		default:
			dialogs_report_warning(LOCATION, "Unhandled image type (%i), get a coder!", static_cast<int>(entry.type));
			break;
		}
	});

	ZRK_string text = "BmpMan Used Slots\n";
	const auto line = [&text](int count, const char* label) {
		ZRK_string part;
		sprintf(part, "  %04d, %s\n", count, label);
		text += part;
	};
	line(none, "NONE");
	line(pcx, "PCX");
	line(user, "User");
	line(tga, "TGA");
	line(png, "PNG");
	line(jpg, "JPG");
	line(dds, "DDS");
	line(ani, "ANI");
	line(eff, "EFF");
	line(eff_dds, "EFF/DDS");
	line(eff_tga, "EFF/TGA");
	line(eff_png, "EFF/PNG");
	line(eff_jpg, "EFF/JPG");
	line(eff_pcx, "EFF/PCX");
	line(render_static, "Render/Static");
	line(render_dynamic, "Render/Dynamic");
	ZRK_string total;
	sprintf(total, "  %04d/%04d, Total\n\n", bm_get_used_slots(), bm_get_num_slots());
	text += total;

	outwnd_log("%s", text.c_str());
	dc_print("%s", text.c_str());
}

void bmpman()
{
	if (help_asked()) {
		dc_print("Usage: BmpMan [arg]\nWhere arg can be any of the following:\n");
		dc_print("\tflush    Unloads all bitmaps.\n");
		dc_print("\tram [x]  Sets max mem usage to x MB. (Set to 0 to have no limit.)\n");
		dc_print("\t?        Displays status of Bitmap manager.\n");
		return;
	}

	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		dc_print("Total RAM usage: %zu bytes\n", bm_ram_used);
		if (bm_ram_limit > 1024 * 1024) {
			dc_print("\tMax RAM allowed: %.1f MB\n", static_cast<double>(bm_ram_limit) / BYTES_PER_MB);
		} else if (bm_ram_limit > 1024) {
			dc_print("\tMax RAM allowed: %.1f KB\n", static_cast<double>(bm_ram_limit) / 1024.0);
		} else if (bm_ram_limit <= 0) {
			dc_print("\tNo RAM limit\n");
		} else {
			dc_print("\tMax RAM allowed: %d bytes\n", static_cast<int>(bm_ram_limit));
		}
	} else if (dc_optional_string("flush")) {
		dc_print("Total RAM usage before flush: %zu bytes\n", bm_ram_used);
		bm_for_each_slot([](bitmap_slot& entry) {
			if (entry.type != BM_TYPE::BM_TYPE_NONE) {
				gr_screen.bm_free_data(&entry, false);
				bm_free_data(&entry);
			}
		});
		dc_print("Total RAM after flush: %zu bytes\n", bm_ram_used);
	} else if (dc_optional_string("ram")) {
		int megabytes = 0;
		dc_read_int(&megabytes);
		bm_ram_limit = megabytes;
		if (megabytes == 0) {
			dc_print("!!BmpMan memory is unlimited!!\n");
		} else if (megabytes < 0) {
			dc_print("Illegal value. Must be non-negative.");
		} else {
			dc_print("BmpMan limited to %i, MB's\n", megabytes);
			bm_ram_limit = static_cast<int64_t>(megabytes) * 1024 * 1024;
		}
	} else {
		dc_print("<BmpMan> No argument given\n");
	}
}

void bmpslots()
{
	if (help_asked()) {
		dc_print("Usage: bmpslots\n");
		dc_print("\tWrites bitmap slot info to hc2_open.log\n");
		return;
	}
	bm_print_bitmaps();
}

dc_command bm_frag_command("bm_frag", "Shows BmpMan fragmentation", bm_frag);
dc_command bm_used_command("bm_used", "Shows BmpMan Slot Usage", bm_used);
dc_command bmpman_command("bmpman", "Shows/changes bitmap caching parameters and usage", bmpman);
dc_command bmpslots_command("bmpslots", "Writes bitmap slot info to hc2_open.log", bmpslots);

} // namespace

void bm_print_bitmaps()
{
	bm_for_each_slot([](const bitmap_slot& entry) {
		if (entry.type == BM_TYPE::BM_TYPE_NONE) {
			return;
		}
		if (entry.data_size != 0) {
			outwnd_log_category("BMP DEBUG", "BMPMAN = num: %d, name: %s, handle: %d - (%s) size: %.3fM\n",
				entry.handle, entry.filename, entry.handle, "*LOCKED*",
				static_cast<double>(entry.data_size) / BYTES_PER_MB);
		} else {
			outwnd_log_category("BMP DEBUG", "BMPMAN = num: %d, name: %s, handle: %d\n", entry.handle,
				entry.filename, entry.handle);
		}
	});
	outwnd_log_category("BMP DEBUG", "BMPMAN = LOCKED memory usage: %.3fM\n",
		static_cast<double>(bm_ram_used) / BYTES_PER_MB);
}
