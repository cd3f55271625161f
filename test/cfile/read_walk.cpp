#include "cfile/read_walk.h"

#include "cfile/cfile.h"
#include "math/vecmat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace test {

namespace {

// Files claiming more than this are read in part: a damaged size field may claim up to 2 GiB, and
// the harness must not run out of memory where the engine would just fail to allocate.
constexpr int MAX_WHOLE_READ = 1 << 20;

// Positions and lengths come from a generator seeded by the input, so a replay reads the same.
class Positions {
  public:
	explicit Positions(uint64_t seed) : m_state(seed | 1) {}
	uint32_t next(uint32_t bound)
	{
		m_state ^= m_state << 13;
		m_state ^= m_state >> 7;
		m_state ^= m_state << 17;
		return bound == 0 ? 0 : static_cast<uint32_t>(m_state % bound);
	}

  private:
	uint64_t m_state;
};

uint64_t fingerprint(const uint8_t* data, size_t size)
{
	uint64_t hash = 1469598103934665603ull;
	for (size_t i = 0; i < size; ++i) {
		hash = (hash ^ data[i]) * 1099511628211ull;
	}
	return hash;
}

bool write_bytes(const std::string& path, const uint8_t* data, size_t size)
{
	FILE* file = fopen(path.c_str(), "wb");
	if (file == nullptr) {
		return false;
	}
	const bool written = size == 0 || fwrite(data, 1, size, file) == size;
	return fclose(file) == 0 && written;
}

std::string describe(const std::string& name, const std::string& what)
{
	return name + ": " + what;
}

// What one open of a file gave when read whole.
struct WholeRead {
	int length = -1;
	std::string bytes;
	// The read delivered every byte the length promises.
	bool complete = false;
};

// Reads the open file in every way and checks the ways against the whole read. Empty when they agree.
std::string read_every_way(CFILE* file, const std::string& name, uint64_t seed, WholeRead& whole)
{
	whole.length = cfilelength(file);
	if (whole.length < 0) {
		return describe(name, "negative length " + std::to_string(whole.length));
	}
	const int wanted = std::min(whole.length, MAX_WHOLE_READ);
	whole.bytes.assign(static_cast<size_t>(wanted), '\0');
	cfseek(file, 0, SEEK_SET);
	const int got = wanted > 0 ? cfread(&whole.bytes[0], 1, wanted, file) : 0;
	if (got < 0 || got > wanted) {
		return describe(name, "whole read gave " + std::to_string(got) + " of " + std::to_string(wanted) + " bytes");
	}
	whole.complete = got == wanted;
	whole.bytes.resize(static_cast<size_t>(got));
	if (cftell(file) != got) {
		return describe(name, "position " + std::to_string(cftell(file)) + " after reading " + std::to_string(got));
	}
	if (whole.complete && wanted == whole.length && !cfeof(file)) {
		return describe(name, "not at the end after reading every byte");
	}

	// At positions: the same bytes as the whole read wherever that read was complete.
	Positions positions(seed);
	for (int k = 0; k < 12; ++k) {
		const int position = static_cast<int>(positions.next(static_cast<uint32_t>(wanted) + 1));
		const int count = 1 + static_cast<int>(positions.next(k % 3 == 0 ? 4096 : 64));
		char buffer[4096];
		if (cfseek(file, position, SEEK_SET) != 0) {
			return describe(name, "seek to " + std::to_string(position) + " failed");
		}
		const int read = cfread(buffer, 1, count, file);
		const int expected = std::min(count, whole.length - position);
		if (read < 0 || read > expected) {
			return describe(name, "read of " + std::to_string(count) + " at " + std::to_string(position) + " gave " +
									  std::to_string(read));
		}
		if (cftell(file) != position + read) {
			return describe(name, "position " + std::to_string(cftell(file)) + " after reading " +
									  std::to_string(read) + " at " + std::to_string(position));
		}
		if (whole.complete && position + read <= got) {
			if (read != std::min(expected, got - position)) {
				return describe(name, "read of " + std::to_string(count) + " at " + std::to_string(position) +
										  " gave " + std::to_string(read) + " bytes where the whole read had them");
			}
			if (memcmp(buffer, whole.bytes.data() + position, static_cast<size_t>(read)) != 0) {
				return describe(name, "bytes at " + std::to_string(position) + " differ from the whole read");
			}
		}
	}

	// By line: the lines, put together, are the text without its carriage returns.
	cfseek(file, 0, SEEK_SET);
	std::string lines;
	char line[80];
	for (int k = 0; k <= wanted + 1 && cftell(file) < wanted; ++k) {
		if (cfgets(line, sizeof(line), file) == nullptr) {
			break;
		}
		lines += line;
	}
	if (whole.complete && wanted == whole.length && whole.bytes.find('\0') == std::string::npos) {
		std::string text = whole.bytes;
		text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
		if (lines != text) {
			return describe(name, "the lines differ from the whole read");
		}
	}

	// Typed: whatever the bytes hold, every reader stays inside the file and moves forward.
	cfseek(file, 0, SEEK_SET);
	int last = 0;
	for (int k = 0; k < 64 && !cfeof(file); ++k) {
		switch (positions.next(9)) {
		case 0:
			cfread_int(file);
			break;
		case 1:
			cfread_short(file);
			break;
		case 2:
			cfread_ubyte(file);
			break;
		case 3:
			cfread_float(file, 1.0f);
			break;
		case 4: {
			vec3d vector;
			cfread_vector(&vector, file);
			break;
		}
		case 5: {
			char text[16];
			cfread_string(text, sizeof(text), file);
			if (strlen(text) >= sizeof(text)) {
				return describe(name, "cfread_string overran its buffer");
			}
			break;
		}
		case 6: {
			ZRK_string text;
			cfread_string_len(text, file);
			break;
		}
		case 7: {
			char text[8];
			cfread_string_len(text, sizeof(text), file);
			if (strnlen(text, sizeof(text)) >= sizeof(text)) {
				return describe(name, "cfread_string_len left no terminator");
			}
			break;
		}
		default:
			cfread_uint(file);
			break;
		}
		const int now = cftell(file);
		if (now < last || now > whole.length) {
			return describe(name, "typed reads moved from " + std::to_string(last) + " to " + std::to_string(now));
		}
		last = now;
	}

	ushort checksum = 0;
	cf_chksum_short(file, &checksum);
	return "";
}

// Compressed files whose trailer claims blocks larger than this are passed over: the reader
// allocates a decoding buffer of the claimed block size (up to 2 GiB) when it opens the file, which
// would end the fuzzer on its memory limit. (A fault of the reader, left to its owner.)
// Opens the file by name and by location, reads both every way and compares them.
std::string walk_file(const std::string& name, int path_type, uint32_t location_flags, uint64_t seed)
{
	WholeRead by_name;
	WholeRead by_location;
	std::string problem;

	CFILE* file = cfopen(LOCATION, name.c_str(), "rb", path_type, false, location_flags);
	if (file != nullptr) {
		problem = read_every_way(file, name + " (by name)", seed, by_name);
		cfclose(file);
	}
	if (!problem.empty()) {
		return problem;
	}

	const bool opened_by_name = file != nullptr;
	const cf_location location = cf_find_file_location(name.c_str(), path_type, location_flags);
	if (opened_by_name && !location.found) {
		return describe(name, "opens by name but has no location");
	}
	if (location.found) {
		file = cfopen_special(LOCATION, location, "rb", path_type);
		if (file != nullptr) {
			// An open may fail only where the other fails too (a damaged compressed file).
			if (!opened_by_name) {
				problem = describe(name, "opens by location but not by name");
			} else {
				problem = read_every_way(file, name + " (by location)", seed, by_location);
			}
			cfclose(file);
		}
	}
	if (!problem.empty()) {
		return problem;
	}
	if (by_name.length >= 0 && by_location.length >= 0) {
		if (by_name.length != by_location.length) {
			return describe(name, "lengths differ by name and by location");
		}
		if (by_name.complete && by_location.complete && by_name.bytes != by_location.bytes) {
			return describe(name, "contents differ by name and by location");
		}
	}
	return "";
}

// Names with extension and sub path of every file the list call gives, collected through the
// list filter (which sees the name with its extension, just before the list adds it).
std::vector<std::string> Listed_names;

int collect_listed(const char* name_ext)
{
	Listed_names.emplace_back(name_ext);
	return 1;
}

} // namespace

