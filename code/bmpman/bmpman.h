#pragma once
// The bitmap manager: every image the program uses (still images read from files, animation frames,
// images made from caller memory, render targets) is known by an integer handle. Loading reads only
// a file's header; the pixels are read at the first lock and kept until the bitmap is unloaded or
// released. Slots live in blocks of BM_BLOCK_SIZE that are appended on demand and never move.

#include "cfile/cfile.h"
#include "globalincs/types.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct SDL_Surface;
struct pixel_channel;

// Slots per block. A handle is (block << 16) | index; every negative handle names no bitmap.
constexpr int BM_BLOCK_SIZE = 4096;

// What kind of source a slot's image comes from (`type`), and the pixel data's compression kind
// (`comp_type`, DDS and KTX only). 11 to 18 and 21 to 26 occur only as compression kinds.
enum class BM_TYPE : int {
	BM_TYPE_NONE = 0,
	BM_TYPE_USER = 1,
	BM_TYPE_PCX = 2,
	BM_TYPE_TGA = 3,
	BM_TYPE_DDS = 4, // as a compression kind: uncompressed 2D DDS
	BM_TYPE_PNG = 5, // a still PNG or an animated PNG frame
	BM_TYPE_JPG = 6,
	BM_TYPE_ANI = 7,
	BM_TYPE_EFF = 8,
	BM_TYPE_RENDER_TARGET_STATIC = 9, // keeps a CPU-side copy
	BM_TYPE_RENDER_TARGET_DYNAMIC = 10,
	BM_TYPE_DXT1 = 11,
	BM_TYPE_DXT3 = 12,
	BM_TYPE_DXT5 = 13,
	BM_TYPE_BC7 = 14,
	BM_TYPE_CUBEMAP_DDS = 15,
	BM_TYPE_CUBEMAP_DXT1 = 16,
	BM_TYPE_CUBEMAP_DXT3 = 17,
	BM_TYPE_CUBEMAP_DXT5 = 18,
	BM_TYPE_3D = 19,
	BM_TYPE_KTX = 20,
	BM_TYPE_ETC2_RGB = 21,     // GL internal format 0x9274
	BM_TYPE_ETC2_SRGB = 22,    // 0x9275
	BM_TYPE_ETC2_RGB_A1 = 23,  // 0x9276
	BM_TYPE_ETC2_SRGB_A1 = 24, // 0x9277
	BM_TYPE_ETC2_RGBA = 25,    // 0x9278
	BM_TYPE_ETC2_SRGBA = 26,   // 0x9279
};

// Lock flags: what a caller wants the pixels for (bm_lock, page-in, `used_flags`).
constexpr int BMP_AABITMAP = 0x1;     // 8-bit alpha-only bitmap
constexpr int BMP_TEX_XPARENT = 0x2;  // chroma-green pixels become transparent
constexpr int BMP_TEX_OTHER = 0x4;    // ordinary uncompressed texture
constexpr int BMP_TEX_DXT1 = 0x8;
constexpr int BMP_TEX_DXT3 = 0x10;
constexpr int BMP_TEX_DXT5 = 0x20;
constexpr int BMP_TEX_BC7 = 0x40;
constexpr int BMP_TEX_CUBEMAP = 0x80;
constexpr int BMP_MASK_BITMAP = 0x100; // with BMP_AABITMAP: a PCX read as raw palette indices
constexpr int BMP_TEX_ETC2_RGB = 0x200;
constexpr int BMP_TEX_ETC2_RGB_A1 = 0x400;
constexpr int BMP_TEX_ETC2_RGBA = 0x800;
// Every texture bit except the cube-map and mask bits.
constexpr int BMP_TEX_ANY = 0xE7E;
// The block-compressed texture bits, and those with the ETC2 bits.
constexpr int BMP_TEX_COMP = 0x78;
constexpr int BMP_TEX_COMP_ANY = 0xE78;

// Bit of `bitmap::flags`: the chroma-key conversion has been applied to the data.
constexpr int BMP_FLAG_XPARENT_DONE = BMP_TEX_XPARENT;

// The renderer's per-bitmap record; each renderer derives its own from it.
struct gr_bitmap_info {
	virtual ~gr_bitmap_info() = default;
};

