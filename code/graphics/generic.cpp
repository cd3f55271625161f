#include "graphics/generic.h"

#include "anim/animplay.h"
#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "globalincs/memory.h"
#include "graphics/2d.h"
#include "graphics/render.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "pngutils/pngutils.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const char* const ANIMATION_EXTENSIONS[] = {".eff", ".ani", ".png"};
const char* const BITMAP_EXTENSIONS[] = {".dds", ".tga", ".png", ".jpg", ".pcx", ".ktx"};

constexpr int TYPE_EFF = static_cast<int>(BM_TYPE::BM_TYPE_EFF);
constexpr int TYPE_ANI = static_cast<int>(BM_TYPE::BM_TYPE_ANI);
constexpr int TYPE_PNG = static_cast<int>(BM_TYPE::BM_TYPE_PNG);

bool has_flag(const generic_anim* ga, ubyte flag)
{
	return (ga->play_flags & flag) != 0;
}

bool file_exists(const char* filename, const char* const* extensions, int count)
{
	if (filename == nullptr || filename[0] == '\0') {
		return false;
	}
	const cf_location location =
		cf_find_file_location_ext(filename, count, const_cast<const char**>(extensions), CF_TYPE_ANY);
	return location.found;
}

// The bits per pixel of a streamed ANI's frames.
int ani_bpp(const generic_anim* ga)
{
	if (ga->grayscale) {
		return 8;
	}
	return ga->ani_depth_kind == 2 ? 16 : 32;
}

int start_ani_stream(generic_anim* ga)
{
	if (ga->source.ani == nullptr) {
		ga->source.ani = anim_load(ga->filename, CF_TYPE_ANY);
		if (ga->source.ani == nullptr) {
			return -1;
		}
	}
	anim* ani = ga->source.ani;
	const int bpp = ani_bpp(ga);
	if (ga->decoder_state.ani_instance == nullptr) {
		ga->decoder_state.ani_instance = init_anim_instance(ani, bpp);
		if (ga->decoder_state.ani_instance == nullptr) {
			anim_free(ani);
			ga->source.ani = nullptr;
			return -1;
		}
	}
	anim_instance* instance = ga->decoder_state.ani_instance;
	safe_strcpy(LOCATION, ani->name, sizeof(ani->name), ga->filename);

	ga->frame_count = ani->total_frames;
	ga->frame_height = ani->height;
	ga->frame_width = ani->width;
	ga->frame_pixels = instance->frame;
	ga->stream_bitmap =
		bm_create(bpp, ga->frame_width, ga->frame_height, ga->frame_pixels, ga->grayscale ? BMP_AABITMAP : 0);

	// Back to the first frame.
	instance->frame_num = -1;
	instance->last_frame = -1;
	instance->data = ani->data;
	instance->file_offset = ani->file_offset;
	ga->shown_frame_index = -1;

	// Two key frames mark where the loop starts; some files list them in the other order.
	if (ani->num_keys == 2) {
		int best = -1;
		for (int i = 0; i < 2; ++i) {
			const int frame = ani->keys[i].frame_num;
			if (frame >= 0 && frame < ga->frame_count && (best < 0 || frame > ani->keys[best].frame_num)) {
				best = i;
			}
		}
		if (best >= 0) {
			ga->loop_start_frame = ani->keys[best].frame_num;
			ga->loop_start_offset = ani->keys[best].offset;
		}
	}
	return ani->fps;
}

