#include "graphics/util/UniformAligner.h"

namespace graphics {
namespace util {

UniformAligner::UniformAligner(size_t alignment, void* data, size_t buffer_size, size_t buffer_offset,
	size_t data_size, size_t header_size)
	: _alignment(alignment), _data(static_cast<char*>(data)), _buffer_size(buffer_size),
	  _buffer_offset(buffer_offset), _dataSize(data_size), _header_size(header_size)
{
}

void* UniformAligner::addElement()
{
	HCO_ASSERT_MSG(_buffer_offset + _dataSize <= _buffer_size,
		"Not enough space in the buffer for adding another element! Check the number of elements the buffer was "
		"allocated with!");
	if (_buffer_offset + _dataSize > _buffer_size || _data == nullptr) {
		return nullptr;
	}
	void* element = _data + _buffer_offset;
	_buffer_offset += align_up(_dataSize, _alignment);
	++_num_elements;
	return element;
}

size_t UniformAligner::getOffset(size_t i) const
{
	const size_t offset = align_up(_header_size, _alignment) + i * align_up(_dataSize, _alignment);
	HCO_ASSERT_MSG(offset < _buffer_size, "Invalid index specified!");
	return offset;
}

size_t UniformAligner::getSizeForElements(size_t n, size_t alignment, size_t element_size, size_t header_size)
{
	return align_up(header_size, alignment) + n * align_up(element_size, alignment);
}

} // namespace util
} // namespace graphics
