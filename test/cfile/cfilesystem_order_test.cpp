// The order of the file index, which decides which of two files of one name a lookup finds, the
// shadowing reports that name the entry already indexed, and the pack checksums of the start-up log.

#include "cfile/cfile_internal.h"

#include "cfile/cfile_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using test::CFileTest;
using test::PackBuilder;

// "sub_path|name" of each entry of a root and path type, in index order.
std::vector<std::string> entries(int root_index, int path_type)
{
	std::vector<std::string> result;
	for (int i = 0; i < cf_num_files(); ++i) {
		const cf_file* file = cf_file_at(i);
		if (file->root_index == root_index && file->pathtype_index == path_type) {
			result.push_back(file->sub_path + "|" + file->name_ext);
		}
	}
	return result;
}

int root_number(const std::string& path)
{
	for (int i = 0; i < cf_num_roots(); ++i) {
		if (cf_root_at(i)->path == path) {
			return i;
		}
	}
	return -1;
}

size_t count(const std::string& text, const std::string& part)
{
	size_t found = 0;
	for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
		++found;
	}
	return found;
}

TEST_F(CFileTest, DirectoryEntriesAreIndexedInListingOrder)
{
	// Names that differ only in case, sub paths that differ only in case, a sub path compared with a
	// name, a nested sub path, and a compressed name.
	for (const char* path : {"b.tbl", "A.tbl", "a.tbl", "zz.tbl", "m/x.tbm", "M/y.tbm", "c/d/e.tbm", "c/f.tbm",
			 "n.tbl", "ma.tbl", "k.tbl.lz41"}) {
		write_game(std::string("data/tables/") + path, "x");
	}
	ASSERT_EQ(init(), 0);
	const int game_root = root_number(engine(game()));
	ASSERT_NE(game_root, -1);
	const std::vector<std::string> expected = {"|A.tbl", "|a.tbl", "|b.tbl", "c\\|f.tbm", "c\\d\\|e.tbm", "|k.tbl",
		"m\\|x.tbm", "M\\|y.tbm", "|ma.tbl", "|n.tbl", "|zz.tbl"};
	EXPECT_EQ(entries(game_root, CF_TYPE_TABLES), expected);

	// The same order on every rebuild.
	cf_rebuild_index();
	EXPECT_EQ(entries(root_number(engine(game())), CF_TYPE_TABLES), expected);
}

// The listing order spelled out step by step: sub paths when both have one, then names; a sub path
// against a name when one has one; names otherwise; ASCII case folded, then the exact bytes.
int fold_compare(const std::string& a, const std::string& b)
{
	auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
	for (size_t i = 0;; ++i) {
		const auto ca = static_cast<unsigned char>(i < a.size() ? fold(a[i]) : '\0');
		const auto cb = static_cast<unsigned char>(i < b.size() ? fold(b[i]) : '\0');
		if (ca != cb || ca == '\0') {
			return ca - cb;
		}
	}
}

bool reference_listing_less(const std::string& a, const std::string& b)
{
	const size_t bar_a = a.find('|');
	const size_t bar_b = b.find('|');
	const std::string a_sub = a.substr(0, bar_a), a_name = a.substr(bar_a + 1);
	const std::string b_sub = b.substr(0, bar_b), b_name = b.substr(bar_b + 1);
	int c;
	if (!a_sub.empty() && !b_sub.empty()) {
		c = fold_compare(a_sub, b_sub);
		if (c == 0) {
			c = fold_compare(a_name, b_name);
		}
	} else {
		c = fold_compare(a_sub.empty() ? a_name : a_sub, b_sub.empty() ? b_name : b_sub);
	}
	if (c != 0) {
		return c < 0;
	}
	c = a_sub.compare(b_sub);
	return c != 0 ? c < 0 : a_name < b_name;
}

TEST_F(CFileTest, ListingOrderHoldsForNamesOfEveryCaseAndPunctuation)
{
	// Letters of both cases and the punctuation that lies between the upper and the lower case.
	const std::string alphabet = "aAbB_[]^`~0";
	std::mt19937 generator(3);
	auto word = [&](size_t length) {
		std::string text;
		for (size_t i = 0; i < length; ++i) {
			text += alphabet[generator() % alphabet.size()];
		}
		return text;
	};
	std::vector<std::string> expected;
	for (int i = 0; i < 300; ++i) {
		std::string sub;
		for (unsigned depth = generator() % 3; depth > 0; --depth) {
			sub += word(1 + generator() % 3) + "\\";
		}
		const std::string name = word(1 + generator() % 4) + (generator() % 2 == 0 ? ".tbm" : ".x.tbm");
		const std::string entry = sub + "|" + name;
		if (std::find(expected.begin(), expected.end(), entry) != expected.end()) {
			continue;
		}
		expected.push_back(entry);
		write_game("data/tables/" + native(sub) + name, "x");
	}
	ASSERT_EQ(init(), 0);
	std::sort(expected.begin(), expected.end(), reference_listing_less);
	EXPECT_EQ(entries(root_number(engine(game())), CF_TYPE_TABLES), expected);
}

