// The "CFile" library (short name "cf"): files of the virtual file system for scripts.

#include "cfile/cfile.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/file.h"

namespace scripting {
namespace api {

ADE_LIB(l_CFile, "CFile", "cf", "CFile HC2 filesystem access");

ADE_FUNC(fileExists, l_CFile, "string Filename, [string Path = \"\", boolean CheckKPs = false]",
	"Checks if a file exists. Use a blank string for path for any directory, or a slash for the root directory.",
	"boolean", "True if file exists, false or nil otherwise")
{
	const char* filename = nullptr;
	const char* path = "";
	bool check_packs = false;
	if (ade_read_args(L, "s|sb", filename, path, check_packs) == 0) {
		return 0;
	}
	int path_type = CF_TYPE_ANY;
	if (path[0] != '\0') {
		path_type = cf_path_type_of_directory(path);
		if (path_type == CF_TYPE_INVALID) {
			return ade_error_result(L, "b", false);
		}
	}
	if (filename[0] == '\0') {
		ADE_RETURN_FALSE;
	}
	const cf_location location = cf_find_file_location(filename, path_type);
	if (check_packs) {
		return ade_push_results(L, "b", location.found);
	}
	return ade_push_results(L, "b", location.found && location.offset == 0);
}

ADE_FUNC(openFile, l_CFile, "string Filename, [string Mode=\"r\", string Path = \"\"]",
	"Opens a file with an fopen-style mode text. In read mode an empty path means any directory and a slash the "
	"root directory; write mode needs a valid path.",
	"file", "File handle, or invalid file handle if the specified file couldn't be opened")
{
	const char* filename = nullptr;
	const char* mode = "r";
	const char* path = "";
	if (ade_read_args(L, "s|ss", filename, mode, path) == 0) {
		return ade_error_result(L, "o", l_File().Set(cfile_h()));
	}
	int path_type = CF_TYPE_ANY;
	if (path[0] != '\0') {
		path_type = cf_path_type_of_directory(path);
		if (path_type == CF_TYPE_INVALID) {
			return ade_error_result(L, "o", l_File().Set(cfile_h()));
		}
	} else if (strpbrk(mode, "w+a") != nullptr) {
		// Writing needs a path: "any directory" names no place to create the file.
		return ade_error_result(L, "o", l_File().Set(cfile_h()));
	}
	CFILE* file = cfopen(LOCATION, filename, mode, path_type);
	if (file == nullptr) {
		return ade_error_result(L, "o", l_File().Set(cfile_h()));
	}
	return ade_push_results(L, "o", l_File().Set(cfile_h(file)));
}

} // namespace api
} // namespace scripting
