#include "cfile/cfile_internal.h"

#include "cmdline/cmdline.h"
#include "def_files/def_files.h"
#include "globalincs/memory.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"
#include "utils/encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

// clang-format off
const cf_pathtype Pathtypes[CF_MAX_PATH_TYPES] = {
	{CF_TYPE_INVALID, nullptr, nullptr, CF_TYPE_INVALID},
	{CF_TYPE_ROOT, "", ".mve .ogg", CF_TYPE_ROOT},
	{CF_TYPE_DATA, "data", ".cfg .txt", CF_TYPE_ROOT},
	{CF_TYPE_MAPS, "data\\maps", ".pcx .ani .eff .tga .jpg .png .dds .ktx", CF_TYPE_DATA},
	{CF_TYPE_TEXT, "data\\text", ".txt .net", CF_TYPE_DATA},
	{CF_TYPE_MODELS, "data\\models", ".brm", CF_TYPE_DATA},
	{CF_TYPE_TABLES, "data\\tables", ".tbl .tbm .lua", CF_TYPE_DATA},
	{CF_TYPE_SOUNDS, "data\\sounds", ".wav .ogg", CF_TYPE_DATA},
	{CF_TYPE_VOICE, "data\\voice", "", CF_TYPE_DATA},
	{CF_TYPE_VOICE_BRIEFING, "data\\voice\\briefing", ".wav .ogg", CF_TYPE_VOICE},
	{CF_TYPE_VOICE_COMMAND_BRIEFINGS, "data\\voice\\command_briefings", ".wav .ogg", CF_TYPE_VOICE},
	{CF_TYPE_VOICE_DEBRIEFING, "data\\voice\\debriefing", ".wav .ogg", CF_TYPE_VOICE},
	{CF_TYPE_VOICE_PERSONAS, "data\\voice\\personas", ".wav .ogg", CF_TYPE_VOICE},
	{CF_TYPE_VOICE_SPECIAL, "data\\voice\\special", ".wav .ogg", CF_TYPE_VOICE},
	{CF_TYPE_VOICE_TRAINING, "data\\voice\\training", ".wav .ogg", CF_TYPE_VOICE},
	{CF_TYPE_MUSIC, "data\\music", ".wav .ogg", CF_TYPE_DATA},
	{CF_TYPE_MOVIES, "data\\movies", ".mve .msb .ogg .mp4 .srt .webm .png", CF_TYPE_DATA},
	{CF_TYPE_INTERFACE, "data\\interface", ".pcx .ani .dds .tga .eff .png .jpg .rml .rcss .ktx", CF_TYPE_DATA},
	{CF_TYPE_FONTS, "data\\fonts", ".kfn .ttf .otf", CF_TYPE_DATA},
	{CF_TYPE_EFFECTS, "data\\effects", ".ani .eff .pcx .neb .tga .jpg .png .dds .ktx .sdr .vert .frag .glsl", CF_TYPE_DATA},
	{CF_TYPE_HUD, "data\\hud", ".pcx .ani .eff .tga .jpg .png .dds .ktx", CF_TYPE_DATA},
	{CF_TYPE_PLAYERS, "data\\players", ".hcf", CF_TYPE_DATA},
	{CF_TYPE_PLAYERS_IMAGES, "data\\players\\images", ".pcx .png .dds .ktx", CF_TYPE_PLAYERS},
	{CF_TYPE_PLAYERS_SQUADS, "data\\players\\squads", ".pcx .png .dds .ktx", CF_TYPE_PLAYERS},
	{CF_TYPE_PLAYERS_SINGLE, "data\\players\\single", ".pl2 .cs2 .plr .csg .css .json", CF_TYPE_PLAYERS},
	{CF_TYPE_PLAYERS_MULTI, "data\\players\\multi", ".plr .json", CF_TYPE_PLAYERS},
	{CF_TYPE_PLAYERS_PRESETS, "data\\players\\presets", ".json", CF_TYPE_PLAYERS},
	{CF_TYPE_CACHE, "data\\cache", ".clr .tmp .bx", CF_TYPE_DATA},
	{CF_TYPE_MULTIDATA, "data\\multidata", ".pcx .png .jpg .dds .hc2 .txt .ktx", CF_TYPE_DATA},
	{CF_TYPE_MISSIONS, "data\\missions", ".hc2 .hg2 .ntl .ssv", CF_TYPE_DATA},
	{CF_TYPE_CONFIG, "data\\config", ".cfg .tbl .tbm .xml .csv", CF_TYPE_DATA},
	{CF_TYPE_DEMOS, "data\\demos", ".hcd", CF_TYPE_DATA},
	{CF_TYPE_CBANIMS, "data\\cbanims", ".pcx .ani .eff .tga .jpg .png .dds .ktx", CF_TYPE_DATA},
	{CF_TYPE_INTELANIMS, "data\\intelanims", ".pcx .ani .eff .tga .jpg .png .dds .ktx", CF_TYPE_DATA},
	{CF_TYPE_SCRIPTS, "data\\scripts", ".lua .lc .fnl", CF_TYPE_DATA},
	{CF_TYPE_FICTION, "data\\fiction", ".txt", CF_TYPE_DATA},
	{CF_TYPE_MIVRELDOCS, "data\\mivreldocs", ".html .css .png .jpg", CF_TYPE_DATA},
};
// clang-format on

char Cf_game_dir[MAX_PATH_LEN];
char Cf_user_dir[MAX_PATH_LEN];
uint32_t Cf_crc32_table[256];

