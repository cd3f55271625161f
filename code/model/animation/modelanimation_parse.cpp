// The animation tables ("*-anim.tbm"): animations and moveables defined by name, and the
// operations owners' tables use to attach them, with or without drivers.

#include "model/animation/modelanimation.h"

#include "math/curve.h"
#include "model/animation/modelanimation_driver.h"
#include "model/animation/modelanimation_moveables.h"
#include "model/animation/modelanimation_segments.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "ship/ship.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace animation {

static std::string lower(std::string text)
{
	std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	return text;
}

static std::string stuff_name()
{
	char name[NAME_LENGTH];
	stuff_string(name, F_NAME, NAME_LENGTH);
	return name;
}

const std::unordered_map<std::string, SegmentParser>& segment_parsers()
{
	static const std::unordered_map<std::string, SegmentParser> parsers = {
		{"$Segment Sequential:", ModelAnimationSegmentSerial::parse},
		{"$Segment Parallel:", ModelAnimationSegmentParallel::parse},
		{"$Wait:", ModelAnimationSegmentWait::parse},
		{"$Set Orientation:", ModelAnimationSegmentSetOrientation::parse},
		{"$Set Offset:", ModelAnimationSegmentSetOffset::parse},
		{"$Set Angle:", ModelAnimationSegmentSetAngle::parse},
		{"$Rotation:", ModelAnimationSegmentRotation::parse},
		{"$Axis Rotation:", ModelAnimationSegmentAxisRotation::parse},
		{"$Translation:", ModelAnimationSegmentTranslation::parse},
		{"$Sound During:", ModelAnimationSegmentSoundDuring::parse},
		{"$Particles During:", ModelAnimationSegmentParticlesDuring::parse},
		{"$Inverse Kinematics:", ModelAnimationSegmentIK::parse},
	};
	return parsers;
}

const std::unordered_map<std::string, MoveableParser>& moveable_parsers()
{
	static const std::unordered_map<std::string, MoveableParser> parsers = {
		{"Orientation", ModelAnimationMoveableOrientation::parser},
		{"Rotation", ModelAnimationMoveableRotation::parser},
		{"Axis Rotation", ModelAnimationMoveableAxisRotation::parser},
		{"Translation", ModelAnimationMoveableTranslation::parser},
		{"Inverse Kinematics", ModelAnimationMoveableIK::parser},
	};
	return parsers;
}

// ---------------------------------------------------------------------------------------------
// Shared keys

std::shared_ptr<ModelAnimationSegment> parseSegment(ModelAnimationParseHelper* helper)
{
	skip_white_space();
	// The whole line is the keyword, compared exactly.
	const std::string keyword = stuff_name();
	const auto& parsers = segment_parsers();
	const auto it = parsers.find(keyword);
	if (it == parsers.end()) {
		error_display(1, "Unknown segment type %s in animation with ID %s!", keyword.c_str(),
			helper->m_animationName.c_str());
		return nullptr;
	}
	return it->second(helper);
}

std::shared_ptr<ModelAnimationSubmodel> parseSubmodelReference()
{
	if (optional_string("+Submodel:")) {
		return std::make_shared<ModelAnimationSubmodel>(stuff_name());
	}
	if (optional_string("+Turret Base:")) {
		return std::make_shared<ModelAnimationSubmodelTurret>(stuff_name(), false, "");
	}
	if (optional_string("+Turret Arm:")) {
		return std::make_shared<ModelAnimationSubmodelTurret>(stuff_name(), true, "");
	}
	return nullptr;
}

ModelAnimationTargetMode parseCoordinateMode()
{
	if (optional_string("+Relative")) {
		return ModelAnimationTargetMode::Relative;
	}
	if (optional_string("+Local")) {
		return ModelAnimationTargetMode::Local;
	}
	if (optional_string("+Absolute")) {
		return ModelAnimationTargetMode::Absolute;
	}
	return ModelAnimationTargetMode::Relative;
}

// ---------------------------------------------------------------------------------------------
// Files

void loadAnimationTables()
{
	parsed_animations().clear();
	parsed_moveables().clear();
	parse_modular_table("*-anim.tbm", parseAnimationFile);
}

void parseAnimationFile(const char* path)
{
	try {
		read_file_text(path, CF_TYPE_TABLES);
		rewind_parse();
		required_string("#Animations");
		while (!optional_string("#End")) {
			if (at_end_of_text()) {
				throw parse::ParseException("Required string not found");
			}
			parseAnimation();
		}
		if (optional_string("#Moveables")) {
			while (!optional_string("#End")) {
				if (at_end_of_text()) {
					throw parse::ParseException("Required string not found");
				}
				parseMoveable();
			}
		}
	} catch (const parse::ParseException& e) {
		outwnd_log("TABLES: Unable to parse '%s'!  Error message = %s.\n", path, e.what());
	}
}

// "seamless with startup" and the seconds after it: the part before that time plays once, the
// part after it loops.
static void parse_seamless(ModelAnimation& anim, const char* argument)
{
	anim.m_flags |= AnimationFlag::SeamlessWithStartup | AnimationFlag::Loop;
	anim.m_flags &= ~AnimationFlag::ResetAtCompletion;
	anim.m_loopStartTime = static_cast<float>(std::atof(argument));
}

