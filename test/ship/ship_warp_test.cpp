// Warp parameter blocks of ship classes, species and mission ships: each key with its range check
// and warning, seconds to milliseconds, the warp type names and fireball types, and the pool that
// lets owners with equal parameters share one record.

#include "ship/ship.h"

#include "fireball/fireballs.h"
#include "parse/parse_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

using test::parse_warning;
using test::Report;
using Reports = std::vector<Report>;

class WarpParams : public test::ParseTest {
  protected:
	WarpParams()
	{
		m_saved_pool.swap(Warp_param_pool);
		Fireball_info.resize(3);
		strcpy(Fireball_info[2].unique_id, "Blue Flash");
	}
	~WarpParams() override
	{
		Warp_param_pool.swap(m_saved_pool);
		Fireball_info.clear();
	}

	// The pooled record the keys of the text give, read for a ship class named "Tester".
	int parse(const std::string& text, int direction, const warp_params* base = nullptr, bool supercap = false)
	{
		parse_text(text + "\n#End\n");
		const int index = warp_params_parse(base, direction, "Ship Class", "Tester", supercap);
		EXPECT_TRUE(optional_string("#End")) << "keys left unread: " << rest();
		return index;
	}
	const warp_params& pooled(int index) { return Warp_param_pool.at(static_cast<size_t>(index)); }

	ZRK_vector<warp_params> m_saved_pool;
};

