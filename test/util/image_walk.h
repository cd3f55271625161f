#pragma once
// Feeds arbitrary bytes to the image readers as image files in a game folder's data\maps and runs
// every read the bitmap manager and the other users make of them. Shared by the fuzzers and by the
// tests that replay the inputs they keep. Each walk needs the file system started on the game
// folder (native, ending in '/') and every report box answered (as the Debug button does); it
// returns the first broken expectation, empty when there is none, and must return for any input
// without reading or writing outside its buffers. Buffers the readers ask for beyond
// MAX_WALK_BUFFER are not made (the engine's allocation would fail on them by design).

#include <cstddef>
#include <cstdint>
#include <string>

namespace test {

constexpr size_t MAX_WALK_BUFFER = 16u << 20;

// Writes the bytes as data\maps\<name> and indexes them.
void put_walk_file(const std::string& game_folder, const std::string& name, const uint8_t* data, size_t size);

std::string dds_walk(const uint8_t* data, size_t size, const std::string& game_folder);
std::string ktx_walk(const uint8_t* data, size_t size, const std::string& game_folder);
std::string pcx_walk(const uint8_t* data, size_t size, const std::string& game_folder);
std::string tga_walk(const uint8_t* data, size_t size, const std::string& game_folder);
std::string png_walk(const uint8_t* data, size_t size, const std::string& game_folder);
std::string apng_walk(const uint8_t* data, size_t size, const std::string& game_folder);
std::string jpg_walk(const uint8_t* data, size_t size, const std::string& game_folder);
std::string ani_walk(const uint8_t* data, size_t size, const std::string& game_folder);

} // namespace test
