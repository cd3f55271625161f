// The table parser on generated tables of 1, 5 and 25 MB: thousands of entries with nested sub-keys,
// lists, comments, version comments and multi-line texts. Each table file is read through the file
// system and walked with the token readers as a table reader does; the floor reads the same file
// with fread and splits it into keys, strings, numbers and comments in one plain scan.

#include "bench_ratio.h"

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "parse/parselo.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One entry of the generated table.
std::string table_entry(int index)
{
	std::string entry;
	entry += "$Name: Entry " + std::to_string(index) + " ; the entry's name\n";
	entry += "+Count: " + std::to_string(index % 977) + "\n";
	entry += "+Scale: " + std::to_string(index % 13) + ".25\n";
	entry += "+Enabled: " + std::string(index % 2 != 0 ? "YES" : "no") + "\n";
	entry += "+Values: ( 1, 2, 3, 4,\n\t5 6 7 8 )\n";
	entry += "+Weights: ( 0.5 1.5 2.5 )\n";
	entry += "+Tags: ( \"alpha\" \"beta\" \"gamma\" )\n";
	entry += "/* a block comment\n   over two lines */\n";
	entry += "+Description:\nA description of entry " + std::to_string(index) +
		" that runs over\nseveral lines; with punctuation, \"quotes\" and ;; marks.\n$end_multi_text\n";
	entry += "+Sub:\n";
	for (int sub = 0; sub < 3; ++sub) {
		entry += "\t$Part: " + std::to_string(sub) + "\n\t\t+Strength: " + std::to_string(sub * 10) + "\n";
	}
	entry += "$End Sub\n";
	entry += ";;HCO 99.0;; +Future: 1\n";
	entry += "\n";
	return entry;
}

std::string generated_table(size_t target_size)
{
	std::string table = "#Entries\n\n";
	for (int index = 0; table.size() < target_size; ++index) {
		table += table_entry(index);
	}
	table += "#End\n";
	return table;
}

// Walks the table as a reader would; returns something that depends on every value.
long walk_table()
{
	long checksum = 0;
	char name[NAME_LENGTH];
	ZRK_string text;
	ZRK_vector<int> ints;
	ZRK_vector<float> floats;
	ZRK_vector<ZRK_string> strings;

	required_string("#Entries");
	while (optional_string("$Name:")) {
		stuff_string(name, F_NAME, sizeof(name));
		int count = 0;
		float scale = 0.0f;
		bool enabled = false;
		required_string("+Count:");
		stuff_int(&count);
		required_string("+Scale:");
		stuff_float(&scale);
		required_string("+Enabled:");
		stuff_boolean(&enabled);
		required_string("+Values:");
		stuff_int_list(ints);
		required_string("+Weights:");
		stuff_float_list(floats);
		required_string("+Tags:");
		stuff_string_list(strings);
		required_string("+Description:");
		stuff_string(text, F_MULTITEXT);
		required_string("+Sub:");
		while (optional_string("$Part:")) {
			int part = 0;
			int strength = 0;
			stuff_int(&part);
			required_string("+Strength:");
			stuff_int(&strength);
			checksum += strength;
		}
		required_string("$End Sub");
		optional_string("+Future:");
		checksum += count + static_cast<long>(scale) + (enabled ? 1 : 0) + static_cast<long>(ints.size()) +
			static_cast<long>(floats.size() + strings.size() + text.size() + strlen(name));
	}
	required_string("#End");
	return checksum;
}

