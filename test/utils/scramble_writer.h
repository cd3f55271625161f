#pragma once
// Writes scrambled table text for tests. The program itself only reads the scrambled form; the
// fixtures that prove the reader are made here from the format.

#include <cstdint>
#include <string>

namespace test {

enum class ScrambleKind { EightBit, SevenBit, Block };

// The bytes of a scrambled file holding the text. The seven-bit kind holds 7-bit characters only.
std::string scramble_text(ScrambleKind kind, const std::string& text);

} // namespace test
