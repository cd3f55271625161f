// Segments that wrap others: sounds played around an inner segment, particles emitted at one of
// its instants, and an inverse-kinematics chain turned by one rotation per link.

#include "model/animation/modelanimation_segments.h"

#include "math/ik_solver.h"
#include "model/model.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "particle/ParticleParse.h"
#include "sound/sound.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace animation {

// ---------------------------------------------------------------------------------------------
// Sound During

static AnimationSoundPlayer default_sound_player()
{
	AnimationSoundPlayer player;
	player.play = [](gamesnd_id id) { return snd_play(gamesnd_get_game_sound(id)); };
	player.playLooping = [](gamesnd_id id) { return snd_play_looping(gamesnd_get_game_sound(id)); };
	player.play3d = [](gamesnd_id id, const vec3d& position, float radius, bool looping) {
		return snd_play_3d(gamesnd_get_game_sound(id), &position, &Listener_position, radius, nullptr, looping ? 1 : 0,
			1.0f, 1);
	};
	player.stop = [](int handle) { snd_stop(handle); };
	player.isPlaying = [](int handle) { return snd_is_playing(handle); };
	player.enabled = []() { return Sound_enabled; };
	return player;
}

AnimationSoundPlayer& animation_sound_player()
{
	static AnimationSoundPlayer player = default_sound_player();
	return player;
}

void animation_sound_player_reset()
{
	animation_sound_player() = default_sound_player();
}

// The sound of the handle still plays, as far as a running sound layer can tell.
static bool sound_playing(int handle)
{
	const AnimationSoundPlayer& player = animation_sound_player();
	return handle != -1 && player.enabled() && player.isPlaying(handle);
}

ModelAnimationSegmentSoundDuring::ModelAnimationSegmentSoundDuring(std::shared_ptr<ModelAnimationSegment> segment,
	gamesnd_id start, gamesnd_id end, gamesnd_id loop, float radius, bool flipIfReversed, bool interruptPlaying,
	std::shared_ptr<ModelAnimationSubmodel> submodel, std::optional<vec3d> position)
	: m_segment(std::move(segment)), m_submodel(std::move(submodel)), m_position(position), m_radius(radius),
	  m_start(start), m_end(end), m_loop(loop), m_flipIfReversed(flipIfReversed), m_interruptPlaying(interruptPlaying)
{
}

ModelAnimationSegment* ModelAnimationSegmentSoundDuring::clone() const
{
	auto* copy = new ModelAnimationSegmentSoundDuring(*this);
	copy->m_segment.reset(m_segment->clone());
	return copy;
}

void ModelAnimationSegmentSoundDuring::prepare(
	SubmodelStateBuffer& current, SubmodelStateBuffer& base, polymodel_instance* pmi)
{
	m_segment->prepare(current, base, pmi);
	m_durations[pmi->id] = m_segment->getDuration(pmi->id);
}

void ModelAnimationSegmentSoundDuring::computeState(SubmodelStateBuffer& buffer, float time, int pmi_id)
{
	m_segment->computeState(buffer, time, pmi_id);
}

polymodel_instance* ModelAnimationSegmentSoundDuring::instanceOf(int pmi_id) const
{
	if (pmi_id < 0 || pmi_id >= model_instance_count()) {
		return nullptr;
	}
	return Polygon_model_instances[static_cast<size_t>(pmi_id)];
}

int ModelAnimationSegmentSoundDuring::playSound(gamesnd_id sound, int pmi_id, bool looping)
{
	AnimationSoundPlayer& player = animation_sound_player();
	polymodel_instance* pmi = instanceOf(pmi_id);
	if (m_submodel != nullptr && pmi != nullptr && pmi->objnum >= 0 && pmi->objnum < MAX_OBJECTS) {
		submodel_instance* smi = m_submodel->findSubmodel(pmi).first;
		const polymodel* pm = model_get(pmi->model_num);
		if (smi != nullptr && pm != nullptr) {
			const int submodel = static_cast<int>(smi - pmi->submodel.data());
			const object& obj = Objects[pmi->objnum];
			const vec3d local = m_position.value_or(vm_zero_vector);
			vec3d world;
			model_instance_local_to_global_point(&world, &local, pm, pmi, submodel, &obj.orient, &obj.pos);
			return player.play3d(sound, world, m_radius, looping);
		}
	}
	return looping ? player.playLooping(sound) : player.play(sound);
}

