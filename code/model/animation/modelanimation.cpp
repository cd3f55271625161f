// Running one animation on one model instance: starting, pausing and reversing, the step that turns
// the segment tree into submodel poses, the flag rules at the ends of a run, and the registry of
// started animations. Also the trigger table, animation ids and the program-wide stores.

#include "model/animation/modelanimation.h"

#include "gamesequence/gamesequence.h"
#include "model/model.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "utils/Random.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace animation {

// ---------------------------------------------------------------------------------------------
// Trigger types and ids

static const std::map<int, TriggerTypeInfo>& trigger_table()
{
	static const std::map<int, TriggerTypeInfo> table = {
		{Initial, {"initial", false}},
		{OnSpawn, {"on-spawn", false}},
		{Docking_Stage1, {"docking-stage-1", false}},
		{Docking_Stage2, {"docking-stage-2", false}},
		{Docking_Stage3, {"docking-stage-3", false}},
		{Docked, {"docked", false}},
		{PrimaryBank, {"primary-bank", false}},
		{SecondaryBank, {"secondary-bank", false}},
		{DockBayDoor, {"fighterbay", false}},
		{Afterburner, {"afterburner", false}},
		{TurretFiring, {"turret-firing", false}},
		{Scripted, {"scripted", false}},
		{TurretFired, {"turret-fired", true}},
		{PrimaryFired, {"primary-fired", true}},
		{SecondaryFired, {"secondary-fired", true}},
	};
	return table;
}

const TriggerTypeInfo& anim_trigger_info(int type)
{
	return trigger_table().at(type);
}

const char* anim_trigger_name(int type)
{
	return anim_trigger_info(type).name;
}

static bool begins_with_nocase(const char* text, const char* prefix)
{
	return strncasecmp(text, prefix, strlen(prefix)) == 0;
}

int anim_parse_legacy_type_name(const char* token)
{
	if (token == nullptr) {
		return -1;
	}
	for (const auto& entry : trigger_table()) {
		if (begins_with_nocase(token, entry.second.name)) {
			return entry.first;
		}
	}
	if (begins_with_nocase(token, "inital") || begins_with_nocase(token, "\"inital\"")) {
		dialogs_report_warning(LOCATION, "Spelling error in table file.  Please change \"inital\" to \"initial\".");
		return Initial;
	}
	struct Deprecated {
		const char* old_name;
		const char* quoted;
		int type;
		const char* message;
	};
	static const Deprecated deprecated[] = {
		{"docking", "\"docking\"", Docking_Stage2,
			"The \"docking\" animation type name is deprecated.  Specify \"%s\" instead.\n"},
		{"primary_bank", "\"primary_bank\"", PrimaryBank,
			"The \"primary_bank\" animation type name is deprecated.  Specify \"%s\" instead.\n"},
		{"secondary_bank", "\"secondary_bank\"", SecondaryBank,
			"The \"secondary_bank\" animation type name is deprecated.  Specify \"%s\" instead.\n"},
		{"door", "\"door\"", DockBayDoor, "The \"door\" animation type name is deprecated.  Specify \"%s\" instead.\n"},
		{"turret firing", "\"turret firing\"", TurretFiring,
			"The \"turret firing\" animation type name is deprecated.  Specify \"%s\" instead.\n"},
	};
	for (const Deprecated& d : deprecated) {
		if (begins_with_nocase(token, d.old_name) || begins_with_nocase(token, d.quoted)) {
			outwnd_log(d.message, anim_trigger_name(d.type));
			return d.type;
		}
	}
	for (const auto& entry : trigger_table()) {
		const std::string quoted = std::string("\"") + entry.second.name + "\"";
		if (begins_with_nocase(token, quoted.c_str())) {
			outwnd_log("Old usage warning: Please remove quotes from animation type %s.\n", quoted.c_str());
			return entry.first;
		}
	}
	return -1;
}

