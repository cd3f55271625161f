#include "util/probe_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace test {

namespace {
std::string slurp(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	std::ostringstream text;
	text << file.rdbuf();
	return text.str();
}
} // namespace

ProbeResult run_probe(const std::vector<std::string>& args, const std::string& game_folder,
	const std::string& preferences_folder)
{
	ProbeResult result;
#ifdef HCO_ENGINE_PROBE
	const std::string out_path = preferences_folder + "probe.out";
	const std::string err_path = preferences_folder + "probe.err";

	std::vector<std::string> arguments{HCO_ENGINE_PROBE, "--game", game_folder};
	arguments.insert(arguments.end(), args.begin(), args.end());
	std::vector<char*> argv;
	for (auto& argument : arguments) {
		argv.push_back(&argument[0]);
	}
	argv.push_back(nullptr);

	std::vector<std::string> environment;
	for (char** entry = environ; *entry != nullptr; ++entry) {
		if (strncmp(*entry, "HCO_PREFERENCES_PATH=", 21) != 0) {
			environment.emplace_back(*entry);
		}
	}
	environment.push_back("HCO_PREFERENCES_PATH=" + preferences_folder);
	std::vector<char*> envp;
	for (auto& entry : environment) {
		envp.push_back(&entry[0]);
	}
	envp.push_back(nullptr);

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	pid_t pid = 0;
	if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
		int status = 0;
		waitpid(pid, &status, 0);
		result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
	}
	posix_spawn_file_actions_destroy(&actions);
	result.out = slurp(out_path);
	result.err = slurp(err_path);
#else
	(void)args;
	(void)game_folder;
	(void)preferences_folder;
#endif
	return result;
}

} // namespace test
