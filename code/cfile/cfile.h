#pragma once
// The virtual file system every file of the engine and the editor goes through: the search roots
// (game, user, mod and override directories, their .kp/.kpc packs and the built-in files), the one
// file index over them, lookups and file lists by path type, and CFILE handles that read loose,
// packed, built-in and LZ41-compressed files alike.

#include "globalincs/types.h"

#include <cstdint>
#include <ctime>
#include <exception>

// Path types: every file is named by (name, path type); the type gives the directory below a root
// and the extensions that are indexed there.
constexpr int CF_TYPE_ANY = -1;
constexpr int CF_TYPE_INVALID = 0;
constexpr int CF_TYPE_ROOT = 1;
constexpr int CF_TYPE_DATA = 2;
constexpr int CF_TYPE_MAPS = 3;
constexpr int CF_TYPE_TEXT = 4;
constexpr int CF_TYPE_MODELS = 5;
constexpr int CF_TYPE_TABLES = 6;
constexpr int CF_TYPE_SOUNDS = 7;
constexpr int CF_TYPE_VOICE = 8;
constexpr int CF_TYPE_VOICE_BRIEFING = 9;
constexpr int CF_TYPE_VOICE_COMMAND_BRIEFINGS = 10;
constexpr int CF_TYPE_VOICE_DEBRIEFING = 11;
constexpr int CF_TYPE_VOICE_PERSONAS = 12;
constexpr int CF_TYPE_VOICE_SPECIAL = 13;
constexpr int CF_TYPE_VOICE_TRAINING = 14;
constexpr int CF_TYPE_MUSIC = 15;
constexpr int CF_TYPE_MOVIES = 16;
constexpr int CF_TYPE_INTERFACE = 17;
constexpr int CF_TYPE_FONTS = 18;
constexpr int CF_TYPE_EFFECTS = 19;
constexpr int CF_TYPE_HUD = 20;
constexpr int CF_TYPE_PLAYERS = 21;
constexpr int CF_TYPE_PLAYERS_IMAGES = 22;
constexpr int CF_TYPE_PLAYERS_SQUADS = 23;
constexpr int CF_TYPE_PLAYERS_SINGLE = 24;
constexpr int CF_TYPE_PLAYERS_MULTI = 25;
constexpr int CF_TYPE_PLAYERS_PRESETS = 26;
constexpr int CF_TYPE_CACHE = 27;
constexpr int CF_TYPE_MULTIDATA = 28;
constexpr int CF_TYPE_MISSIONS = 29;
constexpr int CF_TYPE_CONFIG = 30;
constexpr int CF_TYPE_DEMOS = 31;
constexpr int CF_TYPE_CBANIMS = 32;
constexpr int CF_TYPE_INTELANIMS = 33;
constexpr int CF_TYPE_SCRIPTS = 34;
constexpr int CF_TYPE_FICTION = 35;
constexpr int CF_TYPE_MIVRELDOCS = 36;
constexpr int CF_MAX_PATH_TYPES = 37;

#define CF_TYPE_SPECIFIED(path_type) (((path_type) > CF_TYPE_INVALID) && ((path_type) < CF_MAX_PATH_TYPES))

// Location flags: the low half says where a root lies, the high half what kind of root it is.
constexpr uint32_t CF_LOCATION_ROOT_GAME = 0x1;
constexpr uint32_t CF_LOCATION_ROOT_USER = 0x2;
constexpr uint32_t CF_LOCATION_ROOT_MEMORY = 0x4;
constexpr uint32_t CF_LOCATION_ROOT_MASK = 0xFFFF;
constexpr uint32_t CF_LOCATION_TYPE_ROOT = 0x10000;
constexpr uint32_t CF_LOCATION_TYPE_PRIMARY_MOD = 0x20000;
constexpr uint32_t CF_LOCATION_TYPE_SECONDARY_MODS = 0x40000;
constexpr uint32_t CF_LOCATION_TYPE_MASK = 0xFFFF0000;
constexpr uint32_t CF_LOCATION_ANY = 0xFFFFFFFF;

constexpr int CF_ROOT_KIND_DIRECTORY = 0;
constexpr int CF_ROOT_KIND_PACK = 1;
constexpr int CF_ROOT_KIND_MEMORY = 2;

constexpr int CF_SORT_NONE = 0;
constexpr int CF_SORT_NAME = 1;
constexpr int CF_SORT_TIME = 2;
constexpr int CF_SORT_REVERSE = 3;

// Names in lists and localised names: 31 characters and the terminator.
constexpr int MAX_FILENAME_LEN = 32;
// Paths in the fixed buffers of the file system: 255 characters and the terminator.
constexpr int MAX_PATH_LEN = 256;

// Handles come from a fixed pool; a 65th open file is refused.
constexpr int MAX_CFILE_BLOCKS = 64;

struct cf_pathtype {
	int index;
	// Relative to a root, '\' separated, no separator at either end; empty for the root itself.
	const char* path;
	// Space-separated, with their dots, lower case.
	const char* extensions;
	int parent_index;
};