uint32_t fnv1a32(const std::string& text)
{
	uint32_t hash = 0x811c9dc5u;
	for (unsigned char c : text) {
		hash ^= c;
		hash *= 16777619u;
	}
	return hash;
}

int computeAnimationId(const std::string& name, char kindChar, const std::string& ownerName)
{
	return static_cast<int>(fnv1a32(name + kindChar) ^ fnv1a32(ownerName));
}

// ---------------------------------------------------------------------------------------------
// Stores

std::unordered_map<std::string, ParsedAnimation>& parsed_animations()
{
	static std::unordered_map<std::string, ParsedAnimation> store;
	return store;
}

std::unordered_map<std::string, std::shared_ptr<ModelAnimationMoveable>>& parsed_moveables()
{
	static std::unordered_map<std::string, std::shared_ptr<ModelAnimationMoveable>> store;
	return store;
}

std::unordered_map<int, std::shared_ptr<ModelAnimation>>& animation_id_map()
{
	static std::unordered_map<int, std::shared_ptr<ModelAnimation>> map;
	return map;
}

std::unordered_map<int, RegistryEntry>& animation_registry()
{
	static std::unordered_map<int, RegistryEntry> registry;
	return registry;
}

void animation_reset_all()
{
	parsed_animations().clear();
	parsed_moveables().clear();
	animation_id_map().clear();
	animation_registry().clear();
}

// ---------------------------------------------------------------------------------------------
// Segment defaults

void ModelAnimationSegment::fireEvents(SubmodelStateBuffer&, float, float, AnimationDirection, int) {}
void ModelAnimationSegment::rebindSubmodels(ModelAnimationSet*) {}
void ModelAnimationSegment::halt(int) {}

// ---------------------------------------------------------------------------------------------
// Time

// Reflects t back into [low, high] until it lies inside; returns the number of reflections. Done
// arithmetically, so that a long step over a short span costs no more than a short one.
static long long bounce(float& t, float low, float high)
{
	const double span = static_cast<double>(high) - low;
	double x = static_cast<double>(t) - low;
	if (span <= 0.0) {
		// A span of no length cannot be travelled back and forth: rest at its start.
		t = low;
		return 0;
	}
	long long reflections = 0;
	if (x < 0.0) {
		x = -x;
		reflections = 1;
	}
	if (x > span) {
		const long long m = static_cast<long long>(std::ceil(x / span)) - 1;
		x = (m % 2 != 0) ? static_cast<double>(m + 1) * span - x : x - static_cast<double>(m) * span;
		reflections += m;
	}
	t = static_cast<float>(std::clamp(x, 0.0, span) + low);
	return reflections;
}

// fmod into [low, high]; a span of no length leaves t at its start instead of dividing by zero.
static float wrap(float t, float low, float high)
{
	const float span = high - low;
	if (!(span > 0.0f)) {
		return low;
	}
	const float r = std::fmod(t - low, span);
	return r + (r < 0.0f ? high : low);
}

std::pair<float, bool> wrapTime(float t, float low, float high, int mode)
{
	switch (mode) {
	case 0: {
		const long long n = bounce(t, low, high);
		return {t, n % 2 != 0};
	}
	case 1:
		if (t > high) {
			return {std::clamp(2.0f * high - t, low, high), true};
		}
		if (t < low) {
			return {std::clamp(2.0f * low - t, low, high), true};
		}
		return {t, false};
	case 2:
		return {std::clamp(t, low, high), false};
	case 3:
		return {wrap(t, low, high), false};
	default:
		return {t, false};
	}
}

