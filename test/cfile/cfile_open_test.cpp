#include "cfile/cfile_internal.h"

#include "cfile/cfile_fixture.h"
#include "def_files/def_files.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using test::CFileTest;
using test::PackBuilder;

// Lines of different lengths, Windows and Unix line ends, and a last line without one.
const std::string CONTENT = "first line\r\nsecond, a longer line than the buffer\nthird\r\n\r\nend without newline";

// What cfgets must give for the content with a buffer of n characters.
std::vector<std::string> expected_lines(const std::string& content, int n)
{
	std::vector<std::string> lines;
	std::string line;
	for (const char c : content) {
		if (c == '\r') {
			continue;
		}
		line += c;
		if (c == '\n' || static_cast<int>(line.size()) == n - 1) {
			lines.push_back(line);
			line.clear();
		}
	}
	if (!line.empty()) {
		lines.push_back(line);
	}
	return lines;
}

std::string read_all(CFILE* file, int chunk)
{
	std::string text;
	std::vector<char> buffer(static_cast<size_t>(chunk));
	int got;
	while ((got = cfread(buffer.data(), 1, chunk, file)) > 0) {
		text.append(buffer.data(), static_cast<size_t>(got));
	}
	return text;
}

// The same operations give the same results whatever the file is stored as.
void check_reads_and_seeks(CFILE* file, const std::string& content)
{
	const int size = static_cast<int>(content.size());
	ASSERT_NE(file, nullptr);
	EXPECT_EQ(cfilelength(file), size);
	EXPECT_EQ(cftell(file), 0);

	char buffer[128] = {};
	EXPECT_EQ(cfread(buffer, 1, 10, file), 10);
	EXPECT_EQ(std::string(buffer, 10), content.substr(0, 10));
	EXPECT_EQ(cftell(file), 10);

	EXPECT_EQ(cfseek(file, -10, SEEK_SET), 0);
	EXPECT_EQ(cftell(file), 0);
	cfseek(file, 10, SEEK_END);
	EXPECT_EQ(cftell(file), size);
	EXPECT_TRUE(cfeof(file));
	EXPECT_EQ(cfread(buffer, 1, 1, file), 0);

	cfseek(file, -5, SEEK_END);
	EXPECT_EQ(cfread(buffer, 1, 10, file), 5) << "only the bytes the file holds";
	EXPECT_EQ(std::string(buffer, 5), content.substr(content.size() - 5));

	cfseek(file, 3, SEEK_SET);
	cfseek(file, 4, SEEK_CUR);
	EXPECT_EQ(cftell(file), 7);
	cfseek(file, -2, SEEK_CUR);
	EXPECT_EQ(cftell(file), 5);
	EXPECT_EQ(cfread(buffer, 1, 3, file), 3);
	EXPECT_EQ(std::string(buffer, 3), content.substr(5, 3));

	// Whole elements only.
	cfseek(file, 0, SEEK_SET);
	EXPECT_EQ(cfread(buffer, 4, 100, file), size / 4);

	for (const int n : {16, 100}) {
		cfseek(file, 0, SEEK_SET);
		std::vector<std::string> lines;
		char line[128];
		while (cfgets(line, n, file) != nullptr) {
			lines.emplace_back(line);
		}
		EXPECT_EQ(lines, expected_lines(content, n)) << "n = " << n;
	}

	cfseek(file, 0, SEEK_SET);
	cf_set_read_limit(file, 4);
	try {
		cfread(buffer, 1, 8, file);
		ADD_FAILURE() << "reading past the limit must throw";
	} catch (const cfile::max_read_length& e) {
		EXPECT_STREQ(e.what(), "Attempted to read 8-byte(s) beyond length limit");
	}
	EXPECT_EQ(cftell(file), 0);
	EXPECT_EQ(cfread(buffer, 1, 4, file), 4);
	cf_set_read_limit(file, 0);
	EXPECT_EQ(read_all(file, 7), content.substr(4));
}

