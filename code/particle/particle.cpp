#include "particle/particle.h"

#include "bmpman/bmpman.h"
#include "debugconsole/console.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "osapi/dialogs.h"
#include "particle/ParticleEffect.h"
#include "particle/ParticleManager.h"
#include "render/3d.h"
#include "utils/Random.h"

#include <cmath>
#include <cstring>

namespace particle {

std::vector<particle> Particles;
std::vector<std::shared_ptr<particle>> Persistent_particles;
bool Particles_enabled = true;

int Anim_bitmap_id_fire = -1;
int Anim_num_frames_fire = -1;
int Anim_bitmap_id_smoke = -1;
int Anim_num_frames_smoke = -1;
int Anim_bitmap_id_smoke2 = -1;
int Anim_num_frames_smoke2 = -1;

namespace {

void load_legacy(int& handle, int& frames, const char* name, const char* warning)
{
	if (handle >= 0) {
		return;
	}
	handle = bm_load_animation(name, &frames, nullptr, nullptr, nullptr, true);
	if (handle < 0) {
		dialogs_report_warning(LOCATION, "%s", warning);
	}
}

// How far away a particle may be before it is thinned out, relative to its radius.
constexpr float PARTICLE_CULL_THRESHOLD = 1000.0f;

float pixel_size_at(const vec3d& world_pos, float radius)
{
	const float distance = vm_point_distance(&Eye_position, &world_pos);
	const float fov = g3_fov_width(&Proj_fov);
	const float denominator = std::tan(fov) * distance;
	if (denominator == 0.0f) {
		return 0.0f;
	}
	return radius * 2.0f * static_cast<float>(gr_screen.max_w) / denominator;
}

// The console command "particles": switches particles on or off.
void particles_command()
{
	if (dc_optional_string_either("help", "--help")) {
		dc_print("\"%s\"", "Usage: particles [bool]\\nTurns particle system on/off.  If nothing passed, then toggles it.\\n");
		return;
	}
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		dc_print("%s = %s\n", "particles", Particles_enabled ? "TRUE" : "FALSE");
		return;
	}
	// No argument switches particles on, whatever their state.
	if (!dc_maybe_read_bool(&Particles_enabled)) {
		Particles_enabled = true;
	}
}

dc_command particles_console_command("particles", "Turns particles on/off", particles_command);

} // namespace

void init()
{
	if (Is_standalone) {
		Particles_enabled = false;
		return;
	}
	load_legacy(Anim_bitmap_id_fire, Anim_num_frames_fire, "particleexp01",
		"Could not load legacy fire particle bitmap (particleexp01)!");
	load_legacy(Anim_bitmap_id_smoke, Anim_num_frames_smoke, "particlesmoke01",
		"Could not load legacy smoke particle bitmap (particlesmoke01)!");
	load_legacy(Anim_bitmap_id_smoke2, Anim_num_frames_smoke2, "particlesmoke02",
		"Could not load legacy smoke2 particle bitmap (particlesmoke02)!");
}

void reset_legacy_bitmaps()
{
	Anim_bitmap_id_fire = Anim_num_frames_fire = -1;
	Anim_bitmap_id_smoke = Anim_num_frames_smoke = -1;
	Anim_bitmap_id_smoke2 = Anim_num_frames_smoke2 = -1;
}

bool passes_creation_test(const particle& part)
{
	if (!Particles_enabled) {
		return false;
	}
	const vec3d world = part.attached_objnum.localToWorld(part.pos, 0.0f);
	const float distance = vm_point_distance(&Eye_position, &world);
	const float h = std::pow(2.5f, static_cast<float>(4 - Detail.num_particles)) * distance / part.radius;
	if (h > PARTICLE_CULL_THRESHOLD) {
		const float u = random_float01();
		if (u > 1.0f / (std::log2(h / PARTICLE_CULL_THRESHOLD) + 1.0f)) {
			return false;
		}
	}
	if (part.bitmap < 0 && part.nframes >= 0) {
		return false;
	}
	return true;
}

void create(particle part)
{
	if (!passes_creation_test(part)) {
		return;
	}
	part.prev_pos = part.pos;
	Particles.push_back(std::move(part));
}

WeakParticlePtr createPersistent(particle part)
{
	if (!passes_creation_test(part)) {
		return {};
	}
	part.prev_pos = part.pos;
	Persistent_particles.push_back(std::make_shared<particle>(std::move(part)));
	return Persistent_particles.back();
}

size_t get_particle_count()
{
	return Particles.size() + Persistent_particles.size();
}

void kill_all()
{
	Particles.clear();
	Persistent_particles.clear();
}

const ParticleEffect& getParticleEffect(const particle& part)
{
	return part.parent_effect.getParticleEffect();
}

float get_pixel_size(const particle& part)
{
	return pixel_size_at(part.attached_objnum.localToWorld(part.pos, 0.0f), part.radius);
}

float effect_pixel_size(const vec3d& position, float average_radius)
{
	return pixel_size_at(position, average_radius);
}

} // namespace particle