namespace {

constexpr int ROOT_BLOCK_SIZE = 32;
constexpr int FILE_BLOCK_SIZE = 512;
// The block list of the index grows by this many block slots at a time.
constexpr int FILE_BLOCK_LIST_STEP = 16;

// Pack header and directory entry sizes in bytes; a name field holds 31 characters and a NUL.
constexpr int PACK_HEADER_SIZE = 16;
constexpr int PACK_ENTRY_SIZE = 44;
constexpr int PACK_NAME_SIZE = 32;
// Smaller packs cannot hold a header and one entry's worth of data and are skipped.
constexpr int64_t PACK_MIN_SIZE = 28;
// The pack checksum covers at most the last 2 MiB, skipping the first 32 bytes of that window.
constexpr int64_t PACK_CHECKSUM_MAX_SIZE = 0x200000;
constexpr int64_t PACK_CHECKSUM_HEADER_OFFSET = 32;
// Bytes read at a time for the checksum.
constexpr int64_t PACK_CHECKSUM_CHUNK = 65536;

// Longest name and extension the index accepts from a directory listing.
constexpr size_t MAX_INDEXED_NAME = 255;
constexpr size_t MAX_INDEXED_EXTENSION = 127;

// Entries ahead of the one being indexed whose shadowing slot is fetched early.
constexpr size_t SHADOW_PREFETCH_DISTANCE = 8;

// Start-up lists at most this many critically shadowed names.
constexpr size_t SHADOWED_NAMES_SHOWN = 5;

using RootBlock = std::unique_ptr<cf_root[]>;
using FileBlock = std::unique_ptr<cf_file[]>;

bool Cfile_inited = false;
ZRK_vector<RootBlock> Root_blocks;
int Num_roots = 0;
ZRK_vector<FileBlock> File_blocks;
int Num_files = 0;
ZRK_vector<ZRK_string> Shadowed_critical_files;

// While the index is built: for each path type and exact name, the first entry of every distinct
// sub path, in index order. The shadowing check reads only the entries of one name. An open-address
// table keyed by the entries' own names: a name costs no allocation unless a second sub path has it.
class ShadowIndex {
  public:
	// The entries of the name, or null when it has none.
	const int* find(int path_type, const ZRK_string& name, uint32_t hash, size_t* count) const
	{
		if (m_used == 0) {
			return nullptr;
		}
		const Slot& slot = m_slots[locate(path_type, name, hash)];
		if (slot.first < 0) {
			return nullptr;
		}
		if (slot.more < 0) {
			*count = 1;
			return &slot.first;
		}
		const ZRK_vector<int>& all = m_more[static_cast<size_t>(slot.more)];
		*count = all.size();
		return all.data();
	}

	// Adds the entry when no entry of the name has its sub path (compared without regard to case).
	void add(int path_type, const ZRK_string& name, uint32_t hash, int number, const ZRK_string& sub_path)
	{
		if ((m_used + 1) * 2 > m_slots.size()) {
			grow();
		}
		Slot& slot = m_slots[locate(path_type, name, hash)];
		if (slot.first < 0) {
			slot = {hash, path_type, number, -1};
			++m_used;
			return;
		}
		size_t count = 1;
		const int* entries = &slot.first;
		if (slot.more >= 0) {
			entries = m_more[static_cast<size_t>(slot.more)].data();
			count = m_more[static_cast<size_t>(slot.more)].size();
		}
		for (size_t i = 0; i < count; ++i) {
			if (cf_stricmp(cf_file_at(entries[i])->sub_path.c_str(), sub_path.c_str()) == 0) {
				return;
			}
		}
		if (slot.more < 0) {
			slot.more = static_cast<int>(m_more.size());
			m_more.push_back({slot.first});
		}
		m_more[static_cast<size_t>(slot.more)].push_back(number);
	}

	// Makes room for this many more names without growing in between.
	void reserve(size_t more)
	{
		while ((m_used + more) * 2 > m_slots.size()) {
			grow();
		}
	}

	void prefetch(uint32_t hash) const
	{
		if (!m_slots.empty()) {
			__builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]);
		}
	}

	void clear()
	{
		std::fill(m_slots.begin(), m_slots.end(), Slot());
		m_more.clear();
		m_used = 0;
	}

	void release()
	{
		ZRK_vector<Slot>().swap(m_slots);
		ZRK_vector<ZRK_vector<int>>().swap(m_more);
		m_used = 0;
	}

	static uint32_t hash_of(int path_type, std::string_view name)
	{
		const size_t hash = std::hash<std::string_view>()(name) ^ (static_cast<size_t>(path_type) * 0x9E3779B97F4A7C15u);
		return static_cast<uint32_t>(hash ^ (hash >> 32));
	}

  private:
	struct Slot {
		uint32_t hash = 0;
		int path_type = 0;
		// The first entry (whose name is the key), -1 for a free slot.
		int first = -1;
		// The entries' list in m_more once a second sub path has the name; -1 before.
		int more = -1;
	};

	// The slot of the name, or the free slot where it would go.
	size_t locate(int path_type, const ZRK_string& name, uint32_t hash) const
	{
		const size_t mask = m_slots.size() - 1;
		for (size_t i = hash & mask;; i = (i + 1) & mask) {
			const Slot& slot = m_slots[i];
			if (slot.first < 0 || (slot.hash == hash && slot.path_type == path_type &&
									  cf_file_at(slot.first)->name_ext == name)) {
				return i;
			}
		}
	}

	void grow()
	{
		ZRK_vector<Slot> old;
		old.swap(m_slots);
		m_slots.assign(std::max<size_t>(1024, old.size() * 2), Slot());
		const size_t mask = m_slots.size() - 1;
		for (const Slot& slot : old) {
			if (slot.first >= 0) {
				size_t i = slot.hash & mask;
				while (m_slots[i].first >= 0) {
					i = (i + 1) & mask;
				}
				m_slots[i] = slot;
			}
		}
	}

	ZRK_vector<Slot> m_slots;
	ZRK_vector<ZRK_vector<int>> m_more;
	size_t m_used = 0;
};

ShadowIndex Shadow_index;

// The checksum of a pack for the start-up log, read only when the pack changed since last time.
uint32_t pack_checksum_once(const ZRK_string& pack_path);

// Empties the index. The entry blocks stay allocated for the next build, whose entries take over
// the old ones' string buffers; release_files gives them back.
void clear_roots_and_files()
{
	Root_blocks.clear();
	Num_roots = 0;
	Num_files = 0;
	Shadow_index.clear();
}

void release_files()
{
	File_blocks.clear();
	Num_files = 0;
}

