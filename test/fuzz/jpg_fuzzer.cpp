// libFuzzer entry: arbitrary bytes as a JPEG file, read as the bitmap manager and the other users
// read it.

#include "image_fuzzer.h"

HCO_IMAGE_FUZZER("jpg-fuzz", test::jpg_walk)
