// Driver sources and targets of animation driver sets.

#include "model/animation/modelanimation_driver.h"

#include "hud/hudets.h"
#include "model/model.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "utils/Random.h"

#include <random>

namespace animation {

// The object a driver reads: the instance's, or the player's ship for the cockpit (-2). Null for an
// instance that belongs to no object.
static const object* driver_object(polymodel_instance* pmi)
{
	int objnum = pmi != nullptr ? pmi->objnum : -1;
	if (objnum == -2) {
		objnum = Player != nullptr ? Player->objnum : -1;
	}
	if (objnum < 0 || objnum >= MAX_OBJECTS) {
		HCO_ASSERT_MSG(objnum >= 0, "Invalid object used in animation property driver!");
		return nullptr;
	}
	return &Objects[objnum];
}

static const ship* driver_ship(polymodel_instance* pmi)
{
	const object* objp = driver_object(pmi);
	if (objp == nullptr) {
		return nullptr;
	}
	if (objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		HCO_ASSERT_MSG(objp->type == OBJ_SHIP, "Non-ship object used in ship animation property driver!");
		return nullptr;
	}
	return &Ships[objp->instance];
}

static float control_value(float control_info::*field)
{
	return Player != nullptr ? Player->ci.*field : 0.0f;
}

DriverSource parseGlobalDriverSource()
{
	if (optional_string("Random")) {
		float low = 0.0f;
		float high = 0.0f;
		stuff_float(&low);
		stuff_float(&high);
		const int seed = Random::next();
		return [low, high, seed](polymodel_instance* pmi) {
			const int objnum = pmi != nullptr ? pmi->objnum : -1;
			std::mt19937 generator(static_cast<uint32_t>(objnum ^ seed));
			const double u = static_cast<double>(generator()) / 4294967296.0;
			return static_cast<float>(low + (high - low) * u);
		};
	}
	struct Control {
		const char* name;
		float control_info::*field;
	};
	static const Control controls[] = {
		{"ControlAccelForward", &control_info::forward},
		{"ControlAccelLateral", &control_info::sideways},
		{"ControlAccelVertical", &control_info::vertical},
		{"ControlRotationPitch", &control_info::pitch},
		{"ControlRotationBank", &control_info::bank},
		{"ControlRotationHeading", &control_info::heading},
	};
	for (const Control& control : controls) {
		if (optional_string(control.name)) {
			const auto field = control.field;
			return [field](polymodel_instance*) { return control_value(field); };
		}
	}
	return {};
}

DriverSource parseObjectDriverSource()
{
	if (DriverSource global = parseGlobalDriverSource()) {
		return global;
	}
	if (optional_string("SpeedForward")) {
		return [](polymodel_instance* pmi) {
			const object* objp = driver_object(pmi);
			return objp != nullptr ? objp->phys_info.fspeed : 0.0f;
		};
	}
	if (optional_string("Speed")) {
		return [](polymodel_instance* pmi) {
			const object* objp = driver_object(pmi);
			return objp != nullptr ? objp->phys_info.speed : 0.0f;
		};
	}
	static const char* const angle_names[] = {"Pitch", "Bank", "Heading"};
	for (int i = 0; i < 3; ++i) {
		if (optional_string(angle_names[i])) {
			return [i](polymodel_instance* pmi) {
				const object* objp = driver_object(pmi);
				if (objp == nullptr) {
					return 0.0f;
				}
				pbh_angles angles{};
				vm_pbh_from_matrix(&angles, &objp->orient);
				return i == 0 ? angles.p : i == 1 ? angles.b : angles.h;
			};
		}
	}
	return {};
}

DriverSource parseShipDriverSource()
{
	if (DriverSource object_source = parseObjectDriverSource()) {
		return object_source;
	}
	struct Ets {
		const char* name;
		int ship::*index;
	};
	static const Ets systems[] = {
		{"ETSShield", &ship::shield_recharge_index},
		{"ETSEngine", &ship::engine_recharge_index},
		{"ETSWeapons", &ship::weapon_recharge_index},
	};
	for (const Ets& system : systems) {
		if (optional_string(system.name)) {
			const auto index = system.index;
			return [index](polymodel_instance* pmi) {
				const ship* shipp = driver_ship(pmi);
				if (shipp == nullptr) {
					return 0.0f;
				}
				const int level = shipp->*index;
				if (level < 0 || level > MAX_ENERGY_INDEX) {
					return 0.0f;
				}
				return ets_recharge_share(driver_object(pmi)) * Energy_levels[level];
			};
		}
	}
	return {};
}

std::optional<ModelAnimationPropertyDriverTarget> parseDriverTarget()
{
	if (optional_string("Speed")) {
		return ModelAnimationPropertyDriverTarget::Speed;
	}
	if (optional_string("Time")) {
		return ModelAnimationPropertyDriverTarget::Time;
	}
	return std::nullopt;
}

} // namespace animation
