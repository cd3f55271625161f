#pragma once
// Feeds arbitrary bytes to the table parser as a table file: the bytes are read the way a file is
// (scrambling, byte-order mark, encoding), turned into processed text and walked by a reader that
// tries every kind of key, value and list. Shared by the fuzzer and the test that replays the
// inputs the fuzzer found faults with.

#include <cstddef>
#include <cstdint>
#include <string>

namespace test {

// Sets up the classes and variables that the walk looks names up in. The caller makes every report
// box return (as the Debug button does), so that a fatal report does not end the run.
void table_walk_setup();

// Writes the input (after its first byte, which chooses the engine's modes) to the file, reads it as
// a table and walks it. The path is absolute and native; the file system must be started. Must
// return for any input, without reading or writing outside its buffers.
void table_walk(const uint8_t* data, size_t size, const std::string& file_path);

} // namespace test
