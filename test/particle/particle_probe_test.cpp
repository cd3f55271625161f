// The particle probe commands over the sample data and over a fixture game folder: the effects
// read at start-up, spawning with a known seed, the console command and killing every particle.

#include "util/probe_runner.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

class Json {
  public:
	explicit Json(json_t* value) : m_value(value) {}
	Json operator[](const char* key) const { return Json(json_object_get(m_value, key)); }
	Json item(size_t index) const { return Json(json_array_get(m_value, index)); }
	std::string text() const { return json_is_string(m_value) ? json_string_value(m_value) : "<not text>"; }
	long long number() const { return json_is_integer(m_value) ? json_integer_value(m_value) : -999; }
	double real() const { return json_is_number(m_value) ? json_number_value(m_value) : NAN; }
	bool truth() const { return json_is_true(m_value); }
	size_t size() const { return json_is_array(m_value) ? json_array_size(m_value) : 0; }

  private:
	json_t* m_value;
};

const char* const Operations = "seed 7\n"
							   "detail 4\n"
							   "spawn \"%s\" 0 0 0\n"
							   "spawn Nothing 0 0 0\n"
							   "particles status\n"
							   "particles no\n"
							   "particles\n"
							   "kill-all\n";

std::string operations(const char* effect)
{
	char text[512];
	snprintf(text, sizeof(text), Operations, effect);
	return text;
}

// A 4x4 24-bit TGA frame.
std::string tga_frame()
{
	std::string data = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 24, 0x20};
	data.append(4 * 4 * 3, static_cast<char>(0x80));
	return data;
}

void write_animation(const std::string& folder, const std::string& name, int frames, int fps)
{
	test::write_file(folder + name + ".eff",
		"$Type: TGA\n$Frames: " + std::to_string(frames) + "\n$FPS: " + std::to_string(fps) + "\n");
	for (int i = 0; i < frames; ++i) {
		char frame[64];
		snprintf(frame, sizeof(frame), "%s_%04d.tga", name.c_str(), i);
		test::write_file(folder + frame, tga_frame());
	}
}

TEST(ParticleProbe, SampleDataReadsAndSpawnsItsEffects)
{
	const std::string prefs = test::make_temp_folder("particle-probe-sample");
	test::write_file(prefs + "ops.txt", operations("Sample Sparks"));
	const test::ProbeResult result = test::run_probe(
		{"-mod", "sample_mod", "--game-mode", "--dump", "particles", "--particles", prefs + "ops.txt"},
		HCO_SAMPLE_DATA_DIR, prefs);
	ASSERT_EQ(result.exit_status, 0) << result.err;
	json_error_t error;
	json_t* root = json_loads(result.out.c_str(), 0, &error);
	ASSERT_NE(root, nullptr) << result.out;
	const Json dump = Json(root)["particles"];

	const Json effects = dump["effects"];
	ASSERT_EQ(effects.size(), 7u);
	EXPECT_EQ(effects.item(1)["name"].text(), "Sample Sparks");
	EXPECT_EQ(effects.item(1)["subeffects"].size(), 2u);
	EXPECT_EQ(effects.item(1)["subeffects"].item(0)["trail"].number(), 0);
	EXPECT_EQ(effects.item(1)["subeffects"].item(0)["spawn_volume"]["kind"].text(), "Ring");
	EXPECT_EQ(effects.item(1)["subeffects"].item(0)["source_curves"].item(0)["curve"].text(), "SampleFade");
	EXPECT_EQ(effects.item(3)["subeffects"].item(0)["trail"].number(), 2); // the inline trail
	EXPECT_EQ(effects.item(4)["name"].text(), "Asteroid Impact");
	EXPECT_EQ(effects.item(6)["subeffects"].size(), 2u); // the composite's copies
	EXPECT_EQ(dump["legacy_frames"]["fire"].number(), 4);

	const Json ops = Json(root)["particles"][(prefs + "ops.txt").c_str()];
	ASSERT_EQ(ops.size(), 8u);
	const Json spawn = ops.item(2);
	// Three to five sparks, each persistent with a trail source; one glow from the second sub-effect.
	const size_t sparks = spawn["persistent"].size();
	EXPECT_GE(sparks, 3u);
	EXPECT_LE(sparks, 5u);
	EXPECT_EQ(static_cast<size_t>(spawn["sources"].number()), 1 + sparks);
	ASSERT_EQ(spawn["particles"].size(), 1u);
	EXPECT_DOUBLE_EQ(spawn["particles"].item(0)["lifetime"].real(), 0.25);
	EXPECT_EQ(ops.item(3)["error"].text(), "unknown effect");
	EXPECT_EQ(ops.item(4)["output"].item(0).text(), "particles = TRUE");
	EXPECT_FALSE(ops.item(5)["enabled"].truth());
	EXPECT_TRUE(ops.item(6)["enabled"].truth());
	EXPECT_EQ(ops.item(7)["count"].number(), 0);
	json_decref(root);

	const std::string log = test::read_file(prefs + "data/mivrel2_open.log");
	EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
	EXPECT_EQ(log.find("TABLES: Unable to parse"), std::string::npos) << log;
}

