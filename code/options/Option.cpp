#include "options/Option.h"

#include "parse/parselo.h"

#include <strings.h>

namespace options {

namespace {

void skip_blanks_and_line_ends()
{
	while (*Mp == ' ' || *Mp == '\t' || *Mp == '\n' || *Mp == '\r') {
		++Mp;
	}
}

} // namespace

OptionBase::OptionBase(ZRK_string key, ZRK_string title, ZRK_string description)
	: _registry(&OptionRegistry::instance()), _key(std::move(key)), _title(std::move(title)),
	  _description(std::move(description))
{
}

ZRK_string OptionBase::getCategory() const
{
	return lcl_get_xstr(_category.text, _category.id);
}

JsonPtr OptionBase::parseSerialized(const ZRK_string& text)
{
	json_error_t error;
	json_t* value = json_loads(text.c_str(), JSON_DECODE_ANY, &error);
	if (value == nullptr) {
		throw json_exception(error);
	}
	return JsonPtr(value);
}

void OptionBase::skipDefaultEntry() const
{
	dialogs_report_warning(LOCATION, "%s cannot set default values", _key.c_str());
	if (Mp == nullptr) {
		return;
	}
	skip_blanks_and_line_ends();
	while (*Mp != '\0' && strncasecmp(Mp, "$Option Key:", 12) != 0 && strncasecmp(Mp, "#END", 4) != 0) {
		advance_to_eoln(nullptr);
		skip_blanks_and_line_ends();
	}
}

} // namespace options
