#include "cmdline/cmdline_walk.h"

#include "cmdline/cmdline.h"
#include "options/OptionRegistry.h"
#include "osapi/osapi.h"
#include "osapi/osregistry.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <vector>

namespace test {

namespace {

// A help request prints the usage and ends the process by design; such inputs are not walked.
bool is_help_request(const char* text)
{
	for (const char* name : {"-help", "--help", "-h", "-?"}) {
		if (strcasecmp(text, name) == 0) {
			return true;
		}
	}
	return false;
}

bool asks_for_help(std::string line, const std::vector<std::string>& arguments)
{
	std::vector<char*> tokens(static_cast<size_t>(cmdline_tokenize(&line[0], nullptr)) + 1);
	const int count = cmdline_tokenize(&line[0], tokens.data());
	for (int i = 0; i < count; ++i) {
		if (is_help_request(tokens[static_cast<size_t>(i)])) {
			return true;
		}
	}
	for (const auto& argument : arguments) {
		if (is_help_request(argument.c_str())) {
			return true;
		}
	}
	return false;
}

bool inside(const std::string& path, const std::string& folder)
{
	return path.compare(0, folder.size(), folder) == 0 || path + "/" == folder;
}

void reset_command_line()
{
	cmdline_reset();
	cmdline_reset_settings();
	options::OptionRegistry::instance().reset();
	os_set_portable_mode(false);
}

} // namespace

std::string cmdline_walk(const uint8_t* data, size_t size, const std::string& sandbox, const std::string& preferences,
	const std::string& working)
{
	const std::string input(reinterpret_cast<const char*>(data), size);
	const size_t first_nul = input.find('\0');
	const std::string option_file = input.substr(0, first_nul);
	std::vector<std::string> arguments{"qtmivrel"};
	if (first_nul != std::string::npos) {
		size_t start = first_nul + 1;
		while (start <= input.size()) {
			size_t end = input.find('\0', start);
			if (end == std::string::npos) {
				end = input.size();
			}
			arguments.push_back(input.substr(start, end - start));
			start = end + 1;
		}
	}
	// Only the option file's first line is read.
	if (asks_for_help(option_file.substr(0, option_file.find('\n')), arguments)) {
		return "";
	}

	std::error_code ec;
	std::filesystem::create_directories(preferences + "data", ec);
	if (FILE* file = fopen((preferences + "data/cmdline_hco.cfg").c_str(), "wb")) {
		fwrite(option_file.data(), 1, option_file.size(), file);
		fclose(file);
	}

	std::vector<char*> argv;
	for (auto& argument : arguments) {
		argv.push_back(&argument[0]);
	}
	reset_command_line();
	cmdline_parse(static_cast<int>(argv.size()), argv.data());
	// Non-interactive runs end at the first fatal report by design; the walk wants to see past it,
	// so the switches that ask for such a run are taken back before they are applied.
	Cmdline_noninteractive = false;
	for (const char* name : {"-noninteractive", "-standalone"}) {
		cmdline_find_option(name)->found_flag = 0;
	}
	cmdline_passed_options_report();
	cmdline_passed_arguments();
	if (cmdline_apply()) {
		os_config_close();
		os_config_init(nullptr, "Halcyra2");
		os_config_write_string("Fuzz", "ModValue", "1", true);
		os_config_close();
	}
	reset_command_line();

	// The option file, the settings files and (in portable mode) what lies in the working folder:
	// nothing else may have appeared in the sandbox.
	std::string problem;
	for (auto it = std::filesystem::recursive_directory_iterator(sandbox, ec);
		 it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
		const std::string path = it->path().string();
		if (!inside(path, preferences) && !inside(path, working) && !inside(preferences, path + "/") &&
			!inside(working, path + "/")) {
			problem = "created outside the preferences and working folders: " + path;
			std::filesystem::remove_all(it->path(), ec);
			break;
		}
	}
	for (const std::string& folder : {preferences, working}) {
		for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
			std::filesystem::remove_all(entry.path(), ec);
		}
	}
	return problem;
}

} // namespace test