void ModelAnimationSegmentSoundDuring::playStartEnd(gamesnd_id sound, int pmi_id)
{
	instance_data& record = m_instances[pmi_id];
	if ((m_interruptPlaying || record.looping) && sound_playing(record.handle)) {
		animation_sound_player().stop(record.handle);
	}
	if (sound.isValid()) {
		record.handle = playSound(sound, pmi_id, false);
		record.looping = false;
	}
}

void ModelAnimationSegmentSoundDuring::fireEvents(
	SubmodelStateBuffer& buffer, float from, float to, AnimationDirection direction, int pmi_id)
{
	const float d = m_segment->getDuration(pmi_id);
	const bool flip = m_flipIfReversed && direction == AnimationDirection::Reverse;
	if (from <= 0.0f && 0.0f <= to) {
		playStartEnd(flip ? m_end : m_start, pmi_id);
	}
	if (from > 0.0f && to < d && m_loop.isValid()) {
		instance_data& record = m_instances[pmi_id];
		if (!sound_playing(record.handle)) {
			record.handle = playSound(m_loop, pmi_id, true);
			record.looping = true;
		}
	}
	if (from <= d && d <= to) {
		playStartEnd(flip ? m_start : m_end, pmi_id);
	}
	m_segment->fireEvents(buffer, from, to, direction, pmi_id);
}

void ModelAnimationSegmentSoundDuring::rebindSubmodels(ModelAnimationSet* set)
{
	m_segment->rebindSubmodels(set);
}

void ModelAnimationSegmentSoundDuring::halt(int pmi_id)
{
	instance_data& record = m_instances[pmi_id];
	if ((m_interruptPlaying || record.looping) && sound_playing(record.handle)) {
		animation_sound_player().stop(record.handle);
		record = instance_data{};
	}
	m_segment->halt(pmi_id);
}

std::shared_ptr<ModelAnimationSegment> ModelAnimationSegmentSoundDuring::parse(ModelAnimationParseHelper* data)
{
	auto submodel = parseSubmodelReference();
	if (submodel == nullptr) {
		submodel = data->m_parentSubmodel;
	}
	gamesnd_id start, loop, end;
	gamesnd_parse_game_sound("+Start:", &start);
	gamesnd_parse_game_sound("+Loop:", &loop);
	gamesnd_parse_game_sound("+End:", &end);
	float radius = 0.0f;
	if (optional_string("+Radius:")) {
		stuff_float(&radius);
	}
	std::optional<vec3d> position;
	if (optional_string("+Position:")) {
		vec3d p{};
		stuff_vec3d(&p);
		if (submodel == nullptr) {
			error_display(1, "Supplied sound position for animation but no parent submodel. Cannot play sound as 3D "
							 "without attachment to submodel.");
		} else {
			position = p;
		}
	}
	const bool flip = optional_string("+Flip When Reversed") != 0;
	const bool interrupt = optional_string("+Don't Interrupt Playing Sounds") == 0;
	auto inner = parseSegment(data);
	if (inner == nullptr) {
		// Nothing to play the sounds around.
		return nullptr;
	}
	return std::make_shared<ModelAnimationSegmentSoundDuring>(
		inner, start, end, loop, radius, flip, interrupt, submodel, position);
}

// ---------------------------------------------------------------------------------------------
// Particles During