static void parse_flags(ModelAnimation& anim)
{
	ZRK_vector<ZRK_string> items;
	stuff_string_list(items);
	static const std::pair<const char*, int> plain[] = {
		{"auto reverse", AnimationFlag::AutoReverse},
		{"reset at completion", AnimationFlag::ResetAtCompletion},
		{"loop", AnimationFlag::Loop},
		{"random starting phase", AnimationFlag::RandomStartingPhase},
		{"pause on reverse", AnimationFlag::PauseOnReverse},
	};
	static const char* const seamless = "seamless with startup";
	for (const ZRK_string& item : items) {
		bool known = false;
		for (const auto& flag : plain) {
			if (strcasecmp(item.c_str(), flag.first) == 0) {
				anim.m_flags |= flag.second;
				known = true;
				break;
			}
		}
		if (known) {
			continue;
		}
		if (strncasecmp(item.c_str(), seamless, strlen(seamless)) == 0) {
			const char* rest = item.c_str() + strlen(seamless);
			while (*rest == ' ' || *rest == '\t') {
				++rest;
			}
			parse_seamless(anim, rest);
			continue;
		}
		error_display(0, "Unknown flag %s in flag list!", item.c_str());
	}
}

void parseAnimation()
{
	required_string("$Name:");
	const std::string name = stuff_name();
	auto& store = parsed_animations();
	if (store.count(name) != 0) {
		error_display(1, "Animation with name %s already exists!", name.c_str());
	}

	required_string("$Type:");
	const std::string typeToken = stuff_name();
	const int type = anim_parse_legacy_type_name(typeToken.c_str());
	if (type < 0) {
		error_display(1, "Animation with unknown trigger type %s!", typeToken.c_str());
		return;
	}

	auto anim = std::make_shared<ModelAnimation>(type == Initial, true, false, nullptr);
	anim->m_name = name;
	int subtype = SUBTYPE_DEFAULT;
	std::string triggerName;

	if (optional_string("+Triggered By:")) {
		switch (type) {
		case Docking_Stage1:
		case Docking_Stage2:
		case Docking_Stage3:
		case Docked: {
			const std::string value = stuff_name();
			if (can_construe_as_integer(value.c_str())) {
				subtype = std::atoi(value.c_str());
			} else {
				triggerName = lower(value);
			}
			break;
		}
		case PrimaryBank:
		case SecondaryBank:
		case PrimaryFired:
		case SecondaryFired:
			stuff_int(&subtype);
			break;
		case DockBayDoor: {
			skip_white_space();
			int door = 0;
			if (strncasecmp(Mp, "NOT", 3) == 0) {
				Mp += 3;
				stuff_int(&door);
				subtype = ~door;
			} else {
				stuff_int(&door);
				subtype = door + 1;
			}
			break;
		}
		case TurretFiring:
		case Scripted:
		case TurretFired:
			triggerName = lower(stuff_name());
			break;
		default:
			error_display(0, "Animation trigger type %s takes no trigger argument!", typeToken.c_str());
			break;
		}
	}

	if (optional_string("$Flags:")) {
		parse_flags(*anim);
	}

	if (anim_trigger_info(type).expectsAutoReset) {
		if ((anim->m_flags & (AnimationFlag::AutoReverse | AnimationFlag::ResetAtCompletion)) == 0) {
			error_display(0, "Animation trigger type %s expects an auto-reset flag to be set.", typeToken.c_str());
		}
		if ((anim->m_flags & AnimationFlag::Loop) != 0) {
			outwnd_log("Animation %s with trigger type %s has an unexpected loop flag.\n", name.c_str(), typeToken.c_str());
		}
	}

	ModelAnimationParseHelper helper;
	helper.m_animationName = name;
	anim->setRootSegment(parseSegment(&helper));

	store.emplace(name, ParsedAnimation{anim, type, triggerName, subtype});
}

void parseMoveable()
{
	required_string("$Name:");
	const std::string written = stuff_name();
	const std::string name = lower(written);
	auto& store = parsed_moveables();
	if (store.count(name) != 0) {
		error_display(1, "Moveable with name %s already exists!", name.c_str());
	}
	required_string("$Type:");
	const std::string type = stuff_name();
	const auto& parsers = moveable_parsers();
	const auto it = parsers.find(type);
	if (it == parsers.end()) {
		error_display(1, "Could not create moveable %s: Unknown moveable type %s!", written.c_str(), type.c_str());
		return;
	}
	auto moveable = it->second();
	store.emplace(name, moveable);
}

// ---------------------------------------------------------------------------------------------
// Attaching

// Adds the named template to the set under its trigger, with the id of this owner.
static std::shared_ptr<ModelAnimation> attach_one(ModelAnimationSet& set, const std::string& name, char kindChar,
	const std::string& ownerName)
{
	const auto& store = parsed_animations();
	const auto it = store.find(name);
	if (it == store.end()) {
		error_display(0, "Animation with name %s not found!", name.c_str());
		return nullptr;
	}
	const ParsedAnimation& parsed = it->second;
	return set.emplace(parsed.animation, name, parsed.triggerName, parsed.type, parsed.subtype,
		computeAnimationId(name, kindChar, ownerName));
}

