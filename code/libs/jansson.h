#pragma once
// The engine's thin layer over jansson: ranges that walk JSON arrays and objects in for-each loops,
// dumping values to text and to engine files, loading them from engine files, and the exception
// that carries jansson's error position and text to the callers that want one.

#include "globalincs/types.h"

#include <jansson.h>

#include <cstddef>
#include <stdexcept>
#include <utility>

struct CFILE;

// A jansson error as an exception; the text is "source(line:column): text".
class json_exception : public std::runtime_error {
  public:
	explicit json_exception(const json_error_t& error);
};

// The elements of an array value, in order. A value that is not an array is an assertion.
class json_array_range {
  public:
	class iterator {
	  public:
		iterator(json_t* array, size_t index) : m_array(array), m_index(index) {}
		iterator& operator++()
		{
			++m_index;
			return *this;
		}
		bool operator==(const iterator& other) const { return m_array == other.m_array && m_index == other.m_index; }
		bool operator!=(const iterator& other) const { return !(*this == other); }
		// The element; an index past the end is an assertion and gives null.
		json_t* operator*() const;

	  private:
		json_t* m_array;
		size_t m_index;
	};

	explicit json_array_range(json_t* array);
	iterator begin() const { return iterator(m_array, 0); }
	iterator end() const { return iterator(m_array, json_array_size(m_array)); }

  private:
	json_t* m_array;
};

// The members of an object value as (key, value) pairs, in jansson's order. A value that is not an
// object is an assertion.
class json_object_range {
  public:
	class iterator {
	  public:
		iterator(json_t* object, void* iter) : m_obj(object), m_iter(iter) {}
		// Moving past the end is an assertion.
		iterator& operator++();
		bool operator==(const iterator& other) const { return m_obj == other.m_obj && m_iter == other.m_iter; }
		bool operator!=(const iterator& other) const { return !(*this == other); }
		std::pair<const char*, json_t*> operator*() const;

	  private:
		json_t* m_obj;
		void* m_iter;
	};

	explicit json_object_range(json_t* object);
	iterator begin() const { return iterator(m_obj, json_object_iter(m_obj)); }
	iterator end() const { return iterator(m_obj, nullptr); }

  private:
	json_t* m_obj;
};

// The value's JSON text, or "" when the value is null or cannot be dumped (without JSON_ENCODE_ANY
// only objects and arrays can). The caller's reference is left alone.
ZRK_string json_dump_to_string(const json_t* value, size_t flags);

// The compact, ASCII-only text of any value; takes over the caller's reference and releases it.
ZRK_string json_dump_string_new(json_t* value);

// Writes the value's JSON text into an open engine file: 0 on success, -1 on failure (a value
// that cannot be dumped, or a short write).
int json_dump_cfile(const json_t* value, CFILE* file, size_t flags);

// Reads a value from an open engine file; a new reference, or null with `error` filled.
json_t* json_load_cfile(CFILE* file, size_t flags, json_error_t* error);
