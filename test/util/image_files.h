#pragma once
// What the image reader tests share: a game folder whose data\maps the test fills with image
// files it builds byte by byte, a little-endian byte writer for those files, and a scoped choice of
// what the renderer claims to support.

#include "cfile/cfile_fixture.h"
#include "graphics/2d.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace test {

class ByteWriter {
  public:
	ByteWriter& u8(unsigned value)
	{
		m_bytes.push_back(static_cast<char>(value & 0xFF));
		return *this;
	}
	ByteWriter& u16(unsigned value) { return u8(value).u8(value >> 8); }
	ByteWriter& u32(uint32_t value) { return u16(value & 0xFFFF).u16(value >> 16); }
	ByteWriter& be32(uint32_t value) { return u8(value >> 24).u8(value >> 16).u8(value >> 8).u8(value); }
	ByteWriter& bytes(const std::string& text)
	{
		m_bytes += text;
		return *this;
	}
	ByteWriter& bytes(const std::vector<uint8_t>& data)
	{
		m_bytes.append(data.begin(), data.end());
		return *this;
	}
	ByteWriter& fill(size_t count, unsigned value)
	{
		m_bytes.append(count, static_cast<char>(value & 0xFF));
		return *this;
	}
	const std::string& str() const { return m_bytes; }
	size_t size() const { return m_bytes.size(); }

  private:
	std::string m_bytes;
};

class ImageFileTest : public CFileTest {
  protected:
	// The 16-bit formats that palette and 16-bit readers pack into are set as at graphics start-up.
	void SetUp() override
	{
		CFileTest::SetUp();
		m_formats[0] = Gr_screen_format;
		m_formats[1] = Gr_texture_format;
		m_formats[2] = Gr_alpha_texture_format;
		gr_set_pixel_formats(16);
	}
	void TearDown() override
	{
		Gr_screen_format = m_formats[0];
		Gr_texture_format = m_formats[1];
		Gr_alpha_texture_format = m_formats[2];
		CFileTest::TearDown();
	}

	// Files go to data\maps, which indexes every image extension; start() indexes them.
	void add_map(const std::string& name, const std::string& bytes) { write_game("data/maps/" + name, bytes); }
	void start() { ASSERT_EQ(init(), 0); }
	// Box presenter answers Debug, so reports made by design on bad data return to the reader.
	void answer_reports() { presenter->setDefaultAnswer(0); }

  private:
	pixel_format m_formats[3];
};

// What the renderer claims to support, for the lifetime of the object.
class ScopedCapabilities {
  public:
	explicit ScopedCapabilities(std::function<bool(gr_capability)> capable) : m_saved(gr_screen.is_capable)
	{
		gr_screen.is_capable = std::move(capable);
	}
	~ScopedCapabilities() { gr_screen.is_capable = m_saved; }
	ScopedCapabilities(const ScopedCapabilities&) = delete;
	ScopedCapabilities& operator=(const ScopedCapabilities&) = delete;

  private:
	std::function<bool(gr_capability)> m_saved;
};

} // namespace test
