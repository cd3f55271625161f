// The object render queue: what counts as in view, the draw order by model and depth, the two
// passes and what lies between them, the viewer's own ship, fog, lasers' reach, ships with a running
// ship effect, and the queued-for-render marks.

#include "render/objectsort.h"

#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "globalincs/systemvars.h"
#include "graphics/draw_fixture.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "nebula/neb.h"
#include "object/object.h"
#include "playerman/player.h"
#include "prop/prop.h"
#include "render/batching.h"
#include "ship/ship.h"
#include "util/scoped_value.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 3D view from the origin along +z over an empty world; each draw is recorded among the
// renderer's calls as "draw" with the object's slot.
class RenderQueue : public test::DrawTest {
  protected:
	RenderQueue()
	{
		batching_reset();
		clear_world();
		set_screen(800, 600);
		g3_start_frame(0);
		set_fov(1.5707964f);
		renderer->clear_calls();
	}
	~RenderQueue() override
	{
		clear_world();
		batching_reset();
	}

	static void clear_world()
	{
		for (auto& o : Objects) {
			o = object();
		}
		Obj_highest_index = -1;
		ship_reset_all();
		weapon_reset_all();
		Debris.clear();
		Props.clear();
		Prop_info.clear();
		Raw_model_objects.clear();
		Viewer_obj = nullptr;
		Viewer_mode = 0;
		cockpits_off = false;
		Frametime = 0.0f;
	}

	// The opening angle in radians.
	void set_fov(float angle)
	{
		const fov_t fov = angle / PROJ_FOV_FACTOR;
		g3_set_view_matrix(&vm_zero_vector, &vm_identity_matrix, &fov);
	}

	int add_object(int type, int instance, float x, float y, float z, float radius = 1.0f)
	{
		const int slot = Obj_highest_index + 1;
		object& o = Objects[slot];
		o.type = type;
		o.instance = instance;
		o.pos = vm_make_vec(x, y, z);
		o.radius = radius;
		o.flags.set(Object::Object_Flags::Renders);
		Obj_highest_index = slot;
		return slot;
	}

	// A ship of a new class with the model.
	int add_ship(int model, float z, float radius = 1.0f)
	{
		ship_info sip;
		sip.model_num = model;
		Ship_info.push_back(sip);
		const int index = static_cast<int>(Ship_info.size()) - 1;
		Ships[index].ship_info_index = index;
		return add_object(OBJ_SHIP, index, 0, 0, z, radius);
	}

	// A weapon of a new class drawn as a model or as a laser.
	int add_weapon(int render_type, int model, float z)
	{
		weapon_info wip;
		wip.render_type = render_type;
		wip.model_num = model;
		Weapon_info.push_back(wip);
		const int index = static_cast<int>(Weapon_info.size()) - 1;
		Weapons[index].weapon_info_index = index;
		return add_object(OBJ_WEAPON, index, 0, 0, z);
	}

	int add_prop(int model, float z, float radius = 1.0f)
	{
		prop_info info;
		info.model_num = model;
		Prop_info.push_back(info);
		prop p;
		p.prop_info_index = static_cast<int>(Prop_info.size()) - 1;
		Props.emplace_back(p);
		return add_object(OBJ_PROP, static_cast<int>(Props.size()) - 1, 0, 0, z, radius);
	}

	// Runs the queue and returns the draws and the queue's own renderer calls, in order.
	std::vector<std::string> run(bool* viewer_drawn_separately = nullptr)
	{
		bool ignored = false;
		renderer->clear_calls();
		objects_draw_sorted(
			[this](object* objp) {
				renderer->record("draw", std::to_string(objp - Objects));
			},
			viewer_drawn_separately != nullptr ? viewer_drawn_separately : &ignored);
		std::vector<std::string> out;
		for (const auto& call : renderer->calls) {
			if (call.name == "draw") {
				out.push_back("draw " + call.args);
			} else if (call.name == "zbuffer_set" || call.name == "deferred_lighting_msaa" ||
					   call.name == "deferred_lighting_end" || call.name == "clear_states") {
				out.push_back(call.name);
			} else if (call.name == "push_debug_group" && call.args == "\"Batching render all\"") {
				out.push_back("batches");
			}
		}
		return out;
	}

	bool queued(int slot) const { return Objects[slot].flags[Object::Object_Flags::Queued_for_render]; }
};