int start_png_stream(generic_anim* ga, bool cache)
{
	if (ga->source.png == nullptr) {
		try {
			ga->source.png = new apng::ApngDecoder(ga->filename, cache);
		} catch (const apng::ApngException& e) {
			outwnd_log_category("apng", "Failed to load apng: %s\n", e.what());
			ga->source.png = nullptr;
			ga->source_type = 0;
			return -1;
		}
		outwnd_log_category("apng", "apng read OK (%ix%i@%i) duration (%f)\n", static_cast<int>(ga->source.png->w),
			static_cast<int>(ga->source.png->h), ga->source.png->bpp,
			static_cast<double>(ga->source.png->total_duration));
	}
	apng::ApngDecoder* reader = ga->source.png;
	try {
		reader->rewind_to_first();
	} catch (const apng::ApngException& e) {
		outwnd_log_category("apng", "Failed to load apng: %s\n", e.what());
		delete reader;
		ga->source.png = nullptr;
		ga->source_type = 0;
		return -1;
	}
	ga->current_frame_index = 0;
	ga->decoder_state.frame_start_time = 0.0f;
	ga->frame_count = static_cast<int>(reader->frame_count);
	ga->frame_width = static_cast<int>(reader->w);
	ga->frame_height = static_cast<int>(reader->h);
	ga->shown_frame_index = -1;
	ga->frame_pixels = reader->output.pixels.data();
	ga->stream_bitmap = bm_create(reader->bpp, ga->frame_width, ga->frame_height, ga->frame_pixels, 0);
	return 0;
}

int start_eff_stream(generic_anim* ga, int* fps)
{
	int frames = 0;
	int key = 0;
	BM_TYPE type = BM_TYPE::BM_TYPE_NONE;
	if (!bm_parse_eff(ga->filename, CF_TYPE_ANY, &frames, fps, &key, &type)) {
		return -1;
	}
	ga->frame_count = frames;
	ga->loop_start_frame = key;

	char* dot = strrchr(ga->filename, '.');
	if (dot != nullptr) {
		*dot = '\0';
	}
	char frame_name[GENERIC_NAME_LENGTH + 16];
	snprintf(frame_name, sizeof(frame_name), "%s_0000", ga->filename);
	ga->stream_bitmap = bm_load(frame_name, CF_TYPE_ANY);
	if (ga->stream_bitmap < 0) {
		outwnd_log("Cannot find first frame for eff streaming. eff Filename: %s\n", ga->filename);
		return -1;
	}
	snprintf(frame_name, sizeof(frame_name), "%s_0001", ga->filename);
	ga->source.eff_bitmap = bm_load(frame_name, CF_TYPE_ANY);
	bm_get_info(ga->stream_bitmap, &ga->frame_width, &ga->frame_height);
	ga->shown_frame_index = 0;
	return 0;
}

// The frame time rules of EFF and ANI animations: a fixed time per frame, looping back to the key
// frame after the first run when there is one.
void advance_fixed(generic_anim* ga, float frame_time)
{
	if (has_flag(ga, GENERIC_ANIM_PAUSED)) {
		return;
	}
	const float key_time = ga->loop_start_frame != 0
							   ? static_cast<float>(ga->loop_start_frame) / static_cast<float>(ga->frame_count) *
									 ga->duration
							   : 0.0f;

	if (!has_flag(ga, GENERIC_ANIM_REVERSE)) {
		ga->elapsed += frame_time;
		if (ga->elapsed >= ga->duration) {
			if (has_flag(ga, GENERIC_ANIM_NO_LOOP)) {
				ga->elapsed = ga->duration - 0.001f;
			}
			ga->first_run_done = true;
		}
	} else if (ga->loop_start_frame != 0 && ga->elapsed >= key_time) {
		// The part after the key frame still plays forward.
		ga->elapsed += frame_time;
		if (ga->elapsed >= ga->duration) {
			ga->first_run_done = false;
			ga->elapsed = key_time - 0.001f;
		}
	} else {
		ga->elapsed -= frame_time;
		if (ga->elapsed <= 0.0f) {
			if (has_flag(ga, GENERIC_ANIM_NO_LOOP)) {
				ga->elapsed = 0.0f;
			} else if (ga->duration > 0.0f) {
				while (ga->elapsed <= 0.0f) {
					ga->elapsed += ga->duration;
				}
			}
		}
	}

	if (ga->frame_count > 0 && ga->duration > 0.0f) {
		float t;
		if (ga->first_run_done && ga->loop_start_frame != 0) {
			t = std::fmod(ga->elapsed - key_time, ga->duration - key_time) + key_time;
		} else {
			t = std::fmod(ga->elapsed, ga->duration);
		}
		ga->elapsed = t;
		int frame = static_cast<int>(static_cast<float>(ga->frame_count) * t / ga->duration);
		if (frame < 0) {
			frame = 0;
		} else if (frame > ga->frame_count - 1) {
			frame = ga->frame_count - 1;
		}
		ga->current_frame_index = frame;
	}
}