void ModelAnimationSet::attachAnimations(char kindChar, const std::string& ownerName)
{
	ZRK_vector<ZRK_string> names;
	stuff_string_list(names);
	m_animations.clear();
	for (const ZRK_string& name : names) {
		attach_one(*this, name, kindChar, ownerName);
	}
}

void ModelAnimationSet::attachMoveables()
{
	ZRK_vector<ZRK_string> names;
	stuff_string_list(names);
	m_moveables.clear();
	const auto& store = parsed_moveables();
	for (const ZRK_string& written : names) {
		const std::string name = lower(written);
		const auto it = store.find(name);
		if (it == store.end()) {
			error_display(0, "Moveable with name %s not found!", name.c_str());
			continue;
		}
		m_moveables.emplace(name, it->second);
	}
}

void ModelAnimationSet::bindShipClass(const ship_info* sip)
{
	HCO_ASSERT(sip != nullptr);
	if (sip == nullptr) {
		return;
	}
	setShipClassName(sip->name);
	attachAnimations('s', sip->name);
}

void ModelAnimationSet::parseShipDriverSets(const std::string& className)
{
	m_animations.clear();
	setShipClassName(className);
	parseDriverSets('s', className, parseShipDriverSource);
}

// The curve after "+Curve:", -1 for none.
static int parse_optional_curve()
{
	if (!optional_string("+Curve:")) {
		return -1;
	}
	return curve_get_by_name(" The driver will not use a curve.");
}

static float through_curve(float value, int curve)
{
	if (curve >= 0 && curve < static_cast<int>(Curves.size())) {
		return curve_get_value(Curves[static_cast<size_t>(curve)], value);
	}
	return value;
}

// One property or startup driver; nothing when its source or target is unknown.
static std::optional<ModelAnimation::Driver> parse_property_driver()
{
	required_string("+Source:");
	DriverSource source = parseShipDriverSource();
	if (!source) {
		error_display(0, "Unknown driver specifier encountered! Driver will be disabled!");
		return std::nullopt;
	}
	required_string("+Target:");
	const auto target = parseDriverTarget();
	if (!target.has_value()) {
		// A driver without a target would have no field to write: it is dropped.
		char word[NAME_LENGTH];
		stuff_string(word, F_NAME, NAME_LENGTH);
		error_display(0, "Unknown driver target %s! Driver will be disabled!", word);
		parse_optional_curve();
		return std::nullopt;
	}
	const int curve = parse_optional_curve();
	if (*target == ModelAnimationPropertyDriverTarget::Time) {
		return [source, curve](ModelAnimation&, ModelAnimation::instance_data& data, polymodel_instance* pmi) {
			data.time = std::clamp(through_curve(source(pmi), curve), 0.0f, std::max(data.duration, 0.0f));
		};
	}
	return [source, curve](ModelAnimation&, ModelAnimation::instance_data& data, polymodel_instance* pmi) {
		data.speed = through_curve(source(pmi), curve);
	};
}

void ModelAnimationSet::parseDriverSets(char kindChar, const std::string& ownerName, const DriverSourceReader& sourceReader)
{
	while (optional_string("+Driver Set:")) {
		std::optional<ModelAnimation::TimeFunction> remap;
		if (optional_string("+Time Remap:")) {
			required_string("+Source:");
			DriverSource source = sourceReader ? sourceReader() : DriverSource();
			if (!source) {
				error_display(0, "Unknown driver specifier encountered! Driver will be disabled!");
				return;
			}
			const int curve = parse_optional_curve();
			remap = [source, curve](const ModelAnimation&, ModelAnimation::instance_data& data, polymodel_instance* pmi,
						float) {
				const float t = std::clamp(through_curve(source(pmi), curve), 0.0f, std::max(data.duration, 0.0f));
				data.direction = t > data.time ? AnimationDirection::Forward : AnimationDirection::Reverse;
				data.time = t;
			};
		}
		std::vector<ModelAnimation::Driver> properties;
		while (optional_string("+Property Driver:")) {
			if (auto driver = parse_property_driver()) {
				properties.push_back(std::move(*driver));
			}
		}
		std::vector<ModelAnimation::Driver> startups;
		while (optional_string("+Startup Driver:")) {
			if (auto driver = parse_property_driver()) {
				startups.push_back(std::move(*driver));
			}
		}
		required_string("+Affected Animations:");
		ZRK_vector<ZRK_string> names;
		stuff_string_list(names);
		for (const ZRK_string& name : names) {
			auto anim = attach_one(*this, name, kindChar, ownerName);
			if (anim == nullptr) {
				continue;
			}
			if (remap.has_value()) {
				anim->m_timeFunction = *remap;
			}
			anim->m_propertyDrivers = properties;
			anim->m_startupDrivers = startups;
		}
	}
}

} // namespace animation