// The floor: fread, then one pass that splits the bytes into keys and words, quoted strings,
// numbers (converted) and comments.
long floor_read_and_tokenize(const std::string& path)
{
	FILE* file = fopen(path.c_str(), "rb");
	fseek(file, 0, SEEK_END);
	const long size = ftell(file);
	fseek(file, 0, SEEK_SET);
	std::vector<char> bytes(static_cast<size_t>(size));
	if (fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
		std::abort();
	}
	fclose(file);

	long checksum = 0;
	const char* p = bytes.data();
	const char* const end = p + bytes.size();
	auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
	auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
	while (p < end) {
		const char c = *p;
		if (is_space(c) || c == '(' || c == ')' || c == ',') {
			++p;
		} else if (c == ';') {
			while (p < end && *p != '\n') {
				++p;
			}
		} else if (c == '/' && p + 1 < end && p[1] == '*') {
			p += 2;
			while (p + 1 < end && !(p[0] == '*' && p[1] == '/')) {
				++p;
			}
			p += 2;
		} else if (c == '"') {
			const char* start = ++p;
			while (p < end && *p != '"') {
				++p;
			}
			checksum += p - start;
			++p;
		} else if (is_digit(c) || ((c == '-' || c == '+') && p + 1 < end && is_digit(p[1]))) {
			const bool negative = c == '-';
			if (!is_digit(c)) {
				++p;
			}
			double value = 0.0;
			while (p < end && is_digit(*p)) {
				value = value * 10.0 + (*p++ - '0');
			}
			if (p < end && *p == '.') {
				++p;
				double scale = 0.1;
				while (p < end && is_digit(*p)) {
					value += (*p++ - '0') * scale;
					scale *= 0.1;
				}
			}
			checksum += static_cast<long>(negative ? -value : value);
		} else {
			const char* start = p;
			while (p < end && !is_space(*p) && *p != '(' && *p != ')' && *p != ',') {
				++p;
			}
			checksum += (p - start) + (*start == '$' || *start == '+' ? 1 : 0);
		}
	}
	return checksum;
}

// A game folder holding the generated tables, with the file system started on it.
class TableTree {
  public:
	TableTree()
	{
		char pattern[] = "/tmp/mivrel-parse-bench-XXXXXX";
		m_root = mkdtemp(pattern);
		setenv("HCO_PREFERENCES_PATH", (m_root / "prefs/").c_str(), 1);
		Cmdline_noninteractive = true;
		// The editor keeps table text as it is read.
		Mivrel_running = true;
		fs::create_directories(m_root / "game/data/tables");
		for (const int megabytes : {1, 5, 25}) {
			std::ofstream(path(megabytes), std::ios::binary) << generated_table(static_cast<size_t>(megabytes) << 20);
		}
		if (cfile_init(((m_root / "game").string() + "\\qtmivrel.exe").c_str()) != 0) {
			std::abort();
		}
	}

	~TableTree()
	{
		cfile_close();
		std::error_code ec;
		fs::remove_all(m_root, ec);
	}

	static std::string name(int megabytes) { return "generated_" + std::to_string(megabytes) + "mb.tbl"; }
	std::string path(int megabytes) const { return (m_root / "game/data/tables" / name(megabytes)).string(); }

  private:
	fs::path m_root;
};

TableTree& tree()
{
	static TableTree instance;
	return instance;
}

void engine_read_and_walk(benchmark::State& state, int megabytes)
{
	const std::string name = TableTree::name(megabytes);
	const auto size = static_cast<int64_t>(fs::file_size(tree().path(megabytes)));
	for (auto _ : state) {
		read_file_text(name.c_str(), CF_TYPE_TABLES);
		rewind_parse();
		benchmark::DoNotOptimize(walk_table());
	}
	state.SetBytesProcessed(state.iterations() * size);
}

void floor_read_and_walk(benchmark::State& state, int megabytes)
{
	const std::string path = tree().path(megabytes);
	const auto size = static_cast<int64_t>(fs::file_size(path));
	for (auto _ : state) {
		benchmark::DoNotOptimize(floor_read_and_tokenize(path));
	}
	state.SetBytesProcessed(state.iterations() * size);
}

} // namespace

int main(int argc, char** argv)
{
	for (const int megabytes : {1, 5, 25}) {
		bench::add_pair(
			"ReadAndWalkTable/" + std::to_string(megabytes) + "MB", 2.5,
			[megabytes](benchmark::State& state) { engine_read_and_walk(state, megabytes); },
			[megabytes](benchmark::State& state) { floor_read_and_walk(state, megabytes); },
			[](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });
	}
	tree();
	return bench::run_with_ratios(argc, argv);
}
