#include "io/joystick.h"

#include "libs/jansson.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "options/Option.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace io {
namespace joystick {

namespace {

ZRK_vector<std::unique_ptr<Joystick>> Joysticks;
Joystick* Player_joysticks[CID_JOY_MAX] = {};
bool Initialised = false;

ZRK_string guid_text(SDL_Joystick* handle)
{
	char text[33] = "";
	SDL_GUIDToString(SDL_GetJoystickGUID(handle), text, sizeof(text));
	ZRK_string guid(text);
	guid.resize(32, '0');
	std::transform(guid.begin(), guid.end(), guid.begin(),
		[](unsigned char c) { return static_cast<char>(std::toupper(c)); });
	return guid;
}

} // namespace

Joystick::Joystick(SDL_Joystick* handle) : m_handle(handle), m_guid(guid_text(handle))
{
	const char* name = SDL_GetJoystickName(handle);
	m_name = name != nullptr ? name : "";
}

Joystick::~Joystick()
{
	if (m_handle != nullptr) {
		SDL_CloseJoystick(m_handle);
	}
}

bool Joystick::isConnected() const
{
	return m_handle != nullptr && SDL_JoystickConnected(m_handle);
}

SDL_JoystickID Joystick::getID() const
{
	return m_handle != nullptr ? SDL_GetJoystickID(m_handle) : -1;
}

void Joystick::takeOver(SDL_Joystick* handle)
{
	if (m_handle != nullptr) {
		SDL_CloseJoystick(m_handle);
	}
	m_handle = handle;
}

namespace {

// A stored GUID names a record when no other record has that GUID, or when the record is the only
// connected one of several identical devices. With two identical devices attached it names none.
bool designates(const ZRK_string& guid, const Joystick& candidate)
{
	if (guid.empty() || candidate.getGUID() != guid) {
		return false;
	}
	int same = 0;
	int connected = 0;
	for (const auto& other : Joysticks) {
		if (other->getGUID() == guid) {
			++same;
			connected += other->isConnected() ? 1 : 0;
		}
	}
	return same == 1 || (connected == 1 && candidate.isConnected());
}

ZRK_vector<Joystick*> joystickOptionValues()
{
	ZRK_vector<Joystick*> values{nullptr};
	for (const auto& joystick : Joysticks) {
		values.push_back(joystick.get());
	}
	return values;
}

ZRK_string joystickDisplayName(Joystick* const& joystick)
{
	return joystick != nullptr ? joystick->getName() : ZRK_string(lcl_get_xstr("None", 1673));
}

json_t* joystickToJson(Joystick* const& joystick)
{
	if (joystick == nullptr) {
		return json_null();
	}
	return json_pack("{s:s, s:i}", "guid", joystick->getGUID().c_str(), "id", -1);
}

// A stored choice never fails to read: anything that names no known device is no joystick.
Joystick* joystickFromJson(json_t* value)
{
	const char* stored = nullptr;
	int id = 0;
	if (json_unpack(value, "{s:s, s:i}", "guid", &stored, "id", &id) != 0) {
		return nullptr;
	}
	ZRK_string guid(stored);
	std::transform(guid.begin(), guid.end(), guid.begin(),
		[](unsigned char c) { return static_cast<char>(std::toupper(c)); });
	for (const auto& joystick : Joysticks) {
		if (designates(guid, *joystick)) {
			return joystick.get();
		}
	}
	return nullptr;
}

std::shared_ptr<const options::Option<Joystick*>> joystick_option(const char* key, options::TextSource title,
	options::TextSource description, int importance, short cid)
{
	return options::OptionSetup<Joystick*>(key, std::move(title), std::move(description))
		.category({"Input", 1827})
		.flags({options::OptionFlags::ForceMultiValueSelection})
		.importance(importance)
		.defaultValue(nullptr)
		.valueEnumerator(joystickOptionValues)
		.display(joystickDisplayName)
		.serializer(joystickToJson)
		.deserializer(joystickFromJson)
		.changeListener([cid](Joystick* const& joystick, bool) {
			setPlayerJoystick(joystick, cid);
			return true;
		})
		.finish();
}

const std::shared_ptr<const options::Option<Joystick*>> Joystick_options[CID_JOY_MAX] = {
	joystick_option("Input.Joystick", {"Joystick 0", 1705}, {"The current joystick 0", 1706}, 100, 0),
	joystick_option("Input.Joystick1", {"Joystick 1", 1707}, {"The current joystick 1", 1708}, 90, 1),
	joystick_option("Input.Joystick2", {"Joystick 2", 1709}, {"The current joystick 2", 1710}, 80, 2),
	joystick_option("Input.Joystick3", {"Joystick 3", 1711}, {"The current joystick 3", 1712}, 70, 3),
};

// The record of the device, a returning one's old record, or a new one; null when SDL cannot open it.
Joystick* add_device(SDL_JoystickID id)
{
	for (const auto& joystick : Joysticks) {
		if (joystick->isConnected() && joystick->getID() == id) {
			return joystick.get();
		}
	}
	SDL_Joystick* handle = SDL_OpenJoystick(id);
	if (handle == nullptr) {
		outwnd_log("Could not open joystick %d: %s\n", static_cast<int>(id), SDL_GetError());
		return nullptr;
	}
	const ZRK_string guid = guid_text(handle);
	for (const auto& joystick : Joysticks) {
		if (!joystick->isConnected() && joystick->getGUID() == guid) {
			outwnd_log("A joystick has been reconnected:\n");
			joystick->takeOver(handle);
			return joystick.get();
		}
	}
	outwnd_log("A new joystick has been connected:\n");
	Joysticks.push_back(std::make_unique<Joystick>(handle));
	return Joysticks.back().get();
}

} // namespace

bool init()
{
	if (Initialised) {
		return true;
	}
	if (!SDL_InitSubSystem(SDL_INIT_JOYSTICK)) {
		outwnd_log("Could not initialize joysticks: %s\n", SDL_GetError());
		return false;
	}
	Initialised = true;

	int count = 0;
	SDL_JoystickID* ids = SDL_GetJoysticks(&count);
	for (int i = 0; ids != nullptr && i < count; ++i) {
		add_device(ids[i]);
	}
	SDL_free(ids);

	if (In_game_options_enabled) {
		for (short cid = CID_JOY0; cid < CID_JOY_MAX; ++cid) {
			setPlayerJoystick(Joystick_options[cid]->getValue(), cid);
		}
	}
	if (std::all_of(std::begin(Player_joysticks), std::end(Player_joysticks), [](Joystick* j) { return j == nullptr; })) {
		outwnd_log("  No joystick is being used.\n");
	}
	return true;
}

void shutdown()
{
	if (!Initialised) {
		return;
	}
	std::fill(std::begin(Player_joysticks), std::end(Player_joysticks), nullptr);
	Joysticks.clear();
	SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
	Initialised = false;
}

void deviceAdded(SDL_JoystickID id)
{
	Joystick* joystick = add_device(id);
	if (joystick == nullptr || !In_game_options_enabled) {
		return;
	}
	Joystick* chosen[CID_JOY_MAX];
	for (short cid = CID_JOY0; cid < CID_JOY_MAX; ++cid) {
		chosen[cid] = Joystick_options[cid]->getValue();
	}
	for (short cid = CID_JOY0; cid < CID_JOY_MAX; ++cid) {
		if (chosen[cid] == joystick) {
			outwnd_log("Joystick %i connected\n", cid);
			setPlayerJoystick(joystick, cid);
			return;
		}
	}
}

void deviceRemoved(SDL_JoystickID id)
{
	for (short cid = CID_JOY0; cid < CID_JOY_MAX; ++cid) {
		Joystick* joystick = Player_joysticks[cid];
		if (joystick != nullptr && joystick->getID() == id) {
			outwnd_log("Joystick %i disconnected\n", cid);
			setPlayerJoystick(nullptr, cid);
			return;
		}
	}
}

const ZRK_vector<std::unique_ptr<Joystick>>& joystickList()
{
	return Joysticks;
}

Joystick* getPlayerJoystick(short cid)
{
	if (cid < CID_JOY0 || cid >= CID_JOY_MAX) {
		return nullptr;
	}
	return Player_joysticks[cid];
}

void setPlayerJoystick(Joystick* joystick, short cid)
{
	HCO_ASSERT((cid >= CID_JOY0) && (cid < CID_JOY_MAX));
	if (cid < CID_JOY0 || cid >= CID_JOY_MAX) {
		return;
	}
	Player_joysticks[cid] = joystick;
	if (joystick != nullptr) {
		outwnd_log("  Using '%s' as Joy-%i\n", joystick->getName().c_str(), cid);
	} else {
		outwnd_log(" Joystick %i removed\n", cid);
	}
}

} // namespace joystick
} // namespace io