int32_t read_le32(const unsigned char* bytes)
{
	const uint32_t value = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
						   (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
	return static_cast<int32_t>(value);
}

bool is_critical_type(int path_type)
{
	return path_type == CF_TYPE_TABLES || path_type == CF_TYPE_MISSIONS;
}

ZRK_string with_trailing_separator(ZRK_string path)
{
	if (path.empty() || path.back() != '\\') {
		path += '\\';
	}
	return path;
}

// The directory listing order: by sub path when both files have one (then by
// name), by one's sub path against the other's name when only one has one, by name otherwise;
// case-insensitive (ASCII), ties broken by the exact bytes of sub path then name, so that the order
// never depends on the order the system listed the files in.
// Each entry's case-folded key is made once: its sub path when it has one, otherwise its name, then
// a zero byte and, with a sub path, its name. Since a sub path ends in '\\' and no name holds one,
// comparing those keys byte by byte decides exactly what the case-insensitive steps above decide.
// Returns the entries' indices in that order.
template <typename Entry, typename SubOf, typename NameOf>
ZRK_vector<uint32_t> listing_order(const ZRK_vector<Entry>& entries, SubOf sub_of, NameOf name_of)
{
	struct Key {
		// The key's first eight bytes, big-endian and padded with zeros: most comparisons end there.
		uint64_t head;
		uint32_t offset;
		uint32_t length;
		uint32_t index;
	};
	ZRK_string folded;
	ZRK_vector<Key> keys;
	keys.reserve(entries.size());
	auto append_folded = [&](const ZRK_string& text) {
		for (const char c : text) {
			folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
		}
	};
	for (size_t i = 0; i < entries.size(); ++i) {
		const ZRK_string& sub = sub_of(entries[i]);
		const size_t offset = folded.size();
		append_folded(sub.empty() ? name_of(entries[i]) : sub);
		folded += '\0';
		if (!sub.empty()) {
			append_folded(name_of(entries[i]));
		}
		uint64_t head = 0;
		for (size_t k = 0; k < 8; ++k) {
			head = (head << 8) | (offset + k < folded.size() ? static_cast<unsigned char>(folded[offset + k]) : 0u);
		}
		keys.push_back(
			{head, static_cast<uint32_t>(offset), static_cast<uint32_t>(folded.size() - offset), static_cast<uint32_t>(i)});
	}
	// Eight bytes of padding let the comparison read whole words at the end of the last key.
	folded.append(8, '\0');
	const char* text = folded.data();
	auto word_at = [](const char* bytes) {
		uint64_t word;
		memcpy(&word, bytes, sizeof(word));
		return __builtin_bswap64(word);
	};
	std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
		// Heads that differ order the keys as their bytes do (a key that ends first is padded with
		// zeros, which order it first as a shorter key is ordered); equal heads need the rest, read a
		// big-endian word at a time, the bytes past the shorter key shifted out.
		if (a.head != b.head) {
			return a.head < b.head;
		}
		const size_t common = std::min(a.length, b.length);
		for (size_t k = 8; k < common; k += 8) {
			uint64_t x = word_at(text + a.offset + k);
			uint64_t y = word_at(text + b.offset + k);
			if (k + 8 > common) {
				const unsigned past = static_cast<unsigned>(k + 8 - common) * 8;
				x >>= past;
				y >>= past;
			}
			if (x != y) {
				return x < y;
			}
		}
		if (a.length != b.length) {
			return a.length < b.length;
		}
		const Entry& x = entries[a.index];
		const Entry& y = entries[b.index];
		const int d = sub_of(x).compare(sub_of(y));
		return d != 0 ? d < 0 : name_of(x) < name_of(y);
	});
	ZRK_vector<uint32_t> order;
	order.reserve(keys.size());
	for (const Key& key : keys) {
		order.push_back(key.index);
	}
	return order;
}

// How the shadowing report names an entry already in the index.
ZRK_string describe_entry(const cf_file& file)
{
	const cf_root* root = cf_root_at(file.root_index);
	if (root->roottype == CF_ROOT_KIND_PACK) {
		return root->path + "::" + Pathtypes[file.pathtype_index].path + "\\" + file.sub_path + file.name_ext;
	}
	return file.real_name;
}

// Reports when another sub path of the same type already holds a file of this exact name: one of
// the two hides the other from lookups by bare name.
void cf_warn_if_shadowed(int root_index, int path_type, const ZRK_string& name, uint32_t hash, const ZRK_string& sub_path,
	const char* disk_name)
{
	if (!cf_type_has_subdirectories(path_type)) {
		return;
	}
	const cf_root* root = cf_root_at(root_index);
	size_t count = 0;
	const int* found = Shadow_index.find(path_type, name, hash, &count);
	if (found == nullptr) {
		return;
	}
	for (size_t i = 0; i < count; ++i) {
		const int number = found[i];
		const cf_file* existing = cf_file_at(number);
		if (cf_stricmp(existing->sub_path.c_str(), sub_path.c_str()) == 0) {
			continue;
		}
		ZRK_string description = root->path;
		if (root->roottype == CF_ROOT_KIND_PACK) {
			description += "::";
		}
		description += Pathtypes[path_type].path;
		description += "\\" + sub_path + (disk_name != nullptr ? disk_name : name.c_str());
		const ZRK_string existing_description = describe_entry(*existing);

		const char* format =
			"\nWARNING! A %sfile being indexed may be shadowed by an existing file!\n New:\n  %s\n Existing:\n  %s\n";
		if (is_critical_type(path_type)) {
			outwnd_log_category("General", format, "critical ", description.c_str(), existing_description.c_str());
			Shadowed_critical_files.push_back(name);
		} else {
			const bool same_root = cf_root_at(existing->root_index)->path == root->path;
			outwnd_log_category(same_root ? "General" : "CFileSystem", format, "", description.c_str(),
				existing_description.c_str());
		}
		return;
	}
}

