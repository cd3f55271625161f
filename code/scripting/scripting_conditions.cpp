// Conditional hooks: the "#Conditional Hooks" section of the scripting tables, the global
// conditions every hook can be limited by, and the test that decides whether an action applies.

#include "scripting/scripting.h"

#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "globalincs/version.h"
#include "graphics/openxr.h"
#include "io/key.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "scripting/hook_api.h"

#include <cstring>
#include <strings.h>

namespace {

struct global_condition_row {
	const char* name;
	int kind;
};

// The lookup and documentation order.
const global_condition_row GLOBAL_CONDITIONS[] = {
	{"State", CHC_STATE},
	{"Campaign", CHC_CAMPAIGN},
	{"Mission", CHC_MISSION},
	{"KeyPress", CHC_KEYPRESS},
	{"Version", CHC_VERSION},
	{"Application", CHC_APPLICATION},
	{"Multi type", CHC_MULTI_SERVER},
	{"VR device", CHC_VR_MODE},
};

// The "Cheat-" prefix of a KeyPress condition; the debug bit of a key value stands for it.
constexpr int KEY_CHEAT = 0x800;

bool one_of_nocase(const ZRK_string& text, std::initializer_list<const char*> values)
{
	for (const char* value : values) {
		if (strcasecmp(text.c_str(), value) == 0) {
			return true;
		}
	}
	return false;
}

// The value names the file, compared over the file name's length without its extension.
bool file_name_matches(const char* file_name, const ZRK_string& value, const char* extension)
{
	size_t length = strlen(file_name);
	if (length == 0) {
		return false;
	}
	const size_t ext_length = strlen(extension);
	if (length > ext_length && strcasecmp(file_name + length - ext_length, extension) == 0) {
		length -= ext_length;
	}
	return value.size() >= length && strncasecmp(value.c_str(), file_name, length) == 0;
}

bool starts_with(const ZRK_string& text, const char* prefix)
{
	return text.compare(0, strlen(prefix), prefix) == 0;
}

} // namespace

int globalConditionKindByName(const char* name)
{
	for (const auto& row : GLOBAL_CONDITIONS) {
		if (strcasecmp(row.name, name) == 0) {
			return row.kind;
		}
	}
	return CHC_NONE;
}

ZRK_vector<ZRK_string> globalConditionNames()
{
	ZRK_vector<ZRK_string> names;
	for (const auto& row : GLOBAL_CONDITIONS) {
		names.emplace_back(row.name);
	}
	return names;
}

int matchGlobalConditionToken()
{
	skip_white_space();
	for (const auto& row : GLOBAL_CONDITIONS) {
		const ZRK_string token = ZRK_string("$") + row.name + ":";
		if (strncasecmp(Mp, token.c_str(), token.size()) == 0) {
			Mp += token.size();
			return row.kind;
		}
	}
	return CHC_NONE;
}

int cacheGlobalConditionValue(int kind, const ZRK_string& value)
{
	switch (kind) {
	case CHC_STATE:
		return gameseq_state_from_name(value.c_str());
	case CHC_KEYPRESS: {
		int modifiers = 0;
		if (value.find("Cheat") != ZRK_string::npos) {
			modifiers |= KEY_CHEAT;
		}
		if (value.find("Alt") != ZRK_string::npos) {
			modifiers |= KEY_ALT_BIT;
		}
		if (value.find("Shift") != ZRK_string::npos) {
			modifiers |= KEY_SHIFTED;
		}
		ZRK_string key = value;
		for (const char* prefix : {"Cheat-", "Alt-", "Shift-"}) {
			if (starts_with(key, prefix)) {
				key.erase(0, strlen(prefix));
			}
		}
		for (int code = 0; code < NUM_KEYS; ++code) {
			if (Key_names[code][0] != '\0' && strcasecmp(Key_names[code], key.c_str()) == 0) {
				return modifiers | code;
			}
		}
		dialogs_report_warning(LOCATION, "No key %s found for %s in conditional hook! The hook will not trigger!",
			key.c_str(), value.c_str());
		return -1;
	}
	case CHC_VERSION: {
		const game_version version = version_from_text(value);
		const game_version program = version_current();
		const bool same = version.major == program.major && version.minor == program.minor &&
						  version.build == program.build &&
						  (version.revision == 0 || program.revision == 0 || version.revision == program.revision);
		return same ? 1 : 0;
	}
	case CHC_APPLICATION:
		if (Mivrel_running) {
			return one_of_nocase(value, {"MIVREL2_Open", "MIVREL2Open", "MIVREL 2", "MIVREL"}) ? 1 : 0;
		}
		return one_of_nocase(value, {"HC2_Open", "HC2Open", "Halcyra 2", "Halcyra"}) ? 1 : 0;
	case CHC_MULTI_SERVER:
		return one_of_nocase(value, {"Server", "Master"}) ? 1 : 0;
	case CHC_VR_MODE:
		return one_of_nocase(value, {"VR", "HMD", "enabled"}) ? 1 : 0;
	default:
		return -1;
	}
}

