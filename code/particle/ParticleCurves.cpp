#include "particle/ParticleCurves.h"

#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "object/object.h"
#include "particle/EffectHost.h"
#include "particle/ParticleEffect.h"
#include "particle/ParticleSource.h"
#include "particle/particle.h"
#include "ship/ship.h"

#include <bitset>
#include <climits>
#include <cmath>
#include <limits>

namespace particle {

const char* const ParticleCurvesKind::input_names[] = {"Age", "Lifetime", "Radius", "Apparent Size", "Velocity",
	"Parent Object Hitpoints", "Parent Ship Hitpoints Fraction", "Parent Object Shield", "Parent Ship Shield Fraction",
	"Parent Ship AB Fuel Left", "Parent Ship Countermeasures Left", "Parent Ship Weapon Energy Left",
	"Parent Ship ETS Engines", "Parent Ship ETS Shields", "Parent Ship ETS Weapons", "Parent Ship EMP Intensity",
	"Parent Ship Time Until Explosion", "Post-Curves Velocity"};

const modular_curve_output_name ParticleCurvesKind::output_names[] = {{"Velocity Mult", 0}, {"Velocity", 0},
	{"Radius Mult", 1}, {"Radius", 1}, {"Length Mult", 2}, {"Anim State", 3}, {"Light Radius Mult", 4},
	{"Light Source Radius Mult", 5}, {"Light Intensity Mult", 6}, {"Light R Mult", 7}, {"Light G Mult", 8},
	{"Light B Mult", 9}, {"Light Cone Angle Mult", 10}, {"Light Cone Inner Angle Mult", 11}};
const size_t ParticleCurvesKind::num_output_names =
	sizeof(ParticleCurvesKind::output_names) / sizeof(ParticleCurvesKind::output_names[0]);

const char* const SourceCurvesKind::input_names[] = {"Trigger Radius", "Trigger Velocity", "Host Radius",
	"Host Velocity", "Effects Running", "Total Particle Count", "Particle Detail Level", "Particle Usage Score",
	"Nebula Detail Level", "Nebula Usage Score", "Host Object Hitpoints", "Host Ship Hitpoints Fraction",
	"Host Object Shield", "Host Ship Shield Fraction", "Host Ship AB Fuel Left", "Host Ship Countermeasures Left",
	"Host Ship Weapon Energy Left", "Host Ship ETS Engines", "Host Ship ETS Shields", "Host Ship ETS Weapons",
	"Host Ship EMP Intensity", "Host Ship Time Until Explosion", "Spawntime Left", "Life Left", "Time Running",
	"Pixel Size At Emitter", "Apparent Size At Emitter"};

const modular_curve_output_name SourceCurvesKind::output_names[] = {{"Particle Number Mult", 0},
	{"Particle Frequency Mult", 1}, {"Radius Mult", 2}, {"Length Mult", 3}, {"Lifetime Mult", 4},
	{"Source Duration Mult", 5}, {"Velocity Volume Mult", 6}, {"Velocity Inherit Mult", 7},
	{"Velocity Position Inherit Mult", 8}, {"Velocity Orientation Inherit Mult", 9}, {"Velocity Noise Mult", 10},
	{"Velocity Noise Time Mult", 11}, {"Velocity Noise Seed", 12}, {"Spawn Position Noise Mult", 13},
	{"Spawn Position Noise Time Mult", 14}, {"Spawn Position Noise Seed", 15}};
const size_t SourceCurvesKind::num_output_names =
	sizeof(SourceCurvesKind::output_names) / sizeof(SourceCurvesKind::output_names[0]);

const char* const Volume_curve_input_names[28] = {"Trigger Radius", "Trigger Velocity", "Host Radius",
	"Host Velocity", "Effects Running", "Total Particle Count", "Particle Detail Level", "Particle Usage Score",
	"Nebula Detail Level", "Nebula Usage Score", "Host Object Hitpoints", "Host Ship Hitpoints Fraction",
	"Host Object Shield", "Host Ship Shield Fraction", "Host Ship AB Fuel Left", "Host Ship Countermeasures Left",
	"Host Ship Weapon Energy Left", "Host Ship ETS Engines", "Host Ship ETS Shields", "Host Ship ETS Weapons",
	"Host Ship EMP Intensity", "Host Ship Time Until Explosion", "Spawntime Left", "Life Left", "Time Running",
	"Pixel Size At Emitter", "Apparent Size At Emitter", "Fraction Particles Spawned"};

#define VOLUME_OUTPUTS(KIND, ...)                                                                                    \
	const modular_curve_output_name KIND::output_names[] = {__VA_ARGS__};                                            \
	const size_t KIND::num_output_names = sizeof(KIND::output_names) / sizeof(KIND::output_names[0]);

VOLUME_OUTPUTS(ConeVolumeCurves, {"Deviation Mult", 0}, {"Length Mult", 1}, {"Offset Rotate Around Fvec", 2},
	{"Point To Rotate Around Fvec", 3})
VOLUME_OUTPUTS(PointVolumeCurves, {"Offset Rotate Around Fvec", 0}, {"Point To Rotate Around Fvec", 1})
VOLUME_OUTPUTS(SpheroidVolumeCurves, {"Bias Mult", 0}, {"Stretch Mult", 1}, {"Radius Mult", 2},
	{"Offset Rotate Around Fvec", 3}, {"Point To Rotate Around Fvec", 4})
VOLUME_OUTPUTS(RingVolumeCurves, {"Radius Mult", 0}, {"Offset Rotate Around Fvec", 1},
	{"Point To Rotate Around Fvec", 2})
VOLUME_OUTPUTS(ModelSurfaceVolumeCurves, {"Scale Mult", 0}, {"Offset Rotate Around Fvec", 1},
	{"Point To Rotate Around Fvec", 2})
// The cuboid's one output has no table name: only code fills it.
const modular_curve_output_name LegacyCuboidVolumeCurves::output_names[] = {{"", 0}};
const size_t LegacyCuboidVolumeCurves::num_output_names = 0;

#undef VOLUME_OUTPUTS

namespace {

// The object and ship inputs share one reading for particles (their own parent) and sources
// (their host's parent); `first` is the index of "Hitpoints" in the family's list.
float object_input(size_t offset, const EffectAttachment& attachment)
{
	if (attachment.kind() != EffectAttachment::Kind::Object || attachment.objnum() < 0 ||
		attachment.objnum() >= MAX_OBJECTS) {
		return 1.0f;
	}
	const object& obj = Objects[attachment.objnum()];
	const ship* shipp = obj.type == OBJ_SHIP && obj.instance >= 0 && obj.instance < MAX_SHIPS ? &Ships[obj.instance]
	                                                                                        : nullptr;
	float shield = 0.0f;
	for (const float quadrant : obj.shield_quadrant) {
		shield += quadrant;
	}
	switch (offset) {
	case 0:
		return obj.hull_strength;
	case 1:
		if (shipp == nullptr) {
			return obj.hull_strength;
		}
		return shipp->ship_max_hull_strength == 0.0f ? 1.0f : obj.hull_strength / shipp->ship_max_hull_strength;
	case 2:
		return shield;
	case 3:
		if (shipp == nullptr) {
			return shield;
		}
		return shipp->ship_max_shield_strength == 0.0f ? 1.0f : shield / shipp->ship_max_shield_strength;
	}
	if (shipp == nullptr) {
		return offset >= 7 && offset <= 9 ? 1.0f / 12.0f : 1.0f;
	}
	switch (offset) {
	case 4:
		return shipp->afterburner_fuel;
	case 5:
		return static_cast<float>(shipp->cmeasure_count);
	case 6:
		return shipp->weapon_energy;
	case 7:
		return static_cast<float>(shipp->engine_recharge_index) / 12.0f;
	case 8:
		return static_cast<float>(shipp->shield_recharge_index) / 12.0f;
	case 9:
		return static_cast<float>(shipp->weapon_recharge_index) / 12.0f;
	case 10:
		return shipp->emp_intensity;
	case 11:
		if (shipp->final_death_time == 1) {
			return 0.0f;
		}
		if (shipp->final_death_time <= 0) {
			return static_cast<float>(INT_MAX);
		}
		return static_cast<float>(timestamp_until(game_timestamp(shipp->final_death_time)));
	}
	return 1.0f;
}

const SourceTiming* timing_of(const SourceCurveContext& context)
{
	if (context.source == nullptr) {
		return nullptr;
	}
	const auto& timing = context.source->getTiming();
	// A temporary source (the scripting layer's) has no timing: the caller gets time 0.
	return context.subeffect < timing.size() ? &timing[context.subeffect] : nullptr;
}

float apparent(float pixels)
{
	return gr_screen.max_w == 0 ? 1.0f : pixels / static_cast<float>(gr_screen.max_w);
}

} // namespace

float effects_running_fraction(uint64_t running_mask, size_t subeffect_count)
{
	if (subeffect_count == 0) {
		return 1.0f;
	}
	// Only the bits of sub-effects that exist count; the mask starts with all 64 set.
	const size_t bits = subeffect_count < 64 ? subeffect_count : 64;
	const uint64_t relevant = bits == 64 ? running_mask : running_mask & ((uint64_t(1) << bits) - 1);
	return static_cast<float>(std::bitset<64>(relevant).count()) / static_cast<float>(subeffect_count);
}

float ParticleCurvesKind::grab(size_t input, const ParticleCurveContext& context)
{
	if (context.part == nullptr) {
		return 1.0f;
	}
	const particle& part = *context.part;
	switch (input) {
	case 0:
		return part.age;
	case 1:
		if (part.max_life == 0.0f) {
			return 1.0f;
		}
		if (std::isinf(part.max_life)) {
			return 0.0f;
		}
		return part.age / part.max_life;
	case 2:
		return part.radius;
	case 3:
		return apparent(get_pixel_size(part));
	case 4:
		return vm_vec_length(&part.velocity);
	case 17:
		return context.speed;
	default:
		if (input >= 5 && input <= 16) {
			return object_input(input - 5, part.attached_objnum);
		}
		return modular_curve_no_grabber(input);
	}
}

float source_curve_input(size_t input, const SourceCurveContext& context)
{
	const ParticleSource* source = context.source;
	const EffectHost* host = source != nullptr ? source->getHost() : nullptr;
	switch (input) {
	case 0:
		return source != nullptr ? source->getTriggerRadius().value_or(1.0f) : 1.0f;
	case 1:
		return source != nullptr ? source->getTriggerVelocity().value_or(1.0f) : 1.0f;
	case 2:
		return host != nullptr ? host->getHostRadius() : 1.0f;
	case 3:
		return host != nullptr ? host->getVelocityMagnitude() : 1.0f;
	case 4:
		if (source == nullptr || !source->getEffectHandle().isValid()) {
			return 1.0f;
		}
		return effects_running_fraction(source->getRunningMask(), source->getEffect().size());
	case 5:
		return static_cast<float>(get_particle_count());
	case 6:
		return static_cast<float>(Detail.num_particles);
	case 7:
		return Detail.num_particles == 0 ? 1.0f
		                                 : static_cast<float>(get_particle_count()) / static_cast<float>(Detail.num_particles);
	case 8:
		return static_cast<float>(Detail.nebula_detail);
	case 9:
		return Detail.nebula_detail == 0 ? 1.0f
		                                 : static_cast<float>(get_particle_count()) / static_cast<float>(Detail.nebula_detail);
	case 22: {
		const SourceTiming* t = timing_of(context);
		return t == nullptr ? 0.0f : static_cast<float>(t->m_endTimestamp - t->m_nextTimestamp) / 1000.0f;
	}
	case 23: {
		const SourceTiming* t = timing_of(context);
		if (t == nullptr) {
			return 0.0f;
		}
		const int whole = t->m_endTimestamp - t->m_startTimestamp;
		// A sub-effect that ends when it starts has no life to speak of: none is left.
		return whole == 0 ? 0.0f : static_cast<float>(t->m_endTimestamp - t->m_nextTimestamp) / static_cast<float>(whole);
	}
	case 24: {
		const SourceTiming* t = timing_of(context);
		return t == nullptr ? 0.0f : static_cast<float>(t->m_nextTimestamp - t->m_startTimestamp) / 1000.0f;
	}
	case 25:
	case 26: {
		if (source == nullptr || !source->getEffectHandle().isValid()) {
			return 1.0f;
		}
		const auto& list = source->getEffect();
		if (context.subeffect >= list.size()) {
			return 1.0f;
		}
		const float pixels = list[context.subeffect].getPixelSize(context.position);
		return input == 25 ? pixels : apparent(pixels);
	}
	default:
		if (input >= 10 && input <= 21) {
			return object_input(input - 10, host != nullptr && host->isValid() ? host->getAttachment() : EffectAttachment());
		}
		return modular_curve_no_grabber(input);
	}
}

float SourceCurvesKind::grab(size_t input, const SourceCurveContext& context)
{
	return source_curve_input(input, context);
}

float volume_curve_input(size_t input, const VolumeCurveContext& context)
{
	if (input == 27) {
		return context.fraction;
	}
	return source_curve_input(input, context.source);
}

} // namespace particle
