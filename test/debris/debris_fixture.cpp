#include "debris/debris_fixture.h"

#include "fireball/fireballs.h"
#include "globalincs/systemvars.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "scripting/ade.h"
#include "scripting/scripting.h"
#include "util/hook_actions.h"

namespace test {

namespace {
DebrisTest* Current = nullptr;

brm::Submodel box_submodel(int number, const std::string& name, const vec3d& min, const vec3d& max, float radius)
{
	brm::Submodel sm;
	sm.number = number;
	sm.name = name;
	sm.radius = radius;
	sm.min = min;
	sm.max = max;
	sm.bsp = brm::bsp_data(brm::box(min, max, 0), brm::BspLayout::Tmap2Tree);
	return sm;
}
} // namespace

void DebrisTest::SetUp()
{
	ModelTest::SetUp();
	Current = this;
	m_saved_missiontime = Missiontime;
	m_saved_eye = Eye_position;
	m_saved_game_mode = Game_mode;
	Missiontime = 0;
	Eye_position = vm_zero_vector;
	Game_mode = 0;
	obj_init();
	debris_reset();
	ship_reset_all();
	weapon_reset_all();
	// Fireball types without animations: a dying piece asks for its fireball and gets none.
	m_saved_fireballs.swap(Fireball_info);
	Fireball_info.resize(FIREBALL_LARGE_EXPLOSION_2 + 1);
	debris_seam::play_sound_3d = [](int id, const vec3d* pos, float radius) {
		Current->sounds.push_back({id, *pos, radius});
	};
	debris_seam::send_debris_update_packet = [](object* objp, int code) {
		Current->packets.push_back({OBJ_INDEX(objp), code});
	};
	debris_seam::ship_debris_motion_limits = nullptr;
}

void DebrisTest::TearDown()
{
	debris_seam::play_sound_3d = nullptr;
	debris_seam::send_debris_update_packet = nullptr;
	debris_seam::ship_debris_motion_limits = nullptr;
	if (m_hooks_started) {
		Script_system.clear();
		Hooks_enabled = false;
	}
	obj_init();
	debris_reset();
	ship_reset_all();
	weapon_reset_all();
	Fireball_info.swap(m_saved_fireballs);
	Missiontime = m_saved_missiontime;
	Eye_position = m_saved_eye;
	Game_mode = m_saved_game_mode;
	Player_ship = nullptr;
	Current = nullptr;
	ModelTest::TearDown();
}

brm::Model DebrisTest::debris_model()
{
	brm::Model m;
	m.textures = {"hull"};
	m.detail_levels = {0};
	m.radius = 12.0f;
	m.submodels.push_back(box_submodel(0, "chunk", brm::v3(-1, -2, -3), brm::v3(1, 2, 3), 4.0f));
	m.submodels.push_back(box_submodel(1, "plate", brm::v3(-5, -5, -5), brm::v3(5, 5, 5), 10.0f));
	m.submodels.push_back(box_submodel(2, "shard", brm::v3(-0.5f, -0.5f, -0.5f), brm::v3(0.5f, 0.5f, 0.5f), 1.0f));
	return m;
}

brm::Model DebrisTest::ship_model()
{
	brm::Model m;
	m.textures = {"hull"};
	m.detail_levels = {0};
	m.radius = 25.0f;
	m.mins = brm::v3(-10, -10, -10);
	m.maxs = brm::v3(10, 10, 22);
	m.submodels.push_back(box_submodel(0, "hull", brm::v3(-10, -10, -10), brm::v3(10, 10, 10), 18.0f));
	brm::Submodel arm = box_submodel(1, "arm", brm::v3(-1, -1, 0), brm::v3(1, 1, 10), 10.0f);
	arm.parent = 0;
	arm.offset = brm::v3(0, 0, 12);
	arm.rotation_type = MOVEMENT_TYPE_REGULAR;
	arm.rotation_axis = MOVEMENT_AXIS_Y;
	arm.props = "$rotate=10";
	m.submodels.push_back(arm);
	return m;
}

void DebrisTest::load_models()
{
	polymodel* pm = load("debris.brm", debris_model());
	ASSERT_NE(pm, nullptr);
	debris_model_id = pm->id;
	pm = load_more("ship.brm", ship_model());
	ASSERT_NE(pm, nullptr);
	ship_model_id = pm->id;
}

int DebrisTest::add_class()
{
	ship_info sip;
	std::snprintf(sip.name, sizeof(sip.name), "Class %zu", Ship_info.size());
	sip.model_num = ship_model_id;
	Ship_info.push_back(sip);
	return static_cast<int>(Ship_info.size()) - 1;
}

int DebrisTest::add_ship(int ship_class, const vec3d& pos, float radius, float max_hull)
{
	int shipnum = 0;
	while (Ships[shipnum].objnum >= 0) {
		++shipnum;
	}
	flagset<Object::Object_Flags> flags;
	flags.set(Object::Object_Flags::Collides);
	const int objnum = obj_create(OBJ_SHIP, -1, shipnum, nullptr, &pos, radius, flags);
	ship& s = Ships[shipnum];
	s.objnum = objnum;
	s.ship_info_index = ship_class;
	s.ship_max_hull_strength = max_hull;
	s.model_instance_num = model_create_instance(objnum, Ship_info[static_cast<size_t>(ship_class)].model_num);
	Objects[objnum].hull_strength = max_hull;
	return objnum;
}

int DebrisTest::add_weapon(const vec3d& last_pos, const vec3d& pos, float damage, float mass)
{
	weapon_info wip;
	std::snprintf(wip.name, sizeof(wip.name), "Weapon %zu", Weapon_info.size());
	wip.subtype = WP_LASER;
	wip.damage = damage;
	wip.mass = mass;
	Weapon_info.push_back(wip);
	int weaponnum = 0;
	while (Weapons[weaponnum].objnum >= 0) {
		++weaponnum;
	}
	const int objnum = obj_create(OBJ_WEAPON, -1, weaponnum, nullptr, &pos, 0.5f, flagset<Object::Object_Flags>());
	Weapons[weaponnum].objnum = objnum;
	Weapons[weaponnum].weapon_info_index = static_cast<int>(Weapon_info.size()) - 1;
	object& o = Objects[objnum];
	o.last_pos = last_pos;
	vm_difference(&o.phys_info.vel, &pos, &last_pos);
	return objnum;
}

object* DebrisTest::hull_piece(int ship_class, int submodel, const vec3d& pos)
{
	return debris_create_object(-1, ship_class, -1, -1, -1.0f, -1, debris_model_id, submodel, &pos,
		&vm_identity_matrix, true, false, -1);
}

void DebrisTest::start_hooks()
{
	ASSERT_EQ(Script_system.createLuaState(), 1);
	m_hooks_started = true;
	auto peek = luacpp::LuaFunction::createFromStdFunction(Script_system.getLuaState(),
		[this](lua_State* state, const luacpp::LuaValueList& arguments) {
			HookSeen record;
			if (!arguments.empty()) {
				arguments.front().pushValue(state);
				record.tag = lua_value_text(state, -1, false);
				lua_pop(state, 1);
			}
			for (const auto& entry : Script_system.getHookVariables()) {
				if (entry.second.empty()) {
					continue;
				}
				entry.second.back()->pushValue(state);
				record.variables[entry.first] = lua_value_text(state, -1, false);
				lua_pop(state, 1);
			}
			seen.push_back(std::move(record));
			return luacpp::LuaValueList();
		});
	peek.pushValue(Script_system.getLuaState());
	lua_setglobal(Script_system.getLuaState(), "peek");
	Hooks_enabled = true;
}

void DebrisTest::bind(const scripting::HookBase& hook, const std::string& tag, bool overrides)
{
	add_hook_action(hook, "peek('" + tag + "')", "debris", overrides ? "return true" : "");
}

std::vector<std::string> DebrisTest::seen_tags() const
{
	std::vector<std::string> tags;
	for (const HookSeen& s : seen) {
		tags.push_back(s.tag);
	}
	return tags;
}

} // namespace test