// The frame time rules of animated PNGs: each frame lasts its own delay; at most one frame step
// per call.
void advance_png(generic_anim* ga, float frame_time)
{
	apng::ApngDecoder* reader = ga->source.png;
	if (has_flag(ga, GENERIC_ANIM_PAUSED) || reader == nullptr) {
		return;
	}
	const int frame_count = ga->frame_count;
	if (has_flag(ga, GENERIC_ANIM_REVERSE)) {
		ga->elapsed -= frame_time;
		if (ga->elapsed <= 0.0f && reader->next_index == 0) {
			if (has_flag(ga, GENERIC_ANIM_NO_LOOP)) {
				ga->elapsed = 0.0f;
			} else {
				ga->elapsed = ga->duration;
				ga->decoder_state.frame_start_time = ga->duration;
				reader->next_index = static_cast<uint32_t>(frame_count > 0 ? frame_count - 1 : 0);
				ga->current_frame_index = frame_count > 0 ? frame_count - 1 : 0;
			}
		}
	} else {
		ga->elapsed += frame_time;
		if (ga->elapsed >= ga->duration && reader->next_index >= static_cast<uint32_t>(frame_count)) {
			if (has_flag(ga, GENERIC_ANIM_NO_LOOP)) {
				ga->elapsed = ga->duration;
			} else {
				ga->elapsed = 0.0f;
				ga->decoder_state.frame_start_time = 0.0f;
				ga->current_frame_index = 0;
				reader->rewind_to_first();
			}
			ga->first_run_done = true;
		}
	}

	if (frame_count > 0) {
		const float delay = reader->output.delay;
		float& start = ga->decoder_state.frame_start_time;
		if (has_flag(ga, GENERIC_ANIM_REVERSE)) {
			if (ga->elapsed <= start - delay && reader->next_index > 0) {
				--ga->current_frame_index;
				start -= delay;
			}
		} else if (ga->elapsed >= start + delay && reader->next_index < static_cast<uint32_t>(frame_count)) {
			++ga->current_frame_index;
			start += delay;
		}
	}
}

void load_eff_frame(generic_anim* ga)
{
	char frame_name[GENERIC_NAME_LENGTH + 16];
	snprintf(frame_name, sizeof(frame_name), "%s_%.4d", ga->filename, ga->current_frame_index);
	const int slot = ga->source.eff_bitmap;
	if (slot >= 0 && bm_reload(slot, frame_name) >= 0) {
		const int bpp = ga->grayscale ? 8 : 32;
		const int flags = ga->grayscale ? BMP_AABITMAP : (BMP_TEX_XPARENT | BMP_TEX_OTHER);
		bitmap* bmp = bm_lock(slot, bpp, flags);
		if (bmp != nullptr) {
			if (bmp->data != nullptr) {
				gr_screen.update_texture(ga->stream_bitmap, ga->grayscale ? 8 : bmp->bpp, bmp->data,
					ga->frame_width, ga->frame_height);
			}
			bm_unlock(slot);
		}
		bm_unload(slot);
		if (ga->current_frame_index == ga->frame_count - 1) {
			snprintf(frame_name, sizeof(frame_name), "%s_0001", ga->filename);
			bm_reload(slot, frame_name);
		}
	}
}

// Points the decoder at a frame's data: the key entry's offset from the start of the frame data.
void seek_ani(anim* ani, anim_instance* instance, int offset, int last_decoded)
{
	if (ani->flags & ANF_STREAMED) {
		instance->file_offset = ani->file_offset + offset;
	} else {
		instance->data = ani->data + offset;
	}
	instance->frame_num = last_decoded;
}