// Appends an index entry and remembers it for the shadowing checks of later files.
cf_file* add_entry(int root_index, int path_type, const ZRK_string& name, uint32_t hash, const ZRK_string& sub_path)
{
	const int number = Num_files;
	cf_file* file = cf_new_file();
	file->name_ext = name;
	file->root_index = root_index;
	file->pathtype_index = path_type;
	file->sub_path = sub_path;

	if (CF_TYPE_SPECIFIED(path_type) && cf_type_has_subdirectories(path_type) &&
		cf_root_at(root_index)->roottype != CF_ROOT_KIND_MEMORY) {
		Shadow_index.add(path_type, name, hash, number, sub_path);
	}
	return file;
}

// ---------------------------------------------------------------------------------------------
// Roots.

cf_root* add_directory_root(const ZRK_string& path, uint32_t flags)
{
	cf_root* root = cf_new_root();
	root->path = with_trailing_separator(path);
	root->roottype = CF_ROOT_KIND_DIRECTORY;
	root->location_flags = flags;
	return root;
}

void cf_add_root_packs(const cf_root& directory_root)
{
	struct Pack {
		ZRK_string path;
		int path_type;
	};
	ZRK_vector<Pack> packs;
	const ZRK_string root_path = directory_root.path;
	const uint32_t flags = directory_root.location_flags;

	for (int type = CF_TYPE_ROOT; type < CF_MAX_PATH_TYPES; ++type) {
		ZRK_string search = root_path;
		if (Pathtypes[type].path[0] != '\0') {
			search += Pathtypes[type].path;
			search += '\\';
		}
		const ZRK_string resolved = cf_engine_path(cf_disk_resolve(search));
		// Both kinds in one listing; the sort below orders them.
		static const char* const PACK_WILDCARDS[] = {"*.kpc", "*.kp"};
		ZRK_vector<cf_disk_entry> found;
		cf_disk_list_any(search, PACK_WILDCARDS, 2, false, found);
		for (const auto& entry : found) {
			packs.push_back({with_trailing_separator(resolved) + entry.name, type});
		}
	}

	std::sort(packs.begin(), packs.end(), [](const Pack& a, const Pack& b) {
		if (a.path_type != b.path_type) {
			return a.path_type < b.path_type;
		}
		const int c = cf_stricmp(a.path.c_str(), b.path.c_str());
		return c != 0 ? c < 0 : a.path < b.path;
	});

	for (const auto& pack : packs) {
		cf_root* root = cf_new_root();
		root->path = pack.path;
		root->roottype = CF_ROOT_KIND_PACK;
		root->location_flags = flags;

		const uint32_t checksum = pack_checksum_once(pack.path);
		outwnd_log("Found root pack '%s' with a checksum of 0x%08x\n", pack.path.c_str(), checksum);
	}
}

bool mod_given()
{
	return Cmdline_mod != nullptr && Cmdline_mod[0] != '\0';
}

void cf_add_mod_roots(const char* base, uint32_t location_flag)
{
	if (!mod_given()) {
		return;
	}
	bool primary = true;
	for (const char* name = Cmdline_mod; *name != '\0'; name += strlen(name) + 1) {
		const bool is_primary = primary;
		primary = false;

		// A mod folder lies inside the directory it is looked for in; a name that would leave it
		// is not used.
		if (cf_path_is_absolute(name) || cf_name_escapes_root(name)) {
			dialogs_report_warning(LOCATION,
				"Mod folder '%s' does not lie inside the game or user directory and is ignored.", name);
			continue;
		}

		ZRK_string path = base;
		if (path.empty() || path.back() != '\\') {
			path += '\\';
		}
		path += name;
		path += '\\';
		std::replace(path.begin(), path.end(), '/', '\\');
		if (path.size() + 1 >= static_cast<size_t>(MAX_PATH_LEN)) {
			dialogs_report_error(LOCATION, "The length of mod directory path '%s' exceeds the maximum of %d!\n",
				path.c_str(), MAX_PATH_LEN);
			continue;
		}

		const uint32_t flags =
			location_flag | (is_primary ? CF_LOCATION_TYPE_PRIMARY_MOD : CF_LOCATION_TYPE_SECONDARY_MODS);
		cf_add_root_packs(*add_directory_root(path, flags));
	}
}

void cf_build_root_list()
{
	const uint32_t no_mod_flag = mod_given() ? 0 : CF_LOCATION_TYPE_PRIMARY_MOD;

	// In portable mode the preferences path is the game directory itself, which comes later.
	if (!os_is_legacy_mode() && !Cmdline_portable_mode && !os_is_portable_mode()) {
		cf_add_mod_roots(Cf_user_dir, CF_LOCATION_ROOT_USER);
		cf_add_root_packs(
			*add_directory_root(Cf_user_dir, CF_LOCATION_ROOT_USER | CF_LOCATION_TYPE_ROOT | no_mod_flag));
	}

	char cwd[4096];
	if (getcwd(cwd, sizeof(cwd)) == nullptr) {
		dialogs_report_error(LOCATION, "Can't get current working directory -- %d", errno);
		return;
	}
	const ZRK_string working = with_trailing_separator(cf_engine_path(cwd));

	if (Cmdline_override_data) {
		cf_add_root_packs(*add_directory_root(working + "_override\\",
			CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_ROOT | CF_LOCATION_TYPE_SECONDARY_MODS));
	}

	cf_add_mod_roots(working.c_str(), CF_LOCATION_ROOT_GAME);
	cf_add_root_packs(*add_directory_root(working, CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_ROOT | no_mod_flag));

	cf_root* memory = cf_new_root();
	memory->roottype = CF_ROOT_KIND_MEMORY;
	memory->location_flags = CF_LOCATION_ROOT_MEMORY | CF_LOCATION_TYPE_ROOT;
}

// ---------------------------------------------------------------------------------------------
// Walking the roots.