TEST_F(CFileTest, ReadsAndSeeksAreTheSameForEveryKindOfFile)
{
	write_game("data\\tables\\loose.tbl", CONTENT);
	write_game("data\\tables\\compressed.tbl.lz41", test::lz41_compress(CONTENT, 17));
	PackBuilder()
		.file("data\\tables\\packed.tbl", CONTENT)
		.file("data\\tables\\packed_compressed.tbl", test::lz41_compress(CONTENT, 32))
		.file("data\\tables\\next.tbl", "BYTES OF THE NEXT FILE")
		.write(game("data/tables/files.kp"));
	ASSERT_EQ(init(), 0);

	for (const char* name : {"loose.tbl", "packed.tbl", "compressed.tbl", "packed_compressed.tbl"}) {
		SCOPED_TRACE(name);
		CFILE* file = cfopen(LOCATION, name, "rb", CF_TYPE_TABLES);
		check_reads_and_seeks(file, CONTENT);
		cfclose(file);
	}

	// A built-in file with chosen contents.
	cf_location location;
	location.found = true;
	location.name_ext = "memory.tbl";
	location.full_name = "data\\tables\\memory.tbl";
	location.data = CONTENT.data();
	location.size = CONTENT.size();
	SCOPED_TRACE("memory");
	CFILE* file = cfopen_special(LOCATION, location, "rb", CF_TYPE_TABLES);
	check_reads_and_seeks(file, CONTENT);
	EXPECT_EQ(cf_get_data(file), CONTENT.data());
	cfclose(file);
}

TEST_F(CFileTest, BuiltInFilesOpenByName)
{
	ASSERT_EQ(init(), 0);
	const default_file def = def_files_get("controlconfigdefaults.tbl");
	CFILE* file = cfopen(LOCATION, "controlconfigdefaults.tbl", "rt", CF_TYPE_TABLES);
	ASSERT_NE(file, nullptr);
	EXPECT_EQ(read_all(file, 5), std::string(static_cast<const char*>(def.contents), def.size));
	EXPECT_STREQ(cf_get_filename(file), "controlconfigdefaults.tbl");
	EXPECT_EQ(cf_get_dir_type(file), CF_TYPE_TABLES);
	EXPECT_NE(log_text().find("Requested file controlconfigdefaults.tbl found at: data\\tables\\controlconfigdefaults.tbl\n"),
		std::string::npos);
	cfclose(file);
}

TEST_F(CFileTest, LineReads)
{
	struct Case {
		std::string content;
		int n;
		std::vector<std::string> lines;
	};
	const Case cases[] = {
		{"a\r\nb", 10, {"a\n", "b"}},
		{"abcdef\n", 4, {"abc", "def", "\n"}},
		{"\r\r\r", 10, {}},
		{"\n\n", 10, {"\n", "\n"}},
		{"", 10, {}},
	};
	ASSERT_EQ(init(), 0);
	for (const auto& c : cases) {
		write_user("data\\lines.txt", c.content);
		CFILE* file = cfopen(LOCATION, "lines.txt", "rb", CF_TYPE_DATA);
		ASSERT_NE(file, nullptr);
		std::vector<std::string> lines;
		char line[16];
		while (cfgets(line, c.n, file) != nullptr) {
			lines.emplace_back(line);
		}
		EXPECT_EQ(lines, c.lines) << c.content;
		cfclose(file);
	}
}

