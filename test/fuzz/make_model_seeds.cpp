// make_model_seeds SEED_FOLDER
// Writes the model fuzzer's seeds with the model writer: the sample ships in the current and the
// packed layouts, the jump node, a prop, a small model with most chunks in an old version, and a
// hull whose collision data has split nodes in the layout of files older than version 2000.

#include "util/brm_writer.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace brm = test::brm;

namespace {

bool write(const std::string& folder, const std::string& name, const std::string& bytes)
{
	std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
	out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
	return static_cast<bool>(out);
}

} // namespace

int main(int argc, char* argv[])
{
	if (argc != 2) {
		fprintf(stderr, "usage: make_model_seeds SEED_FOLDER\n");
		return 1;
	}
	const std::string folder = argv[1];
	brm::SampleShip ship;
	brm::SampleShip wedge;
	wedge.wedge = true;
	wedge.version = 2117;
	brm::SampleShip old;
	old.version = 2004;
	brm::Model node = brm::sample_jump_node();
	node.version = 2200;
	brm::Model split = brm::sample_prop(false);
	split.version = 1950;
	for (brm::Submodel& sm : split.submodels) {
		sm.bsp = brm::bsp_data(brm::box(sm.min, sm.max, 0), brm::BspLayout::SortnormTree, true);
	}
	const bool ok = write(folder, "ship2301.brm", brm::sample_ship(ship).bytes()) &&
					write(folder, "split1950.brm", split.bytes()) &&
					write(folder, "wedge2117.brm", brm::sample_ship(wedge).bytes()) &&
					write(folder, "ship2004.brm", brm::sample_ship(old).bytes()) &&
					write(folder, "node2200.brm", node.bytes()) &&
					write(folder, "crate.brm", brm::sample_prop(false).bytes());
	return ok ? 0 : 1;
}