bool GlobalCondition::isTrue() const
{
	switch (condition_type) {
	case CHC_MISSION:
		return file_name_matches(Mission_file_name, condition_string, ".hc2");
	case CHC_CAMPAIGN:
		return file_name_matches(Campaign.filename, condition_string, ".hg2");
	case CHC_STATE:
		if (gameseq_get_top_index() < 0) {
			return false;
		}
		return gameseq_get_state(0) == condition_cached_value;
	case CHC_KEYPRESS: {
		if (gameseq_get_top_index() < 0 || Last_key_read == 0) {
			return false;
		}
		int modifiers = Last_key_read & ~(KEY_MASK | KEY_CTRL_BIT);
		if ((modifiers & KEY_DEBUG_BIT) != 0) {
			modifiers = (modifiers & ~KEY_DEBUG_BIT) | KEY_CHEAT;
		}
		int scan = Last_key_read & KEY_MASK;
		if (scan == KEY_RSHIFT) {
			scan = KEY_LSHIFT;
		} else if (scan == KEY_RALT) {
			scan = KEY_LALT;
		}
		return (modifiers | scan) == condition_cached_value;
	}
	case CHC_VERSION:
	case CHC_APPLICATION:
		return condition_cached_value != 0;
	case CHC_MULTI_SERVER:
		if (multiplayer_master()) {
			return condition_cached_value == 1;
		}
		return condition_cached_value != 1;
	case CHC_VR_MODE:
		if (vr_output_running()) {
			return condition_cached_value == 1;
		}
		return condition_cached_value != 1;
	default:
		return true;
	}
}

bool ConditionalAction::conditionsHold(const std::any& record) const
{
	for (const GlobalCondition& condition : global_conditions) {
		if (!condition.isTrue()) {
			return false;
		}
	}
	for (const auto& condition : local_conditions) {
		if (!condition->evaluate(record)) {
			return false;
		}
	}
	return true;
}

namespace {

// Parses one hook condition line against the hook's condition set; a line the set does not offer
// gives a condition that never holds.
std::unique_ptr<scripting::EvaluatableCondition> parse_hook_condition(const ZRK_string& line,
	const scripting::HookBase& hook)
{
	save_parse_position();
	ZRK_vector<char> text(line.begin(), line.end());
	text.push_back('\0');
	rewind_parse(text.data());

	std::unique_ptr<scripting::EvaluatableCondition> result;
	try {
		for (const auto& entry : hook.getConditions()) {
			const ZRK_string token = "$" + entry.first + ":";
			if (optional_string(token.c_str())) {
				ZRK_string value;
				stuff_string(value, F_NAME);
				result = entry.second->parse(value);
				break;
			}
		}
	} catch (...) {
		// The table's own position must come back whatever the line held.
		restore_parse_position();
		throw;
	}
	restore_parse_position();

	if (!result) {
		error_display(0, "Condition '%s' is not valid for hook '%s'. The hook will not evaluate!", line.c_str(),
			hook.getHookName().c_str());
		static const scripting::ParseableCondition invalid("Invalid Condition. Will never evaluate.");
		result = invalid.parse(ZRK_string());
	}
	return result;
}

} // namespace

bool parseConditionalHookGroup(const char* filename)
{
	ZRK_vector<GlobalCondition> global_conditions;
	ZRK_vector<ZRK_string> condition_lines;

	const scripting::HookBase* hook = nullptr;
	for (;;) {
		hook = scripting::matchHookToken();
		if (hook != nullptr) {
			break;
		}
		const int kind = matchGlobalConditionToken();
		if (kind != CHC_NONE) {
			GlobalCondition condition;
			condition.condition_type = kind;
			stuff_string(condition.condition_string, F_NAME);
			condition.condition_cached_value = cacheGlobalConditionValue(kind, condition.condition_string);
			global_conditions.push_back(std::move(condition));
			continue;
		}
		skip_white_space();
		if (*Mp == '\0' || strncasecmp(Mp, "#End", 4) == 0) {
			if (!global_conditions.empty() || !condition_lines.empty()) {
				error_display(1, "No actions specified for conditional hook in file '%s'", filename);
			}
			return false;
		}
		ZRK_string line;
		stuff_string(line, F_RAW);
		condition_lines.push_back(std::move(line));
	}

	while (hook != nullptr) {
		ConditionalAction action;
		ZRK_string chunk_name;
		sprintf(chunk_name, "%s - %s", filename, hook->getHookName().c_str());
		script_parse(action.scripts, chunk_name.c_str());
		action.global_conditions = global_conditions;
		for (const ZRK_string& line : condition_lines) {
			action.local_conditions.push_back(parse_hook_condition(line, *hook));
		}
		reportHookDeprecation(*hook, action.scripts);
		Script_system.addConditionalAction(hook->getHookId(), std::move(action));
		hook = scripting::matchHookToken();
	}
	return true;
}