void load_ani_frame(generic_anim* ga)
{
	anim* ani = ga->source.ani;
	anim_instance* instance = ga->decoder_state.ani_instance;
	if (ani == nullptr || instance == nullptr) {
		return;
	}
	const int bpp = ani_bpp(ga);
	const int current = ga->current_frame_index;

	// Frames go to a texture: the packer with alpha, the default again afterwards.
	bm_select_texture_format();
	if (has_flag(ga, GENERIC_ANIM_REVERSE)) {
		// Going backward every frame is decoded from its own key entry.
		if (current >= 0 && current < ani->num_keys) {
			seek_ani(ani, instance, ani->keys[current].offset, current - 1);
			anim_unpack_next_frame(instance, ga->grayscale, bpp);
		}
	} else {
		// The decoder goes forward only: a frame before the last decoded one starts it over, at the
		// loop's key frame when there is one.
		if (current <= 0 || current < instance->frame_num) {
			if (ga->loop_start_frame != 0 && current > 0) {
				seek_ani(ani, instance, ga->loop_start_offset, ga->loop_start_frame - 1);
			} else {
				instance->data = ani->data;
				instance->file_offset = ani->file_offset;
				instance->frame_num = -1;
			}
		}
		while (instance->frame_num < current) {
			if (anim_unpack_next_frame(instance, ga->grayscale, bpp) == nullptr) {
				break;
			}
		}
	}
	bm_select_screen_format();
	gr_screen.update_texture(ga->stream_bitmap, bpp, ga->frame_pixels, ga->frame_width, ga->frame_height);
}

void load_png_frame(generic_anim* ga)
{
	apng::ApngDecoder* reader = ga->source.png;
	if (reader == nullptr) {
		return;
	}
	try {
		if (has_flag(ga, GENERIC_ANIM_REVERSE)) {
			if (reader->next_index > 0) {
				reader->prev_frame();
			}
		} else {
			reader->next_frame();
		}
	} catch (const apng::ApngException& e) {
		// The old frame stays.
		outwnd_log_category("apng", "Unable to get next/prev apng frame: %s\n", e.what());
		return;
	}
	if (bm_lock(ga->stream_bitmap, reader->bpp, 0) != nullptr) {
		gr_screen.update_texture(ga->stream_bitmap, ga->grayscale ? 8 : reader->bpp, ga->frame_pixels,
			ga->frame_width, ga->frame_height);
		bm_unlock(ga->stream_bitmap);
	}
}

// Loads the current frame into the stream bitmap when it is not the one shown.
void load_current_frame(generic_anim* ga)
{
	if (!ga->streamed || ga->frame_count <= 0 || ga->current_frame_index == ga->shown_frame_index) {
		return;
	}
	switch (ga->source_type) {
	case TYPE_EFF:
		load_eff_frame(ga);
		break;
	case TYPE_ANI:
		load_ani_frame(ga);
		break;
	case TYPE_PNG:
		load_png_frame(ga);
		break;
	default:
		return;
	}
	ga->shown_frame_index = ga->current_frame_index;
}

void make_frame_current(const generic_anim* ga, float alpha, bool always_blend)
{
	const int bitmap = ga->streamed ? ga->stream_bitmap : ga->first_frame_handle + ga->current_frame_index;
	if (always_blend || alpha != 1.0f) {
		gr_set_bitmap(bitmap, 1, 0, alpha);
	} else {
		gr_set_bitmap(bitmap, 0, 0, 1.0f);
	}
}

bool is_streamed_png(const generic_anim* ga)
{
	return ga->source_type == TYPE_PNG && ga->streamed;
}

} // namespace

void generic_anim_clear(generic_anim* ga)
{
	*ga = generic_anim();
}

void generic_anim_init_with_name(generic_anim* ga, const char* name)
{
	generic_anim_clear(ga);
	bounded_strcpy(LOCATION, ga->filename, name);
}

void generic_anim_init_from_string(generic_anim* ga, const ZRK_string& text)
{
	generic_anim_clear(ga);
	strncpy(ga->filename, text.c_str(), GENERIC_NAME_LENGTH - 1);
	ga->filename[GENERIC_NAME_LENGTH - 1] = '\0';
}

void generic_anim_init(generic_anim* ga, const char* filename)
{
	generic_anim_clear(ga);
	if (filename != nullptr) {
		generic_anim_init_with_name(ga, filename);
	}
}

void generic_bitmap_init(generic_bitmap* gb, const char* filename)
{
	*gb = generic_bitmap();
	if (filename != nullptr) {
		strncpy(gb->filename, filename, GENERIC_NAME_LENGTH - 1);
		gb->filename[GENERIC_NAME_LENGTH - 1] = '\0';
	}
}

