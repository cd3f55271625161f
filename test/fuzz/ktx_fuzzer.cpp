// libFuzzer entry: arbitrary bytes as a KTX file, read as the bitmap manager and the other users
// read it.

#include "image_fuzzer.h"

HCO_IMAGE_FUZZER("ktx-fuzz", test::ktx_walk)
