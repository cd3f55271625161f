#include "cfile/cfile_fixture.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using test::CFileTest;

struct Vector3 {
	float x, y, z;
};

class CFileTyped : public CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		ASSERT_EQ(init(), 0);
	}

	// Writes through the callback into a fresh data file and returns the bytes on disk.
	std::string written(const std::function<void(CFILE*)>& write)
	{
		CFILE* file = cfopen(LOCATION, "typed.bin", "wb", CF_TYPE_DATA);
		EXPECT_NE(file, nullptr);
		write(file);
		cfclose(file);
		return test::read_file(user("data/typed.bin"));
	}

	// Opens a data file holding the bytes.
	CFILE* holding(const std::string& bytes)
	{
		write_user("data\\typed.bin", bytes);
		return cfopen(LOCATION, "typed.bin", "rb", CF_TYPE_DATA);
	}
};

TEST_F(CFileTyped, ValuesAreLittleEndian)
{
	struct Case {
		const char* label;
		std::function<int(CFILE*)> write;
		std::string bytes;
		std::function<bool(CFILE*)> reads_back;
	};
	const Case cases[] = {
		{"char", [](CFILE* f) { return cfwrite_char('A', f); }, "A", [](CFILE* f) { return cfread_char(f) == 'A'; }},
		{"ubyte", [](CFILE* f) { return cfwrite_ubyte(0xFE, f); }, "\xFE", [](CFILE* f) { return cfread_ubyte(f) == 0xFE; }},
		{"short", [](CFILE* f) { return cfwrite_short(-2, f); }, "\xFE\xFF", [](CFILE* f) { return cfread_short(f) == -2; }},
		{"ushort", [](CFILE* f) { return cfwrite_ushort(0x1234, f); }, "\x34\x12",
			[](CFILE* f) { return cfread_ushort(f) == 0x1234; }},
		{"int", [](CFILE* f) { return cfwrite_int(0x01020304, f); }, "\x04\x03\x02\x01",
			[](CFILE* f) { return cfread_int(f) == 0x01020304; }},
		{"uint", [](CFILE* f) { return cfwrite_uint(0xDEADBEEF, f); }, "\xEF\xBE\xAD\xDE",
			[](CFILE* f) { return cfread_uint(f) == 0xDEADBEEF; }},
		{"float", [](CFILE* f) { return cfwrite_float(1.0f, f); }, std::string("\x00\x00\x80\x3F", 4),
			[](CFILE* f) { return cfread_float(f, 5.0f) == 1.0f; }},
	};
	for (const auto& c : cases) {
		int result = 0;
		EXPECT_EQ(written([&](CFILE* f) { result = c.write(f); }), c.bytes) << c.label;
		EXPECT_EQ(result, 1) << c.label;
		CFILE* file = cfopen(LOCATION, "typed.bin", "rb", CF_TYPE_DATA);
		EXPECT_TRUE(c.reads_back(file)) << c.label;
		cfclose(file);
	}
}

TEST_F(CFileTyped, MissingValuesReadAsZeroOrTheDefault)
{
	CFILE* file = holding("\x01\x02\x03");
	EXPECT_EQ(cfread_int(file), 0) << "three bytes are no int";
	cfseek(file, 0, SEEK_SET);
	EXPECT_EQ(cfread_short(file), 0x0201);
	EXPECT_EQ(cfread_short(file), 0);
	EXPECT_EQ(cfread_float(file, 2.5f), 2.5f);
	cfclose(file);

	std::string bytes;
	for (float value : {1.0f, 2.0f}) {
		uint32_t raw;
		memcpy(&raw, &value, 4);
		for (int i = 0; i < 4; ++i) {
			bytes += static_cast<char>(raw >> (8 * i));
		}
	}
	file = holding(bytes);
	Vector3 vector{9, 9, 9};
	cfread_vector(&vector, file);
	EXPECT_EQ(vector.x, 1.0f);
	EXPECT_EQ(vector.y, 2.0f);
	EXPECT_EQ(vector.z, 0.0f);
	cfclose(file);
}

TEST_F(CFileTyped, TerminatedStrings)
{
	EXPECT_EQ(written([](CFILE* f) { EXPECT_EQ(cfwrite_string("abc", f), 1); }), std::string("abc\0", 4));
	EXPECT_EQ(written([](CFILE* f) { cfwrite_string("", f); cfwrite_string(nullptr, f); }), std::string("\0\0", 2));

	struct Case {
		std::string stored;
		int n;
		const char* first;
		const char* second;
	};
	const Case cases[] = {
		{std::string("abc\0def\0", 8), 10, "abc", "def"},
		// A longer string is cut, terminated, and consumed up to its NUL.
		{std::string("abcdef\0gh\0", 10), 4, "abc", "gh"},
		{std::string("abc\0", 4), 4, "abc", ""},
		// The end of the file ends the string.
		{"abc", 10, "abc", ""},
	};
	for (const auto& c : cases) {
		CFILE* file = holding(c.stored);
		char buffer[16];
		memset(buffer, 'x', sizeof(buffer));
		cfread_string(buffer, c.n, file);
		EXPECT_STREQ(buffer, c.first) << c.stored;
		cfread_string(buffer, c.n, file);
		EXPECT_STREQ(buffer, c.second) << c.stored;
		cfclose(file);
	}
}

