// The table parser on a generated table of a few megabytes: thousands of entries with nested
// sub-keys, lists, comments and multi-line texts. Reading and walking should be linear in the size.

#include "parse/parselo.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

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

void BM_ProcessAndWalkTable(benchmark::State& state)
{
	const std::string table = generated_table(static_cast<size_t>(state.range(0)));
	for (auto _ : state) {
		reserve_parse_buffers(table.size() + 1);
		memcpy(Parse_raw_text, table.data(), table.size());
		strcpy(Parse_file_name, "generated.tbl");
		build_processed_text();
		rewind_parse();
		benchmark::DoNotOptimize(walk_table());
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(table.size()));
	state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ProcessAndWalkTable)
	->RangeMultiplier(2)
	->Range(1 << 20, 5 << 20)
	->Unit(benchmark::kMillisecond)
	->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