bool generic_anim_file_exists(const char* filename)
{
	return file_exists(filename, ANIMATION_EXTENSIONS, 3);
}

bool generic_bitmap_file_exists(const char* filename)
{
	return file_exists(filename, BITMAP_EXTENSIONS, 6);
}

int generic_anim_load(generic_anim* ga)
{
	if (ga == nullptr || !string_is_set(ga->filename)) {
		return -1;
	}
	int fps = 0;
	ga->first_frame_handle = bm_load_animation(ga->filename, &ga->frame_count, &fps, &ga->loop_start_frame,
		&ga->duration, false, CF_TYPE_ANY);
	if (ga->first_frame_handle < 0) {
		return -1;
	}
	ga->first_run_done = false;
	ga->elapsed = 0.0f;
	return 0;
}

int generic_bitmap_load(generic_bitmap* gb)
{
	if (gb == nullptr || !string_is_set(gb->filename)) {
		return -1;
	}
	gb->bitmap_id = bm_load(gb->filename, CF_TYPE_ANY);
	return gb->bitmap_id < 0 ? -1 : 0;
}

int generic_anim_start_streaming(generic_anim* ga, bool cache)
{
	if (ga == nullptr || !string_is_set(ga->filename)) {
		return -1;
	}
	ga->source_type = 0;

	const cf_location location =
		cf_find_file_location_ext(ga->filename, 3, const_cast<const char**>(ANIMATION_EXTENSIONS), CF_TYPE_ANY);
	if (!location.found || location.extension_index < 0 || location.extension_index > 2) {
		return -1;
	}
	CFILE* file = cfopen_special(LOCATION, location, "rb", CF_TYPE_ANY);
	if (file == nullptr) {
		return -1;
	}
	cfclose(file);

	bounded_strcat(LOCATION, ga->filename, ANIMATION_EXTENSIONS[location.extension_index]);
	const int types[3] = {TYPE_EFF, TYPE_ANI, TYPE_PNG};
	ga->source_type = types[location.extension_index];

	int fps = 0;
	int result = -1;
	switch (ga->source_type) {
	case TYPE_ANI:
		fps = start_ani_stream(ga);
		result = fps < 0 ? -1 : 0;
		break;
	case TYPE_PNG:
		result = start_png_stream(ga, cache);
		break;
	default:
		result = start_eff_stream(ga, &fps);
		break;
	}
	if (result < 0) {
		return -1;
	}

	ga->streamed = true;
	if (ga->source_type == TYPE_PNG) {
		ga->duration = ga->source.png->total_duration;
	} else {
		if (fps == 0) {
			dialogs_report_error(LOCATION, "animation (%s) has invalid fps of zero, fix this!", ga->filename);
			// Reached only when the error returns (tests): nothing can be timed without a rate.
			generic_anim_unload(ga);
			return -1;
		}
		ga->duration = static_cast<float>(ga->frame_count) / static_cast<float>(fps);
	}
	ga->first_run_done = false;
	ga->elapsed = 0.0f;
	return 0;
}

int generic_anim_open(generic_anim* ga, const char* anim_filename, bool try_hires)
{
	HCO_ASSERT(ga != NULL);
	HCO_ASSERT(anim_filename != NULL);
	if (ga == nullptr || anim_filename == nullptr) {
		return -1;
	}
	if (try_hires && gr_screen.res == 1) {
		char hires[GENERIC_NAME_LENGTH];
		snprintf(hires, sizeof(hires), "2_%.29s", anim_filename);
		generic_anim_init_with_name(ga, hires);
		ga->ani_depth_kind = 0;
		ga->grayscale = false;
		const int result = generic_anim_start_streaming(ga, true);
		if (result >= 0) {
			return result;
		}
	}
	generic_anim_init_with_name(ga, anim_filename);
	ga->ani_depth_kind = 0;
	ga->grayscale = false;
	return generic_anim_start_streaming(ga, true);
}

void generic_anim_advance(generic_anim* ga, float frame_time)
{
	if (is_streamed_png(ga)) {
		advance_png(ga, frame_time);
	} else {
		advance_fixed(ga, frame_time);
	}
	make_frame_current(ga, 1.0f, is_streamed_png(ga));
	if (ga->frame_count > 0) {
		ga->shown_frame_index = ga->current_frame_index;
	}
}