ModelAnimationSegmentParticlesDuring::ModelAnimationSegmentParticlesDuring(std::shared_ptr<ModelAnimationSegment> segment,
	particle::ParticleEffectHandle effect, float atTime, std::shared_ptr<ModelAnimationSubmodel> submodel,
	std::optional<vec3d> position, std::optional<matrix> orientation, std::optional<AnimationDirection> limitDirection)
	: m_segment(std::move(segment)), m_submodel(std::move(submodel)), m_position(position), m_orientation(orientation),
	  m_limitDirection(limitDirection), m_effect(effect), m_atTime(atTime)
{
}

ModelAnimationSegment* ModelAnimationSegmentParticlesDuring::clone() const
{
	auto* copy = new ModelAnimationSegmentParticlesDuring(*this);
	copy->m_segment.reset(m_segment->clone());
	return copy;
}

void ModelAnimationSegmentParticlesDuring::prepare(
	SubmodelStateBuffer& current, SubmodelStateBuffer& base, polymodel_instance* pmi)
{
	m_segment->prepare(current, base, pmi);
	m_durations[pmi->id] = m_segment->getDuration(pmi->id);
}

void ModelAnimationSegmentParticlesDuring::computeState(SubmodelStateBuffer& buffer, float time, int pmi_id)
{
	m_segment->computeState(buffer, time, pmi_id);
}

void ModelAnimationSegmentParticlesDuring::emit(int pmi_id)
{
	if (!m_effect.isValid()) {
		return;
	}
	particle::ParticleManager* manager = particle::ParticleManager::get();
	if (manager == nullptr) {
		return;
	}
	particle::ParticleSource* source = &manager->createSource(m_effect);
	if (source == nullptr) {
		return;
	}
	const matrix orientation = m_orientation.value_or(vm_identity_matrix);
	const vec3d position = m_position.value_or(vm_zero_vector);
	polymodel_instance* pmi =
		pmi_id >= 0 && pmi_id < model_instance_count() ? Polygon_model_instances[static_cast<size_t>(pmi_id)] : nullptr;
	const int objnum = pmi != nullptr ? pmi->objnum : -1;
	submodel_instance* smi = nullptr;
	if (objnum >= 0 && objnum < MAX_OBJECTS && m_submodel != nullptr) {
		smi = m_submodel->findSubmodel(pmi).first;
	}
	if (smi != nullptr) {
		const int submodel = static_cast<int>(smi - pmi->submodel.data());
		source->setHost(std::make_unique<particle::EffectHostSubmodel>(&Objects[objnum], submodel, position, orientation));
	} else if (objnum < 0 || objnum >= MAX_OBJECTS) {
		source->setHost(std::make_unique<particle::EffectHostVector>(position, orientation, vm_zero_vector));
	} else {
		source->setHost(std::make_unique<particle::EffectHostObject>(&Objects[objnum], position, orientation, true));
	}
	source->finishCreation();
}

void ModelAnimationSegmentParticlesDuring::fireEvents(
	SubmodelStateBuffer& buffer, float from, float to, AnimationDirection direction, int pmi_id)
{
	const float d = m_segment->getDuration(pmi_id);
	const float t = std::min(std::max(m_atTime, 0.0f), d);
	if (from <= t && t <= to && (!m_limitDirection.has_value() || *m_limitDirection == direction)) {
		emit(pmi_id);
	}
	m_segment->fireEvents(buffer, from, to, direction, pmi_id);
}

void ModelAnimationSegmentParticlesDuring::rebindSubmodels(ModelAnimationSet* set)
{
	m_segment->rebindSubmodels(set);
}

void ModelAnimationSegmentParticlesDuring::halt(int pmi_id)
{
	m_segment->halt(pmi_id);
}

