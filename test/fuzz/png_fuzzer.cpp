// libFuzzer entry: arbitrary bytes as a PNG file, read as the bitmap manager and the other users
// read it.

#include "image_fuzzer.h"

HCO_IMAGE_FUZZER("png-fuzz", test::png_walk)
