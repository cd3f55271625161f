// The animated-PNG decoder. The file's chunks are walked here; each frame's data is fed to
// libpng's progressive reader as a small PNG stream of its own (signature, the image header with
// the frame's size, the stored ancillary chunks, the frame data as IDAT, an end chunk), and the
// decoded sub-image is composed into the output frame by the frame's dispose and blend operations.

#include "pngutils/pngutils.h"

#include "globalincs/memory.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace apng {

namespace {

const ubyte PNG_SIGNATURE[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
const ubyte PNG_END_CHUNK[12] = {0, 0, 0, 0, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

constexpr uint32_t chunk_type(char a, char b, char c, char d)
{
	return (static_cast<uint32_t>(static_cast<ubyte>(a)) << 24) | (static_cast<uint32_t>(static_cast<ubyte>(b)) << 16) |
		   (static_cast<uint32_t>(static_cast<ubyte>(c)) << 8) | static_cast<uint32_t>(static_cast<ubyte>(d));
}

constexpr uint32_t ID_IHDR = chunk_type('I', 'H', 'D', 'R');
constexpr uint32_t ID_ACTL = chunk_type('a', 'c', 'T', 'L');
constexpr uint32_t ID_FCTL = chunk_type('f', 'c', 'T', 'L');
constexpr uint32_t ID_IDAT = chunk_type('I', 'D', 'A', 'T');
constexpr uint32_t ID_FDAT = chunk_type('f', 'd', 'A', 'T');
constexpr uint32_t ID_IEND = chunk_type('I', 'E', 'N', 'D');

// The chunk's length, type and CRC around its data.
constexpr uint32_t CHUNK_OVERHEAD = 12;
constexpr uint32_t IHDR_CHUNK_SIZE = 25;
// Shortest data of the animation chunks: acTL frame and play counts, fcTL's 26 bytes, fdAT's
// sequence number.
constexpr uint32_t ACTL_DATA_SIZE = 8;
constexpr uint32_t FCTL_DATA_SIZE = 26;
constexpr uint32_t FDAT_MIN_DATA_SIZE = 4;
// PNG limits chunk lengths to 2^31 - 1.
constexpr uint32_t MAX_CHUNK_LENGTH = 0x7FFFFFFF;
// The largest frame region and position an fcTL may name.
constexpr uint32_t MAX_FCTL_VALUE = 1000000;
// acTL's frame count only reserves room up to this many frames in advance.
constexpr uint32_t MAX_RESERVED_FRAMES = 1024;

inline uint32_t read_be32(const ubyte* bytes)
{
	return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
		   (static_cast<uint32_t>(bytes[2]) << 8) | bytes[3];
}

inline uint16_t read_be16(const ubyte* bytes)
{
	return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

inline void write_be32(ubyte* bytes, uint32_t value)
{
	bytes[0] = static_cast<ubyte>(value >> 24);
	bytes[1] = static_cast<ubyte>(value >> 16);
	bytes[2] = static_cast<ubyte>(value >> 8);
	bytes[3] = static_cast<ubyte>(value);
}

inline bool is_letter(ubyte c)
{
	return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void size_frame(ApngFrame& frame, uint32_t width, uint32_t height, bool zero)
{
	if (zero) {
		frame.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
	} else {
		frame.pixels.resize(static_cast<size_t>(width) * height * 4);
	}
	frame.row_ptrs.resize(height);
	for (uint32_t i = 0; i < height; ++i) {
		frame.row_ptrs[i] = frame.pixels.data() + static_cast<size_t>(i) * width * 4;
	}
}

// Pixels and delay of a cached frame into the output, in place: the output's row pointers stay valid.
void copy_cached(const ApngFrame& cached, ApngFrame& output)
{
	std::copy(cached.pixels.begin(), cached.pixels.end(), output.pixels.begin());
	output.delay = cached.delay;
}

} // namespace

// libpng's progressive reader calls back through these.
struct ApngCallbacks {
	static void on_decode_info(png_structp png, png_infop info)
	{
		png_set_expand(png);
		png_set_strip_16(png);
		png_set_gray_to_rgb(png);
		png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
		png_set_interlace_handling(png);
		png_set_bgr(png);
		png_read_update_info(png, info);
	}

	static void on_decode_row(png_structp png, png_bytep row, png_uint_32 row_num, int)
	{
		auto* self = static_cast<ApngDecoder*>(png_get_progressive_ptr(png));
		// The frame's height was checked against the image's, and libpng numbers rows below it.
		if (row != nullptr && row_num < self->subframe.row_ptrs.size()) {
			png_progressive_combine_row(png, self->subframe.row_ptrs[row_num], row);
		}
	}
};

ApngDecoder::ApngDecoder(const char* filename, bool caching_on) : name(filename != nullptr ? filename : ""), caching(caching_on)
{
	open_and_scan();
}

ApngDecoder::~ApngDecoder()
{
	release();
}

void ApngDecoder::fail(const char* reason)
{
	frame_count = 0;
	next_index = 0;
	play_count = 0;
	total_duration = 0.0f;
	release();
	throw ApngException("(file " + name + ") " + reason);
}

void ApngDecoder::release()
{
	destroy_decode();
	if (_cfp != nullptr) {
		cfclose(_cfp);
		_cfp = nullptr;
	}
}

void ApngDecoder::destroy_decode()
{
	if (decoder != nullptr) {
		png_destroy_read_struct(&decoder, decoder_info != nullptr ? &decoder_info : nullptr, nullptr);
	}
	decoder = nullptr;
	decoder_info = nullptr;
}

void ApngDecoder::open_and_scan()
{
	char filename[MAX_FILENAME_LEN];
	bounded_strcpy(LOCATION, filename, name.c_str());
	if (char* dot = strchr(filename, '.')) {
		*dot = '\0';
	}
	bounded_strcat(LOCATION, filename, ".png");

	_cfp = cfopen(LOCATION, filename, "rb", CF_TYPE_ANY);
	if (_cfp == nullptr) {
		fail("couldn't open filename");
	}

	scanning = true;
	ubyte signature[8];
	if (cfread(signature, 1, 8, _cfp) != 8) {
		fail("cfread of png signature failed");
	}
	if (memcmp(signature, PNG_SIGNATURE, 8) != 0) {
		fail("file has invalid png signature");
	}

	header_chunk.bytes.resize(IHDR_CHUNK_SIZE);
	work_chunk.bytes.resize(IHDR_CHUNK_SIZE);
	if (read_next_chunk(header_chunk) != ID_IHDR || header_chunk.total_size != IHDR_CHUNK_SIZE) {
		fail("failed to read IHDR chunk");
	}

	w = read_be32(&header_chunk.bytes[8]);
	h = read_be32(&header_chunk.bytes[12]);
	// Every frame buffer holds w x h x 4 bytes, which must be a size the bitmap manager can hold.
	if (w == 0 || h == 0 || static_cast<uint64_t>(w) * h * 4 > static_cast<uint64_t>(INT_MAX)) {
		fail("invalid image size in IHDR chunk");
	}
	row_bytes = w * 4;
	image_bytes = w * h * 4;

	size_frame(output, w, h, true);
	size_frame(subframe, w, h, false);
	size_frame(saved_area, w, h, false);

	while (!cfeof(_cfp)) {
		handle_chunk();
	}
	fctl_offsets.push_back(cftell(_cfp));
	HCO_ASSERT_MSG(cfeof(_cfp) != 0, "apng not at EOF, get a coder!");

	if (total_duration <= 0.0f) {
		fail("animation duration <= 0.0f, bad data?");
	}
	if (frame_count == 0) {
		fail("animation didn't have any frames, is this a static png?");
	}

	scanning = false;
	if (cfseek(_cfp, fctl_offsets[0], 0) != 0) {
		fail("couldn't seek to 1st fcTL offset");
	}
}

uint32_t ApngDecoder::read_next_chunk(ApngChunk& chunk)
{
	chunk_offset = cftell(_cfp);
	if (chunk.bytes.size() < 8) {
		chunk.bytes.resize(std::max<size_t>(chunk_capacity, 8));
	}
	if (cfread(chunk.bytes.data(), 1, 4, _cfp) != 4) {
		chunk.total_size = 0;
		return 0;
	}
	const uint32_t length = read_be32(chunk.bytes.data());
	if (length > MAX_CHUNK_LENGTH) {
		fail("invalid chunk length");
	}
	chunk.total_size = length + CHUNK_OVERHEAD;
	// A chunk longer than the rest of the file cannot be read: known before any buffer grows.
	const int64_t remaining = static_cast<int64_t>(cfilelength(_cfp)) - cftell(_cfp);
	if (static_cast<int64_t>(chunk.total_size) - 4 > remaining) {
		cfseek(_cfp, 0, 2);
		return 0;
	}
	if (chunk.total_size > chunk_capacity) {
		chunk_capacity = chunk.total_size;
	}
	if (chunk.bytes.size() < chunk_capacity) {
		chunk.bytes.resize(chunk_capacity);
	}
	const int rest = static_cast<int>(chunk.total_size - 4);
	if (cfread(chunk.bytes.data() + 4, 1, rest, _cfp) != rest) {
		return 0;
	}
	return read_be32(&chunk.bytes[4]);
}

void ApngDecoder::handle_chunk()
{
	chunk_id = read_next_chunk(work_chunk);
	const uint32_t data_size = work_chunk.total_size >= CHUNK_OVERHEAD ? work_chunk.total_size - CHUNK_OVERHEAD : 0;
	const ubyte* bytes = work_chunk.bytes.data();

	switch (chunk_id) {
	case ID_ACTL:
		if (seen_idat || seen_actl) {
			handle_other_chunk();
			return;
		}
		if (scanning) {
			if (data_size < ACTL_DATA_SIZE) {
				fail("invalid apng acTL data");
			}
			frame_count = read_be32(bytes + 8);
			play_count = read_be32(bytes + 12);
			if (frame_count == 0 || frame_count > 0x7FFFFFFF || play_count > 0x7FFFFFFF) {
				fail("invalid apng acTL data");
			}
			seen_actl = true;
			const uint32_t reserved = std::min(frame_count, MAX_RESERVED_FRAMES);
			cache_frames.reserve(reserved);
			fctl_offsets.reserve(reserved + 1);
		}
		return;

	case ID_FCTL: {
		if (seen_idat && !seen_actl) {
			handle_other_chunk();
			return;
		}
		if (data_size < FCTL_DATA_SIZE) {
			fail("invalid apng fcTL data");
		}
		if (scanning) {
			if (read_be32(bytes + 8) != expected_sequence) {
				fail("invalid apng fcTL sequence number");
			}
			++expected_sequence;
		}
		fctl_width = read_be32(bytes + 12);
		fctl_height = read_be32(bytes + 16);
		fctl_x = read_be32(bytes + 20);
		fctl_y = read_be32(bytes + 24);
		delay_num = read_be16(bytes + 28);
		delay_den = read_be16(bytes + 30);
		dispose_op = bytes[32];
		blend_op = bytes[33];
		if (scanning) {
			if (fctl_width > MAX_FCTL_VALUE || fctl_height > MAX_FCTL_VALUE || fctl_x > MAX_FCTL_VALUE ||
				fctl_y > MAX_FCTL_VALUE || fctl_x + fctl_width > w || fctl_y + fctl_height > h || dispose_op > 2 ||
				blend_op > 1) {
				fail("invalid apng fcTL data");
			}
		}
		if (next_index == 0 && dispose_op == 2) {
			dispose_op = 1;
		}
		if (delay_den == 0) {
			delay_den = 100;
		}
		if (delay_num == 0) {
			delay_num = 1;
		}
		output.delay = static_cast<float>(delay_num) / static_cast<float>(delay_den);
		if (scanning) {
			total_duration += output.delay;
			fctl_offsets.push_back(static_cast<int32_t>(chunk_offset));
		} else if (seen_idat) {
			if (begin_frame_decode() != 0) {
				fail("couldn't start fdat apng frame");
			}
		}
		return;
	}

	case ID_IDAT:
		seen_idat = true;
		feed(bytes, work_chunk.total_size);
		return;

	case ID_FDAT:
		if (!seen_actl) {
			handle_other_chunk();
			return;
		}
		if (data_size < FDAT_MIN_DATA_SIZE) {
			fail("invalid apng fdAT data");
		}
		if (scanning) {
			if (read_be32(bytes + 8) != expected_sequence) {
				fail("invalid apng fdAT sequence number");
			}
			++expected_sequence;
		} else {
			// The frame data becomes an IDAT chunk over the sequence number; its CRC no longer
			// matches, which the frame decode is told to ignore.
			write_be32(work_chunk.bytes.data() + 4, work_chunk.total_size - 16);
			memcpy(work_chunk.bytes.data() + 8, "IDAT", 4);
			feed(work_chunk.bytes.data() + 4, work_chunk.total_size - 4);
		}
		return;

	case ID_IEND:
		return;

	default:
		handle_other_chunk();
		return;
	}
}

void ApngDecoder::handle_other_chunk()
{
	const ubyte type[4] = {static_cast<ubyte>(chunk_id >> 24), static_cast<ubyte>(chunk_id >> 16),
		static_cast<ubyte>(chunk_id >> 8), static_cast<ubyte>(chunk_id)};
	for (ubyte c : type) {
		if (!is_letter(c)) {
			fail("unknown chunk ID found");
		}
	}
	if (seen_idat) {
		return;
	}
	feed(work_chunk.bytes.data(), work_chunk.total_size);
	ApngChunk copy;
	copy.total_size = work_chunk.total_size;
	copy.bytes.assign(work_chunk.bytes.begin(), work_chunk.bytes.begin() + work_chunk.total_size);
	info_chunks.push_back(std::move(copy));
}

void ApngDecoder::feed(const ubyte* data, size_t size)
{
	if (decoder == nullptr) {
		return;
	}
	if (setjmp(png_jmpbuf(decoder))) {
		// Damaged frame data: the frame ends when next_frame finds no decode running.
		destroy_decode();
		return;
	}
	png_process_data(decoder, decoder_info, const_cast<png_bytep>(data), size);
}

int ApngDecoder::begin_frame_decode()
{
	destroy_decode();
	decoder = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	if (decoder == nullptr) {
		return 1;
	}
	decoder_info = png_create_info_struct(decoder);
	if (decoder_info == nullptr) {
		destroy_decode();
		return 1;
	}
	if (setjmp(png_jmpbuf(decoder))) {
		destroy_decode();
		return 1;
	}
	png_set_crc_action(decoder, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
	png_set_progressive_read_fn(decoder, this, ApngCallbacks::on_decode_info, ApngCallbacks::on_decode_row, nullptr);

	png_process_data(decoder, decoder_info, const_cast<png_bytep>(PNG_SIGNATURE), sizeof(PNG_SIGNATURE));
	memcpy(header_chunk.bytes.data() + 8, work_chunk.bytes.data() + 12, 8);
	png_process_data(decoder, decoder_info, header_chunk.bytes.data(), IHDR_CHUNK_SIZE);
	for (auto& chunk : info_chunks) {
		png_process_data(decoder, decoder_info, chunk.bytes.data(), chunk.total_size);
	}
	return 0;
}

int ApngDecoder::end_frame_decode()
{
	if (decoder == nullptr) {
		return 1;
	}
	if (setjmp(png_jmpbuf(decoder))) {
		destroy_decode();
		return 1;
	}
	png_process_data(decoder, decoder_info, const_cast<png_bytep>(PNG_END_CHUNK), sizeof(PNG_END_CHUNK));
	destroy_decode();
	return 0;
}

void ApngDecoder::blend_frame()
{
	HCO_ASSERT_MSG(bpp == 32, "apng frame composition assumes 4 bytes of data per pixel, get a coder!");
	for (uint32_t j = 0; j < fctl_height; ++j) {
		const ubyte* source = subframe.row_ptrs[j];
		ubyte* target = output.row_ptrs[fctl_y + j] + static_cast<size_t>(fctl_x) * 4;
		if (blend_op == 0) {
			memcpy(target, source, static_cast<size_t>(fctl_width) * 4);
			continue;
		}
		for (uint32_t i = 0; i < fctl_width; ++i, source += 4, target += 4) {
			const unsigned sa = source[3];
			if (sa == 255) {
				memcpy(target, source, 4);
			} else if (sa != 0) {
				const unsigned da = target[3];
				if (da == 0) {
					memcpy(target, source, 4);
				} else {
					const unsigned u = sa * 255;
					const unsigned v = (255 - sa) * da;
					const unsigned t = u + v;
					for (int c = 0; c < 3; ++c) {
						target[c] = static_cast<ubyte>((source[c] * u + target[c] * v) / t);
					}
					target[3] = static_cast<ubyte>(t / 255);
				}
			}
		}
	}
}

void ApngDecoder::next_frame()
{
	scanning = false;
	if (caching && next_index < cache_frames.size()) {
		if (next_index < frame_count) {
			outwnd_log_category("apng", "apng next_frame; used old (%03i/%03u)\n", static_cast<int>(next_index),
				static_cast<unsigned>(cache_frames.size()));
			copy_cached(cache_frames[next_index], output);
		}
		++next_index;
		return;
	}

	// acTL may announce more frames than the file has fcTL chunks for.
	if (static_cast<size_t>(next_index) + 1 >= fctl_offsets.size()) {
		fail("frame has no fcTL chunk");
	}

	if (next_index > 0) {
		if (dispose_op == 1) {
			for (uint32_t j = 0; j < fctl_height; ++j) {
				memset(output.row_ptrs[fctl_y + j] + static_cast<size_t>(fctl_x) * 4, 0, static_cast<size_t>(fctl_width) * 4);
			}
		} else if (dispose_op == 2) {
			for (uint32_t j = 0; j < fctl_height; ++j) {
				const size_t offset = static_cast<size_t>(fctl_x) * 4;
				memcpy(output.row_ptrs[fctl_y + j] + offset, saved_area.row_ptrs[fctl_y + j] + offset,
					static_cast<size_t>(fctl_width) * 4);
			}
		}
	}

	while (cftell(_cfp) < fctl_offsets[next_index + 1]) {
		handle_chunk();
	}

	outwnd_log_category("apng",
		"apng next_frame; new (%03i/%03u/%03i) (%u) (%u) %03u|%03u %03u|%03u (%02u) (%04f)\n",
		static_cast<int>(next_index), static_cast<unsigned>(cache_frames.size()), static_cast<int>(frame_count),
		static_cast<unsigned>(dispose_op), static_cast<unsigned>(blend_op), fctl_width, fctl_x, fctl_height, fctl_y,
		static_cast<unsigned>(fctl_offsets.size()), static_cast<double>(output.delay));

	if (seen_idat && end_frame_decode() != 0) {
		fail("couldn't finish fdat apng frame");
	}
	if (dispose_op == 2) {
		for (uint32_t j = 0; j < fctl_height; ++j) {
			const size_t offset = static_cast<size_t>(fctl_x) * 4;
			memcpy(saved_area.row_ptrs[fctl_y + j] + offset, output.row_ptrs[fctl_y + j] + offset,
				static_cast<size_t>(fctl_width) * 4);
		}
	}
	blend_frame();
	if (caching) {
		ApngFrame copy;
		copy.pixels = output.pixels;
		copy.delay = output.delay;
		cache_frames.push_back(std::move(copy));
	}
	++next_index;
}

void ApngDecoder::prev_frame()
{
	if (!caching) {
		fail("no caching, therefore can't retrieve previous frame");
	}
	scanning = false;
	if (next_index == 0) {
		return;
	}
	--next_index;
	copy_cached(cache_frames[next_index], output);
	outwnd_log_category("apng", "apng prev_frame; (%03i/%03u)\n", static_cast<int>(next_index),
		static_cast<unsigned>(cache_frames.size()));
}

void ApngDecoder::rewind_to_first()
{
	next_index = 0;
	if (!caching) {
		if (cfseek(_cfp, fctl_offsets[0], 0) != 0) {
			fail("couldn't seek to 1st fcTL offset");
		}
	}
}

void ApngDecoder::decode_all()
{
	scanning = false;
	caching = true;
	while (next_index < frame_count) {
		next_frame();
	}
	next_index = 0;
}

} // namespace apng