extern const cf_pathtype Pathtypes[CF_MAX_PATH_TYPES];

// The directory of the executable (the game directory) and the user's preferences directory.
extern char Cf_game_dir[MAX_PATH_LEN];
extern char Cf_user_dir[MAX_PATH_LEN];

// Where a lookup found a file. A not-found result has empty strings and zeros.
struct cf_location {
	bool found = false;
	// The file's name with extension, as found.
	ZRK_string name_ext;
	// What to open: a loose file's path on disk (which may end in ".lz41"), the pack's path for a
	// packed file, or for a built-in file its type directory, sub path and name (only for messages).
	ZRK_string full_name;
	// Bytes as stored.
	uint64_t size = 0;
	// Offset inside the pack; 0 for other files.
	uint64_t offset = 0;
	// Seconds since 1970; 0 when unknown.
	std::time_t m_time = 0;
	// Contents of a built-in file.
	const void* data = nullptr;
	// For the multi-extension lookup: which extension matched, -1 when none did.
	int extension_index = -1;
};

struct CFILE;

namespace cfile {

class cfile_error : public std::exception {
  public:
	explicit cfile_error(ZRK_string message) : m_message(std::move(message)) {}
	const char* what() const noexcept override { return m_message.c_str(); }

  private:
	ZRK_string m_message;
};

// Thrown when a read would pass the limit set with cf_set_read_limit.
class max_read_length : public cfile_error {
  public:
	using cfile_error::cfile_error;
};

} // namespace cfile

// ---------------------------------------------------------------------------------------------
// Start-up, roots and the file index.

// Builds the roots and the index; the executable's directory becomes the working directory.
// 0 on success or when already initialised, 1 when the executable lies in a drive root.
int cfile_init(const char* exe_path);
// Closes every open file and forgets roots and index; cfile_init may then run again.
void cfile_close();
bool cfile_is_initialized();
// Drops every root and index entry and builds them again from disk.
void cf_rebuild_index();

int cf_num_roots();
int cf_num_files();

// Whether a root with these flags is one the wanted flags ask for.
bool cf_location_matches(uint32_t root_flags, uint32_t wanted_flags);

// The path type whose directory a pack directory path names; 0 when none does.
int cf_path_type_of_directory(const char* directory);
bool cf_type_accepts_extension(int path_type, const char* extension);
bool cf_type_has_subdirectories(int path_type);

// CRC of a pack file's last bytes (at most 2 MiB), logged when the pack becomes a root.
bool cf_pack_checksum(const char* pack_path, uint32_t* checksum);

// ---------------------------------------------------------------------------------------------
// Lookup and file lists.

// The next list call passes each candidate's name (with extension) to this filter and keeps the
// names it returns non-zero for; every list call clears it.
extern int (*Get_file_list_filter)(const char* filename);
// While set, list calls leave out files that lie inside packs.
extern bool File_list_skip_packs;

cf_location cf_find_file_location(const char* filespec, int path_type, uint32_t location_flags = CF_LOCATION_ANY);
// The highest-precedence root holding the base name under any of the extensions wins; within it
// the earliest extension of the list.
cf_location cf_find_file_location_ext(const char* filename, int ext_num, const char** ext_list, int path_type);
// The name with the current language's directory inserted when such a file exists, else the name.
ZRK_string cf_find_localized_file(const char* filename, int path_type, int ext_num = 0,
	const char** ext_list = nullptr);

// The path at which a file of the type would be created (in the first directory root matching
// the flags). False only when no root matches and no name was given.
bool cf_create_default_path_string(ZRK_string& path, int path_type, const char* filename = nullptr,
	uint32_t location_flags = CF_LOCATION_ANY);

bool cf_exists(const char* filespec, int path_type);
// Found as a loose or built-in file (not inside a pack).
bool cf_exists_outside_packs(const char* filespec, int path_type);
bool cf_exists_ext(const char* filename, int path_type, int ext_num, const char** ext_list);

// Names (without extension) of the files of a type matching the filter (such as "*.tbl", or
// "*\*.tbl" for files in any subdirectory, named with their sub path). Returns the count.
int cf_get_file_list(ZRK_vector<ZRK_string>& list, int path_type, const char* filter, int sort = CF_SORT_NONE,
	ZRK_vector<std::time_t>* info = nullptr, uint32_t location_flags = CF_LOCATION_ANY);
// The same into a caller array of at most max names, each a new allocation the caller frees.
int cf_get_file_list(int max, char** list, int path_type, const char* filter, int sort = CF_SORT_NONE,
	std::time_t* info = nullptr, uint32_t location_flags = CF_LOCATION_ANY);
// Names of at most 31 characters into fixed slots; list, when given, is pointed at the slots.
int cf_get_file_list_preallocated(int max, char arr[][MAX_FILENAME_LEN], char** list, int path_type,
	const char* filter, int sort = CF_SORT_NONE, uint32_t location_flags = CF_LOCATION_ANY);

