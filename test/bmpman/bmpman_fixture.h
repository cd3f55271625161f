#pragma once
// A started bitmap manager over a game folder of fake image files (test/util/fake_image_readers.h),
// with the manager's log categories switched on, and its state forgotten again afterwards.

#include "bmpman/bmpman.h"
#include "cfile/cfile_fixture.h"
#include "util/fake_image_readers.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace test {

class BitmapTest : public CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		write_user("data/debug_filter.cfg", "+BmpMan\n+BMPMAN\n+Paging\n+apng\n+BMP DEBUG\n");
		m_log = std::make_unique<ScopedLog>(true);
		presenter->setDefaultAnswer(0); // Debug: assertions and errors return to the code under test
		bm_reset();
	}

	void TearDown() override
	{
		bm_close();
		bm_ram_limit = 0;
		m_log.reset();
		CFileTest::TearDown();
	}

	// Starts the file system over what the test wrote.
	void start() { ASSERT_EQ(init(), 0); }

	std::string log() const { return m_log->contents(); }
	bool logged(const std::string& text) const { return log().find(text) != std::string::npos; }
	size_t boxes_with(const std::string& text)
	{
		size_t count = 0;
		for (const auto& box : presenter->boxes) {
			if (box.message.find(text) != std::string::npos) {
				++count;
			}
		}
		return count;
	}

	bitmap_slot& slot(int handle) { return *bm_get_slot(handle); }

	ScopedFakeImageReaders readers;

  private:
	std::unique_ptr<ScopedLog> m_log;
};

} // namespace test