void cf_index_directory_root(int root_index)
{
	const ZRK_string root_path = cf_root_at(root_index)->path;
	outwnd_log("Searching root '%s' ... ", root_path.c_str());
	int added = 0;

	for (int type = CF_TYPE_ROOT; type < CF_MAX_PATH_TYPES; ++type) {
		// Pilot files change while the program runs; they are always looked for on disk.
		if (type == CF_TYPE_PLAYERS_SINGLE || type == CF_TYPE_PLAYERS_MULTI) {
			continue;
		}
		const ZRK_string search = root_path + Pathtypes[type].path;
		ZRK_vector<cf_disk_entry> listing;
		cf_disk_list(search, "*.*", cf_type_has_subdirectories(type), listing);
		if (listing.empty()) {
			continue;
		}
		// The entries in listing order, with the shadowing hash of the name each is indexed under
		// (a compressed file's without ".lz41"). The shadowing table is read in no useful order: the
		// slot of an entry a little ahead is fetched while the current one is indexed.
		ZRK_vector<cf_disk_entry> sorted;
		ZRK_vector<uint32_t> hashes;
		{
			const ZRK_vector<uint32_t> order = listing_order(
				listing, [](const cf_disk_entry& e) -> const ZRK_string& { return e.sub_path; },
				[](const cf_disk_entry& e) -> const ZRK_string& { return e.name; });
			sorted.reserve(order.size());
			hashes.reserve(order.size());
			for (const uint32_t index : order) {
				sorted.push_back(std::move(listing[index]));
				std::string_view indexed = sorted.back().name;
				const size_t dot = indexed.rfind('.');
				if (dot != std::string_view::npos && cf_stricmp(sorted.back().name.c_str() + dot, ".lz41") == 0) {
					indexed = indexed.substr(0, dot);
				}
				hashes.push_back(ShadowIndex::hash_of(type, indexed));
			}
		}
		Shadow_index.reserve(sorted.size());
		const ZRK_string directory = with_trailing_separator(cf_engine_path(cf_disk_resolve(search)));

		ZRK_string last_extension;
		bool last_extension_known = false;
		bool last_extension_accepted = false;
		for (size_t position = 0; position < sorted.size(); ++position) {
			if (position + SHADOW_PREFETCH_DISTANCE < sorted.size()) {
				Shadow_index.prefetch(hashes[position + SHADOW_PREFETCH_DISTANCE]);
			}
			const cf_disk_entry& entry = sorted[position];
			ZRK_string name = entry.name;
			size_t dot = name.rfind('.');
			if (dot != ZRK_string::npos && cf_stricmp(name.c_str() + dot, ".lz41") == 0) {
				name.erase(dot);
				dot = name.rfind('.');
			}
			if (dot == ZRK_string::npos) {
				continue;
			}
			const ZRK_string extension = name.substr(dot + 1);
			if (entry.name.size() > MAX_INDEXED_NAME || extension.size() > MAX_INDEXED_EXTENSION) {
				dialogs_report_warning(LOCATION, "Skipping file '%s%s%s': its name is too long to be indexed.",
					directory.c_str(), entry.sub_path.c_str(), entry.name.c_str());
				continue;
			}
			// Neighbouring files mostly share their extension: the answer for the last one is kept.
			if (extension != last_extension || !last_extension_known) {
				last_extension = extension;
				last_extension_known = true;
				last_extension_accepted = cf_type_accepts_extension(type, extension.c_str());
			}
			if (!last_extension_accepted) {
				continue;
			}

			const uint32_t hash = hashes[position];
			cf_warn_if_shadowed(root_index, type, name, hash, entry.sub_path, entry.name.c_str());
			cf_file* file = add_entry(root_index, type, name, hash, entry.sub_path);
			file->write_time = entry.write_time;
			file->size = entry.size;
			file->pack_offset = 0;
			file->real_name.reserve(directory.size() + entry.sub_path.size() + entry.name.size());
			file->real_name.append(directory).append(entry.sub_path).append(entry.name);
			++added;
		}
	}
	outwnd_log("%i files\n", added);
}

struct PendingPackFile {
	ZRK_string name;
	ZRK_string sub_path;
	std::time_t write_time;
	int64_t size;
	int path_type;
	int64_t offset;
};

void cf_flush_pack_files(int root_index, ZRK_vector<PendingPackFile>& pending, int& added)
{
	const ZRK_vector<uint32_t> order = listing_order(
		pending, [](const PendingPackFile& e) -> const ZRK_string& { return e.sub_path; },
		[](const PendingPackFile& e) -> const ZRK_string& { return e.name; });
	ZRK_vector<uint32_t> hashes;
	hashes.reserve(order.size());
	for (const uint32_t index : order) {
		hashes.push_back(ShadowIndex::hash_of(pending[index].path_type, pending[index].name));
	}
	Shadow_index.reserve(pending.size());
	for (size_t position = 0; position < order.size(); ++position) {
		if (position + SHADOW_PREFETCH_DISTANCE < order.size()) {
			Shadow_index.prefetch(hashes[position + SHADOW_PREFETCH_DISTANCE]);
		}
		const PendingPackFile& packed = pending[order[position]];
		const uint32_t hash = hashes[position];
		cf_warn_if_shadowed(root_index, packed.path_type, packed.name, hash, packed.sub_path, nullptr);
		cf_file* file = add_entry(root_index, packed.path_type, packed.name, hash, packed.sub_path);
		file->write_time = packed.write_time;
		file->size = packed.size;
		file->pack_offset = packed.offset;
		++added;
	}
	pending.clear();
}

// A name read from a pack directory: one plain component, never a way out of the pack's tree.
bool pack_name_is_plain(const char* name)
{
	if (name[0] == '\0' || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) {
		return false;
	}
	return strpbrk(name, "\\/:") == nullptr;
}