std::shared_ptr<ModelAnimationSegment> ModelAnimationSegmentParticlesDuring::parse(ModelAnimationParseHelper* data)
{
	auto submodel = parseSubmodelReference();
	if (submodel == nullptr) {
		submodel = data->m_parentSubmodel;
	}
	required_string("+Effect:");
	const particle::ParticleEffectHandle effect = particle::particle_parse_effect_name(data->m_animationName.c_str());
	required_string("+At Time:");
	float atTime = 0.0f;
	stuff_float(&atTime);
	std::optional<vec3d> position;
	std::optional<matrix> orientation;
	std::optional<AnimationDirection> limit;
	if (optional_string("+Position:")) {
		vec3d p{};
		stuff_vec3d(&p);
		position = p;
	}
	if (optional_string("+Orientation:")) {
		pbh_angles a{};
		stuff_angles_degrees(&a);
		matrix m;
		vm_matrix_from_pbh(&m, &a);
		orientation = m;
	}
	if (optional_string("+Limit Direction:")) {
		char word[NAME_LENGTH];
		stuff_string(word, F_NAME, NAME_LENGTH);
		if (strcasecmp(word, "FWD") == 0) {
			limit = AnimationDirection::Forward;
		} else if (strcasecmp(word, "RWD") == 0) {
			limit = AnimationDirection::Reverse;
		}
	}
	auto inner = parseSegment(data);
	if (inner == nullptr) {
		return nullptr;
	}
	return std::make_shared<ModelAnimationSegmentParticlesDuring>(
		inner, effect, atTime, submodel, position, orientation, limit);
}

// ---------------------------------------------------------------------------------------------
// Inverse kinematics

ModelAnimationSegmentIK::ModelAnimationSegmentIK(const vec3d& targetPosition, std::optional<matrix> targetOrientation)
	: m_targetPosition(targetPosition), m_targetOrientation(targetOrientation),
	  m_segment(std::make_shared<ModelAnimationSegmentParallel>())
{
}

void ModelAnimationSegmentIK::addLink(std::shared_ptr<ModelAnimationSubmodel> submodel,
	std::shared_ptr<ik_constraint> constraint, std::shared_ptr<ModelAnimationSegmentRotation> rotation)
{
	m_segment->addSegment(rotation);
	m_chain.push_back({std::move(submodel), std::move(constraint), std::move(rotation)});
}

ModelAnimationSegment* ModelAnimationSegmentIK::clone() const
{
	auto* copy = new ModelAnimationSegmentIK(*this);
	copy->m_segment.reset(static_cast<ModelAnimationSegmentParallel*>(m_segment->clone()));
	for (size_t i = 0; i < copy->m_chain.size() && i < copy->m_segment->m_segments.size(); ++i) {
		copy->m_chain[i].rotation =
			std::static_pointer_cast<ModelAnimationSegmentRotation>(copy->m_segment->m_segments[i]);
	}
	return copy;
}

void ModelAnimationSegmentIK::prepare(SubmodelStateBuffer& current, SubmodelStateBuffer& base, polymodel_instance* pmi)
{
	const int id = pmi->id;
	m_durations[id] = 0.0f;
	m_segment->m_durations.erase(id);
	const polymodel* pm = model_get(pmi->model_num);
	// The solver needs a chain of at least two links, each a submodel of this model.
	if (pm == nullptr || m_chain.size() < 2) {
		outwnd_log("IK chain of %d links cannot be solved; the segment is skipped.\n", static_cast<int>(m_chain.size()));
		return;
	}
	ik_solver_fabrik solver(0.01f, 0.05f);
	const bsp_info* previous = nullptr;
	for (const chain_link& link : m_chain) {
		bsp_info* sm = link.submodel != nullptr ? link.submodel->findSubmodel(pmi).second : nullptr;
		if (sm == nullptr) {
			outwnd_log("IK chain link %s is not a submodel of model %s; the segment is skipped.\n",
				link.submodel != nullptr ? link.submodel->m_name.c_str() : "<none>", pm->filename);
			return;
		}
		if (previous != nullptr && sm->parent != static_cast<int>(previous - pm->submodel.get())) {
			dialogs_report_error(LOCATION,
				"Tried to perform IK on a non-continuous chain. Submodel %s must be an immediate child of the previous "
				"chain-link's submodel %s.",
				sm->name, previous->name);
			return;
		}
		static const ik_constraint unconstrained;
		solver.m_nodes.emplace_back(sm, link.constraint != nullptr ? link.constraint.get() : &unconstrained);
		previous = sm;
	}
	solver.solve(m_targetPosition, m_targetOrientation.has_value() ? &*m_targetOrientation : nullptr);
	for (size_t i = 0; i < m_chain.size(); ++i) {
		pbh_angles angles{};
		vm_pbh_from_matrix_asin(&angles, &solver.m_nodes[i].rot);
		m_chain[i].rotation->m_targetAngle = angles;
	}
	m_segment->prepare(current, base, pmi);
	m_durations[id] = m_segment->getDuration(id);
}

