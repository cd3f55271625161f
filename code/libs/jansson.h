#pragma once
// The engine's thin layer over jansson: dumping values to text and the exception that carries
// jansson's error position and text to the callers that want one.

#include "globalincs/types.h"

#include <jansson.h>

#include <stdexcept>

// A jansson error as an exception; the text is "source(line:column): text".
class json_exception : public std::runtime_error {
  public:
	explicit json_exception(const json_error_t& error);
};

// The value's JSON text, or "" when the value is null or cannot be dumped (without JSON_ENCODE_ANY
// only objects and arrays can). The caller's reference is left alone.
ZRK_string json_dump_to_string(const json_t* value, size_t flags);

// The compact, ASCII-only text of any value; takes over the caller's reference and releases it.
ZRK_string json_dump_string_new(json_t* value);
