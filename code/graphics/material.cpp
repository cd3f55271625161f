#include "graphics/material.h"

#include "bmpman/bmpman.h"
#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "graphics/shadows.h"
#include "osapi/dialogs.h"

#include <algorithm>

bool Scene_texture_hdr_active = false;

namespace {

// A bitmap with its own alpha channel: 32 bits deep, and not a palette image.
bool bitmap_has_alpha(int bitmap)
{
	return bitmap >= 0 && bm_has_alpha_channel(bitmap);
}

// Additive colours carry the alpha in their brightness; blended ones in their alpha.
void set_color_for_blend(material* mat_info, float alpha)
{
	if (mat_info->get_blend_mode() == ALPHA_BLEND_ADDITIVE) {
		mat_info->set_color(alpha, alpha, alpha, 1.0f);
	} else {
		mat_info->set_color(1.0f, 1.0f, 1.0f, alpha);
	}
}

int additive_unless_alpha(int bitmap)
{
	return bitmap_has_alpha(bitmap) ? ALPHA_BLEND_ALPHA_BLEND_ALPHA : ALPHA_BLEND_ADDITIVE;
}

} // namespace

material::material()
{
	sdr_type = SDR_TYPE_DEFAULT_MATERIAL;
	texture_type = TEX_TYPE_NORMAL;
	buffer_blend_enabled = false;
	front_stencil_op = stencil_operation();
	back_stencil_op = stencil_operation();
	texture_addressing = TMAP_ADDRESS_WRAP;
	depth_mode = ZBUFFER_TYPE_NONE;
	blend_mode = ALPHA_BLEND_ALPHA_BLEND_ALPHA;
	cull_mode = true;
	fill_mode = GR_FILL_MODE_SOLID;
	color_scale = 1.0f;
	depth_bias = 0;
	extra_flag_1 = false;
	extra_flag_2 = true;
	color_mask = {true, true, true, true};
	stencil_test = false;
	stencil_mask = 0xFF;
	stencil_func = stencil_function();
	clr = {1.0f, 1.0f, 1.0f, 1.0f};
	std::fill(std::begin(texture_maps), std::end(texture_maps), -1);
	clip_plane.enabled = false;
	Buffer_blend_mode.fill(blend_mode);
}

uint32_t material::get_shader_flags() const
{
	return 0;
}

int material::get_shader_handle() const
{
	return gr_screen.find_or_compile_shader(sdr_type, get_shader_flags());
}

void material::set_texture_map(int tex_type, int texture_num)
{
	HCO_ASSERT(tex_type > -1 && tex_type < TM_NUM_TYPES);
	if (tex_type < 0 || tex_type >= TM_NUM_TYPES) {
		return;
	}
	texture_maps[tex_type] = texture_num;
}

int material::get_texture_map(int tex_type) const
{
	HCO_ASSERT(tex_type > -1 && tex_type < TM_NUM_TYPES);
	if (tex_type < 0 || tex_type >= TM_NUM_TYPES) {
		return -1;
	}
	return texture_maps[tex_type];
}

bool material::is_textured() const
{
	for (int slot = 0; slot < TM_NUM_TYPES; ++slot) {
		if (slot != TM_REFLECT && texture_maps[slot] >= 0) {
			return true;
		}
	}
	return false;
}

int material::get_spec_map(bool* used_gloss) const
{
	const bool gloss = texture_maps[TM_REFLECT] >= 0;
	if (used_gloss != nullptr) {
		*used_gloss = gloss;
	}
	return gloss ? texture_maps[TM_REFLECT] : texture_maps[TM_SHINE];
}

void material::set_clip_plane(const vec3d& normal, const vec3d& position)
{
	clip_plane.enabled = true;
	clip_plane.normal = normal;
	clip_plane.position = position;
}

void material::set_blend_mode(int mode)
{
	blend_mode = mode;
	buffer_blend_enabled = false;
	Buffer_blend_mode.fill(mode);
}

void material::set_blend_mode(int buffer, int mode)
{
	HCO_ASSERT_MSG(buffer >= 0 && buffer < (int) Buffer_blend_mode.size(), "Invalid buffer index %d found!", buffer);
	if (buffer < 0 || buffer >= static_cast<int>(Buffer_blend_mode.size())) {
		return;
	}
	buffer_blend_enabled = true;
	Buffer_blend_mode[static_cast<size_t>(buffer)] = mode;
}

int material::get_blend_mode(int buffer) const
{
	if (!buffer_blend_enabled) {
		return blend_mode;
	}
	HCO_ASSERT_MSG(buffer >= 0 && buffer < (int) Buffer_blend_mode.size(), "Invalid buffer index %d found!", buffer);
	if (buffer < 0 || buffer >= static_cast<int>(Buffer_blend_mode.size())) {
		return blend_mode;
	}
	return Buffer_blend_mode[static_cast<size_t>(buffer)];
}

