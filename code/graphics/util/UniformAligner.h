#pragma once
// Places the elements of one uniform slice (an optional header, then equal-sized elements) at
// offsets aligned to the renderer's uniform-buffer offset alignment, so that each element can be
// bound on its own.

#include "osapi/dialogs.h"

#include <cstddef>

namespace graphics {
namespace util {

// v rounded up to a multiple of a; v itself when a is 0.
inline size_t align_up(size_t v, size_t a)
{
	if (a == 0 || v % a == 0) {
		return v;
	}
	return v + a - v % a;
}

class UniformAligner {
  public:
	UniformAligner() = default;
	// Elements go at data + aligned header + i * aligned element size; buffer_size is the size of
	// the memory at data, buffer_offset where the first element goes.
	UniformAligner(size_t alignment, void* data, size_t buffer_size, size_t buffer_offset, size_t data_size,
		size_t header_size);

	// The address of the next element. Null, after an assertion, when the slice has no room for
	// another element: nothing may be written past the slice.
	void* addElement();

	// The next element as T, whose size must be the slice's element size; null, after an assertion,
	// when it is not (the caller would write more or less than an element).
	template <typename T>
	T* addTypedElement()
	{
		HCO_ASSERT_MSG(sizeof(T) == _dataSize,
			"Sizes of template parameter and runtime size do not match! This probably uses the wrong type.");
		if (sizeof(T) != _dataSize) {
			return nullptr;
		}
		return static_cast<T*>(addElement());
	}

	// The header at the start of the slice; null when the slice has none.
	void* getHeader() const { return _header_size == 0 ? nullptr : _data; }

	// Offset of element i from the start of the slice.
	size_t getOffset(size_t i) const;

	size_t getNumElements() const { return _num_elements; }
	size_t getElementSize() const { return _dataSize; }
	size_t getBufferSize() const { return _buffer_size; }
	const void* getData() const { return _data; }

	// Bytes needed for n elements after the header at that alignment (0 = unaligned).
	static size_t getSizeForElements(size_t n, size_t alignment, size_t element_size, size_t header_size);

  private:
	size_t _alignment = 1;
	char* _data = nullptr;
	size_t _buffer_size = 0;
	size_t _buffer_offset = 0;
	size_t _num_elements = 0;
	size_t _dataSize = 0;
	size_t _header_size = 0;
};

} // namespace util
} // namespace graphics
