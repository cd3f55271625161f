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

// The mouse cursor: a 16 by 16 arrow, white with a black edge on a transparent ground, pointing up
// and left from its hot spot at (0, 0). Rows from the top, as a 32-bit uncompressed TGA.
std::string arrow_cursor_tga()
{
	constexpr int SIDE = 16;
	// The head is the triangle below the diagonal over the first 11 rows, the tail a slanted bar.
	const auto inside = [](int x, int y) {
		if (x < 0 || y < 0 || x >= SIDE || y >= SIDE) {
			return false;
		}
		const bool head = y < 11 && x <= y && x + y / 2 < 11;
		const int tail_left = 3 + (y - 7) / 2;
		const bool tail = y >= 7 && x >= tail_left && x <= tail_left + 2;
		return head || tail;
	};
	brm::Bytes bytes;
	bytes.u8(0).u8(0).u8(2);
	bytes.u16(0).u16(0).u8(0);
	bytes.u16(0).u16(0).u16(SIDE).u16(SIDE).u8(32).u8(0x28);
	for (int y = 0; y < SIDE; ++y) {
		for (int x = 0; x < SIDE; ++x) {
			if (!inside(x, y)) {
				bytes.u8(0).u8(0).u8(0).u8(0);
			} else if (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1)) {
				bytes.u8(0).u8(0).u8(0).u8(255);
			} else {
				bytes.u8(255).u8(255).u8(255).u8(255);
			}
		}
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

	// The mouse cursor the graphics start-up loads: a one-frame EFF over its TGA frame.
	files["data/interface/cursorweb.eff"] = "$Type: tga\n$Frames: 1\n$FPS: 1\n";
	files["data/interface/cursorweb_0000.tga"] = arrow_cursor_tga();
	return files;
}

} // namespace test
