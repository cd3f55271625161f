#include "cfile/cfile_internal.h"

#include "osapi/dialogs.h"

#include <algorithm>
#include <cstring>

namespace {

// Values are stored little-endian, whatever the machine.
template <typename T>
bool read_value(CFILE* file, T& value)
{
	unsigned char bytes[sizeof(T)];
	if (cfread(bytes, sizeof(T), 1, file) != 1) {
		return false;
	}
	using U = std::conditional_t<sizeof(T) == 1, uint8_t, std::conditional_t<sizeof(T) == 2, uint16_t, uint32_t>>;
	U raw = 0;
	for (size_t i = 0; i < sizeof(T); ++i) {
		raw = static_cast<U>(raw | (static_cast<U>(bytes[i]) << (8 * i)));
	}
	memcpy(&value, &raw, sizeof(T));
	return true;
}

template <typename T>
int write_value(T value, CFILE* file)
{
	using U = std::conditional_t<sizeof(T) == 1, uint8_t, std::conditional_t<sizeof(T) == 2, uint16_t, uint32_t>>;
	U raw;
	memcpy(&raw, &value, sizeof(T));
	unsigned char bytes[sizeof(T)];
	for (size_t i = 0; i < sizeof(T); ++i) {
		bytes[i] = static_cast<unsigned char>(raw >> (8 * i));
	}
	return cf_write_bytes(bytes, sizeof(T), 1, file);
}

template <typename T>
T read_or_zero(CFILE* file)
{
	T value{};
	return read_value(file, value) ? value : T{};
}

// A length prefix as read: the stored length, how much of it the file still holds, and where the
// string's bytes begin.
struct cf_string_header {
	int length = 0;
	int available = 0;
	int position_after_length = 0;
	// Reading the length field itself came up short.
	bool cut_off = false;
};

cf_string_header cf_read_string_header(CFILE* file)
{
	cf_string_header header;
	const int start = cftell(file);
	const int length = cfread_int(file);
	header.position_after_length = cftell(file);
	if (header.position_after_length - start != 4) {
		// Exactly at the end of the file there is simply no string; anything else is a torn field.
		header.cut_off = !(header.position_after_length == start && cfeof(file));
		return header;
	}
	header.length = length;
	if (length < 0) {
		if (file->max_read_len != 0) {
			throw ::cfile::max_read_length("Attempted to read a string of negative length " + std::to_string(length));
		}
		return header;
	}
	const uint64_t remaining = file->size - file->raw_position;
	const uint64_t available = std::min<uint64_t>(static_cast<uint64_t>(length), remaining);
	if (file->max_read_len != 0 && file->raw_position + available > file->max_read_len) {
		throw ::cfile::max_read_length("Attempted to read " + std::to_string(available) + "-byte(s) beyond length limit");
	}
	header.available = static_cast<int>(available);
	return header;
}

void report_string_problem(const cf_string_header& header, bool read_failed, const char* name)
{
	if (header.cut_off) {
		dialogs_report_warning(LOCATION, "cfread_string_len: cut-off string length field in %s", name);
	} else if (read_failed) {
		dialogs_report_warning(LOCATION, "cfread_string_len: could not read a string of %d characters in %s",
			header.available, name);
	} else if (header.length != header.available) {
		dialogs_report_warning(LOCATION, "cfread_string_len: corrupt string length %d in %s", header.length, name);
	}
}

// Short and long checksums are computed over chunks of this size; another size changes the short
// checksum, which other machines compare.
constexpr int CHKSUM_CHUNK_SIZE = 512;

int cf_chksum_do(CFILE* file, ushort* chk_short, uint* chk_long)
{
	HCO_ASSERT((chk_short == nullptr) != (chk_long == nullptr));
	if (chk_short == nullptr && chk_long == nullptr) {
		Int3(LOCATION);
		return 0;
	}
	cfseek(file, 0, SEEK_SET);
	const int size = cfilelength(file);
	ushort short_sum = 0;
	uint long_sum = 0;
	unsigned char chunk[CHKSUM_CHUNK_SIZE];
	int total = 0;
	while (total < size) {
		const int got = cfread(chunk, 1, std::min(CHKSUM_CHUNK_SIZE, size - total), file);
		if (got <= 0) {
			break;
		}
		if (chk_long != nullptr) {
			long_sum = cf_add_chksum_long(long_sum, chunk, static_cast<size_t>(got));
		} else {
			short_sum = cf_add_chksum_short(short_sum, chunk, got);
		}
		total += got;
	}
	if (chk_short != nullptr) {
		*chk_short = short_sum;
	}
	if (chk_long != nullptr) {
		*chk_long = long_sum;
	}
	return 1;
}

} // namespace

char cfread_char(CFILE* file)
{
	return read_or_zero<char>(file);
}

ubyte cfread_ubyte(CFILE* file)
{
	return read_or_zero<ubyte>(file);
}

short cfread_short(CFILE* file)
{
	return read_or_zero<short>(file);
}

ushort cfread_ushort(CFILE* file)
{
	return read_or_zero<ushort>(file);
}

int cfread_int(CFILE* file)
{
	return read_or_zero<int>(file);
}

uint cfread_uint(CFILE* file)
{
	return read_or_zero<uint>(file);
}

float cfread_float(CFILE* file, float default_value)
{
	float value = default_value;
	return read_value(file, value) ? value : default_value;
}

int cfwrite(const void* buffer, int elsize, int count, CFILE* file)
{
	return cf_write_bytes(buffer, elsize, count, file);
}

int cfwrite_char(char value, CFILE* file)
{
	return write_value(value, file);
}

