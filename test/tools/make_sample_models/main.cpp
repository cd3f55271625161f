// make_sample_models MOD_FOLDER
// Writes the sample models and their textures into the mod folder (data/sample_mod), as the model
// writer makes them. Run it when the writer or the sample models change; a unit test checks that
// the files in the folder are the ones it writes.

#include "util/sample_models.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char* argv[])
{
	if (argc != 2) {
		fprintf(stderr, "usage: make_sample_models MOD_FOLDER\n");
		return 1;
	}
	const std::filesystem::path root = argv[1];
	for (const auto& file : test::sample_model_files()) {
		const std::filesystem::path path = root / file.first;
		std::filesystem::create_directories(path.parent_path());
		std::ofstream out(path, std::ios::binary | std::ios::trunc);
		out.write(file.second.data(), static_cast<std::streamsize>(file.second.size()));
		if (!out) {
			fprintf(stderr, "Cannot write %s\n", path.string().c_str());
			return 1;
		}
		printf("%s\n", path.string().c_str());
	}
	return 0;
}
