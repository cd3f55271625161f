// The cockpit in the view: whether the viewer's cockpit or own model is drawn.

#include "ship/ship.h"

#include "mod_table/mod_table.h"
#include "object/object.h"
#include "playerman/player.h"

bool cockpits_off = false;
vec3d first_person_model_offset = vm_zero_vector;

namespace {

// The class of the viewer's ship; null when the viewer is not a ship.
const ship_info* viewer_ship_class()
{
	if (Viewer_obj == nullptr || Viewer_obj->type != OBJ_SHIP) {
		return nullptr;
	}
	const int shipnum = Viewer_obj->instance;
	if (shipnum < 0 || shipnum >= MAX_SHIPS) {
		return nullptr;
	}
	const int class_index = Ships[shipnum].ship_info_index;
	if (class_index < 0 || class_index >= static_cast<int>(Ship_info.size())) {
		return nullptr;
	}
	return &Ship_info[static_cast<size_t>(class_index)];
}

// The external view hides the viewer's own model, unless another of the view flags under this mask
// is set with it.
constexpr int VIEW_MODES_HIDING_OWN_MODEL = 0x793;

} // namespace

bool ship_class_cockpit_in_view(const ship_info* sip)
{
	return Viewer_mode != VM_TOPDOWN && sip->cockpit_model_num >= 0 && !cockpits_off;
}

bool ship_class_show_ship(const ship_info* sip)
{
	if (!sip->flags[Ship::Info_Flags::Show_ship]) {
		return false;
	}
	if (Show_ship_only_with_cockpits && (sip->cockpit_model_num < 0 || cockpits_off)) {
		return false;
	}
	if (Viewer_mode != 0 && (Viewer_mode & VIEW_MODES_HIDING_OWN_MODEL) == VM_EXTERNAL) {
		return false;
	}
	return true;
}

bool ship_viewer_cockpit_or_ship_shown()
{
	const ship_info* sip = viewer_ship_class();
	if (sip == nullptr) {
		return false;
	}
	return ship_class_cockpit_in_view(sip) || ship_class_show_ship(sip);
}

bool ship_viewer_model_in_cockpit_shadows()
{
	const ship_info* sip = viewer_ship_class();
	if (sip == nullptr || Shadow_disable_cockpit) {
		return false;
	}
	return ship_class_show_ship(sip) && (sip->cockpit_model_num < 0 || Ship_model_cockpit_share_space);
}
