#include "bmpman/bm_type_readers.h"

bm_image_readers bm_default_image_readers()
{
	// The format readers are not part of the program yet: every kind fails to load.
	return bm_image_readers();
}

bm_image_readers& bm_readers()
{
	static bm_image_readers readers = bm_default_image_readers();
	return readers;
}
