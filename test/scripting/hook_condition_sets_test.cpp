#include "scripting/hook_condition_sets.h"

#include "controlconfig/controlsconfig.h"
#include "gamesequence/gamesequence.h"
#include "object/object.h"
#include "ship/ship.h"
#include "util/scoped_value.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <any>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace scripting;
using namespace scripting::hooks;

// Parses the named condition of the registry and evaluates it once against the record.
bool holds(const condition_registry& registry, const std::string& name, const std::string& argument,
	const std::any& record)
{
	const ParseableCondition* condition = registry.find(name);
	if (condition == nullptr) {
		ADD_FAILURE() << "no condition named '" << name << "'";
		return false;
	}
	return condition->parse(argument)->evaluate(record);
}

// Two ship types, three classes (one typeless), three weapon classes, and a few objects:
//   Objects[0] ship "Alpha 1" (Falcon, fighter)   Objects[1] ship "Sentry 3" (Turret, sentry gun)
//   Objects[2] weapon Weapons[0] (Missile)        Objects[3] weapon Weapons[1] (Laser)
//   Objects[4] asteroid                           Objects[5] jump node
// The ship and the weapon objects share instance numbers, so a test that skips the type check
// reads the wrong table and is caught.
class HookConditionSets : public ::testing::Test {
  protected:
	static constexpr int FALCON = 0;
	static constexpr int TURRET = 1;
	static constexpr int TYPELESS = 2;
	static constexpr int LASER = 0;
	static constexpr int MISSILE = 1;
	static constexpr int TORPEDO = 2;

	void SetUp() override
	{
		Ship_types.resize(2);
		strcpy(Ship_types[0].name, "Fighter");
		strcpy(Ship_types[1].name, "Sentry Gun");

		Ship_info.resize(3);
		strcpy(Ship_info[FALCON].name, "Falcon");
		Ship_info[FALCON].ship_type = 0;
		strcpy(Ship_info[TURRET].name, "Turret");
		Ship_info[TURRET].ship_type = 1;
		strcpy(Ship_info[TYPELESS].name, "Crate");

		Weapon_info.resize(3);
		strcpy(Weapon_info[LASER].name, "Laser");
		strcpy(Weapon_info[MISSILE].name, "Missile");
		strcpy(Weapon_info[TORPEDO].name, "Torpedo");

		add_ship(0, 0, "Alpha 1", FALCON);
		add_ship(1, 1, "Sentry 3", TURRET);
		add_weapon(2, 0, MISSILE);
		add_weapon(3, 1, LASER);
		Objects[4].type = OBJ_ASTEROID;
		Objects[4].instance = 0;
		Objects[5].type = OBJ_JUMP_NODE;
		Objects[5].instance = 0;
	}

	void TearDown() override
	{
		ship_reset_all();
		weapon_reset_all();
		for (auto& objp : Objects) {
			objp = object();
		}
		Control_config.clear();
	}

	static void add_ship(int objnum, int shipnum, const char* name, int ship_class)
	{
		Objects[objnum].type = OBJ_SHIP;
		Objects[objnum].instance = shipnum;
		Ships[shipnum].objnum = objnum;
		strcpy(Ships[shipnum].ship_name, name);
		Ships[shipnum].ship_info_index = ship_class;
	}

	static void add_weapon(int objnum, int weaponnum, int weapon_class)
	{
		Objects[objnum].type = OBJ_WEAPON;
		Objects[objnum].instance = weaponnum;
		Weapons[weaponnum].objnum = objnum;
		Weapons[weaponnum].weapon_info_index = weapon_class;
	}

	const ship* alpha = &Ships[0];
	const ship* sentry = &Ships[1];
	const object* alpha_object = &Objects[0];
	const object* sentry_object = &Objects[1];
	const object* missile_object = &Objects[2];
	const object* laser_object = &Objects[3];
	const object* asteroid_object = &Objects[4];
	const object* jump_node_object = &Objects[5];
};

struct SetCatalogue {
	const char* set;
	const condition_registry& registry;
	std::vector<std::pair<std::string, std::string>> conditions;
};