int cfwrite_ubyte(ubyte value, CFILE* file)
{
	return write_value(value, file);
}

int cfwrite_short(short value, CFILE* file)
{
	return write_value(value, file);
}

int cfwrite_ushort(ushort value, CFILE* file)
{
	return write_value(value, file);
}

int cfwrite_int(int value, CFILE* file)
{
	return write_value(value, file);
}

int cfwrite_uint(uint value, CFILE* file)
{
	return write_value(value, file);
}

int cfwrite_float(float value, CFILE* file)
{
	return write_value(value, file);
}

int cfwrite_string(const char* text, CFILE* file)
{
	if (text != nullptr && text[0] != '\0') {
		const int length = static_cast<int>(strlen(text));
		if (cfwrite(text, length, 1, file) != 1) {
			return 0;
		}
	}
	return cfwrite_char(0, file);
}

int cfread_string(char* buffer, int n, CFILE* file)
{
	int length = 0;
	int result;
	char c;
	do {
		result = cfread(&c, 1, 1, file);
		if (result != 1) {
			c = '\0';
		}
		// Room is kept for the terminator: a longer stored string is consumed but cut.
		if (c != '\0' && buffer != nullptr && length < n - 1) {
			buffer[length++] = c;
		}
	} while (c != '\0');
	if (buffer != nullptr && n > 0) {
		buffer[length] = '\0';
	}
	return result;
}

int cfwrite_string_len(const char* text, CFILE* file)
{
	const int length = text != nullptr ? static_cast<int>(strlen(text)) : 0;
	if (cfwrite_int(length, file) != 1) {
		return 0;
	}
	if (length == 0) {
		return 1;
	}
	return cfwrite(text, length, 1, file) == 1 ? 1 : 0;
}

void cfread_string_len(ZRK_string& text, CFILE* file)
{
	text.clear();
	const cf_string_header header = cf_read_string_header(file);
	bool read_failed = false;
	if (header.available > 0) {
		text.resize(static_cast<size_t>(header.available));
		if (cfread(&text[0], header.available, 1, file) != 1) {
			read_failed = true;
			text.clear();
			cfseek(file, header.position_after_length + header.available, SEEK_SET);
		}
	}
	report_string_problem(header, read_failed, cf_get_filename(file));
}

void cfread_string_len(char* buffer, int size, CFILE* file)
{
	const cf_string_header header = cf_read_string_header(file);
	HCO_ASSERT_MSG(size >= 1, "cfread_string_len needs room for at least the terminator, buffer: %i", size);
	if (size < 1 || buffer == nullptr) {
		cfseek(file, header.position_after_length + header.available, SEEK_SET);
		dialogs_report_warning(LOCATION, "cfread_string_len: a string of %d bytes was cut to fit a buffer of %d in %s",
			header.length, size, cf_get_filename(file));
		return;
	}

	int count = std::min(size, header.available);
	bool read_failed = false;
	if (count > 0 && cfread(buffer, count, 1, file) != 1) {
		read_failed = true;
		count = 0;
	}
	if (read_failed || count < header.available) {
		cfseek(file, header.position_after_length + header.available, SEEK_SET);
	}
	const bool cut = count == size && memchr(buffer, '\0', static_cast<size_t>(size)) == nullptr;
	buffer[std::min(size - 1, count)] = '\0';

	report_string_problem(header, read_failed, cf_get_filename(file));
	if (cut) {
		dialogs_report_warning(LOCATION, "cfread_string_len: a string of %d bytes was cut to fit a buffer of %d in %s",
			header.length, size, cf_get_filename(file));
	}
}

ushort cf_add_chksum_short(ushort seed, const void* buffer, int size)
{
	const unsigned char* bytes = static_cast<const unsigned char*>(buffer);
	uint sum1 = seed;
	uint sum2 = seed;
	for (int i = 0; i < size; ++i) {
		sum1 += bytes[i];
		if (sum1 >= 255) {
			sum1 -= 255;
		}
		sum2 += sum1;
	}
	return static_cast<ushort>((sum1 * 256 + sum2 % 255) % 65536);
}

uint cf_add_chksum_long(uint seed, const void* buffer, size_t size)
{
	const unsigned char* bytes = static_cast<const unsigned char*>(buffer);
	uint value = seed;
	for (size_t i = 0; i < size; ++i) {
		value = (value >> 8) ^ Cf_crc32_table[(value ^ bytes[i]) & 0xFF];
	}
	return value;
}

int cf_chksum_short(const char* filename, ushort* chksum, int path_type)
{
	CFILE* file = cfopen(LOCATION, filename, "rt", path_type, false, CF_LOCATION_ANY);
	if (file == nullptr) {
		if (chksum != nullptr) {
			*chksum = 0;
		}
		return 0;
	}
	const int result = cf_chksum_do(file, chksum, nullptr);
	cfclose(file);
	return result;
}

int cf_chksum_short(CFILE* file, ushort* chksum)
{
	const int position = cftell(file);
	if (position == -1 || cfseek(file, 0, SEEK_SET) != 0) {
		return 0;
	}
	const int result = cf_chksum_do(file, chksum, nullptr);
	cfseek(file, position, SEEK_SET);
	return result;
}

int cf_chksum_long(const char* filename, uint* chksum)
{
	CFILE* file = cfopen(LOCATION, filename, "rt", CF_TYPE_ANY, false, CF_LOCATION_ANY);
	if (file == nullptr) {
		if (chksum != nullptr) {
			*chksum = 0;
		}
		return 0;
	}
	const int result = cf_chksum_do(file, nullptr, chksum);
	cfclose(file);
	return result;
}
