// --dump particles: every particle effect list with its sub-effects, volumes and curve entries.
// --particles FILE: runs one operation per line and prints each result:
//   seed N | detail D | spawn EFFECT X Y Z | particles [ARG] | kill-all
// "spawn" makes a source with a fixed host at the point, finishes it and processes each
// sub-effect once at t = 0; run it with --game-mode so that effects have their bitmaps.

#include "probe.h"

#include "bmpman/bmpman.h"
#include "debugconsole/console.h"
#include "globalincs/systemvars.h"
#include "math/curve.h"
#include "particle/ParticleManager.h"
#include "particle/ParticleVolume.h"
#include "particle/particle.h"
#include "utils/Random.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace {

using particle::ParticleEffect;

json_t* real(float value)
{
	return std::isfinite(value) ? json_real(static_cast<double>(value)) : json_null();
}

json_t* vec(const vec3d& v)
{
	return json_pack("[ooo]", real(v.x), real(v.y), real(v.z));
}

json_t* range(const RandomRange& r)
{
	return json_pack("{s:o,s:o}", "min", real(r.min_value()), "max", real(r.max_value()));
}

json_t* optional_range(const std::optional<RandomRange>& r)
{
	return r.has_value() ? range(*r) : json_null();
}

json_t* optional_vec(const std::optional<vec3d>& v)
{
	return v.has_value() ? vec(*v) : json_null();
}

template <typename Kind>
json_t* curves(const modular_curve_set<Kind>& set)
{
	json_t* list = json_array();
	for (size_t output = 0; output < Kind::num_outputs; ++output) {
		for (const modular_curve_entry& entry : set.outputs[output]) {
			const char* curve = entry.curve >= 0 && static_cast<size_t>(entry.curve) < Curves.size()
			                        ? Curves[entry.curve].name.c_str()
			                        : nullptr;
			json_array_append_new(list,
				json_pack("{s:s,s:I,s:o,s:o,s:o,s:b}", "input", Kind::input_names[entry.input], "output",
					static_cast<json_int_t>(output), "curve", curve != nullptr ? json_string(curve) : json_null(),
					"scaling", range(entry.scaling), "translation", range(entry.translation), "wraparound",
					entry.wraparound));
		}
	}
	return list;
}

json_t* placement(const particle::ParticleVolume& volume, json_t* entry)
{
	json_object_set_new(entry, "position_offset", optional_vec(volume.m_positionOffset));
	json_object_set_new(entry, "point_towards", optional_vec(volume.m_pointTowards));
	return entry;
}

json_t* volume(const std::shared_ptr<particle::ParticleVolume>& v)
{
	using namespace particle;
	if (v == nullptr) {
		return json_null();
	}
	if (auto* cone = dynamic_cast<const ConeVolume*>(v.get())) {
		return placement(*v, json_pack("{s:s,s:o,s:o,s:o}", "kind", "Cone", "deviation", range(cone->m_deviation),
								 "length", range(cone->m_length), "curves", curves(cone->m_curves)));
	}
	if (auto* point = dynamic_cast<const PointVolume*>(v.get())) {
		return placement(*v, json_pack("{s:s,s:o}", "kind", "Point", "curves", curves(point->m_curves)));
	}
	if (auto* spheroid = dynamic_cast<const SpheroidVolume*>(v.get())) {
		return placement(*v, json_pack("{s:s,s:o,s:o,s:o,s:o}", "kind", "Spheroid", "bias", real(spheroid->m_bias),
								 "stretch", real(spheroid->m_stretch), "radius", real(spheroid->m_radius), "curves",
								 curves(spheroid->m_curves)));
	}
	if (auto* ring = dynamic_cast<const RingVolume*>(v.get())) {
		return placement(*v, json_pack("{s:s,s:o,s:b,s:o}", "kind", "Ring", "radius", real(ring->m_radius), "on_edge",
								 ring->m_onEdge, "curves", curves(ring->m_curves)));
	}
	if (auto* surface = dynamic_cast<const ModelSurfaceVolume*>(v.get())) {
		return placement(*v, json_pack("{s:s,s:o,s:o}", "kind", "ModelSurface", "scale", range(surface->m_scale),
								 "curves", curves(surface->m_curves)));
	}
	return json_pack("{s:s}", "kind", "LegacyAACuboid");
}

