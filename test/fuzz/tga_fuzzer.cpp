// libFuzzer entry: arbitrary bytes as a TGA file, read as the bitmap manager and the other users
// read it.

#include "image_fuzzer.h"

HCO_IMAGE_FUZZER("tga-fuzz", test::tga_walk)
