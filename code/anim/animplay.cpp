#include "anim/animplay.h"

#include "bmpman/bmpman.h"
#include "globalincs/memory.h"
#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/render.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "render/3d.h"
#include "render/3ddraw.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

anim_instance Anim_instances[MAX_ANIM_INSTANCES];
anim_instance Anim_free_list;
anim_instance Anim_render_list;
bool Anim_paused = false;

namespace {

// Names are built in a buffer of the platform's path length.
constexpr int ANI_MAX_PATH = 260;

anim* First_anim = nullptr;
bool Anim_inited = false;
bool Anim_skip_frametime = false;

void list_init(anim_instance* sentinel)
{
	sentinel->next = sentinel;
	sentinel->prev = sentinel;
}

void list_remove(anim_instance* element)
{
	element->prev->next = element->next;
	element->next->prev = element->prev;
	element->next = element->prev = element;
}

void list_append(anim_instance* sentinel, anim_instance* element)
{
	element->prev = sentinel->prev;
	element->next = sentinel;
	sentinel->prev->next = element;
	sentinel->prev = element;
}

bool on_render_list(const anim_instance* instance)
{
	for (const anim_instance* a = Anim_render_list.next; a != nullptr && a != &Anim_render_list; a = a->next) {
		if (a == instance) {
			return true;
		}
	}
	return false;
}

void unlink_anim(anim* ptr)
{
	for (anim** link = &First_anim; *link != nullptr; link = &(*link)->next) {
		if (*link == ptr) {
			*link = ptr->next;
			return;
		}
	}
}

// Frees a record that was never handed out, with whatever it holds.
void destroy_refused(anim* ptr)
{
	unlink_anim(ptr);
	free(ptr->keys);
	free(ptr);
}

// The screen-scale state that drawing at a base resolution changes.
struct saved_screen_scale {
	float full_x, full_y, center_x, center_y, menu_x, menu_y, menu_offset_x, menu_offset_y, zoomed_offset_x,
		zoomed_offset_y;
	int base_w, base_h, base_zoomed_w, base_zoomed_h;
	bool nonstandard_size;

	saved_screen_scale()
		: full_x(full_scale_x), full_y(full_scale_y), center_x(center_scale_x), center_y(center_scale_y),
		  menu_x(menu_scale_x), menu_y(menu_scale_y), menu_offset_x(::menu_offset_x), menu_offset_y(::menu_offset_y),
		  zoomed_offset_x(zoomed_menu_offset_x), zoomed_offset_y(zoomed_menu_offset_y), base_w(gr_screen.base_w),
		  base_h(gr_screen.base_h), base_zoomed_w(gr_screen.base_zoomed_w), base_zoomed_h(gr_screen.base_zoomed_h),
		  nonstandard_size(gr_screen.nonstandard_size)
	{
	}