void ModelAnimationSegmentIK::computeState(SubmodelStateBuffer& buffer, float time, int pmi_id)
{
	// A chain that could not be solved for the instance moves nothing.
	if (m_segment->m_durations.count(pmi_id) == 0) {
		return;
	}
	m_segment->computeState(buffer, time, pmi_id);
}

void ModelAnimationSegmentIK::rebindSubmodels(ModelAnimationSet* set)
{
	m_segment->rebindSubmodels(set);
	for (chain_link& link : m_chain) {
		link.submodel = rebindSubmodel(link.submodel, set);
	}
}

std::vector<ParsedChainLink> parse_chain_links(ModelAnimationParseHelper* data)
{
	std::vector<ParsedChainLink> links;
	while (optional_string("$Chain Link:")) {
		ParsedChainLink link;
		link.submodel = parseSubmodelReference();
		if (link.submodel == nullptr && data != nullptr) {
			link.submodel = data->m_parentSubmodel;
			if (link.submodel == nullptr) {
				error_display(1, "IK chain link has no target submodel!");
			}
		}
		if (optional_string("+Acceleration:")) {
			pbh_angles a{};
			stuff_angles_degrees(&a);
			link.acceleration = a;
		}
		if (optional_string("+Constraint:")) {
			switch (required_string_one_of(2, "Window", "Hinge")) {
			case 0: {
				required_string("Window");
				required_string("+Window Size:");
				pbh_angles window{};
				stuff_angles_degrees(&window);
				link.constraint = std::make_shared<ik_constraint_window>(window);
				break;
			}
			case 1: {
				required_string("Hinge");
				required_string("+Axis:");
				vec3d axis{};
				stuff_vec3d(&axis);
				vec3d unit;
				vm_normalize_into(&unit, &axis);
				link.constraint = std::make_shared<ik_constraint_hinge>(unit);
				break;
			}
			default:
				dialogs_report_error(LOCATION, "IK constraint of unknown type specified!");
				break;
			}
		}
		if (link.constraint == nullptr) {
			link.constraint = std::make_shared<ik_constraint>();
		}
		links.push_back(std::move(link));
	}
	return links;
}

std::shared_ptr<ModelAnimationSegment> ModelAnimationSegmentIK::parse(ModelAnimationParseHelper* data)
{
	required_string("+Target Position:");
	vec3d target{};
	stuff_vec3d(&target);
	std::optional<matrix> orientation;
	if (optional_string("+Target Orientation:")) {
		pbh_angles a{};
		stuff_angles_degrees(&a);
		matrix m;
		vm_matrix_from_pbh(&m, &a);
		orientation = m;
	}
	required_string("+Time:");
	float time = 0.0f;
	stuff_float(&time);
	auto segment = std::make_shared<ModelAnimationSegmentIK>(target, orientation);
	for (ParsedChainLink& link : parse_chain_links(data)) {
		const pbh_angles zero{0.0f, 0.0f, 0.0f};
		auto rotation = std::make_shared<ModelAnimationSegmentRotation>(link.submodel, zero, std::nullopt, time,
			link.acceleration, ModelAnimationTargetMode::Absolute);
		segment->addLink(link.submodel, link.constraint, rotation);
	}
	return segment;
}

} // namespace animation
