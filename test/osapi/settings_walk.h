#pragma once
// Feeds arbitrary bytes to the settings store as its profile file hc2_open.ini and its mod
// settings file, reads every value through the store, writes through it, and checks that what
// the store writes reads back the same. Shared by the fuzzer and by the test that replays the
// inputs the fuzzer found faults with.

#include <cstddef>
#include <cstdint>
#include <string>

namespace test {

// The input's first byte chooses which of the two files the rest becomes (the other is removed).
// The preferences folder (native, ending in '/') is the one the engine uses; no -mod list may be
// given. Every report box must return (as the Debug button does). Leaves the store closed.
// Returns the first broken expectation, empty when there is none; must return for any input,
// without reading or writing outside its buffers or outside the preferences folder.
std::string settings_walk(const uint8_t* data, size_t size, const std::string& preferences_folder);

} // namespace test
