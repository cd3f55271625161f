// What is drawn beside a model's buffers: blinking and pulsing glow points with their lights,
// engine thruster glows with streaks and heat distortion, and the lightning arcs of submodels.

#include "model/modelrender.h"

#include "bmpman/bmpman.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "graphics/light.h"
#include "mission/missionparse.h"
#include "math/staticrand.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "particle/ParticleManager.h"
#include "object/object.h"
#include "render/3d.h"
#include "render/batching.h"
#include "ship/ship.h"
#include "utils/Random.h"

#include <algorithm>
#include <cmath>

namespace {

bool full_nebula()
{
	return The_mission.flags[Mission::Mission_Flags::Fullneb];
}

struct bank_timing {
	int on = 0;
	int off = 0;
	int disp = 0;
};

bank_timing timing_of(const glow_point_bank* bank, const glowpoint_preset* preset)
{
	bank_timing t{bank->on_time, bank->off_time, bank->disp_time};
	if (preset != nullptr) {
		if (preset->on_time_override) {
			t.on = preset->on_time;
		}
		if (preset->off_time_override) {
			t.off = preset->off_time;
		}
		if (preset->disp_time_override) {
			t.disp = preset->disp_time;
		}
	}
	return t;
}

int clock_now_ms()
{
	// The blink and pulse arithmetic runs on a 32-bit millisecond clock.
	return static_cast<int>(static_cast<uint32_t>(Model_render_clock_ms()));
}

bool bank_lit(const glow_point_bank* bank, const glowpoint_preset* preset)
{
	if (preset != nullptr && preset->off_time_override && preset->off_time == 0) {
		return preset->is_on;
	}
	return bank->is_on;
}

// The point (and normal) of a glow point in model space, following its parent submodel when that
// moves.
void glow_point_model_space(vec3d* out_pnt, vec3d* out_norm, const glow_point& gpt, int parent,
	const polymodel* pm, const polymodel_instance* pmi)
{
	*out_pnt = gpt.position;
	*out_norm = gpt.normal;
	if (pmi == nullptr || parent <= 0 || parent >= pm->n_models ||
		static_cast<size_t>(parent) >= pmi->submodel.size() ||
		!pm->submodel[static_cast<size_t>(parent)].flags[Model::Submodel_flags::Can_move]) {
		return;
	}
	vec3d parent_offset;
	model_find_submodel_offset(&parent_offset, pm, parent);
	vec3d local;
	vm_difference(&local, &gpt.position, &parent_offset);
	if (vm_length_squared(&gpt.normal) > 0.0f) {
		model_instance_local_to_global_point_normal(out_pnt, out_norm, &local, &gpt.normal, pm, pmi, parent, nullptr,
			nullptr);
	} else {
		model_instance_local_to_global_point(out_pnt, &local, pm, pmi, parent);
	}
}

void to_world(vec3d* out, const vec3d* model_pnt, const matrix* orient, const vec3d* pos)
{
	vm_local_to_world_dir(out, model_pnt, orient);
	vm_add_to(out, pos);
}

// Whether a ship passing through a warp portal hides the world point: it lies behind the portal.
bool behind_warp_portal(const ship* shipp, const vec3d& world_pnt)
{
	if (shipp == nullptr) {
		return false;
	}
	for (const ship::warp_portal* portal : {&shipp->warp_in, &shipp->warp_out}) {
		if (!portal->active || portal->hyperspace) {
			continue;
		}
		vec3d rel;
		vm_difference(&rel, &world_pnt, &portal->pos);
		if (vm_dot(&rel, &portal->orient.fvec) < 0.0f) {
			return true;
		}
	}
	return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Presets and timing

const glowpoint_preset* model_glow_bank_preset(const ship* shipp, int bank_index)
{
	if (shipp == nullptr || shipp->ship_info_index < 0 ||
		static_cast<size_t>(shipp->ship_info_index) >= Ship_info.size()) {
		return nullptr;
	}
	const auto& overrides = Ship_info[static_cast<size_t>(shipp->ship_info_index)].glowpoint_overrides;
	auto it = overrides.find(-1);
	if (it == overrides.end()) {
		it = overrides.find(bank_index);
	}
	if (it == overrides.end() || it->second < 0 || static_cast<size_t>(it->second) >= Glowpoint_presets.size()) {
		return nullptr;
	}
	return &Glowpoint_presets[static_cast<size_t>(it->second)];
}

void model_do_glow_timing(polymodel* pm, int objnum)
{
	if (pm == nullptr) {
		return;
	}
	const ship* shipp = nullptr;
	if (objnum >= 0 && objnum < MAX_OBJECTS && Objects[objnum].type == OBJ_SHIP && Objects[objnum].instance >= 0 &&
		Objects[objnum].instance < MAX_SHIPS) {
		shipp = &Ships[Objects[objnum].instance];
	}
	const int now = clock_now_ms();
	for (int i = 0; i < pm->n_glow_point_banks; ++i) {
		glow_point_bank& bank = pm->glow_point_banks[static_cast<size_t>(i)];
		if (bank.glow_timestamp == 0) {
			bank.glow_timestamp = now;
		}
		const bank_timing t = timing_of(&bank, model_glow_bank_preset(shipp, i));
		// A cycle of no length (on = -off) has no phase to take a remainder of.
		if (t.off == 0 || t.on + t.off == 0) {
			continue;
		}
		const bool lit = ((now - t.disp) % (t.on + t.off)) < t.on;
		if (lit != bank.is_on) {
			bank.glow_timestamp = now;
		}
		bank.is_on = lit;
	}
}

float glow_point_pulse(const glow_point_bank* bank, const glowpoint_preset* preset)
{
	if (preset == nullptr || preset->pulse_type == PULSE_NONE) {
		return 1.0f;
	}
	const bank_timing timing = timing_of(bank, preset);
	const int period = preset->pulse_period_override ? preset->pulse_period : 2 * timing.on;
	if (period == 0) {
		return 0.0f;
	}
	int t = clock_now_ms() - timing.disp;
	const int cycle = timing.off != 0 ? timing.on + timing.off : period;
	if (cycle == 0) {
		return 0.0f;
	}
	if (timing.off != 0) {
		t = (t % cycle) - timing.off;
	} else {
		t = t % period;
	}

	const float amplitude = preset->pulse_amplitude;
	const float bias = preset->pulse_bias;
	const float exponent = preset->pulse_exponent;
	float pulse = 1.0f;
	switch (preset->pulse_type) {
	case PULSE_SINE:
		pulse = amplitude * powf(sinf(2.0f * VM_PI * static_cast<float>(t) / static_cast<float>(period)), exponent) + bias;
		break;
	case PULSE_COSINE:
		pulse = amplitude * powf(cosf(2.0f * VM_PI * static_cast<float>(t) / static_cast<float>(period)), exponent) + bias;
		break;
	case PULSE_SHIFTED_TRIANGLE:
	case PULSE_TRIANGLE: {
		if (preset->pulse_type == PULSE_SHIFTED_TRIANGLE) {
			t = (t + period / 4) % cycle;
		}
		const float sign = t > period / 2 ? -1.0f : 1.0f;
		const float x = t > period / 4 ? 1.0f - 4.0f * static_cast<float>(t - period / 4) / static_cast<float>(period)
									   : 4.0f * static_cast<float>(t) / static_cast<float>(period);
		pulse = sign * amplitude * powf(x, exponent) + bias;
		break;
	}
	default:
		return 1.0f;
	}
	// A fractional exponent of a negative wave value has no real result: the point is dark there
	// rather than drawn with an undefined brightness.
	if (!std::isfinite(pulse)) {
		return 0.0f;
	}
	return pulse;
}

// ---------------------------------------------------------------------------------------------
// Glow points

void model_render_glow_point(int point_num, const vec3d* pos, const matrix* orient, const glow_point_bank* bank,
	const glowpoint_preset* preset, const polymodel* pm, const polymodel_instance* pmi, const ship* shipp,
	bool use_depth_buffer)
{
	if (point_num < 0 || point_num >= bank->num_points || !bank->points) {
		return;
	}
	const glow_point& gpt = bank->points[static_cast<size_t>(point_num)];
	vec3d model_pnt;
	vec3d model_norm;
	glow_point_model_space(&model_pnt, &model_norm, gpt, bank->submodel_parent, pm, pmi);
	vec3d world_pnt;
	to_world(&world_pnt, &model_pnt, orient, pos);
	vec3d world_norm;
	vm_local_to_world_dir(&world_norm, &model_norm, orient);
	if (behind_warp_portal(shipp, world_pnt)) {
		return;
	}

	const int type = preset != nullptr && preset->type_override ? preset->type : bank->type;
	if (type == 0) {
		const float pulse = glow_point_pulse(bank, preset);
		if (pulse == 0.0f) {
			return;
		}
		float facing = 1.0f;
		if (vm_length_squared(&gpt.normal) > 0.0f) {
			vec3d to_eye;
			vm_difference(&to_eye, &Eye_position, &world_pnt);
			vm_normalize_in_place_safe(&to_eye);
			facing = vm_dot(&world_norm, &to_eye) - 0.25f;
		}
		if (!(facing > 0.0f)) {
			return;
		}
		// The fog's visibility at the point comes with the nebula module; until then a glow point
		// is as visible in a nebula as outside it.
		const float fog = 1.0f;
		const float alpha = std::min(1.0f, 3.0f * facing) * fog;
		float radius = gpt.radius;
		if (full_nebula()) {
			radius *= 1.5f;
		}
		const int bitmap = preset != nullptr && preset->texture_override ? preset->glow_bitmap : bank->glow_bitmap;
		if (bitmap < 0) {
			return;
		}
		const float sprite_alpha = alpha * pulse;
		if (!std::isfinite(sprite_alpha)) {
			return;
		}
		vertex p{};
		p.view_pos = world_pnt;
		const ubyte shade = static_cast<ubyte>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
		p.r = p.g = p.b = p.a = shade;
		if (use_depth_buffer) {
			batching_add_volume_bitmap(bitmap, &p, 0, radius * 0.5f, sprite_alpha);
		} else {
			batching_add_bitmap(bitmap, &p, radius * 0.5f, sprite_alpha);
		}
	} else if (type == 1) {
		const int bitmap = full_nebula() ? bank->glow_neb_bitmap : bank->glow_bitmap;
		if (bitmap < 0) {
			return;
		}
		// A square of the point's radius in the plane facing along the normal.
		vec3d normal = world_norm;
		if (vm_length_squared(&normal) <= 0.0f) {
			normal = vm_make_vec(0.0f, 0.0f, 1.0f);
		}
		vm_normalize_in_place_safe(&normal);
		matrix frame;
		vm_vector_2_matrix(&frame, &normal, nullptr, nullptr);
		const float r = gpt.radius;
		const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
		vertex verts[4]{};
		for (int i = 0; i < 4; ++i) {
			verts[i].view_pos = world_pnt;
			vm_add_scaled_to(&verts[i].view_pos, &frame.rvec, corners[i][0] * r);
			vm_add_scaled_to(&verts[i].view_pos, &frame.uvec, corners[i][1] * r);
			verts[i].u = corners[i][0] > 0 ? 1.0f : 0.0f;
			verts[i].v = corners[i][1] > 0 ? 0.0f : 1.0f;
			verts[i].r = verts[i].g = verts[i].b = verts[i].a = 255;
		}
		batching_add_quad(bitmap, verts);
	}
}

void model_render_glow_point_light(int point_num, const vec3d* pos, const matrix* orient,
	const glow_point_bank* bank, const glowpoint_preset* preset, const polymodel* pm, const polymodel_instance* pmi,
	const ship* shipp)
{
	if (Detail.lighting <= 3 || !Deferred_lighting || preset == nullptr || !preset->is_light_source) {
		return;
	}
	const int type = preset->type_override ? preset->type : bank->type;
	if (type != 0 || point_num < 0 || point_num >= bank->num_points || !bank->points) {
		return;
	}
	const float pulse = glow_point_pulse(bank, preset);
	if (pulse == 0.0f) {
		return;
	}
	const glow_point& gpt = bank->points[static_cast<size_t>(point_num)];
	vec3d model_pnt;
	vec3d model_norm;
	glow_point_model_space(&model_pnt, &model_norm, gpt, bank->submodel_parent, pm, pmi);
	vec3d world_pnt;
	to_world(&world_pnt, &model_pnt, orient, pos);
	if (behind_warp_portal(shipp, world_pnt)) {
		return;
	}

	light l;
	l.vec = world_pnt;
	l.rada = l.radb = gpt.radius * preset->light_radius_multiplier;
	l.rada_squared = l.radb_squared = l.radb * l.radb;
	l.intensity = preset->light_intensity;
	l.r = (1.0f - pulse) * preset->light_mix_color.x + pulse * preset->light_color.x;
	l.g = (1.0f - pulse) * preset->light_mix_color.y + pulse * preset->light_color.y;
	l.b = (1.0f - pulse) * preset->light_mix_color.z + pulse * preset->light_color.z;
	l.source_radius = gpt.radius;
	l.instance = -1;
	if (!preset->light_cone) {
		l.type = LT_POINT;
	} else {
		vec3d dir = preset->cone_direction;
		if (preset->rotating) {
			matrix turn;
			const float angle = static_cast<float>(clock_now_ms()) * VM_PI * 3.3333e-5f * preset->rotation_speed;
			vm_matrix_from_axis_angle(&turn, angle, &preset->rotation_axis);
			vec3d turned;
			vm_local_to_world_dir(&turned, &dir, &turn);
			dir = turned;
		}
		vec3d world_dir;
		vm_local_to_world_dir(&world_dir, &dir, orient);
		l.type = LT_CONE;
		l.vec2 = world_dir;
		l.cone_angle = preset->cone_cos_outer;
		l.cone_inner_angle = preset->cone_cos_inner;
		l.flags = preset->dual_cone ? LF_DUAL_CONE : 0;
	}
	frame_lights.push_back(l);
}

void model_render_glow_points(const polymodel* pm, const polymodel_instance* pmi, const ship* shipp,
	const matrix* orient, const vec3d* pos)
{
	if (pm == nullptr || pm->n_glow_point_banks <= 0) {
		return;
	}
	const int old_cull = gr_set_cull(0);
	const int now = clock_now_ms();

	int n_root_arcs = 0;
	if (pmi != nullptr && pm->n_detail_levels > 0 && pm->detail[0] >= 0 &&
		static_cast<size_t>(pm->detail[0]) < pmi->submodel.size()) {
		n_root_arcs = static_cast<int>(pmi->submodel[static_cast<size_t>(pm->detail[0])].arcs.size());
	}

	for (int i = 0; i < pm->n_glow_point_banks; ++i) {
		const glow_point_bank& bank = pm->glow_point_banks[static_cast<size_t>(i)];
		const glowpoint_preset* preset = model_glow_bank_preset(shipp, i);
		if (bank.glow_bitmap == -1) {
			continue;
		}
		if (pmi != nullptr && bank.submodel_parent >= 0 &&
			static_cast<size_t>(bank.submodel_parent) < pmi->submodel.size() &&
			pmi->submodel[static_cast<size_t>(bank.submodel_parent)].blown_off) {
			continue;
		}
		if (!bank_lit(&bank, preset)) {
			continue;
		}
		if (shipp != nullptr && static_cast<size_t>(i) < shipp->glow_point_bank_active.size() &&
			!shipp->glow_point_bank_active[static_cast<size_t>(i)]) {
			continue;
		}
		HCO_ASSERT_MSG(bank.points, "bank->points != nullptr");
		if (!bank.points) {
			continue;
		}
		for (int j = 0; j < bank.num_points; ++j) {
			if (n_root_arcs > 0) {
				// Points flicker while the hull carries arcs.
				const int divisor = n_root_arcs + j;
				if (divisor <= 0 || static_random_int(now % 20) % divisor != 1) {
					continue;
				}
			}
			model_render_glow_point(j, pos, orient, &bank, preset, pm, pmi, shipp,
				gr_is_capable(gr_capability::CAPABILITY_SOFT_PARTICLES));
			model_render_glow_point_light(j, pos, orient, &bank, preset, pm, pmi, shipp);
		}
	}
	gr_set_cull(old_cull);
}

// ---------------------------------------------------------------------------------------------
// Thrusters

float convert_pixels_to_size(float pixels, float distance, float fov_angle, int screen_width)
{
	return tanf(fov_angle) * pixels * distance / static_cast<float>(screen_width);
}

float convert_size_to_pixels(float size, float distance, float fov_angle, int screen_width)
{
	return static_cast<float>(screen_width) * size / (tanf(fov_angle) * distance);
}

float model_render_min_pixel_size(const vec3d* pos, float size)
{
	if (Min_pixel_size_thrusters <= 0.0f) {
		return size;
	}
	const float distance = vm_point_distance(&Eye_position, pos);
	const float fov = g3_fov_width(&Proj_fov);
	const int width = gr_screen.max_w;
	// A view as wide as a half turn has no finite pixel scale.
	const float scale = tanf(fov);
	if (distance <= 0.0f || width <= 0 || !(scale > 0.0f) || !std::isfinite(scale)) {
		return size;
	}
	if (Min_pixel_size_thrusters > convert_size_to_pixels(size, distance, fov, width)) {
		return convert_pixels_to_size(Min_pixel_size_thrusters, distance, fov, width);
	}
	return size;
}

namespace {

bool engine_drawn(const ship* /*shipp*/, const thruster_bank& /*bank*/)
{
	// Destroyed and disrupted engine subsystems come with the ship's live subsystems; until then
	// every bank's engine runs.
	return true;
}

// One source per engine particle effect of the ship's class, hosted by the object at the point and
// pointing along its normal. Sources carry no radius or speed of their own yet, and a point on a
// moving submodel is hosted by the object at the point's current place.
void start_engine_particles(const ship* shipp, int objnum, bool afterburner, const vec3d& point, const vec3d& normal)
{
	if (shipp == nullptr || objnum < 0 || objnum >= MAX_OBJECTS || shipp->ship_info_index < 0 ||
		static_cast<size_t>(shipp->ship_info_index) >= Ship_info.size()) {
		return;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	const ZRK_vector<thruster_particle>& effects =
		afterburner ? sip.afterburner_thruster_particles : sip.thruster_particles;
	if (effects.empty()) {
		return;
	}
	matrix orient = vm_identity_matrix;
	if (vm_length_squared(&normal) > 0.0f) {
		vm_vector_2_matrix(&orient, &normal, nullptr, nullptr);
	}
	particle::ParticleManager* manager = particle::ParticleManager::get();
	if (manager == nullptr) {
		return;
	}
	for (const thruster_particle& effect : effects) {
		particle::ParticleSource& source = manager->createSource(effect.effect);
		source.setHost(std::make_unique<particle::EffectHostObject>(&Objects[objnum], point, orient, true));
		source.finishCreation();
	}
}

bool lab_on_state_stack()
{
	for (int depth = 0; depth <= gameseq_get_top_index(); ++depth) {
		if (gameseq_get_state(depth) == GS_STATE_LAB) {
			return true;
		}
	}
	return false;
}

} // namespace

void model_render_thrusters(const model_render_params* interp, const polymodel* pm, int objnum,
	const ship* shipp, const matrix* orient, const vec3d* pos)
{
	if (pm == nullptr || !(interp->flags() & MR_DRAW_THRUSTERS) || pm->n_thrusters <= 0) {
		return;
	}
	const mst_info& info = interp->thruster_info();
	if (!bm_is_valid(info.primary_glow) && !bm_is_valid(info.secondary_glow) && !bm_is_valid(info.tertiary_glow)) {
		return;
	}

	vec3d bend = vm_make_vec(0.5f * info.rotvel.y, -0.5f * info.rotvel.x, -1.0f);
	vm_normalize_in_place(&bend);
	vec3d world_bend;
	vm_local_to_world_dir(&world_bend, &bend, orient);
	vm_normalize_in_place_safe(&world_bend);

	const polymodel_instance* pmi = nullptr;
	if (shipp != nullptr && shipp->model_instance_num >= 0) {
		pmi = model_get_instance(shipp->model_instance_num);
	}
	const bool in_lab = lab_on_state_stack();

	for (int i = 0; i < pm->n_thrusters; ++i) {
		const thruster_bank& bank = pm->thrusters[static_cast<size_t>(i)];
		HCO_ASSERT_MSG(bank.points, "bank->points != NULL");
		if (!bank.points || !engine_drawn(shipp, bank)) {
			continue;
		}
		const bool on_moving_submodel = !in_lab && bank.submodel_num >= 0 && bank.submodel_num < pm->n_models &&
										pm->submodel[static_cast<size_t>(bank.submodel_num)]
											.flags[Model::Submodel_flags::Can_move];

		for (int j = 0; j < bank.num_points; ++j) {
			const glow_point& gpt = bank.points[static_cast<size_t>(j)];
			vec3d model_pnt = gpt.position;
			vec3d model_norm = gpt.normal;
			if (on_moving_submodel) {
				glow_point_model_space(&model_pnt, &model_norm, gpt, bank.submodel_num, pm, pmi);
			}
			vec3d world_pnt;
			to_world(&world_pnt, &model_pnt, orient, pos);
			vec3d world_norm;
			vm_local_to_world_dir(&world_norm, &model_norm, orient);
			if (behind_warp_portal(shipp, world_pnt)) {
				continue;
			}

			vec3d to_eye;
			vm_difference(&to_eye, &Eye_position, &world_pnt);
			vm_normalize_in_place_safe(&to_eye);
			vec3d n = gpt.normal;
			if (vm_length_squared(&n) > 0.0f) {
				vm_normalize_in_place(&n);
			} else {
				n = vm_make_vec(1.0f, 0.0f, 0.0f);
			}
			float facing = vm_dot(&world_norm, &to_eye);
			if (facing > 0.0f) {
				facing = std::min(1.0f, 3.0f * facing);
			}

			vec3d thrust = vm_make_vec(n.x * info.length.x - 0.1f, n.y * info.length.y - 0.1f,
				n.z * info.length.z - 0.1f);
			float magnitude = vm_vec_length(&thrust);
			if (magnitude <= 0.0f) {
				magnitude = 1.0f;
			}

			// The fog's visibility at the point comes with the nebula module.
			const float fog = 1.0f;
			const float size = (magnitude * 1.3f + 3.4f + 0.5f * info.glow_noise) * 0.5f *
							   model_render_min_pixel_size(&world_pnt, 2.0f * gpt.radius);

			vertex p{};
			p.view_pos = world_pnt;
			if (bm_is_valid(info.primary_glow) && facing * fog > 0.0f) {
				batching_add_volume_bitmap(info.primary_glow, &p, 0, 0.5f * size * info.glow_rad_factor,
					facing * fog, size * Primary_thruster_glow_depth_factor);
			}
			if (bm_is_valid(info.tertiary_glow)) {
				batching_add_volume_bitmap_rotated(info.tertiary_glow, &p, 4.0f * magnitude,
					0.6f * size * info.tertiary_glow_rad_factor, fog, size * Tertiary_thruster_glow_depth_factor);
			}
			if (bm_is_valid(info.secondary_glow)) {
				const float streak = std::min(1.0f, 3.0f * (vm_dot(&world_bend, &to_eye) + 0.75f));
				if (streak > 0.0f) {
					const float s = (3.0f * magnitude + 1.7f) * 2.0f * gpt.radius;
					vec3d end;
					vm_sum_scaled(&end, &world_pnt, &world_bend, 2.0f * s * info.secondary_glow_len_factor);
					batching_add_beam(info.secondary_glow, &world_pnt, &end,
						0.5f * s * info.secondary_glow_rad_factor, streak * fog);
					if (info.draw_distortion && gr_is_capable(gr_capability::CAPABILITY_DISTORTION)) {
						vec3d dist_end;
						vm_sum_scaled(&dist_end, &world_pnt, &world_bend, 2.0f * s * info.distortion_length_factor);
						const int texture = info.distortion_bitmap > 0 ? info.distortion_bitmap : info.secondary_glow;
						const float length = vm_vec_length(&gpt.position);
						batching_add_beam_distortion(texture, &world_pnt, &dist_end,
							0.5f * s * info.distortion_rad_factor, 1.0f, length - floorf(length));
					}
				}
			}
			start_engine_particles(shipp, objnum, info.afterburner, model_pnt, model_norm);
		}
	}
}

// ---------------------------------------------------------------------------------------------
// Arcs

void model_render_add_lightning(model_draw_list* scene, const model_render_params* interp, const polymodel* pm,
	const submodel_instance* smi)
{
	if (smi == nullptr || (interp->flags() & MR_OUTLINE_ONLY_ALT) || !Interp_lightning) {
		return;
	}
	for (const model_arc& arc : smi->arcs) {
		const bool second_option = (mt19937_next() >> 30) & 1;
		color primary;
		const color* secondary = nullptr;
		float width = 0.0f;
		switch (arc.arc_type) {
		case MARC_TYPE_DAMAGED:
		case MARC_TYPE_EMP: {
			const bool damage = arc.arc_type == MARC_TYPE_DAMAGED;
			primary = damage ? (second_option ? Damage_arc_color_primary_2 : Damage_arc_color_primary_1)
							 : (second_option ? Emp_arc_color_primary_2 : Emp_arc_color_primary_1);
			secondary = damage ? &Damage_arc_color_secondary_1 : &Emp_arc_color_secondary_1;
			width = damage ? Damage_arc_width_default : Emp_arc_width_default;
			const float max_radius =
				damage ? Damage_arc_width_multiplier_max_radius : Emp_arc_width_multiplier_max_radius;
			const float multiplier = damage ? Damage_arc_width_radius_multiplier : Emp_arc_width_radius_multiplier;
			const float minimum = damage ? Damage_arc_width_radius_minimum : Emp_arc_width_radius_minimum;
			if (pm->rad < max_radius) {
				width = std::max(minimum, pm->rad * multiplier * width);
			}
			break;
		}
		case MARC_TYPE_SHIP:
		case MARC_TYPE_SCRIPTED:
			primary = second_option ? arc.primary_color_2 : arc.primary_color_1;
			secondary = &arc.secondary_color;
			width = arc.width;
			break;
		default:
			dialogs_report_error(LOCATION,
				"Unknown arc type of %d found in model_render_add_lightning(), please contact an ZRK coder!",
				arc.arc_type);
			continue;
		}
		if (width > 0.0f) {
			scene->add_arc(&arc.endpoint_1, &arc.endpoint_2, arc.persistent_arc_points, &primary, secondary, width,
				arc.segment_depth);
		}
	}
}