void stepTimeDefault(const ModelAnimation& anim, ModelAnimation::instance_data& data, polymodel_instance* pmi, float dt)
{
	const float D = data.duration;
	const float S = anim.m_loopStartTime;
	const int flags = anim.m_flags;
	const bool loop = (flags & AnimationFlag::Loop) != 0;
	const bool resetAtCompletion = (flags & AnimationFlag::ResetAtCompletion) != 0;
	const bool seamless = (flags & AnimationFlag::SeamlessWithStartup) != 0;
	auto reset = [&]() {
		if (pmi != nullptr) {
			data.time = 0.0f;
			data.state = AnimationState::Stopped;
			data.loopFlags = 0;
		}
	};
	auto resetIfStopLooping = [&]() {
		if ((data.loopFlags & LoopFlag::StopLooping) != 0) {
			reset();
		}
	};

	if (data.direction == AnimationDirection::Forward) {
		data.time += dt;
		if (seamless && (data.loopFlags & LoopFlag::InLoop) == 0 && data.time > S) {
			data.loopFlags |= LoopFlag::InLoop;
		}
		if (data.time <= D) {
			return;
		}
		if ((flags & AnimationFlag::AutoReverse) != 0) {
			data.direction = AnimationDirection::Reverse;
			data.time = std::clamp(2.0f * D - data.time, 0.0f, std::max(D, 0.0f));
		} else if (loop && resetAtCompletion) {
			data.time = wrap(data.time, 0.0f, D);
			resetIfStopLooping();
		} else if (loop && seamless) {
			if ((data.loopFlags & LoopFlag::StopLooping) != 0) {
				float t = data.time - D;
				if (t > S) {
					t = 2.0f * S - t;
				} else if (t < 0.0f) {
					t = -t;
				}
				data.time = std::clamp(t, 0.0f, std::max(S, 0.0f));
				data.direction = AnimationDirection::Reverse;
				data.loopFlags |= LoopFlag::LeavingLoop;
			} else {
				data.time = wrap(data.time, S, D);
			}
		} else if (loop) {
			const long long n = bounce(data.time, 0.0f, D);
			data.direction = n % 2 != 0 ? AnimationDirection::Reverse : AnimationDirection::Forward;
		} else if (resetAtCompletion) {
			reset();
		} else {
			data.state = AnimationState::Paused;
			data.direction = AnimationDirection::Reverse;
			data.time = D;
		}
		return;
	}

	data.time -= dt;
	if (data.time < 0.0f) {
		if (!loop) {
			reset();
		} else if (resetAtCompletion) {
			data.time = wrap(data.time, 0.0f, D);
			resetIfStopLooping();
		} else if (seamless) {
			if ((data.loopFlags & LoopFlag::LeavingLoop) != 0 || (data.loopFlags & LoopFlag::InLoop) == 0) {
				data.loopFlags |= LoopFlag::StopLooping;
				reset();
			} else {
				data.time = wrap(data.time, S, D);
				resetIfStopLooping();
			}
		} else {
			const long long n = bounce(data.time, 0.0f, D);
			data.direction = n % 2 != 0 ? AnimationDirection::Forward : AnimationDirection::Reverse;
			resetIfStopLooping();
		}
	} else if (seamless && (data.loopFlags & LoopFlag::LeavingLoop) == 0 && data.time < S) {
		if ((data.loopFlags & LoopFlag::StopLooping) != 0) {
			data.loopFlags |= LoopFlag::LeavingLoop;
		} else {
			data.time = wrap(data.time, S, D);
		}
	}
}

// ---------------------------------------------------------------------------------------------
// ModelAnimation

ModelAnimation::ModelAnimation(bool isInitialType, bool syncMultiplayer, bool canChangeState, ModelAnimationSet* set)
	: m_set(set), m_isInitialType(isInitialType), m_syncMultiplayer(syncMultiplayer), m_canChangeState(canChangeState),
	  m_timeFunction(stepTimeDefault)
{
}

void ModelAnimation::resetInstance(instance_data& data)
{
	data.time = 0.0f;
	data.state = AnimationState::Stopped;
	data.loopFlags = 0;
}

