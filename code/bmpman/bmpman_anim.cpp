// Animations: EFF frame lists, ANI files and animated PNGs loaded into runs of consecutive slots,
// one per frame, and the frame to show at a given time.

#include "bmpman/bm_type_readers.h"
#include "bmpman/bmpman.h"
#include "bmpman/bmpman_internal.h"
#include "globalincs/memory.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <strings.h>

namespace {

constexpr int BM_ANI_NUM_TYPES = 3;
const char* bm_ani_ext_list[BM_ANI_NUM_TYPES] = {".eff", ".ani", ".png"};
const BM_TYPE bm_ani_type_list[BM_ANI_NUM_TYPES] = {BM_TYPE::BM_TYPE_EFF, BM_TYPE::BM_TYPE_ANI,
	BM_TYPE::BM_TYPE_PNG};

constexpr int MAX_BASE_NAME_LENGTH = MAX_FILENAME_LEN - 5;
// Frame names append "[n]" or "_nnnn" to the name with its extension.
constexpr int MAX_ANIM_NAME_LENGTH = MAX_FILENAME_LEN - 10;

// The image types an EFF may name.
struct eff_type_name {
	const char* name;
	BM_TYPE type;
};
constexpr eff_type_name EFF_TYPES[] = {
	{"dds", BM_TYPE::BM_TYPE_DDS},
	{"tga", BM_TYPE::BM_TYPE_TGA},
	{"png", BM_TYPE::BM_TYPE_PNG},
	{"jpg", BM_TYPE::BM_TYPE_JPG},
	{"pcx", BM_TYPE::BM_TYPE_PCX},
	{"ktx", BM_TYPE::BM_TYPE_KTX},
};

// Closes the animation file on every way out of the loader.
class open_file {
  public:
	open_file() = default;
	~open_file() { close(); }
	open_file(const open_file&) = delete;
	open_file& operator=(const open_file&) = delete;

	CFILE** out() { return &m_file; }
	CFILE* get() const { return m_file; }
	void close()
	{
		if (m_file != nullptr) {
			cfclose(m_file);
			m_file = nullptr;
		}
	}

  private:
	CFILE* m_file = nullptr;
};

void too_long_for_frames(const char* filename)
{
	dialogs_report_warning(LOCATION,
		"Passed filename, '%s', is too long to support an extension and frames!!\n\nMaximum length for an "
		"ANI/EFF/APNG, minus the extension, is %i characters.\n",
		filename, MAX_ANIM_NAME_LENGTH);
}

// Frame names are cut to what the slot's name field holds.
void set_name(char (&dest)[MAX_FILENAME_LEN], const ZRK_string& name)
{
	strncpy(dest, name.c_str(), MAX_FILENAME_LEN - 1);
	dest[MAX_FILENAME_LEN - 1] = '\0';
}

ZRK_string frame_name(const char* format, const char* name, int frame)
{
	ZRK_string result;
	sprintf(result, format, name, frame);
	return result;
}

// What one frame's header gave.
struct frame_header {
	int w = 0;
	int h = 0;
	int bpp = 0;
	BM_TYPE c_type = BM_TYPE::BM_TYPE_NONE;
	int mm_lvl = 0;
	size_t size = 0;
};

} // namespace

bool bm_parse_eff(const char* filename, int dir_type, int* nframes, int* nfps, int* key, BM_TYPE* type)
{
	// The parser's buffers for a nested read are sized from the file.
	size_t length = 0;
	if (CFILE* file = cfopen(LOCATION, filename, "rb", dir_type)) {
		const int file_length = cfilelength(file);
		length = file_length > 0 ? static_cast<size_t>(file_length) : 0;
		cfclose(file);
	}
	ZRK_vector<char> raw_text(length + 1, '\0');
	ZRK_vector<char> processed_text(length + 1, '\0');

	char ext[8] = "";
	int frames = 0;
	int fps = 30;
	int keyframe = 0;

	// An EFF may be loaded in the middle of reading a table.
	save_parse_position();
	try {
		read_file_text(filename, dir_type, processed_text.data(), raw_text.data());
		rewind_parse(processed_text.data());

		required_string("$Type:");
		stuff_string(ext, F_NAME, sizeof(ext));
		required_string("$Frames:");
		stuff_int(&frames);
		if (optional_string("$FPS:")) {
			stuff_int(&fps);
		}
		if (optional_string("$Keyframe:")) {
			stuff_int(&keyframe);
		}
	} catch (const parse::ParseException& e) {
		outwnd_log("BMPMAN: Unable to parse '%s'!  Error message = %s.\n", filename, e.what());
		restore_parse_position();
		return false;
	}
	restore_parse_position();

	BM_TYPE frame_type = BM_TYPE::BM_TYPE_NONE;
	for (const eff_type_name& entry : EFF_TYPES) {
		if (strcasecmp(ext, entry.name) == 0) {
			frame_type = entry.type;
			break;
		}
	}
	if (frame_type == BM_TYPE::BM_TYPE_NONE) {
		outwnd_log("BMPMAN: Unknown file type in EFF parse!\n");
		return false;
	}
	// A negative count is as unusable as none.
	if (frames <= 0) {
		outwnd_log("BMPMAN: EFF parse ERROR!\n");
		return false;
	}

	if (nframes != nullptr) {
		*nframes = frames;
	}
	if (nfps != nullptr) {
		*nfps = fps;
	}
	if (key != nullptr) {
		*key = keyframe;
	}
	if (type != nullptr) {
		*type = frame_type;
	}
	return true;
}

