#include "parse/parselo.h"

#include "osapi/dialogs.h"

#include <cstdio>
#include <cstring>

char* Mp = nullptr;

int vsprintf(ZRK_string& dest, const char* format, va_list args)
{
	if (format == nullptr) {
		return -1;
	}

	va_list measure;
	va_copy(measure, args);
	const int length = std::vsnprintf(nullptr, 0, format, measure);
	va_end(measure);
	if (length < 0) {
		return -1;
	}

	dest.resize(static_cast<size_t>(length));
	// The string's own terminator slot takes the formatter's final zero.
	std::vsnprintf(&dest[0], static_cast<size_t>(length) + 1, format, args);
	return length;
}

int sprintf(ZRK_string& dest, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	const int result = vsprintf(dest, format, args);
	va_end(args);
	return result;
}

void advance_to_eoln(const char* more_terminators)
{
	HCO_ASSERT((more_terminators == NULL) || (strlen(more_terminators) < 125));
	char terminators[128] = "\n";
	if (more_terminators != nullptr) {
		strncat(terminators, more_terminators, sizeof(terminators) - 2);
	}
	while (*Mp != '\0' && strchr(terminators, *Mp) == nullptr) {
		++Mp;
	}
}
