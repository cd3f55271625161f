// The file system against plain floors: building the file index over generated game folders of
// 20,000 and 100,000 loose files plus packs (floor: an nftw walk that records each file's path,
// size and time), and sequential reads of a large LZ41-compressed file in small and large pieces
// (floor: the LZ4 library decoding the same blocks from the same file, one decoded block kept).
// Random reads of the compressed file are measured on their own.

#include "bench_ratio.h"

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"

#include <benchmark/benchmark.h>
#include <ftw.h>
#include <lz4.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Loose files are spread over the map, model and effect directories, this many to a subdirectory.
constexpr int FILES_PER_DIRECTORY = 600;
// Packs in each game folder and the files in each; every pack also carries this much other data,
// as real packs do, so that its checksum window is full.
constexpr int PACKS = 4;
constexpr int FILES_PER_PACK = 2000;
constexpr size_t PACK_PADDING = 3u << 20;

constexpr int LZ41_BLOCK_SIZE = 65536;
constexpr size_t LZ41_FILE_SIZE = 32u << 20;

void append_le32(std::string& bytes, uint32_t value)
{
	for (int i = 0; i < 4; ++i) {
		bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
	}
}

uint32_t le32(const unsigned char* bytes)
{
	return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
		(static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void write(const fs::path& path, const std::string& contents)
{
	fs::create_directories(path.parent_path());
	std::ofstream(path, std::ios::binary) << contents;
}

// A pack of small tables below data\tables, in a few subdirectories.
std::string make_pack(int pack)
{
	std::string data(PACK_PADDING, '\0');
	for (size_t i = 0; i < data.size(); ++i) {
		data[i] = static_cast<char>((i * 131 + static_cast<size_t>(pack)) & 0xFF);
	}
	std::string directory;
	auto entry = [&](uint32_t offset, uint32_t size, const std::string& name) {
		append_le32(directory, offset);
		append_le32(directory, size);
		std::string field = name;
		field.resize(32, '\0');
		directory += field;
		append_le32(directory, 0);
	};
	uint32_t count = 0;
	const uint32_t header = 16;
	entry(0, 0, "data");
	entry(0, 0, "tables");
	count += 2;
	for (int sub = 0; sub < 10; ++sub) {
		entry(0, 0, "sub" + std::to_string(sub));
		++count;
		for (int i = 0; i < FILES_PER_PACK / 10; ++i) {
			const std::string contents = "table " + std::to_string(i);
			entry(header + static_cast<uint32_t>(data.size()), static_cast<uint32_t>(contents.size()),
				"p" + std::to_string(pack) + "_" + std::to_string(sub) + "_" + std::to_string(i) + ".tbm");
			data += contents;
			++count;
		}
		entry(0, 0, "..");
		++count;
	}
	std::string pack_bytes = "KPKP";
	append_le32(pack_bytes, 2);
	append_le32(pack_bytes, header + static_cast<uint32_t>(data.size()));
	append_le32(pack_bytes, count);
	return pack_bytes + data + directory;
}

std::string make_lz41(const std::string& data)
{
	std::string out = "LZ41";
	std::vector<uint32_t> offsets;
	std::vector<char> block(static_cast<size_t>(LZ4_compressBound(LZ41_BLOCK_SIZE)));
	for (size_t start = 0; start < data.size(); start += LZ41_BLOCK_SIZE) {
		offsets.push_back(static_cast<uint32_t>(out.size()));
		const int length = static_cast<int>(std::min(data.size() - start, static_cast<size_t>(LZ41_BLOCK_SIZE)));
		const int size = LZ4_compress_default(data.data() + start, block.data(), length, static_cast<int>(block.size()));
		out.append(block.data(), static_cast<size_t>(size));
	}
	offsets.push_back(static_cast<uint32_t>(out.size()));
	for (const uint32_t offset : offsets) {
		append_le32(out, offset);
	}
	append_le32(out, static_cast<uint32_t>(offsets.size()));
	append_le32(out, static_cast<uint32_t>(data.size()));
	append_le32(out, LZ41_BLOCK_SIZE);
	return out;
}

// A game folder of about `loose_files` loose files in subdirectories of three path types, plus packs.
void make_game_folder(const fs::path& game, int loose_files)
{
	const char* directories[] = {"data/maps", "data/models", "data/effects"};
	const char* extensions[] = {".dds", ".brm", ".png"};
	for (int written = 0, d = 0; written < loose_files; ++d) {
		const int type = d % 3;
		const fs::path folder = game / directories[type] / ("dir" + std::to_string(d / 3));
		fs::create_directories(folder);
		for (int i = 0; i < FILES_PER_DIRECTORY && written < loose_files; ++i, ++written) {
			// Names are unique, as in a mod whose files do not shadow one another.
			std::ofstream(folder / ("d" + std::to_string(d) + "_file" + std::to_string(i) + extensions[type]),
				std::ios::binary)
				<< "x";
		}
	}
	for (int pack = 0; pack < PACKS; ++pack) {
		write(game / ("pack" + std::to_string(pack) + ".kp"), make_pack(pack));
	}
}

// The generated game folders; the file system is started on the first and its index rebuilt over
// whichever a benchmark needs.
class GameTrees {
  public:
	GameTrees()
	{
		char pattern[] = "/tmp/mivrel-cfile-bench-XXXXXX";
		m_root = mkdtemp(pattern);
		setenv("HCO_PREFERENCES_PATH", (m_root / "prefs/").c_str(), 1);
		Cmdline_noninteractive = true;

		make_game_folder(game(20000), 20000);
		make_game_folder(game(100000), 100000);

		std::string text;
		std::mt19937 generator(1);
		while (text.size() < LZ41_FILE_SIZE) {
			text += "$Name: ship " + std::to_string(generator() % 1000) + "\n+Speed: " + std::to_string(generator() % 90) + "\n";
		}
		text.resize(LZ41_FILE_SIZE);
		write(lz41_path(), make_lz41(text));
		m_uncompressed = text.size();

		if (cfile_init((game(20000).string() + "\\qtmivrel.exe").c_str()) != 0) {
			std::abort();
		}
		m_indexed = 20000;
	}

	~GameTrees()
	{
		cfile_close();
		std::error_code ec;
		fs::remove_all(m_root, ec);
	}

	fs::path game(int loose_files) const { return m_root / ("game" + std::to_string(loose_files)); }
	fs::path lz41_path() const { return game(20000) / "data/tables/large.tbl.lz41"; }
	size_t uncompressed() const { return m_uncompressed; }

	// Makes the index that of the given folder (the index is built from the working directory).
	void use(int loose_files)
	{
		if (m_indexed == loose_files) {
			return;
		}
		if (chdir(game(loose_files).c_str()) != 0) {
			std::abort();
		}
		cf_rebuild_index();
		m_indexed = loose_files;
	}

  private:
	fs::path m_root;
	size_t m_uncompressed = 0;
	int m_indexed = 0;
};

GameTrees& trees()
{
	static GameTrees instance;
	return instance;
}

// ---- the file index ----

struct FloorEntry {
	std::string path;
	int64_t size;
	time_t write_time;
};

std::vector<FloorEntry>* Floor_entries = nullptr;

int floor_visit(const char* path, const struct stat* info, int type, struct FTW*)
{
	if (type == FTW_F) {
		Floor_entries->push_back({path, static_cast<int64_t>(info->st_size), info->st_mtime});
	}
	return 0;
}

// User and system CPU time of the process so far, in milliseconds: the walk is mostly system time,
// the same for engine and floor, and the difference between them is mostly user time.
std::pair<double, double> cpu_times()
{
	rusage usage;
	getrusage(RUSAGE_SELF, &usage);
	auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
	return {ms(usage.ru_utime), ms(usage.ru_stime)};
}

void count_cpu_times(benchmark::State& state, std::pair<double, double> before)
{
	const std::pair<double, double> after = cpu_times();
	const double iterations = static_cast<double>(state.iterations());
	state.counters["user_ms"] = (after.first - before.first) / iterations;
	state.counters["sys_ms"] = (after.second - before.second) / iterations;
}

void engine_index(benchmark::State& state, int loose_files)
{
	trees().use(loose_files);
	const std::pair<double, double> before = cpu_times();
	for (auto _ : state) {
		cf_rebuild_index();
	}
	count_cpu_times(state, before);
	state.counters["files"] = cf_num_files();
}

void floor_index(benchmark::State& state, int loose_files)
{
	const std::string game = trees().game(loose_files).string();
	std::vector<FloorEntry> entries;
	const std::pair<double, double> before = cpu_times();
	for (auto _ : state) {
		entries.clear();
		Floor_entries = &entries;
		nftw(game.c_str(), floor_visit, 32, 0);
		benchmark::DoNotOptimize(entries.data());
	}
	count_cpu_times(state, before);
	state.counters["files"] = static_cast<double>(entries.size());
}

// ---- compressed reads ----

// The floor's reader: the offset table, and one decoded block kept for the next read.
class FloorLz41Reader {
  public:
	explicit FloorLz41Reader(const std::string& path) : m_file(fopen(path.c_str(), "rb"))
	{
		unsigned char trailer[12];
		fseek(m_file, -12, SEEK_END);
		if (fread(trailer, 1, sizeof(trailer), m_file) != sizeof(trailer)) {
			std::abort();
		}
		const uint32_t count = le32(trailer);
		m_size = le32(trailer + 4);
		m_block_size = le32(trailer + 8);
		std::vector<unsigned char> table(4 * static_cast<size_t>(count));
		fseek(m_file, -12 - static_cast<long>(table.size()), SEEK_END);
		if (fread(table.data(), 1, table.size(), m_file) != table.size()) {
			std::abort();
		}
		for (uint32_t k = 0; k < count; ++k) {
			m_offsets.push_back(le32(table.data() + 4 * k));
		}
		m_compressed.resize(static_cast<size_t>(LZ4_compressBound(static_cast<int>(m_block_size))));
		m_block.resize(m_block_size);
	}
	~FloorLz41Reader() { fclose(m_file); }

	// Up to `length` bytes from the position; returns how many.
	size_t read(char* out, size_t length)
	{
		size_t done = 0;
		while (done < length && m_position < m_size) {
			const size_t block = m_position / m_block_size;
			if (block != m_cached) {
				const uint32_t compressed = m_offsets[block + 1] - m_offsets[block];
				fseek(m_file, static_cast<long>(m_offsets[block]), SEEK_SET);
				if (fread(m_compressed.data(), 1, compressed, m_file) != compressed) {
					std::abort();
				}
				m_cached_length = static_cast<size_t>(LZ4_decompress_safe(m_compressed.data(), m_block.data(),
					static_cast<int>(compressed), static_cast<int>(m_block_size)));
				m_cached = block;
			}
			const size_t skip = m_position % m_block_size;
			const size_t count = std::min(length - done, m_cached_length - skip);
			memcpy(out + done, m_block.data() + skip, count);
			done += count;
			m_position += count;
		}
		return done;
	}

  private:
	FILE* m_file;
	std::vector<uint32_t> m_offsets;
	size_t m_size = 0;
	size_t m_block_size = 0;
	std::vector<char> m_compressed;
	std::vector<char> m_block;
	size_t m_cached = SIZE_MAX;
	size_t m_cached_length = 0;
	size_t m_position = 0;
};

void engine_lz41_sequential(benchmark::State& state, int piece)
{
	trees().use(20000);
	std::vector<char> buffer(static_cast<size_t>(piece));
	for (auto _ : state) {
		CFILE* file = cfopen(__FILE__, __LINE__, "large.tbl", "rb", CF_TYPE_TABLES);
		while (cfread(buffer.data(), 1, piece, file) > 0) {
		}
		cfclose(file);
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * trees().uncompressed()));
}

void floor_lz41_sequential(benchmark::State& state, int piece)
{
	const std::string path = trees().lz41_path().string();
	std::vector<char> buffer(static_cast<size_t>(piece));
	for (auto _ : state) {
		FloorLz41Reader reader(path);
		while (reader.read(buffer.data(), buffer.size()) > 0) {
		}
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * trees().uncompressed()));
}