TEST_F(CFileTest, PackEntriesAreIndexedInListingOrderPerPathType)
{
	PackBuilder()
		.file("data\\tables\\b.tbl", "b")
		.file("data\\tables\\sub\\a.tbm", "a")
		.file("data\\tables\\A.tbl", "A")
		.file("data\\maps\\z.pcx", "z")
		.file("data\\tables\\c.tbl", "c")
		.write(game("p.kp"));
	ASSERT_EQ(init(), 0);
	const int pack = root_number(engine(game("p.kp")));
	ASSERT_NE(pack, -1);
	// The walk leaves the tables for the maps and comes back: each stay is sorted on its own.
	const std::vector<std::string> tables = {"|A.tbl", "|b.tbl", "sub\\|a.tbm", "|c.tbl"};
	EXPECT_EQ(entries(pack, CF_TYPE_TABLES), tables);
	EXPECT_EQ(entries(pack, CF_TYPE_MAPS), std::vector<std::string>{"|z.pcx"});
}

TEST_F(CFileTest, ShadowingNamesTheFirstEntryOfAnotherSubPath)
{
	write_game("data\\maps\\A\\x.pcx", "A");
	write_game("data\\maps\\a\\x.pcx", "a: the same sub path in another case");
	write_game("data\\maps\\b\\x.pcx", "b");
	write_game("data\\maps\\c\\x.pcx", "c");
	write_game("data\\maps\\b\\other.pcx", "alone");
	ASSERT_EQ(init(), 0);
	const std::string log = log_text();
	const std::string format = "\nWARNING! A file being indexed may be shadowed by an existing file!\n New:\n  ";
	EXPECT_EQ(count(log, "may be shadowed"), 2u) << log;
	for (const char* sub : {"b", "c"}) {
		EXPECT_NE(log.find(format + engine(game(std::string("data/maps/") + sub + "/x.pcx")) + "\n Existing:\n  " +
					  engine(game("data/maps/A/x.pcx")) + "\n"),
			std::string::npos)
			<< sub;
	}

	// A pack entry is named by its pack and its place inside it.
	PackBuilder().file("data\\maps\\d\\x.pcx", "d").write(game("p.kp"));
	cf_rebuild_index();
	EXPECT_NE(log_text().find(format + engine(game("p.kp")) + "::data\\maps\\d\\x.pcx\n Existing:\n  " +
							  engine(game("data/maps/A/x.pcx")) + "\n"),
		std::string::npos)
		<< log_text();
}

TEST_F(CFileTest, PackChecksumInTheLogFollowsThePack)
{
	PackBuilder().file("data\\tables\\a.tbl", "one").write(game("c.kp"));
	ASSERT_EQ(init(), 0);
	uint32_t first = 0;
	ASSERT_TRUE(cf_pack_checksum(engine(game("c.kp")).c_str(), &first));
	char line[256];
	snprintf(line, sizeof(line), "Found root pack '%s' with a checksum of 0x%08x\n", engine(game("c.kp")).c_str(), first);
	EXPECT_EQ(count(log_text(), line), 1u);

	// Rebuilding logs it again; changed contents log the new checksum.
	cf_rebuild_index();
	EXPECT_EQ(count(log_text(), line), 2u);
	PackBuilder().file("data\\tables\\a.tbl", "two, longer").write(game("c.kp"));
	cf_rebuild_index();
	uint32_t second = 0;
	ASSERT_TRUE(cf_pack_checksum(engine(game("c.kp")).c_str(), &second));
	ASSERT_NE(second, first);
	snprintf(line, sizeof(line), "Found root pack '%s' with a checksum of 0x%08x\n", engine(game("c.kp")).c_str(), second);
	EXPECT_EQ(count(log_text(), line), 1u);
}

TEST_F(CFileTest, PackChecksumIsTheByteWiseCrcOfTheWindow)
{
	ASSERT_EQ(init(), 0);
	// The reflected CRC-32 of polynomial 0xEDB88320, from 0 and without a final inversion.
	auto reference = [](const std::string& bytes) {
		uint32_t crc = 0;
		for (const char c : bytes) {
			crc ^= static_cast<unsigned char>(c);
			for (int bit = 0; bit < 8; ++bit) {
				crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
			}
		}
		return crc;
	};
	std::mt19937 generator(9);
	const size_t window = 0x200000;
	for (const size_t size : std::initializer_list<size_t>{33, 34, 39, 40, 41, 47, 100, 4096 + 37, 65536 + 33, 65536 + 32 + 65536 + 5,
			 window - 1, window, window + 3, window + 70000}) {
		std::string contents(size, '\0');
		for (char& c : contents) {
			c = static_cast<char>(generator() & 0xFF);
		}
		test::write_file(game("c.kp"), contents);
		uint32_t checksum = 1;
		ASSERT_TRUE(cf_pack_checksum(engine(game("c.kp")).c_str(), &checksum));
		const size_t start = size > window ? size - window + 32 : 32;
		EXPECT_EQ(checksum, reference(contents.substr(start))) << size;
	}
}

} // namespace
