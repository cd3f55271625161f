#pragma once
// The condition sets of the hooks: the record each kind of hook fills when it runs (the ship that
// died, the objects that collided, the key pressed, ...) and, per record, the named conditions a
// conditional hook may give to limit its actions to some ships, classes, types, weapons or keys.

#include "globalincs/types.h"
#include "scripting/hook_conditions.h"

struct object;
struct ship;
struct ship_subsys;
struct weapon;

namespace scripting {
namespace hooks {

// Pointers in these records refer to live entries of Objects, Ships and Weapons for the duration of
// one hook run; a null pointer makes every condition that reads it fail.

struct ShipSourceConditions {
	const ship* subject_ship = nullptr;
};

struct ShipArriveConditions {
	const ship* subject_ship = nullptr;
};

struct ShipDepartConditions {
	const ship* subject_ship = nullptr;
};

struct ShipDeathConditions {
	const ship* subject_ship = nullptr;
};

struct ObjectDeathConditions {
	const object* subject_object = nullptr;
};

struct SubsystemDeathConditions {
	const ship* subject_ship = nullptr;
	const ship_subsys* destroyed_subsystem = nullptr;
};

struct ShipDamageConditions {
	const ship* subject_ship = nullptr;
	// Class of the weapon that did the damage (for a shockwave, of the weapon that made it); negative
	// when the damage came from no weapon.
	int damage_weapon_class = -1;
};

struct WeaponUsedConditions {
	const ship* subject_ship = nullptr;
	// Classes of the weapons fired.
	ZRK_vector<int> weapon_classes;
	bool is_primary = false;
};

// The selection code fills the selected and the deselected record with the same values.
struct WeaponSelectedConditions {
	const ship* subject_ship = nullptr;
	int selected_class = -1;
	int deselected_class = -1;
	bool is_primary = false;
};

struct WeaponDeselectedConditions {
	const ship* subject_ship = nullptr;
	int selected_class = -1;
	int deselected_class = -1;
	bool is_primary = false;
};

struct WeaponEquippedConditions {
	const ship* subject_ship = nullptr;
};

struct WeaponCreatedConditions {
	const weapon* subject_weapon = nullptr;
	// The object that fired the weapon.
	const object* parent_object = nullptr;
};

struct WeaponDeathConditions {
	const weapon* subject_weapon = nullptr;
};

struct WeaponProximityTriggeredConditions {
	const weapon* subject_weapon = nullptr;
	const ship* triggering_ship = nullptr;
};

// The object drawn, or the one whose view is drawn.
struct ObjectDrawConditions {
	const object* subject_object = nullptr;
};

struct CommOrderConditions {
	const ship* sender_ship = nullptr;
	// Null when the order has no target.
	const object* target_object = nullptr;
};

// Each condition holds when it holds for either of the two objects.
struct CollisionConditions {
	struct ParticipatingObjects {
		const object* first_object = nullptr;
		const object* second_object = nullptr;
	};
	ParticipatingObjects participants;
};

struct KeyPressConditions {
	// Scan code of the key, 0 to 255, without modifier bits.
	int key_value = 0;
};

struct ControlActionConditions {
	// Index of the control in Control_config.
	int action_index = -1;
};

} // namespace hooks

// Each set's registry is filled on first use, so hooks may ask for it from any static initialiser.
template <>
const condition_registry& conditions_of<hooks::ShipSourceConditions>();
template <>
const condition_registry& conditions_of<hooks::ShipArriveConditions>();
template <>
const condition_registry& conditions_of<hooks::ShipDepartConditions>();
template <>
const condition_registry& conditions_of<hooks::ShipDeathConditions>();
template <>
const condition_registry& conditions_of<hooks::ObjectDeathConditions>();
template <>
const condition_registry& conditions_of<hooks::SubsystemDeathConditions>();
template <>
const condition_registry& conditions_of<hooks::ShipDamageConditions>();
template <>
const condition_registry& conditions_of<hooks::WeaponUsedConditions>();
template <>
const condition_registry& conditions_of<hooks::WeaponSelectedConditions>();
template <>
const condition_registry& conditions_of<hooks::WeaponDeselectedConditions>();
template <>
const condition_registry& conditions_of<hooks::WeaponEquippedConditions>();
template <>
const condition_registry& conditions_of<hooks::WeaponCreatedConditions>();
template <>
const condition_registry& conditions_of<hooks::WeaponDeathConditions>();
template <>
const condition_registry& conditions_of<hooks::WeaponProximityTriggeredConditions>();
template <>
const condition_registry& conditions_of<hooks::ObjectDrawConditions>();
template <>
const condition_registry& conditions_of<hooks::CommOrderConditions>();
template <>
const condition_registry& conditions_of<hooks::CollisionConditions>();
template <>
const condition_registry& conditions_of<hooks::KeyPressConditions>();
template <>
const condition_registry& conditions_of<hooks::ControlActionConditions>();

} // namespace scripting