TEST_F(RenderQueue, NothingInViewTouchesNothing)
{
	const int behind = add_ship(1, -100.0f, 10.0f);
	Objects[behind].flags.set(Object::Object_Flags::Queued_for_render);
	const int unrendered = add_ship(1, 50.0f);
	Objects[unrendered].flags.remove(Object::Object_Flags::Renders);
	Objects[unrendered].flags.set(Object::Object_Flags::Queued_for_render);

	EXPECT_TRUE(run().empty());
	EXPECT_TRUE(renderer->calls.empty());
	EXPECT_FALSE(queued(behind)) << "every corner is behind the eye";
	EXPECT_TRUE(queued(unrendered)) << "an object that does not render keeps its mark";
}

TEST_F(RenderQueue, TheBoundingCubeCountsUnlessAllCornersShareASide)
{
	const int left = add_object(OBJ_WAYPOINT, 0, -100, 0, 10, 1.0f);
	const int ahead = add_object(OBJ_WAYPOINT, 0, 0, 0, 10, 1.0f);
	const int behind = add_object(OBJ_WAYPOINT, 0, 0, 0, -10, 1.0f);
	EXPECT_EQ(object_bounds_on_screen(&Objects[left]), 0);
	EXPECT_EQ(object_bounds_on_screen(&Objects[ahead]), 1);
	EXPECT_EQ(object_bounds_on_screen(&Objects[behind]), 0);

	// Through a narrow view, a large cube around the view axis has no corner on screen, but its
	// corners lie off different sides: it may still cover the screen.
	set_fov(2.0f * std::atan(0.5f));
	const int around = add_object(OBJ_WAYPOINT, 0, 0, 0, 10, 100.0f);
	EXPECT_EQ(object_bounds_on_screen(&Objects[around]), 1);
}

TEST_F(RenderQueue, ModelsDrawTogetherFarFirstThenTheRestBackToFront)
{
	const int prop_near = add_prop(5, 40.0f, 10.0f);      // far depth 50
	const int prop_far = add_prop(5, 70.0f, 10.0f);       // far depth 80
	const int prop_other = add_prop(3, 10.0f);            // model 3 before model 5
	const int jump_node = add_object(OBJ_JUMP_NODE, 0, 0, 0, 30);
	const int fireball = add_object(OBJ_FIREBALL, 0, 0, 0, 100, 10.0f); // depth 80, far 90
	const int waypoint = add_object(OBJ_WAYPOINT, 0, 0, 0, 95, 0.0f);   // far 95
	const int laser = add_weapon(WEAPON_RENDER_LASER, -1, 20.0f);
	const int model_weapon = add_weapon(WEAPON_RENDER_MODEL, 4, 20.0f);

	auto draw = [](int slot) { return "draw " + std::to_string(slot); };
	EXPECT_EQ(run(), (std::vector<std::string>{"zbuffer_set",
						 // Key -1 sorts first: the jump node among the keyless objects, by far depth.
						 draw(jump_node), draw(prop_other), draw(model_weapon), draw(prop_far), draw(prop_near),
						 "deferred_lighting_msaa", "deferred_lighting_end", "clear_states",
						 // The fireball is pulled 20 towards the eye, behind the nearer waypoint.
						 draw(waypoint), draw(fireball), draw(laser),
						 // The normal batches, then the distortion batches, each ending in clear_states.
						 "batches", "clear_states", "batches", "clear_states"}));
	EXPECT_EQ(renderer->calls_of("zbuffer_set")[0].args, "3");
	for (int slot : {prop_near, prop_far, prop_other, jump_node, fireball, waypoint, laser, model_weapon}) {
		EXPECT_TRUE(queued(slot)) << slot;
	}
}

TEST_F(RenderQueue, TheOrderIsByModelThenFarDepth)
{
	queued_object a{&Objects[add_prop(3, 10.0f)], 10, 9, 11};
	queued_object b{&Objects[add_prop(5, 10.0f)], 100, 99, 101};
	queued_object c{&Objects[add_prop(5, 10.0f)], 50, 40, 60};
	EXPECT_TRUE(queued_object_before(a, b));
	EXPECT_FALSE(queued_object_before(b, a));
	EXPECT_TRUE(queued_object_before(b, c));
	EXPECT_FALSE(queued_object_before(c, c));
}

