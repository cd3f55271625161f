#include "graphics/shader_preprocess.h"

#include "cfile/cfile.h"
#include "def_files/def_files.h"
#include "graphics/2d.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <charconv>
#include <cstring>
#include <sstream>
#include <strings.h>

bool& Use_external_shaders = Enable_external_shaders;
float& Global_far_z = Max_draw_distance;

namespace {

const char INCLUDE[] = "#include";
const char CONDITIONAL_INCLUDE[] = "#conditional_include";
const char PREDEFINE[] = "#predefine";
const char PREREPLACE[] = "#prereplace";

template <size_t N>
constexpr size_t directive_length(const char (&)[N])
{
	return N - 1;
}

// Calls the function with each line of the text, without its "\n", numbered from 1.
template <typename F>
void for_each_line(const ZRK_string& source, F&& function)
{
	std::istringstream stream(source);
	ZRK_string line;
	int number = 0;
	while (std::getline(stream, line)) {
		function(line, ++number);
	}
}

// The renderer capability of that name, in any letter case; false when there is none.
bool find_capability(const ZRK_string& name, gr_capability& capability)
{
	for (int value = 0; value <= static_cast<int>(gr_capability::CAPABILITY_FSR); ++value) {
		const auto candidate = static_cast<gr_capability>(value);
		const char* candidate_name = gr_capability_name(candidate);
		if (strcmp(candidate_name, "Invalid Capability") != 0 && strcasecmp(candidate_name, name.c_str()) == 0) {
			capability = candidate;
			return true;
		}
	}
	return false;
}

class IncludeResolver {
  public:
	explicit IncludeResolver(std::ostringstream& output) : m_output(output) {}

	void process(const ZRK_string& filename, const ZRK_string& source)
	{
		m_stack.push_back(filename);
		const int source_number = m_counter + 1;
		for_each_line(source, [&](const ZRK_string& line, int number) { processLine(filename, line, number, source_number); });
		m_stack.pop_back();
	}

  private:
	void processLine(const ZRK_string& filename, const ZRK_string& line, int number, int source_number)
	{
		const size_t conditional = line.size() >= directive_length(CONDITIONAL_INCLUDE)
									   ? line.find(CONDITIONAL_INCLUDE)
									   : ZRK_string::npos;
		if (conditional != ZRK_string::npos) {
			size_t name_start = 0;
			if (conditionHolds(filename, line, number, conditional, name_start)) {
				include(filename, line, number, source_number, name_start);
			}
			return;
		}
		const size_t plain = line.size() >= directive_length(INCLUDE) ? line.find(INCLUDE) : ZRK_string::npos;
		if (plain != ZRK_string::npos) {
			include(filename, line, number, source_number, plain + directive_length(INCLUDE));
			return;
		}
		m_output << line << "\n";
	}

	// Whether the conditional include at position applies; name_start is then where the search for
	// the file name begins. A malformed line is reported and dropped.
	bool conditionHolds(const ZRK_string& filename, const ZRK_string& line, int number, size_t position,
		size_t& name_start)
	{
		// The sign stands after the directive and one blank.
		const size_t sign_at = position + directive_length(CONDITIONAL_INCLUDE) + 1;
		if (sign_at >= line.size()) {
			dialogs_report_error(LOCATION,
				"Shader %s:%d: Malformed conditional_include line. Expected + or -, got the end of the line.",
				filename.c_str(), number);
			return false;
		}
		const char sign = line[sign_at];
		if (sign != '+' && sign != '-') {
			dialogs_report_error(LOCATION, "Shader %s:%d: Malformed conditional_include line. Expected + or -, got %c.",
				filename.c_str(), number, sign);
			return false;
		}
		const size_t open = line.find('"', sign_at);
		const size_t close = open == ZRK_string::npos ? ZRK_string::npos : line.find('"', open + 1);
		if (close == ZRK_string::npos) {
			dialogs_report_error(LOCATION,
				"Shader %s:%d: Malformed conditional_include line. Could not find both quote characters for capability.",
				filename.c_str(), number);
			return false;
		}
		const ZRK_string name = line.substr(open + 1, close - open - 1);
		gr_capability capability;
		if (!find_capability(name, capability)) {
			dialogs_report_error(LOCATION, "Shader %s:%d: Malformed conditional_include line. Capability %s does not exist.",
				filename.c_str(), number, name.c_str());
			return false;
		}
		const bool present = gr_screen.is_capable(capability);
		name_start = close + 1;
		return present == (sign == '+');
	}

	void include(const ZRK_string& filename, const ZRK_string& line, int number, int source_number, size_t search_from)
	{
		const size_t open = line.find('"', search_from);
		const size_t close = open == ZRK_string::npos ? ZRK_string::npos : line.find('"', open + 1);
		if (close == ZRK_string::npos) {
			dialogs_report_error(LOCATION, "Shader %s:%d: Malformed include line. Could not find both quote characters.",
				filename.c_str(), number);
			return;
		}
		const ZRK_string name = line.substr(open + 1, close - open - 1);
		for (const auto& entry : m_stack) {
			if (entry == name) {
				ZRK_string chain;
				for (const auto& included : m_stack) {
					chain += "\t" + included + "\n";
				}
				dialogs_report_error(LOCATION, "Shader %s:%d: Detected cyclic include! Previous includes (top level file first):\n%s",
					filename.c_str(), number, chain.c_str());
				// Going on would include the same files forever.
				return;
			}
		}
		++m_counter;
		m_output << "#line 1 " << m_counter + 1 << "\n";
		process(name, shader_load_source(name));
		m_output << "#line " << number + 1 << " " << source_number << "\n";
	}

