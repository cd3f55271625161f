#pragma once
// Feeds arbitrary bytes to the model reader as a .brm file in a game folder's data\models and runs
// what the engine does with a model it loads: the read with its checks, the vertex buffers, the
// polygon count, an instance with its transforms, collision queries of every kind through the model
// and its instance, and the unload. Shared by the model fuzzer and
// by the test that replays the inputs it keeps. The walk needs the file system started on the game
// folder (native, ending in '/'), the bitmap manager and the timer started, and every report box
// answered (as the Debug button does). It returns the first broken expectation (an index that a
// loaded model holds outside its lists), empty when there is none, and must return for any input
// without reading or writing outside its buffers.

#include <cstddef>
#include <cstdint>
#include <string>

namespace test {

std::string brm_walk(const uint8_t* data, size_t size, const std::string& game_folder);

} // namespace test
