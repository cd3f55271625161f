// libFuzzer entry: arbitrary bytes as a DDS file, read as the bitmap manager and the other users
// read it.

#include "image_fuzzer.h"

HCO_IMAGE_FUZZER("dds-fuzz", test::dds_walk)
