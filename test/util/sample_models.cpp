#include "util/sample_models.h"

#include "util/brm_writer.h"

namespace test {

namespace {

// An 8 by 8 uncompressed 32-bit TGA of one colour, rows from the top.
std::string solid_tga(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
	brm::Bytes bytes;
	bytes.u8(0).u8(0).u8(2);
	bytes.u16(0).u16(0).u8(0);
	bytes.u16(0).u16(0).u16(8).u16(8).u8(32).u8(0x28);
	for (int i = 0; i < 64; ++i) {
		bytes.u8(b).u8(g).u8(r).u8(a);
	}
	return bytes.data();
}

} // namespace

std::map<std::string, std::string> sample_model_files()
{
	std::map<std::string, std::string> files;
	brm::SampleShip fighter;
	fighter.wedge = true;
	fighter.length = 16.0f;
	files["data/models/sample_fighter.brm"] = brm::sample_ship(fighter).bytes();

	brm::SampleShip freighter;
	freighter.length = 60.0f;
	freighter.texture = "sample-freighter";
	files["data/models/sample_freighter.brm"] = brm::sample_ship(freighter).bytes();

	files["data/models/subspacenode.brm"] = brm::sample_jump_node().bytes();
	files["data/models/sample_crate.brm"] = brm::sample_prop(false).bytes();
	files["data/models/sample_beacon.brm"] = brm::sample_prop(true).bytes();

	files["data/maps/sample-hull.tga"] = solid_tga(150, 150, 160, 255);
	files["data/maps/sample-hull-glow.tga"] = solid_tga(40, 60, 200, 255);
	files["data/maps/sample-freighter.tga"] = solid_tga(120, 110, 90, 255);
	files["data/maps/sample-glow.tga"] = solid_tga(255, 240, 200, 255);
	files["data/maps/sample-node.tga"] = solid_tga(60, 90, 255, 255);
	files["data/maps/sample-crate.tga"] = solid_tga(140, 100, 60, 255);
	// The diffuse texture of the sample decal table's scorch mark.
	files["data/maps/sample-scorch.tga"] = solid_tga(40, 30, 20, 200);
	return files;
}

} // namespace test
