#pragma once
// Reading the particle tables ("*-part.tbm", one "#Particle Effects" section each) and the
// references other tables make to particle effects.

#include "globalincs/types.h"
#include "particle/ParticleEffect.h"
#include "particle/ParticleManager.h"

#include <memory>

namespace particle {

// Reads one "*-part.tbm"; a parse failure logs and keeps the effects read before it.
void particle_parse_table_file(const char* filename);
// The keys of one modern entry into a fresh effect of that name.
void particle_parse_effect(ParticleEffect& effect, const ZRK_string& name, bool allowInline);
// A volume type word and the volume's own keys.
std::shared_ptr<ParticleVolume> particle_parse_volume();
void particle_parse_trail_effect(ParticleEffect& effect, bool allowInline);
void particle_parse_death_effect(ParticleEffect& effect, bool allowInline);

// "+Filename:": one name or a parenthesised list, each loaded as an animation (handle 0 each in
// the editor); names that fail are table errors and are left out.
ZRK_vector<int> particle_parse_animation_list();

// Reads an effect name at the parse cursor (the rest of the line) and returns its handle; an
// unknown name is a table warning naming the context, and gives the invalid handle.
ParticleEffectHandle particle_parse_effect_name(const char* context = nullptr);

// Legacy entries ("$Type:" Single, Composite, Cone, Sphere, Volume); 255 for none.
constexpr ubyte PARTICLE_LEGACY_TYPE_NONE = 255;
ubyte particle_parse_legacy_type();
ZRK_vector<ParticleEffect> particle_parse_legacy_effect(const ZRK_string& name, ubyte type);
ZRK_vector<ParticleEffect> particle_parse_legacy_child(const ZRK_string& name);
ParticleEffectHandle particle_parse_legacy_trail(const ZRK_string& name);

// What older tables gave as an animation name and a radius: an effect of one particle that plays
// the animation once at that radius. Invalid when the animation does not load.
ParticleEffectHandle particle_legacy_animation_effect(const char* animation, float radius);

} // namespace particle
