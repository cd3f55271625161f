#pragma once
// A loaded model with submodels to animate and an instance of it: "hull" (0) with "door" (1,
// turns about x), "arm" (2, turns about y) holding "hand" (3), and the turret "turret01" (4) with
// its barrel "barrel" (5); dock points "Dock01" and "Dock02". Animation stores, ship classes and ships are emptied around each test.

#include "../model_fixture.h"

#include "io/timer.h"
#include "model/animation/modelanimation.h"
#include "object/object.h"
#include "ship/ship.h"

namespace test {

class AnimationModelTest : public ModelTest {
  protected:
	void SetUp() override
	{
		ModelTest::SetUp();
		presenter->setDefaultAnswer(0);
		animation::animation_reset_all();
		m_saved_frametime = Frametime;
		Frametime = 0.5f;
	}

	void TearDown() override
	{
		animation::animation_reset_all();
		ship_reset_all();
		for (object& obj : Objects) {
			obj = object();
		}
		Frametime = m_saved_frametime;
		ModelTest::TearDown();
	}

	static brm::Submodel box_submodel(int number, const char* name, int parent, const vec3d& offset)
	{
		brm::Submodel sm;
		sm.number = number;
		sm.name = name;
		sm.parent = parent;
		sm.offset = offset;
		sm.bsp = brm::bsp_data(brm::box(brm::v3(-1, -1, -1), brm::v3(1, 1, 1), 0), brm::BspLayout::Tmap2Tree);
		return sm;
	}

	static brm::Model animated_model()
	{
		brm::Model m;
		m.textures = {"hull"};
		m.detail_levels = {0};
		m.radius = 12.0f;
		brm::Submodel hull = box_submodel(0, "hull", -1, brm::v3(0, 0, 0));
		hull.radius = 10.0f;
		hull.min = brm::v3(-5, -5, -5);
		hull.max = brm::v3(5, 5, 5);
		m.submodels = {hull, box_submodel(1, "door", 0, brm::v3(0, 0, 5)), box_submodel(2, "arm", 0, brm::v3(3, 0, 0)),
			box_submodel(3, "hand", 2, brm::v3(0, 0, 2)), box_submodel(4, "turret01", 0, brm::v3(0, 4, 0)),
			box_submodel(5, "barrel", 4, brm::v3(0, 1, 0))};
		const std::vector<brm::DockSlot> slots = {{brm::v3(0, 0, 5), brm::v3(0, 0, 1)}, {brm::v3(1, 0, 5), brm::v3(0, 0, 1)}};
		m.docks = {{"$name=Dock01", {}, slots}, {"$name=Dock02", {}, slots}};
		return m;
	}

	// Loads the model (once per name) and makes an instance of it for the object (-1 none).
	polymodel_instance* instance(int objnum = -1, const std::string& name = "anim.brm")
	{
		if (m_model_ids.count(name) == 0) {
			if (!m_started) {
				// Two copies, so that a test can see a reference resolve per model.
				write_model("anim.brm", animated_model());
				write_model("anim2.brm", animated_model());
				start();
				m_started = true;
			}
			const int id = model_load(name.c_str(), nullptr, 1);
			EXPECT_GE(id, 0);
			polymodel* pm = model_get(id);
			set_axis(pm, 1, MOVEMENT_AXIS_X, vm_x_axis);
			set_axis(pm, 2, MOVEMENT_AXIS_Y, vm_y_axis);
			set_axis(pm, 3, MOVEMENT_AXIS_X, vm_x_axis);
			set_axis(pm, 4, MOVEMENT_AXIS_Y, vm_y_axis);
			set_axis(pm, 5, MOVEMENT_AXIS_X, vm_x_axis);
			m_model_ids[name] = id;
		}
		return model_get_instance(model_create_instance(objnum, m_model_ids[name]));
	}

	static void set_axis(polymodel* pm, int submodel, int axis_id, const vec3d& axis)
	{
		bsp_info& sm = pm->submodel[static_cast<size_t>(submodel)];
		sm.rotation_axis_id = axis_id;
		sm.rotation_axis = axis;
		sm.translation_axis = axis;
		sm.flags.remove(Model::Submodel_flags::Can_move);
		sm.rotation_type = MOVEMENT_TYPE_NONE;
		sm.translation_type = MOVEMENT_TYPE_NONE;
	}

	// A ship class "Cruiser" whose turret subsystem "turret01" has the base 4 and the given gun.
	ship_info& turret_class(int gun = 5)
	{
		ship_info sip;
		strcpy(sip.name, "Cruiser");
		subsystem_info sub;
		strcpy(sub.name, "turret01");
		sub.subobj_num = 4;
		sub.turret_gun_sobj = gun;
		sip.subsystems.push_back(sub);
		sip.n_subsystems = 1;
		Ship_info.push_back(sip);
		return Ship_info.back();
	}

	// A ship of the last class on object slot objnum.
	void place_ship(int objnum, int shipnum)
	{
		Objects[objnum].type = OBJ_SHIP;
		Objects[objnum].instance = shipnum;
		Ships[shipnum].objnum = objnum;
		Ships[shipnum].ship_info_index = static_cast<int>(Ship_info.size()) - 1;
	}

	std::string boxes()
	{
		std::string all;
		for (const auto& box : presenter->boxes) {
			all += box.message + "\n";
		}
		return all;
	}

  private:
	std::map<std::string, int> m_model_ids;
	bool m_started = false;
	float m_saved_frametime = 0.0f;
};

} // namespace test
