// Rendering a model: the detail level from the distance, the walk over the submodels of that level
// with their detail boxes, and one recorded buffer draw per texture of every visible submodel, with
// its textures, blending, depth and colour chosen; then the model's insignia, arcs, glow points and
// thrusters. The immediate forms draw at once through a private draw list.

#include "model/modelrender.h"

#include "ai/ai_profiles.h"
#include "bmpman/bmpman.h"
#include "decals/decals.h"
#include "globalincs/systemvars.h"
#include "graphics/grstub.h"
#include "graphics/light.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "nebula/neb.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "render/3d.h"
#include "render/3ddraw.h"
#include "ship/ship.h"
#include "starfield/starfield.h"

#include <algorithm>
#include <strings.h>
#include <cmath>

namespace {

int64_t game_clock_ms()
{
	return static_cast<int64_t>(timer_game_now_ms());
}

} // namespace

int64_t (*Model_render_clock_ms)() = game_clock_ms;
bool Model_render_shadow_pass = false;

namespace {

bool full_nebula()
{
	return The_mission.flags[Mission::Mission_Flags::Fullneb];
}

const ship* ship_of_object(int objnum)
{
	if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_SHIP) {
		return nullptr;
	}
	const int shipnum = Objects[objnum].instance;
	if (shipnum < 0 || shipnum >= MAX_SHIPS) {
		return nullptr;
	}
	return &Ships[shipnum];
}

const ship_info* class_of_ship(const ship* shipp)
{
	if (shipp == nullptr || shipp->ship_info_index < 0 ||
		static_cast<size_t>(shipp->ship_info_index) >= Ship_info.size()) {
		return nullptr;
	}
	return &Ship_info[static_cast<size_t>(shipp->ship_info_index)];
}

bool has_outline_mode(uint64_t flags)
{
	return (flags & MR_HIDE_POLYGONS) && (flags & (MR_OUTLINE_ONLY | MR_OUTLINE_ONLY_ALT | MR_WIREFRAME));
}

bool is_wireframe(uint64_t flags)
{
	return (flags & MR_HIDE_POLYGONS) && (flags & MR_WIREFRAME);
}

bool submodel_in_range(const polymodel* pm, int submodel)
{
	return pm != nullptr && submodel >= 0 && submodel < pm->n_models;
}