// The image header that bm_lock hands out.
struct bitmap {
	short w = 0;
	short h = 0;
	short d = 0;       // depth of a 3D bitmap, else 0
	short rowsize = 0; // row length in pixels, always w
	int bpp = 0;       // bits per pixel of `data`; 0 while nothing is loaded
	int true_bpp = 0;  // bits per pixel of the file (8, 16, 24 or 32)
	int flags = 0;     // BMP_FLAG_XPARENT_DONE; user bitmaps their flags; render targets their creation flags
	ubyte* data = nullptr; // owned by the slot, except for user and 3D bitmaps
	ubyte* palette = nullptr;
};

// Frames of ANI, EFF and animated PNG animations: every frame slot carries the animation's values.
struct bitmap_anim_info {
	int first_frame;
	int num_frames;
	int keyframe;
	float total_time; // seconds
	ubyte fps;
	bool uniform_frames; // frame 0 only: every frame has the same size, compression, depth and mipmaps
	BM_TYPE eff_type;    // the image type of an EFF frame's file
	char eff_filename[MAX_FILENAME_LEN]; // that file's name without extension
	bool is_apng;
	float apng_frame_end; // seconds at which this animated PNG frame ends; set at the first lock
};

// User and 3D bitmaps: the caller's pixels, never copied or freed here.
struct bitmap_user_info {
	void* data;
	ubyte bpp;
	ushort flags;
};

struct bitmap_slot {
	char filename[MAX_FILENAME_LEN] = {}; // "IVE_BEEN_RELEASED!" after release
	uint32_t signature = 0;               // new whenever the slot is filled or its data freed
	int handle = 0;                       // -1 after release
	BM_TYPE type = BM_TYPE::BM_TYPE_NONE;
	BM_TYPE comp_type = BM_TYPE::BM_TYPE_NONE;
	signed char ref_count = 0; // lock count; -1 after release
	int dir_type = 0;          // path type asked for; -1 free and render targets, 0 user bitmaps
	uint64_t mem_taken = 0;    // expected size of the pixel data, from the header
	int num_mipmaps = 0;       // 0 is read as 1
	ubyte preload_state = 0;   // 0 not paged in, 1 as a texture, 2 as an alpha bitmap
	int preload_count = 0;
	int used_flags = 0;        // lock flags asked for at page-in, then those of the last lock
	int load_count = 0;        // outstanding loads
	bitmap bm;
	union {
		bitmap_anim_info ani;
		bitmap_user_info user;
	} info = {};
	ubyte lock_total = 0; // locks, stops at 255
	uint64_t data_size = 0; // bytes charged to bm_ram_used
	int lock_uses = 0;      // successful locks
	// Made by the renderer when the block is made; kept across release, deleted at shut-down.
	std::unique_ptr<gr_bitmap_info> gr_info;
};

// ---------------------------------------------------------------------------------------------
// State

extern bool bm_inited;
extern uint32_t bm_signature_counter;
// Bytes of pixel data charged to all slots.
extern size_t bm_ram_used;
// Set by the "bmpman ram" console command, in bytes; 0 or less means no limit. Shown, never enforced.
extern int64_t bm_ram_limit;
// While set, loading always takes a new slot (bm_load_duplicate).
extern bool bm_load_dup_flag;
// The mission's environment map (-1 when none); the star-field code loads and releases it.
extern int environment_map_handle;

// ---------------------------------------------------------------------------------------------
// Slots, blocks and handles

void bm_init();
// Frees every slot's pixel and renderer data and drops all blocks. Nothing when not initialised.
void bm_close();
// Closes when running and initialises, so that every handle is forgotten (tests start clean with it).
void bm_reset();

// The first handle of a run of n free consecutive slots inside one block, appending blocks as
// needed; the slots are not marked. -1 for n < 1 or n >= BM_BLOCK_SIZE.
int bm_get_next_handle(int n, int start_block = 0);
void bm_allocate_block();
int bm_make_handle(int block, int index);
// The slot of the handle, or null (with an assertion report) when the handle lies outside the blocks.
bitmap_slot* bm_get_slot(int handle);
bitmap_slot* bm_get_entry(int handle);