void generic_anim_render(generic_anim* ga, float frame_time, float alpha)
{
	if (is_streamed_png(ga)) {
		generic_anim_render_apng(ga, frame_time, alpha);
		return;
	}
	advance_fixed(ga, frame_time);
	load_current_frame(ga);
	make_frame_current(ga, alpha, false);
}

void generic_anim_render_apng(generic_anim* ga, float frame_time, float alpha)
{
#ifdef HCO_DEBUG
	if (ga->source_type != TYPE_PNG) {
		dialogs_report_assertion("ga->type == BM_TYPE_PNG", __FILE__, __LINE__,
			"only valid for apngs (currently); get a coder!");
	}
#endif
	if (ga->loop_start_frame != 0) {
		dialogs_report_warning(LOCATION, "apngs don't support keyframes");
		return;
	}
	advance_png(ga, frame_time);

	apng::ApngDecoder* reader = ga->source.png;
	const float delay = reader != nullptr ? reader->output.delay : 0.0f;
	outwnd_log_category("apng", "apng generic render timings/frames: %04f %04f %04f %04f | %03i %03i %03i\n",
		static_cast<double>(frame_time), static_cast<double>(ga->elapsed), static_cast<double>(delay),
		static_cast<double>(ga->decoder_state.frame_start_time), ga->shown_frame_index, ga->current_frame_index,
		reader != nullptr ? static_cast<int>(reader->next_index) : 0);
#ifdef HCO_DEBUG
	if (!ga->streamed) {
		dialogs_report_assertion("ga->streaming != 0", __FILE__, __LINE__, "non-streaming apngs not implemented yet");
	}
#endif
	load_current_frame(ga);
	make_frame_current(ga, alpha, true);
}

void generic_anim_draw(generic_anim* ga, float frame_time, int x, int y, bool menu, const generic_extras* extras,
	float scale)
{
	if (extras != nullptr && ga->grayscale) {
		dialogs_report_warning(LOCATION, "Monochrome generic anims can't use extra info (yet)");
		return;
	}
	const float alpha = extras != nullptr ? extras->alpha : 1.0f;

	generic_anim_render(ga, frame_time, alpha);
	if (ga->frame_count == 0) {
		return;
	}
	ga->shown_frame_index = ga->current_frame_index;

	const int resize_mode = menu ? GR_RESIZE_MENU : GR_RESIZE_FULL;
	if (ga->grayscale) {
		gr_aabitmap(x, y, resize_mode, false, scale);
	} else if (extras == nullptr) {
		gr_bitmap(x, y, resize_mode, false, scale);
	} else if (extras->draw) {
		gr_bitmap_uv(x, y, extras->w, extras->h, extras->u0, extras->v0, extras->u1, extras->v1, extras->resize_mode);
	}
}

void generic_anim_unload(generic_anim* ga)
{
	if (ga->frame_count > 0) {
		if (ga->streamed) {
			switch (ga->source_type) {
			case TYPE_ANI:
				// The stream bitmap shows the decoder's frame buffer: it goes first, and once.
				if (ga->stream_bitmap >= 0) {
					bm_release(ga->stream_bitmap);
				}
				if (ga->decoder_state.ani_instance != nullptr) {
					free_anim_instance(ga->decoder_state.ani_instance);
				}
				if (ga->source.ani != nullptr) {
					anim_free(ga->source.ani);
				}
				break;
			case TYPE_EFF:
				if (ga->source.eff_bitmap >= 0) {
					bm_release(ga->source.eff_bitmap);
				}
				if (ga->stream_bitmap >= 0) {
					bm_release(ga->stream_bitmap);
				}
				break;
			case TYPE_PNG:
				if (ga->stream_bitmap >= 0) {
					bm_release(ga->stream_bitmap);
				}
				delete ga->source.png;
				break;
			default:
				break;
			}
		} else if (ga->first_frame_handle >= 0) {
			bm_release(ga->first_frame_handle);
		}
	}
	generic_anim_clear(ga);
}
