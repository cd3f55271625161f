// libFuzzer entry: arbitrary bytes as a PCX file, read as the bitmap manager and the other users
// read it.

#include "image_fuzzer.h"

HCO_IMAGE_FUZZER("pcx-fuzz", test::pcx_walk)