void cf_index_pack_root(int root_index)
{
	const ZRK_string pack_path = cf_root_at(root_index)->path;
	FILE* fp = cf_disk_fopen(pack_path, "rb");
	if (fp == nullptr) {
		return;
	}
	const int64_t pack_size = cf_stream_length(fp);
	if (pack_size < PACK_MIN_SIZE) {
		outwnd_log("Skipping KP file ('%s') of invalid size...\n", pack_path.c_str());
		fclose(fp);
		return;
	}
	unsigned char header[PACK_HEADER_SIZE];
	if (fread(header, 1, sizeof(header), fp) != sizeof(header)) {
		outwnd_log("Skipping KP file ('%s') because the header could not be read...\n", pack_path.c_str());
		fclose(fp);
		return;
	}
	const int64_t directory_offset = read_le32(header + 8);
	const int32_t num_entries = read_le32(header + 12);
	if (directory_offset < 0 || directory_offset > pack_size || num_entries < 0) {
		outwnd_log("Skipping KP file ('%s') because its directory lies outside the file...\n", pack_path.c_str());
		dialogs_report_warning(LOCATION, "Pack file '%s' is damaged: its directory lies outside the file.",
			pack_path.c_str());
		fclose(fp);
		return;
	}

	outwnd_log("Searching root pack '%s' ... ", pack_path.c_str());
	fseek(fp, static_cast<long>(directory_offset), SEEK_SET);

	ZRK_vector<PendingPackFile> pending;
	pending.reserve(256);
	ZRK_string current_dir;
	ZRK_string sub_path;
	int path_type = CF_TYPE_INVALID;
	int added = 0;
	// Depth inside a refused directory entry: everything below it is ignored.
	int refused_depth = 0;
	int refused = 0;
	ZRK_string first_refused;

	auto refuse = [&](const char* name) {
		if (refused++ == 0) {
			first_refused = current_dir.empty() ? name : current_dir + "\\" + name;
		}
	};

	for (int32_t i = 0; i < num_entries; ++i) {
		unsigned char entry[PACK_ENTRY_SIZE];
		if (fread(entry, 1, sizeof(entry), fp) != sizeof(entry)) {
			outwnd_log("Failed to read file entry (currently in directory %s)!\n", current_dir.c_str());
			break;
		}
		const int64_t offset = read_le32(entry);
		const int64_t size = read_le32(entry + 4);
		char name[PACK_NAME_SIZE];
		memcpy(name, entry + 8, sizeof(name));
		name[PACK_NAME_SIZE - 1] = '\0';
		const std::time_t write_time = static_cast<uint32_t>(read_le32(entry + 40));

		if (size == 0) {
			const bool up = cf_stricmp(name, "..") == 0;
			if (refused_depth > 0) {
				refused_depth += up ? -1 : 1;
				continue;
			}
			if (up) {
				const size_t separator = current_dir.rfind('\\');
				current_dir.erase(separator == ZRK_string::npos ? 0 : separator);
			} else if (!pack_name_is_plain(name)) {
				refuse(name);
				refused_depth = 1;
				continue;
			} else {
				if (!current_dir.empty()) {
					current_dir += '\\';
				}
				current_dir += name;
			}

			const int new_type = cf_path_type_of_directory(current_dir.c_str());
			if (new_type != path_type) {
				cf_flush_pack_files(root_index, pending, added);
			}
			path_type = new_type;
			const size_t type_dir_length = path_type > CF_TYPE_INVALID ? strlen(Pathtypes[path_type].path) : 0;
			if (path_type > CF_TYPE_DATA && current_dir.size() > type_dir_length) {
				sub_path = current_dir.substr(type_dir_length + 1) + "\\";
			} else {
				sub_path.clear();
			}
			continue;
		}

		if (refused_depth > 0 || path_type == CF_TYPE_INVALID) {
			continue;
		}
		// A file's data follows the pack's header; an offset inside the header is damage.
		if (!pack_name_is_plain(name) || size < 0 || offset < PACK_HEADER_SIZE || offset + size > pack_size) {
			refuse(name);
			continue;
		}
		const char* dot = strrchr(name, '.');
		if (dot == nullptr || !cf_type_accepts_extension(path_type, dot)) {
			continue;
		}
		pending.push_back({name, sub_path, write_time, size, path_type, offset});
	}

	cf_flush_pack_files(root_index, pending, added);
	fclose(fp);
	outwnd_log("%i files\n", added);

	if (refused > 0) {
		dialogs_report_warning(LOCATION,
			"Pack file '%s' holds %d entries whose names or data would lie outside the pack; they are ignored "
			"(the first is '%s').",
			pack_path.c_str(), refused, first_refused.c_str());
	}
}

void cf_index_memory_root(int root_index)
{
	outwnd_log("Searching memory root ... ");
	const std::time_t now = std::time(nullptr);
	int added = 0;
	for (size_t i = 0; i < Num_default_files; ++i) {
		const default_file& def = Default_files[i];
		const char* directory = def.path != nullptr ? def.path : "";
		int path_type = -1;
		for (int type = CF_TYPE_ROOT; type < CF_MAX_PATH_TYPES; ++type) {
			if (strcmp(Pathtypes[type].path, directory) == 0) {
				path_type = type;
				break;
			}
		}
		HCO_ASSERT_MSG(path_type != -1, "Default file '%s%s%s' does not use a valid path type!", directory, "\\",
			def.filename);

		cf_file* file = add_entry(root_index, path_type, def.filename, 0, "");
		file->write_time = now;
		file->size = static_cast<int64_t>(def.size);
		file->data = def.contents;
		++added;
	}
	outwnd_log("%i files\n", added);
}

void cf_index_all_roots()
{
	Num_files = 0;
	Shadow_index.clear();

	for (int i = 0; i < Num_roots; ++i) {
		switch (cf_root_at(i)->roottype) {
		case CF_ROOT_KIND_DIRECTORY:
			cf_index_directory_root(i);
			break;
		case CF_ROOT_KIND_PACK:
			cf_index_pack_root(i);
			break;
		case CF_ROOT_KIND_MEMORY:
			cf_index_memory_root(i);
			break;
		default:
			break;
		}
	}

	Shadow_index.release();

	if (!Shadowed_critical_files.empty()) {
		ZRK_string names;
		for (size_t i = 0; i < Shadowed_critical_files.size() && i < SHADOWED_NAMES_SHOWN; ++i) {
			names += Shadowed_critical_files[i] + "\n";
		}
		dialogs_report_warning(LOCATION,
			"Some critical files might be shadowed! Please check the debug log for details.\n\n%zu file(s) "
			"detected, including:\n%s",
			Shadowed_critical_files.size(), names.c_str());
		Shadowed_critical_files.clear();
	}
}