TEST_F(CFileTyped, LengthPrefixedStrings)
{
	EXPECT_EQ(written([](CFILE* f) { EXPECT_EQ(cfwrite_string_len("abc", f), 1); }), std::string("\x03\0\0\0abc", 7));
	EXPECT_EQ(written([](CFILE* f) { EXPECT_EQ(cfwrite_string_len("", f), 1); }), std::string(4, '\0'));

	struct Case {
		const char* label;
		std::string stored;
		std::string text;
		std::string warning;
	};
	const Case cases[] = {
		{"whole", std::string("\x03\0\0\0abcX", 8), "abc", ""},
		{"length beyond the file", std::string("\x0A\0\0\0abcd", 8), "abcd", "cfread_string_len: corrupt string length 10 in typed.bin"},
		{"torn length field", std::string("\x03\0", 2), "", "cfread_string_len: cut-off string length field in typed.bin"},
		{"negative length", std::string("\xFF\xFF\xFF\xFFz", 5), "", "cfread_string_len: corrupt string length -1 in typed.bin"},
		{"at the end of the file", "", "", ""},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.label);
		presenter->boxes.clear();
		CFILE* file = holding(c.stored);
		std::string text = "previous";
		cfread_string_len(text, file);
		EXPECT_EQ(text, c.text);
		EXPECT_EQ(presenter->boxes.empty(), c.warning.empty());
		if (!c.warning.empty()) {
			EXPECT_TRUE(box_contains(c.warning));
		}
		cfclose(file);
	}

	// Into a buffer: cut to fit, terminated, and the rest of the string skipped.
	presenter->boxes.clear();
	CFILE* file = holding(std::string("\x06\0\0\0abcdefZ", 11));
	char buffer[4];
	cfread_string_len(buffer, 4, file);
	EXPECT_STREQ(buffer, "abc");
	EXPECT_EQ(cftell(file), 10);
	EXPECT_EQ(cfread_char(file), 'Z');
	EXPECT_TRUE(box_contains("cfread_string_len: a string of 6 bytes was cut to fit a buffer of 4 in typed.bin"));
	cfclose(file);

	presenter->boxes.clear();
	file = holding(std::string("\x03\0\0\0abc", 7));
	char roomy[8];
	cfread_string_len(roomy, 8, file);
	EXPECT_STREQ(roomy, "abc");
	EXPECT_TRUE(presenter->boxes.empty());
	cfclose(file);
}

TEST_F(CFileTyped, NegativeLengthUnderAReadLimitThrows)
{
	CFILE* file = holding(std::string("\xFE\xFF\xFF\xFFzzzz", 8));
	cf_set_read_limit(file, 8);
	std::string text;
	try {
		cfread_string_len(text, file);
		ADD_FAILURE() << "expected an exception";
	} catch (const cfile::max_read_length& e) {
		EXPECT_STREQ(e.what(), "Attempted to read a string of negative length -2");
	}
	cfclose(file);
}

TEST_F(CFileTyped, Checksums)
{
	const unsigned char one[] = {0x01};
	const unsigned char wrap[] = {0xFF, 0x01};
	EXPECT_EQ(cf_add_chksum_short(0, one, 1), 0x0101);
	EXPECT_EQ(cf_add_chksum_short(0, wrap, 2), 0x0101) << "the first sum wraps at 255";
	EXPECT_EQ(cf_add_chksum_long(0, "123456789", 9), 0x2dfd2d88u) << "CRC-32 without inversion";
	EXPECT_EQ(cf_add_chksum_long(cf_add_chksum_long(0, "1234", 4), "56789", 5), 0x2dfd2d88u);

	// The short form starts every 512-byte chunk from the previous chunk's result.
	std::string bytes;
	for (int i = 0; i < 600; ++i) {
		bytes += static_cast<char>(i * 7);
	}
	write_user("data\\sum.txt", bytes);
	const ushort chained = cf_add_chksum_short(cf_add_chksum_short(0, bytes.data(), 512), bytes.data() + 512, 88);
	EXPECT_NE(chained, cf_add_chksum_short(0, bytes.data(), 600));
	ushort short_sum = 0;
	EXPECT_EQ(cf_chksum_short("sum.txt", &short_sum, CF_TYPE_DATA), 1);
	EXPECT_EQ(short_sum, chained);
	uint long_sum = 0;
	EXPECT_EQ(cf_chksum_long("sum.txt", &long_sum), 1);
	EXPECT_EQ(long_sum, cf_add_chksum_long(0, bytes.data(), bytes.size()));
	EXPECT_EQ(cf_chksum_long("missing.txt", &long_sum), 0);
	EXPECT_EQ(long_sum, 0u);

	CFILE* file = cfopen(LOCATION, "sum.txt", "rb", CF_TYPE_DATA);
	cfseek(file, 100, SEEK_SET);
	short_sum = 0;
	EXPECT_EQ(cf_chksum_short(file, &short_sum), 1);
	EXPECT_EQ(short_sum, chained);
	EXPECT_EQ(cftell(file), 100) << "the position is kept";
	cfclose(file);
}

