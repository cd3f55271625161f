#include "scripting/hook_condition_sets.h"

#include "controlconfig/controlsconfig.h"
#include "gamesequence/gamesequence.h"
#include "io/key.h"
#include "object/object.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <strings.h>
#include <utility>

namespace scripting {

using namespace hooks;

namespace {

using ParticipatingObjects = CollisionConditions::ParticipatingObjects;

// Argument parsers. Names are resolved once, when the condition is read; a name that matches
// nothing gives -1. Ship names stay text, because ships are compared by their current name.

ZRK_string parse_ship_name(const ZRK_string& text)
{
	return text;
}

int parse_ship_class(const ZRK_string& text)
{
	return ship_info_lookup(text.c_str());
}

int parse_ship_type(const ZRK_string& text)
{
	return ship_type_name_lookup_compat(text.c_str());
}

int parse_weapon_class(const ZRK_string& text)
{
	return weapon_info_lookup(text.c_str());
}

int parse_object_type(const ZRK_string& text)
{
	for (int type = 0; type < MAX_OBJECT_TYPES; ++type) {
		if (strcasecmp(Object_type_names[type], text.c_str()) == 0) {
			return type;
		}
	}
	return -1;
}

// The first match wins, so "Shift" and "Alt" resolve to the left-hand key (the raw key test maps the
// right-hand ones onto it), and the empty text to code 0.
int parse_key(const ZRK_string& text)
{
	for (int code = 0; code < NUM_KEYS; ++code) {
		if (strcasecmp(Key_names[code], text.c_str()) == 0) {
			return code;
		}
	}
	return -1;
}

int parse_control(const ZRK_string& text)
{
	const auto same_letter = [](char a, char b) {
		return tolower(static_cast<unsigned char>(a)) == tolower(static_cast<unsigned char>(b));
	};
	for (size_t i = 0; i < Control_config.size(); ++i) {
		const ZRK_string& name = Control_config[i].text;
		if (name.size() == text.size() && std::equal(name.begin(), name.end(), text.begin(), same_letter)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// Tests of a record member against the parsed value.

bool ship_name_is(const ship* shipp, const ZRK_string& name)
{
	return shipp != nullptr && strcasecmp(shipp->ship_name, name.c_str()) == 0;
}

bool ship_class_is(const ship* shipp, const int& ship_class)
{
	return shipp != nullptr && shipp->ship_info_index == ship_class;
}

bool ship_type_is(const ship* shipp, const int& ship_type)
{
	return shipp != nullptr && Ship_info[shipp->ship_info_index].ship_type == ship_type;
}

// The ship an object stands for; null for an object of any other type.
const ship* ship_of(const object* objp)
{
	if (objp == nullptr || objp->type != OBJ_SHIP) {
		return nullptr;
	}
	return &Ships[objp->instance];
}

template <typename Value, bool (*ShipTest)(const ship*, const Value&)>
bool object_ship_test(const object* objp, const Value& value)
{
	return ShipTest(ship_of(objp), value);
}

bool object_weapon_class_is(const object* objp, const int& weapon_class)
{
	return objp != nullptr && objp->type == OBJ_WEAPON && Weapons[objp->instance].weapon_info_index == weapon_class;
}

bool object_type_is(const object* objp, const int& type)
{
	return objp != nullptr && objp->type == type;
}

bool weapon_class_is(const weapon* weaponp, const int& weapon_class)
{
	return weaponp != nullptr && weaponp->weapon_info_index == weapon_class;
}

// Damage that no weapon caused carries a negative class; it must not match a name that resolved to
// nothing.
bool valid_class_is(const int& field, const int& weapon_class)
{
	return field >= 0 && field == weapon_class;
}

// A selection with no weapon carries -1, so an unknown name matches it.
bool class_equals(const int& field, const int& weapon_class)
{
	return field == weapon_class;
}

bool class_fired(const ZRK_vector<int>& fired, const int& weapon_class)
{
	return std::find(fired.begin(), fired.end(), weapon_class) != fired.end();
}

// Every bank slot is looked at, whatever number of banks the class has: unused slots hold -1. The
// hook runs for every ship in every frame, hence no more than these seven reads.
bool class_equipped(const ship* shipp, const int& weapon_class)
{
	if (shipp == nullptr) {
		return false;
	}
	for (int bank_class : shipp->weapons.primary_bank_weapons) {
		if (bank_class >= 0 && bank_class == weapon_class) {
			return true;
		}
	}
	for (int bank_class : shipp->weapons.secondary_bank_weapons) {
		if (bank_class >= 0 && bank_class == weapon_class) {
			return true;
		}
	}
	return false;
}

template <typename Value, bool (*ObjectTest)(const object*, const Value&)>
bool either_object(const ParticipatingObjects& participants, const Value& value)
{
	return ObjectTest(participants.first_object, value) || ObjectTest(participants.second_object, value);
}

// Scan codes of the keys that share a name with their left-hand twin.
constexpr int LEFT_SHIFT_CODE = 0x2A;
constexpr int RIGHT_SHIFT_CODE = 0x36;
constexpr int LEFT_ALT_CODE = 0x38;
constexpr int RIGHT_ALT_CODE = 0xB8;
constexpr int SCAN_CODE_MASK = 0xFF;

// Modifier bits above the scan code are ignored: "Shift" holds for either Shift key, whatever else
// is held.
bool raw_key_is(const int& key_value, const int& key)
{
	int code = key_value & SCAN_CODE_MASK;
	if (code == RIGHT_SHIFT_CODE) {
		code = LEFT_SHIFT_CODE;
	} else if (code == RIGHT_ALT_CODE) {
		code = LEFT_ALT_CODE;
	}
	return code == key;
}

// Controls act only within a game state; with none current no action counts.
bool control_is(const int& action_index, const int& control)
{
	return gs_current_stack >= 0 && action_index == control;
}

// Registration.

template <typename Set, typename Member, typename Value>
void add(condition_registry& registry, const ZRK_string& name, const ZRK_string& documentation, Member Set::*member,
	Value (*parse)(const ZRK_string&), typename ParseableConditionImpl<Set, Member, Value>::test_function test)
{
	registry.add(name,
		std::make_unique<ParseableConditionImpl<Set, Member, Value>>(documentation, member, parse, std::move(test)));
}

// "<name>", "<name> class" and "<name> type" of the ship a set names directly; `subject` completes
// "Specifies the name of ..." in the documentation.
template <typename Set>
void add_ship_conditions(
	condition_registry& registry, const ship* Set::*member, const ZRK_string& name, const ZRK_string& subject)
{
	add(registry, name, "Specifies the name of " + subject + ".", member, parse_ship_name, ship_name_is);
	add(registry, name + " class", "Specifies the class of " + subject + ".", member, parse_ship_class,
		ship_class_is);
	add(registry, name + " type", "Specifies the type of " + subject + ".", member, parse_ship_type, ship_type_is);
}

// The same three of a set that names an object, which must be a ship for them to hold.
template <typename Set>
void add_ship_conditions(
	condition_registry& registry, const object* Set::*member, const ZRK_string& name, const ZRK_string& subject)
{
	add(registry, name, "Specifies the name of " + subject + ".", member, parse_ship_name,
		object_ship_test<ZRK_string, ship_name_is>);
	add(registry, name + " class", "Specifies the class of " + subject + ".", member, parse_ship_class,
		object_ship_test<int, ship_class_is>);
	add(registry, name + " type", "Specifies the type of " + subject + ".", member, parse_ship_type,
		object_ship_test<int, ship_type_is>);
}

condition_registry build(const std::function<void(condition_registry&)>& fill)
{
	condition_registry registry;
	fill(registry);
	return registry;
}

} // namespace

template <>
const condition_registry& conditions_of<ShipSourceConditions>()
{
	static const condition_registry registry = build([](condition_registry& r) {
		add_ship_conditions(r, &ShipSourceConditions::subject_ship, "Ship", "the ship that was the source of the event");
	});
	return registry;
}

template <>
const condition_registry& conditions_of<ShipArriveConditions>()
{
	static const condition_registry registry = build([](condition_registry& r) {
		add_ship_conditions(r, &ShipArriveConditions::subject_ship, "Ship", "the ship that arrived");
	});
	return registry;
}

template <>
const condition_registry& conditions_of<ShipDepartConditions>()
{
	static const condition_registry registry = build([](condition_registry& r) {
		add_ship_conditions(r, &ShipDepartConditions::subject_ship, "Ship", "the ship that departed");
	});
	return registry;
}

template <>
const condition_registry& conditions_of<ShipDeathConditions>()
{
	static const condition_registry registry = build([](condition_registry& r) {
		add_ship_conditions(r, &ShipDeathConditions::subject_ship, "Ship", "the ship that died");
	});
	return registry;
}

template <>
const condition_registry& conditions_of<ObjectDeathConditions>()
{
	static const condition_registry registry = build([](condition_registry& r) {
		add_ship_conditions(r, &ObjectDeathConditions::subject_object, "Ship", "the ship that died");
		add(r, "Weapon class", "Specifies the class of the weapon that died.", &ObjectDeathConditions::subject_object,
			parse_weapon_class, object_weapon_class_is);
		add(r, "Object type", "Specifies the type of the object that died.", &ObjectDeathConditions::subject_object,
			parse_object_type, object_type_is);
	});
	return registry;
}

template <>
const condition_registry& conditions_of<SubsystemDeathConditions>()
{
	static const condition_registry registry = build([](condition_registry& r) {
		add_ship_conditions(
			r, &SubsystemDeathConditions::subject_ship, "Ship", "the ship whose subsystem got destroyed");
	});
	return registry;
}

template <>
const condition_registry& conditions_of<ShipDamageConditions>()
{
	static const condition_registry registry = build([](condition_registry& r) {
		add_ship_conditions(r, &ShipDamageConditions::subject_ship, "Target Ship", "the ship that took damage");
		add(r, "Weapon class",
			"Specifies the class of the weapon that caused the damage. For a shockwave, this is the weapon that "
			"created it.",
			&ShipDamageConditions::damage_weapon_class, parse_weapon_class, valid_class_is);
	});
	return registry;
}

template <>
const condition_registry& conditions_of<WeaponUsedConditions>()
{
	static const condition_registry registry = build([](condition_registry& r) {
		add_ship_conditions(r, &WeaponUsedConditions::subject_ship, "Ship", "the ship that fired the weapon");
		add(r, "Weapon class", "Specifies the class of the weapon that was fired.",
			&WeaponUsedConditions::weapon_classes, parse_weapon_class, class_fired);
	});
	return registry;
}

template <>
const condition_registry& conditions_of<WeaponSelectedConditions>()
{
	static const condition_registry registry = build([](condition_registry& r) {
		add_ship_conditions(
			r, &WeaponSelectedConditions::subject_ship, "Ship", "the ship that has selected the weapon");
		add(r, "Weapon class", "Specifies the class of the weapon that was selected.",
			&WeaponSelectedConditions::selected_class, parse_weapon_class, class_equals);
	});
	return registry;
}

template <>
const condition_registry& conditions_of<WeaponDeselectedConditions>()
{
	static const condition_registry registry = build([](condition_registry& r) {
		add_ship_conditions(
			r, &WeaponDeselectedConditions::subject_ship, "Ship", "the ship that has deselected the weapon");
		add(r, "Weapon class", "Specifies the class of the weapon that was deselected.",
			&WeaponDeselectedConditions::deselected_class, parse_weapon_class, class_equals);
	});
	return registry;
}

template <>
const condition_registry& conditions_of<WeaponEquippedConditions>()
{
	static const condition_registry registry = build([](condition_registry& r) {
		add_ship_conditions(
			r, &WeaponEquippedConditions::subject_ship, "Ship", "the ship that has the weapon equipped");
		add(r, "Weapon class",
			"Specifies the class of the weapon that the ship needs to have equipped in at least one bank.",
			&WeaponEquippedConditions::subject_ship, parse_weapon_class, class_equipped);
	});
	return registry;
}

template <>
const condition_registry& conditions_of<WeaponCreatedConditions>()
{
	static const condition_registry registry = build([](condition_registry& r) {
		add_ship_conditions(r, &WeaponCreatedConditions::parent_object, "Ship", "the ship that fired the weapon");
		add(r, "Object type", "Specifies the type of the object that is the parent of this weapon.",
			&WeaponCreatedConditions::parent_object, parse_object_type, object_type_is);
		add(r, "Weapon class", "Specifies the class of the weapon that was fired.",
			&WeaponCreatedConditions::subject_weapon, parse_weapon_class, weapon_class_is);
	});
	return registry;
}

template <>
const condition_registry& conditions_of<WeaponDeathConditions>()
{
	static const condition_registry registry = build([](condition_registry& r) {
		add(r, "Weapon class", "Specifies the class of the weapon that died.", &WeaponDeathConditions::subject_weapon,
			parse_weapon_class, weapon_class_is);
	});
	return registry;
}

template <>
const condition_registry& conditions_of<WeaponProximityTriggeredConditions>()
{
	static const condition_registry registry = build([](condition_registry& r) {
		add(r, "Weapon class", "Specifies the class of the weapon that was triggered.",
			&WeaponProximityTriggeredConditions::subject_weapon, parse_weapon_class, weapon_class_is);
		add_ship_conditions(r, &WeaponProximityTriggeredConditions::triggering_ship, "Ship",
			"the ship that triggered the weapon");
	});
	return registry;
}

template <>
const condition_registry& conditions_of<ObjectDrawConditions>()
{
	static const condition_registry registry = build([](condition_registry& r) {
		add_ship_conditions(r, &ObjectDrawConditions::subject_object, "Ship", "the ship that was drawn / drawn from");
		add(r, "Weapon class", "Specifies the class of the weapon that was drawn / drawn from.",
			&ObjectDrawConditions::subject_object, parse_weapon_class, object_weapon_class_is);
		add(r, "Object type", "Specifies the type of the object that was drawn / drawn from.",
			&ObjectDrawConditions::subject_object, parse_object_type, object_type_is);
	});
	return registry;
}

template <>
const condition_registry& conditions_of<CommOrderConditions>()
{
	static const condition_registry registry = build([](condition_registry& r) {
		add_ship_conditions(r, &CommOrderConditions::sender_ship, "Ship", "the ship that sent the order");
		add(r, "Object type", "Specifies the type of object that is the target of the order.",
			&CommOrderConditions::target_object, parse_object_type, object_type_is);
		add_ship_conditions(
			r, &CommOrderConditions::target_object, "Target Ship", "the ship that is being targeted");
	});
	return registry;
}

template <>
const condition_registry& conditions_of<CollisionConditions>()
{
	static const condition_registry registry = build([](condition_registry& r) {
		const auto participants = &CollisionConditions::participants;
		add(r, "Ship",
			"Specifies the name of the ship which was part of the collision. At least one ship must be part of the "
			"collision and match.",
			participants, parse_ship_name, either_object<ZRK_string, object_ship_test<ZRK_string, ship_name_is>>);
		add(r, "Ship class",
			"Specifies the class of the ship which was part of the collision. At least one ship must be part of the "
			"collision and match.",
			participants, parse_ship_class, either_object<int, object_ship_test<int, ship_class_is>>);
		add(r, "Ship type",
			"Specifies the type of the ship which was part of the collision. At least one ship must be part of the "
			"collision and match.",
			participants, parse_ship_type, either_object<int, object_ship_test<int, ship_type_is>>);
		add(r, "Weapon class",
			"Specifies the name of the weapon class which was part of the collision. At least one weapon must be "
			"part of the collision and match.",
			participants, parse_weapon_class, either_object<int, object_weapon_class_is>);
		add(r, "Object type",
			"Specifies the type of the object which was part of the collision. At least one object must match.",
			participants, parse_object_type, either_object<int, object_type_is>);
	});
	return registry;
}

template <>
const condition_registry& conditions_of<KeyPressConditions>()
{
	static const condition_registry registry = build([](condition_registry& r) {
		add(r, "Raw KeyPress", "The key that is pressed, with no consideration for any modifier keys.",
			&KeyPressConditions::key_value, parse_key, raw_key_is);
	});
	return registry;
}

template <>
const condition_registry& conditions_of<ControlActionConditions>()
{
	static const condition_registry registry = build([](condition_registry& r) {
		add(r, "Action", "Specifies the action triggered by a keypress.", &ControlActionConditions::action_index,
			parse_control, control_is);
	});
	return registry;
}

} // namespace scripting
