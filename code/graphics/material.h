#pragma once
// Materials: the render state (shader type, textures, blending, depth, culling, fill, colour) that
// accompanies every draw request handed to the renderer. Callers build one on the stack per draw;
// the renderer keeps nothing of it.

class material;
class model_material;
class particle_material;
class distortion_material;
class movie_material;
class batched_bitmap_material;
class nanovg_material;
class shield_material;
class decal_material;
