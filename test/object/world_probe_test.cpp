// The --world harness of the headless probe: a script of object, waypoint, jump-node, prop,
// observer, sound and console operations run over a game folder the test writes and over the
// sample mod, each line's result checked in the JSON.

#include "util/brm_writer.h"
#include "util/probe_runner.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The results of the script, one per operation line; null (with a failure) when the probe failed.
struct WorldRun {
	json_t* root = nullptr;
	json_t* lines = nullptr;
	std::string err;
	~WorldRun() { json_decref(root); }
};

void run_world(WorldRun& run, const std::vector<std::string>& engine_args, const std::string& script,
	const std::string& game, const std::string& preferences)
{
	std::vector<std::string> args = engine_args;
	args.push_back("--world");
	args.push_back(script);
	const test::ProbeResult result = test::run_probe(args, game, preferences);
	run.err = result.err;
	ASSERT_EQ(result.exit_status, 0) << result.err;
	json_error_t error;
	run.root = json_loads(result.out.c_str(), 0, &error);
	ASSERT_NE(run.root, nullptr) << result.out;
	run.lines = json_object_get(json_object_get(run.root, "world"), script.c_str());
	ASSERT_TRUE(json_is_array(run.lines)) << result.out;
}

json_t* field(json_t* entry, const char* name)
{
	return json_object_get(entry, name);
}

long long integer(json_t* entry, const char* name)
{
	return json_integer_value(field(entry, name));
}

std::string text(json_t* entry, const char* name)
{
	const char* value = json_string_value(field(entry, name));
	return value != nullptr ? value : "<none>";
}

std::vector<std::string> strings(json_t* array)
{
	std::vector<std::string> result;
	for (size_t i = 0; i < json_array_size(array); ++i) {
		const char* value = json_string_value(json_array_get(array, i));
		result.push_back(value != nullptr ? value : "<none>");
	}
	return result;
}