// The CRC table extended for eight bytes a step: entry [k][b] is the effect of byte b followed by
// k zero bytes. Filled with the byte table.
uint32_t Crc32_slices[8][256];

void fill_crc32_table()
{
	for (uint32_t i = 0; i < 256; ++i) {
		uint32_t value = i;
		for (int bit = 0; bit < 8; ++bit) {
			value = (value & 1) != 0 ? (value >> 1) ^ 0xEDB88320u : value >> 1;
		}
		Cf_crc32_table[i] = value;
		Crc32_slices[0][i] = value;
	}
	for (int k = 1; k < 8; ++k) {
		for (uint32_t i = 0; i < 256; ++i) {
			const uint32_t previous = Crc32_slices[k - 1][i];
			Crc32_slices[k][i] = (previous >> 8) ^ Crc32_slices[0][previous & 0xFF];
		}
	}
}

// The byte-by-byte CRC update, eight bytes a step; the same value.
uint32_t crc32_update(uint32_t crc, const unsigned char* bytes, size_t size)
{
	for (; size >= 8; bytes += 8, size -= 8) {
		const uint32_t low = (static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
								 (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24)) ^
			crc;
		const uint32_t high = static_cast<uint32_t>(bytes[4]) | (static_cast<uint32_t>(bytes[5]) << 8) |
			(static_cast<uint32_t>(bytes[6]) << 16) | (static_cast<uint32_t>(bytes[7]) << 24);
		crc = Crc32_slices[7][low & 0xFF] ^ Crc32_slices[6][(low >> 8) & 0xFF] ^ Crc32_slices[5][(low >> 16) & 0xFF] ^
			Crc32_slices[4][low >> 24] ^ Crc32_slices[3][high & 0xFF] ^ Crc32_slices[2][(high >> 8) & 0xFF] ^
			Crc32_slices[1][(high >> 16) & 0xFF] ^ Crc32_slices[0][high >> 24];
	}
	for (size_t i = 0; i < size; ++i) {
		crc = (crc >> 8) ^ Cf_crc32_table[(crc ^ bytes[i]) & 0xFF];
	}
	return crc;
}

// The checksums of the packs seen so far, each with what identifies the pack's contents on disk;
// a pack whose identity is unchanged at the next index build is not read again.
struct PackChecksumEntry {
	dev_t device;
	ino_t inode;
	off_t size;
	timespec modified;
	timespec changed;
	uint32_t checksum;
};
ZRK_unordered_map<ZRK_string, PackChecksumEntry> Pack_checksums;

uint32_t pack_checksum_once(const ZRK_string& pack_path)
{
	struct stat info;
	const bool known = ::stat(cf_disk_resolve(pack_path).c_str(), &info) == 0;
	if (known) {
		const auto found = Pack_checksums.find(pack_path);
		if (found != Pack_checksums.end()) {
			const PackChecksumEntry& entry = found->second;
			if (entry.device == info.st_dev && entry.inode == info.st_ino && entry.size == info.st_size &&
				entry.modified.tv_sec == info.st_mtim.tv_sec && entry.modified.tv_nsec == info.st_mtim.tv_nsec &&
				entry.changed.tv_sec == info.st_ctim.tv_sec && entry.changed.tv_nsec == info.st_ctim.tv_nsec) {
				return entry.checksum;
			}
		}
	}
	uint32_t checksum = 0;
	cf_pack_checksum(pack_path.c_str(), &checksum);
	if (known) {
		Pack_checksums[pack_path] = {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim, checksum};
	}
	return checksum;
}

} // namespace

// ---------------------------------------------------------------------------------------------

cf_root* cf_new_root()
{
	const int number = Num_roots;
	const size_t block = static_cast<size_t>(number / ROOT_BLOCK_SIZE);
	if (block >= Root_blocks.size()) {
		Root_blocks.emplace_back(new cf_root[ROOT_BLOCK_SIZE]);
	}
	++Num_roots;
	cf_root* root = &Root_blocks[block][number % ROOT_BLOCK_SIZE];
	*root = cf_root();
	return root;
}

cf_root* cf_root_at(int number)
{
	if (number < 0 || number >= Num_roots) {
		return nullptr;
	}
	const size_t block = static_cast<size_t>(number / ROOT_BLOCK_SIZE);
	HCO_ASSERT_MSG(block < Root_blocks.size(), "Root index is outside of block range!");
	if (block >= Root_blocks.size()) {
		return nullptr;
	}
	return &Root_blocks[block][number % ROOT_BLOCK_SIZE];
}

cf_file* cf_new_file()
{
	const int number = Num_files;
	const size_t block = static_cast<size_t>(number / FILE_BLOCK_SIZE);
	if (block >= File_blocks.size()) {
		if (File_blocks.size() == File_blocks.capacity()) {
			File_blocks.reserve(File_blocks.capacity() + FILE_BLOCK_LIST_STEP);
		}
		File_blocks.emplace_back(new cf_file[FILE_BLOCK_SIZE]);
	}
	++Num_files;
	cf_file* file = &File_blocks[block][number % FILE_BLOCK_SIZE];
	*file = cf_file();
	return file;
}

cf_file* cf_file_at(int number)
{
	if (number < 0 || number >= Num_files) {
		return nullptr;
	}
	const size_t block = static_cast<size_t>(number / FILE_BLOCK_SIZE);
	HCO_ASSERT_MSG(block < File_blocks.size(), "File index is outside of block range!");
	if (block >= File_blocks.size()) {
		return nullptr;
	}
	return &File_blocks[block][number % FILE_BLOCK_SIZE];
}

int cf_num_roots()
{
	return Num_roots;
}

int cf_num_files()
{
	return Num_files;
}

bool cfile_is_initialized()
{
	return Cfile_inited;
}

