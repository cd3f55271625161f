// The animations of one model owner: their storage by trigger, shared submodel references,
// copying, the look-ups game code starts animations through, animation lists and moveables.

#include "model/animation/modelanimation.h"

#include "model/model.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "ship/ship.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace animation {

static std::string lower(std::string text)
{
	std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	return text;
}

// ---------------------------------------------------------------------------------------------
// Construction and copying

ModelAnimationSet::ModelAnimationSet(std::string name) : m_shipClassName(std::move(name)) {}

ModelAnimationSet::ModelAnimationSet(const ModelAnimationSet& other) : m_shipClassName(other.m_shipClassName)
{
	for (const auto& ref : other.m_submodels) {
		auto copy = ref->clone();
		// Base states stay; the index cache belongs to the source's models.
		copy->m_indexCache.clear();
		m_submodels.push_back(std::move(copy));
	}
	for (const auto& key : other.m_animations) {
		NamedAnimations& named = m_animations[key.first];
		for (const auto& trigger : key.second) {
			auto& list = named[trigger.first];
			for (const auto& anim : trigger.second) {
				auto copy = std::make_shared<ModelAnimation>(*anim);
				if (anim->m_root != nullptr) {
					copy->m_root.reset(anim->m_root->clone());
					copy->m_root->rebindSubmodels(this);
				}
				copy->m_set = this;
				list.push_back(std::move(copy));
			}
		}
	}
	m_moveables = other.m_moveables;
}

ModelAnimationSet::ModelAnimationSet(ModelAnimationSet&& other) noexcept
	: m_submodels(std::move(other.m_submodels)), m_shipClassName(std::move(other.m_shipClassName)),
	  m_animations(std::move(other.m_animations)), m_moveables(std::move(other.m_moveables))
{
	adoptAnimations();
}

ModelAnimationSet& ModelAnimationSet::operator=(const ModelAnimationSet& other)
{
	if (this != &other) {
		*this = ModelAnimationSet(other);
	}
	return *this;
}

ModelAnimationSet& ModelAnimationSet::operator=(ModelAnimationSet&& other) noexcept
{
	if (this != &other) {
		m_submodels = std::move(other.m_submodels);
		m_shipClassName = std::move(other.m_shipClassName);
		m_animations = std::move(other.m_animations);
		m_moveables = std::move(other.m_moveables);
		adoptAnimations();
	}
	return *this;
}

// Points moved animations and their segments at this set.
void ModelAnimationSet::adoptAnimations()
{
	for (auto& key : m_animations) {
		for (auto& trigger : key.second) {
			for (auto& anim : trigger.second) {
				anim->m_set = this;
				if (anim->m_root != nullptr) {
					anim->m_root->rebindSubmodels(this);
				}
			}
		}
	}
}

// ---------------------------------------------------------------------------------------------
// Storage

std::shared_ptr<ModelAnimationSubmodel> ModelAnimationSet::getSubmodel(const std::string& name)
{
	const std::string key = lower(name);
	for (const auto& ref : m_submodels) {
		if (!ref->m_isTurret && ref->m_name == key) {
			return ref;
		}
	}
	m_submodels.push_back(std::make_shared<ModelAnimationSubmodel>(key));
	return m_submodels.back();
}

std::shared_ptr<ModelAnimationSubmodel> ModelAnimationSet::getSubmodel(
	const std::string& name, const std::string& shipClassName, bool isArm)
{
	const std::string key = lower(name);
	for (const auto& ref : m_submodels) {
		if (!ref->m_isTurret || ref->m_name != key) {
			continue;
		}
		const auto* turret = static_cast<const ModelAnimationSubmodelTurret*>(ref.get());
		if (turret->m_shipClassName == shipClassName && turret->m_isArm == isArm) {
			return ref;
		}
	}
	m_submodels.push_back(std::make_shared<ModelAnimationSubmodelTurret>(key, isArm, shipClassName));
	return m_submodels.back();
}

std::shared_ptr<ModelAnimation> ModelAnimationSet::emplace(const std::shared_ptr<ModelAnimation>& animTemplate,
	const std::string& name, const std::string& triggerName, int type, int subtype, int id)
{
	auto anim = std::make_shared<ModelAnimation>(*animTemplate);
	anim->m_set = this;
	if (animTemplate->m_root != nullptr) {
		anim->m_root.reset(animTemplate->m_root->clone());
		anim->m_root->rebindSubmodels(this);
	}
	anim->m_id = id;
	anim->m_name = name;
	animation_id_map()[id] = anim;
	m_animations[{type, subtype}][triggerName].push_back(anim);
	return anim;
}

void ModelAnimationSet::setShipClassName(const std::string& name)
{
	const uint32_t change = fnv1a32(m_shipClassName) ^ fnv1a32(name);
	for (auto& key : m_animations) {
		for (auto& trigger : key.second) {
			for (auto& anim : trigger.second) {
				anim->m_id = static_cast<int>(static_cast<uint32_t>(anim->m_id) ^ change);
				animation_id_map()[anim->m_id] = anim;
			}
		}
	}
	m_shipClassName = name;
	for (auto& ref : m_submodels) {
		ref->setShipClassName(name);
	}
}