// The distance from the point to the box, 0 inside.
float distance_to_box(const vec3d& p, const vec3d& min, const vec3d& max)
{
	vec3d closest;
	closest.x = std::clamp(p.x, min.x, max.x);
	closest.y = std::clamp(p.y, min.y, max.y);
	closest.z = std::clamp(p.z, min.z, max.z);
	return vm_point_distance(&p, &closest);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Detail level

float model_render_get_depth(int objnum, int model_num, const matrix* orient, const vec3d* pos,
	int detail_level_locked, const vec3d* eye)
{
	const polymodel* pm = model_get(model_num);
	if (pm == nullptr || pm->n_detail_levels <= 0 || !submodel_in_range(pm, pm->detail[0])) {
		return 0.0f;
	}
	const vec3d viewer = eye != nullptr ? *eye : View_position;
	vec3d rel;
	vm_difference(&rel, &viewer, pos);
	vec3d local;
	vm_world_to_local_dir(&local, &rel, orient);
	const bsp_info& root = pm->submodel[static_cast<size_t>(pm->detail[0])];
	float depth = distance_to_box(local, root.min, root.max);

	if (detail_level_locked >= 0) {
		return static_cast<float>(detail_level_locked);
	}

	const int setting = std::clamp(Detail.detail_distance, 0, MAX_DETAIL_VALUE);
	const float mult = ai_profile_current().detail_distance_mult[setting];
	// A profile with a zero multiplier would make every model infinitely far.
	if (mult > 0.0f) {
		depth /= mult;
	}

	if (full_nebula() && objnum >= 0 && objnum < MAX_OBJECTS) {
		const ship_info* sip = class_of_ship(ship_of_object(objnum));
		if (sip != nullptr) {
			using Ship::Info_Flags;
			if (sip->flags[Info_Flags::Fighter] || sip->flags[Info_Flags::Bomber] ||
				sip->flags[Info_Flags::Support] || sip->flags[Info_Flags::Escapepod]) {
				depth *= 1.8f;
			} else if (sip->flags[Info_Flags::Cruiser] || sip->flags[Info_Flags::Freighter] ||
					   sip->flags[Info_Flags::Transport] || sip->flags[Info_Flags::Corvette] ||
					   sip->flags[Info_Flags::Gas_miner] || sip->flags[Info_Flags::Awacs]) {
				depth *= 1.4f;
			}
		}
	}
	return depth;
}

int model_render_select_detail(float depth, int model_num, int detail_level_locked)
{
	const polymodel* pm = model_get(model_num);
	if (pm == nullptr) {
		return 0;
	}
	const int n = pm->n_detail_levels;
	HCO_ASSERT_MSG(n < MAX_MODEL_DETAIL_LEVELS, "pm->n_detail_levels < MAX_MODEL_DETAIL_LEVELS");
	if (n <= 1) {
		return 0;
	}
	const int usable = std::min(n, MAX_MODEL_DETAIL_LEVELS);
	int i = 0;
	if (detail_level_locked >= 0) {
		i = detail_level_locked + 1;
	} else {
		while (i < usable && pm->detail_depth[i] < depth) {
			++i;
		}
		if (i > 1 && pm->detail_depth[i - 1] < 1.0f) {
			i = 1;
		}
	}
	return std::clamp(i - Game_detail_level - 1, 0, usable - 1);
}

bool model_render_check_detail_box(const vec3d* view_pos, const polymodel* pm, int submodel_num, uint64_t flags)
{
	if (!submodel_in_range(pm, submodel_num)) {
		return false;
	}
	if (flags & MR_IGNORE_DETAIL_BOXES) {
		return true;
	}
	const bsp_info& sm = pm->submodel[static_cast<size_t>(submodel_num)];
	static const float SCALES[] = {0.2f, 0.5f, 0.8f, 1.0f, 1.2f};
	float scale = Detail.detail_distance >= 0 && Detail.detail_distance <= 3 ? SCALES[Detail.detail_distance] : 1.2f;
	if (sm.flags[Model::Submodel_flags::No_distance_scaling]) {
		scale = 1.0f;
	}

	if (sm.use_render_box != 0) {
		vec3d centre;
		if (sm.flags[Model::Submodel_flags::Has_render_box_offset]) {
			centre = sm.render_box_offset;
		} else {
			model_find_submodel_offset(&centre, pm, submodel_num);
		}
		vec3d rel;
		vm_difference(&rel, view_pos, &centre);
		const bool inside = rel.x >= scale * sm.render_box_min.x && rel.x <= scale * sm.render_box_max.x &&
							rel.y >= scale * sm.render_box_min.y && rel.y <= scale * sm.render_box_max.y &&
							rel.z >= scale * sm.render_box_min.z && rel.z <= scale * sm.render_box_max.z;
		if ((inside ? 1 : -1) != sm.use_render_box) {
			return false;
		}
	}
	if (sm.use_render_sphere != 0) {
		vec3d centre;
		if (sm.flags[Model::Submodel_flags::Has_render_sphere_offset]) {
			centre = sm.render_sphere_offset;
		} else {
			model_find_submodel_offset(&centre, pm, submodel_num);
		}
		const bool inside = scale * sm.render_sphere_radius >= vm_point_distance(view_pos, &centre);
		return (inside ? 1 : -1) == sm.use_render_sphere;
	}
	return true;
}

bool model_render_centre_offset(vec3d* offset, const polymodel* pm, int detail_level, uint64_t flags)
{
	if (!(flags & MR_CENTRED) || pm == nullptr) {
		return false;
	}
	if (pm->flags & PM_FLAG_HAS_AUTOCENTER) {
		vm_scaled_copy(offset, &pm->autocenter, -1.0f);
		return true;
	}
	if (flags & MR_CENTRE_ON_BOX) {
		const int root = detail_level >= 0 && detail_level < pm->n_detail_levels ? pm->detail[detail_level] : -1;
		if (!submodel_in_range(pm, root)) {
			return false;
		}
		const bsp_info& sm = pm->submodel[static_cast<size_t>(root)];
		vec3d centre;
		vm_sum(&centre, &sm.min, &sm.max);
		vm_scaled_copy(offset, &centre, -0.5f);
		return true;
	}
	return false;
}

int model_render_determine_blend_mode(int base_bitmap, bool blending)
{
	if (!blending) {
		return ALPHA_BLEND_ALPHA_BLEND_ALPHA;
	}
	return bm_has_alpha_channel(base_bitmap) ? ALPHA_BLEND_PREMULTIPLIED : ALPHA_BLEND_ADDITIVE;
}

void model_render_set_color_alpha(color* clr, float alpha, int blend_mode, bool untextured, bool desaturated)
{
	const ubyte a = static_cast<ubyte>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
	clr->alpha = a;
	if (untextured || desaturated) {
		return;
	}
	if (blend_mode == ALPHA_BLEND_ADDITIVE) {
		clr->red = clr->green = clr->blue = a;
		clr->alpha = 255;
	} else {
		clr->red = clr->green = clr->blue = 255;
	}
}

int model_render_elapsed_time(int objnum, uint64_t flags)
{
	const int64_t now = Model_render_clock_ms();
	const ship* shipp = ship_of_object(objnum);
	if (shipp != nullptr) {
		return static_cast<int>(now - shipp->base_texture_anim_ms);
	}
	if (objnum < 0 && (flags & MR_BACKGROUND_MODEL)) {
		return static_cast<int>(now - Background_model_start_ms);
	}
	return static_cast<int>(now);
}

// ---------------------------------------------------------------------------------------------
// Recording buffers

namespace {

// The texture of a map for the draw: the replacement when there is a valid one, else the map's
// own, animated with the elapsed time.
int draw_texture(const polymodel* pm, const model_texture_replace* replacements, int map, int type, int elapsed_ms)
{
	if (replacements != nullptr) {
		const int replacement = (*replacements)[static_cast<size_t>(map * TM_NUM_TYPES + type)];
		if (replacement >= 0 && bm_is_valid(replacement)) {
			return replacement;
		}
	}
	return pm->maps[map].textures[type].GetTexture(elapsed_ms);
}

} // namespace

void model_render_buffers(model_draw_list* scene, model_material* rendering_material,
	const model_render_params* interp, vertex_buffer* buffer, polymodel* pm, int mn, int detail_level,
	uint tmap_flags)
{
	const uint64_t model_flags = interp->flags();
	const int debug_flags = interp->debug_flags();
	const bool thruster_submodel = submodel_in_range(pm, mn) &&
								   pm->submodel[static_cast<size_t>(mn)].flags[Model::Submodel_flags::Is_thruster];
	const bool drawing_thruster = thruster_submodel && (model_flags & MR_DRAW_THRUSTERS);

	if (drawing_thruster) {
		rendering_material->set_thrust_scale(interp->thruster_info().length.z);
		scene->set_scale(vm_make_vec(1.0f, 1.0f, 1.0f));
	} else {
		rendering_material->set_thrust_scale(-1.0f);
		scene->set_scale(interp->scale());
	}

	if ((tmap_flags & TMAP_FLAG_BATCH_TRANSFORMS) && submodel_in_range(pm, mn)) {
		const vec3d& s = scene->get_scale();
		matrix4 m = scene->current_transform().get_transform();
		// The first three columns hold the rotated axes; scaling them scales the submodel.
		for (int c = 0; c < 3; ++c) {
			const float k = c == 0 ? s.x : (c == 1 ? s.y : s.z);
			for (int r = 0; r < 4; ++r) {
				m.a1d[c * 4 + r] *= k;
			}
		}
		Model_transform_buffer.set(mn, m);
		Model_transform_buffer.set_previous(mn, m);
		return;
	}

	const int elapsed = model_render_elapsed_time(interp->objnum(), model_flags);

	int forced_texture = -2;
	float forced_alpha = 1.0f;
	bool forced_blend = false;
	if (bm_is_valid(interp->forced_bitmap())) {
		forced_texture = interp->forced_bitmap();
	} else if (bm_is_valid(interp->translucent_bitmap())) {
		forced_texture = interp->translucent_bitmap();
		forced_alpha = interp->translucent_alpha();
		forced_blend = true;
	} else if (drawing_thruster) {
		const mst_info& thruster = interp->thruster_info();
		forced_texture = bm_is_valid(thruster.flame_bitmap) && thruster.length.z > 0.0f ? thruster.flame_bitmap : -1;
		forced_alpha = 1.2f;
		forced_blend = true;
	} else if (model_flags & MR_TRANSLUCENT) {
		forced_alpha = interp->alpha();
		forced_blend = true;
	}

	const auto replacements = interp->replacement_textures();
	const bool untextured = (model_flags & MR_UNTEXTURED) != 0;
	const bool alpha_mult_blends = interp->alpha_mult_set() && !(model_flags & MR_BACKGROUND_MODEL);

	for (size_t i = 0; i < buffer->index_ranges.size(); ++i) {
		const int map = buffer->index_ranges[i].texture;
		if (map < 0 || map >= MAX_MODEL_TEXTURES) {
			continue;
		}
		int maps[TM_NUM_TYPES];
		std::fill(std::begin(maps), std::end(maps), -1);

		if (forced_texture != -2) {
			maps[TM_BASE] = forced_texture;
			if (bm_is_valid(interp->translucent_bitmap())) {
				maps[TM_GLOW] = forced_texture;
			}
		} else if (!untextured) {
			if (replacements != nullptr &&
				(*replacements)[static_cast<size_t>(map * TM_NUM_TYPES + TM_BASE)] == REPLACE_WITH_INVISIBLE) {
				continue;
			}
			const model_texture_replace* repl = replacements.get();
			maps[TM_BASE] = draw_texture(pm, repl, map, TM_BASE, elapsed);
			if (!(model_flags & MR_WITHOUT_GLOW)) {
				maps[TM_GLOW] = draw_texture(pm, repl, map, TM_GLOW, elapsed);
			}
			maps[TM_SHINE] = draw_texture(pm, repl, map, TM_SHINE, elapsed);
			maps[TM_REFLECT] = draw_texture(pm, repl, map, TM_REFLECT, elapsed);
			if (detail_level < 2 || Detail.detail_distance > 2) {
				if (!(debug_flags & MRD_SKIP_MISC)) {
					maps[TM_MISC] = draw_texture(pm, repl, map, TM_MISC, elapsed);
				}
				if (Detail.lighting > 0) {
					if (!(debug_flags & MRD_SKIP_NORMAL)) {
						maps[TM_NORMAL] = draw_texture(pm, repl, map, TM_NORMAL, elapsed);
					}
					if (!(debug_flags & MRD_SKIP_AO)) {
						maps[TM_AO] = draw_texture(pm, repl, map, TM_AO, elapsed);
					}
				}
				if (Detail.lighting > 1 && !(debug_flags & MRD_SKIP_HEIGHT)) {
					maps[TM_HEIGHT] = draw_texture(pm, repl, map, TM_HEIGHT, elapsed);
				}
			}
		}
		if (debug_flags & MRD_SKIP_BASE) {
			maps[TM_BASE] = -1;
		}
		if (debug_flags & MRD_SKIP_GLOW) {
			maps[TM_GLOW] = -1;
		}
		if (debug_flags & MRD_SKIP_SPECULAR) {
			maps[TM_SHINE] = -1;
		}
		if (debug_flags & MRD_SKIP_SPEC_GLOSS) {
			maps[TM_REFLECT] = -1;
		}
		if (maps[TM_BASE] < 0 && !untextured && !(debug_flags & MRD_SKIP_BASE)) {
			continue;
		}

		float alpha = forced_alpha;
		bool blending = forced_blend;
		if (pm->maps[map].is_transparent) {
			alpha = interp->translucent_alpha() == -1.0f ? 0.8f : interp->translucent_alpha();
			blending = true;
		} else if (buffer->flags & VB_IN_USE) {
			// Only a submodel's see-through buffer carries this flag.
			blending = true;
		}
		if (alpha_mult_blends) {
			blending = true;
		}

		int depth_mode;
		int blend_mode;
		if (blending) {
			depth_mode = ZBUFFER_TYPE_READ;
			blend_mode = model_render_determine_blend_mode(maps[TM_BASE], true);
		} else if (model_flags & (MR_TRANSLUCENT | MR_OPAQUE_NO_DEPTH)) {
			depth_mode = ZBUFFER_TYPE_NONE;
			blend_mode = ALPHA_BLEND_ALPHA_BLEND_ALPHA;
		} else {
			depth_mode = ZBUFFER_TYPE_FULL;
			blend_mode = ALPHA_BLEND_NONE;
		}
		if (alpha_mult_blends && depth_mode != ZBUFFER_TYPE_FULL) {
			blend_mode = ALPHA_BLEND_PREMULTIPLIED;
		}
		rendering_material->set_depth_mode(depth_mode);
		rendering_material->set_blend_mode(blend_mode);

		color clr = interp->color();
		const bool tinted = untextured || (model_flags & MR_GREYSCALE);
		model_render_set_color_alpha(&clr, alpha, blend_mode, tinted, tinted);
		rendering_material->set_color(clr.red / 255.0f, clr.green / 255.0f, clr.blue / 255.0f,
			interp->color().is_alpha_color ? clr.alpha / 255.0f : 1.0f);

		for (int type = 0; type < TM_NUM_TYPES; ++type) {
			rendering_material->set_texture_map(type, -1);
		}
		rendering_material->set_texture_type(TEX_TYPE_NORMAL);
		if ((tmap_flags & TMAP_FLAG_TEXTURED) && (buffer->flags & VB_HAS_UV)) {
			for (int type = 0; type < TM_NUM_TYPES; ++type) {
				rendering_material->set_texture_map(type, maps[type]);
			}
			if (bm_has_alpha_channel(maps[TM_BASE])) {
				rendering_material->set_texture_type(TEX_TYPE_XPARENT);
			}
		}

		scene->add_buffer_draw(rendering_material, &pm->vert_source, buffer, i, static_cast<int>(tmap_flags));
	}
}

namespace {

// A batched detail buffer draws every submodel of the level where the transform buffer places it;
// a submodel left out (blown off, or outside its detail box) is collapsed with its subtree, so
// that it does not show at the model's origin.
void hide_batched_subtree(const polymodel* pm, int mn, uint tmap_flags)
{
	if (!(tmap_flags & TMAP_FLAG_BATCH_TRANSFORMS)) {
		return;
	}
	matrix4 collapsed{};
	model_iterate_submodel_tree(pm, mn, [&](int submodel, int) {
		Model_transform_buffer.set(submodel, collapsed);
		Model_transform_buffer.set_previous(submodel, collapsed);
	});
}

} // namespace

void model_render_children_buffers(model_draw_list* scene, model_material* rendering_material,
	const model_render_params* interp, polymodel* pm, const polymodel_instance* pmi, int mn, int detail_level,
	uint tmap_flags, bool trans_buffer)
{
	if (!submodel_in_range(pm, mn)) {
		return;
	}
	bsp_info& sm = pm->submodel[static_cast<size_t>(mn)];
	const submodel_instance* smi = nullptr;
	if (pmi != nullptr && static_cast<size_t>(mn) < pmi->submodel.size()) {
		smi = &pmi->submodel[static_cast<size_t>(mn)];
		if (smi->blown_off) {
			hide_batched_subtree(pm, mn, tmap_flags);
			return;
		}
	}

	const uint64_t model_flags = interp->flags();
	const bool thruster = sm.flags[Model::Submodel_flags::Is_thruster];
	if (thruster) {
		if (!(model_flags & MR_DRAW_THRUSTERS)) {
			return;
		}
		rendering_material->set_lighting(false);
	}

	const vec3d eye = scene->eye_in_current_frame();
	if (!model_render_check_detail_box(&eye, pm, mn, model_flags)) {
		hide_batched_subtree(pm, mn, tmap_flags);
		if (thruster) {
			rendering_material->set_lighting(true);
		}
		return;
	}

	vec3d offset = sm.offset;
	matrix orient = vm_identity_matrix;
	if (smi != nullptr) {
		vm_add_to(&offset, &smi->offset);
		orient = smi->canonical_orient;
	}
	scene->push_transform(-1, &offset, &orient);

	if ((model_flags & (MR_OUTLINE_ONLY | MR_OUTLINE_ONLY_ALT | MR_WIREFRAME)) && sm.n_verts_outline > 0 &&
		sm.outline_buffer) {
		scene->add_outline(sm.outline_buffer.get(), sm.n_verts_outline, &interp->color());
	} else if (trans_buffer && (sm.trans_buffer.flags & VB_IN_USE)) {
		model_render_buffers(scene, rendering_material, interp, &sm.trans_buffer, pm, mn, detail_level, tmap_flags);
	} else if (!trans_buffer) {
		model_render_buffers(scene, rendering_material, interp, &sm.buffer, pm, mn, detail_level, tmap_flags);
	}

	if (smi != nullptr) {
		model_render_add_lightning(scene, interp, pm, smi);
	}

	int guard = pm->n_models;
	for (int child = sm.first_child; submodel_in_range(pm, child) && guard-- > 0;
		 child = pm->submodel[static_cast<size_t>(child)].next_sibling) {
		if (!pm->submodel[static_cast<size_t>(child)].flags[Model::Submodel_flags::Is_thruster]) {
			model_render_children_buffers(scene, rendering_material, interp, pm, pmi, child, detail_level, tmap_flags,
				trans_buffer);
		}
	}
	scene->pop_transform();

	if (thruster) {
		rendering_material->set_lighting(true);
	}
}

// ---------------------------------------------------------------------------------------------
// Queueing a model

namespace {

void set_stencil(model_material* mat, uint64_t model_flags)
{
	const bool read = (model_flags & MR_STENCIL_READ) != 0;
	const bool write = (model_flags & MR_STENCIL_WRITE) != 0;
	if (read && write) {
		HCO_ASSERT_MSG(!(read && write), "Enabling stencil read and write at the same time is not supported!");
	}
	if (read) {
		mat->set_stencil_test(true);
		mat->set_stencil_func(ComparisonFunction::NotEqual, 1, 0xFFFF);
		mat->set_front_stencil_op(StencilOperation::Keep, StencilOperation::Keep, StencilOperation::Keep);
		mat->set_back_stencil_op(StencilOperation::Keep, StencilOperation::Keep, StencilOperation::Keep);
	} else if (write) {
		mat->set_stencil_test(true);
		mat->set_stencil_func(ComparisonFunction::Always, 1, 0xFFFF);
		mat->set_front_stencil_op(StencilOperation::Keep, StencilOperation::Keep, StencilOperation::Replace);
		mat->set_back_stencil_op(StencilOperation::Keep, StencilOperation::Keep, StencilOperation::Replace);
	} else {
		mat->set_stencil_test(false);
		mat->set_stencil_func(ComparisonFunction::Always, 1, 0xFFFF);
	}
}

int resolve_instance(const model_render_params* interp, int model_num, int model_instance_num,
	const ship** shipp_out)
{
	int instance = model_instance_num;
	const int objnum = interp->objnum();
	if (objnum >= 0 && objnum < MAX_OBJECTS) {
		const ship* shipp = ship_of_object(objnum);
		*shipp_out = shipp;
		const int own = shipp != nullptr ? shipp->model_instance_num : object_get_model_instance(&Objects[objnum]);
		if (own >= 0) {
			instance = own;
		}
	}
	if (model_num == Background_model_num && Background_model_instance >= 0) {
		instance = Background_model_instance;
	}
	if (instance >= 0) {
		const polymodel_instance* pmi = instance < model_instance_count() ? Polygon_model_instances[static_cast<size_t>(instance)]
																		   : nullptr;
		if (pmi == nullptr || pmi->model_num != model_num) {
			instance = -1;
		}
	}
	return instance;
}

} // namespace

void model_render_queue(const model_render_params* interp, model_draw_list* scene, int model_num,
	int model_instance_num, const matrix* orient, const vec3d* pos)
{
	polymodel* pm = model_get(model_num);
	if (pm == nullptr || pm->n_detail_levels <= 0) {
		return;
	}
	const uint64_t model_flags = interp->flags();

	model_material rendering_material;
	rendering_material.set_shader_type(SDR_TYPE_MODEL);

	// Models fading with distance are not queued once less than 1/32 of them would show; the
	// material has no fade alpha of its own yet, so nearer ones are drawn in full.
	if ((model_flags & MR_DEPTH_FADE) && vm_point_distance(&Eye_position, pos) > interp->depth_scale() &&
		interp->depth_scale() / vm_point_distance(&Eye_position, pos) < 0.03125f) {
		return;
	}
	if (interp->clip_plane_set()) {
		rendering_material.set_clip_plane(interp->clip_plane_normal(), interp->clip_plane_position());
	}
	if (interp->team_color_set()) {
		rendering_material.set_team_color(interp->team_color());
	}
	rendering_material.set_texture_addressing(
		(model_flags & MR_CLAMP_TEXTURES) ? TMAP_ADDRESS_CLAMP : TMAP_ADDRESS_WRAP);

	if (!Model_render_shadow_pass) {
		model_do_glow_timing(pm, interp->objnum());
	}
	if (!(model_flags & MR_UNLIT)) {
		scene->set_light_filter(*pos, pm->rad);
	}

	const ship* shipp = nullptr;
	const int instance = resolve_instance(interp, model_num, model_instance_num, &shipp);
	const polymodel_instance* pmi = instance >= 0 ? model_get_instance(instance) : nullptr;

	uint tmap_flags = TMAP_FLAG_RGB | TMAP_FLAG_GOURAUD;
	if (!(model_flags & MR_UNTEXTURED)) {
		tmap_flags |= TMAP_FLAG_TEXTURED;
		if (!(model_flags & MR_NO_TMAP2)) {
			tmap_flags |= TMAP_FLAG_TMAP2;
		}
		if ((pm->flags & 0x1) && Model_tiling) {
			tmap_flags |= TMAP_FLAG_TILED;
		}
	}
	if (model_flags & MR_GREYSCALE) {
		rendering_material.set_desaturation(true);
	}
	if (interp->effect() >= 0) {
		rendering_material.set_animated_effect(interp->effect(), interp->effect_timer());
	}

	const bool outline_mode = has_outline_mode(model_flags);

	float depth;
	if (interp->render_distance_limit() >= 0.0f) {
		const vec3d eye = scene->eye_in_current_frame();
		depth = model_render_get_depth(interp->objnum(), model_num, orient, pos, interp->detail_level_locked(), &eye);
		if (depth > interp->render_distance_limit()) {
			return;
		}
	} else {
		depth = model_render_get_depth(interp->objnum(), model_num, orient, pos, interp->detail_level_locked());
	}
	scene->push_transform(interp->objnum(), pos, orient);

	const int detail_level = model_render_select_detail(depth, model_num, interp->detail_level_locked());
	vec3d centre_offset = vm_zero_vector;
	const bool centred = model_render_centre_offset(&centre_offset, pm, detail_level, model_flags);
	if (centred) {
		scene->push_transform(-1, &centre_offset, &vm_identity_matrix);
	}

	Num_models_rendered.value++;
	if (detail_level == 0) {
		Num_hi_models_rendered.value++;
	} else if (detail_level == 1) {
		Num_med_models_rendered.value++;
	} else {
		Num_low_models_rendered.value++;
	}

	if (!full_nebula() || !Neb2_fog_enabled || (model_flags & MR_UNFOGGED)) {
		rendering_material.clear_fog();
	} else {
		rendering_material.set_fog(Neb2_fog_color[0], Neb2_fog_color[1], Neb2_fog_color[2]);
	}
	if (interp->alpha_mult_set()) {
		rendering_material.set_alpha_mult(interp->alpha_mult());
	}

	if (is_wireframe(model_flags)) {
		rendering_material.set_fill_mode(GR_FILL_MODE_WIRE);
		tmap_flags &= ~static_cast<uint>(TMAP_FLAG_RGB);
	} else {
		rendering_material.set_fill_mode(GR_FILL_MODE_SOLID);
	}
	rendering_material.set_color(interp->color());
	if (model_flags & MR_EYE_LIGHT_BACK) {
		rendering_material.set_aux_value(-1);
	} else if (model_flags & MR_EYE_LIGHT_FRONT) {
		rendering_material.set_aux_value(1);
	} else {
		rendering_material.set_aux_value(0);
	}
	if (interp->outline_thickness() > 0.0f) {
		rendering_material.set_outline_thickness(interp->outline_thickness());
	}
	rendering_material.set_cull_mode(!((model_flags & (MR_TRANSLUCENT | MR_TWO_SIDED)) ||
										 bm_is_valid(interp->translucent_bitmap())));
	rendering_material.set_lighting(!(model_flags & MR_UNLIT));
	set_stencil(&rendering_material, model_flags);
	if (model_flags & MR_DEPTH_ONLY) {
		rendering_material.set_color_mask(false, false, false, false);
	}
	rendering_material.set_depth_bias(0);

	const int root = pm->detail[detail_level];
	// A whole detail level goes as one buffer when its merged buffer exists and the renderer can
	// place each submodel from the transform buffer.
	if (!outline_mode && !(model_flags & MR_UNBATCHED) && (pm->flags & PM_FLAG_VERTEX_BUFFERS_BUILT) &&
		gr_is_capable(gr_capability::CAPABILITY_BATCHED_SUBMODELS) && submodel_in_range(pm, root) &&
		!pm->detail_buffers[detail_level].index_ranges.empty()) {
		tmap_flags |= TMAP_FLAG_BATCH_TRANSFORMS;
		Model_transform_buffer.reserve(pm->n_models);
		model_render_buffers(scene, &rendering_material, interp, &pm->detail_buffers[detail_level], pm, -1,
			detail_level, tmap_flags);
	}

	if (submodel_in_range(pm, root)) {
		bsp_info& root_sm = pm->submodel[static_cast<size_t>(root)];
		bool has_thruster_child = false;
		int guard = pm->n_models;
		for (int child = root_sm.first_child; submodel_in_range(pm, child) && guard-- > 0;
			 child = pm->submodel[static_cast<size_t>(child)].next_sibling) {
			if (pm->submodel[static_cast<size_t>(child)].flags[Model::Submodel_flags::Is_thruster]) {
				has_thruster_child = true;
			} else {
				model_render_children_buffers(scene, &rendering_material, interp, pm, pmi, child, detail_level,
					tmap_flags, false);
			}
		}

		const vec3d eye = scene->eye_in_current_frame();
		const bool root_visible = model_render_check_detail_box(&eye, pm, root, model_flags);
		const submodel_instance* root_smi =
			pmi != nullptr && static_cast<size_t>(root) < pmi->submodel.size() ? &pmi->submodel[static_cast<size_t>(root)]
																				: nullptr;
		if (root_visible) {
			if (outline_mode) {
				if (root_sm.n_verts_outline > 0 && root_sm.outline_buffer) {
					scene->add_outline(root_sm.outline_buffer.get(), root_sm.n_verts_outline, &interp->color());
				}
			} else {
				model_render_buffers(scene, &rendering_material, interp, &root_sm.buffer, pm, root, detail_level,
					tmap_flags);
				if (root_smi != nullptr && !root_smi->arcs.empty()) {
					model_render_add_lightning(scene, interp, pm, root_smi);
				}
			}
		}

		tmap_flags &= ~static_cast<uint>(TMAP_FLAG_BATCH_TRANSFORMS);
		if ((pm->flags & PM_FLAG_HAS_TRANSPARENT_BUFFER) && !outline_mode) {
			guard = pm->n_models;
			for (int child = root_sm.first_child; submodel_in_range(pm, child) && guard-- > 0;
				 child = pm->submodel[static_cast<size_t>(child)].next_sibling) {
				if (!pm->submodel[static_cast<size_t>(child)].flags[Model::Submodel_flags::Is_thruster]) {
					model_render_children_buffers(scene, &rendering_material, interp, pm, pmi, child, detail_level,
						tmap_flags, true);
				}
			}
			if (root_visible && (root_sm.trans_buffer.flags & VB_IN_USE)) {
				model_render_buffers(scene, &rendering_material, interp, &root_sm.trans_buffer, pm, root,
					detail_level, tmap_flags);
			}
		}

		if (has_thruster_child && !outline_mode) {
			guard = pm->n_models;
			for (int child = root_sm.first_child; submodel_in_range(pm, child) && guard-- > 0;
				 child = pm->submodel[static_cast<size_t>(child)].next_sibling) {
				if (pm->submodel[static_cast<size_t>(child)].flags[Model::Submodel_flags::Is_thruster]) {
					model_render_children_buffers(scene, &rendering_material, interp, pm, pmi, child, detail_level,
						tmap_flags, false);
				}
			}
		}
	}

	if (!(model_flags & (MR_UNTEXTURED | MR_WITHOUT_INSIGNIA))) {
		const int objnum = interp->objnum();
		if (Render_insignias_as_decals && objnum >= 0 && objnum < MAX_OBJECTS && pm->n_insignias > 0 &&
			bm_is_valid(interp->insignia_bitmap())) {
			for (int i = 0; i < std::min(pm->n_insignias, MAX_MODEL_INSIGNIAS); ++i) {
				const insignia& ins = pm->insignias[i];
				if (ins.detail_level != detail_level) {
					continue;
				}
				decals::Decal decal;
				decals::decal_bitmaps bitmaps;
				bitmaps.diffuse = interp->insignia_bitmap();
				decal.definition = bitmaps;
				decal.object_num = objnum;
				decal.object_signature = Objects[objnum].signature;
				decal.orig_obj_type = Objects[objnum].type;
				decal.submodel = -1;
				decal.creation_time = static_cast<float>(Missiontime) / 65536.0f;
				decal.position = ins.position;
				decal.scale = vm_make_vec(ins.size, ins.size, ins.size);
				decal.orientation = ins.orientation;
				decals::add_single_frame_decal(decal);
			}
		} else {
			scene->add_insignia(interp, pm, detail_level, interp->insignia_bitmap());
		}
	}

	if (centred) {
		scene->pop_transform();
	}
	scene->pop_transform();

	if (!outline_mode) {
		if (pm->n_glow_point_banks > 0 && !Model_render_shadow_pass) {
			model_render_glow_points(pm, pmi, shipp, orient, pos);
		}
		vec3d thruster_pos = *pos;
		if (centred) {
			vec3d world_offset;
			vm_local_to_world_dir(&world_offset, &centre_offset, orient);
			vm_add_to(&thruster_pos, &world_offset);
		}
		model_render_thrusters(interp, pm, interp->objnum(), shipp, orient, &thruster_pos);
	}
}

void model_render_queue(const model_render_params* render_info, model_draw_list* scene, int model_num,
	const matrix* orient, const vec3d* pos)
{
	model_render_queue(render_info, scene, model_num, -1, orient, pos);
}

// ---------------------------------------------------------------------------------------------
// Immediate drawing

namespace {

void reset_render_state()
{
	gr_screen.set_depth_bias(0);
	gr_set_cull(0);
	gr_zbuffer_set(ZBUFFER_TYPE_FULL);
	gr_screen.set_fill_mode(GR_FILL_MODE_SOLID);
	gr_screen.clear_states();
	if (gr_screen.mode != GraphicsAPI::Stub) {
		gr_reset_lights();
	}
}

} // namespace

void model_render_immediate(const model_render_params* render_info, int model_num, int model_instance_num,
	const matrix* orient, const vec3d* pos, bool sort)
{
	model_draw_list model_list;
	model_list.begin();
	model_render_queue(render_info, &model_list, model_num, model_instance_num, orient, pos);
	model_list.init_render(sort);
	model_list.render_all();
	model_list.render_outlines();
	model_list.render_insignias();
	model_list.render_arcs();

	reset_render_state();

	if (render_info->debug_flags() != 0) {
		model_render_debug(model_num, orient, pos, render_info->flags(), render_info->debug_flags(),
			render_info->objnum(), render_info->detail_level_locked());
	}
}

void model_render_immediate(const model_render_params* render_info, int model_num, const matrix* orient,
	const vec3d* pos)
{
	model_render_immediate(render_info, model_num, -1, orient, pos, true);
}

void submodel_render_immediate(const model_render_params* render_info, const polymodel* pm_in,
	const polymodel_instance* pmi, int submodel_num, const matrix* orient, const vec3d* pos)
{
	polymodel* pm = pm_in != nullptr ? model_get(pm_in->id) : nullptr;
	if (pm == nullptr || !submodel_in_range(pm, submodel_num)) {
		return;
	}
	HCO_ASSERT_MSG(!pmi || pm->id == pmi->model_num, "!pmi || pm->id == pmi->model_num");

	model_draw_list scene;
	scene.begin();

	if (Game_detail_flags & DETAIL_FLAG_MODELS) {
		const uint64_t flags = render_info->flags();
		model_material mat;
		mat.set_shader_type(SDR_TYPE_MODEL);
		if (render_info->clip_plane_set()) {
			mat.set_clip_plane(render_info->clip_plane_normal(), render_info->clip_plane_position());
		}
		if (render_info->team_color_set()) {
			mat.set_team_color(render_info->team_color());
		}
		uint tmap_flags = TMAP_FLAG_RGB | TMAP_FLAG_GOURAUD;
		if (!(flags & MR_UNTEXTURED)) {
			tmap_flags |= TMAP_FLAG_TEXTURED;
			if (!(flags & MR_NO_TMAP2)) {
				tmap_flags |= TMAP_FLAG_TMAP2;
			}
			if ((pm->flags & 0x1) && Model_tiling) {
				tmap_flags |= TMAP_FLAG_TILED;
			}
		}
		if (full_nebula() && Neb2_fog_enabled) {
			tmap_flags |= TMAP_FLAG_PIXEL_FOG;
			mat.set_fog(Neb2_fog_color[0], Neb2_fog_color[1], Neb2_fog_color[2]);
		}
		if (render_info->effect() >= 0) {
			tmap_flags |= TMAP_ANIMATED_SHADER;
			mat.set_animated_effect(render_info->effect(), render_info->effect_timer());
		}
		if (flags & MR_GREYSCALE) {
			mat.set_desaturation(true);
		}

		scene.push_transform(render_info->objnum(), pos, orient);
		vec3d offset;
		const bool centred =
			model_render_centre_offset(&offset, pm, std::max(render_info->detail_level_locked(), 0), flags);
		if (centred) {
			scene.push_transform(-1, &offset, &vm_identity_matrix);
		}
		if (is_wireframe(flags)) {
			mat.set_fill_mode(GR_FILL_MODE_WIRE);
			tmap_flags &= ~static_cast<uint>(TMAP_FLAG_RGB);
		} else {
			mat.set_fill_mode(GR_FILL_MODE_SOLID);
		}
		mat.set_lighting(!(flags & MR_UNLIT));
		if (!(flags & MR_UNLIT)) {
			scene.set_light_filter(*pos, pm->submodel[static_cast<size_t>(submodel_num)].rad);
		}
		const vec3d eye = scene.eye_in_current_frame();
		if (model_render_check_detail_box(&eye, pm, submodel_num, flags)) {
			bsp_info& sm = pm->submodel[static_cast<size_t>(submodel_num)];
			model_render_buffers(&scene, &mat, render_info, &sm.buffer, pm, submodel_num, 0, tmap_flags);
			if ((pm->flags & PM_FLAG_HAS_TRANSPARENT_BUFFER) && (sm.trans_buffer.flags & VB_IN_USE)) {
				model_render_buffers(&scene, &mat, render_info, &sm.trans_buffer, pm, submodel_num, 0, tmap_flags);
			}
		}
		if (centred) {
			scene.pop_transform();
		}
		scene.pop_transform();
	}

	scene.init_render(true);
	scene.render_all();
	reset_render_state();
}

// ---------------------------------------------------------------------------------------------
// Debug overlays

namespace {

void debug_submodel_boxes(const polymodel* pm, int submodel, uint64_t flags, int debug_flags, int depth)
{
	int guard = pm->n_models;
	for (int child = pm->submodel[static_cast<size_t>(submodel)].first_child;
		 submodel_in_range(pm, child) && guard-- > 0; child = pm->submodel[static_cast<size_t>(child)].next_sibling) {
		const bsp_info& sm = pm->submodel[static_cast<size_t>(child)];
		g3_start_instance_matrix(&sm.offset, &vm_identity_matrix);
		if (debug_flags & MRD_BOXES) {
			model_draw_bounding_box(pm, &sm, flags);
		}
		if (depth < MAX_MODEL_DETAIL_LEVELS * 8) {
			debug_submodel_boxes(pm, child, flags, debug_flags, depth + 1);
		}
		g3_done_instance();
	}
}

} // namespace

void model_render_debug(int model_num, const matrix* orient, const vec3d* pos, uint64_t flags, int debug_flags,
	int objnum, int detail_level_locked)
{
	const polymodel* pm = model_get(model_num);
	if (pm == nullptr || pm->n_detail_levels <= 0) {
		return;
	}
	g3_start_instance_matrix(pos, orient);

	if ((debug_flags & MRD_RADIUS) && !(flags & MR_OUTLINE_ONLY_ALT)) {
		color clr;
		gr_init_color(&clr, 0, 64, 0);
		g3_draw_sphere_color(&clr, &vm_zero_vector, pm->rad);
	}

	const float depth = model_render_get_depth(objnum, model_num, orient, pos, detail_level_locked);
	const int detail_level = model_render_select_detail(depth, model_num, detail_level_locked);
	vec3d offset;
	const bool centred = model_render_centre_offset(&offset, pm, detail_level, flags);
	if (centred) {
		g3_start_instance_matrix(&offset, &vm_identity_matrix);
	}
	const int old_depth = gr_zbuffer_set(ZBUFFER_TYPE_READ);

	const int root = pm->detail[detail_level];
	if (submodel_in_range(pm, root)) {
		debug_submodel_boxes(pm, root, flags, debug_flags, 0);
	}
	if (debug_flags & MRD_BOXES) {
		model_draw_bounding_box(pm, nullptr, flags);
		if (submodel_in_range(pm, root)) {
			model_draw_bounding_box(pm, &pm->submodel[static_cast<size_t>(root)], flags);
		}
		if (pm->flags & PM_FLAG_HAS_AUTOCENTER) {
			color white;
			gr_init_color(&white, 255, 255, 255);
			g3_draw_sphere_color(&white, &pm->autocenter, pm->rad / 4.5f);
		}
	}
	if (debug_flags & MRD_SHIELD) {
		model_draw_shield_mesh(pm, flags);
	}
	if ((debug_flags & MRD_PATHS) && !(flags & MR_OUTLINE_ONLY_ALT)) {
		color red;
		color blue;
		gr_init_color(&red, 255, 0, 0);
		gr_init_color(&blue, 0, 0, 255);
		for (int p = 0; p < pm->n_paths; ++p) {
			const model_path& path = pm->paths[static_cast<size_t>(p)];
			for (int v = 0; v < path.nverts; ++v) {
				const mp_vert& vert = path.verts[static_cast<size_t>(v)];
				g3_draw_sphere_color(vert.nturrets > 0 ? &blue : &red, &vert.pos, 0.5f);
				if (v > 0) {
					g3_draw_line_3d(&red, true, &path.verts[static_cast<size_t>(v - 1)].pos, &vert.pos);
				}
			}
		}
	}
	if (debug_flags & MRD_BAY_PATHS) {
		color cyan;
		gr_init_color(&cyan, 0, 255, 255);
		for (int p = 0; p < pm->n_paths; ++p) {
			const model_path& path = pm->paths[static_cast<size_t>(p)];
			if (strncasecmp(path.name, "$bay", 4) != 0) {
				continue;
			}
			for (int v = 1; v < path.nverts; ++v) {
				g3_draw_line_3d(&cyan, true, &path.verts[static_cast<size_t>(v - 1)].pos,
					&path.verts[static_cast<size_t>(v)].pos);
			}
		}
	}
	if (debug_flags & MRD_DOCK_POINTS) {
		color green;
		gr_init_color(&green, 0, 255, 0);
		for (int d = 0; d < pm->n_docks; ++d) {
			const dock_bay& bay = pm->docking_bays[static_cast<size_t>(d)];
			for (int s = 0; s < std::min(bay.num_slots, MAX_DOCK_SLOTS); ++s) {
				g3_draw_sphere_color(&green, &bay.pnt[s], 2.0f);
				vec3d end;
				vm_sum_scaled(&end, &bay.pnt[s], &bay.norm[s], 10.0f);
				g3_draw_line_3d(&green, true, &bay.pnt[s], &end);
			}
		}
	}

	if (centred) {
		g3_done_instance();
	}
	g3_done_instance();
	gr_zbuffer_set(old_depth);
}