TEST_F(HookConditionSets, EverySetListsItsConditionsInOrderWithTheirDocumentation)
{
	const SetCatalogue catalogue[] = {
		{"ShipSourceConditions", conditions_of<ShipSourceConditions>(),
			{{"Ship", "Specifies the name of the ship that was the source of the event."},
				{"Ship class", "Specifies the class of the ship that was the source of the event."},
				{"Ship type", "Specifies the type of the ship that was the source of the event."}}},
		{"ShipArriveConditions", conditions_of<ShipArriveConditions>(),
			{{"Ship", "Specifies the name of the ship that arrived."},
				{"Ship class", "Specifies the class of the ship that arrived."},
				{"Ship type", "Specifies the type of the ship that arrived."}}},
		{"ShipDepartConditions", conditions_of<ShipDepartConditions>(),
			{{"Ship", "Specifies the name of the ship that departed."},
				{"Ship class", "Specifies the class of the ship that departed."},
				{"Ship type", "Specifies the type of the ship that departed."}}},
		{"ShipDeathConditions", conditions_of<ShipDeathConditions>(),
			{{"Ship", "Specifies the name of the ship that died."},
				{"Ship class", "Specifies the class of the ship that died."},
				{"Ship type", "Specifies the type of the ship that died."}}},
		{"ObjectDeathConditions", conditions_of<ObjectDeathConditions>(),
			{{"Ship", "Specifies the name of the ship that died."},
				{"Ship class", "Specifies the class of the ship that died."},
				{"Ship type", "Specifies the type of the ship that died."},
				{"Weapon class", "Specifies the class of the weapon that died."},
				{"Object type", "Specifies the type of the object that died."}}},
		{"SubsystemDeathConditions", conditions_of<SubsystemDeathConditions>(),
			{{"Ship", "Specifies the name of the ship whose subsystem got destroyed."},
				{"Ship class", "Specifies the class of the ship whose subsystem got destroyed."},
				{"Ship type", "Specifies the type of the ship whose subsystem got destroyed."}}},
		{"ShipDamageConditions", conditions_of<ShipDamageConditions>(),
			{{"Target Ship", "Specifies the name of the ship that took damage."},
				{"Target Ship class", "Specifies the class of the ship that took damage."},
				{"Target Ship type", "Specifies the type of the ship that took damage."},
				{"Weapon class", "Specifies the class of the weapon that caused the damage. For a shockwave, this is "
								 "the weapon that created it."}}},
		{"WeaponUsedConditions", conditions_of<WeaponUsedConditions>(),
			{{"Ship", "Specifies the name of the ship that fired the weapon."},
				{"Ship class", "Specifies the class of the ship that fired the weapon."},
				{"Ship type", "Specifies the type of the ship that fired the weapon."},
				{"Weapon class", "Specifies the class of the weapon that was fired."}}},
		{"WeaponSelectedConditions", conditions_of<WeaponSelectedConditions>(),
			{{"Ship", "Specifies the name of the ship that has selected the weapon."},
				{"Ship class", "Specifies the class of the ship that has selected the weapon."},
				{"Ship type", "Specifies the type of the ship that has selected the weapon."},
				{"Weapon class", "Specifies the class of the weapon that was selected."}}},
		{"WeaponDeselectedConditions", conditions_of<WeaponDeselectedConditions>(),
			{{"Ship", "Specifies the name of the ship that has deselected the weapon."},
				{"Ship class", "Specifies the class of the ship that has deselected the weapon."},
				{"Ship type", "Specifies the type of the ship that has deselected the weapon."},
				{"Weapon class", "Specifies the class of the weapon that was deselected."}}},
		{"WeaponEquippedConditions", conditions_of<WeaponEquippedConditions>(),
			{{"Ship", "Specifies the name of the ship that has the weapon equipped."},
				{"Ship class", "Specifies the class of the ship that has the weapon equipped."},
				{"Ship type", "Specifies the type of the ship that has the weapon equipped."},
				{"Weapon class",
					"Specifies the class of the weapon that the ship needs to have equipped in at least one bank."}}},
		{"WeaponCreatedConditions", conditions_of<WeaponCreatedConditions>(),
			{{"Ship", "Specifies the name of the ship that fired the weapon."},
				{"Ship class", "Specifies the class of the ship that fired the weapon."},
				{"Ship type", "Specifies the type of the ship that fired the weapon."},
				{"Object type", "Specifies the type of the object that is the parent of this weapon."},
				{"Weapon class", "Specifies the class of the weapon that was fired."}}},
		{"WeaponDeathConditions", conditions_of<WeaponDeathConditions>(),
			{{"Weapon class", "Specifies the class of the weapon that died."}}},
		{"WeaponProximityTriggeredConditions", conditions_of<WeaponProximityTriggeredConditions>(),
			{{"Weapon class", "Specifies the class of the weapon that was triggered."},
				{"Ship", "Specifies the name of the ship that triggered the weapon."},
				{"Ship class", "Specifies the class of the ship that triggered the weapon."},
				{"Ship type", "Specifies the type of the ship that triggered the weapon."}}},
		{"ObjectDrawConditions", conditions_of<ObjectDrawConditions>(),
			{{"Ship", "Specifies the name of the ship that was drawn / drawn from."},
				{"Ship class", "Specifies the class of the ship that was drawn / drawn from."},
				{"Ship type", "Specifies the type of the ship that was drawn / drawn from."},
				{"Weapon class", "Specifies the class of the weapon that was drawn / drawn from."},
				{"Object type", "Specifies the type of the object that was drawn / drawn from."}}},
		{"CommOrderConditions", conditions_of<CommOrderConditions>(),
			{{"Ship", "Specifies the name of the ship that sent the order."},
				{"Ship class", "Specifies the class of the ship that sent the order."},
				{"Ship type", "Specifies the type of the ship that sent the order."},
				{"Object type", "Specifies the type of object that is the target of the order."},
				{"Target Ship", "Specifies the name of the ship that is being targeted."},
				{"Target Ship class", "Specifies the class of the ship that is being targeted."},
				{"Target Ship type", "Specifies the type of the ship that is being targeted."}}},
		{"CollisionConditions", conditions_of<CollisionConditions>(),
			{{"Ship", "Specifies the name of the ship which was part of the collision. At least one ship must be "
					  "part of the collision and match."},
				{"Ship class", "Specifies the class of the ship which was part of the collision. At least one ship "
							   "must be part of the collision and match."},
				{"Ship type", "Specifies the type of the ship which was part of the collision. At least one ship "
							  "must be part of the collision and match."},
				{"Weapon class", "Specifies the name of the weapon class which was part of the collision. At least "
								 "one weapon must be part of the collision and match."},
				{"Object type", "Specifies the type of the object which was part of the collision. At least one "
								"object must match."}}},
		{"KeyPressConditions", conditions_of<KeyPressConditions>(),
			{{"Raw KeyPress", "The key that is pressed, with no consideration for any modifier keys."}}},
		{"ControlActionConditions", conditions_of<ControlActionConditions>(),
			{{"Action", "Specifies the action triggered by a keypress."}}},
	};

	for (const auto& set : catalogue) {
		SCOPED_TRACE(set.set);
		std::vector<std::pair<std::string, std::string>> listed;
		for (const auto& entry : set.registry) {
			listed.emplace_back(entry.first, entry.second->documentation());
		}
		EXPECT_EQ(listed, set.conditions);
	}

	// Each set owns its entries: the same name in two sets is two conditions.
	EXPECT_NE(conditions_of<ShipDeathConditions>().find("Ship"), conditions_of<ObjectDeathConditions>().find("Ship"));
	// The registry is built once and handed out again.
	EXPECT_EQ(&conditions_of<KeyPressConditions>(), &conditions_of<KeyPressConditions>());
}

