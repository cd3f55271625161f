// libFuzzer entry: arbitrary bytes as an ANI file, read as the bitmap manager and the other users
// read it.

#include "image_fuzzer.h"

HCO_IMAGE_FUZZER("ani-fuzz", test::ani_walk)
