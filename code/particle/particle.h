#pragma once
// Live particles: the transient list (records nobody refers to) and the persistent list (shared
// records that trail sources, child particles and scripts hold weak handles to), the switch that
// turns particles off, the creation test that thins out far particles, and the three legacy
// bitmaps that effects built in code use.

#include "math/vecmat.h"
#include "particle/EffectAttachment.h"
#include "particle/ParticleHandles.h"

#include <memory>
#include <vector>

namespace particle {

class ParticleEffect;

struct particle {
	vec3d pos = vm_zero_vector;
	vec3d velocity = vm_zero_vector;
	float age = 0.0f;
	// Seconds; infinity for a still image whose play time is unlimited.
	float max_life = 0.0f;
	bool looping = false;
	float radius = 0.0f;
	int bitmap = -1;
	int nframes = -1;
	EffectAttachment attached_objnum;
	bool reverse = false;
	float length = 0.0f;
	float angle = 0.0f;
	bool use_angle = false;
	ParticleSubeffectHandle parent_effect;
	vec3d prev_pos = vm_zero_vector;
};

using WeakParticlePtr = std::weak_ptr<particle>;

extern std::vector<particle> Particles;
extern std::vector<std::shared_ptr<particle>> Persistent_particles;
extern bool Particles_enabled;

// The legacy bitmaps and their frame counts; -1 until loaded.
extern int Anim_bitmap_id_fire;
extern int Anim_num_frames_fire;
extern int Anim_bitmap_id_smoke;
extern int Anim_num_frames_smoke;
extern int Anim_bitmap_id_smoke2;
extern int Anim_num_frames_smoke2;

// Loads the legacy bitmaps not loaded yet (warning for each that fails); on the stand-alone
// server switches particles off instead.
void init();
// Forgets the legacy bitmap handles (the bitmap manager owns the bitmaps themselves).
void reset_legacy_bitmaps();

// Whether the creation test keeps the particle (may draw from the shared generator).
bool passes_creation_test(const particle& part);
void create(particle part);
WeakParticlePtr createPersistent(particle part);
size_t get_particle_count();
void kill_all();

const ParticleEffect& getParticleEffect(const particle& part);
// The particle's projected diameter in pixels.
float get_pixel_size(const particle& part);
// The projected diameter in pixels of a particle of that radius at a world position.
float effect_pixel_size(const vec3d& position, float radius);

} // namespace particle
