#pragma once
// Feeds arbitrary bytes to the string-table readers as strings.tbl or tstrings.tbl, then looks up
// every id read and runs every line of the input through the XSTR form readers, the tag
// replacement and the editor's escaping. Shared by the fuzzer and by the test that replays the
// inputs the fuzzer found faults with.

#include <cstddef>
#include <cstdint>
#include <string>

namespace test {

// The input's first byte chooses the table kind, the language in force and the engine's modes; the
// rest is written to the file (absolute, native) and read. The file system must be started and
// every report box must return (as the Debug button does). Leaves the localisation state empty and
// the engine's modes as they were.
// Returns the first broken expectation (the buffer readers disagreeing with the string readers, an
// escaped text that does not read back as written), empty when there is none; must return for any
// input, without reading or writing outside its buffers.
std::string strings_walk(const uint8_t* data, size_t size, const std::string& file_path);

} // namespace test