	void restore() const
	{
		full_scale_x = full_x;
		full_scale_y = full_y;
		center_scale_x = center_x;
		center_scale_y = center_y;
		menu_scale_x = menu_x;
		menu_scale_y = menu_y;
		::menu_offset_x = menu_offset_x;
		::menu_offset_y = menu_offset_y;
		zoomed_menu_offset_x = zoomed_offset_x;
		zoomed_menu_offset_y = zoomed_offset_y;
		gr_screen.base_w = base_w;
		gr_screen.base_h = base_h;
		gr_screen.base_zoomed_w = base_zoomed_w;
		gr_screen.base_zoomed_h = base_zoomed_h;
		gr_screen.nonstandard_size = nonstandard_size;
	}
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Files and the registry.

void anim_read_header(anim* ptr, CFILE* file)
{
	ptr->xparent_r = 0;
	ptr->xparent_g = 255;
	ptr->xparent_b = 0;

	ptr->width = cfread_short(file);
	if (ptr->width == 0) {
		ptr->version = cfread_short(file);
		ptr->fps = cfread_short(file);
		if (ptr->version >= 2) {
			ptr->xparent_r = cfread_ubyte(file);
			ptr->xparent_g = cfread_ubyte(file);
			ptr->xparent_b = cfread_ubyte(file);
		}
		ptr->width = cfread_short(file);
	} else {
		ptr->version = 0;
		ptr->fps = 30;
	}

	ptr->height = cfread_short(file);
	if (ptr->height > 16 && (ptr->height & (ptr->height - 1)) != 0) {
		int power = 1;
		while (power * 2 <= ptr->height) {
			power *= 2;
		}
		const float waste = static_cast<float>(2 * power - ptr->height) * 100.0f / static_cast<float>(2 * power);
		outwnd_log_category("ANI", "ANI %s with size %dx%d (%.1f%% wasted)\n", ptr->name, ptr->width, ptr->height,
			static_cast<double>(waste));
	}

	ptr->total_frames = cfread_short(file);
	ptr->packer_code = cfread_ubyte(file);
	cfread(ptr->palette, 1, 768, file);
	ptr->num_keys = cfread_short(file);
	if (ptr->num_keys == ptr->total_frames) {
		ptr->flags |= ANF_ALL_KEYFRAMES;
	}
}

anim* anim_load(const char* filename, int path_type)
{
	char name[ANI_MAX_PATH];
	bounded_strcpy(LOCATION, name, filename);
	if (char* dot = strchr(name, '.')) {
		*dot = '\0';
	}
	bounded_strcat(LOCATION, name, ".ani");

	for (anim* ptr = First_anim; ptr != nullptr; ptr = ptr->next) {
		if (strcasecmp(name, ptr->name) == 0) {
			++ptr->ref_count;
			return ptr;
		}
	}

	CFILE* file = cfopen(LOCATION, name, "rb", path_type);
	if (file == nullptr) {
		return nullptr;
	}

	auto* ptr = static_cast<anim*>(mem_allocate_checked(sizeof(anim)));
	HCO_ASSERT(ptr);
	memset(ptr, 0, sizeof(anim));
	ptr->next = First_anim;
	First_anim = ptr;
	HCO_ASSERT(strlen(name) < ANI_MAX_PATH - 1);
	bounded_strcpy(LOCATION, ptr->name, name);

	anim_read_header(ptr, file);
	if (ptr->width < 0 || ptr->height < 0) {
		dialogs_report_error(LOCATION, "Ani file %s has a faulty header and cannot be loaded.", name);
		destroy_refused(ptr);
		cfclose(file);
		return nullptr;
	}

	if (ptr->num_keys > 0) {
		ptr->keys = static_cast<key_frame*>(mem_allocate_checked(sizeof(key_frame) * static_cast<size_t>(ptr->num_keys)));
		HCO_ASSERT(ptr->keys != NULL);
		for (int i = 0; i < ptr->num_keys; ++i) {
			ptr->keys[i].frame_num = cfread_ushort(file);
			ptr->keys[i].offset = cfread_int(file);
		}
	} else {
		ptr->num_keys = 0;
	}
	ptr->time = static_cast<float>(ptr->total_frames) / static_cast<float>(ptr->fps);

	// Frames are never read beyond the data the file holds.
	const int stored_size = cfread_int(file);
	const int remaining = cfilelength(file) - cftell(file);
	ptr->data_size = std::max(0, std::min(stored_size, remaining));

	// A key frame outside the frame data could only be played by reading outside it.
	for (int i = 0; i < ptr->num_keys; ++i) {
		if (ptr->keys[i].offset < 0 || ptr->keys[i].offset >= ptr->data_size) {
			outwnd_log_category("ANI", "ANI %s has a key frame outside its frame data and cannot be loaded.\n", name);
			destroy_refused(ptr);
			cfclose(file);
			return nullptr;
		}
	}

	ptr->flags |= ANF_STREAMED;
	ptr->cfile_ptr = cfopen(LOCATION, name, "rb", path_type);
	if (ptr->cfile_ptr != nullptr) {
		ptr->file_offset = cftell(file);
		ptr->data = nullptr;
		ptr->cache_file_offset = ptr->file_offset;
		ptr->cache = static_cast<ubyte*>(mem_allocate_checked(ANI_STREAM_CACHE_SIZE + 2));
		HCO_ASSERT(ptr->cache);
		memset(ptr->cache, 0, ANI_STREAM_CACHE_SIZE + 2);
		cfseek(ptr->cfile_ptr, ptr->file_offset, 0);
		cfread(ptr->cache, 1, ANI_STREAM_CACHE_SIZE, ptr->cfile_ptr);
	} else {
		ptr->flags &= ~ANF_STREAMED;
		ptr->data = static_cast<ubyte*>(mem_allocate_checked(static_cast<size_t>(std::max(ptr->data_size, 1))));
		ptr->file_offset = -1;
		cfread(ptr->data, 1, ptr->data_size, file);
	}

	cfclose(file);
	anim_reset_palette_translation(ptr);
	++ptr->ref_count;
	return ptr;
}

int anim_free(anim* ptr)
{
	HCO_ASSERT(ptr != NULL);
	if (ptr == nullptr) {
		return -2;
	}
	bool found = false;
	for (anim* a = First_anim; a != nullptr; a = a->next) {
		if (a == ptr) {
			found = true;
			break;
		}
	}
	if (!found) {
		return -2;
	}

	--ptr->ref_count;
	if (ptr->ref_count > 0 || ptr->instance_count > 0) {
		return -1;
	}

	free(ptr->keys);
	if (ptr->flags & ANF_STREAMED) {
		cfclose(ptr->cfile_ptr);
		free(ptr->cache);
	} else {
		HCO_ASSERT(ptr->data);
		free(ptr->data);
	}
	unlink_anim(ptr);
	free(ptr);
	return 0;
}

ubyte anim_stream_byte(anim_instance* ai, int offset)
{
	HCO_ASSERT(ai);
	HCO_ASSERT(ai->parent->cfile_ptr);
	HCO_ASSERT(ai->parent->flags & ANF_STREAMED);
	anim* parent = ai->parent;
	const int position = ai->file_offset + offset;
	if (position >= parent->cache_file_offset && position < parent->cache_file_offset + ANI_STREAM_CACHE_SIZE) {
		return parent->cache[position - parent->cache_file_offset];
	}
	cfseek(parent->cfile_ptr, position, 0);
	cfread(parent->cache, 1, ANI_STREAM_CACHE_SIZE, parent->cfile_ptr);
	parent->cache_file_offset = position;
	return parent->cache[0];
}

bool anim_instance_is_streamed(anim_instance* ai)
{
	return (ai->parent->flags & ANF_STREAMED) != 0;
}

// ---------------------------------------------------------------------------------------------
// Decoding instances.

anim_instance* init_anim_instance(anim* ptr, int bpp)
{
	if (ptr == nullptr) {
		HCO_ASSERT_MSG(ptr, "Bad pointer in init_anim_instance(), please report to the ZRK!");
		return nullptr;
	}
	if (ptr->flags & ANF_STREAMED) {
		if (ptr->file_offset < 0) {
			HCO_ASSERT_MSG(ptr->file_offset > -1, "Bad file offset of %d in init_anim_instance(), please report to the ZRK!",
				ptr->file_offset);
			return nullptr;
		}
	} else if (ptr->data == nullptr) {
		HCO_ASSERT_MSG(ptr->data, "Bad data in init_anim_instance(), please report to the ZRK!");
		return nullptr;
	}

	++ptr->instance_count;
	auto* inst = static_cast<anim_instance*>(mem_allocate_checked(sizeof(anim_instance)));
	HCO_ASSERT(inst);
	memset(inst, 0, sizeof(anim_instance));
	inst->frame_num = -1;
	inst->last_frame = -1;
	inst->parent = ptr;
	inst->data = ptr->data;
	inst->file_offset = ptr->file_offset;
	const size_t frame_size = static_cast<size_t>(std::max(bpp, 0) / 8) * static_cast<size_t>(ptr->width) *
							  static_cast<size_t>(ptr->height);
	inst->frame = static_cast<ubyte*>(mem_allocate_checked(std::max<size_t>(frame_size, 1)));
	HCO_ASSERT(inst->frame != NULL);
	memset(inst->frame, 0, std::max<size_t>(frame_size, 1));
	return inst;
}

ubyte* anim_unpack_next_frame(anim_instance* instance, bool aabitmap, int bpp)
{
	HCO_ASSERT(instance);
	if (instance == nullptr) {
		return nullptr;
	}
	const bool streamed = anim_instance_is_streamed(instance);
	if (streamed ? instance->file_offset < 0 : instance->data == nullptr) {
		return nullptr;
	}

	anim* parent = instance->parent;
	++instance->frame_num;
	if (instance->frame_num >= parent->total_frames) {
		instance->data = nullptr;
		instance->file_offset = parent->file_offset;
		return nullptr;
	}

	const int pixels = parent->width * parent->height;
	if (streamed) {
		instance->file_offset = unpack_frame_from_file(instance, instance->frame, pixels, nullptr, aabitmap, bpp);
	} else {
		instance->data = unpack_frame(instance, instance->data, instance->frame, pixels, nullptr, aabitmap, bpp);
	}
	return instance->frame;
}

void free_anim_instance(anim_instance* inst)
{
	HCO_ASSERT(inst->frame);
	free(inst->frame);
	inst->frame = nullptr;
	--inst->parent->instance_count;
	inst->parent = nullptr;
	inst->data = nullptr;
	inst->file_offset = -1;
	free(inst);
}

// ---------------------------------------------------------------------------------------------
// The playback list.

void anim_init()
{
	if (Anim_inited) {
		return;
	}
	Anim_paused = false;
	list_init(&Anim_free_list);
	list_init(&Anim_render_list);
	for (auto& instance : Anim_instances) {
		list_append(&Anim_free_list, &instance);
	}
	Anim_inited = true;
}

void anim_render_all(int screen_id, float frametime)
{
	for (anim_instance* a = Anim_render_list.next; a != &Anim_render_list;) {
		anim_instance* next = a->next;
		if (a->screen_id == screen_id) {
			float time = frametime;
			if (Anim_skip_frametime) {
				Anim_skip_frametime = false;
				time = 0.0f;
			}
			if (anim_show_next_frame(a, time) == -1) {
				anim_release_playing(a);
			}
		}
		a = next;
	}
}

int anim_show_next_frame(anim_instance* instance, float frametime)
{
	HCO_ASSERT(instance != NULL);
	if (instance == nullptr || instance->parent == nullptr) {
		return -1;
	}
	anim* parent = instance->parent;

	instance->time_elapsed += frametime;
	const bool forward = instance->direction == 0;
	const bool backward = instance->direction == 1;
	int length = 0;
	if (forward) {
		length = instance->stop_at - instance->start_at + 1;
	} else if (backward) {
		length = instance->start_at - instance->stop_at + 1;
	}
	float t = instance->time_elapsed / (static_cast<float>(length) / static_cast<float>(parent->fps)) *
			  static_cast<float>(length);
	// A zero frame rate or an empty range has no frame to aim at.
	if (!std::isfinite(t) || std::fabs(t) > static_cast<float>(INT_MAX / 2)) {
		t = 0.0f;
	}
	const int steps = static_cast<int>(std::lround(t));
	const int wanted = forward ? instance->start_at - 1 + steps : instance->start_at - steps - 1;
	const int frame_save = instance->frame_num;

	if (forward) {
		if (wanted > instance->last_frame) {
			instance->frame_num =
				(instance->time_based && instance->skip_frames) ? wanted : instance->frame_num + 1;
			instance->frame_num = std::max(instance->frame_num, instance->start_at);
		}
	} else if (backward) {
		if (wanted < instance->last_frame) {
			instance->frame_num =
				(instance->time_based && instance->skip_frames) ? wanted : instance->frame_num - 1;
			instance->frame_num = std::min(instance->frame_num, instance->start_at);
		}
	}

	if (instance->stop_now == 1) {
		return -1;
	}

	if (forward) {
		if (instance->frame_num >= instance->stop_at) {
			instance->frame_num = instance->stop_at;
			if (instance->looped) {
				instance->time_elapsed = 0.0f;
			} else if (instance->ping_pong) {
				anim_reverse_direction(instance);
			} else {
				instance->last_frame = instance->stop_at;
				instance->stop_now = 1;
			}
		}
	} else if (backward) {
		if (instance->frame_num <= instance->stop_at) {
			if (instance->looped) {
				instance->frame_num = instance->stop_at;
				instance->time_elapsed = 0.0f;
			} else if (instance->ping_pong) {
				instance->frame_num = instance->stop_at;
				anim_reverse_direction(instance);
			} else {
				instance->frame_num = instance->last_frame = instance->stop_at + 1;
				instance->stop_now = 1;
			}
		}
	}

	// The direction may have changed above.
	const bool now_forward = instance->direction == 0;
	int frame_diff;
	if (now_forward) {
		frame_diff = instance->last_frame < instance->start_at ? 1 : instance->frame_num - instance->last_frame;
	} else {
		frame_diff = instance->last_frame > instance->start_at ? 1 : instance->last_frame - instance->frame_num;
	}
	HCO_ASSERT(frame_diff >= 0);
	HCO_ASSERT(instance->frame_num >= 0 && instance->frame_num < instance->parent->total_frames);
	frame_diff = std::max(frame_diff, 0);

	if (instance->paused || Anim_paused) {
		instance->time_elapsed -= frametime;
		instance->frame_num = frame_save;
		frame_diff = 0;
	}

	const bool aa = instance->aa_color != nullptr;
	const int bpp = aa ? 8 : 16;
	if (frame_diff > 0) {
		instance->last_frame = instance->frame_num;
		bm_select_screen_format();
		const bool streamed = anim_instance_is_streamed(instance);
		const ubyte* translation = instance->xlate_pal ? parent->palette_translation : nullptr;
		const int pixels = parent->width * parent->height;
		bool unpacked = true;
		for (int i = 0; i < frame_diff && unpacked; ++i) {
			if (!now_forward) {
				// Going backward every frame starts from its key entry.
				const int key = instance->frame_num - 1;
				if (key < 0 || key >= parent->num_keys) {
					unpacked = false;
					break;
				}
				if (streamed) {
					instance->file_offset = parent->keys[key].offset + parent->file_offset;
				} else {
					instance->data = parent->data + parent->keys[key].offset;
				}
			}
			if (streamed) {
				const int next = unpack_frame_from_file(instance, instance->frame, pixels, translation, aa, bpp);
				unpacked = next >= 0;
				if (unpacked && now_forward) {
					instance->file_offset = next;
				}
			} else {
				ubyte* next = unpack_frame(instance, instance->data, instance->frame, pixels, translation, aa, bpp);
				unpacked = next != nullptr;
				if (unpacked && now_forward) {
					instance->data = next;
				}
			}
		}
		bm_select_texture_format();
		if (!unpacked) {
			outwnd_log("ANI: Fatal ERROR at frame %i!!  Aborting playback of \"%s\"...\n", instance->frame_num,
				parent->name);
			return -1;
		}
	}

	if (instance->time_elapsed == 0.0f && instance->looped) {
		instance->frame_num = -1;
		instance->last_frame = -1;
		instance->data = parent->data;
		instance->file_offset = parent->file_offset;
		++instance->loop_count;
	}

	if (frame_diff > 0 || instance->bitmap_id == -1) {
		if (instance->bitmap_id != -1) {
			bm_release(instance->bitmap_id);
		}
		instance->bitmap_id = bm_create(bpp, parent->width, parent->height, instance->frame, aa ? BMP_AABITMAP : 0);
		if (instance->bitmap_id < 0) {
			anim_release_playing(instance);
			return -1;
		}
	}

	gr_set_bitmap(instance->bitmap_id, 0, 0, 1.0f);
	if (instance->world_pos == nullptr) {
		const saved_screen_scale saved;
		gr_set_screen_scale(instance->base_w, instance->base_h);
		gr_set_clip(0, 0, instance->base_w, instance->base_h, GR_RESIZE_MENU);
		if (aa) {
			gr_set_color_record(instance->aa_color);
			gr_aabitmap(instance->x, instance->y, GR_RESIZE_MENU_NO_OFFSET, false, 1.0f);
		} else {
			gr_bitmap(instance->x, instance->y, GR_RESIZE_MENU_NO_OFFSET, false, 1.0f);
		}
		saved.restore();
		gr_reset_clip();
	} else {
		vertex position{};
		g3_rotate_vertex(&position, instance->world_pos);
		HCO_ASSERT(instance->radius != 0.0f);
		// A default material that shows this frame: the bitmap is all it carries.
		material mat;
		mat.set_texture_map(TM_BASE, instance->bitmap_id);
		g3_draw_bitmap(&mat, &position, instance->radius * 1.5f, false);
	}
	return 0;
}

void anim_reverse_direction(anim_instance* ai)
{
	HCO_ASSERT_MSG(ai->parent->flags & ANF_ALL_KEYFRAMES,
		"Ani was set to play backwards. In order to enable this, all frames of the animation MUST be keyframes.");
	if (ai->direction == 0) {
		ai->direction = 1;
	} else if (ai->direction == 1) {
		ai->direction = 0;
	}
	std::swap(ai->frame_num, ai->last_frame);
	std::swap(ai->start_at, ai->stop_at);
	const float fps = static_cast<float>(ai->parent->fps);
	if (ai->direction == 0) {
		ai->time_elapsed = static_cast<float>(ai->frame_num - ai->start_at - 1) / fps;
	} else {
		ai->time_elapsed = static_cast<float>(ai->start_at - ai->frame_num - 1) / fps;
	}
}

void anim_release_playing(anim_instance* instance)
{
	// A record the player already released (its bitmap could not be made) is not released again.
	if (instance == nullptr || !on_render_list(instance)) {
		return;
	}
	free(instance->frame);
	instance->frame = nullptr;
	if (instance->parent != nullptr) {
		--instance->parent->instance_count;
	}
	if (instance->bitmap_id != -1) {
		bm_release(instance->bitmap_id);
		instance->bitmap_id = -1;
	}
	list_remove(instance);
	list_append(&Anim_free_list, instance);
}

void anim_release_screen_instances()
{
	if (!Anim_inited) {
		return;
	}
	for (anim_instance* a = Anim_render_list.next; a != &Anim_render_list;) {
		anim_instance* next = a->next;
		if (a->screen_id == 1) {
			anim_release_playing(a);
		}
		a = next;
	}
}

void anim_skip_next_frametime()
{
	Anim_skip_frametime = true;
}