void material::set_color(int r, int g, int b, int a)
{
	clr[0] = static_cast<float>(std::clamp(r, 0, 255)) / 255.0f;
	clr[1] = static_cast<float>(std::clamp(g, 0, 255)) / 255.0f;
	clr[2] = static_cast<float>(std::clamp(b, 0, 255)) / 255.0f;
	clr[3] = static_cast<float>(std::clamp(a, 0, 255)) / 255.0f;
}

void material::set_color(const color& clr_in)
{
	clr[0] = clr_in.red / 255.0f;
	clr[1] = clr_in.green / 255.0f;
	clr[2] = clr_in.blue / 255.0f;
	clr[3] = clr_in.is_alpha_color ? clr_in.alpha / 255.0f : 1.0f;
}

void material::set_color(float red, float green, float blue, float alpha)
{
	clr = {red, green, blue, alpha};
}

void material::set_color_mask(bool red, bool green, bool blue, bool alpha)
{
	color_mask = {red, green, blue, alpha};
}

void material::set_stencil_func(ComparisonFunction compare, int ref, uint32_t mask)
{
	stencil_func.compare = compare;
	stencil_func.ref = ref;
	stencil_func.mask = mask;
}

void material::set_front_stencil_op(StencilOperation stencil_fail, StencilOperation depth_fail,
	StencilOperation depth_pass)
{
	front_stencil_op = {stencil_fail, depth_fail, depth_pass};
}

void material::set_back_stencil_op(StencilOperation stencil_fail, StencilOperation depth_fail,
	StencilOperation depth_pass)
{
	back_stencil_op = {stencil_fail, depth_fail, depth_pass};
}

void material::set_stencil_op(StencilOperation depth_pass)
{
	set_front_stencil_op(StencilOperation::Keep, StencilOperation::Keep, depth_pass);
	set_back_stencil_op(StencilOperation::Keep, StencilOperation::Keep, depth_pass);
}

// -------------------------------------------------------------------------------------------------
// The kinds

model_material::model_material()
{
	set_shader_type(SDR_TYPE_MODEL);
}

bool model_material::receives_shadows_now() const
{
	return shadow_receiving && !Shadow_override;
}

uint32_t model_material::get_transform_flag() const
{
	return batched ? static_cast<uint32_t>(MODEL_SDR_FLAG_TRANSFORM) : 0u;
}

void model_material::set_hdr_from_renderer()
{
	hdr = Scene_texture_hdr_active;
}

void model_material::set_animated_effect(int effect, float time)
{
	animated_effect = effect;
	anim_timer = time;
}

void model_material::set_team_color(const team_color& colors)
{
	team_color_set = true;
	team_colors = {colors.base_color.r, colors.base_color.g, colors.base_color.b, colors.stripe_color.r,
		colors.stripe_color.g, colors.stripe_color.b};
}

void model_material::set_fog(int r, int g, int b)
{
	fog_set = true;
	fog_color = {r, g, b};
}

bool model_material::uses_thick_outlines() const
{
	return outline_thickness > 0.0f;
}

void model_material::set_alpha_mult(float mult)
{
	alpha_mult_set = true;
	alpha_mult = mult;
}

uint32_t model_material::get_runtime_flags() const
{
	uint32_t flags = 0;
	const auto map = [this](int slot) { return get_texture_map(slot) >= 0; };
	const auto add = [&flags](bool condition, int flag) {
		if (condition) {
			flags |= static_cast<uint32_t>(flag);
		}
	};
	add(lighting, MODEL_SDR_FLAG_LIGHT);
	add(deferred, MODEL_SDR_FLAG_DEFERRED);
	add(hdr, MODEL_SDR_FLAG_HDR);
	add(map(TM_BASE), MODEL_SDR_FLAG_DIFFUSE);
	add(map(TM_GLOW), MODEL_SDR_FLAG_GLOW);
	add(map(TM_REFLECT) || map(TM_SHINE), MODEL_SDR_FLAG_SPEC);
	add(map(TM_NORMAL), MODEL_SDR_FLAG_NORMAL);
	add(map(TM_AO), MODEL_SDR_FLAG_AMBIENT);
	add(map(TM_MISC), MODEL_SDR_FLAG_MISC);
	add(map(TM_MISC) && team_color_set, MODEL_SDR_FLAG_TEAMCOLOR);
	add(fog_set, MODEL_SDR_FLAG_FOG);
	add(receives_shadows_now(), MODEL_SDR_FLAG_SHADOWS);
	add(thrust_scale > 0.0f, MODEL_SDR_FLAG_THRUSTER);
	add(alpha_mult_set, MODEL_SDR_FLAG_ALPHA_MULT);
	return flags;
}

