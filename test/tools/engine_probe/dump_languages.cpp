// The languages the engine offers and the language in force.

#include "probe.h"

#include "localization/localize.h"

namespace {

json_t* dump_languages()
{
	json_t* languages = json_array();
	for (const auto& language : Lcl_languages) {
		json_t* indexes = json_array();
		for (const ubyte index : language.special_char_indexes) {
			json_array_append_new(indexes, json_integer(index));
		}
		json_t* entry = json_object();
		json_object_set_new(entry, "lang_name", json_string(language.lang_name));
		json_object_set_new(entry, "lang_name_xstr_id", json_integer(language.lang_name_xstr_id));
		json_object_set_new(entry, "lang_ext", json_string(language.lang_ext));
		json_object_set_new(entry, "special_char_indexes", indexes);
		json_array_append_new(languages, entry);
	}

	json_t* result = json_object();
	json_object_set_new(result, "Lcl_languages", languages);
	json_object_set_new(result, "Lcl_current_lang", json_integer(Lcl_current_lang));
	json_object_set_new(result, "current_lang_index", json_integer(lcl_get_current_lang_index()));
	json_object_set_new(result, "Lcl_special_char_base", json_integer(Lcl_special_char_base));
	json_object_set_new(result, "Lcl_is_french", json_integer(Lcl_is_french));
	json_object_set_new(result, "Lcl_is_german", json_integer(Lcl_is_german));
	json_object_set_new(result, "Lcl_is_polish", json_integer(Lcl_is_polish));
	return result;
}

probe::ProbeDump dump("languages", dump_languages);

} // namespace