// The sets that name a ship directly, each through its own member.
struct ShipReader {
	const char* set;
	const condition_registry& registry;
	const char* name;
	std::function<std::any(const ship*)> record;
};

std::vector<ShipReader> ship_readers()
{
	return {
		{"ShipSource", conditions_of<ShipSourceConditions>(), "Ship",
			[](const ship* s) { return std::any(ShipSourceConditions{s}); }},
		{"ShipArrive", conditions_of<ShipArriveConditions>(), "Ship",
			[](const ship* s) { return std::any(ShipArriveConditions{s}); }},
		{"ShipDepart", conditions_of<ShipDepartConditions>(), "Ship",
			[](const ship* s) { return std::any(ShipDepartConditions{s}); }},
		{"ShipDeath", conditions_of<ShipDeathConditions>(), "Ship",
			[](const ship* s) { return std::any(ShipDeathConditions{s}); }},
		{"SubsystemDeath", conditions_of<SubsystemDeathConditions>(), "Ship",
			[](const ship* s) { return std::any(SubsystemDeathConditions{s, nullptr}); }},
		{"ShipDamage", conditions_of<ShipDamageConditions>(), "Target Ship",
			[](const ship* s) { return std::any(ShipDamageConditions{s, -1}); }},
		{"WeaponUsed", conditions_of<WeaponUsedConditions>(), "Ship",
			[](const ship* s) { return std::any(WeaponUsedConditions{s, {}, true}); }},
		{"WeaponSelected", conditions_of<WeaponSelectedConditions>(), "Ship",
			[](const ship* s) { return std::any(WeaponSelectedConditions{s, -1, -1, true}); }},
		{"WeaponDeselected", conditions_of<WeaponDeselectedConditions>(), "Ship",
			[](const ship* s) { return std::any(WeaponDeselectedConditions{s, -1, -1, true}); }},
		{"WeaponEquipped", conditions_of<WeaponEquippedConditions>(), "Ship",
			[](const ship* s) { return std::any(WeaponEquippedConditions{s}); }},
		{"WeaponProximityTriggered", conditions_of<WeaponProximityTriggeredConditions>(), "Ship",
			[](const ship* s) { return std::any(WeaponProximityTriggeredConditions{nullptr, s}); }},
		{"CommOrder sender", conditions_of<CommOrderConditions>(), "Ship",
			[](const ship* s) { return std::any(CommOrderConditions{s, nullptr}); }},
	};
}

