#include "fuzz_support.h"

#include "osapi/dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <set>

namespace fuzz {

namespace {

// To standard error, and to the file HCO_FUZZ_NOTES names when set: a run with -close_fd_mask=2
// (which silences the engine's own reports) still keeps these notes.
void note(const std::string& text)
{
	fprintf(stderr, "fuzz: %s\n", text.c_str());
	if (const char* path = getenv("HCO_FUZZ_NOTES")) {
		if (FILE* file = fopen(path, "a")) {
			fprintf(file, "%s\n", text.c_str());
			fclose(file);
		}
	}
}

class AnsweringPresenter : public os::dialogs::Presenter {
  public:
	bool showBox(const os::dialogs::BoxRequest& request, int& pressed) override
	{
		// "Assert: \"expression\"\nFile: name\nLine: number\n" opens an assertion's box.
		if (request.message.compare(0, 8, "Assert: ") == 0) {
			size_t end = 0;
			for (int line = 0; line < 3 && end != std::string::npos; ++line) {
				end = request.message.find('\n', end + 1);
			}
			std::string where = request.message.substr(0, end);
			for (char& c : where) {
				c = c == '\n' ? ' ' : c;
			}
			if (m_seen.insert(where).second) {
				note("assertion reached: " + where);
			}
			// To find an input that reaches a given assertion: the run stops there, and libFuzzer
			// keeps the input as a crash.
			const char* stop_at = getenv("HCO_FUZZ_STOP_AT");
			if (stop_at != nullptr && stop_at[0] != '\0' && where.find(stop_at) != std::string::npos) {
				fail("stopped at the assertion " + where);
			}
		}
		pressed = 0;
		return true;
	}
	void setClipboardText(const std::string&) override {}

  private:
	std::set<std::string> m_seen;
};

} // namespace

void install_presenter()
{
	static AnsweringPresenter presenter;
	os::dialogs::set_presenter(&presenter);
}

std::string make_folder(const char* name)
{
	std::string pattern = std::string("/tmp/") + name + "-XXXXXX";
	const char* folder = mkdtemp(&pattern[0]);
	if (folder == nullptr) {
		abort();
	}
	static bool environment_set = false;
	if (!environment_set) {
		environment_set = true;
		setenv("HCO_REGISTRY_PATH", (std::string(folder) + "/registry.ini").c_str(), 1);
		setenv("XDG_DATA_HOME", (std::string(folder) + "/xdg-data").c_str(), 1);
		setenv("SDL_VIDEODRIVER", "dummy", 1);
	}
	return std::string(folder) + "/";
}

void fail(const std::string& problem)
{
	note(problem);
	abort();
}

} // namespace fuzz