json_t* bitmap_names(const std::vector<int>& handles)
{
	json_t* list = json_array();
	for (int handle : handles) {
		char name[MAX_FILENAME_LEN] = "";
		if (handle > 0 || (handle == 0 && bm_is_valid(0))) {
			bm_get_filename(handle, name);
		}
		json_array_append_new(list, json_string(name));
	}
	return list;
}

json_t* subeffect(const ParticleEffect& e)
{
	json_t* entry = json_object();
	json_object_set_new(entry, "name", json_string(e.m_name.c_str()));
	json_object_set_new(entry, "index", json_integer(static_cast<json_int_t>(e.m_listIndex)));
	json_object_set_new(entry, "duration_kind", json_integer(static_cast<int>(e.m_duration)));
	json_object_set_new(entry, "rotation_type", json_integer(static_cast<int>(e.m_rotation_type)));
	json_object_set_new(entry, "direction", json_integer(static_cast<int>(e.m_direction)));
	json_object_set_new(entry, "velocity_scaling", json_integer(static_cast<int>(e.m_velocity_scaling)));
	json_object_set_new(entry, "bitmaps", bitmap_names(e.m_bitmap_list));
	json_object_set_new(entry, "has_lifetime", json_boolean(e.m_hasLifetime));
	json_object_set_new(entry, "parent_local", json_boolean(e.m_parent_local));
	json_object_set_new(entry, "parent_is_transitive", json_boolean(e.m_parent_is_transitive));
	json_object_set_new(entry, "render_as_decal", json_boolean(e.m_render_as_decal));
	json_object_set_new(entry, "delay", range(e.m_delayRange));
	json_object_set_new(entry, "duration", range(e.m_durationRange));
	json_object_set_new(entry, "spawns_per_second", range(e.m_particlesPerSecond));
	json_object_set_new(entry, "particle_count", range(e.m_particleNum));
	json_object_set_new(entry, "radius", range(e.m_radius));
	json_object_set_new(entry, "lifetime", range(e.m_lifetime));
	json_object_set_new(entry, "length", range(e.m_length));
	json_object_set_new(entry, "velocity_inherit", range(e.m_vel_inherit));
	json_object_set_new(entry, "velocity_volume_scale", range(e.m_velocity_scaling_volume));
	json_object_set_new(entry, "velocity_from_orientation", optional_range(e.m_velocity_directional_scaling));
	json_object_set_new(entry, "velocity_from_position", optional_range(e.m_vel_inherit_from_position));
	json_object_set_new(entry, "position_offset", optional_vec(e.m_manual_offset));
	json_object_set_new(entry, "velocity_offset", optional_vec(e.m_manual_velocity_offset));
	json_object_set_new(entry, "spawn_volume", volume(e.m_spawnVolume));
	json_object_set_new(entry, "velocity_volume", volume(e.m_velocityVolume));
	json_object_set_new(entry, "velocity_noise", json_boolean(e.m_velocityNoise != nullptr));
	json_object_set_new(entry, "spawn_noise", json_boolean(e.m_spawnNoise != nullptr));
	json_object_set_new(entry, "trail", json_integer(e.m_particleTrail.value()));
	json_object_set_new(entry, "death", json_integer(e.m_particleDeath.value()));
	json_object_set_new(entry, "chance", real(e.m_particleChance));
	json_object_set_new(entry, "particle_curves", curves(e.m_lifetime_curves));
	json_object_set_new(entry, "source_curves", curves(e.m_modular_curves));
	return entry;
}

json_t* dump_particles()
{
	json_t* effects = json_array();
	const auto& lists = particle::ParticleManager::get()->getEffects();
	for (size_t i = 0; i < lists.size(); ++i) {
		json_t* subs = json_array();
		for (const ParticleEffect& e : lists[i]) {
			json_array_append_new(subs, subeffect(e));
		}
		json_array_append_new(effects, json_pack("{s:I,s:s,s:o}", "handle", static_cast<json_int_t>(i), "name",
										   lists[i].empty() ? "" : lists[i].front().m_name.c_str(), "subeffects", subs));
	}
	json_t* legacy = json_pack("{s:i,s:i,s:i}", "fire", particle::Anim_num_frames_fire, "smoke",
		particle::Anim_num_frames_smoke, "smoke2", particle::Anim_num_frames_smoke2);
	return json_pack("{s:o,s:o}", "effects", effects, "legacy_frames", legacy);
}

