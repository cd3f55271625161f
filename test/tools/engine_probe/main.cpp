// engine_probe [engine options] [--game DIR] [--game-mode] [--dump NAME]... [--load-model NAME]...
// Runs the engine's start-up as the editor does, without its window and without any box waiting
// for a person, then prints the requested dumps as one JSON object on standard output. Exit status
// 0 on success, 1 on a reported error (its text is on standard error).

#include "probe.h"

#include "EngineInitialization.h"

#include "globalincs/mspdb_callstack.h"
#include "globalincs/systemvars.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <unistd.h>
#include <vector>

namespace probe {

namespace {

std::map<std::string, DumpFunction>& dumps()
{
	static std::map<std::string, DumpFunction> registry;
	return registry;
}

struct Command {
	std::string key;
	CommandFunction function;
};

std::map<std::string, Command>& commands()
{
	static std::map<std::string, Command> registry;
	return registry;
}

// A fatal report in a non-interactive run aborts after writing its text to standard error.
[[noreturn]] void exit_on_abort(int)
{
	_exit(1);
}

int usage()
{
	fprintf(stderr, "usage: engine_probe [engine options] [--game DIR] [--dump NAME]...\ndumps:");
	for (const auto& entry : dumps()) {
		fprintf(stderr, " %s", entry.first.c_str());
	}
	fprintf(stderr, "\ncommands:");
	for (const auto& entry : commands()) {
		fprintf(stderr, " %s ARG", entry.first.c_str());
	}
	fprintf(stderr, "\n");
	return 1;
}

} // namespace

ProbeDump::ProbeDump(const char* name, DumpFunction function)
{
	dumps()[name] = std::move(function);
}

ProbeCommand::ProbeCommand(const char* option, const char* key, CommandFunction function)
{
	commands()[option] = {key, std::move(function)};
}

} // namespace probe

int main(int argc, char* argv[])
{
	using namespace probe;

	std::vector<std::string> wanted;
	std::vector<std::pair<std::string, std::string>> commanded;
	std::vector<char*> engine_args{argv[0]};
	bool game_mode = false;
	for (int i = 1; i < argc; ++i) {
		if (strcmp(argv[i], "--game-mode") == 0) {
			game_mode = true;
		} else if (strcmp(argv[i], "--dump") == 0 && i + 1 < argc) {
			wanted.emplace_back(argv[++i]);
		} else if (commands().count(argv[i]) != 0 && i + 1 < argc) {
			commanded.emplace_back(argv[i], argv[i + 1]);
			++i;
		} else if (strcmp(argv[i], "--game") == 0 && i + 1 < argc) {
			if (chdir(argv[++i]) != 0) {
				fprintf(stderr, "Cannot enter the game folder %s\n", argv[i]);
				return 1;
			}
		} else if (strncmp(argv[i], "--", 2) == 0) {
			return usage();
		} else {
			engine_args.push_back(argv[i]);
		}
	}
	for (const auto& name : wanted) {
		if (dumps().count(name) == 0) {
			fprintf(stderr, "Unknown dump '%s'\n", name.c_str());
			return usage();
		}
	}
	static char noninteractive[] = "-noninteractive";
	engine_args.push_back(noninteractive);

	signal(SIGABRT, exit_on_abort);
	// In game mode the engine starts as the game would: effects load their bitmaps, for example.
	Mivrel_running = !game_mode;
	callstack_init();
	outwnd_open_log();

	char cwd[4096];
	const std::string working_directory = getcwd(cwd, sizeof(cwd)) != nullptr ? cwd : ".";
	bool initialized = false;
	try {
		initialized = hco::mivrel::initializeEngine(working_directory, static_cast<int>(engine_args.size()),
			engine_args.data(), nullptr, [](const hco::mivrel::SubSystem&) {});
	} catch (const os::dialogs::DialogException& e) {
		// A non-interactive run reports script errors by throwing their text.
		fprintf(stderr, "%s\n", e.what());
		return 1;
	}
	if (!initialized) {
		fprintf(stderr, "The engine's start-up ended early.\n");
		return 1;
	}

	json_t* result = json_object();
	for (const auto& name : wanted) {
		json_object_set_new(result, name.c_str(), dumps()[name]());
	}
	bool failed = false;
	for (const auto& request : commanded) {
		const Command& command = commands()[request.first];
		json_t* value = command.function(request.second);
		if (value == nullptr) {
			failed = true;
			continue;
		}
		json_t* group = json_object_get(result, command.key.c_str());
		if (group == nullptr) {
			group = json_object();
			json_object_set_new(result, command.key.c_str(), group);
		}
		json_object_set_new(group, request.second.c_str(), value);
	}
	char* text = json_dumps(result, JSON_INDENT(2) | JSON_PRESERVE_ORDER);
	printf("%s\n", text);
	free(text);
	json_decref(result);

	hco::mivrel::shutdownEngine();
	callstack_shutdown();
	return failed ? 1 : 0;
}
