#pragma once
// A small world for weapon hits on ships and props: a box model (hull 20 units wide, a box shield
// 30 units wide around it) written by the model writer, a ship class and a weapon class built in
// code, ships, props and weapons placed by hand, and spies in every seam a hit hands work to.

#include "model/model_fixture.h"

#include "ai/ai_profiles.h"
#include "gamesequence/gamesequence.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "object/collidedebrisweapon.h"
#include "object/collideshipship.h"
#include "object/collideshipweapon.h"
#include "object/collideworker.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "prop/prop.h"
#include "scripting/hook_api.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <string>
#include <vector>

namespace test {

// One call a spy saw, in call order across all spies.
struct SeamCall {
	std::string what;
	int objnum = -1;
	int quadrant = -2;
	float value = 0.0f;
	vec3d point = vm_zero_vector;
};

class ShipWeaponTest : public ModelTest {
  protected:
	void SetUp() override;
	void TearDown() override;

	// The box model: submodel 0 "hull" from (-10,-10,-10) to (10,10,10), a shield box from
	// (-15,-15,-15) to (15,15,15).
	static brm::Model box_model();

	// A ship of class 0 at the position; four shield sections of `section` strength each (the
	// ship's maximum is 400, a section counts as up above 2).
	object* add_ship(const vec3d& pos, float radius = 30.0f, int team = 0, float section = 100.0f);
	// A weapon of class 0 flying along +z at `speed` per second, last frame at last_pos (the
	// weapon's velocity is set from `speed` alone).
	object* add_weapon(const vec3d& last_pos, const vec3d& pos, float speed, int team = 1, int parent = -1);
	// A prop of class 0 (the box model) at the position.
	object* add_prop(const vec3d& pos);

	// The calls of the point damage seam alone.
	std::vector<SeamCall> damage_calls() const;
	std::vector<std::string> call_names() const;

	// Lua for the collision hooks: peek(tag) records the tag and the hook's "Self" and "Object".
	void start_hooks();
	void bind(const scripting::HookBase& hook, const std::string& tag, bool overrides);

  public:
	// What the spies fill (they are plain functions, outside the fixture).
	int ship_model_id = -1;
	std::vector<SeamCall> calls;
	std::vector<std::string> hook_tags;
	// What the hit curve spy answers per output (Damage Mult, Shield Damage Mult, Mass Mult).
	float curve_damage = 1.0f;
	float curve_shield = 1.0f;
	float curve_mass = 1.0f;

  private:
	int m_next_ship = 0;
	int m_next_weapon = 0;
	float m_saved_frametime = 0.0f;
	bool m_hooks_started = false;
};

} // namespace test
