#include "localization/strings_walk.h"

#include "globalincs/systemvars.h"
#include "mod_table/mod_table.h"
#include "localization/localize.h"
#include "parse/parselo.h"
#include "playerman/player.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace test {

namespace {

// The tags that stand for reserved characters: a text holding one cannot be told, once saved,
// from a text holding the character.
const char* const Escape_tags[] = {"$quote", "$semicolon", "$slash", "$backslash"};

// Lines longer than this are cut: the readers' own limits lie far below.
constexpr size_t MAX_LINE = 6000;
constexpr size_t MAX_LINES = 256;

void reset_localization_state()
{
	Lcl_languages.clear();
	Lcl_current_lang = 0;
	Lcl_special_char_base = 0;
	Lcl_is_french = Lcl_is_german = Lcl_is_polish = 0;
	Lcl_xstr_table.clear();
	Lcl_external_tables[0].clear();
	Lcl_external_tables[1].clear();
	Lcl_xstr_mismatch_watch = nullptr;
}

// A heap buffer of exactly `size` bytes, so that the address sanitizer sees any byte written past it.
std::unique_ptr<char[]> exact_buffer(const std::string& contents, size_t size)
{
	std::unique_ptr<char[]> buffer(new char[size]);
	const size_t count = std::min(contents.size(), size - 1);
	memcpy(buffer.get(), contents.data(), count);
	buffer[count] = '\0';
	return buffer;
}

bool holds_escape_tag(const std::string& text)
{
	for (const char* tag : Escape_tags) {
		if (text.find(tag) != std::string::npos) {
			return true;
		}
	}
	return false;
}

std::string check_line(const std::string& line, bool force)
{
	// The XSTR form: the string reader, and the buffer reader with room to spare, agree.
	ZRK_string text;
	ZRK_string result;
	int id = 0;
	const bool read = lcl_parse_xstr_form(line, text, result, &id, force);

	const size_t roomy = LCL_TEXT_BUFFER_SIZE * 2;
	auto buffer_text = exact_buffer("", LCL_TEXT_BUFFER_SIZE);
	auto buffer_result = exact_buffer("", roomy + 1);
	int buffer_id = 0;
	const bool buffer_read =
		lcl_parse_xstr_form_buffer(line.c_str(), buffer_text.get(), buffer_result.get(), roomy, &buffer_id, force);
	if (line.size() < LCL_TEXT_BUFFER_SIZE) {
		if (read != buffer_read || id != buffer_id || result != buffer_result.get() ||
			(read && text != buffer_text.get())) {
			return "the XSTR form readers disagree on: " + line;
		}
	}

	// Results cut to small buffers stay inside them.
	for (size_t length : {size_t(0), size_t(1), size_t(7), size_t(31)}) {
		auto small = exact_buffer("", length + 1);
		lcl_parse_xstr_form_buffer(line.c_str(), buffer_text.get(), small.get(), length, nullptr, force);
		lcl_resolve_xstr_text_buffer(line.c_str(), small.get(), length, nullptr);
		auto tags = exact_buffer(line, length + 1);
		lcl_replace_tags_buffer(tags.get(), length);
		auto escaped = exact_buffer(line, length + 1);
		lcl_escape_for_save_buffer(escaped.get(), length);
	}

	ZRK_string resolved;
	lcl_resolve_xstr_text(line, resolved, &id);
	ZRK_string tagged = line;
	lcl_replace_tags(tagged, false);

	// The editor saves a text escaped and reads it back unescaped: the text must come back as it
	// was, unless it held a tag itself.
	if (Mivrel_running && !holds_escape_tag(line)) {
		ZRK_string saved = line;
		lcl_escape_for_save(saved);
		if (saved.find_first_of("\";/\\") != ZRK_string::npos) {
			return "escaping left a reserved character in: " + line;
		}
		ZRK_string loaded = saved;
		lcl_replace_tags(loaded, true);
		if (loaded != line) {
			return "the escaped text does not read back: " + line;
		}
	}
	return "";
}

} // namespace

std::string strings_walk(const uint8_t* data, size_t size, const std::string& file_path)
{
	if (size == 0) {
		return "";
	}
	const uint8_t modes = data[0];
	const bool external = (modes & 1) != 0;
	const int language_choice = (modes >> 1) & 3;
	const bool force = (modes & 8) != 0;
	const bool old_editor = Mivrel_running;
	const bool old_unicode = Unicode_text_mode;
	Mivrel_running = (modes & 16) != 0;
	Unicode_text_mode = (modes & 32) != 0;
	const std::string contents(reinterpret_cast<const char*>(data + 1), size - 1);

	FILE* file = fopen(file_path.c_str(), "wb");
	if (file != nullptr) {
		fwrite(contents.data(), 1, contents.size(), file);
		fclose(file);
	}

	static player pilot;
	strcpy(pilot.callsign, "Pilot$callsign");
	player* const old_player = Player;
	Player = &pilot;
	const bool old_inited = Xstr_inited;
	Xstr_inited = true;
	reset_localization_state();

	lcl_read_language_list(file_path.c_str());
	if (Lcl_languages.empty()) {
		Lcl_languages.assign(Lcl_builtin_languages, Lcl_builtin_languages + LCL_NUM_BUILTIN_LANGUAGES);
	}
	const int count = static_cast<int>(Lcl_languages.size());
	const int languages[] = {0, count > 1 ? 1 : 0, LCL_UNTRANSLATED, count - 1};
	lcl_select_language(languages[language_choice]);
	if (external) {
		lcl_read_external_table(file_path.c_str());
	} else {
		lcl_read_xstr_table(file_path.c_str());
	}

	for (const auto& entry : Lcl_xstr_table) {
		lcl_get_xstr("untranslated", entry.first, force);
		lcl_get_xstr_offsets(entry.first, false);
		lcl_get_xstr_offsets(entry.first, true);
	}

	std::string problem;
	size_t start = 0;
	for (size_t lines = 0; start <= contents.size() && lines < MAX_LINES && problem.empty(); ++lines) {
		size_t end = contents.find_first_of(std::string("\n\0", 2), start);
		if (end == std::string::npos) {
			end = contents.size();
		}
		problem = check_line(contents.substr(start, std::min(end - start, MAX_LINE)), force);
		start = end + 1;
	}

	reset_localization_state();
	Xstr_inited = old_inited;
	Player = old_player;
	Mivrel_running = old_editor;
	Unicode_text_mode = old_unicode;
	Mp = nullptr;
	rewind_parse(nullptr);
	return problem;
}

} // namespace test