uint32_t model_material::get_shader_flags() const
{
	// With the large shader the runtime bits travel in the uniform block and only what must be
	// compiled in selects the program; without it every bit is compiled in.
	uint32_t flags = 0;
	if (!gr_is_capable(gr_capability::CAPABILITY_LARGE_SHADER)) {
		flags = get_transform_flag();
	}
	if (transform_flag_only) {
		return flags;
	}
	if (outline_thickness > 0.0f && gr_is_capable(gr_capability::CAPABILITY_THICK_OUTLINE)) {
		flags |= static_cast<uint32_t>(MODEL_SDR_FLAG_THICK_OUTLINES);
	}
	if (receives_shadows_now() && shadows_rt_enabled()) {
		flags |= static_cast<uint32_t>(MODEL_SDR_FLAG_RT_SHADOWS);
	}
	if (!gr_is_capable(gr_capability::CAPABILITY_LARGE_SHADER)) {
		flags |= get_runtime_flags();
	}
	return flags;
}

particle_material::particle_material()
{
	set_shader_type(SDR_TYPE_PARTICLE_EFFECTS);
}

uint32_t particle_material::get_shader_flags() const
{
	// FLAG_EFFECT_GEOMETRY: the geometry shader expands each point.
	return point_sprite ? 0x1u : 0u;
}

distortion_material::distortion_material()
{
	set_shader_type(SDR_TYPE_DISTORTION_EFFECTS);
}

movie_material::movie_material()
{
	set_shader_type(SDR_TYPE_VIDEO_PLAYBACK);
}

batched_bitmap_material::batched_bitmap_material()
{
	set_shader_type(SDR_TYPE_BATCHED_BITMAPS);
}

nanovg_material::nanovg_material()
{
	set_shader_type(SDR_TYPE_NANOVG);
}

interface_material::interface_material()
{
	set_shader_type(SDR_TYPE_ROCKET_UI);
}

// -------------------------------------------------------------------------------------------------
// Set-up

int texture_type_to_cache_type(int texture_type)
{
	switch (texture_type) {
	case TEX_TYPE_XPARENT:
		return TCACHE_TYPE_XPARENT;
	case TEX_TYPE_AABITMAP:
		return TCACHE_TYPE_AABITMAP;
	case TEX_TYPE_INTERFACE:
		return TCACHE_TYPE_INTERFACE;
	default:
		return TCACHE_TYPE_NORMAL;
	}
}

int blend_mode_for_bitmap(int bitmap, bool blended)
{
	if (!blended) {
		return ALPHA_BLEND_ALPHA_BLEND_ALPHA;
	}
	return additive_unless_alpha(bitmap);
}

int depth_mode_for(bool depth_testing, bool blended)
{
	if (!depth_testing) {
		return ZBUFFER_TYPE_NONE;
	}
	return blended ? ZBUFFER_TYPE_READ : ZBUFFER_TYPE_FULL;
}

void material_set_interface(material* mat_info, int texture, float alpha, bool blended, bool depth_testing)
{
	mat_info->set_texture_map(TM_BASE, texture);
	mat_info->set_blend_mode(blend_mode_for_bitmap(texture, blended));
	mat_info->set_depth_mode(depth_mode_for(depth_testing, blended));
	mat_info->set_cull_mode(false);
	set_color_for_blend(mat_info, alpha);
	if (bitmap_has_alpha(texture)) {
		mat_info->set_texture_type(TEX_TYPE_XPARENT);
	}
}

void material_set_bitmap_2d(material* mat_info, int texture, bool blended, float alpha)
{
	mat_info->set_texture_map(TM_BASE, texture);
	mat_info->set_blend_mode(blend_mode_for_bitmap(texture, blended));
	mat_info->set_depth_mode(ZBUFFER_TYPE_NONE);
	mat_info->set_cull_mode(false);
	set_color_for_blend(mat_info, alpha);
	mat_info->set_texture_type(TEX_TYPE_INTERFACE);
}

void material_set_unlit(material* mat_info, int texture, float alpha, float color_scale)
{
	mat_info->set_texture_map(TM_BASE, texture);
	mat_info->set_blend_mode(additive_unless_alpha(texture));
	mat_info->set_depth_mode(ZBUFFER_TYPE_READ);
	mat_info->set_cull_mode(false);
	set_color_for_blend(mat_info, alpha);
	mat_info->set_color_scale(color_scale);
	if (bitmap_has_alpha(texture)) {
		mat_info->set_texture_type(TEX_TYPE_XPARENT);
	}
	// Added into a render target, the target's alpha would pile up: keep it as it is.
	if (gr_screen.current_render_target != -1 && mat_info->get_blend_mode(0) == ALPHA_BLEND_ADDITIVE) {
		mat_info->set_color_mask(true, true, true, false);
	}
}

