#include "libs/jansson.h"

#include "parse/parselo.h"

namespace {

ZRK_string error_text(const json_error_t& error)
{
	ZRK_string text;
	sprintf(text, "%s(%d:%d): %s", error.source, error.line, error.column, error.text);
	return text;
}

int append_to_string(const char* buffer, size_t size, void* data)
{
	static_cast<ZRK_string*>(data)->append(buffer, size);
	return 0;
}

} // namespace

json_exception::json_exception(const json_error_t& error) : std::runtime_error(error_text(error)) {}

ZRK_string json_dump_to_string(const json_t* value, size_t flags)
{
	if (value == nullptr) {
		return ZRK_string();
	}
	if ((flags & JSON_ENCODE_ANY) == 0 && !json_is_object(value) && !json_is_array(value)) {
		return ZRK_string();
	}
	ZRK_string text;
	if (json_dump_callback(value, append_to_string, &text, flags) != 0) {
		return ZRK_string();
	}
	return text;
}

ZRK_string json_dump_string_new(json_t* value)
{
	ZRK_string text = json_dump_to_string(value, JSON_COMPACT | JSON_ENSURE_ASCII | JSON_ENCODE_ANY);
	json_decref(value);
	return text;
}
