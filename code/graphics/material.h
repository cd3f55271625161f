#pragma once
// Materials: the render state (shader type, textures, blending, depth, culling, fill, colour, clip
// plane, stencil) that accompanies every draw request handed to the renderer. Callers build one on
// the stack per draw, fill it with one of the set-up functions or the setters, and pass it by
// pointer; the renderer reads it and keeps nothing of it. The kinds add the switches of one shader
// family; model_material also derives the model shader's flag words.

#include "graphics/shader_types.h"
#include "math/vecmat.h"

#include <array>
#include <cstdint>

struct color;
struct team_color;

// Texture map slots of a material.
constexpr int TM_BASE = 0;    // diffuse
constexpr int TM_GLOW = 1;
constexpr int TM_SHINE = 2;   // specular
constexpr int TM_NORMAL = 3;
constexpr int TM_HEIGHT = 4;
constexpr int TM_MISC = 5;    // team-colour mask
constexpr int TM_REFLECT = 6; // specular-gloss
constexpr int TM_AO = 7;      // ambient occlusion
constexpr int TM_NUM_TYPES = 8;

// How the base map is sampled (texture_type).
constexpr int TEX_TYPE_NORMAL = 0;
constexpr int TEX_TYPE_XPARENT = 1;  // has its own alpha channel
constexpr int TEX_TYPE_AABITMAP = 2; // alpha only (anti-aliased)
constexpr int TEX_TYPE_INTERFACE = 3;

// The texture-cache kinds the renderers bind with.
constexpr int TCACHE_TYPE_AABITMAP = 0;
constexpr int TCACHE_TYPE_NORMAL = 1;
constexpr int TCACHE_TYPE_XPARENT = 2;
constexpr int TCACHE_TYPE_INTERFACE = 3;

// Texture addressing (passed to gr_screen.set_texture_addressing).
constexpr int TMAP_ADDRESS_WRAP = 1;
constexpr int TMAP_ADDRESS_MIRROR = 2;
constexpr int TMAP_ADDRESS_CLAMP = 3;

// Fill modes; any value other than wire fills.
constexpr int GR_FILL_MODE_WIRE = 1;
constexpr int GR_FILL_MODE_SOLID = 2;

// Depth modes: test (less) and/or write.
enum gr_zbuffer_type : int {
	ZBUFFER_TYPE_NONE = 0,  // neither
	ZBUFFER_TYPE_READ = 1,  // test without write
	ZBUFFER_TYPE_WRITE = 2, // write without test (compare always)
	ZBUFFER_TYPE_FULL = 3,  // test and write
};

// Blend modes, with their source and destination factors.
enum gr_alpha_blend : int {
	ALPHA_BLEND_NONE = 0,                   // one, zero
	ALPHA_BLEND_ADDITIVE = 1,               // one, one
	ALPHA_BLEND_ALPHA_ADDITIVE = 2,         // source alpha, one
	ALPHA_BLEND_ALPHA_BLEND_ALPHA = 3,      // source alpha, one minus source alpha
	ALPHA_BLEND_ALPHA_BLEND_SRC_COLOR = 4,  // source alpha, one minus source colour
	ALPHA_BLEND_PREMULTIPLIED = 5,          // one, one minus source alpha
};

// Stencil comparisons; a renderer meeting another value reports "Unhandled comparision function
// value %d!".
enum class ComparisonFunction : int {
	Never = 0,
	Always = 1,
	Less = 2,
	Greater = 3,
	Equal = 4,
	NotEqual = 5,
	LessOrEqual = 6,
	GreaterOrEqual = 7,
};

// Stencil operations; a renderer meeting another value reports "Unhandled enum value %d
// encountered!".
enum class StencilOperation : int {
	Keep = 0,
	Zero = 1,
	Replace = 2,
	Increment = 3, // clamped
	IncrementWrap = 4,
	Decrement = 5, // clamped
	DecrementWrap = 6,
	Invert = 7,
};

// Set by the renderer while the scene is drawn into its high-dynamic-range scene texture (from
// scene_texture_begin with post-processing on to scene_texture_end).
extern bool Scene_texture_hdr_active;

class material {
  public:
	struct clip_plane_info {
		bool enabled = false;
		// Read only while enabled.
		vec3d normal{};
		vec3d position{};
	};