TEST(ParticleProbe, FixtureFolderSpawnsRepeatablyAndReportsItsFaults)
{
	const std::string game = test::make_temp_folder("particle-probe-game") + "game/";
	write_animation(game + "data/effects/", "particleexp01", 2, 10);
	write_animation(game + "data/effects/", "particlesmoke01", 2, 10);
	write_animation(game + "data/effects/", "dot8", 8, 16);
	// particlesmoke02 is missing: its warning is expected. Table errors are reported but do not
	// stop the start-up (-noparseerrors), so the faulty file's fate can be seen.
	test::write_file(game + "data/tables/a-part.tbm",
		"#Particle Effects\n"
		"$Effect: Halo\n"
		"  +Filename: dot8\n"
		"  +Radius: 1\n"
		"  +Particle Count Per Spawn: 4\n"
		"  +Spawn Position Volume: Ring\n"
		"    +Radius: 2\n"
		"    +On Edge: yes\n"
		"  +Absolute Velocity From Position: 5\n"
		"#End\n");
	test::write_file(game + "data/tables/b-part.tbm",
		"#Particle Effects\n"
		"$Effect: Kept\n+Filename: dot8\n+Radius: 1\n+Particle Count Per Spawn: 1\n"
		"$Effect: Broken\n+Filename: dot8\n+Particle Count Per Spawn: 1\n+Radius: 1\n"
		"$Effect: Lost\n+Filename: dot8\n+Radius: 1\n+Particle Count Per Spawn: 1\n"
		"#End\n");

	std::string outputs[2];
	for (std::string& out : outputs) {
		const std::string prefs = test::make_temp_folder("particle-probe-fixture");
		test::write_file(prefs + "ops.txt", operations("Halo"));
		const test::ProbeResult result =
			test::run_probe(
			{"-noparseerrors", "--game-mode", "--dump", "particles", "--particles", prefs + "ops.txt"}, game, prefs);
		ASSERT_EQ(result.exit_status, 0) << result.err;
		// Without the sample mod's game settings the log keeps its default name.
		const std::string log = test::read_file(prefs + "data/hc2_open.log");
		EXPECT_NE(log.find("Could not load legacy smoke2 particle bitmap (particlesmoke02)!"), std::string::npos);
		EXPECT_NE(log.find("TABLES: Unable to parse 'b-part.tbm'!"), std::string::npos) << log;
		// The operations' results, which follow the dump.
		out = result.out.substr(result.out.find("\"seed 7\""));
		if (&out == &outputs[0]) {
			json_error_t error;
			json_t* root = json_loads(result.out.c_str(), 0, &error);
			ASSERT_NE(root, nullptr);
			const Json effects = Json(root)["particles"]["effects"];
			// The files come in reverse order. Broken misses its radius (an error) and then has a
			// line it does not read: it is kept, but the entries after that line are lost.
			ASSERT_EQ(effects.size(), 3u);
			EXPECT_EQ(effects.item(0)["name"].text(), "Kept");
			EXPECT_EQ(effects.item(1)["name"].text(), "Broken");
			EXPECT_EQ(effects.item(2)["name"].text(), "Halo");
			const Json halo = Json(root)["particles"][(prefs + "ops.txt").c_str()].item(2)["particles"];
			ASSERT_EQ(halo.size(), 4u);
			for (size_t i = 0; i < 4; ++i) {
				const Json p = halo.item(i);
				const double x = p["pos"].item(0).real(), y = p["pos"].item(1).real();
				EXPECT_NEAR(std::hypot(x, y), 2.0, 1e-4);
				EXPECT_NEAR(p["pos"].item(2).real(), 0.0, 1e-4);
				EXPECT_NEAR(p["velocity"].item(0).real(), x / 2 * 5, 1e-3);
				EXPECT_DOUBLE_EQ(p["lifetime"].real(), 0.5); // 8 frames at 16 fps
			}
			json_decref(root);
		}
	}
	// The same seed gives the same particles.
	EXPECT_EQ(outputs[0], outputs[1]);
}

} // namespace
