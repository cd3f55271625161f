#include "graphics/generic.h"

#include <cstring>

namespace {

void copy_name(char (&dest)[GENERIC_NAME_LENGTH], const char* filename)
{
	if (filename == nullptr) {
		dest[0] = '\0';
		return;
	}
	strncpy(dest, filename, GENERIC_NAME_LENGTH - 1);
	dest[GENERIC_NAME_LENGTH - 1] = '\0';
}

} // namespace

void generic_anim_init(generic_anim* ga, const char* filename)
{
	*ga = generic_anim();
	copy_name(ga->filename, filename);
}

void generic_bitmap_init(generic_bitmap* gb, const char* filename)
{
	*gb = generic_bitmap();
	copy_name(gb->filename, filename);
}