void BM_Lz41Random(benchmark::State& state)
{
	trees().use(20000);
	const int size = static_cast<int>(trees().uncompressed());
	const int length = static_cast<int>(state.range(0));
	CFILE* file = cfopen(__FILE__, __LINE__, "large.tbl", "rb", CF_TYPE_TABLES);
	std::vector<char> buffer(static_cast<size_t>(length));
	std::mt19937 generator(3);
	for (auto _ : state) {
		cfseek(file, static_cast<int>(generator() % static_cast<unsigned>(size - length)), SEEK_SET);
		benchmark::DoNotOptimize(cfread(buffer.data(), 1, length, file));
	}
	cfclose(file);
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * length);
}
BENCHMARK(BM_Lz41Random)->Arg(64)->Arg(4096)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
	for (const int files : {20000, 100000}) {
		bench::add_pair(
			"IndexBuild/" + std::to_string(files / 1000) + "k", 1.3,
			[files](benchmark::State& state) { engine_index(state, files); },
			[files](benchmark::State& state) { floor_index(state, files); },
			[](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });
	}
	const std::pair<int, double> pieces[] = {{256, 1.5}, {16384, 1.25}};
	for (const auto& [piece, goal] : pieces) {
		bench::add_pair(
			"Lz41Sequential/" + std::to_string(piece), goal,
			[piece = piece](benchmark::State& state) { engine_lz41_sequential(state, piece); },
			[piece = piece](benchmark::State& state) { floor_lz41_sequential(state, piece); },
			[](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });
	}
	trees();
	return bench::run_with_ratios(argc, argv);
}
