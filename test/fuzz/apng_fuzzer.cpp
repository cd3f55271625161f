// libFuzzer entry: arbitrary bytes as an animated PNG file, read as the bitmap manager and the other users
// read it.

#include "image_fuzzer.h"

HCO_IMAGE_FUZZER("apng-fuzz", test::apng_walk)
