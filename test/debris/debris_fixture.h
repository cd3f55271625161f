#pragma once
// Debris under test: a game folder with writer-made models (a ship hull with a turning arm and a
// debris model of three differently sized boxes), a clean object table, ship classes, ships and
// weapons built in code, spies on the debris seams, and on demand a Lua state whose hook actions
// record the hook variables they see.

#include "model/model_fixture.h"

#include "debris/debris.h"
#include "fireball/fireballs.h"
#include "gamesequence/gamesequence.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "render/3d.h"
#include "scripting/ade.h"
#include "scripting/hook_api.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <map>
#include <string>
#include <vector>

namespace test {

class DebrisTest : public ModelTest {
  protected:
	struct Sound {
		int id;
		vec3d pos;
		float radius;
	};
	struct Packet {
		int objnum;
		int code;
	};
	struct HookSeen {
		std::string tag;
		std::map<std::string, std::string> variables;
	};

	void SetUp() override;
	void TearDown() override;

	// Writes and loads the two models; their ids.
	void load_models();

	// The debris model: submodel 0 a 2 x 4 x 6 box (radius 4), submodel 1 a 10-unit cube (radius 10),
	// submodel 2 a 1-unit cube (radius 1).
	static brm::Model debris_model();
	// A ship: "hull" (submodel 0) a 20-unit cube around the centre (radius 15), and "arm" (submodel
	// 1), a 2 x 2 x 10 bar from (0, 0, 12) to (0, 0, 22) on the hull's +z face, turning about y.
	static brm::Model ship_model();

	// A class with the ship model and no "$Debris:" bounds; its index.
	int add_class();
	// A ship of the class at the position, with an object of that radius; its object number.
	int add_ship(int ship_class, const vec3d& pos, float radius, float max_hull = 800.0f);
	// A weapon of a new class with that damage and mass flying from last_pos to pos; its object.
	int add_weapon(const vec3d& last_pos, const vec3d& pos, float damage = 10.0f, float mass = 2.0f);

	// A hull piece of the debris model's submodel without a parent; null when refused.
	object* hull_piece(int ship_class, int submodel, const vec3d& pos);

	// Starts a Lua state; hook actions then record into `seen` (tag and visible hook variables).
	void start_hooks();
	// Binds an action to the hook that records the tag and, when asked, overrides.
	void bind(const scripting::HookBase& hook, const std::string& tag, bool overrides = false);
	std::vector<std::string> seen_tags() const;

	int debris_model_id = -1;
	int ship_model_id = -1;
	std::vector<Sound> sounds;
	std::vector<Packet> packets;
	std::vector<HookSeen> seen;

  private:
	bool m_hooks_started = false;
	ZRK_vector<fireball_info> m_saved_fireballs;
	int64_t m_saved_missiontime = 0;
	vec3d m_saved_eye = vm_zero_vector;
	int m_saved_game_mode = 0;
};

} // namespace test