int bm_load_animation(const char* real_filename, int* nframes, int* fps, int* keyframe, float* total_time,
	bool /*can_drop_frames*/, int dir_type, bool rethrow_on_error)
{
	HCO_ASSERT_MSG(bm_inited, "bmpman must be initialized before this function can be called!");
	if (nframes != nullptr) {
		*nframes = 0;
	}
	if (fps != nullptr) {
		*fps = 0;
	}
	if (keyframe != nullptr) {
		*keyframe = 0;
	}
	if (total_time != nullptr) {
		*total_time = 0.0f;
	}
	if (!bm_inited || real_filename == nullptr || real_filename[0] == '\0') {
		return -1;
	}

	char filename[MAX_FILENAME_LEN];
	strncpy(filename, real_filename, MAX_FILENAME_LEN - 1);
	filename[MAX_FILENAME_LEN - 1] = '\0';
	char* dot = strchr(filename, '.');
	if (dot != nullptr) {
		outwnd_log("Someone passed an extension to bm_load_animation for file '%s'\n", real_filename);
		*dot = '\0';
	}
	// The frame files of an EFF are named after the base name.
	char clean_name[MAX_FILENAME_LEN];
	strcpy(clean_name, filename);

	if (strlen(filename) > static_cast<size_t>(MAX_BASE_NAME_LENGTH)) {
		dialogs_report_warning(LOCATION,
			"Passed filename, '%s', is too long to support an extension!!\n\nMaximum length, minus the extension, is "
			"%i characters.\n",
			filename, MAX_BASE_NAME_LENGTH);
		return -1;
	}

	int found = -1;
	if (bm_find_loaded(filename, &found, dir_type, true)) {
		bitmap_slot& first = *bm_get_slot(found);
		first.load_count++;
		if (nframes != nullptr) {
			*nframes = first.info.ani.num_frames;
		}
		if (fps != nullptr) {
			*fps = first.info.ani.fps;
		}
		if (keyframe != nullptr) {
			*keyframe = first.info.ani.keyframe;
		}
		if (total_time != nullptr) {
			*total_time = first.info.ani.total_time;
		}
		return found;
	}

	open_file img_cfp;
	const int index = bm_open_image_file(filename, BM_ANI_NUM_TYPES, bm_ani_ext_list, img_cfp.out(), dir_type);
	if (index < 0) {
		return -1;
	}
	bounded_strcat(LOCATION, filename, bm_ani_ext_list[index]);
	const BM_TYPE type = bm_ani_type_list[index];
	const bool name_too_long = strlen(filename) > static_cast<size_t>(MAX_BASE_NAME_LENGTH);
	if (name_too_long && type != BM_TYPE::BM_TYPE_PNG) {
		too_long_for_frames(filename);
		return -1;
	}

	const bm_image_readers& readers = bm_readers();
	int anim_frames = 0;
	int anim_fps = 0;
	int key = 0;
	float anim_total_time = 0.0f;
	BM_TYPE eff_type = BM_TYPE::BM_TYPE_NONE;
	// The size of every frame, except for EFF frames, which each have a header of their own.
	frame_header header;
	header.bpp = 8;

	switch (type) {
	case BM_TYPE::BM_TYPE_EFF:
		if (!bm_parse_eff(filename, dir_type, &anim_frames, &anim_fps, &key, &eff_type)) {
			outwnd_log("BMPMAN: Error reading EFF\n");
			return -1;
		}
		outwnd_log_category("BmpMan", "BMPMAN: Found EFF (%s) with %d frames at %d fps.\n", filename, anim_frames,
			anim_fps);
		if (anim_fps == 0) {
			dialogs_report_error(LOCATION, "animation (%s) has invalid fps of 0, fix this!", filename);
			return -1;
		}
		anim_total_time = static_cast<float>(anim_frames) / static_cast<float>(anim_fps);
		break;

	case BM_TYPE::BM_TYPE_ANI: {
		if (!readers.ani_read_header) {
			dialogs_report_warning(LOCATION, "Unsupported image type: %i", static_cast<int>(type));
			return -1;
		}
		bm_ani_header ani;
		readers.ani_read_header(img_cfp.get(), &ani);
		if (ani.width < 0 || ani.height < 0) {
			dialogs_report_error(LOCATION, "Ani file %s has a faulty header and cannot be loaded.", filename);
			return -1;
		}
		if (ani.fps == 0) {
			dialogs_report_error(LOCATION, "animation (%s) has invalid fps of 0, fix this!", filename);
			return -1;
		}
		anim_frames = ani.total_frames;
		anim_fps = ani.fps;
		header.w = ani.width;
		header.h = ani.height;
		// An estimate; the first lock sets the real size.
		header.size = static_cast<size_t>(ani.width) * static_cast<size_t>(ani.height) * 8;
		if (ani.num_keys == 2) {
			// Each key: a 16-bit frame number and the 32-bit offset of that frame's data.
			for (int i = 0; i < ani.num_keys; ++i) {
				const int frame = cfread_ushort(img_cfp.get());
				cfread_int(img_cfp.get());
				key = std::max(key, frame);
			}
		}
		anim_total_time = static_cast<float>(anim_frames) / static_cast<float>(anim_fps);
		break;
	}

	case BM_TYPE::BM_TYPE_PNG: {
		outwnd_log_category("apng", "Loading apng: %s\n", filename);
		try {
			if (!readers.apng_open) {
				throw std::runtime_error(ZRK_string("(file ") + filename + ") no reader for this file type");
			}
			std::unique_ptr<bm_apng_frames> decoder = readers.apng_open(filename, true);
			anim_frames = decoder->frame_count();
			anim_total_time = decoder->total_duration();
			anim_fps = anim_total_time > 0.0f
						   ? static_cast<int>(static_cast<float>(anim_frames) / anim_total_time)
						   : 0;
			header.w = decoder->width();
			header.h = decoder->height();
			header.bpp = decoder->bpp();
			header.size = decoder->image_bytes();
		} catch (const std::runtime_error& e) {
			img_cfp.close();
			if (rethrow_on_error) {
				throw;
			}
			outwnd_log_category("apng", "Failed to load apng: %s\n", e.what());
			return -1;
		}
		if (name_too_long) {
			too_long_for_frames(filename);
			return -1;
		}
		break;
	}

	default:
		dialogs_report_warning(LOCATION, "Unsupported image type: %i", static_cast<int>(type));
		return -1;
	}

	const int n = bm_get_next_handle(anim_frames);
	if (n < 0) {
		return -1;
	}

	bool is_uniform = true;
	frame_header reference;
	for (int i = 0; i < anim_frames; ++i) {
		bitmap_slot& entry = *bm_get_slot(n + i);
		bm_clear_slot(entry);

		frame_header frame = header;
		if (type == BM_TYPE::BM_TYPE_EFF) {
			entry.info.ani.eff_type = eff_type;
			set_name(entry.info.ani.eff_filename, frame_name("%s_%.4d", clean_name, i));
			frame = frame_header();
			frame.bpp = 8;
			if (bm_load_image_header(eff_type, entry.info.ani.eff_filename, nullptr, &frame.w, &frame.h, &frame.bpp,
					&frame.c_type, &frame.mm_lvl, &frame.size) != 0) {
				// The slot was never filled: leave it free as it was.
				bm_clear_released_slot(entry);
				if (i == 0) {
					dialogs_report_warning(LOCATION, "EFF: No frame images were found.  EFF, %s, is invalid.\n",
						filename);
					return -1;
				}
				dialogs_report_warning(LOCATION, "EFF: Unable to load all frames for '%s', stopping at #%d\n", filename,
					i);
				anim_frames = i;
				for (int j = 0; j < i; ++j) {
					bm_get_slot(n + j)->info.ani.num_frames = i;
				}
				break;
			}
			if (frame.size == 0 && frame.w != 0 && frame.h != 0 && frame.bpp != 0) {
				frame.size = static_cast<size_t>(frame.w) * static_cast<size_t>(frame.h) *
							 static_cast<size_t>(frame.bpp / 8);
			}
		}

		entry.info.ani.first_frame = n;
		entry.info.ani.num_frames = anim_frames;
		entry.info.ani.fps = static_cast<ubyte>(anim_fps);
		entry.info.ani.keyframe = key;
		entry.info.ani.total_time = anim_total_time;
		entry.bm.w = static_cast<short>(frame.w);
		entry.bm.rowsize = static_cast<short>(frame.w);
		entry.bm.h = static_cast<short>(frame.h);
		entry.bm.true_bpp = frame.bpp;
		entry.type = type;
		entry.comp_type = type == BM_TYPE::BM_TYPE_EFF ? frame.c_type : BM_TYPE::BM_TYPE_NONE;
		entry.signature = bm_next_signature();
		entry.handle = n + i;
		entry.num_mipmaps = frame.mm_lvl;
		entry.mem_taken = frame.size;
		entry.dir_type = dir_type;
		entry.load_count++;
		if (i == 0) {
			strcpy(entry.filename, filename);
		} else if (type == BM_TYPE::BM_TYPE_PNG) {
			set_name(entry.filename, frame_name("%s_%04d", filename, i));
		} else {
			set_name(entry.filename, frame_name("%s[%d]", filename, i));
		}
		entry.info.ani.apng_frame_end = 0.0f;
		entry.info.ani.is_apng = type == BM_TYPE::BM_TYPE_PNG;

		if (i == 0) {
			reference = frame;
			continue;
		}
		if (frame.w != reference.w || frame.h != reference.h) {
			dialogs_report_warning(LOCATION,
				"Animation '%s' has images that are of different sizes (currently at frame %d).Performance could be "
				"improved by making all images the same size.",
				filename, i + 1);
			is_uniform = false;
		}
		if (frame.c_type != reference.c_type) {
			dialogs_report_warning(LOCATION,
				"Animation '%s' has images that are of different compression formats (currently at frame %d)."
				"Performance could be improved by making all images the same compression format.",
				filename, i + 1);
			is_uniform = false;
		}
		if (frame.bpp != reference.bpp) {
			dialogs_report_warning(LOCATION,
				"Animation '%s' has images that are of different pixel formats (currently at frame %d).Performance "
				"could be improved by making all images the same pixel format.",
				filename, i + 1);
			is_uniform = false;
		}
		if (frame.mm_lvl != reference.mm_lvl) {
			dialogs_report_warning(LOCATION,
				"Animation '%s' has images that have a different number of mipmaps (currently at frame %d)."
				"Performance could be improved by giving all frames the same number of mipmaps.",
				filename, i + 1);
			is_uniform = false;
		}
	}

	bm_get_slot(n)->info.ani.uniform_frames = is_uniform;

	if (nframes != nullptr) {
		*nframes = anim_frames;
	}
	if (fps != nullptr) {
		*fps = anim_fps;
	}
	if (keyframe != nullptr) {
		*keyframe = key;
	}
	if (total_time != nullptr) {
		*total_time = anim_total_time;
	}
	return n;
}

