// Filling the option table: the option file's first line, then the process's arguments; the
// report of unrecognised options, the usage text and the start-up log of the found options.

#include "cmdline/cmdline.h"

#include "globalincs/memory.h"
#include "globalincs/version.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <strings.h>

namespace {

const char* const WEBSITE_ADDRESS = "https://www.halcyra.org";
const char* const ISSUES_ADDRESS = "https://www.halcyra.org/issues";

// Shown in place of the multiplayer game password wherever found options are written out.
const char* const MASKED_PASSWORD = "********";

bool is_blank(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_deprecated(const cmdline_parm& parm)
{
	return parm.help != nullptr && strcasecmp(parm.help, "deprecated") == 0;
}

// On the Mac the system passes a process serial number as the first argument.
bool is_process_serial_number(int index, const char* element)
{
	return index == 1 && strncmp(element, "-psn", 4) == 0;
}

bool is_help_request(const char* element)
{
	return strcasecmp(element, "-help") == 0 || strcasecmp(element, "--help") == 0 || strcasecmp(element, "-h") == 0 ||
		   strcasecmp(element, "-?") == 0;
}

// The option file's first line, without its line end; false when there is no line to read.
bool read_option_file_line(ZRK_string& line)
{
	const bool legacy = os_is_legacy_mode();
	const ZRK_string path = legacy ? ZRK_string("data\\cmdline_hco.cfg") : os_path_in_preferences("data/cmdline_hco.cfg");

	std::ifstream file(os_native_path(path), std::ios::binary);
	if (!file || !std::getline(file, line)) {
		return false;
	}
	// The launcher writes the line without a final blank; the tokens need one outside legacy mode.
	if (!legacy) {
		line += ' ';
	}
	return true;
}

// The tokens of a line, pointing into the line's own (modified) text.
ZRK_vector<char*> tokenize_line(char* line)
{
	ZRK_vector<char*> tokens(static_cast<size_t>(cmdline_tokenize(line, nullptr)));
	if (!tokens.empty()) {
		cmdline_tokenize(line, tokens.data());
	}
	return tokens;
}

void report_unrecognised(const char* element)
{
	ZRK_string text;
	sprintf(text, "Unrecognized command line parameter %s.", element);
	if (Cmdline_noninteractive) {
		outwnd_log("%s\n", text.c_str());
		fprintf(stderr, "%s\n", text.c_str());
		return;
	}
	dialogs_show_message(2, text.c_str());
}

} // namespace

int cmdline_tokenize(char* line, char** tokens)
{
	if (line == nullptr) {
		return 0;
	}

	int count = 0;
	char* p = line;
	while (*p != '\0' && is_blank(*p)) {
		++p;
	}
	if (*p == '\0') {
		return 0;
	}

	// Whatever the first character is, it starts the first token; a quote there does not open quoting.
	char* token_start = p;
	bool token_open = true;
	bool quoting = false;

	const auto end_token = [&](char* at) {
		if (tokens != nullptr) {
			tokens[count] = token_start;
			*at = '\0';
		}
		++count;
		token_open = false;
	};

	for (++p; *p != '\0'; ++p) {
		const char c = *p;
		if (quoting) {
			if (c == '"') {
				quoting = false;
				if (token_open) {
					end_token(p);
				}
			} else if (!token_open) {
				token_start = p;
				token_open = true;
			}
		} else if (c == '"') {
			// The quote stays in the text: part of an open token, or skipped before the next one.
			quoting = true;
		} else if (is_blank(c)) {
			if (token_open) {
				end_token(p);
			}
		} else if (!token_open) {
			token_start = p;
			token_open = true;
		}
	}

	if (token_open) {
		if (tokens != nullptr) {
			tokens[count] = token_start;
		}
		++count;
	}
	return count;
}

bool cmdline_has_file_blocker(int argc, char* argv[])
{
	for (int i = 0; i < argc; ++i) {
		if (strcmp(argv[i], "-parse_cmdline_only") == 0 || strcmp(argv[i], "-get_flags") == 0) {
			return true;
		}
	}
	return false;
}

bool cmdline_take_argument(cmdline_parm* parm, int argc, char* argv[], int index)
{
	if (index + 1 >= argc || argv[index + 1][0] == '-') {
		return false;
	}
	parm->add_argument(argv[index + 1]);
	return true;
}

void cmdline_parse_args(int argc, char* argv[])
{
	for (int i = 0; i < argc; ++i) {
		if (is_process_serial_number(i, argv[i])) {
			continue;
		}
		cmdline_parm* parm = cmdline_find_option(argv[i]);
		if (parm == nullptr) {
			continue;
		}
		parm->found_flag = 1;
		if (cmdline_take_argument(parm, argc, argv, i)) {
			++i;
		}
	}
}

void cmdline_check_unrecognised(int argc, char* argv[])
{
	for (int i = 0; i < argc; ++i) {
		const char* element = argv[i];
		if (element[0] != '-' || is_process_serial_number(i, element) || cmdline_find_option(element) != nullptr) {
			continue;
		}
		if (is_help_request(element)) {
			cmdline_print_usage();
			exit(0);
		}
		report_unrecognised(element);
	}
}

void cmdline_parse_line(char* line)
{
	ZRK_vector<char*> tokens = tokenize_line(line);
	const int count = static_cast<int>(tokens.size());
	cmdline_parse_args(count, tokens.data());
	cmdline_check_unrecognised(count, tokens.data());
}

void cmdline_parse(int argc, char* argv[])
{
	cmdline_reset();

	ZRK_string file_line;
	ZRK_vector<char*> file_tokens;
	if (!cmdline_has_file_blocker(argc, argv) && read_option_file_line(file_line)) {
		file_tokens = tokenize_line(&file_line[0]);
	}
	const int file_count = static_cast<int>(file_tokens.size());

	cmdline_parse_args(file_count, file_tokens.data());
	cmdline_parse_args(argc, argv);

	// Before any report about the command line itself can open a box.
	const cmdline_parm* noninteractive = cmdline_find_option("-noninteractive");
	if (noninteractive != nullptr && noninteractive->found()) {
		Cmdline_noninteractive = true;
	}

	cmdline_check_unrecognised(file_count, file_tokens.data());
	cmdline_check_unrecognised(argc, argv);
}

bool cmdline_parse_and_apply(int argc, char* argv[])
{
	cmdline_parse(argc, argv);
	return cmdline_apply();
}

void cmdline_print_usage()
{
	printf("Halcyra 2 Open, version %s\n", version_full_text());
	printf("Website: %s\n", WEBSITE_ADDRESS);
	printf("Report bugs at: %s\n\n", ISSUES_ADDRESS);
	printf("Usage: hc2_open [options]\n");

	for (const cmdline_parm* parm = Parm_list.next; parm != &Parm_list; parm = parm->next) {
		if (is_deprecated(*parm)) {
			continue;
		}
		const int name_length = static_cast<int>(strlen(parm->name));
		if (parm->arg_type != AT_NONE) {
			const char* type_name = cmdline_arg_type_name(parm->arg_type);
			const int name_gap = std::max(24 - name_length, 1);
			const int type_gap = std::max(8 - static_cast<int>(strlen(type_name)), 1);
			printf("    [ %s ]%*s[ %s ]%*s- %s\n", parm->name, name_gap, " ", type_name, type_gap, " ", parm->help);
		} else {
			const int name_gap = std::max(36 - name_length, 1);
			printf("    [ %s ]%*s- %s\n", parm->name, name_gap, " ", parm->help);
		}
	}
	printf("\n");
	fflush(stdout);
}

ZRK_string cmdline_passed_options_report()
{
	ZRK_string text = "Passed cmdline options:";
	bool any = false;
	for (const cmdline_parm* parm = Parm_list.next; parm != &Parm_list; parm = parm->next) {
		if (!parm->found()) {
			continue;
		}
		any = true;
		text += "\n  ";
		text += parm->name;
		if (parm->has_argument()) {
			text += ' ';
			text += strcmp(parm->name, "-password") == 0 ? MASKED_PASSWORD : parm->args;
		}
	}
	if (!any) {
		text += "\n  <none>";
	}
	text += "\n";

	for (const cmdline_parm* parm = Parm_list.next; parm != &Parm_list; parm = parm->next) {
		if (parm->found() && is_deprecated(*parm)) {
			text += "Deprecated flag '";
			text += parm->name;
			text += "' found. Please remove from your cmdline.\n";
		}
	}
	return text;
}

void cmdline_log_passed_options()
{
	outwnd_log("%s", cmdline_passed_options_report().c_str());
}
