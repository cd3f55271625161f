// Which device fills which player slot: the four joystick options (with in-game options) or the
// GUIDs of the settings store (without), both naming a device by its GUID, and the slot setter.

#include "io/joystick_internal.h"

#include "io/joy_ff.h"
#include "libs/jansson.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "options/Option.h"
#include "osapi/osregistry.h"
#include "osapi/outwnd.h"

#include <algorithm>
#include <cctype>

namespace io {
namespace joystick {

namespace {

ZRK_string to_upper(ZRK_string text)
{
	std::transform(text.begin(), text.end(), text.begin(),
		[](unsigned char c) { return static_cast<char>(std::toupper(c)); });
	return text;
}

// A GUID of the settings store's default section; empty when absent.
ZRK_string saved_guid(const char* key)
{
	const char* value = os_config_read_string(nullptr, key, "");
	return value != nullptr ? value : "";
}

// The option's value list: no joystick, then every known device, also those unplugged now.
ZRK_vector<Joystick*> joystickOptionValues()
{
	ZRK_vector<Joystick*> values{nullptr};
	for (const auto& joystick : internal::devices()) {
		values.push_back(joystick.get());
	}
	return values;
}

ZRK_string joystickOptionDisplay(Joystick* const& joystick)
{
	return joystick != nullptr ? joystick->getName() : ZRK_string(lcl_get_xstr("None", 1673));
}

// The device's SDL id changes from run to run; only the GUID names it, the id is always -1.
json_t* joystickOptionToJson(Joystick* const& joystick)
{
	if (joystick == nullptr) {
		return json_null();
	}
	return json_pack("{sssi}", "guid", joystick->getGuid().c_str(), "id", -1);
}

// A stored choice never fails to read: anything that names no known device is no joystick.
Joystick* joystickOptionFromJson(json_t* value)
{
	const char* guid = nullptr;
	int id = 0;
	if (json_unpack(value, "{s:s, s:i}", "guid", &guid, "id", &id) != 0) {
		return nullptr;
	}
	for (const auto& joystick : internal::devices()) {
		if (joystick->matchesGuid(guid)) {
			return joystick.get();
		}
	}
	return nullptr;
}

std::shared_ptr<const options::Option<Joystick*>> joystick_option(const char* key, options::TextSource title,
	options::TextSource description, int weight, short cid)
{
	return options::OptionSetup<Joystick*>(key, std::move(title), std::move(description))
		.category({"Input", 1827})
		.flags({options::OptionFlags::ForceMultiValueSelection})
		.importance(weight)
		.defaultValue(nullptr)
		.valueEnumerator(joystickOptionValues)
		.display(joystickOptionDisplay)
		.serializer(joystickOptionToJson)
		.deserializer(joystickOptionFromJson)
		.changeListener([cid](Joystick* const& joystick, bool) {
			setPlayerJoystick(joystick, cid);
			return true;
		})
		.finish();
}

const std::shared_ptr<const options::Option<Joystick*>> Joystick_options[CID_JOY_MAX] = {
	joystick_option("Input.Joystick", {"Joystick 0", 1705}, {"The current joystick 0", 1706}, 100, CID_JOY0),
	joystick_option("Input.Joystick1", {"Joystick 1", 1707}, {"The current joystick 1", 1708}, 90, CID_JOY1),
	joystick_option("Input.Joystick2", {"Joystick 2", 1709}, {"The current joystick 2", 1710}, 80, CID_JOY2),
	joystick_option("Input.Joystick3", {"Joystick 3", 1711}, {"The current joystick 3", 1712}, 70, CID_JOY3),
};

} // namespace

// Identical devices share a GUID: a saved choice of such a model names one only while exactly
// one of them is attached, since nothing else tells them apart.
bool Joystick::matchesGuid(const ZRK_string& guid) const
{
	if (guid.empty()) {
		return false;
	}
	const ZRK_string wanted = to_upper(guid);
	if (m_guid != wanted) {
		return false;
	}
	int same = 0;
	int connected = 0;
	for (const auto& other : internal::devices()) {
		if (other->getGuid() == wanted) {
			++same;
			connected += other->isConnected() ? 1 : 0;
		}
	}
	return same == 1 || (same > 1 && connected == 1 && isConnected());
}

bool matchesSavedChoice(const Joystick& joystick, short cid)
{
	static const char* const keys[CID_JOY_MAX] = {"Joy0GUID", "Joy1GUID", "Joy2GUID", "Joy3GUID"};
	if (cid == CID_NONE || cid == CID_KEYBOARD || cid == CID_MOUSE) {
		return false;
	}
	if (cid < CID_JOY0 || cid >= CID_JOY_MAX) {
		outwnd_log("Unknown CID %i\n", cid);
		return false;
	}
	ZRK_string guid = saved_guid(keys[cid]);
	// Older settings kept only the first joystick, under another key.
	if (cid == CID_JOY0 && guid.empty()) {
		guid = saved_guid("CurrentJoystickGUID");
	}
	return !guid.empty() && joystick.matchesGuid(guid);
}

void setPlayerJoystick(Joystick* joystick, short cid)
{
	if (static_cast<unsigned short>(cid) >= static_cast<unsigned short>(CID_JOY_MAX)) {
		JOYSTICK_ASSERTION_FAILED("(cid >= CID_JOY0) && (cid < CID_JOY_MAX)", nullptr);
		return;
	}
	internal::slot(cid) = joystick;
	// Force feedback plays on joystick 0 only and is tied to the device it started on.
	if (cid == CID_JOY0) {
		ff_shutdown();
	}
	if (joystick == nullptr) {
		outwnd_log(" Joystick %i removed\n", cid);
		return;
	}
	outwnd_log("  Using '%s' as Joy-%i\n", joystick->getName().c_str(), cid);
	outwnd_log("\n");
	outwnd_log("  Is gamepad: %s\n", joystick->isGamepad() ? "YES" : "NO");
	if (joystick->isGamepad()) {
		const char* type = SDL_GetGamepadStringForType(SDL_GetGamepadType(joystick->getGamepadHandle()));
		outwnd_log("  Gamepad type: %s\n", type != nullptr ? type : "<unkown>");
	}
	outwnd_log("  Number of axes: %d\n", joystick->numAxes());
	outwnd_log("  Number of buttons: %d\n", joystick->numButtons());
	outwnd_log("  Number of hats: %d\n", joystick->numHats());
	outwnd_log("  Number of trackballs: %d\n", joystick->numBalls());
	outwnd_log("\n");
	if (cid == CID_JOY0) {
		ff_init();
	}
}

namespace internal {

void assign_at_startup()
{
	if (In_game_options_enabled) {
		// Every slot is set, an empty one too, so the log shows the whole choice.
		for (short cid = CID_JOY0; cid < CID_JOY_MAX; ++cid) {
			setPlayerJoystick(Joystick_options[cid]->getValue(), cid);
		}
		return;
	}
	for (const auto& joystick : devices()) {
		for (short cid = CID_JOY0; cid < CID_JOY_MAX; ++cid) {
			if (matchesSavedChoice(*joystick, cid)) {
				setPlayerJoystick(joystick.get(), cid);
				break;
			}
		}
	}
}

void assign_on_connection(Joystick* joystick)
{
	short found = -1;
	if (In_game_options_enabled) {
		// All four are read before any slot changes.
		Joystick* chosen[CID_JOY_MAX];
		for (short cid = CID_JOY0; cid < CID_JOY_MAX; ++cid) {
			chosen[cid] = Joystick_options[cid]->getValue();
		}
		for (short cid = CID_JOY0; cid < CID_JOY_MAX && found < 0; ++cid) {
			if (chosen[cid] == joystick) {
				found = cid;
			}
		}
	} else {
		for (short cid = CID_JOY0; cid < CID_JOY_MAX && found < 0; ++cid) {
			if (matchesSavedChoice(*joystick, cid)) {
				found = cid;
			}
		}
	}
	if (found >= 0) {
		outwnd_log("Joystick %i connected\n", found);
		setPlayerJoystick(joystick, found);
	}
}

} // namespace internal

} // namespace joystick
} // namespace io
