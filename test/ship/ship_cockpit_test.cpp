// Whether the viewer's cockpit or own model is in the view, and whether the own model shares the
// cockpit's shadows: the view modes, the class's cockpit model and "show ship", and the settings.

#include "ship/ship.h"

#include "mod_table/mod_table.h"
#include "object/object.h"
#include "playerman/player.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

namespace {

class ViewerShip : public ::testing::Test {
  protected:
	ViewerShip()
	{
		Objects[0] = object();
		Objects[0].type = OBJ_SHIP;
		Objects[0].instance = 0;
		Ships[0].ship_info_index = 0;
	}
	~ViewerShip() override
	{
		Ships[0] = ship();
		Objects[0] = object();
	}

	test::ScopedValue<ZRK_vector<ship_info>> classes{Ship_info, ZRK_vector<ship_info>(1)};
	test::ScopedValue<object*> viewer{Viewer_obj, &Objects[0]};
	test::ScopedValue<int> mode{Viewer_mode, 0};
	test::ScopedValue<bool> off{cockpits_off, false};
	test::ScopedValue<bool> only_with_cockpits{Show_ship_only_with_cockpits, false};
	test::ScopedValue<bool> share{Ship_model_cockpit_share_space, false};
	test::ScopedValue<bool> no_cockpit_shadows{Shadow_disable_cockpit, false};
};

TEST_F(ViewerShip, CockpitOrOwnModelInTheView)
{
	struct Case {
		const char* what;
		int view_mode;
		int cockpit_model;
		bool show_ship;
		bool cockpits_switched_off;
		bool only_with_cockpits;
		bool cockpit_in_view;
		bool ship_shown;
	};
	const Case cases[] = {
		{"first person, cockpit", 0, 4, false, false, false, true, false},
		{"top-down hides the cockpit", VM_TOPDOWN, 4, false, false, false, false, false},
		{"cockpits switched off", 0, 4, false, true, false, false, false},
		{"own model", 0, -1, true, false, false, false, true},
		{"external view hides the own model", VM_EXTERNAL, -1, true, false, false, false, false},
		{"external with another masked mode", VM_EXTERNAL | 0x2, -1, true, false, false, false, true},
		{"external with chase (not masked)", VM_EXTERNAL | 0x8, -1, true, false, false, false, false},
		{"own model only with a cockpit, none", 0, -1, true, false, true, false, false},
		{"own model only with a cockpit, present", 0, 4, true, false, true, true, true},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		Viewer_mode = c.view_mode;
		Ship_info[0].cockpit_model_num = c.cockpit_model;
		Ship_info[0].flags.set(Ship::Info_Flags::Show_ship, c.show_ship);
		cockpits_off = c.cockpits_switched_off;
		Show_ship_only_with_cockpits = c.only_with_cockpits;
		EXPECT_EQ(ship_class_cockpit_in_view(&Ship_info[0]), c.cockpit_in_view);
		EXPECT_EQ(ship_class_show_ship(&Ship_info[0]), c.ship_shown);
		EXPECT_EQ(ship_viewer_cockpit_or_ship_shown(), c.cockpit_in_view || c.ship_shown);
	}
}

TEST_F(ViewerShip, OwnModelInTheCockpitsShadows)
{
	Ship_info[0].flags.set(Ship::Info_Flags::Show_ship);
	const struct {
		const char* what;
		int cockpit_model;
		bool share_space;
		bool disable_cockpit_shadows;
		bool expected;
	} cases[] = {
		{"no cockpit model", -1, false, false, true},
		{"cockpit model of its own", 4, false, false, false},
		{"cockpit shares the ship's space", 4, true, false, true},
		{"cockpit shadows disabled", -1, false, true, false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		Ship_info[0].cockpit_model_num = c.cockpit_model;
		Ship_model_cockpit_share_space = c.share_space;
		Shadow_disable_cockpit = c.disable_cockpit_shadows;
		EXPECT_EQ(ship_viewer_model_in_cockpit_shadows(), c.expected);
	}

	Shadow_disable_cockpit = false;
	Ship_info[0].cockpit_model_num = -1;
	Objects[0].type = OBJ_WEAPON;
	EXPECT_FALSE(ship_viewer_model_in_cockpit_shadows());
	EXPECT_FALSE(ship_viewer_cockpit_or_ship_shown());
	Viewer_obj = nullptr;
	EXPECT_FALSE(ship_viewer_cockpit_or_ship_shown());
}

} // namespace
