#pragma once
// What the PCX reader needs of the bitmap manager: its current 16-bit pixel packer. Defined, until
// the bitmap manager provides it, with the other stand-ins in anim/anim_bm.cpp.

#include "globalincs/types.h"

extern ushort (*bm_pack_pixel16)(ubyte red, ubyte green, ubyte blue, ubyte alpha);