TEST_F(HookConditionSets, ShipNameClassAndTypeOfANamedShip)
{
	for (const auto& reader : ship_readers()) {
		SCOPED_TRACE(reader.set);
		const std::string name = reader.name;
		const auto check = [&](const std::string& condition, const char* argument, const ship* shipp) {
			return holds(reader.registry, condition, argument, reader.record(shipp));
		};
		EXPECT_TRUE(check(name, "ALPHA 1", alpha));
		EXPECT_FALSE(check(name, "Alpha", alpha));
		EXPECT_FALSE(check(name, "Alpha 1", sentry));
		EXPECT_TRUE(check(name + " class", "falcon", alpha));
		EXPECT_FALSE(check(name + " class", "Falcon", sentry));
		EXPECT_FALSE(check(name + " class", "No Such Class", alpha));
		EXPECT_TRUE(check(name + " type", "FIGHTER", alpha));
		EXPECT_FALSE(check(name + " type", "Fighter", sentry));
		EXPECT_TRUE(check(name + " type", "sentrygun", sentry));
		EXPECT_FALSE(check(name, "", nullptr));
		EXPECT_FALSE(check(name + " class", "Falcon", nullptr));
		EXPECT_FALSE(check(name + " type", "Fighter", nullptr));
	}
}

TEST_F(HookConditionSets, ShipNamesAreComparedWhenTheHookRuns)
{
	// A condition may name a ship that arrives later, or one that is renamed after parsing.
	const auto condition = conditions_of<ShipDeathConditions>().find("Ship")->parse("Beta 2");
	const std::any record = ShipDeathConditions{alpha};
	EXPECT_FALSE(condition->evaluate(record));
	strcpy(Ships[0].ship_name, "beta 2");
	EXPECT_TRUE(condition->evaluate(record));
}

TEST_F(HookConditionSets, ShipTypeOfATypelessClass)
{
	// The type test compares the class's type index as it is: an unknown name (-1) matches a class
	// without a type (-1).
	Ships[1].ship_info_index = TYPELESS;
	const std::any record = ShipDeathConditions{sentry};
	EXPECT_FALSE(holds(conditions_of<ShipDeathConditions>(), "Ship type", "Fighter", record));
	EXPECT_TRUE(holds(conditions_of<ShipDeathConditions>(), "Ship type", "No Such Type", record));
}