TEST_F(CFileTest, PoolOf64Handles)
{
	write_game("data\\tables\\x.tbl", "x");
	ASSERT_EQ(init(), 0);
	std::vector<CFILE*> open;
	for (int i = 0; i < MAX_CFILE_BLOCKS; ++i) {
		open.push_back(cfopen("opener.cpp", 100 + i, "x.tbl", "rb", CF_TYPE_TABLES));
		ASSERT_NE(open.back(), nullptr) << i;
	}
	EXPECT_EQ(cfopen("opener.cpp", 999, "x.tbl", "rb", CF_TYPE_TABLES), nullptr);
	const std::string log = log_text();
	EXPECT_NE(log.find("A free Cfile_block could not be found.\n"), std::string::npos);
	EXPECT_NE(log.find("Out of cfile blocks! Currently opened files:\n    opener.cpp:100\n"), std::string::npos);
	EXPECT_NE(log.find("    opener.cpp:163\n"), std::string::npos);
	EXPECT_EQ(log.find("opener.cpp:999"), std::string::npos);
	EXPECT_TRUE(box_contains("There are no more free cfile blocks."));

	cfclose(open[10]);
	CFILE* again = cfopen(LOCATION, "x.tbl", "rb", CF_TYPE_TABLES);
	EXPECT_EQ(again, open[10]) << "a closed block is taken again";
	for (CFILE* file : open) {
		cfclose(file);
	}
	EXPECT_EQ(cfclose(again), 0) << "closing twice does nothing";
}

TEST_F(CFileTest, WritingFiles)
{
	write_game("data\\tables\\existing.tbl", "0123456789");
	ASSERT_EQ(init(), 0);

	// A bare name needs a path type to find its directory.
	presenter->setDefaultAnswer(0);
	EXPECT_EQ(cfopen(LOCATION, "x.cfg", "w", CF_TYPE_ANY), nullptr);
	EXPECT_TRUE(box_contains("dir_type != CF_TYPE_ANY"));

	CFILE* file = cfopen(LOCATION, "x.cfg", "w", CF_TYPE_DATA);
	ASSERT_NE(file, nullptr);
	EXPECT_GE(cfputs("hello\n", file), 0);
	EXPECT_EQ(cftell(file), 6);
	EXPECT_EQ(cfilelength(file), 6);
	EXPECT_EQ(cfflush(file), 0);
	EXPECT_EQ(cfilelength(file), 6);
	cfclose(file);
	EXPECT_EQ(test::read_file(user("data/x.cfg")), "hello\n") << "the data directory of the first root was made";

	// An existing file opened for appending keeps its bytes; position and size follow the writes.
	const std::string path = engine(game("data/tables/existing.tbl"));
	file = cfopen(LOCATION, path.c_str(), "a", CF_TYPE_ANY);
	ASSERT_NE(file, nullptr);
	EXPECT_GE(cfputs("ab", file), 0);
	EXPECT_EQ(cftell(file), 12);
	EXPECT_EQ(cfilelength(file), 12);
	cfclose(file);
	EXPECT_EQ(test::read_file(game("data/tables/existing.tbl")), "0123456789ab");

	// Overwriting inside a file does not grow it.
	file = cfopen(LOCATION, path.c_str(), "r+", CF_TYPE_ANY);
	ASSERT_NE(file, nullptr);
	cfseek(file, 2, SEEK_SET);
	cfputs("XY", file);
	EXPECT_EQ(cftell(file), 4);
	EXPECT_EQ(cfilelength(file), 12);
	char rest[16] = {};
	EXPECT_EQ(cfread(rest, 1, 16, file), 8);
	EXPECT_STREQ(rest, "456789ab");
	cfclose(file);
	EXPECT_EQ(test::read_file(game("data/tables/existing.tbl")), "01XY456789ab");
}

