#include "object/collideshipweapon_fixture.h"
#include "object/collideweaponweapon.h"

#include "scripting/ade.h"
#include "scripting/hook_api.h"
#include "scripting/lua/LuaFunction.h"
#include "scripting/scripting.h"
#include "util/hook_actions.h"

#include <cstdio>

namespace test {

namespace {
ShipWeaponTest* Current = nullptr;

void reset_seams()
{
	namespace seam = ship_weapon_seam;
	seam::ship_apply_whack = nullptr;
	seam::ship_shield_flash = nullptr;
	seam::shield_impact_explosion = nullptr;
	seam::weapon_hit_curve = nullptr;
	seam::weapon_get_damage_scale = nullptr;
	seam::ai_danger_weapon = nullptr;
	seam::ai_weapon_danger = nullptr;
	seam::hud_wingman_status_hit = nullptr;
	seam::ship_is_remote_player = nullptr;
	seam::send_player_hit = nullptr;
	collide_seam::ship_apply_point_damage = nullptr;
	collide_seam::hud_shield_quadrant_hit = nullptr;
	collide_seam::multi_rollback_active = nullptr;
	collide_seam::player_control_mode = 0;
	collide_seam::game_skill_level = 2;
	collide_weapon_seam::weapon_hit_object = nullptr;
	shield_seam::record_last_hit_quadrant = nullptr;
}

void record(const char* what, const object* objp, int quadrant, float value, const vec3d* point)
{
	SeamCall call;
	call.what = what;
	call.objnum = objp != nullptr ? OBJ_INDEX(objp) : -1;
	call.quadrant = quadrant;
	call.value = value;
	if (point != nullptr) {
		call.point = *point;
	}
	Current->calls.push_back(call);
}

void install_spies()
{
	namespace seam = ship_weapon_seam;
	collide_seam::ship_apply_point_damage = [](object* ship_obj, object*, const vec3d* hitpos, float damage, int, int quadrant,
										bool, int, const vec3d*, float, const vec3d*, int) {
		record("damage", ship_obj, quadrant, damage, hitpos);
	};
	seam::ship_apply_whack = [](const vec3d* impulse, const vec3d*, object* ship_obj) {
		record("whack", ship_obj, -2, impulse->z, impulse);
	};
	seam::ship_shield_flash = [](int objnum, int tri, const vec3d* point, float size) {
		record("flash", &Objects[objnum], tri, size, point);
	};
	collide_weapon_seam::weapon_hit_object = [](object* weapon_obj, object* other, const vec3d* hitpos, int quadrant) {
		record("weapon_hit", other, quadrant, static_cast<float>(OBJ_INDEX(weapon_obj)), hitpos);
		return true;
	};
	seam::weapon_hit_curve = [](int output, float, const object*, const object*) {
		switch (output) {
		case WEAPON_HIT_CURVE_DAMAGE_MULT:
			return Current->curve_damage;
		case WEAPON_HIT_CURVE_SHIELD_DAMAGE_MULT:
			return Current->curve_shield;
		case WEAPON_HIT_CURVE_MASS_MULT:
			return Current->curve_mass;
		default:
			return 1.0f;
		}
	};
	collide_seam::hud_shield_quadrant_hit = [](object* ship_obj, int quadrant) {
		record("hud_shield", ship_obj, quadrant, 0.0f, nullptr);
	};
	seam::hud_wingman_status_hit = [](int wing, int pos, int stamp) {
		record("wingman", nullptr, wing * 10 + pos, static_cast<float>(stamp), nullptr);
	};
	shield_seam::record_last_hit_quadrant = [](object* ship_obj, int quadrant) {
		record("last_hit_quadrant", ship_obj, quadrant, 0.0f, nullptr);
	};
}
} // namespace

void ShipWeaponTest::SetUp()
{
	ModelTest::SetUp();
	Current = this;
	calls.clear();
	hook_tags.clear();
	curve_damage = curve_shield = curve_mass = 1.0f;
	m_next_ship = 0;
	m_next_weapon = 0;
	m_saved_frametime = Frametime;
	Frametime = 0.05f;
	Game_mode = 0;
	Net_player = nullptr;
	Missiontime = 0;
	Player_obj = nullptr;
	Fixed_missile_detonation = false;
	The_mission.gravity = vm_zero_vector;
	Ai_profiles.assign(1, ai_profile_t());
	Ai_profile_current = 0;
	obj_init();
	ship_reset_all();
	weapon_reset_all();
	props_level_close();
	Prop_info.clear();
	reset_seams();
	install_spies();

	polymodel* pm = load("box.brm", box_model());
	ASSERT_NE(pm, nullptr);
	ship_model_id = pm->id;

	ship_info& sip = Ship_info.emplace_back();
	std::snprintf(sip.name, sizeof(sip.name), "Box");
	sip.model_num = ship_model_id;
	sip.flags.set(Ship::Info_Flags::Fighter);

	weapon_info& wip = Weapon_info.emplace_back();
	std::snprintf(wip.name, sizeof(wip.name), "Laser");
	wip.subtype = WP_LASER;
	wip.damage = 50.0f;
	wip.mass = 2.0f;
	wip.max_speed = 1000.0f;

	prop_info& pip = Prop_info.emplace_back();
	pip.name = "Crate";
	std::snprintf(pip.brm_file, sizeof(pip.brm_file), "box.brm");
}

void ShipWeaponTest::TearDown()
{
	reset_seams();
	if (m_hooks_started) {
		Script_system.clear();
		Hooks_enabled = false;
	}
	obj_init();
	ship_reset_all();
	weapon_reset_all();
	props_level_close();
	Prop_info.clear();
	Frametime = m_saved_frametime;
	Game_mode = 0;
	Net_player = nullptr;
	Missiontime = 0;
	Player_obj = nullptr;
	Fixed_missile_detonation = false;
	Ai_profiles.clear();
	Ai_profile_current = -1;
	Current = nullptr;
	ModelTest::TearDown();
}

brm::Model ShipWeaponTest::box_model()
{
	brm::Model m;
	m.textures = {"hull"};
	m.detail_levels = {0};
	m.radius = 30.0f;
	m.mins = brm::v3(-10, -10, -10);
	m.maxs = brm::v3(10, 10, 10);
	brm::Submodel hull;
	hull.number = 0;
	hull.name = "hull";
	hull.radius = 18.0f;
	hull.min = m.mins;
	hull.max = m.maxs;
	hull.bsp = brm::bsp_data(brm::box(m.mins, m.maxs, 0), brm::BspLayout::Tmap2Tree);
	m.submodels.push_back(hull);
	m.has_shield = true;
	m.shield = brm::box_shield(brm::v3(-15, -15, -15), brm::v3(15, 15, 15));
	m.shield_tree = brm::shield_tree(m.shield);
	return m;
}

object* ShipWeaponTest::add_ship(const vec3d& pos, float radius, int team, float section)
{
	const int shipnum = m_next_ship++;
	flagset<Object::Object_Flags> flags;
	flags.set(Object::Object_Flags::Collides);
	const int objnum = obj_create(OBJ_SHIP, -1, shipnum, nullptr, &pos, radius, flags);
	EXPECT_GE(objnum, 0);
	object* objp = &Objects[objnum];
	objp->last_pos = pos;
	objp->shield_quadrant.assign(4, section);
	ship& s = Ships[shipnum];
	s.objnum = objnum;
	s.ship_info_index = 0;
	s.team = team;
	s.ship_max_shield_strength = 400.0f;
	s.model_instance_num = model_create_instance(objnum, ship_model_id);
	std::snprintf(s.ship_name, sizeof(s.ship_name), "Ship %d", shipnum);
	obj_merge_created_list();
	return objp;
}

object* ShipWeaponTest::add_weapon(const vec3d& last_pos, const vec3d& pos, float speed, int team, int parent)
{
	const int weaponnum = m_next_weapon++;
	flagset<Object::Object_Flags> flags;
	flags.set(Object::Object_Flags::Collides);
	const int objnum = obj_create(OBJ_WEAPON, parent, weaponnum, nullptr, &pos, 0.5f, flags);
	EXPECT_GE(objnum, 0);
	object* objp = &Objects[objnum];
	objp->last_pos = last_pos;
	objp->phys_info.vel = vm_make_vec(0.0f, 0.0f, speed);
	objp->phys_info.speed = speed;
	objp->phys_info.flags |= PF_CONST_VEL;
	weapon& w = Weapons[weaponnum];
	w.objnum = objnum;
	w.weapon_info_index = 0;
	w.team = team;
	w.lifeleft = 5.0f;
	w.weapon_max_vel = speed;
	w.start_pos = last_pos;
	obj_merge_created_list();
	return objp;
}

object* ShipWeaponTest::add_prop(const vec3d& pos)
{
	const int objnum = prop_create(&vm_identity_matrix, &pos, 0);
	EXPECT_GE(objnum, 0);
	obj_merge_created_list();
	return objnum >= 0 ? &Objects[objnum] : nullptr;
}

std::vector<SeamCall> ShipWeaponTest::damage_calls() const
{
	std::vector<SeamCall> out;
	for (const SeamCall& c : calls) {
		if (c.what == "damage") {
			out.push_back(c);
		}
	}
	return out;
}

std::vector<std::string> ShipWeaponTest::call_names() const
{
	std::vector<std::string> out;
	for (const SeamCall& c : calls) {
		out.push_back(c.what);
	}
	return out;
}

void ShipWeaponTest::start_hooks()
{
	ASSERT_EQ(Script_system.createLuaState(), 1);
	m_hooks_started = true;
	auto peek = luacpp::LuaFunction::createFromStdFunction(Script_system.getLuaState(),
		[this](lua_State* state, const luacpp::LuaValueList& arguments) {
			if (!arguments.empty()) {
				arguments.front().pushValue(state);
				hook_tags.push_back(lua_value_text(state, -1, false));
				lua_pop(state, 1);
			}
			return luacpp::LuaValueList();
		});
	peek.pushValue(Script_system.getLuaState());
	lua_setglobal(Script_system.getLuaState(), "peek");
	Hooks_enabled = true;
}

void ShipWeaponTest::bind(const scripting::HookBase& hook, const std::string& tag, bool overrides)
{
	add_hook_action(hook, "peek('" + tag + "')", "shipweapon", overrides ? "return true" : "");
}

} // namespace test