void cf_sort_filenames(ZRK_vector<ZRK_string>& list, int sort, ZRK_vector<std::time_t>* info = nullptr);
void cf_sort_filenames(int n, char** list, int sort, std::time_t* info = nullptr);

// ---------------------------------------------------------------------------------------------
// Open files. The opener's source file and line are recorded (pass LOCATION).

CFILE* cfopen(const char* source_file, int line, const char* filename, const char* mode,
	int path_type = CF_TYPE_ANY, bool localize = false, uint32_t location_flags = CF_LOCATION_ANY);
CFILE* cfopen_special(const char* source_file, int line, const cf_location& location, const char* mode,
	int path_type);
int cfclose(CFILE* file);

int cfread(void* buffer, int elsize, int nelem, CFILE* file);
// origin: 0 from the start, 1 from the current position, 2 from the end. 0 on success.
int cfseek(CFILE* file, int offset, int origin);
int cftell(CFILE* file);
bool cfeof(CFILE* file);
int cfilelength(CFILE* file);
// A line of at most n - 1 characters (the newline kept, carriage returns dropped); null at the
// end of the file before any character.
char* cfgets(char* buffer, int n, CFILE* file);
int cfputs(const char* text, CFILE* file);
int cfflush(CFILE* file);
// Reads may go at most length bytes beyond the current position (cfile::max_read_length is thrown
// otherwise); 0 removes the limit.
void cf_set_read_limit(CFILE* file, size_t length);
const void* cf_get_data(CFILE* file);
int cf_get_dir_type(CFILE* file);
const char* cf_get_filename(CFILE* file);
// Logs the opener of every file still open.
void cf_print_open_files();

// ---------------------------------------------------------------------------------------------
// Typed reads and writes (little-endian). Reads give 0 (or the default) when the value is missing.

char cfread_char(CFILE* file);
ubyte cfread_ubyte(CFILE* file);
short cfread_short(CFILE* file);
ushort cfread_ushort(CFILE* file);
int cfread_int(CFILE* file);
uint cfread_uint(CFILE* file);
float cfread_float(CFILE* file, float default_value = 0.0f);

// Any vector record with float members x, y, z; a component that cannot be read is 0.
template <typename Vector>
void cfread_vector(Vector* vec, CFILE* file)
{
	vec->x = cfread_float(file, 0.0f);
	vec->y = cfread_float(file, 0.0f);
	vec->z = cfread_float(file, 0.0f);
}

// Writes give the number of values written (1 or 0), or -1 for a built-in file.
int cfwrite(const void* buffer, int elsize, int count, CFILE* file);
int cfwrite_char(char value, CFILE* file);
int cfwrite_ubyte(ubyte value, CFILE* file);
int cfwrite_short(short value, CFILE* file);
int cfwrite_ushort(ushort value, CFILE* file);
int cfwrite_int(int value, CFILE* file);
int cfwrite_uint(uint value, CFILE* file);
int cfwrite_float(float value, CFILE* file);

// NUL-terminated strings.
int cfwrite_string(const char* text, CFILE* file);
// Reads up to the stored NUL; the buffer always ends in a NUL, and the rest of a longer stored
// string is consumed.
int cfread_string(char* buffer, int n, CFILE* file);

// Length-prefixed strings: a 4-byte length, then the bytes.
int cfwrite_string_len(const char* text, CFILE* file);
void cfread_string_len(ZRK_string& text, CFILE* file);
void cfread_string_len(char* buffer, int size, CFILE* file);

// ---------------------------------------------------------------------------------------------
// Checksums, used to compare files between machines.

ushort cf_add_chksum_short(ushort seed, const void* buffer, int size);
uint cf_add_chksum_long(uint seed, const void* buffer, size_t size);
int cf_chksum_short(const char* filename, ushort* chksum, int path_type = CF_TYPE_ANY);
int cf_chksum_short(CFILE* file, ushort* chksum);
int cf_chksum_long(const char* filename, uint* chksum);

// ---------------------------------------------------------------------------------------------
// Directory operations inside a path type's writable directory.

void cf_create_directory(int path_type, uint32_t location_flags = CF_LOCATION_ANY);
bool cf_delete(const char* filename, int path_type, uint32_t location_flags = CF_LOCATION_ANY);
// 0 done, 1 access denied, 2 any other failure.
int cf_rename(const char* old_name, const char* new_name, int path_type);
// The system access test (0 when allowed); mode as for access().
int cf_access(const char* filename, int path_type, int mode);
// The name with the extension appended unless it already ends in it. The result is a shared
// buffer that the next call overwrites.
char* cf_add_ext(const char* filename, const char* ext);

// 0 done, 2 the directory could not be entered.
int cf_chdir(const char* new_dir, const char* cur_dir = nullptr);
int cf_push_multidata_dir();
// -1 when nothing was pushed.
int cf_pop_dir();
// Deletes the writable files of the multidata directory; returns how many it tried.
int cf_flush_multidata();
