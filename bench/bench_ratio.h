#pragma once
// Engine-against-floor measurements. Each row registers two benchmarks, "<row>/engine" and
// "<row>/floor": the engine's way of doing some work and the same work done the plainest way.
// Both run in the same process, their repetitions interleaved in random order, and at the end the
// ratio of their median wall times is printed beside the row's goal, so that a drifting machine
// speed affects both sides alike. The ratio of their median CPU times follows: on a shared machine
// it shows how much of a wall-time ratio came from being preempted.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct RatioRow {
	std::string name;
	// The ratio the row should stay within; 0 when the row only reports.
	double goal = 0.0;
};

inline std::vector<RatioRow>& ratio_rows()
{
	static std::vector<RatioRow> rows;
	return rows;
}

// Registers the pair of a row; `configure` is applied to both (arguments, unit, ...).
template <typename Engine, typename Floor, typename Configure>
void add_pair(const std::string& row, double goal, Engine engine, Floor floor, Configure configure)
{
	ratio_rows().push_back({row, goal});
	configure(benchmark::RegisterBenchmark((row + "/engine").c_str(), engine));
	configure(benchmark::RegisterBenchmark((row + "/floor").c_str(), floor));
}

template <typename Engine, typename Floor>
void add_pair(const std::string& row, double goal, Engine engine, Floor floor)
{
	add_pair(row, goal, engine, floor, [](benchmark::internal::Benchmark*) {});
}

// Prints as the console reporter does, keeps every median, and prints the ratio table last.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
	void ReportRuns(const std::vector<Run>& runs) override
	{
		ConsoleReporter::ReportRuns(runs);
		for (const Run& run : runs) {
			if (run.error_occurred) {
				continue;
			}
			const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
			const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
			if (single || median) {
				m_medians[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.time_unit};
				m_cpu_medians[run.run_name.function_name] = run.GetAdjustedCPUTime();
				m_repetitions = run.repetitions;
			}
		}
	}

	void Finalize() override
	{
		ConsoleReporter::Finalize();
		bool header = false;
		for (const RatioRow& row : ratio_rows()) {
			const auto engine = m_medians.find(row.name + "/engine");
			const auto floor = m_medians.find(row.name + "/floor");
			if (engine == m_medians.end() || floor == m_medians.end() || floor->second.first <= 0.0) {
				continue;
			}
			if (!header) {
				printf("\nEngine against floor: medians of %lld interleaved repetitions, wall time\n",
					static_cast<long long>(m_repetitions));
				printf("%-34s %14s %14s %8s %8s %10s\n", "row", "engine", "floor", "ratio", "goal", "cpu ratio");
				header = true;
			}
			const double ratio = engine->second.first / floor->second.first;
			char goal[32] = "-";
			if (row.goal > 0.0) {
				snprintf(goal, sizeof(goal), "%.2f", row.goal);
			}
			const double engine_cpu = m_cpu_medians[row.name + "/engine"];
			const double floor_cpu = m_cpu_medians[row.name + "/floor"];
			const double cpu_ratio = floor_cpu > 0.0 ? engine_cpu / floor_cpu : 0.0;
			printf("%-34s %11.3f %-2s %11.3f %-2s %8.2f %8s %10.2f%s\n", row.name.c_str(), engine->second.first,
				benchmark::GetTimeUnitString(engine->second.second), floor->second.first,
				benchmark::GetTimeUnitString(floor->second.second), ratio, goal, cpu_ratio,
				row.goal > 0.0 && ratio > row.goal ? "  over" : "");
		}
		fflush(stdout);
	}

  private:
	std::map<std::string, std::pair<double, benchmark::TimeUnit>> m_medians;
	std::map<std::string, double> m_cpu_medians;
	int64_t m_repetitions = 1;
};

// Runs the registered benchmarks. Unless the command line says otherwise, each is repeated fifteen
// times with the repetitions of all benchmarks interleaved, and only the aggregates are shown.
inline int run_with_ratios(int argc, char** argv)
{
	std::vector<std::string> storage(argv, argv + argc);
	auto given = [&](const char* flag) {
		for (int i = 1; i < argc; ++i) {
			if (strncmp(argv[i], flag, strlen(flag)) == 0) {
				return true;
			}
		}
		return false;
	};
	if (!given("--benchmark_repetitions")) {
		storage.emplace_back("--benchmark_repetitions=15");
	}
	if (!given("--benchmark_enable_random_interleaving")) {
		storage.emplace_back("--benchmark_enable_random_interleaving=true");
	}
	if (!given("--benchmark_display_aggregates_only")) {
		storage.emplace_back("--benchmark_display_aggregates_only=true");
	}
	std::vector<char*> args;
	for (std::string& arg : storage) {
		args.push_back(arg.data());
	}
	int count = static_cast<int>(args.size());
	args.push_back(nullptr);
	benchmark::Initialize(&count, args.data());
	if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
		return 1;
	}
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	benchmark::Shutdown();
	return 0;
}

} // namespace bench
