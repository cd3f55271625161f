#include "localization/localize.h"

#include "osapi/dialogs.h"

ZRK_vector<lcl_language> Lcl_languages;
int Lcl_current_lang = 0;
int Lcl_is_polish = 0;

int lcl_get_current_lang_index()
{
	HCO_ASSERT_MSG(Lcl_current_lang >= 0, "Lcl_current_lang should never be negative!");
	if (Lcl_current_lang >= 0 && Lcl_current_lang < static_cast<int>(Lcl_languages.size())) {
		return Lcl_current_lang;
	}
	return 0;
}

bool lcl_localized_path(ZRK_string& path)
{
	const int lang = lcl_get_current_lang_index();
	// Before the language list is read there is no language, and so no extension.
	if (lang >= static_cast<int>(Lcl_languages.size()) || Lcl_languages[lang].lang_ext[0] == '\0') {
		return true;
	}
	const ZRK_string ext = Lcl_languages[lang].lang_ext;
	const size_t separator = path.rfind('\\');
	if (separator == ZRK_string::npos) {
		path = ext + "\\" + path;
	} else {
		path.insert(separator + 1, ext + "\\");
	}
	return true;
}