TEST_F(RenderQueue, TheViewersOwnShipIsHeldBackWhereItsClassShowsIt)
{
	const int own = add_ship(1, 10.0f);
	const int other = add_ship(1, 20.0f);
	Ship_info[0].flags.set(Ship::Info_Flags::Show_ship);
	Viewer_obj = &Objects[own];

	bool separately = false;
	EXPECT_EQ(run(&separately), (std::vector<std::string>{"zbuffer_set", "draw " + std::to_string(other),
									"deferred_lighting_msaa", "deferred_lighting_end", "clear_states", "batches",
									"clear_states", "batches", "clear_states"}));
	EXPECT_TRUE(separately);
	EXPECT_TRUE(queued(own));

	// Only with a cockpit while the game settings ask for one, and never with cockpits off.
	struct Case {
		bool only_with_cockpits;
		int cockpit;
		bool cockpits_off;
		int view_mode;
		bool held_back;
	};
	const Case cases[] = {
		{true, -1, false, 0, false},
		{true, 7, false, 0, true},
		{true, 7, true, 0, false},
		{false, -1, true, 0, true},
		{false, -1, false, 0x2, true},
		{false, -1, false, 0x1, false},
		{false, -1, false, 0x1000, false},
	};
	for (const auto& c : cases) {
		test::ScopedValue<bool> setting(Show_ship_only_with_cockpits, c.only_with_cockpits);
		Ship_info[0].cockpit_model_num = c.cockpit;
		cockpits_off = c.cockpits_off;
		Viewer_mode = c.view_mode;
		separately = false;
		const auto calls = run(&separately);
		const bool drawn = std::find(calls.begin(), calls.end(), "draw " + std::to_string(own)) != calls.end();
		EXPECT_EQ(separately, c.held_back) << c.cockpit << " " << c.cockpits_off << " " << c.view_mode;
		EXPECT_EQ(drawn, !c.held_back) << c.cockpit << " " << c.cockpits_off << " " << c.view_mode;
	}
}

TEST_F(RenderQueue, AFullNebulasFogHidesFarObjectsOutsideTheEditor)
{
	const int near_ship = add_ship(1, 20.0f);
	const int far_ship = add_ship(1, 5000.0f);
	const int far_waypoint = add_object(OBJ_WAYPOINT, 0, 0, 0, 5000);
	test::ScopedValue<bool> editor(Mivrel_running, false);
	test::ScopedValue<bool> fog(Neb2_fog_enabled, true);
	test::ScopedValue<int> mode(Neb2_render_mode, 2);
	The_mission.flags.set(Mission::Mission_Flags::Fullneb);

	auto drawn = [this](const std::vector<std::string>& calls, int slot) {
		return std::find(calls.begin(), calls.end(), "draw " + std::to_string(slot)) != calls.end();
	};
	auto calls = run();
	EXPECT_TRUE(drawn(calls, near_ship));
	EXPECT_FALSE(drawn(calls, far_ship));
	EXPECT_TRUE(drawn(calls, far_waypoint)) << "the fog hides only ships, weapons and models";

	Mivrel_running = true;
	calls = run();
	EXPECT_TRUE(drawn(calls, far_ship)) << "the editor shows everything";
	The_mission.flags.remove(Mission::Mission_Flags::Fullneb);
}

TEST_F(RenderQueue, ALaserReachesAsFarAsItsLength)
{
	const int laser = add_weapon(WEAPON_RENDER_LASER, -1, -20.0f);
	Weapon_info[0].laser_length = 30.0f;
	Weapon_info[0].laser_head_radius = 1.0f;
	Weapon_info[0].laser_length_by_frametime = true;

	Frametime = 0.0f;
	EXPECT_EQ(object_bounds_on_screen(&Objects[laser]), 0) << "only the head counts while no time passes";
	Frametime = 1.0f;
	EXPECT_EQ(object_bounds_on_screen(&Objects[laser]), 1);
	Weapon_info[0].laser_length_by_frametime = false;
	Frametime = 0.0f;
	EXPECT_EQ(object_bounds_on_screen(&Objects[laser]), 1);
}

TEST_F(RenderQueue, ShipsWithAShipEffectAreListedForEachCallOnly)
{
	const int plain = add_ship(1, 10.0f);
	const int effect = add_ship(1, 20.0f);
	Ships[1].ship_effect_end_timestamp = 5000;

	for (int frame = 0; frame < 3; ++frame) {
		const auto calls = run();
		EXPECT_EQ(std::count(calls.begin(), calls.end(), "draw " + std::to_string(effect)), 0);
		EXPECT_EQ(std::count(calls.begin(), calls.end(), "draw " + std::to_string(plain)), 1);
		ASSERT_EQ(objects_effect_ships().size(), 1u) << "the list holds this frame's ships, not every frame's";
		EXPECT_EQ(objects_effect_ships()[0], &Objects[effect]);
	}

	// Out of view, or with the effect over, nothing is listed.
	Ships[1].ship_effect_end_timestamp = -1;
	run();
	EXPECT_TRUE(objects_effect_ships().empty());
}

} // namespace
