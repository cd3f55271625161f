// --world FILE: runs the script's operations in order and prints one result per operation line.
// Blank lines and lines starting with '#' are skipped. A line that fails records its error and the
// script goes on; a file that cannot be read fails the probe.

#include "world.h"

#include "probe.h"

#include "math/vecmat.h"
#include "object/object.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>

namespace probe {

namespace {

struct Operation {
	std::string usage;
	WorldFunction function;
};

std::map<std::string, Operation>& operations()
{
	static std::map<std::string, Operation> registry;
	return registry;
}

[[noreturn]] void usage_error(const WorldArgs& args, const std::string& what)
{
	throw WorldError{what + " (usage: " + args.usage + ")"};
}

// Splits a line into words at blanks; "..." keeps blanks inside a word. False for an open quote.
bool split_words(const std::string& text, std::vector<std::string>& words)
{
	size_t i = 0;
	while (i < text.size()) {
		if (text[i] == ' ' || text[i] == '\t') {
			++i;
			continue;
		}
		std::string word;
		if (text[i] == '"') {
			const size_t end = text.find('"', i + 1);
			if (end == std::string::npos) {
				return false;
			}
			word = text.substr(i + 1, end - i - 1);
			i = end + 1;
		} else {
			while (i < text.size() && text[i] != ' ' && text[i] != '\t') {
				word += text[i++];
			}
		}
		words.push_back(word);
	}
	return true;
}

json_t* run_line(const std::string& text, int line_number)
{
	json_t* entry = json_object();
	json_object_set_new(entry, "line", json_integer(line_number));
	const size_t start = text.find_first_not_of(" \t");
	const size_t name_end = text.find_first_of(" \t", start);
	const std::string name = text.substr(start, name_end == std::string::npos ? std::string::npos : name_end - start);
	json_object_set_new(entry, "op", json_string(name.c_str()));

	const auto found = operations().find(name);
	if (found == operations().end()) {
		json_object_set_new(entry, "error", json_string(("Unknown operation '" + name + "'").c_str()));
		return entry;
	}
	WorldArgs args;
	args.usage = found->second.usage.c_str();
	if (name_end != std::string::npos) {
		const size_t rest = text.find_first_not_of(" \t", name_end);
		args.rest = rest == std::string::npos ? std::string() : text.substr(rest);
	}
	if (!split_words(args.rest, args.words)) {
		json_object_set_new(entry, "error", json_string("Unterminated quote"));
		return entry;
	}
	try {
		json_t* result = found->second.function(args);
		json_object_update(entry, result);
		json_decref(result);
		// What an operation created takes part in list walks from the next line on.
		obj_merge_created_list();
	} catch (const WorldError& error) {
		json_object_set_new(entry, "error", json_string(error.text.c_str()));
	} catch (const std::exception& error) {
		json_object_set_new(entry, "error", json_string(error.what()));
	}
	return entry;
}

json_t* run_world(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	if (!file) {
		fprintf(stderr, "Cannot read the world script %s\n", path.c_str());
		return nullptr;
	}
	json_t* results = json_array();
	std::string text;
	int line_number = 0;
	while (std::getline(file, text)) {
		++line_number;
		if (!text.empty() && text.back() == '\r') {
			text.pop_back();
		}
		const size_t start = text.find_first_not_of(" \t");
		if (start == std::string::npos || text[start] == '#') {
			continue;
		}
		json_array_append_new(results, run_line(text, line_number));
	}
	return results;
}

ProbeCommand world_command("--world", "world", run_world);

} // namespace

WorldOperation::WorldOperation(const char* name, const char* usage, WorldFunction function)
{
	operations()[name] = {usage, std::move(function)};
}

const std::string& world_word(const WorldArgs& args, size_t index)
{
	if (index >= args.words.size()) {
		usage_error(args, "Missing argument " + std::to_string(index + 1));
	}
	return args.words[index];
}

int world_int(const WorldArgs& args, size_t index)
{
	const std::string& word = world_word(args, index);
	char* end = nullptr;
	errno = 0;
	const long value = strtol(word.c_str(), &end, 10);
	if (end == word.c_str() || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX) {
		usage_error(args, "Not a whole number: '" + word + "'");
	}
	return static_cast<int>(value);
}

float world_float(const WorldArgs& args, size_t index)
{
	const std::string& word = world_word(args, index);
	char* end = nullptr;
	errno = 0;
	const float value = strtof(word.c_str(), &end);
	if (end == word.c_str() || *end != '\0' || errno != 0 || !std::isfinite(value)) {
		usage_error(args, "Not a number: '" + word + "'");
	}
	return value;
}

vec3d world_vec(const WorldArgs& args, size_t index)
{
	return vm_make_vec(world_float(args, index), world_float(args, index + 1), world_float(args, index + 2));
}

int world_objnum(const WorldArgs& args, size_t index)
{
	const int objnum = world_int(args, index);
	if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type == OBJ_NONE) {
		usage_error(args, "No object in slot " + std::to_string(objnum));
	}
	return objnum;
}

} // namespace probe