// The sets that name an object, which has to be a ship for the ship conditions to hold.
struct ObjectReader {
	const char* set;
	const condition_registry& registry;
	const char* ship_name;
	std::function<std::any(const object*)> record;
	bool has_weapon_class;
};

std::vector<ObjectReader> object_readers()
{
	return {
		{"ObjectDeath", conditions_of<ObjectDeathConditions>(), "Ship",
			[](const object* o) { return std::any(ObjectDeathConditions{o}); }, true},
		{"ObjectDraw", conditions_of<ObjectDrawConditions>(), "Ship",
			[](const object* o) { return std::any(ObjectDrawConditions{o}); }, true},
		{"WeaponCreated parent", conditions_of<WeaponCreatedConditions>(), "Ship",
			[](const object* o) { return std::any(WeaponCreatedConditions{nullptr, o}); }, false},
		{"CommOrder target", conditions_of<CommOrderConditions>(), "Target Ship",
			[](const object* o) { return std::any(CommOrderConditions{nullptr, o}); }, false},
		{"Collision first", conditions_of<CollisionConditions>(), "Ship",
			[](const object* o) { return std::any(CollisionConditions{{o, nullptr}}); }, true},
		{"Collision second", conditions_of<CollisionConditions>(), "Ship",
			[](const object* o) { return std::any(CollisionConditions{{nullptr, o}}); }, true},
	};
}

TEST_F(HookConditionSets, ObjectConditionsLookAtTheObjectsTypeFirst)
{
	for (const auto& reader : object_readers()) {
		SCOPED_TRACE(reader.set);
		const std::string name = reader.ship_name;
		const auto check = [&](const std::string& condition, const char* argument, const object* objp) {
			return holds(reader.registry, condition, argument, reader.record(objp));
		};
		EXPECT_TRUE(check(name, "alpha 1", alpha_object));
		EXPECT_TRUE(check(name + " class", "Turret", sentry_object));
		EXPECT_TRUE(check(name + " type", "Sentry Gun", sentry_object));
		EXPECT_FALSE(check(name + " class", "Turret", alpha_object));
		// An asteroid or a weapon is no ship, even where its instance number is a ship's slot.
		EXPECT_FALSE(check(name, "Alpha 1", asteroid_object));
		EXPECT_FALSE(check(name + " class", "Falcon", asteroid_object));
		EXPECT_FALSE(check(name + " class", "Falcon", missile_object));
		EXPECT_FALSE(check(name + " type", "Fighter", missile_object));

		EXPECT_TRUE(check("Object type", "Asteroid", asteroid_object));
		EXPECT_TRUE(check("Object type", "jump node", jump_node_object));
		EXPECT_TRUE(check("Object type", "SHIP", alpha_object));
		EXPECT_FALSE(check("Object type", "Ship", asteroid_object));
		EXPECT_FALSE(check("Object type", "Planet", asteroid_object));

		if (reader.has_weapon_class) {
			EXPECT_TRUE(check("Weapon class", "missile", missile_object));
			EXPECT_FALSE(check("Weapon class", "Laser", missile_object));
			// The ship object's instance is the slot of the missile in Weapons.
			EXPECT_FALSE(check("Weapon class", "Missile", alpha_object));
			EXPECT_FALSE(check("Weapon class", "Missile", nullptr));
		}

		EXPECT_FALSE(check(name, "Alpha 1", nullptr));
		EXPECT_FALSE(check(name + " class", "Falcon", nullptr));
		EXPECT_FALSE(check(name + " type", "Fighter", nullptr));
		EXPECT_FALSE(check("Object type", "None", nullptr));
	}
}