	struct stencil_function {
		ComparisonFunction compare = ComparisonFunction::Always;
		int ref = 1;
		uint32_t mask = 0xFFFFFFFF;
	};

	struct stencil_operation {
		StencilOperation stencil_fail = StencilOperation::Keep;
		StencilOperation depth_fail = StencilOperation::Keep;
		StencilOperation depth_pass = StencilOperation::Keep;
	};

	// Render buffers (colour attachments) that can blend each in their own mode.
	static constexpr int NUM_BUFFER_BLENDS = 8;

	material();

	// The shader-variant flags of the material's shader type.
	virtual uint32_t get_shader_flags() const;

	// The renderer's program for the type and flags; -1 when it cannot be compiled.
	int get_shader_handle() const;

	void set_shader_type(shader_type type) { sdr_type = type; }
	shader_type get_shader_type() const { return sdr_type; }

	// slot: TM_BASE .. TM_AO; handle -1 for none.
	void set_texture_map(int tex_type, int texture_num);
	int get_texture_map(int tex_type) const;
	// Any map but the specular-gloss one is bound.
	bool is_textured() const;
	// The specular-gloss map when there is one (used_gloss true), else the specular map; used_gloss
	// may be null.
	int get_spec_map(bool* used_gloss = nullptr) const;

	void set_texture_type(int type) { texture_type = type; }
	int get_texture_type() const { return texture_type; }

	// Enables the clip plane.
	void set_clip_plane(const vec3d& normal, const vec3d& position);
	const clip_plane_info& get_clip_plane() const { return clip_plane; }

	void set_texture_addressing(int addressing) { texture_addressing = addressing; }
	int get_texture_addressing() const { return texture_addressing; }

	void set_depth_mode(int mode) { depth_mode = mode; }
	int get_depth_mode() const { return depth_mode; }

	// One mode for every render buffer: switches per-buffer blending off.
	void set_blend_mode(int mode);
	// Per-buffer blending (check the renderer's SEPARATE_BLEND_FUNCTIONS capability first).
	void set_blend_mode(int buffer, int mode);
	bool has_buffer_blend_modes() const { return buffer_blend_enabled; }
	// The mode of the buffer; with per-buffer blending off the buffer is not looked at.
	int get_blend_mode(int buffer = 0) const;

	void set_cull_mode(bool mode) { cull_mode = mode; }
	bool get_cull_mode() const { return cull_mode; }

	void set_fill_mode(int mode) { fill_mode = mode; }
	int get_fill_mode() const { return fill_mode; }

	// Each component clamped to 0..255, then / 255.
	void set_color(int r, int g, int b, int a);
	// Red, green and blue / 255; alpha / 255 for a translucent colour, else 1.
	void set_color(const color& clr_in);
	void set_color(float red, float green, float blue, float alpha);
	const std::array<float, 4>& get_color() const { return clr; }

	void set_color_scale(float scale) { color_scale = scale; }
	float get_color_scale() const { return color_scale; }

	void set_depth_bias(int bias) { depth_bias = bias; }
	int get_depth_bias() const { return depth_bias; }

	void set_extra_flag_1(bool value) { extra_flag_1 = value; }
	bool get_extra_flag_1() const { return extra_flag_1; }
	void set_extra_flag_2(bool value) { extra_flag_2 = value; }
	bool get_extra_flag_2() const { return extra_flag_2; }

	// Colour writes red, green, blue, alpha.
	void set_color_mask(bool red, bool green, bool blue, bool alpha);
	const std::array<bool, 4>& get_color_mask() const { return color_mask; }

	void set_stencil_test(bool enabled) { stencil_test = enabled; }
	bool is_stencil_enabled() const { return stencil_test; }
	void set_stencil_mask(uint32_t mask) { stencil_mask = mask; }
	uint32_t get_stencil_mask() const { return stencil_mask; }
	void set_stencil_func(ComparisonFunction compare, int ref, uint32_t mask);
	const stencil_function& get_stencil_func() const { return stencil_func; }
	void set_front_stencil_op(StencilOperation stencil_fail, StencilOperation depth_fail, StencilOperation depth_pass);
	const stencil_operation& get_front_stencil_op() const { return front_stencil_op; }
	void set_back_stencil_op(StencilOperation stencil_fail, StencilOperation depth_fail, StencilOperation depth_pass);
	const stencil_operation& get_back_stencil_op() const { return back_stencil_op; }
	// Both faces keep on failures and apply the operation where depth passes.
	void set_stencil_op(StencilOperation depth_pass);