TEST(WorldProbe, AScriptOverAWrittenGameFolderGivesOneResultPerOperation)
{
	const std::string game = test::make_temp_folder("world-probe-game");
	test::write_file(game + "/data/models/rock.brm", test::brm::sample_prop(false).bytes());
	test::write_file(game + "/data/models/subspacenode.brm", test::brm::sample_jump_node().bytes());
	test::write_file(game + "/data/tables/props.tbl",
		"#PROPS\n$Name: Boulder\n$BRM file: rock.brm\n$Closeup_pos: 0, 0, -5\n$Detail distance: ( 0 )\n#END\n");

	WorldRun run;
	const std::string script = std::string(HCO_TEST_DATA_DIR) + "/world/entities.world";
	run_world(run, {}, script, game, test::make_temp_folder("world-probe-prefs"));
	ASSERT_NE(run.lines, nullptr);
	ASSERT_EQ(json_array_size(run.lines), 23u);
	const auto line = [&](size_t i) { return json_array_get(run.lines, i); };

	// Each result names its script line and operation; slots and signatures come in order.
	struct Expected {
		size_t index;
		int line;
		const char* op;
		const char* error; // the start of the error text, or null for none
	};
	const Expected expected[] = {
		{0, 3, "create", nullptr},
		{1, 4, "create", "Objects of type 'ship' come from their own operation"},
		{14, 17, "console", "No console command 'unheard'"},
		{16, 19, "delete", "No object in slot 0"},
		{19, 22, "teleport", "Unknown operation 'teleport'"},
		{20, 23, "jump_node", "The name 'A name far longer than thirty-one characters' is longer than 31 characters"},
	};
	for (const Expected& e : expected) {
		SCOPED_TRACE(e.line);
		EXPECT_EQ(integer(line(e.index), "line"), e.line);
		EXPECT_EQ(text(line(e.index), "op"), e.op);
		if (e.error == nullptr) {
			EXPECT_EQ(field(line(e.index), "error"), nullptr);
		} else {
			EXPECT_EQ(text(line(e.index), "error").rfind(e.error, 0), 0u) << text(line(e.index), "error");
		}
	}
	EXPECT_EQ(integer(line(0), "objnum"), 0);
	EXPECT_EQ(integer(line(0), "signature"), 1);
	EXPECT_EQ(text(line(0), "type"), "Point");

	// Waypoints: names follow the points, and every point object has the next network signature.
	json_t* points = field(line(2), "points");
	ASSERT_EQ(json_array_size(points), 3u);
	for (size_t i = 0; i < 3; ++i) {
		EXPECT_EQ(text(json_array_get(points, i), "name"), "Alpha:" + std::to_string(i + 1));
		EXPECT_EQ(integer(json_array_get(points, i), "net_signature"), 0x7000 + static_cast<long long>(i));
	}
	EXPECT_EQ(text(line(3), "name"), "Alpha:2") << "inserted after the first point";
	EXPECT_EQ(integer(line(3), "net_signature"), 0x7003);
	json_t* left = field(line(4), "waypoints");
	ASSERT_EQ(json_array_size(left), 3u);
	EXPECT_EQ(integer(json_array_get(left, 2), "objnum"), 2) << "the last point went, the rest kept their objects";
	EXPECT_EQ(text(json_array_get(left, 1), "name"), "Alpha:2");

	// The jump node carries its model's radius; a prop's name is reused once its prop is gone.
	EXPECT_EQ(text(line(5), "name"), "Home Gate");
	EXPECT_GT(json_real_value(field(line(5), "radius")), 0.0);
	EXPECT_EQ(text(line(6), "name"), "Boulder 0");
	EXPECT_EQ(text(line(7), "name"), "Boulder 1");
	EXPECT_EQ(integer(line(7), "objnum"), 7);
	EXPECT_EQ(json_boolean_value(field(line(8), "freed")), true);
	EXPECT_EQ(text(line(9), "name"), "Boulder 1");
	EXPECT_EQ(integer(line(6), "net_signature"), 0) << "props take network signatures in multiplayer only";

	// The observer, and a first sound without a sound device: it switches object sounds off, which
	// the console's status shows before the bare command toggles them on again.
	EXPECT_EQ(text(line(10), "type"), "Observer");
	EXPECT_DOUBLE_EQ(json_real_value(field(line(10), "radius")), 1.0);
	EXPECT_DOUBLE_EQ(json_real_value(json_array_get(field(line(10), "max_vel"), 2)), 85.0);
	EXPECT_EQ(integer(line(11), "index"), 0);
	EXPECT_EQ(json_boolean_value(field(line(11), "enabled")), false);
	EXPECT_EQ(strings(field(line(12), "output")), std::vector<std::string>{"Object sounds are: OFF"});
	EXPECT_EQ(strings(field(line(13), "output")), std::vector<std::string>{"Doppler_enabled set to FALSE"});

	// Deleting, the jump node's removal, and the table after both; a reset empties it.
	EXPECT_EQ(json_boolean_value(field(line(15), "freed")), true);
	EXPECT_EQ(integer(line(17), "removed"), 5);
	json_t* objects = field(line(18), "objects");
	std::vector<std::string> types;
	for (size_t i = 0; i < json_array_size(objects); ++i) {
		types.push_back(text(json_array_get(objects, i), "type"));
	}
	EXPECT_EQ(types, (std::vector<std::string>{"Waypoint", "Waypoint", "Waypoint", "Prop", "Prop", "Observer"}));
	EXPECT_EQ(integer(line(18), "count"), 6);
	EXPECT_EQ(integer(line(22), "count"), 0);
}

TEST(WorldProbe, TheSampleModPlacesItsEntitiesWithoutAReport)
{
	const std::string folder = test::make_temp_folder("world-probe-sample");
	const std::string script = folder + "sample.world";
	test::write_file(script,
		"jump_node 0 0 500\r\n"
		"prop \"Cargo Crate\" 0 0 0\n"
		"prop \"Drifting Crate\" 10 0 0 Stray\n"
		"prop \"Nav Beacon\" 20 0 0\n"
		"waypoint_list Patrol 0 0 0 0 0 100\n"
		"console doppler ?\n");
	WorldRun run;
	run_world(run, {"-mod", "sample_mod"}, script, HCO_SAMPLE_DATA_DIR, folder);
	ASSERT_NE(run.lines, nullptr);
	EXPECT_EQ(run.err.find("WARNING"), std::string::npos) << run.err;
	EXPECT_EQ(run.err.find("ERROR"), std::string::npos) << run.err;
	ASSERT_EQ(json_array_size(run.lines), 6u);
	for (size_t i = 0; i < 6; ++i) {
		EXPECT_EQ(field(json_array_get(run.lines, i), "error"), nullptr) << i;
	}
	EXPECT_GT(json_real_value(field(json_array_get(run.lines, 0), "radius")), 0.0) << "subspacenode.brm was read";
	EXPECT_EQ(text(json_array_get(run.lines, 1), "name"), "Cargo Crate 0");
	EXPECT_EQ(text(json_array_get(run.lines, 2), "name"), "Stray");
	EXPECT_EQ(text(json_array_get(run.lines, 3), "name"), "Nav Beacon 2");
	EXPECT_EQ(integer(json_array_get(field(json_array_get(run.lines, 4), "points"), 1), "net_signature"), 0x7001);
	EXPECT_EQ(strings(field(json_array_get(run.lines, 5), "output")),
		std::vector<std::string>{"Doppler_enabled = TRUE"});
}