	std::ostringstream& m_output;
	ZRK_vector<ZRK_string> m_stack;
	int m_counter = 0;
};

// The text of a macro use: the pattern with its one "%s" replaced by the argument. The pattern
// comes from shader files, which mods may supply: it is never used as a printf format.
ZRK_string expand_pattern(const ZRK_string& pattern, const ZRK_string& argument)
{
	const size_t at = pattern.find("%s");
	if (at == ZRK_string::npos) {
		return pattern;
	}
	return pattern.substr(0, at) + argument + pattern.substr(at + 2);
}

// The macro name and the rest of a predefine or prereplace line: the text between the first blank
// at or after start and the next one, and everything after that. False when a blank is missing.
bool split_directive(const ZRK_string& line, size_t start, ZRK_string& name, ZRK_string& rest)
{
	const size_t first = line.find(' ', start);
	if (first == ZRK_string::npos) {
		return false;
	}
	const size_t second = line.find(' ', first + 1);
	if (second == ZRK_string::npos) {
		return false;
	}
	name = line.substr(first + 1, second - first - 1);
	rest = line.substr(second + 1);
	return true;
}

} // namespace

ZRK_string shader_load_source(const ZRK_string& filename)
{
	if (Use_external_shaders) {
		CFILE* file = cfopen(LOCATION, filename.c_str(), "rt", CF_TYPE_EFFECTS);
		if (file != nullptr) {
			ZRK_string content;
			const int length = cfilelength(file);
			content.resize(static_cast<size_t>(length > 0 ? length : 0));
			if (length > 0) {
				// A short read keeps only the whole bytes read.
				const int read = cfread(&content[0], 1, length, file);
				content.resize(static_cast<size_t>(read > 0 ? read : 0));
			}
			cfclose(file);
			return content;
		}
	}

	const default_file builtin = def_files_get(filename);
	if (builtin.contents != nullptr && builtin.size > 0) {
		return ZRK_string(static_cast<const char*>(builtin.contents), static_cast<size_t>(builtin.size));
	}
	outwnd_log("shader_load_source: Could not load shader source: %s\n", filename.c_str());
	return ZRK_string();
}

ZRK_string handle_includes(const ZRK_string& filename, const ZRK_string& source)
{
	std::ostringstream output;
	IncludeResolver(output).process(filename, source);
	return output.str();
}

ZRK_string handle_predefines(const ZRK_string& filename, const ZRK_string& source)
{
	// Written without the locale: the shader compiler wants a decimal point.
	char far_z[64];
	const auto written = std::to_chars(far_z, far_z + sizeof(far_z), Global_far_z, std::chars_format::fixed, 2);
	ZRK_string output = "#define GLOBAL_FAR_Z " + ZRK_string(far_z, written.ptr) + "\n";

	ZRK_unordered_map<ZRK_string, ZRK_string> macros;
	for_each_line(source, [&](const ZRK_string& line, int) {
		const size_t predefine =
			line.size() >= directive_length(PREDEFINE) ? line.find(PREDEFINE) : ZRK_string::npos;
		const size_t prereplace =
			line.size() >= directive_length(PREREPLACE) ? line.find(PREREPLACE) : ZRK_string::npos;

		if (predefine != ZRK_string::npos) {
			ZRK_string name;
			ZRK_string pattern;
			// The line stays, empty, so that the compiler's line numbers still match the file.
			output += "\n";
			if (!split_directive(line, predefine + directive_length(PREDEFINE), name, pattern)) {
				dialogs_report_error(LOCATION, "Shader %s: Malformed predefine line. Could not find define token.",
					filename.c_str());
				return;
			}
			const size_t first = pattern.find("%s");
			if (first == ZRK_string::npos || pattern.find("%s", first + 1) != ZRK_string::npos) {
				dialogs_report_error(LOCATION,
					"Shader %s: Malformed predefine line. Replacing string must have exactly one %%s.", filename.c_str());
				return;
			}
			if (macros.count(name) != 0) {
				dialogs_report_error(LOCATION, "Shader %s: Malformed predefine line. Token %s is already defined.",
					filename.c_str(), name.c_str());
				return;
			}
			macros.emplace(name, pattern);
			return;
		}

		if (prereplace != ZRK_string::npos) {
			ZRK_string name;
			ZRK_string argument;
			if (!split_directive(line, prereplace + directive_length(PREREPLACE), name, argument)) {
				dialogs_report_error(LOCATION, "Shader %s: Malformed prereplace line. Could not find define token.",
					filename.c_str());
				output += "\n";
				return;
			}
			const auto macro = macros.find(name);
			if (macro == macros.end()) {
				dialogs_report_error(LOCATION, "Shader %s: Malformed prereplace line. Could not find token %s.",
					filename.c_str(), name.c_str());
				output += "\n";
				return;
			}
			output += expand_pattern(macro->second, argument) + "\n";
			return;
		}

		output += line + "\n";
	});
	return output;
}
