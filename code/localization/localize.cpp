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

bool Xstr_inited = false;

namespace {

// Requests are queued while options register during static initialisation, so the queue is made
// on first use rather than depending on this file's turn.
ZRK_vector<lcl_xstr_request>& deferred_xstrs()
{
	static ZRK_vector<lcl_xstr_request> queue;
	return queue;
}

} // namespace

const char* lcl_get_xstr(const char* text, int /*id*/, bool /*force*/)
{
	return text;
}

void lcl_deferred_xstr(const lcl_xstr_request* request)
{
	if (request != nullptr) {
		if (Xstr_inited) {
			*request->target = lcl_get_xstr(request->text, request->id);
		} else {
			deferred_xstrs().push_back(*request);
		}
		return;
	}

	HCO_ASSERT_MSG(Xstr_inited, "Tried to resolve delayed XSTR before XSTR init!");
	for (const auto& queued : deferred_xstrs()) {
		*queued.target = lcl_get_xstr(queued.text, queued.id);
	}
	deferred_xstrs().clear();
}

void lcl_defer_xstr(ZRK_string* target, const char* text, int id)
{
	const lcl_xstr_request request{target, text, id};
	lcl_deferred_xstr(&request);
}
