#include "bmpman/bm_type_readers.h"

#include "anim/animplay.h"
#include "anim/packunpack.h"
#include "ddsutils/ddsutils.h"
#include "jpgutils/jpgutils.h"
#include "ktxutils/ktxutils.h"
#include "pcxutils/pcxutils.h"
#include "pngutils/pngutils.h"
#include "tgautils/tgautils.h"

#include <cstring>

namespace {

// One decode of an ANI file; the file and the decode go together when the lock is done with it.
class ani_frames : public bm_ani_frames {
  public:
	ani_frames(anim* file, anim_instance* instance) : m_file(file), m_instance(instance) {}
	~ani_frames() override
	{
		free_anim_instance(m_instance);
		anim_free(m_file);
	}
	ani_frames(const ani_frames&) = delete;
	ani_frames& operator=(const ani_frames&) = delete;

	const ubyte* next_frame(bool aabitmap, int bpp) override
	{
		return anim_unpack_next_frame(m_instance, aabitmap, bpp);
	}

  private:
	anim* m_file;
	anim_instance* m_instance;
};

class apng_frames : public bm_apng_frames {
  public:
	apng_frames(const char* filename, bool caching) : m_decoder(filename, caching) {}

	int width() const override { return static_cast<int>(m_decoder.w); }
	int height() const override { return static_cast<int>(m_decoder.h); }
	int bpp() const override { return m_decoder.bpp; }
	int frame_count() const override { return static_cast<int>(m_decoder.frame_count); }
	float total_duration() const override { return m_decoder.total_duration; }
	size_t image_bytes() const override { return m_decoder.get_image_bytes(); }
	void next_frame() override { m_decoder.next_frame(); }
	const ubyte* pixels() const override { return m_decoder.output.pixels.data(); }
	float delay() const override { return m_decoder.output.delay; }

  private:
	apng::ApngDecoder m_decoder;
};

} // namespace

bm_image_readers bm_default_image_readers()
{
	bm_image_readers readers;
	readers.dds_read_header = dds_read_header;
	readers.dds_read_bitmap = dds_read_bitmap;
	readers.dds_error_string = dds_error_string;

	readers.tga_read_header = tga_read_header;
	readers.tga_read_bitmap = tga_read_bitmap;

	readers.png_read_header = static_cast<int (*)(const char*, CFILE*, int*, int*, int*)>(png_read_header);
	readers.png_read_bitmap = static_cast<int (*)(const char*, ubyte*, int*, int)>(png_read_bitmap);

	readers.jpg_read_header = jpg_read_header;
	readers.jpg_read_bitmap = jpg_read_bitmap;

	readers.pcx_read_header = pcx_read_header;
	readers.pcx_read_bitmap = pcx_read_bitmap;

	readers.ktx_read_header = ktx_read_header;
	readers.ktx_read_bitmap = ktx_read_bitmap;

	readers.ani_read_header = [](CFILE* file, bm_ani_header* header) {
		anim record;
		memset(&record, 0, sizeof(record));
		anim_read_header(&record, file);
		header->width = record.width;
		header->height = record.height;
		header->total_frames = record.total_frames;
		header->fps = record.fps;
		header->num_keys = record.num_keys;
	};
	readers.ani_open = [](const char* filename, int dir_type, int bpp) -> std::unique_ptr<bm_ani_frames> {
		anim* file = anim_load(filename, dir_type);
		if (file == nullptr) {
			return nullptr;
		}
		anim_instance* instance = init_anim_instance(file, bpp);
		if (instance == nullptr) {
			anim_free(file);
			return nullptr;
		}
		return std::make_unique<ani_frames>(file, instance);
	};

	readers.apng_open = [](const char* filename, bool caching) -> std::unique_ptr<bm_apng_frames> {
		return std::make_unique<apng_frames>(filename, caching);
	};
	return readers;
}

bm_image_readers& bm_readers()
{
	static bm_image_readers readers = bm_default_image_readers();
	return readers;
}