  private:
	shader_type sdr_type;
	int texture_maps[TM_NUM_TYPES];
	int texture_type;
	clip_plane_info clip_plane;
	int texture_addressing;
	int depth_mode;
	int blend_mode;
	bool buffer_blend_enabled;
	std::array<int, NUM_BUFFER_BLENDS> Buffer_blend_mode;
	bool cull_mode;
	int fill_mode;
	std::array<float, 4> clr;
	float color_scale;
	int depth_bias;
	bool extra_flag_1;
	bool extra_flag_2;
	std::array<bool, 4> color_mask;
	bool stencil_test;
	uint32_t stencil_mask;
	stencil_function stencil_func;
	stencil_operation front_stencil_op;
	stencil_operation back_stencil_op;
};

// Every model mesh is drawn with one of these. The switches and bound maps give the model shader's
// flags in two forms: the runtime word that the model uniform block carries, and the variant flags
// that select a compiled program.
class model_material : public material {
  public:
	model_material();

	uint32_t get_shader_flags() const override;
	// MODEL_SDR_FLAG_* bits 0 to 14 except TRANSFORM.
	uint32_t get_runtime_flags() const;

	void set_desaturation(bool enabled) { desaturate = enabled; }
	bool is_desaturated() const { return desaturate; }

	// The variant flags then hold at most MODEL_SDR_FLAG_TRANSFORM.
	void set_transform_flag_only(bool value) { transform_flag_only = value; }
	bool get_transform_flag_only() const { return transform_flag_only; }

	void set_shadow_receiving(bool enabled) { shadow_receiving = enabled; }
	bool is_shadow_receiving() const { return shadow_receiving; }
	// Receiving, and no shadow override in force.
	bool receives_shadows_now() const;

	// Transforms come from the per-frame transform buffer.
	void set_batching(bool enabled) { batched = enabled; }
	bool is_batched() const { return batched; }
	// MODEL_SDR_FLAG_TRANSFORM when batched, else 0.
	uint32_t get_transform_flag() const;

	void set_deferred_lighting(bool enabled) { deferred = enabled; }
	bool is_deferred() const { return deferred; }

	void set_high_dynamic_range(bool enabled) { hdr = enabled; }
	bool is_hdr() const { return hdr; }
	// HDR while the renderer draws the scene into its HDR scene texture.
	void set_hdr_from_renderer();

	void set_lighting(bool enabled) { lighting = enabled; }
	bool is_lit() const { return lighting; }

	void set_light_factor(float factor) { light_factor = factor; }
	float get_light_factor() const { return light_factor; }

	void set_aux_value(int value) { aux_value = value; }
	int get_aux_value() const { return aux_value; }

	void set_animated_effect(int effect, float time);
	int get_animated_effect() const { return animated_effect; }
	float get_animated_effect_time() const { return anim_timer; }

	// > 0 draws the thruster glow at that scale.
	void set_thrust_scale(float scale) { thrust_scale = scale; }
	float get_thrust_scale() const { return thrust_scale; }

	void set_team_color(const team_color& colors);
	bool is_team_color_set() const { return team_color_set; }
	// Base red, green, blue, then stripe red, green, blue.
	const std::array<float, 6>& get_team_color() const { return team_colors; }

	// 0..255 each.
	void set_fog(int r, int g, int b);
	void clear_fog() { fog_set = false; }
	bool is_fogged() const { return fog_set; }
	const std::array<int, 3>& get_fog_color() const { return fog_color; }

	// > 0 asks for the thick-outline variant.
	void set_outline_thickness(float thickness) { outline_thickness = thickness; }
	float get_outline_thickness() const { return outline_thickness; }
	bool uses_thick_outlines() const;

	void set_alpha_mult(float mult);
	void reset_alpha_mult() { alpha_mult_set = false; }
	bool is_alpha_mult_active() const { return alpha_mult_set; }
	float get_alpha_mult() const { return alpha_mult; }

