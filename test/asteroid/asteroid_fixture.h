#pragma once
// A world for asteroid tests: an empty object table, box-shaped rock models written with the model
// writer, and asteroid types built in code (Small, Medium, Large and one debris type). Game mode,
// skill level and the asteroid switches go back to what they were afterwards.

#include "asteroid/asteroid.h"

#include "model/model_fixture.h"

#include "gamesequence/gamesequence.h"
#include "mod_table/mod_table.h"
#include "object/collideshipship.h"
#include "object/object.h"
#include "scripting/lua/LuaFunction.h"
#include "scripting/scripting.h"
#include "utils/Random.h"

#include <set>

#include <string>

namespace test {

class AsteroidWorld : public ModelTest {
  protected:
	void SetUp() override
	{
		ModelTest::SetUp();
		asteroid_tables_reset();
		obj_init();
		m_saved_mode = Game_mode;
		m_saved_skill = collide_seam::game_skill_level;
		m_saved_fix = Fix_field_bounding_box_checks;
		Game_mode = GM_NORMAL;
		collide_seam::game_skill_level = 2;
		Asteroids_enabled = true;
		Next_asteroid_signature = ASTEROID_SIG_MIN;
		for (asteroid& rock : Asteroids) {
			rock = asteroid();
		}
		asteroid_level_init();
		random_seed(7);
	}

	void TearDown() override
	{
		asteroid_delete_all();
		obj_init();
		Game_mode = 0;
		asteroid_level_init();
		asteroid_tables_reset();
		Game_mode = m_saved_mode;
		collide_seam::game_skill_level = m_saved_skill;
		Fix_field_bounding_box_checks = m_saved_fix;
		Asteroids_enabled = true;
		ModelTest::TearDown();
	}

	// A box of half-size radius/2 around the origin with bounding radius `radius`.
	static brm::Model rock_model(float radius)
	{
		brm::Model m;
		m.textures = {"hull"};
		m.detail_levels = {0};
		m.radius = radius;
		brm::Submodel hull;
		hull.number = 0;
		hull.name = "hull";
		hull.radius = radius;
		const float h = radius * 0.5f;
		hull.min = brm::v3(-h, -h, -h);
		hull.max = brm::v3(h, h, h);
		hull.bsp = brm::bsp_data(brm::box(hull.min, hull.max, 0), brm::BspLayout::Tmap2Tree);
		m.submodels.push_back(hull);
		return m;
	}

	static asteroid_info make_type(const char* name, int type, std::initializer_list<const char*> subtype_files)
	{
		asteroid_info info;
		strcpy(info.name, name);
		info.type = type;
		info.num_detail_levels = 1;
		info.max_speed = 1000.0f;
		info.hitpoints = 100.0f;
		const char* const names[] = {"Brown", "Blue", "Orange"};
		int i = 0;
		for (const char* file : subtype_files) {
			asteroid_subtype_info subtype;
			strcpy(subtype.model_filename, file);
			subtype.subtype_name = type == ASTEROID_TYPE_DEBRIS ? "Debris" : names[i++];
			info.subtypes.push_back(subtype);
		}
		return info;
	}

	// Writes the models, starts the file system and builds the four types: Small (radius 5),
	// Medium (10) and Large (20) with the subtypes Brown and Blue, and the debris type Plate (8).
	void make_types()
	{
		write_model("rock_s.brm", rock_model(5.0f));
		write_model("rock_m.brm", rock_model(10.0f));
		write_model("rock_l.brm", rock_model(20.0f));
		write_model("rock_l2.brm", rock_model(22.0f));
		write_model("plate.brm", rock_model(8.0f));
		start();
		Asteroid_info.push_back(make_type("Pebble", ASTEROID_TYPE_SMALL, {"rock_s.brm", "rock_s.brm"}));
		Asteroid_info.push_back(make_type("Stone", ASTEROID_TYPE_MEDIUM, {"rock_m.brm", "rock_m.brm"}));
		Asteroid_info.push_back(make_type("Boulder", ASTEROID_TYPE_LARGE, {"rock_l.brm", "rock_l2.brm"}));
		Asteroid_info.push_back(make_type("Plate", ASTEROID_TYPE_DEBRIS, {"plate.brm"}));
	}

	// Loads every subtype's model.
	void load_all()
	{
		for (size_t t = 0; t < Asteroid_info.size(); ++t) {
			for (size_t s = 0; s < Asteroid_info[t].subtypes.size(); ++s) {
				asteroid_load(static_cast<int>(t), static_cast<int>(s));
			}
		}
	}

	// The objects of the asteroid list, in list order.
	static std::vector<int> listed_objects()
	{
		std::vector<int> result;
		for (asteroid_obj* node = Asteroid_obj_list.next; node != &Asteroid_obj_list; node = node->next) {
			result.push_back(node->objnum);
		}
		return result;
	}

	// An asteroid of the type (subtype 0) at the position, at rest.
	object* rock_at(int type, const vec3d& pos)
	{
		object* objp = asteroid_create(&Asteroid_field, type, 0);
		if (objp != nullptr) {
			objp->pos = pos;
			objp->last_pos = pos;
			objp->orient = vm_identity_matrix;
			objp->last_orient = vm_identity_matrix;
			objp->phys_info.vel = vm_zero_vector;
			objp->phys_info.desired_vel = vm_zero_vector;
			objp->phys_info.rotvel = vm_zero_vector;
		}
		return objp;
	}

	// Defines the Lua global `peek`, which appends the names of the hook variables set at that moment
	// (the scripts of a run see exactly these) to `seen`.
	static void define_peek(std::vector<std::set<std::string>>* seen)
	{
		lua_State* L = Script_system.getLuaState();
		auto function = luacpp::LuaFunction::createFromStdFunction(L,
			[seen](lua_State*, const luacpp::LuaValueList&) {
				std::set<std::string> names;
				for (const auto& entry : Script_system.getHookVariables()) {
					if (!entry.second.empty()) {
						names.insert(entry.first);
					}
				}
				seen->push_back(names);
				return luacpp::LuaValueList();
			});
		function.pushValue(L);
		lua_setglobal(L, "peek");
	}

  private:
	int m_saved_mode = 0;
	int m_saved_skill = 2;
	bool m_saved_fix = false;
};

} // namespace test