void ModelAnimation::start(polymodel_instance* pmi, AnimationDirection direction, bool forced, bool instant, bool pause,
	std::optional<float> startTime)
{
	if (pmi == nullptr) {
		return;
	}
	instance_data& data = m_instances[pmi->id];

	if (!startTime.has_value() && m_syncMultiplayer && (Game_mode & GM_MULTIPLAYER) != 0 && m_id != 0) {
		if (pmi->objnum >= 0 && pmi->objnum < MAX_OBJECTS) {
			send_animation_start(m_id, &Objects[pmi->objnum], 0, static_cast<int>(direction), forced, instant, pause);
		}
		if (!multiplayer_master()) {
			return;
		}
	}

	if (pause || (direction == AnimationDirection::Reverse && (m_flags & AnimationFlag::PauseOnReverse) != 0)) {
		if (data.state != AnimationState::Stopped && data.state != AnimationState::Recalculate) {
			data.state = AnimationState::Paused;
		}
		return;
	}
	if (data.state == AnimationState::Paused) {
		data.state = AnimationState::Running;
		return;
	}

	const float x = startTime.value_or(0.0f);
	SubmodelStateBuffer buffer;
	if (m_set != nullptr) {
		m_set->fillBaseStates(pmi, buffer);
	}
	auto& registry = animation_registry();
	const auto entry = registry.find(pmi->id);
	if (entry != registry.end()) {
		// The pose the running animations give; copied, since a step below may add to the list.
		const auto running = entry->second.animations;
		for (const auto& anim : running) {
			if (anim->m_root != nullptr) {
				anim->m_root->computeState(buffer, anim->getInstanceTime(pmi->id), pmi->id);
			}
		}
	}

	step(0.0f, pmi, buffer, false);
	instance_data& after = m_instances[pmi->id];
	after.state = AnimationState::Running;

	if (direction == AnimationDirection::Reverse) {
		after.time -= x;
		after.direction = AnimationDirection::Reverse;
		if (forced) {
			after.time = instant ? 0.0f : after.duration - x;
		}
	} else {
		after.time += x;
		after.direction = AnimationDirection::Forward;
		if (forced) {
			after.time = instant ? after.duration : x;
		}
	}

	if (m_isInitialType) {
		buffer.clear();
		if (m_set != nullptr) {
			m_set->fillBaseStates(pmi, buffer);
		}
		step(0.0f, pmi, buffer, false);
		if (m_set != nullptr) {
			m_set->applySubmodelStates(pmi, buffer);
		}
		for (auto& item : buffer) {
			if (item.second.modified && item.first != nullptr) {
				item.first->saveBaseState(pmi, true);
			}
		}
	}
}