TEST_F(CFileTyped, DirectoryOperations)
{
	cf_create_directory(CF_TYPE_VOICE_BRIEFING);
	EXPECT_TRUE(std::filesystem::is_directory(user("data/voice/briefing")));
	EXPECT_NE(log_text().find("CFILE: Creating new directory '" + engine(user("data\\voice\\")) + "'\n"), std::string::npos);

	write_user("data\\old.txt", "x");
	EXPECT_EQ(cf_access("old.txt", CF_TYPE_DATA, F_OK), 0);
	EXPECT_EQ(cf_rename("old.txt", "new.txt", CF_TYPE_DATA), 0);
	EXPECT_EQ(cf_rename("old.txt", "other.txt", CF_TYPE_DATA), 2) << "a missing file";
	EXPECT_NE(cf_access("old.txt", CF_TYPE_DATA, F_OK), 0);
	EXPECT_TRUE(cf_delete("NEW.TXT", CF_TYPE_DATA)) << "names on disk match without regard to case";
	EXPECT_FALSE(cf_delete("new.txt", CF_TYPE_DATA));
	EXPECT_FALSE(test::file_exists(user("data/new.txt")));

	if (geteuid() != 0) {
		write_user("data\\locked\\a.txt", "x");
		chmod(user("data/locked").c_str(), 0500);
		EXPECT_EQ(cf_rename("locked\\a.txt", "locked\\b.txt", CF_TYPE_DATA), 1) << "access denied";
		chmod(user("data/locked").c_str(), 0700);
	}
}

TEST_F(CFileTyped, AddingExtensions)
{
	const std::tuple<const char*, const char*, const char*> cases[] = {
		{"ships", ".tbl", "ships.tbl"},
		{"ships.TBL", ".tbl", "ships.TBL"},
		{"abc", ".tbl", "abc.tbl"},
		{"a.b", ".b", "a.b.b"},
		{"mission.hc2", ".tbl", "mission.hc2.tbl"},
	};
	for (const auto& [name, ext, expected] : cases) {
		EXPECT_STREQ(cf_add_ext(name, ext), expected) << name;
	}
}

TEST_F(CFileTyped, MultidataDirectoryStack)
{
	write_user("data\\multidata\\a.pcx", "a");
	write_user("data\\multidata\\b.txt", "b");
	write_user("data\\multidata\\kept.txt", "read-only");
	chmod(user("data/multidata/kept.txt").c_str(), 0444);
	char before[4096];
	ASSERT_NE(getcwd(before, sizeof(before)), nullptr);

	EXPECT_EQ(cf_pop_dir(), -1) << "nothing pushed";
	EXPECT_EQ(cf_push_multidata_dir(), 0);
	char inside[4096];
	ASSERT_NE(getcwd(inside, sizeof(inside)), nullptr);
	EXPECT_EQ(engine(inside) + "\\", engine(user("data/multidata/")));
	EXPECT_EQ(cf_pop_dir(), 0);
	char after[4096];
	ASSERT_NE(getcwd(after, sizeof(after)), nullptr);
	EXPECT_STREQ(after, before);

	EXPECT_EQ(cf_flush_multidata(), 2);
	EXPECT_FALSE(test::file_exists(user("data/multidata/a.pcx")));
	EXPECT_TRUE(test::file_exists(user("data/multidata/kept.txt")));
	ASSERT_NE(getcwd(after, sizeof(after)), nullptr);
	EXPECT_STREQ(after, before);

	EXPECT_EQ(cf_chdir(engine(user("data")).c_str()), 0);
	EXPECT_EQ(cf_chdir(engine(user("no_such_dir")).c_str()), 2);
	EXPECT_EQ(cf_chdir(before), 0);
}

} // namespace
