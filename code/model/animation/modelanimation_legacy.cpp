// Animations written the old way inside a ship class's subsystem entries ("$animation:"
// "triggered"): an initial pose, or delays around a rotation with optional sounds, turned into
// ordinary animations of the class's set.

#include "model/animation/modelanimation.h"

#include "gamesnd/gamesnd.h"
#include "model/animation/modelanimation_segments.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "ship/ship.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>

namespace animation {

// Moves the cursor to the next line that starts another entry, or to the end of the text.
static void skip_to_next_entry()
{
	static const char* const stops[] = {"$animation:", "$Subsystem:", "#End"};
	while (!at_end_of_text()) {
		skip_white_space();
		for (const char* stop : stops) {
			if (strncasecmp(Mp, stop, strlen(stop)) == 0) {
				return;
			}
		}
		advance_to_eoln(nullptr);
		skip_line_end();
	}
}

static bool parse_angle_key(pbh_angles& angle, ModelAnimationTargetMode& mode)
{
	if (optional_string("+absolute_angle:")) {
		mode = ModelAnimationTargetMode::Absolute;
	} else {
		required_string("+relative_angle:");
		mode = ModelAnimationTargetMode::Relative;
	}
	stuff_angles_degrees(&angle);
	return true;
}

static void skip_int_key(const char* key)
{
	if (optional_string(key)) {
		int ignored = 0;
		stuff_int(&ignored);
	}
}

void parseLegacyAnimation(const char* subsystemName, ship_info* sip)
{
	required_string("$type:");
	char token[NAME_LENGTH];
	stuff_string(token, F_NAME, NAME_LENGTH);
	const int type = anim_parse_legacy_type_name(token);
	if (type < 0) {
		error_display(0, "Unknown animation type %s, not adding animation!", token);
		skip_to_next_entry();
		return;
	}
	if (sip == nullptr || subsystemName == nullptr) {
		return;
	}
	ModelAnimationSet& set = sip->animations;

	int subtype = SUBTYPE_DEFAULT;
	std::string name = subsystemName;
	std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	if (name.size() > static_cast<size_t>(NAME_LENGTH - 1)) {
		name.resize(NAME_LENGTH - 1);
	}

	if (optional_string("+sub_type:")) {
		int d = 0;
		stuff_int(&d);
		if (type == DockBayDoor) {
			subtype = d == 0 ? SUBTYPE_DEFAULT : d > 0 ? d + 1 : d - 1;
			// The door choice replaces the subsystem as the trigger.
			name.clear();
		} else {
			subtype = d;
		}
	}
	if (optional_string("+sub_name:")) {
		char ignored[NAME_LENGTH];
		stuff_string(ignored, F_NAME, NAME_LENGTH);
	}

	if (type != Initial) {
		auto anim = std::make_shared<ModelAnimation>(false, true, false, nullptr);
		auto submodel = set.getSubmodel(subsystemName);
		if (type == TurretFired) {
			anim->m_flags |= AnimationFlag::ResetAtCompletion;
		}
		auto root = std::make_shared<ModelAnimationSegmentSerial>();
		if (optional_string("+delay:")) {
			int delay = 0;
			stuff_int(&delay);
			root->addSegment(std::make_shared<ModelAnimationSegmentWait>(static_cast<float>(delay) * 0.001f));
		}
		int reverseDelay = -1;
		if (optional_string("+reverse_delay:")) {
			stuff_int(&reverseDelay);
		}
		pbh_angles angle{};
		ModelAnimationTargetMode mode = ModelAnimationTargetMode::Relative;
		parse_angle_key(angle, mode);
		required_string("+velocity:");
		pbh_angles velocity{};
		stuff_angles_degrees(&velocity);
		std::optional<pbh_angles> acceleration;
		if (optional_string("+acceleration:")) {
			pbh_angles a{};
			stuff_angles_degrees(&a);
			if (a.p != 0.0f || a.b != 0.0f || a.h != 0.0f) {
				acceleration = a;
			}
		}
		if (optional_string("+time:")) {
			float ignored = 0.0f;
			stuff_float(&ignored);
		}
		auto rotation =
			std::make_shared<ModelAnimationSegmentRotation>(submodel, angle, velocity, std::nullopt, acceleration, mode);
		if (optional_string("$Sound:")) {
			gamesnd_id start, loop, end;
			gamesnd_parse_game_sound("+Start:", &start);
			gamesnd_parse_game_sound("+Loop:", &loop);
			gamesnd_parse_game_sound("+End:", &end);
			required_string("+Radius:");
			float radius = 0.0f;
			stuff_float(&radius);
			root->addSegment(
				std::make_shared<ModelAnimationSegmentSoundDuring>(rotation, start, end, loop, radius, true, false));
		} else {
			root->addSegment(rotation);
		}
		if (reverseDelay != -1) {
			root->addSegment(std::make_shared<ModelAnimationSegmentWait>(static_cast<float>(reverseDelay) * 0.001f));
		}
		anim->setRootSegment(root);
		const int id =
			computeAnimationId(name + anim_trigger_name(type) + std::to_string(subtype), 'b', sip->name);
		set.emplace(anim, name, name, type, subtype, id);
		outwnd_log("Specified deprecated non-initial type animation on subsystem %s of ship class %s. Consider using "
				   "*-anim.tbm's instead.\n",
			subsystemName, sip->name);
		return;
	}

	skip_int_key("+delay:");
	skip_int_key("+reverse_delay:");
	pbh_angles angle{};
	ModelAnimationTargetMode mode = ModelAnimationTargetMode::Relative;
	parse_angle_key(angle, mode);
	pbh_angles ignored{};
	if (optional_string("+velocity:")) {
		stuff_angles_degrees(&ignored);
	}
	if (optional_string("+acceleration:")) {
		stuff_angles_degrees(&ignored);
	}
	if (optional_string("+time:")) {
		float unused = 0.0f;
		stuff_float(&unused);
	}

	auto anim = std::make_shared<ModelAnimation>(true, true, false, nullptr);
	const bool turret = name.find("turret") != std::string::npos && name.find("engine") == std::string::npos &&
						name.find("radar") == std::string::npos;
	if (turret) {
		auto parallel = std::make_shared<ModelAnimationSegmentParallel>();
		parallel->addSegment(
			std::make_shared<ModelAnimationSegmentSetAngle>(set.getSubmodel(subsystemName, sip->name, false), angle.h));
		parallel->addSegment(
			std::make_shared<ModelAnimationSegmentSetAngle>(set.getSubmodel(subsystemName, sip->name, true), angle.p));
		anim->setRootSegment(parallel);
	} else {
		anim->setRootSegment(
			std::make_shared<ModelAnimationSegmentSetOrientation>(set.getSubmodel(subsystemName), angle, mode));
	}
	const int id = computeAnimationId(name + "initial" + std::to_string(subtype), 'b', sip->name);
	set.emplace(anim, name, name, Initial, SUBTYPE_DEFAULT, id);
}

} // namespace animation