int bm_get_anim_frame(int frame1_handle, float elapsed_time, float divisor, bool loop)
{
	const bitmap_slot* first = bm_get_slot(frame1_handle);
	// The animation fields share their storage with those of user bitmaps.
	if (first == nullptr || !bm_is_anim(first)) {
		return 0;
	}
	const int n = first->info.ani.num_frames;
	if (n <= 1) {
		return 0;
	}
	double t = std::max(static_cast<double>(elapsed_time), 0.0);
	if (!std::isfinite(t)) {
		t = 0.0;
	}

	double index = 0.0;
	if (first->info.ani.is_apng) {
		const bitmap_slot* last = bm_get_slot(frame1_handle + n - 1);
		const double length = last != nullptr ? last->info.ani.apng_frame_end : 0.0;
		if (divisor > 0.0f) {
			t = t / divisor * length;
		}
		// Before the first lock no frame has an end time; no remainder can be taken of a zero length.
		if (loop && length > 0.0) {
			t = std::fmod(t, length);
		}
		index = n;
		for (int i = 0; i < n; ++i) {
			const bitmap_slot* frame = bm_get_slot(frame1_handle + i);
			if (frame != nullptr && frame->info.ani.apng_frame_end >= t) {
				index = i;
				break;
			}
		}
	} else {
		if (divisor > 0.0f) {
			index = std::trunc(t / divisor * n);
		} else {
			index = std::trunc(static_cast<double>(first->info.ani.fps) * t);
		}
		if (loop) {
			index = std::fmod(index, static_cast<double>(n));
		}
	}
	index = std::min(std::max(index, 0.0), static_cast<double>(n - 1));
	return static_cast<int>(index);
}