TEST_F(WarpParams, KeysAndTheirChecks)
{
	struct Case {
		const char* what;
		int direction;
		std::string keys;
		warp_params expected;
		Reports reported;
	};
	auto in = [](auto change) {
		warp_params p;
		change(p);
		return p;
	};
	auto out = [](auto change) {
		warp_params p;
		p.direction = WD_WARP_OUT;
		change(p);
		return p;
	};
	const std::vector<Case> cases = {
		{"no keys", WD_WARP_IN, "", warp_params(), {}},
		{"no warp-out keys", WD_WARP_OUT, "", out([](warp_params&) {}), {}},
		{"type by name", WD_WARP_IN, "$Warpin type: hyperspace", in([](warp_params& p) { p.warp_type = 5; }), {}},
		{"type by fireball", WD_WARP_OUT, "$Warpout type: blue flash",
			out([](warp_params& p) { p.warp_type = 2 | WT_DEFAULT_WITH_FIREBALL; }), {}},
		{"unknown type", WD_WARP_IN, "$Warpin type: Wormhole", warp_params(),
			{parse_warning(1, "Invalid $Warpin type: 'Wormhole' specified for Ship Class 'Tester'")}},
		{"time in seconds", WD_WARP_IN, "$Warpin time: 2.5", in([](warp_params& p) { p.time = 2500; }), {}},
		{"time truncated", WD_WARP_IN, "$Warpin time: 0.0005", in([](warp_params& p) { p.time = 0; }), {}},
		{"time of a tenth", WD_WARP_OUT, "$Warpout time: 0.7", out([](warp_params& p) { p.time = 700; }), {}},
		{"time of zero", WD_WARP_IN, "$Warpin time: 0", warp_params(),
			{parse_warning(1, "$Warpin time: specified as 0 or less on Ship Class 'Tester'; value ignored")}},
		// Too long for an int of milliseconds: the longest time, not a wrapped negative one.
		{"time too long", WD_WARP_IN, "$Warpin time: 1e12", in([](warp_params& p) { p.time = INT_MAX; }), {}},
		{"engage time", WD_WARP_OUT, "$Warpout engage time: 1.25",
			out([](warp_params& p) { p.warpout_engage_time = 1250; }), {}},
		{"engage time negative", WD_WARP_OUT, "$Warpout engage time: -3", out([](warp_params&) {}),
			{parse_warning(1, "$Warpout engage time: specified as 0 or less on Ship Class 'Tester'; value ignored")}},
		{"speed", WD_WARP_IN, "$Warpin speed: 300", in([](warp_params& p) { p.speed = 300.0f; }), {}},
		{"speed of zero", WD_WARP_OUT, "$Warpout speed: 0", out([](warp_params&) {}),
			{parse_warning(1, "$Warpout speed: specified as 0 or less on Ship Class 'Tester'; value ignored")}},
		{"decel exp of zero", WD_WARP_IN, "$Warpin decel exp: 0", in([](warp_params& p) { p.accel_exp = 0.0f; }),
			{}},
		{"decel exp negative", WD_WARP_IN, "$Warpin decel exp: -1", warp_params(),
			{parse_warning(1, "$Warpin decel exp: specified as less than 0 on Ship Class 'Tester'; value ignored")}},
		{"accel exp", WD_WARP_OUT, "$Warpout accel exp: 2", out([](warp_params& p) { p.accel_exp = 2.0f; }), {}},
		{"radius", WD_WARP_IN, "$Warpin radius: 75", in([](warp_params& p) { p.radius = 75.0f; }), {}},
		{"animation", WD_WARP_OUT, "$Warpout animation: Warp_Blue",
			out([](warp_params& p) { strcpy(p.anim, "Warp_Blue"); }), {}},
		{"supercap physics", WD_WARP_IN, "$Supercap warpin physics: YES",
			in([](warp_params& p) { p.supercap_warp_physics = true; }), {}},
		{"player speed", WD_WARP_OUT, "$Player warpout speed: 40",
			out([](warp_params& p) { p.warpout_player_speed = 40.0f; }), {}},
		{"every warp-in key in order", WD_WARP_IN,
			"$Warpin type: Galactica\n$Warpin speed: 10\n$Warpin time: 3\n$Warpin decel exp: 0.5\n"
			"$Warpin radius: 20\n$Warpin animation: Flare\n$Supercap warpin physics: yes",
			in([](warp_params& p) {
				p.warp_type = 3;
				p.speed = 10.0f;
				p.time = 3000;
				p.accel_exp = 0.5f;
				p.radius = 20.0f;
				strcpy(p.anim, "Flare");
				p.supercap_warp_physics = true;
			}),
			{}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Warp_param_pool.clear();
		clear_reports();
		const int index = parse(c.keys, c.direction);
		EXPECT_EQ(pooled(index), c.expected);
		EXPECT_EQ(reports(), c.reported);
	}
}

TEST_F(WarpParams, BaseRecordAndSupercapPreset)
{
	warp_params base;
	base.direction = WD_WARP_OUT;
	base.speed = 55.0f;
	base.time = 4000;
	strcpy(base.anim, "Old");

	// Keys change the copy of the base; what they leave out stays as the base had it, and the
	// direction is the reader's.
	const warp_params& changed = pooled(parse("$Warpin time: 1", WD_WARP_IN, &base));
	EXPECT_EQ(changed.direction, WD_WARP_IN);
	EXPECT_EQ(changed.time, 1000);
	EXPECT_EQ(changed.speed, 55.0f);
	EXPECT_STREQ(changed.anim, "Old");

	EXPECT_TRUE(pooled(parse("", WD_WARP_OUT, nullptr, true)).supercap_warp_physics);
	EXPECT_FALSE(pooled(parse("$Supercap warpout physics: no", WD_WARP_OUT, nullptr, true)).supercap_warp_physics);
	// Warp-out keys are not read for a warp-in, nor the other way round.
	parse_text("$Warpout time: 2\n");
	EXPECT_EQ(pooled(warp_params_parse(nullptr, WD_WARP_IN, "Species", "Elder", false)), warp_params());
	EXPECT_EQ(rest(), "$Warpout time: 2\n");
}

TEST_F(WarpParams, EqualRecordsShareOnePoolIndex)
{
	const std::string keys = "$Warpin type: Homeworld\n$Warpin time: 2.5\n$Warpin animation: Flare";
	const int first = parse(keys, WD_WARP_IN);
	const int second = parse(keys, WD_WARP_IN);
	EXPECT_EQ(first, second);
	EXPECT_EQ(pooled(first).time, 2500);

	struct Case {
		const char* what;
		std::string keys;
		int direction;
	};
	// Each differs from the shared record in one member; the animation name is compared with case.
	const Case cases[] = {
		{"other time", "$Warpin type: Homeworld\n$Warpin time: 2.4\n$Warpin animation: Flare", WD_WARP_IN},
		{"other animation case", "$Warpin type: Homeworld\n$Warpin time: 2.5\n$Warpin animation: FLARE", WD_WARP_IN},
		{"other direction", "$Warpout type: Homeworld\n$Warpout time: 2.5\n$Warpout animation: Flare", WD_WARP_OUT},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		const size_t size = Warp_param_pool.size();
		const int index = parse(c.keys, c.direction);
		EXPECT_NE(index, first);
		EXPECT_EQ(static_cast<size_t>(index), size);
		EXPECT_EQ(parse(c.keys, c.direction), index);
	}

	// The type name is matched in any case, so it does not make a new record.
	EXPECT_EQ(parse("$Warpin type: HOMEWORLD\n$Warpin time: 2.5\n$Warpin animation: Flare", WD_WARP_IN), first);
}

} // namespace