void ModelAnimationSet::clearInstanceData(polymodel_instance* pmi)
{
	if (pmi == nullptr) {
		return;
	}
	for (auto& ref : m_submodels) {
		ref->m_baseStates.erase(pmi->id);
	}
	for (auto& key : m_animations) {
		for (auto& trigger : key.second) {
			for (auto& anim : trigger.second) {
				anim->m_instances.erase(pmi->id);
			}
		}
	}
}

std::vector<ModelAnimationSet::TriggerEntry> ModelAnimationSet::listTriggers() const
{
	std::vector<TriggerEntry> result;
	for (const auto& key : m_animations) {
		for (const auto& trigger : key.second) {
			result.push_back({key.first.first, key.first.second, &trigger.first});
		}
	}
	return result;
}

std::vector<std::string> ModelAnimationSet::listMoveables() const
{
	std::vector<std::string> result;
	for (const auto& moveable : m_moveables) {
		result.push_back(moveable.first);
	}
	return result;
}

std::vector<std::string> ModelAnimationSet::listAnimationNames() const
{
	std::set<std::string> names;
	for (const auto& key : m_animations) {
		for (const auto& trigger : key.second) {
			for (const auto& anim : trigger.second) {
				names.insert(anim->m_name);
			}
		}
	}
	return {names.begin(), names.end()};
}

bool ModelAnimationSet::isEmpty() const
{
	return std::all_of(m_animations.begin(), m_animations.end(), [](const auto& key) { return key.second.empty(); });
}

// ---------------------------------------------------------------------------------------------
// Poses

void ModelAnimationSet::fillBaseStates(polymodel_instance* pmi, SubmodelStateBuffer& buffer)
{
	for (const auto& ref : m_submodels) {
		buffer[ref] = SubmodelStateEntry{ref->getBaseState(pmi), false};
	}
}

void ModelAnimationSet::applySubmodelStates(polymodel_instance* pmi, SubmodelStateBuffer& buffer)
{
	for (auto& item : buffer) {
		if (item.first == nullptr) {
			continue;
		}
		if (item.second.modified) {
			item.first->applyState(item.second.state, pmi);
		} else {
			auto found = item.first->findSubmodel(pmi);
			if (found.first != nullptr) {
				found.first->current_turn_rate = 0.0f;
			}
		}
	}
}

// ---------------------------------------------------------------------------------------------
// Look-ups

void ModelAnimationSet::appendEntry(AnimationList& list, int type, int subtype, const std::string* triggerName) const
{
	const auto key = m_animations.find({type, subtype});
	if (key == m_animations.end()) {
		return;
	}
	for (const auto& trigger : key->second) {
		if (triggerName != nullptr && trigger.first != *triggerName) {
			continue;
		}
		list.animations.insert(list.animations.end(), trigger.second.begin(), trigger.second.end());
	}
}

AnimationList ModelAnimationSet::getAll(polymodel_instance* pmi, int type, int subtype, bool strict) const
{
	AnimationList list;
	if (pmi == nullptr || pmi->id < 0) {
		return list;
	}
	list.pmi_id = pmi->id;
	appendEntry(list, type, subtype, nullptr);
	if (!strict && subtype != SUBTYPE_DEFAULT) {
		appendEntry(list, type, SUBTYPE_DEFAULT, nullptr);
	}
	return list;
}

AnimationList ModelAnimationSet::getAllByTriggerName(
	polymodel_instance* pmi, int type, const std::string& triggerName, int subtype) const
{
	AnimationList list;
	if (pmi == nullptr || pmi->id < 0) {
		return list;
	}
	list.pmi_id = pmi->id;
	appendEntry(list, type, subtype, &triggerName);
	if (subtype != SUBTYPE_DEFAULT) {
		appendEntry(list, type, SUBTYPE_DEFAULT, &triggerName);
	}
	return list;
}

AnimationList ModelAnimationSet::getAllFighterbay(polymodel_instance* pmi, unsigned int door) const
{
	AnimationList list;
	if (pmi == nullptr || pmi->id < 0) {
		return list;
	}
	list.pmi_id = pmi->id;
	const long long wanted = static_cast<long long>(door) + 1;
	for (const auto& key : m_animations) {
		if (key.first.first != DockBayDoor) {
			continue;
		}
		const long long s = key.first.second;
		if (s == SUBTYPE_DEFAULT || s == 0 || (s > 0 && s == wanted) || (s < 0 && s != -wanted)) {
			for (const auto& trigger : key.second) {
				list.animations.insert(list.animations.end(), trigger.second.begin(), trigger.second.end());
			}
		}
	}
	return list;
}

