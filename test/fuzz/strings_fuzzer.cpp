// libFuzzer entry: arbitrary bytes as strings.tbl or tstrings.tbl, with the XSTR forms, the tag
// replacement and the editor's escaping run over every line.

#include "localization/strings_walk.h"
#include "fuzz_support.h"

#include "cfile/cfile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
std::string File_path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	fuzz::install_presenter();
	std::string root = fuzz::make_folder("strings-fuzz");
	setenv("HCO_PREFERENCES_PATH", root.c_str(), 1);
	File_path = root + "strings.tbl";
	root.pop_back();
	if (cfile_init((root + "\\qtmivrel.exe").c_str()) != 0) {
		abort();
	}
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string problem = test::strings_walk(data, size, File_path);
	if (!problem.empty()) {
		fuzz::fail(problem);
	}
	return 0;
}
