#include "def_files/def_files.h"

#include "osapi/dialogs.h"

#include <strings.h>

default_file def_files_get(const ZRK_string& filename)
{
	for (size_t i = 0; i < Num_default_files; ++i) {
		if (strcasecmp(Default_files[i].filename, filename.c_str()) == 0) {
			return Default_files[i];
		}
	}
	dialogs_report_error(LOCATION, "Default table '%s' missing from executable - contact a coder.", filename.c_str());
	return default_file();
}

ZRK_vector<default_file> def_files_all()
{
	return ZRK_vector<default_file>(Default_files, Default_files + Num_default_files);
}