TEST_F(HookConditionSets, ObjectTypeNamesCoverEveryType)
{
	const std::pair<const char*, int> names[] = {
		{"none", OBJ_NONE}, {"Weapon", OBJ_WEAPON}, {"FIREBALL", OBJ_FIREBALL}, {"Start", OBJ_START},
		{"Waypoint", OBJ_WAYPOINT}, {"Debris", OBJ_DEBRIS}, {"countermeasure", OBJ_CMEASURE}, {"Ghost", OBJ_GHOST},
		{"Point", OBJ_POINT}, {"Shockwave", OBJ_SHOCKWAVE}, {"Wing", OBJ_WING}, {"Observer", OBJ_OBSERVER},
		{"Beam", OBJ_BEAM}, {"raw BRM", OBJ_RAW_BRM}, {"Prop", OBJ_PROP},
	};
	for (const auto& [name, type] : names) {
		SCOPED_TRACE(name);
		object objp;
		objp.type = type;
		EXPECT_TRUE(holds(conditions_of<ObjectDrawConditions>(), "Object type", name, ObjectDrawConditions{&objp}));
		objp.type = type + 1;
		EXPECT_FALSE(holds(conditions_of<ObjectDrawConditions>(), "Object type", name, ObjectDrawConditions{&objp}));
	}
}

TEST_F(HookConditionSets, CollisionsHoldForEitherObject)
{
	const auto& registry = conditions_of<CollisionConditions>();
	const auto collision = [](const object* first, const object* second) {
		return std::any(CollisionConditions{{first, second}});
	};
	const std::pair<const object*, const object*> orders[] = {
		{missile_object, alpha_object},
		{alpha_object, missile_object},
	};
	for (const auto& [first, second] : orders) {
		const std::any record = collision(first, second);
		EXPECT_TRUE(holds(registry, "Weapon class", "Missile", record));
		EXPECT_TRUE(holds(registry, "Ship", "Alpha 1", record));
		EXPECT_TRUE(holds(registry, "Ship class", "Falcon", record));
		EXPECT_TRUE(holds(registry, "Object type", "Weapon", record));
		EXPECT_TRUE(holds(registry, "Object type", "Ship", record));
		EXPECT_FALSE(holds(registry, "Ship", "Sentry 3", record));
		EXPECT_FALSE(holds(registry, "Object type", "Asteroid", record));
	}
	EXPECT_TRUE(holds(registry, "Ship", "Alpha 1", collision(asteroid_object, alpha_object)));
	const std::any two_weapons = collision(missile_object, laser_object);
	EXPECT_FALSE(holds(registry, "Ship", "Alpha 1", two_weapons));
	EXPECT_FALSE(holds(registry, "Ship class", "Falcon", two_weapons));
	EXPECT_TRUE(holds(registry, "Weapon class", "Laser", two_weapons));
	EXPECT_FALSE(holds(registry, "Weapon class", "Torpedo", two_weapons));
	EXPECT_FALSE(holds(registry, "Object type", "None", collision(nullptr, nullptr)));
}

// The sets that name a weapon.
struct WeaponReader {
	const char* set;
	const condition_registry& registry;
	std::function<std::any(const weapon*)> record;
};

TEST_F(HookConditionSets, WeaponClassOfAWeapon)
{
	const WeaponReader readers[] = {
		{"WeaponCreated", conditions_of<WeaponCreatedConditions>(),
			[](const weapon* w) { return std::any(WeaponCreatedConditions{w, nullptr}); }},
		{"WeaponDeath", conditions_of<WeaponDeathConditions>(),
			[](const weapon* w) { return std::any(WeaponDeathConditions{w}); }},
		{"WeaponProximityTriggered", conditions_of<WeaponProximityTriggeredConditions>(),
			[](const weapon* w) { return std::any(WeaponProximityTriggeredConditions{w, nullptr}); }},
	};
	for (const auto& reader : readers) {
		SCOPED_TRACE(reader.set);
		EXPECT_TRUE(holds(reader.registry, "Weapon class", "MISSILE", reader.record(&Weapons[0])));
		EXPECT_TRUE(holds(reader.registry, "Weapon class", "Laser", reader.record(&Weapons[1])));
		EXPECT_FALSE(holds(reader.registry, "Weapon class", "Laser", reader.record(&Weapons[0])));
		EXPECT_FALSE(holds(reader.registry, "Weapon class", "No Such Weapon", reader.record(&Weapons[0])));
		EXPECT_FALSE(holds(reader.registry, "Weapon class", "Missile", reader.record(nullptr)));
	}
}