int cfile_init(const char* exe_path)
{
	// Scrambled tables inside the packs need the key before anything is read.
	scramble_key_init();

	if (Cfile_inited) {
		return 0;
	}

	char path[MAX_PATH_LEN];
	safe_strncpy(LOCATION, path, sizeof(path), exe_path != nullptr ? exe_path : "", sizeof(path) - 1);
	std::replace(path, path + strlen(path), '/', '\\');

	// A drive root holds no game: fewer than three components ("C:", "game.exe") is refused. Here a
	// leading separator, the system's root, takes the drive's place.
	int components = path[0] == '\\' ? 1 : 0;
	for (const char* p = path; *p != '\0'; ++p) {
		if (*p != '\\' && (p == path || p[-1] == '\\')) {
			++components;
		}
	}
	if (components < 3) {
		dialogs_show_message(0, "Halcyra2/Mivrel2 cannot be run from a drive root directory!");
		return 1;
	}

	Cfile_inited = true;

	char* last_separator = strrchr(path, '\\');
	if (last_separator != nullptr) {
		*last_separator = '\0';
	}
	cf_chdir(path);
	bounded_strcpy(LOCATION, Cf_game_dir, path);
	bounded_strcpy(LOCATION, Cf_user_dir, os_path_in_preferences("").c_str());

	cf_reset_blocks();
	fill_crc32_table();
	cf_rebuild_index();
	return 0;
}

void cfile_close()
{
	for (auto& block : Cfile_block_pool) {
		if (block.in_use) {
			cfclose(&block);
		}
	}
	clear_roots_and_files();
	release_files();
	Shadowed_critical_files.clear();
	Pack_checksums.clear();
	Cf_game_dir[0] = '\0';
	Cf_user_dir[0] = '\0';
	Cfile_inited = false;
}

void cf_rebuild_index()
{
	const CfResolveCache resolutions;
	clear_roots_and_files();
	outwnd_log("Building file index...\n");
	cf_build_root_list();
	cf_index_all_roots();
	outwnd_log("Found %d roots and %d files.\n", Num_roots, Num_files);
}

bool cf_location_matches(uint32_t root_flags, uint32_t wanted_flags)
{
	HCO_ASSERT_MSG((root_flags & CF_LOCATION_ROOT_MASK) != 0, "check_flags must have a valid root value");
	HCO_ASSERT_MSG((root_flags & CF_LOCATION_TYPE_MASK) != 0, "check_flags must have a valid type value");
	const bool root_ok = (wanted_flags & CF_LOCATION_ROOT_MASK) == 0 || (wanted_flags & root_flags & CF_LOCATION_ROOT_MASK) != 0;
	const bool type_ok = (wanted_flags & CF_LOCATION_TYPE_MASK) == 0 || (wanted_flags & root_flags & CF_LOCATION_TYPE_MASK) != 0;
	return root_ok && type_ok;
}

int cf_path_type_of_directory(const char* directory)
{
	ZRK_string dir = directory != nullptr ? directory : "";
	std::replace(dir.begin(), dir.end(), '/', '\\');
	const size_t first = dir.find_first_not_of('\\');
	if (first == ZRK_string::npos) {
		return CF_TYPE_ROOT;
	}
	dir = dir.substr(first, dir.find_last_not_of('\\') - first + 1);

	int path_type = CF_TYPE_INVALID;
	for (int type = CF_TYPE_DATA; type < CF_MAX_PATH_TYPES; ++type) {
		const char* type_dir = Pathtypes[type].path;
		// "data" must match exactly; any other directory is a case-insensitive prefix.
		const bool matches = type == CF_TYPE_DATA ? dir == type_dir
												  : cf_strnicmp(dir.c_str(), type_dir, strlen(type_dir)) == 0;
		if (matches) {
			path_type = type;
		}
	}
	return path_type;
}

bool cf_type_accepts_extension(int path_type, const char* extension)
{
	if (!CF_TYPE_SPECIFIED(path_type) || extension == nullptr) {
		return false;
	}
	char lowered[128];
	bounded_strcpy(LOCATION, lowered, extension);
	for (char* p = lowered; *p != '\0'; ++p) {
		if (*p >= 'A' && *p <= 'Z') {
			*p = static_cast<char>(*p - 'A' + 'a');
		}
	}
	return strstr(Pathtypes[path_type].extensions, lowered) != nullptr;
}

bool cf_type_has_subdirectories(int path_type)
{
	switch (path_type) {
	case CF_TYPE_ROOT:
	case CF_TYPE_DATA:
	case CF_TYPE_VOICE:
	case CF_TYPE_PLAYERS:
	case CF_TYPE_PLAYERS_SINGLE:
	case CF_TYPE_PLAYERS_MULTI:
	case CF_TYPE_PLAYERS_PRESETS:
		return false;
	default:
		return CF_TYPE_SPECIFIED(path_type);
	}
}

bool cf_pack_checksum(const char* pack_path, uint32_t* checksum)
{
	if (checksum == nullptr) {
		Int3(LOCATION);
		return false;
	}
	*checksum = 0;
	FILE* fp = cf_disk_fopen(pack_path, "rb");
	if (fp == nullptr) {
		return false;
	}
	const int64_t size = std::min(cf_stream_length(fp), PACK_CHECKSUM_MAX_SIZE);
	// A pack this small has nothing after the skipped header bytes: its checksum stays 0.
	if (size <= PACK_CHECKSUM_HEADER_OFFSET) {
		fclose(fp);
		return true;
	}
	int64_t remaining = size - PACK_CHECKSUM_HEADER_OFFSET;
	fseek(fp, -static_cast<long>(remaining), SEEK_END);

	uint32_t crc = 0;
	std::unique_ptr<unsigned char[]> chunk(new unsigned char[PACK_CHECKSUM_CHUNK]);
	while (remaining > 0) {
		const size_t wanted = static_cast<size_t>(std::min<int64_t>(remaining, PACK_CHECKSUM_CHUNK));
		const size_t got = fread(chunk.get(), 1, wanted, fp);
		crc = crc32_update(crc, chunk.get(), got);
		if (got != wanted) {
			break;
		}
		remaining -= static_cast<int64_t>(got);
	}
	fclose(fp);
	*checksum = crc;
	return true;
}
