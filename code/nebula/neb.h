#pragma once
// The full nebula: fog that limits how far things are seen. So far only the visibility factors that
// the game settings table sets and the mission's fog distances.

// How far each kind of thing is seen in the nebula, as multiples of the nebula's visibility range.
// The "scaled" factors grow with the object's size, the "const" ones do not.
struct neb2_visibility_factors {
	float glowpoint = 1.2f;
	float shield = 1.2f;
	float thruster = 1.5f;
	float beam_const = 4.0f;
	float beam_scaled = 0.1f;
	float weapon = 1.3f;
	float trail = 1.0f;
	float shockwave = 2.5f;
	float particle_const = 1.0f;
	float particle_scaled = 1.0f / 12.0f;
	float fireball_const = 1.2f;
	float fireball_scaled = 1.0f / 12.0f;
};

extern neb2_visibility_factors Neb2_visibility_factors;

// The mission's fog: the distance at which it starts ("+Fog Near Distance:") and how much of the
// scene is still seen through 1000 m of it ("+Fog 1000m Visibility:"); the mission reader sets them.
constexpr float NEB_FOG_NEAR_DEFAULT = 10.0f;
constexpr float NEB_FOG_VISIBILITY_DEFAULT = 0.0046415888f;
extern float Neb2_fog_near_distance;
extern float Neb2_fog_visibility_1000m;

struct object;

// How the nebula is drawn: 0 none; a full nebula sets 2 (1 while the engine runs as the editor).
extern int Neb2_render_mode;
// The fog switch: while off, fog hides nothing.
extern bool Neb2_fog_enabled;
// The fog's colour, red, green and blue bytes.
extern unsigned char Neb2_fog_color[3];

// Whether the fog hides the object at that view depth (1) or not (0): ships, raw models, props and
// asteroids fade out below 3 % of the fog's visibility, weapons below 5 %, anything else never.
int nebula_fog_hides_object(const object* objp, float depth);
