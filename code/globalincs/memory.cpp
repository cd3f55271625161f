#include "globalincs/memory.h"

#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

void report_string_error(const char* file, int line, int code, size_t size, const char* source)
{
	dialogs_report_error(file, line, "%s: String error. Please Report.\nTrying to put into %zu byte buffer:\n%s",
		code == HCO_ERANGE ? "ERANGE" : "EINVAL", size, source != nullptr ? source : "(null)");
}

// A null destination is never written; a null source leaves the destination empty.
int report_null_argument(const char* file, int line, char* dest, size_t size, const char* source)
{
	if (dest != nullptr) {
		dest[0] = '\0';
	}
	report_string_error(file, line, HCO_EINVAL, size, source);
	return HCO_EINVAL;
}

void report_out_of_memory()
{
	outwnd_log("Memory allocation failed!!!!!!!!!!!!!!!!!!!\n");
	dialogs_report_error("code/globalincs/memory/memory", 8,
		"Out of memory.  Try closing down other applications, increasing your\nvirtual memory size, or "
		"installing more physical RAM.\n");
}

} // namespace

int safe_strcpy(const char* file, int line, char* dest, size_t size, const char* source)
{
	if (dest == nullptr || source == nullptr) {
		return report_null_argument(file, line, dest, size, source);
	}

	for (size_t i = 0; i < size; ++i) {
		dest[i] = source[i];
		if (source[i] == '\0') {
			return 0;
		}
	}

	if (size > 0) {
		dest[0] = '\0';
	}
	report_string_error(file, line, HCO_ERANGE, size, source);
	return HCO_ERANGE;
}

int safe_strncpy(const char* file, int line, char* dest, size_t size, const char* source, size_t count)
{
	if (dest == nullptr || source == nullptr) {
		return report_null_argument(file, line, dest, size, source);
	}
	if (count == 0) {
		dest[0] = '\0';
		return 0;
	}

	size_t copied = 0;
	while (copied < size && copied < count) {
		dest[copied] = source[copied];
		if (source[copied] == '\0') {
			return 0;
		}
		++copied;
	}

	if (copied == count && copied < size) {
		dest[copied] = '\0';
		return 0;
	}

	if (size > 0) {
		dest[0] = '\0';
	}
	report_string_error(file, line, HCO_ERANGE, size, source);
	return HCO_ERANGE;
}

int safe_strcat(const char* file, int line, char* dest, size_t size, const char* source)
{
	if (dest == nullptr || source == nullptr) {
		return report_null_argument(file, line, dest, size, source);
	}
	if (size == 0) {
		report_string_error(file, line, HCO_ERANGE, size, source);
		return HCO_ERANGE;
	}

	const void* end = memchr(dest, '\0', size);
	if (end == nullptr) {
		dest[0] = '\0';
		report_string_error(file, line, HCO_ERANGE, size, source);
		return HCO_ERANGE;
	}

	size_t position = static_cast<size_t>(static_cast<const char*>(end) - dest);
	for (size_t i = 0; position < size; ++i, ++position) {
		dest[position] = source[i];
		if (source[i] == '\0') {
			return 0;
		}
	}

	dest[0] = '\0';
	report_string_error(file, line, HCO_ERANGE, size, source);
	return HCO_ERANGE;
}

void* mem_allocate_checked(size_t size)
{
	void* pointer = std::malloc(size);
	if (pointer == nullptr) {
		report_out_of_memory();
	}
	return pointer;
}

void* mem_realloc_checked(void* pointer, size_t size)
{
	void* result = std::realloc(pointer, size);
	if (result == nullptr) {
		report_out_of_memory();
	}
	return result;
}

char* mem_strndup_checked(const char* text, size_t n)
{
	auto* copy = static_cast<char*>(mem_allocate_checked(n + 1));
	if (copy == nullptr) {
		return nullptr;
	}
	strncpy(copy, text, n);
	copy[n] = '\0';
	return copy;
}

char* mem_strdup_checked(const char* text)
{
	if (text == nullptr) {
		return nullptr;
	}
	return mem_strndup_checked(text, strlen(text));
}

bool string_is_set(const char* text)
{
	if (text == nullptr || text[0] == '\0') {
		return false;
	}
	return strcasecmp(text, "none") != 0 && strcasecmp(text, "<none>") != 0;
}

bool text_list_contains(const ZRK_string& text, const ZRK_vector<ZRK_string>& list)
{
	for (const auto& entry : list) {
		if (entry.size() != text.size()) {
			continue;
		}
		bool equal = true;
		for (size_t i = 0; i < text.size() && equal; ++i) {
			equal = std::tolower(static_cast<unsigned char>(entry[i])) ==
					std::tolower(static_cast<unsigned char>(text[i]));
		}
		if (equal) {
			return true;
		}
	}
	return false;
}

ZRK_vector<ZRK_string> split_comma_list(const ZRK_string& text)
{
	ZRK_vector<ZRK_string> pieces;
	size_t start = 0;
	while (start <= text.size()) {
		size_t comma = text.find(',', start);
		if (comma == ZRK_string::npos) {
			comma = text.size();
		}
		if (comma > start) {
			pieces.push_back(text.substr(start, comma - start));
		}
		start = comma + 1;
	}
	return pieces;
}

char* new_text_copy(const char* text, bool null_when_empty)
{
	if (text == nullptr || (null_when_empty && text[0] == '\0')) {
		return nullptr;
	}
	const size_t length = strlen(text);
	char* copy = new char[length + 1];
	memcpy(copy, text, length + 1);
	return copy;
}