// Lines of collide.world by operation: the collision passes, the docks.
TEST(WorldProbe, CollisionPassesOverTheSampleFighter)
{
	const std::string folder = test::make_temp_folder("world-probe-collide");
	const std::string script = std::string(HCO_TEST_DATA_DIR) + "/world/collide.world";
	WorldRun run;
	run_world(run, {"-mod", "sample_mod"}, script, HCO_SAMPLE_DATA_DIR, folder);
	ASSERT_NE(run.lines, nullptr);
	EXPECT_EQ(run.err.find("WARNING"), std::string::npos) << run.err;
	std::vector<json_t*> passes;
	std::vector<json_t*> docks;
	for (size_t i = 0; i < json_array_size(run.lines); ++i) {
		json_t* entry = json_array_get(run.lines, i);
		const std::string op = text(entry, "op");
		if (op == "collide") {
			passes.push_back(entry);
		} else if (op == "dock") {
			docks.push_back(entry);
		} else {
			EXPECT_EQ(field(entry, "error"), nullptr) << op << " on line " << integer(entry, "line");
		}
	}
	ASSERT_EQ(passes.size(), 3u);
	ASSERT_EQ(docks.size(), 2u);

	// The crash: one response, the impulse 1.1 * 440 / (1/100 + 1/50) turned into damage, softened
	// above 5 and scaled by 100 / mass for each ship; the light crash sound once.
	const double impulse = 1.1 * 440.0 / (1.0 / 100.0 + 1.0 / 50.0);
	const double damage = (impulse * 0.005 - 5.0) * 0.5 + 5.0;
	json_t* hits = field(passes[0], "damage");
	ASSERT_EQ(json_array_size(hits), 2u);
	EXPECT_EQ(integer(json_array_get(hits, 0), "target"), 0);
	EXPECT_NEAR(json_real_value(field(json_array_get(hits, 0), "damage")), damage, 0.01);
	EXPECT_EQ(integer(json_array_get(hits, 1), "target"), 1);
	EXPECT_NEAR(json_real_value(field(json_array_get(hits, 1), "damage")), damage * 2.0, 0.02);
	EXPECT_EQ(json_array_size(field(passes[0], "sounds")), 1u);
	EXPECT_EQ(json_integer_value(json_array_get(field(passes[0], "sounds"), 0)), 52);

	// The two fighters apart: surfaces 19 * sqrt(3) - 2r apart at 10 m/s each, less 200 ms.
	const auto due = [](json_t* pass, int a, int b) {
		json_t* pairs = field(pass, "pairs");
		for (size_t i = 0; i < json_array_size(pairs); ++i) {
			json_t* pair = json_array_get(pairs, i);
			if (integer(pair, "a") == a && integer(pair, "b") == b) {
				return integer(pair, "due_ms");
			}
		}
		return -2LL;
	};
	EXPECT_TRUE(json_array_size(field(passes[1], "damage")) == 0);
	const double radius = json_real_value(field(json_array_get(run.lines, 1), "radius"));
	const double expected = (19.0 * std::sqrt(3.0) - 2.0 * radius) * 1000.0 / 20.0 - 200.0;
	EXPECT_NEAR(static_cast<double>(due(passes[1], 3, 2)), expected, 1.0);

	EXPECT_EQ(integer(docks[0], "links_a"), 1);
	EXPECT_EQ(text(docks[1], "error"), "Trying to dock an object that's already docked!");

	// Switched off: the new crash is neither answered nor cached.
	EXPECT_EQ(json_array_size(field(passes[2], "damage")), 0u);
	EXPECT_EQ(json_array_size(field(passes[2], "pairs")), json_array_size(field(passes[1], "pairs")));
	EXPECT_EQ(due(passes[2], 5, 4), -2);
}

TEST(WorldProbe, AScriptThatCannotBeReadFailsTheProbe)
{
	const std::string folder = test::make_temp_folder("world-probe-missing");
	const test::ProbeResult result =
		test::run_probe({"--world", folder + "absent.world"}, folder, folder);
	EXPECT_EQ(result.exit_status, 1);
	EXPECT_NE(result.err.find("Cannot read the world script"), std::string::npos) << result.err;
}

} // namespace