AnimationState ModelAnimation::step(float frameTime, polymodel_instance* pmi, SubmodelStateBuffer& buffer, bool computeOnly)
{
	if (pmi == nullptr) {
		return AnimationState::Stopped;
	}
	const int id = pmi->id;
	instance_data& data = m_instances[id];
	float prevTime = data.time;

	if (computeOnly) {
		if (m_root != nullptr) {
			m_root->computeState(buffer, data.time, id);
		}
		return data.state;
	}

	bool rebuild = false;
	switch (data.state) {
	case AnimationState::Stopped:
		if (!m_isInitialType) {
			RegistryEntry& entry = animation_registry()[id];
			entry.set = m_set;
			entry.animations.push_back(shared_from_this());
		}
		rebuild = true;
		break;
	case AnimationState::Recalculate:
		rebuild = true;
		break;
	case AnimationState::Running:
		break;
	case AnimationState::Paused:
		dialogs_report_error(LOCATION, "Tried to play a paused animation without starting it. Get a coder.");
		return data.state;
	default:
		return data.state;
	}

	if (rebuild) {
		SubmodelStateBuffer base;
		if (m_set != nullptr) {
			m_set->fillBaseStates(pmi, base);
		}
		data.duration = 0.0f;
		if (m_root != nullptr) {
			m_root->prepare(buffer, base, pmi);
			data.duration = m_root->getDuration(id);
		}
		data.state = AnimationState::Running;
		data.direction = AnimationDirection::Forward;
		data.time = 0.0f;
		for (const auto& driver : m_startupDrivers) {
			driver(*this, data, pmi);
		}
		if ((m_flags & AnimationFlag::RandomStartingPhase) != 0) {
			int draw;
			float r;
			do {
				draw = Random::next();
				r = static_cast<float>(draw) * (1.0f / 2147483648.0f);
			} while (r >= 1.0f);
			data.time = r * data.duration;
			if ((m_flags & (AnimationFlag::Loop | AnimationFlag::AutoReverse)) != 0 &&
				(m_flags & AnimationFlag::ResetAtCompletion) == 0 && (draw & (1 << 30)) == 0) {
				data.direction = AnimationDirection::Reverse;
				prevTime = data.duration;
			}
		}
	}

	if (m_timeFunction) {
		m_timeFunction(*this, data, pmi, frameTime);
	}
	for (const auto& driver : m_propertyDrivers) {
		driver(*this, data, pmi);
	}
	if (m_root != nullptr) {
		m_root->computeState(buffer, data.time, id);
		const float newTime = data.time;
		const bool wrapped = (prevTime > newTime && data.direction == AnimationDirection::Forward) ||
							 (newTime > prevTime && data.direction == AnimationDirection::Reverse);
		if (wrapped) {
			m_root->fireEvents(buffer, 0.0f, std::min(prevTime, newTime), data.direction, id);
			m_root->fireEvents(buffer, std::max(prevTime, newTime), data.duration, data.direction, id);
		} else {
			m_root->fireEvents(buffer, std::min(prevTime, newTime), std::max(prevTime, newTime), data.direction, id);
		}
	}
	return data.state;
}

void ModelAnimation::forceRecalculate(polymodel_instance* pmi)
{
	if (!m_canChangeState) {
		dialogs_report_assertion("m_canChangeState", LOCATION,
			"Attempted to force recalculation of an animation that is not allowed to state-change!");
		return;
	}
	if (pmi == nullptr) {
		return;
	}
	m_instances[pmi->id].state = AnimationState::Recalculate;
}

float ModelAnimation::getInstanceTime(int pmi_id) const
{
	const auto it = m_instances.find(pmi_id);
	return it == m_instances.end() ? 0.0f : it->second.time;
}

void ModelAnimation::stop(int pmi_id, bool haltEffects)
{
	if (haltEffects && m_root != nullptr) {
		m_root->halt(pmi_id);
	}
	resetInstance(m_instances[pmi_id]);
}

void ModelAnimation::stopAll(polymodel_instance* pmi)
{
	auto& registry = animation_registry();
	if (pmi != nullptr) {
		const int id = pmi->id;
		const RegistryEntry entry = registry[id];
		for (const auto& anim : entry.animations) {
			if (anim->m_root != nullptr) {
				anim->m_root->halt(id);
			}
			anim->resetInstance(anim->m_instances[id]);
		}
		registry.erase(id);
		return;
	}
	for (auto& item : registry) {
		const int id = item.first;
		const bool exists = id >= 0 && id < model_instance_count() && Polygon_model_instances[static_cast<size_t>(id)] != nullptr;
		if (!exists) {
			continue;
		}
		for (const auto& anim : item.second.animations) {
			if (anim->m_root != nullptr) {
				anim->m_root->halt(id);
			}
			anim->resetInstance(anim->m_instances[id]);
		}
	}
	registry.clear();
}

void ModelAnimation::pruneRegistry()
{
	auto& registry = animation_registry();
	for (auto it = registry.begin(); it != registry.end();) {
		const int id = it->first;
		auto& list = it->second.animations;
		list.erase(std::remove_if(list.begin(), list.end(),
					   [id](const std::shared_ptr<ModelAnimation>& anim) {
						   const auto found = anim->m_instances.find(id);
						   return found == anim->m_instances.end() || found->second.state == AnimationState::Stopped;
					   }),
			list.end());
		it = list.empty() ? registry.erase(it) : std::next(it);
	}
}

} // namespace animation