// ---------------------------------------------------------------------------------------------
// Queries

// Whether the handle names the image now in its slot; a released or reused slot's old handle is not.
bool bm_is_valid(int handle);
// The first frame's handle for an animation frame, the handle itself otherwise, -1 for a free or
// stale slot (all outputs 0). Outputs may be null.
int bm_get_info(int handle, int* w = nullptr, int* h = nullptr, ubyte* flags = nullptr, int* nframes = nullptr,
	int* fps = nullptr);
BM_TYPE bm_get_type(int handle);
bool bm_is_anim(const bitmap_slot* entry);
// The slot's type when it is a render target, else 0.
int bm_is_render_target(int handle);
// The compression code the renderer uses for compressed uploads; 0 for uncompressed data.
int bm_get_compression_kind(int handle);
// The renderer's texture kind: 4 for compressed data, else 1.
int bm_get_tcache_type(int handle);
int bm_get_num_mipmaps(int handle);
bool bm_has_alpha_channel(int handle);
// The handle for a 3D bitmap with its depth, else -1 and depth 0.
int bm_get_depth(int handle, int* depth);
// The name of the file the pixels come from (an EFF frame's own image file).
const char* bm_get_image_filename(int handle);
// Copies the slot's name (at most MAX_FILENAME_LEN bytes) when the handle is valid, else "".
void bm_get_filename(int handle, char* filename);
// The handle of the texture array the bitmap belongs to: the first frame of a uniform animation,
// else the handle itself; -1 and a count of 0 for none.
int bm_get_base_frame(int handle, int* num_frames = nullptr);
int bm_get_array_index(int handle);
bool bm_is_texture_array(int handle);
bool bm_envmap_is_cubemap();
// -1 before start-up.
int bm_get_num_slots();
int bm_get_used_slots();

// ---------------------------------------------------------------------------------------------
// Loading still images

// The handle of the image of that base name (an extension given is cut off) in the path type:
// .dds, .tga, .png, .jpg, .pcx, .ktx in that order within the first location holding any of them.
// A name loaded before for the same path type gives the same handle with one more load.
int bm_load(const char* filename, int dir_type);
int bm_load(const ZRK_string& filename);
// Always a new slot.
int bm_load_duplicate(const char* filename);
// An animation, failing that a still image (one frame). The key frame argument is not used.
int bm_load_either(const char* filename, int* nframes = nullptr, int* fps = nullptr, int* keyframe = nullptr,
	bool can_drop_frames = false, int dir_type = CF_TYPE_ANY);
// Whether a table's image name names an image that can be loaded ("none" and "<none>" do not).
bool bm_check_bitmap_name(const ZRK_string& name);
// Whether an image or animation of that name (any extension it gives is ignored) exists.
bool bm_validate_filename(const ZRK_string& name);
// 0 on success, -1 on failure. file may be null: the reader then opens the file itself.
int bm_load_image_header(BM_TYPE type, const char* filename, CFILE* file, int* w, int* h, int* bpp,
	BM_TYPE* c_type, int* mm_lvl, size_t* size);
// Finds and opens the first of base name + extension; the index of the extension, or -1.
int bm_open_image_file(const char* filename, int ext_num, const char** ext_list, CFILE** file, int dir_type);
// The loaded still image (or first animation frame) of that name and path type; false while
// bm_load_dup_flag is set.
bool bm_find_loaded(const char* filename, int* handle, int dir_type, bool animation);
// Points a loaded still image at another file of the same size and format; the next lock reads it.
int bm_reload(int handle, const char* filename);

// ---------------------------------------------------------------------------------------------
// Animations

// The first frame's handle of the EFF, ANI or animated PNG of that name; its frames follow it.
// Outputs may be null. With rethrow_on_error an animated-PNG decoding error is passed on.
int bm_load_animation(const char* filename, int* nframes = nullptr, int* fps = nullptr, int* keyframe = nullptr,
	float* total_time = nullptr, bool can_drop_frames = false, int dir_type = CF_TYPE_ANY,
	bool rethrow_on_error = false);
