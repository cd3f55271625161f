#pragma once
// The "file" object type: an open file of the virtual file system, owned by the script value.

#include "scripting/ade_object.h"

struct CFILE;

namespace scripting {
namespace api {

// Closes the file it still holds when the last script value goes.
class cfile_h {
  public:
	cfile_h() = default;
	explicit cfile_h(CFILE* file) : m_file(file) {}
	cfile_h(const cfile_h&) = delete;
	cfile_h& operator=(const cfile_h&) = delete;
	cfile_h(cfile_h&& other) noexcept : m_file(other.m_file) { other.m_file = nullptr; }
	cfile_h& operator=(cfile_h&& other) noexcept;
	~cfile_h();

	CFILE* get() const { return m_file; }
	bool isValid() const { return m_file != nullptr; }
	// Takes the file out (the value then reads as closed) and closes it.
	bool close();

  private:
	CFILE* m_file = nullptr;
};

const ade_obj<cfile_h>& l_File();

} // namespace api
} // namespace scripting
