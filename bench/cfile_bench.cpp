// The file system's start-up walk over a generated game tree of about 20,000 files in directories
// and packs, and reads of a large LZ41-compressed file, sequential and at random offsets.

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"

#include <benchmark/benchmark.h>
#include <lz4.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Loose files: per path type directory, this many subdirectories of this many files.
constexpr int LOOSE_DIRECTORIES = 20;
constexpr int FILES_PER_DIRECTORY = 600;
// Packs in the game directory and the files in each.
constexpr int PACKS = 4;
constexpr int FILES_PER_PACK = 2000;

constexpr int LZ41_BLOCK_SIZE = 65536;
constexpr size_t LZ41_FILE_SIZE = 32u << 20;

void append_le32(std::string& bytes, uint32_t value)
{
	for (int i = 0; i < 4; ++i) {
		bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
	}
}

void write(const fs::path& path, const std::string& contents)
{
	fs::create_directories(path.parent_path());
	std::ofstream(path, std::ios::binary) << contents;
}

// A pack of small tables below data\tables, in a few subdirectories.
std::string make_pack(int pack)
{
	std::string data;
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

// Generates the game tree once and starts the file system on it.
class GameTree {
  public:
	GameTree()
	{
		char pattern[] = "/tmp/mivrel-bench-XXXXXX";
		m_root = mkdtemp(pattern);
		setenv("HCO_PREFERENCES_PATH", (m_root / "prefs/").c_str(), 1);
		Cmdline_noninteractive = true;

		const fs::path game = m_root / "game";
		const char* directories[] = {"data/maps", "data/models", "data/effects"};
		const char* extensions[] = {".dds", ".brm", ".png"};
		for (int type = 0; type < 3; ++type) {
			for (int d = 0; d < LOOSE_DIRECTORIES / 3 + 1; ++d) {
				for (int i = 0; i < FILES_PER_DIRECTORY; ++i) {
					write(game / directories[type] / ("dir" + std::to_string(d)) /
							  ("file" + std::to_string(i) + extensions[type]),
						"x");
				}
			}
		}
		for (int pack = 0; pack < PACKS; ++pack) {
			write(game / ("pack" + std::to_string(pack) + ".kp"), make_pack(pack));
		}

		std::string text;
		std::mt19937 generator(1);
		while (text.size() < LZ41_FILE_SIZE) {
			text += "$Name: ship " + std::to_string(generator() % 1000) + "\n+Speed: " + std::to_string(generator() % 90) + "\n";
		}
		text.resize(LZ41_FILE_SIZE);
		write(game / "data/tables/large.tbl.lz41", make_lz41(text));
		m_uncompressed = text.size();

		if (cfile_init((game.string() + "\\qtmivrel.exe").c_str()) != 0) {
			std::abort();
		}
	}

	~GameTree()
	{
		cfile_close();
		std::error_code ec;
		fs::remove_all(m_root, ec);
	}

	size_t uncompressed() const { return m_uncompressed; }

  private:
	fs::path m_root;
	size_t m_uncompressed = 0;
};

GameTree& tree()
{
	static GameTree instance;
	return instance;
}

void BM_IndexBuild(benchmark::State& state)
{
	tree();
	for (auto _ : state) {
		cf_rebuild_index();
	}
	state.counters["files"] = cf_num_files();
	state.SetItemsProcessed(state.iterations() * cf_num_files());
}
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond);

void BM_Lz41Sequential(benchmark::State& state)
{
	const size_t size = tree().uncompressed();
	std::vector<char> buffer(static_cast<size_t>(state.range(0)));
	for (auto _ : state) {
		CFILE* file = cfopen(__FILE__, __LINE__, "large.tbl", "rb", CF_TYPE_TABLES);
		while (cfread(buffer.data(), 1, static_cast<int>(buffer.size()), file) > 0) {
		}
		cfclose(file);
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Lz41Sequential)->Arg(256)->Arg(16384)->Unit(benchmark::kMillisecond);

void BM_Lz41Random(benchmark::State& state)
{
	const int size = static_cast<int>(tree().uncompressed());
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

BENCHMARK_MAIN();
