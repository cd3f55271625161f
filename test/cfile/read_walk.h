#pragma once
// Reads files that the file system gives from untrusted data in every way the engine reads files,
// and checks that the ways agree: a .kp pack put into a game folder (every file it adds opened by
// name and by location) and a loose LZ41 file. Shared by the fuzzers and by the tests that replay
// the inputs the fuzzers found faults with.

#include <cstddef>
#include <cstdint>
#include <string>

namespace test {

// Writes the bytes as the pack fuzz.kp into the game folder (native, ending in '/'), rebuilds the
// index and reads every file that the pack adds. The file system must have been started on that
// game folder. Returns the first inconsistency found, empty when there is none; must return for
// any input, without reading or writing outside its buffers.
std::string pack_walk(const uint8_t* data, size_t size, const std::string& game_folder);

// Writes the bytes to the file (absolute, native), opens it by that path and by its location and
// reads it whole, at positions, by line and typed. The same contract as pack_walk.
std::string lz41_walk(const uint8_t* data, size_t size, const std::string& file_path);

} // namespace test
