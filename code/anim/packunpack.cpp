#include "anim/packunpack.h"

#include "anim/animplay.h"
#include "bmpman/bmpman.h"
#include "osapi/dialogs.h"

#include <cstring>

namespace {

// A frame's items in memory, never read past the end of the parent's frame data.
class MemoryBytes {
  public:
	MemoryBytes(ubyte* position, const ubyte* end) : m_position(position), m_end(end) {}
	bool next(ubyte& value)
	{
		if (m_position == nullptr || m_position >= m_end) {
			return false;
		}
		value = *m_position++;
		return true;
	}
	ubyte* position() const { return m_position; }

  private:
	ubyte* m_position;
	const ubyte* m_end;
};

// A frame's items in the streamed file, through the record's cache, bounded alike.
class StreamBytes {
  public:
	StreamBytes(anim_instance* ai, int limit) : m_ai(ai), m_limit(limit) {}
	bool next(ubyte& value)
	{
		if (m_used >= m_limit) {
			return false;
		}
		value = anim_stream_byte(m_ai, m_used++);
		return true;
	}
	int used() const { return m_used; }

  private:
	anim_instance* m_ai;
	int m_limit;
	int m_used = 0;
};

// Unpacks the items that follow the method byte. Returns false when the data ends first.
template <typename Bytes>
bool unpack_items(anim_instance* ai, Bytes& bytes, int method, ubyte* frame, int pixel_count,
	const ubyte* translation, bool aabitmap, int bpp)
{
	const bool escape_runs = method == PACKING_METHOD_RLE || method == PACKING_METHOD_RLE_KEY;
	const bool skips = method == PACKING_METHOD_RLE || method == PACKING_METHOD_STD_RLE;
	const int pixel_size = bpp / 8;
	int remaining = pixel_count;

	while (remaining > 0) {
		ubyte value;
		if (!bytes.next(value)) {
			return false;
		}
		int count = 1;
		ubyte index = value;
		if (escape_runs) {
			if (value == PACKER_CODE) {
				ubyte run;
				if (!bytes.next(run)) {
					return false;
				}
				if (run < 2) {
					index = PACKER_CODE;
				} else if (!bytes.next(index)) {
					return false;
				}
				count = run + 1;
			}
		} else if (value >= 0x80) {
			count = value - 0x80;
			if (!bytes.next(index)) {
				return false;
			}
		}

		const int used = count < remaining ? count : remaining;
		remaining -= used;
		if (used == 0) {
			continue;
		}
		if (skips && index == TRANSPARENT_INDEX) {
			frame += used * pixel_size;
			continue;
		}
		const ubyte translated = translation != nullptr ? translation[index] : index;
		frame += unpack_pixel_run(ai, frame, translated, used, aabitmap, bpp);
	}
	return true;
}

} // namespace

int unpack_pixel(anim_instance* ai, ubyte* dest, ubyte index, bool aabitmap, int bpp)
{
	anim* a = ai != nullptr ? ai->parent : nullptr;
	HCO_ASSERT(a);
	if (a == nullptr) {
		return 0;
	}
	const ubyte* rgb = a->palette + index * 3;
	const bool transparent = rgb[0] == a->xparent_r && rgb[1] == a->xparent_g && rgb[2] == a->xparent_b;

	switch (bpp) {
	case 8:
		if (!aabitmap) {
			*dest = 0;
		} else if (index < 15) {
			*dest = static_cast<ubyte>(index * 18);
		} else if (index == 15) {
			*dest = 18;
		} else {
			*dest = 255;
		}
		return 1;
	case 16: {
		ushort pixel;
		if (aabitmap) {
			pixel = index;
		} else if (transparent) {
			pixel = bm_pack_pixel16(0, 255, 0, 0);
		} else {
			pixel = bm_pack_pixel16(rgb[0], rgb[1], rgb[2], 1);
		}
		memcpy(dest, &pixel, 2);
		return 2;
	}
	case 24:
		if (aabitmap) {
			Int3(LOCATION);
			return 0;
		}
		if (transparent) {
			dest[0] = dest[1] = dest[2] = 0;
		} else {
			dest[0] = rgb[2];
			dest[1] = rgb[1];
			dest[2] = rgb[0];
		}
		return 3;
	case 32:
		if (aabitmap) {
			Int3(LOCATION);
			return 0;
		}
		if (transparent) {
			dest[0] = dest[1] = dest[2] = dest[3] = 0;
		} else {
			dest[0] = rgb[2];
			dest[1] = rgb[1];
			dest[2] = rgb[0];
			dest[3] = 255;
		}
		return 4;
	default:
		Int3(LOCATION);
		return 0;
	}
}

int unpack_pixel_run(anim_instance* ai, ubyte* dest, ubyte index, int count, bool aabitmap, int bpp)
{
	if (count <= 0) {
		return 0;
	}
	// Converted once, then copied.
	const int size = unpack_pixel(ai, dest, index, aabitmap, bpp);
	for (int i = 1; i < count; ++i) {
		memcpy(dest + i * size, dest, static_cast<size_t>(size));
	}
	return size * count;
}

ubyte* unpack_frame(anim_instance* ai, ubyte* data, ubyte* frame, int pixel_count, const ubyte* translation,
	bool aabitmap, int bpp)
{
	anim* a = ai != nullptr ? ai->parent : nullptr;
	HCO_ASSERT(a);
	if (a == nullptr || a->data == nullptr || data < a->data) {
		return nullptr;
	}
	MemoryBytes bytes(data, a->data + a->data_size);
	ubyte method;
	if (!bytes.next(method) || method > PACKING_METHOD_STD_RLE_KEY) {
		return nullptr;
	}
	if (!unpack_items(ai, bytes, method, frame, pixel_count, translation, aabitmap, bpp)) {
		return nullptr;
	}
	return bytes.position();
}

int unpack_frame_from_file(anim_instance* ai, ubyte* frame, int pixel_count, const ubyte* translation, bool aabitmap,
	int bpp)
{
	anim* a = ai != nullptr ? ai->parent : nullptr;
	HCO_ASSERT(a);
	if (a == nullptr || ai->file_offset < a->file_offset) {
		return -1;
	}
	StreamBytes bytes(ai, a->file_offset + a->data_size - ai->file_offset);
	ubyte method;
	if (!bytes.next(method)) {
		return -1;
	}
	// Unknown method bytes read as method 2 here (the in-memory form refuses them).
	int form = PACKING_METHOD_STD_RLE;
	if (method == PACKING_METHOD_RLE_KEY || method == PACKING_METHOD_STD_RLE_KEY || method == PACKING_METHOD_RLE) {
		form = method;
	}
	if (!unpack_items(ai, bytes, form, frame, pixel_count, translation, aabitmap, bpp)) {
		return -1;
	}
	return ai->file_offset + bytes.used();
}

void anim_reset_palette_translation(anim* ptr)
{
	for (int i = 0; i < 256; ++i) {
		ptr->palette_translation[i] = static_cast<ubyte>(i);
	}
	ptr->flags &= ~ANF_TRANSLATED;
}

void anim_pack_16(const ubyte* rgb, ubyte* out)
{
	const ushort pixel = bm_pack_pixel16(rgb[0], rgb[1], rgb[2], 1);
	memcpy(out, &pixel, 2);
}
