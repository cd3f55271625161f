#pragma once
// What every libFuzzer harness of the engine shares: a box presenter that makes fatal reports and
// assertions return to their caller (as the Debug button does), so that the fuzzer keeps going past
// the reports the engine makes by design on bad data, and a private folder for the run's files.

#include <string>

namespace fuzz {

// Installs the answering presenter. Each assertion message is noted (standard error, and the file
// named by HCO_FUZZ_NOTES) the first time it is met, so that a run shows which assertions bad data
// reaches. When HCO_FUZZ_STOP_AT is set, an assertion whose text holds it ends the run as a crash.
void install_presenter();

// A new empty folder under /tmp (native form, ending in '/'). The first call also points the legacy
// settings store and SDL's per-user folder into it, so that no run touches the user's own files.
std::string make_folder(const char* name);

// Reports a broken expectation of the harness as a crash, so that libFuzzer keeps the input.
[[noreturn]] void fail(const std::string& problem);

} // namespace fuzz