probe::ProbeDump dump("particles", dump_particles);

json_t* particle_json(const particle::particle& p)
{
	return json_pack("{s:o,s:o,s:o,s:o,s:i}", "pos", vec(p.pos), "velocity", vec(p.velocity), "radius", real(p.radius),
		"lifetime", real(p.max_life), "frames", p.nframes);
}

json_t* spawn(std::istringstream& args)
{
	std::string name;
	float x = 0, y = 0, z = 0;
	args >> std::quoted(name) >> x >> y >> z;
	auto* manager = particle::ParticleManager::get();
	const particle::ParticleEffectHandle handle = manager->getEffectByName(name);
	if (!handle.isValid()) {
		return json_pack("{s:s}", "error", "unknown effect");
	}
	if (Mivrel_running) {
		return json_pack("{s:s}", "error", "effects have no bitmaps in the editor: use --game-mode");
	}
	const size_t transient_before = particle::Particles.size();
	const size_t persistent_before = particle::Persistent_particles.size();
	particle::ParticleSource& source = manager->createSource(handle);
	source.setHost(std::make_unique<particle::EffectHostVector>(vm_make_vec(x, y, z), vm_identity_matrix, vm_zero_vector));
	source.finishCreation();
	json_t* frequencies = json_array();
	const auto& list = manager->getEffect(handle);
	const particle::EffectHost& host = *source.getHost();
	for (size_t i = 0; i < list.size(); ++i) {
		const float frequency = list[i].processSource(0.0f, source, i, host.getVelocity(), host.getAttachment(),
			host.getLifetime(), host.getParticleRadius(), host.getParticleMultiplier());
		json_array_append_new(frequencies, real(frequency));
	}
	json_t* created = json_array();
	for (size_t i = transient_before; i < particle::Particles.size(); ++i) {
		json_array_append_new(created, particle_json(particle::Particles[i]));
	}
	json_t* persistent = json_array();
	for (size_t i = persistent_before; i < particle::Persistent_particles.size(); ++i) {
		json_array_append_new(persistent, particle_json(*particle::Persistent_particles[i]));
	}
	return json_pack("{s:I,s:o,s:o,s:o,s:I}", "handle", static_cast<json_int_t>(handle.value()), "frequency",
		frequencies, "particles", created, "persistent", persistent, "sources",
		static_cast<json_int_t>(manager->getSources().size()));
}

json_t* console(const std::string& rest)
{
	Dc_output_lines.clear();
	Cp = rest.c_str();
	dc_find_command("particles")->function();
	json_t* lines = json_array();
	for (const auto& line : Dc_output_lines) {
		if (!line.empty()) {
			json_array_append_new(lines, json_string(line.c_str()));
		}
	}
	return json_pack("{s:o,s:b}", "output", lines, "enabled", particle::Particles_enabled);
}

json_t* run_operations(const std::string& path)
{
	std::ifstream file(path);
	if (!file) {
		fprintf(stderr, "Cannot read the operations file %s\n", path.c_str());
		return nullptr;
	}
	json_t* results = json_array();
	std::string line;
	while (std::getline(file, line)) {
		std::istringstream args(line);
		std::string op;
		if (!(args >> op) || op[0] == '#') {
			continue;
		}
		json_t* result = nullptr;
		if (op == "seed") {
			unsigned int seed = 1;
			args >> seed;
			random_seed(seed);
			result = json_pack("{s:i}", "seed", static_cast<int>(seed));
		} else if (op == "detail") {
			args >> Detail.num_particles;
			result = json_pack("{s:i}", "detail", Detail.num_particles);
		} else if (op == "spawn") {
			result = spawn(args);
		} else if (op == "particles") {
			std::string rest;
			std::getline(args >> std::ws, rest);
			result = console(rest);
		} else if (op == "kill-all") {
			particle::kill_all();
			result = json_pack("{s:I}", "count", static_cast<json_int_t>(particle::get_particle_count()));
		} else {
			result = json_pack("{s:s}", "error", "unknown operation");
		}
		json_object_set_new(result, "op", json_string(line.c_str()));
		json_array_append_new(results, result);
	}
	return results;
}

probe::ProbeCommand command("--particles", "particles", run_operations);

} // namespace