bool bm_parse_eff(const char* filename, int dir_type, int* nframes, int* nfps, int* key, BM_TYPE* type);
// The frame to show after elapsed_time seconds of an animation lasting divisor seconds (its own
// length when divisor is 0).
int bm_get_anim_frame(int frame1_handle, float elapsed_time, float divisor = 0.0f, bool loop = false);

// ---------------------------------------------------------------------------------------------
// Locking, page-in, unloading and release

// The slot's header with its pixels at the depth asked for (8 with BMP_AABITMAP; some types keep
// their own depth), read on the first lock; null when they cannot be read. Pair with bm_unlock.
bitmap* bm_lock(int handle, int bpp, int flags, bool nodebug = false);
void bm_unlock(int handle);
void bm_page_in_texture(int handle);
void bm_page_in_aabitmap(int handle, int nframes = 1);
// Frees the pixels, keeping the slot: 1 done, 0 refused (locked or still loaded elsewhere), -1
// nothing to unload.
int bm_unload(int handle, int clear_render_targets = 0, bool nodebug = false);
int bm_unload_fast(int handle);
// Gives up one load; the last one frees the slot: 1 freed, 0 not. Render targets only with the flag.
int bm_release(int handle, int clear_render_targets = 0);
void bm_free_data(bitmap_slot* entry);
void bm_free_renderer_data(bitmap_slot* entry, bool release);
void bm_free_data_fast(int handle);
// Memory charged to the slot; null for 0 bytes. Failure is fatal.
void* bm_malloc(int handle, size_t size);
void bm_update_memory_used(int handle, size_t size);

// The 16-bit pixel formats that the ANI, PCX and TGA readers pack into, and the packer for the
// current one. Outside a lock the screen format and the keyed packer are current.
extern pixel_channel* Bm_current_red;
extern pixel_channel* Bm_current_green;
extern pixel_channel* Bm_current_blue;
extern pixel_channel* Bm_current_alpha;
extern ushort (*bm_pack_pixel16)(ubyte r, ubyte g, ubyte b, ubyte a);
ushort bm_pack_pixel16_alpha(ubyte r, ubyte g, ubyte b, ubyte a);
ushort bm_pack_pixel16_keyed(ubyte r, ubyte g, ubyte b, ubyte a);
void bm_select_texture_format();
void bm_select_screen_format();
void bm_select_aabitmap_format();
void bm_get_components(const ubyte* pixel, ubyte* r, ubyte* g, ubyte* b, ubyte* a);

// A new 32-bit ARGB surface with the bitmap's pixels, owned by the caller (window icon, cursors);
// null when the pixels cannot be read.
SDL_Surface* bm_to_sdl_surface(int handle);

// ---------------------------------------------------------------------------------------------
// User bitmaps, render targets and pixel look-up

// A bitmap over the caller's pixels, which must stay alive until bm_release. bpp 8 needs
// BMP_AABITMAP in the flags, otherwise 16, 24 or 32.
int bm_create(int bpp, int w, int h, void* data, int flags = 0);
int bm_create_3d(int w, int h, int d, void* data);
// Flag 0x1 keeps a CPU-side copy, 0x4 makes a cube map; the renderer interprets the others.
int bm_make_render_target(int w, int h, int flags);
// -1 draws to the screen again with its saved size.
bool bm_set_render_target(int handle, int face = -1);
bool bm_release_rendertarget(int handle);

// Read-only view of a texture's pixels as the renderer holds them, to sample its alpha channel.
// The bytes stay cached per bitmap until its data is freed or the cache is cleared.
class BitmapLookup {
  public:
	explicit BitmapLookup(int bitmap_num);
	bool valid() const { return Bitmap_data != nullptr; }
	// Alpha at texture coordinates (wrapped into 0..1), 0 to 1; 1 without an alpha channel.
	float get_channel_alpha(float u, float v) const;

  private:
	const ubyte* Bitmap_data = nullptr;
	int Width = 0;
	int Height = 0;
	int Num_channels = 3;
};

void bm_lookup_cache_clear();

// ---------------------------------------------------------------------------------------------
// Debug

// Logs every used slot and the memory total under "BMP DEBUG".
void bm_print_bitmaps();

// Bytes of pixel memory read by locks and not yet freed (the memory statistics show it).
size_t bm_locked_memory_total();