TEST_F(CFileTest, WritesIntoPacksAndBuiltInFilesAreRefused)
{
	PackBuilder().file("data\\tables\\packed.tbl", "packed").write(game("p.kp"));
	ASSERT_EQ(init(), 0);
	presenter->setDefaultAnswer(0);

	CFILE* packed = cfopen(LOCATION, "packed.tbl", "rb", CF_TYPE_TABLES);
	ASSERT_NE(packed, nullptr);
	EXPECT_EQ(cfputs("x", packed), -1);
	EXPECT_TRUE(box_contains("Attempt to write character to a KP file (unsupported)"));
	EXPECT_EQ(cfwrite_int(1, packed), 0);
	EXPECT_TRUE(box_contains("Attempt to write to a KP file (unsupported)"));
	cfclose(packed);

	CFILE* memory = cfopen(LOCATION, "cheats.tbl", "rb", CF_TYPE_TABLES);
	ASSERT_NE(memory, nullptr);
	presenter->boxes.clear();
	EXPECT_EQ(cfputs("x", memory), -1);
	EXPECT_EQ(cfwrite_int(1, memory), -1);
	EXPECT_TRUE(box_contains("Writing is not supported for mem-mapped files"));
	cfclose(memory);
	EXPECT_EQ(test::read_file(game("p.kp")).find('x'), std::string::npos);
}

TEST_F(CFileTest, OpenRefusalsAndMisuse)
{
	write_game("secret.txt", "outside the data directories");
	write_game("data\\tables\\ok.tbl", "ok");
	EXPECT_EQ(cfopen(LOCATION, "ok.tbl", "rb", CF_TYPE_TABLES), nullptr) << "not initialised";
	ASSERT_EQ(init(), 0);

	for (const char* name : {"..\\..\\secret.txt", "..\\secret.txt", "C:\\secret.txt"}) {
		for (const char* mode : {"rb", "wb"}) {
			presenter->boxes.clear();
			EXPECT_EQ(cfopen("caller.cpp", 42, name, mode, CF_TYPE_DATA), nullptr) << name << " " << mode;
			EXPECT_TRUE(box_contains("Refusing to open '" + std::string(name) + "' (requested at caller.cpp:42)"));
		}
	}
	EXPECT_EQ(test::read_file(game("secret.txt")), "outside the data directories");

	cf_location location = cf_find_file_location("ok.tbl", CF_TYPE_TABLES);
	EXPECT_EQ(cfopen_special(LOCATION, location, "wb", CF_TYPE_TABLES), nullptr);
	EXPECT_EQ(cfopen(LOCATION, "missing.tbl", "rb", CF_TYPE_TABLES), nullptr);

	CFILE* file = cfopen(LOCATION, "ok.tbl", "rb", CF_TYPE_TABLES);
	EXPECT_EQ(cfseek(file, 0, 7), 1) << "unknown origin";
	cfclose(file);
}

TEST_F(CFileTest, LocalisedOpen)
{
	lcl_language english;
	strcpy(english.lang_name, "English");
	lcl_language french;
	strcpy(french.lang_name, "French");
	strcpy(french.lang_ext, "fr");
	Lcl_languages = {english, french};
	Lcl_current_lang = 1;
	write_game("data\\tables\\t.tbl", "plain");
	write_game("data\\tables\\fr\\t.tbl", "french");
	write_game("data\\tables\\only.tbl", "plain only");
	ASSERT_EQ(init(), 0);

	const std::pair<const char*, const char*> cases[] = {{"t.tbl", "french"}, {"only.tbl", "plain only"}};
	for (const auto& c : cases) {
		CFILE* localised = cfopen(LOCATION, c.first, "rb", CF_TYPE_TABLES, true);
		ASSERT_NE(localised, nullptr);
		EXPECT_EQ(read_all(localised, 64), c.second);
		cfclose(localised);
	}
	CFILE* plain = cfopen(LOCATION, "t.tbl", "rb", CF_TYPE_TABLES, false);
	EXPECT_EQ(read_all(plain, 64), "plain");
	cfclose(plain);
}

TEST_F(CFileTest, ClosingTheFileSystemClosesOpenFiles)
{
	write_game("data\\tables\\x.tbl", "x");
	ASSERT_EQ(init(), 0);
	CFILE* file = cfopen(LOCATION, "x.tbl", "rb", CF_TYPE_TABLES);
	ASSERT_NE(file, nullptr);
	cfile_close();
	EXPECT_FALSE(cf_is_valid(file));
	EXPECT_EQ(cfread(&file, 1, 1, file), 0);
}

} // namespace