TEST_F(HookConditionSets, DamageFromNoWeaponNeverMatchesAClass)
{
	const auto& registry = conditions_of<ShipDamageConditions>();
	EXPECT_TRUE(holds(registry, "Weapon class", "Missile", ShipDamageConditions{alpha, MISSILE}));
	EXPECT_TRUE(holds(registry, "Weapon class", "laser", ShipDamageConditions{alpha, LASER}));
	EXPECT_FALSE(holds(registry, "Weapon class", "Laser", ShipDamageConditions{alpha, MISSILE}));
	EXPECT_FALSE(holds(registry, "Weapon class", "Laser", ShipDamageConditions{alpha, -1}));
	EXPECT_FALSE(holds(registry, "Weapon class", "No Such Weapon", ShipDamageConditions{alpha, -1}));
	// The weapon class does not depend on the damaged ship.
	EXPECT_TRUE(holds(registry, "Weapon class", "Missile", ShipDamageConditions{nullptr, MISSILE}));
}

TEST_F(HookConditionSets, WeaponsFiredTogetherEachMatch)
{
	const auto& registry = conditions_of<WeaponUsedConditions>();
	const std::any both = WeaponUsedConditions{alpha, {LASER, MISSILE}, true};
	EXPECT_TRUE(holds(registry, "Weapon class", "Laser", both));
	EXPECT_TRUE(holds(registry, "Weapon class", "Missile", both));
	EXPECT_FALSE(holds(registry, "Weapon class", "Torpedo", both));
	EXPECT_FALSE(holds(registry, "Weapon class", "Laser", WeaponUsedConditions{alpha, {}, true}));
}

TEST_F(HookConditionSets, SelectionSetsReadTheirOwnClassByPlainEquality)
{
	const WeaponSelectedConditions selected{alpha, MISSILE, LASER, false};
	const WeaponDeselectedConditions deselected{alpha, MISSILE, LASER, false};
	EXPECT_TRUE(holds(conditions_of<WeaponSelectedConditions>(), "Weapon class", "Missile", selected));
	EXPECT_FALSE(holds(conditions_of<WeaponSelectedConditions>(), "Weapon class", "Laser", selected));
	EXPECT_TRUE(holds(conditions_of<WeaponDeselectedConditions>(), "Weapon class", "Laser", deselected));
	EXPECT_FALSE(holds(conditions_of<WeaponDeselectedConditions>(), "Weapon class", "Missile", deselected));

	// No weapon on either side (-1): an unknown name (-1) is equal to it.
	const WeaponSelectedConditions from_nothing{alpha, -1, -1, true};
	const WeaponDeselectedConditions to_nothing{alpha, -1, -1, true};
	EXPECT_TRUE(holds(conditions_of<WeaponSelectedConditions>(), "Weapon class", "No Such Weapon", from_nothing));
	EXPECT_TRUE(holds(conditions_of<WeaponDeselectedConditions>(), "Weapon class", "No Such Weapon", to_nothing));
	EXPECT_FALSE(holds(conditions_of<WeaponSelectedConditions>(), "Weapon class", "No Such Weapon", selected));
}

TEST_F(HookConditionSets, EquippedWeaponInAnyOfTheSevenBanks)
{
	const auto& registry = conditions_of<WeaponEquippedConditions>();
	for (int slot = 0; slot < MAX_SHIP_PRIMARY_BANKS + MAX_SHIP_SECONDARY_BANKS; ++slot) {
		SCOPED_TRACE(slot);
		Ships[0].weapons = ship_weapon();
		if (slot < MAX_SHIP_PRIMARY_BANKS) {
			Ships[0].weapons.primary_bank_weapons[slot] = TORPEDO;
		} else {
			Ships[0].weapons.secondary_bank_weapons[slot - MAX_SHIP_PRIMARY_BANKS] = TORPEDO;
		}
		EXPECT_TRUE(holds(registry, "Weapon class", "Torpedo", WeaponEquippedConditions{alpha}));
		EXPECT_FALSE(holds(registry, "Weapon class", "Laser", WeaponEquippedConditions{alpha}));
	}

	// Only the second secondary bank carries the class.
	Ships[0].weapons = ship_weapon();
	Ships[0].weapons.primary_bank_weapons[0] = LASER;
	Ships[0].weapons.secondary_bank_weapons[1] = MISSILE;
	EXPECT_TRUE(holds(registry, "Weapon class", "Missile", WeaponEquippedConditions{alpha}));
	// Empty banks hold -1, which an unknown name must not match.
	EXPECT_FALSE(holds(registry, "Weapon class", "No Such Weapon", WeaponEquippedConditions{alpha}));
	EXPECT_FALSE(holds(registry, "Weapon class", "Missile", WeaponEquippedConditions{nullptr}));
}