AnimationList ModelAnimationSet::getByTriggerText(polymodel_instance* pmi, int type, const std::string& text) const
{
	switch (type) {
	case OnSpawn:
	case Afterburner:
		return getAll(pmi, type, SUBTYPE_DEFAULT, false);
	case Docking_Stage1:
	case Docking_Stage2:
	case Docking_Stage3:
	case Docked: {
		if (pmi == nullptr || pmi->id < 0) {
			return {};
		}
		const int index = can_construe_as_integer(text.c_str()) ? std::atoi(text.c_str())
																: model_find_dock_index(model_get(pmi->model_num), text.c_str());
		// A text naming no dock point of the model has no dock name; the look-up has reported it.
		const char* dockName = model_get_dock_name(pmi->model_num, index);
		if (dockName == nullptr) {
			return {};
		}
		AnimationList list = getAllByTriggerName(pmi, type, lower(dockName), SUBTYPE_DEFAULT);
		list += getAllByTriggerName(pmi, type, "", SUBTYPE_DEFAULT);
		list += getAll(pmi, type, index, true);
		return list;
	}
	case PrimaryBank:
	case SecondaryBank:
	case PrimaryFired:
	case SecondaryFired:
		return getAll(pmi, type, std::atoi(text.c_str()), false);
	case DockBayDoor:
		return getAllFighterbay(pmi, static_cast<unsigned int>(std::atoi(text.c_str())));
	case TurretFiring:
	case Scripted:
	case TurretFired:
		return getAllByTriggerName(pmi, type, lower(text), SUBTYPE_DEFAULT);
	default:
		dialogs_report_warning(LOCATION, "Initial-type animations cannot be triggered by script/SEXP!");
		return {};
	}
}

// ---------------------------------------------------------------------------------------------
// Lists

bool AnimationList::start(AnimationDirection direction, bool forced, bool instant, bool pause) const
{
	if (pmi_id < 0) {
		return false;
	}
	polymodel_instance* pmi = model_get_instance(pmi_id);
	for (const auto& anim : animations) {
		anim->start(pmi, direction, forced, instant, pause);
	}
	return !animations.empty();
}

int AnimationList::getTime() const
{
	if (pmi_id < 0) {
		return 0;
	}
	float longest = 0.0f;
	for (const auto& anim : animations) {
		const auto it = anim->m_instances.find(pmi_id);
		if (it != anim->m_instances.end() && it->second.state != AnimationState::Stopped) {
			longest = std::max(longest, it->second.duration);
		}
	}
	return static_cast<int>(longest * 1000.0f);
}

void AnimationList::setSpeed(float speed) const
{
	if (pmi_id < 0) {
		return;
	}
	for (const auto& anim : animations) {
		anim->m_instances[pmi_id].speed = speed;
	}
}

void AnimationList::stopLooping() const
{
	if (pmi_id < 0) {
		return;
	}
	for (const auto& anim : animations) {
		anim->m_instances[pmi_id].loopFlags |= LoopFlag::StopLooping;
	}
}

AnimationList& AnimationList::operator+=(const AnimationList& rhs)
{
	HCO_ASSERT_MSG(pmi_id == rhs.pmi_id, "Tried to concatenate two AnimationLists of different model instances!");
	animations.insert(animations.end(), rhs.animations.begin(), rhs.animations.end());
	return *this;
}

AnimationList AnimationList::operator+(const AnimationList& rhs) const
{
	AnimationList result = *this;
	result += rhs;
	return result;
}

// ---------------------------------------------------------------------------------------------
// Moveables and ships

void ModelAnimationSet::initializeMoveables(polymodel_instance* pmi)
{
	for (auto& moveable : m_moveables) {
		moveable.second->initialize(this, pmi);
	}
}

bool ModelAnimationSet::updateMoveable(polymodel_instance* pmi, const std::string& name, const std::vector<std::any>& values)
{
	const auto it = m_moveables.find(lower(name));
	if (it == m_moveables.end()) {
		return false;
	}
	it->second->update(pmi, values);
	return true;
}

bool ModelAnimationSet::advanceMoveable(polymodel_instance* pmi, const std::string& name)
{
	const auto it = m_moveables.find(lower(name));
	if (it == m_moveables.end()) {
		return false;
	}
	if (pmi != nullptr) {
		const auto anim = it->second->m_instanceAnimations.find(pmi->id);
		if (anim != it->second->m_instanceAnimations.end()) {
			anim->second->start(pmi, AnimationDirection::Forward, true, true, false);
		}
	}
	return true;
}

void initializeShipAnimations(const ship* shipp)
{
	if (shipp == nullptr || shipp->ship_info_index < 0 || shipp->ship_info_index >= static_cast<int>(Ship_info.size())) {
		return;
	}
	ModelAnimationSet& set = Ship_info[static_cast<size_t>(shipp->ship_info_index)].animations;
	polymodel_instance* pmi =
		shipp->model_instance_num >= 0 ? model_get_instance(shipp->model_instance_num) : nullptr;
	if (pmi == nullptr) {
		return;
	}
	set.clearInstanceData(pmi);
	set.getAll(pmi, Initial, SUBTYPE_DEFAULT, false).start(AnimationDirection::Forward, true, true, false);
	set.initializeMoveables(pmi);
	set.getAll(pmi, OnSpawn, SUBTYPE_DEFAULT, false).start(AnimationDirection::Forward, false, false, false);
}

} // namespace animation