  private:
	bool desaturate = false;
	bool transform_flag_only = false;
	bool shadow_receiving = false;
	bool batched = false;
	bool deferred = false;
	bool hdr = false;
	bool lighting = false;
	float light_factor = 1.0f;
	int aux_value = 0;
	int animated_effect = -1;
	float anim_timer = 0.0f;
	float thrust_scale = -1.0f;
	bool team_color_set = false;
	std::array<float, 6> team_colors{};
	bool fog_set = false;
	std::array<int, 3> fog_color{};
	float outline_thickness = -1.0f;
	bool alpha_mult_set = false;
	float alpha_mult = 1.0f;
};

class particle_material : public material {
  public:
	particle_material();
	// FLAG_EFFECT_GEOMETRY for point sprites.
	uint32_t get_shader_flags() const override;

	void set_point_sprite_mode(bool enabled) { point_sprite = enabled; }
	bool get_point_sprite_mode() const { return point_sprite; }

  private:
	bool point_sprite = false;
};

class distortion_material : public material {
  public:
	distortion_material();

	void set_thruster_rendering(bool enabled) { thruster_rendering = enabled; }
	bool get_thruster_rendering() const { return thruster_rendering; }

  private:
	bool thruster_rendering = false;
};

// A YUV movie frame: one bitmap per plane.
class movie_material : public material {
  public:
	movie_material();

	void set_y_bitmap(int bitmap) { y_bitmap = bitmap; }
	int get_y_bitmap() const { return y_bitmap; }
	void set_u_bitmap(int bitmap) { u_bitmap = bitmap; }
	int get_u_bitmap() const { return u_bitmap; }
	void set_v_bitmap(int bitmap) { v_bitmap = bitmap; }
	int get_v_bitmap() const { return v_bitmap; }

  private:
	int y_bitmap = -1;
	int u_bitmap = -1;
	int v_bitmap = -1;
};

class batched_bitmap_material : public material {
  public:
	batched_bitmap_material();
};

class nanovg_material : public material {
  public:
	nanovg_material();
};

// The document interface's draws.
class interface_material : public material {
  public:
	interface_material();

	// Added to every vertex position.
	void set_offset(const std::array<float, 2>& value) { offset = value; }
	const std::array<float, 2>& get_offset() const { return offset; }
	// Fragments right of this screen x are discarded; those within 10 units left of it are drawn
	// white with their own alpha. Negative: no swipe.
	void set_horizontal_swipe(float value) { horizontal_swipe = value; }
	float get_horizontal_swipe() const { return horizontal_swipe; }

  private:
	std::array<float, 2> offset{};
	float horizontal_swipe = -1.0f;
};

// Parameter types of the shield-impact and decal draws; they add nothing to the base state.
class shield_material : public material {
};

class decal_material : public material {
};

// The texture-cache kind for a material texture type.
int texture_type_to_cache_type(int texture_type);

// Alpha blending when not blended or when the bitmap has its own alpha channel; otherwise additive.
int blend_mode_for_bitmap(int bitmap, bool blended);
// No depth without testing; test only when blended; test and write otherwise.
int depth_mode_for(bool depth_testing, bool blended);

// The set-up functions fill a constructed material for one kind of draw; each switches culling off.
void material_set_interface(material* mat_info, int texture, float alpha, bool blended, bool depth_testing);
void material_set_bitmap_2d(material* mat_info, int texture, bool blended, float alpha);
void material_set_unlit(material* mat_info, int texture, float alpha, float color_scale);
void material_set_unlit_color(material* mat_info, int texture, const color& clr, float alpha);
void material_set_unlit_textured_color(material* mat_info, int texture, const color& clr);
void material_set_opaque(material* mat_info, int texture);
void material_set_opaque_scaled(material* mat_info, int texture, float color_scale);
void material_set_distortion(distortion_material* mat_info, int texture, bool thruster);
void material_set_particle(particle_material* mat_info, int texture, bool point_sprite);
void material_set_movie(movie_material* mat_info, int y_bitmap, int u_bitmap, int v_bitmap, float alpha);
void material_set_rocket_interface(interface_material* mat_info, int texture, const std::array<float, 2>& offset,
	float horizontal_swipe);
void material_set_nanovg_defaults(nanovg_material* mat_info);