void material_set_unlit_color(material* mat_info, int texture, const color& clr, float alpha)
{
	mat_info->set_texture_map(TM_BASE, texture);
	mat_info->set_blend_mode(additive_unless_alpha(texture));
	mat_info->set_depth_mode(ZBUFFER_TYPE_NONE);
	mat_info->set_cull_mode(false);
	color translucent;
	gr_init_alpha_color(&translucent, clr.red, clr.green, clr.blue, static_cast<int>(alpha * 255.0f));
	mat_info->set_color(translucent);
}

void material_set_unlit_textured_color(material* mat_info, int texture, const color& clr)
{
	mat_info->set_texture_map(TM_BASE, texture);
	mat_info->set_blend_mode(additive_unless_alpha(texture));
	mat_info->set_depth_mode(ZBUFFER_TYPE_NONE);
	mat_info->set_cull_mode(false);
	mat_info->set_color(clr);
}

void material_set_opaque(material* mat_info, int texture)
{
	material_set_opaque_scaled(mat_info, texture, mat_info->get_color_scale());
}

void material_set_opaque_scaled(material* mat_info, int texture, float color_scale)
{
	mat_info->set_texture_map(TM_BASE, texture);
	mat_info->set_blend_mode(ALPHA_BLEND_NONE);
	mat_info->set_depth_mode(ZBUFFER_TYPE_FULL);
	mat_info->set_cull_mode(false);
	mat_info->set_color(1.0f, 1.0f, 1.0f, 1.0f);
	mat_info->set_color_scale(color_scale);
	if (bitmap_has_alpha(texture)) {
		mat_info->set_texture_type(TEX_TYPE_XPARENT);
	}
}

void material_set_distortion(distortion_material* mat_info, int texture, bool thruster)
{
	mat_info->set_texture_map(TM_BASE, texture);
	mat_info->set_blend_mode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	mat_info->set_depth_mode(ZBUFFER_TYPE_READ);
	mat_info->set_cull_mode(false);
	mat_info->set_color(1.0f, 1.0f, 1.0f, 1.0f);
	mat_info->set_thruster_rendering(thruster);
}

void material_set_particle(particle_material* mat_info, int texture, bool point_sprite)
{
	mat_info->set_texture_map(TM_BASE, texture);
	mat_info->set_blend_mode(additive_unless_alpha(texture));
	mat_info->set_depth_mode(ZBUFFER_TYPE_NONE);
	mat_info->set_cull_mode(false);
	mat_info->set_color(1.0f, 1.0f, 1.0f, 1.0f);
	mat_info->set_point_sprite_mode(point_sprite);
}

void material_set_movie(movie_material* mat_info, int y_bitmap, int u_bitmap, int v_bitmap, float alpha)
{
	mat_info->set_y_bitmap(y_bitmap);
	mat_info->set_u_bitmap(u_bitmap);
	mat_info->set_v_bitmap(v_bitmap);
	mat_info->set_blend_mode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	mat_info->set_depth_mode(ZBUFFER_TYPE_NONE);
	mat_info->set_cull_mode(false);
	mat_info->set_color(1.0f, 1.0f, 1.0f, alpha);
	mat_info->set_texture_type(TEX_TYPE_AABITMAP);
}

void material_set_rocket_interface(interface_material* mat_info, int texture, const std::array<float, 2>& offset,
	float horizontal_swipe)
{
	mat_info->set_texture_map(TM_BASE, texture);
	mat_info->set_blend_mode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	mat_info->set_depth_mode(ZBUFFER_TYPE_NONE);
	mat_info->set_cull_mode(false);
	mat_info->set_color(1.0f, 1.0f, 1.0f, 1.0f);
	mat_info->set_offset(offset);
	mat_info->set_horizontal_swipe(horizontal_swipe);
	mat_info->set_texture_type(TEX_TYPE_INTERFACE);
}

void material_set_nanovg_defaults(nanovg_material* mat_info)
{
	mat_info->set_texture_map(TM_BASE, -1);
	mat_info->set_blend_mode(ALPHA_BLEND_PREMULTIPLIED);
	mat_info->set_depth_mode(ZBUFFER_TYPE_NONE);
	mat_info->set_cull_mode(false);
	mat_info->set_color(1.0f, 1.0f, 1.0f, 1.0f);
	mat_info->set_color_mask(true, true, true, true);
	mat_info->set_stencil_mask(0xFFFFFFFF);
	mat_info->set_stencil_func(ComparisonFunction::Always, 0, 0xFFFFFFFF);
	mat_info->set_front_stencil_op(StencilOperation::Keep, StencilOperation::Keep, StencilOperation::Keep);
	mat_info->set_back_stencil_op(StencilOperation::Keep, StencilOperation::Keep, StencilOperation::Keep);
}
