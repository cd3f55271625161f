// libFuzzer entry: arbitrary bytes as a loose LZ41-compressed file, read whole and at positions
// (which must give the same bytes as the whole read), by line and typed.

#include "cfile/read_walk.h"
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
	std::string root = fuzz::make_folder("lz41-fuzz");
	setenv("HCO_PREFERENCES_PATH", root.c_str(), 1);
	File_path = root + "fuzz.tbl.lz41";
	root.pop_back();
	if (cfile_init((root + "\\qtmivrel.exe").c_str()) != 0) {
		abort();
	}
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string problem = test::lz41_walk(data, size, File_path);
	if (!problem.empty()) {
		fuzz::fail(problem);
	}
	return 0;
}
