#pragma once
// The sample game data's models and their textures, as the model writer makes them, and the mouse
// cursor: the files a tool writes into data/ and a test compares with what is there.

#include <map>
#include <string>

namespace test {

// Path below the sample mod's folder ("data/models/subspacenode.brm") → file contents.
std::map<std::string, std::string> sample_model_files();

} // namespace test
