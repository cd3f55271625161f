#include "libs/jansson.h"

#include "cfile/cfile.h"
#include "osapi/dialogs.h"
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

bool dumpable(const json_t* value, size_t flags)
{
	if (value == nullptr) {
		return false;
	}
	return (flags & JSON_ENCODE_ANY) != 0 || json_is_object(value) || json_is_array(value);
}

int write_to_cfile(const char* buffer, size_t size, void* data)
{
	if (size == 0) {
		return 0;
	}
	const int written = cfwrite(buffer, 1, static_cast<int>(size), static_cast<CFILE*>(data));
	return written == static_cast<int>(size) ? 0 : -1;
}

size_t read_from_cfile(void* buffer, size_t size, void* data)
{
	const int read = cfread(buffer, 1, static_cast<int>(size), static_cast<CFILE*>(data));
	return read > 0 ? static_cast<size_t>(read) : 0;
}

} // namespace

json_exception::json_exception(const json_error_t& error) : std::runtime_error(error_text(error)) {}

json_array_range::json_array_range(json_t* array) : m_array(array)
{
	HCO_ASSERT_MSG(m_array != nullptr && json_typeof(m_array) == JSON_ARRAY, "Invalid object type %d for json value.",
		m_array != nullptr ? static_cast<int>(json_typeof(m_array)) : -1);
}

json_t* json_array_range::iterator::operator*() const
{
	HCO_ASSERT_MSG(m_index < json_array_size(m_array), "Invalid index encountered!");
	return json_array_get(m_array, m_index);
}

json_object_range::json_object_range(json_t* object) : m_obj(object)
{
	HCO_ASSERT_MSG(m_obj != nullptr && json_typeof(m_obj) == JSON_OBJECT, "Invalid object type %d for json value.",
		m_obj != nullptr ? static_cast<int>(json_typeof(m_obj)) : -1);
}

json_object_range::iterator& json_object_range::iterator::operator++()
{
	HCO_ASSERT_MSG(m_iter != nullptr, "Tried to increment iterator after it was at the end!");
	if (m_iter != nullptr) {
		m_iter = json_object_iter_next(m_obj, m_iter);
	}
	return *this;
}

std::pair<const char*, json_t*> json_object_range::iterator::operator*() const
{
	return {json_object_iter_key(m_iter), json_object_iter_value(m_iter)};
}

ZRK_string json_dump_to_string(const json_t* value, size_t flags)
{
	if (!dumpable(value, flags)) {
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

int json_dump_cfile(const json_t* value, CFILE* file, size_t flags)
{
	if (!dumpable(value, flags) || file == nullptr) {
		return -1;
	}
	return json_dump_callback(value, write_to_cfile, file, flags) == 0 ? 0 : -1;
}

json_t* json_load_cfile(CFILE* file, size_t flags, json_error_t* error)
{
	return json_load_callback(read_from_cfile, file, flags, error);
}