TEST_F(HookConditionSets, RawKeyPressIgnoresModifiersAndPairsTheShiftAndAltKeys)
{
	constexpr int SHIFT_BIT = 0x1000;
	constexpr int ALT_BIT = 0x2000;
	constexpr int CTRL_BIT = 0x4000;
	struct Case {
		const char* argument;
		int key_value;
		bool expected;
	};
	const Case cases[] = {
		{"shift", 0x2A, true},
		{"SHIFT", 0x36, true},
		{"Shift", 0x36 | SHIFT_BIT, true},
		{"Shift", 0x2A | CTRL_BIT | ALT_BIT, true},
		{"Shift", 0x1E | SHIFT_BIT, false},
		{"Alt", 0xB8, true},
		{"alt", 0x38 | ALT_BIT, true},
		{"Alt", 0x2A, false},
		{"Right Ctrl", 0x9D, true},
		{"Right Ctrl", 0x1D, false},
		{"Left Ctrl", 0x9D, false},
		{"a", 0x1E | CTRL_BIT, true},
		{"Pad Enter", 0x9C, true},
		{"Enter", 0x9C, false},
		{"", 0, true},
		{"", SHIFT_BIT, true},
		{"", 0x1E, false},
		{"No Such Key", 0, false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(std::string(c.argument) + " / " + std::to_string(c.key_value));
		const KeyPressConditions record{c.key_value};
		EXPECT_EQ(holds(conditions_of<KeyPressConditions>(), "Raw KeyPress", c.argument, record), c.expected);
	}
}

TEST_F(HookConditionSets, ActionNamesAControlWhileAGameStateIsCurrent)
{
	Control_config.resize(3);
	Control_config[0].text = "Fire Primary Weapon";
	Control_config[1].text = "Fire Secondary Weapon";
	Control_config[2].text = "Fire Secondary Weapon";
	const auto& registry = conditions_of<ControlActionConditions>();

	test::ScopedValue<int> stack(gs_current_stack, 0);
	EXPECT_TRUE(holds(registry, "Action", "fire primary weapon", ControlActionConditions{0}));
	EXPECT_FALSE(holds(registry, "Action", "fire primary weapon", ControlActionConditions{1}));
	// A name listed twice resolves to its first position.
	EXPECT_TRUE(holds(registry, "Action", "FIRE SECONDARY WEAPON", ControlActionConditions{1}));
	EXPECT_FALSE(holds(registry, "Action", "Fire Secondary Weapon", ControlActionConditions{2}));
	// A prefix or a longer name is another name.
	EXPECT_FALSE(holds(registry, "Action", "Fire Primary", ControlActionConditions{0}));
	EXPECT_FALSE(holds(registry, "Action", "Fire Primary Weapons", ControlActionConditions{0}));

	gs_current_stack = -1;
	EXPECT_FALSE(holds(registry, "Action", "Fire Primary Weapon", ControlActionConditions{0}));
}

TEST_F(HookConditionSets, ARecordOfAnotherSetIsAContractViolation)
{
	const auto condition = conditions_of<ShipDeathConditions>().find("Ship")->parse("Alpha 1");
	EXPECT_THROW(condition->evaluate(std::any()), std::bad_any_cast);
	EXPECT_THROW(condition->evaluate(std::any(ShipArriveConditions{alpha})), std::bad_any_cast);
	EXPECT_THROW(condition->evaluate(std::any(alpha)), std::bad_any_cast);
	EXPECT_TRUE(condition->evaluate(std::any(ShipDeathConditions{alpha})));
}

} // namespace