std::string pack_walk(const uint8_t* data, size_t size, const std::string& game_folder)
{
	if (!write_bytes(game_folder + "fuzz.kp", data, size)) {
		return "";
	}
	cf_rebuild_index();
	const uint64_t seed = fingerprint(data, size);
	const uint32_t in_game_root = CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_ROOT;

	std::string problem;
	for (int type = CF_TYPE_ROOT; type < CF_MAX_PATH_TYPES && problem.empty(); ++type) {
		Listed_names.clear();
		ZRK_vector<ZRK_string> list;
		Get_file_list_filter = collect_listed;
		cf_get_file_list(list, type, "*\\*", CF_SORT_NONE, nullptr, in_game_root);
		if (list.size() != Listed_names.size()) {
			problem = "the list filter saw " + std::to_string(Listed_names.size()) + " names for " +
					  std::to_string(list.size()) + " listed";
			break;
		}
		for (size_t i = 0; i < list.size() && problem.empty(); ++i) {
			// The list names the file with its sub path and without its extension.
			const std::string& listed = list[i];
			const std::string& name_ext = Listed_names[i];
			const size_t base = name_ext.rfind('.');
			const std::string stem = name_ext.substr(0, base);
			if (listed.size() < stem.size()) {
				problem = "listed name " + listed + " is shorter than " + name_ext;
				break;
			}
			const std::string path = listed.substr(0, listed.size() - stem.size()) + name_ext;
			problem = walk_file(path, type, in_game_root, seed + i);
		}
	}
	Listed_names.clear();
	return problem;
}

std::string lz41_walk(const uint8_t* data, size_t size, const std::string& file_path)
{
	if (!write_bytes(file_path, data, size)) {
		return "";
	}
	return walk_file(file_path, CF_TYPE_ANY, CF_LOCATION_ANY, fingerprint(data, size));
}

} // namespace test
