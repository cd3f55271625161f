#include "particle/ParticleVolume.h"

#include "model/model.h"
#include "model/model_geometry.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "particle/EffectHost.h"
#include "utils/Random.h"

#include <cfloat>
#include <cmath>

namespace particle {

namespace {

constexpr float PI = 3.14159265f;
// Bounds of tabled ranges.
constexpr float RANGE_MAX = 1.6203922e38f;

template <typename Kind>
float curve_or_zero(const modular_curve_set<Kind>& set, size_t output, const VolumeCurveContext& context,
	const modular_curve_seeds& seeds)
{
	// An output without entries is not evaluated: the placement angles default to 0.
	if (set.outputs[output].empty()) {
		return 0.0f;
	}
	return modular_curve_set_evaluate(set, output, context, &seeds);
}

vec3d rotate_about_z(const vec3d& v, float angle)
{
	const vec3d z_axis = vm_make_vec(0.0f, 0.0f, 1.0f);
	vec3d result;
	vm_rotate_point_about_line(&result, &v, angle, &vm_zero_vector, &z_axis);
	return result;
}

vec3d weighted_rows(const vec3d& w, const matrix& m)
{
	vec3d result;
	vm_local_to_world_dir(&result, &w, &m);
	return result;
}

} // namespace

bool volume_factor_is_one(float value)
{
	return std::fabs(value - 1.0f) <= FLT_EPSILON * std::fmax(1.0f, std::fabs(value));
}

ParticleVolume::ParticleVolume()
{
	m_seeds.s0 = static_cast<uint32_t>(Random::next());
	m_seeds.s1 = static_cast<uint32_t>(Random::next());
}

void ParticleVolume::parseCommon()
{
	if (optional_string("+Volume Position Offset:")) {
		vec3d offset;
		stuff_vec3d(&offset);
		m_positionOffset = offset;
	}
	if (optional_string("+Volume Point Towards:")) {
		vec3d towards;
		stuff_vec3d(&towards);
		m_pointTowards = towards;
	}
}

vec3d ParticleVolume::pointCompensateAndOffset(const vec3d& point, const matrix& orientation, float offsetRotation,
	float pointRotation) const
{
	vec3d p = point;
	if (m_pointTowards.has_value()) {
		vec3d q;
		vm_world_to_local_dir(&q, &p, &orientation);
		vec3d direction = rotate_about_z(*m_pointTowards, pointRotation);
		vm_normalize_in_place_safe(&direction);
		matrix towards;
		vm_vector_2_matrix_fvec_norm(&towards, &direction, nullptr, nullptr);
		const vec3d turned = weighted_rows(q, towards);
		p = weighted_rows(turned, orientation);
	}
	if (m_positionOffset.has_value()) {
		const vec3d offset = rotate_about_z(*m_positionOffset, offsetRotation);
		const vec3d moved = weighted_rows(offset, orientation);
		vm_add_to(&p, &moved);
	}
	return p;
}

// Cone

ConeVolume::ConeVolume() = default;

ConeVolume::ConeVolume(const RandomRange& deviation, float length) : m_deviation(deviation), m_length(length) {}

ConeVolume::ConeVolume(const RandomRange& deviation, const RandomRange& length)
	: m_deviation(deviation), m_length(length)
{
}

void ConeVolume::parse()
{
	if (required_string_either("+Deviation:", "+Deviation Profile:") == 0) {
		required_string("+Deviation:");
		float degrees = 0.0f;
		stuff_float(&degrees);
		if (degrees < 0.001f) {
			error_display(0, "A standard deviation of %f is not valid. Must be greater than 0. Defaulting to 1.",
				static_cast<double>(degrees));
			degrees = 1.0f;
		}
		m_deviation = RandomRange::normal(0.0f, degrees * PI / 180.0f, -PI, PI);
	} else {
		required_string("+Deviation Profile:");
		m_deviation = parse_random_range(-PI, PI);
	}
	if (optional_string("+Length:")) {
		m_length = parse_random_range(0.0f, RANGE_MAX);
	}
	parseCommon();
	modular_curve_set_parse(m_curves, "$Volume Curve:");
}

vec3d ConeVolume::sampleRandomPoint(const matrix& orientation, const SourceCurveContext& context,
	float particlesFraction, const EffectHost& /*host*/)
{
	const VolumeCurveContext volume{context, particlesFraction};
	const float m = modular_curve_set_evaluate(m_curves, 0, volume, &m_seeds);
	const float h = random_range_next(m_deviation);
	const float p = random_range_next(m_deviation);
	pbh_angles angles{p * m, 0.0f, h * m};
	matrix d;
	vm_matrix_from_pbh(&d, &angles);
	matrix product;
	vm_matrix_multiply(&product, &d, &orientation);
	const float length = random_range_next(m_length) * modular_curve_set_evaluate(m_curves, 1, volume, &m_seeds);
	vec3d sample;
	vm_scaled_copy(&sample, &product.fvec, length);
	return pointCompensateAndOffset(sample, orientation, curve_or_zero(m_curves, 2, volume, m_seeds),
		curve_or_zero(m_curves, 3, volume, m_seeds));
}

// Point

void PointVolume::parse()
{
	parseCommon();
	modular_curve_set_parse(m_curves, "$Volume Curve:");
}

vec3d PointVolume::sampleRandomPoint(const matrix& orientation, const SourceCurveContext& context,
	float particlesFraction, const EffectHost& /*host*/)
{
	const VolumeCurveContext volume{context, particlesFraction};
	return pointCompensateAndOffset(vm_zero_vector, orientation, curve_or_zero(m_curves, 0, volume, m_seeds),
		curve_or_zero(m_curves, 1, volume, m_seeds));
}

// Spheroid

SpheroidVolume::SpheroidVolume(float bias, float stretch, float radius)
	: m_bias(bias), m_stretch(stretch), m_radius(radius)
{
}

void SpheroidVolume::parse()
{
	if (optional_string("+Radius:")) {
		stuff_float(&m_radius);
	}
	if (optional_string("+Bias:")) {
		stuff_float(&m_bias);
	}
	if (optional_string("+Stretch:")) {
		stuff_float(&m_stretch);
	}
	parseCommon();
	modular_curve_set_parse(m_curves, "$Volume Curve:");
}

vec3d SpheroidVolume::sampleRandomPoint(const matrix& orientation, const SourceCurveContext& context,
	float particlesFraction, const EffectHost& /*host*/)
{
	const VolumeCurveContext volume{context, particlesFraction};
	// The draws come in a fixed order: azimuth, z, then the radial u.
	const float azimuth = random_float01() * 2.0f * PI;
	const float z = random_float01() * 2.0f - 1.0f;
	const float u = random_float01();
	const float ring = std::sqrt(1.0f - z * z);
	vec3d p = vm_make_vec(std::cos(azimuth) * ring, std::sin(azimuth) * ring, z);
	vm_scale_in_place(&p, std::pow(u, 0.333f));

	const float bias = modular_curve_set_evaluate(m_curves, 0, volume, &m_seeds) * m_bias;
	if (!volume_factor_is_one(bias)) {
		const float length = vm_vec_length(&p);
		if (length <= FLT_EPSILON) {
			if (std::fabs(bias) <= FLT_EPSILON) {
				p = vm_make_vec(1.0f, 0.0f, 0.0f);
			}
		} else {
			vm_scale_in_place(&p, std::pow(length, bias) / length);
		}
	}
	const float stretch = modular_curve_set_evaluate(m_curves, 1, volume, &m_seeds) * m_stretch;
	if (!volume_factor_is_one(stretch)) {
		const float along = vm_dot(&p, &orientation.fvec);
		vm_add_scaled_to(&p, &orientation.fvec, (stretch - 1.0f) * along);
	}
	const float radius = modular_curve_set_evaluate(m_curves, 2, volume, &m_seeds) * m_radius;
	if (!volume_factor_is_one(radius)) {
		vm_scale_in_place(&p, radius);
	}
	return pointCompensateAndOffset(p, orientation, curve_or_zero(m_curves, 3, volume, m_seeds),
		curve_or_zero(m_curves, 4, volume, m_seeds));
}

// Ring

RingVolume::RingVolume(float radius, bool onEdge) : m_radius(radius), m_onEdge(onEdge) {}

void RingVolume::parse()
{
	if (optional_string("+Radius:")) {
		stuff_float(&m_radius);
	}
	if (optional_string("+On Edge:")) {
		stuff_boolean(&m_onEdge);
	}
	parseCommon();
	modular_curve_set_parse(m_curves, "$Volume Curve:");
}

vec3d RingVolume::sampleRandomPoint(const matrix& orientation, const SourceCurveContext& context,
	float particlesFraction, const EffectHost& /*host*/)
{
	const VolumeCurveContext volume{context, particlesFraction};
	const float r = modular_curve_set_evaluate(m_curves, 0, volume, &m_seeds) * m_radius;
	const float u = random_float01();
	const float distance = m_onEdge ? r : std::sqrt(u) * r;
	vec3d start;
	vm_scaled_copy(&start, &orientation.rvec, distance);
	const float angle = random_float01() * 2.0f * PI;
	vec3d p;
	vm_rotate_point_about_line(&p, &start, angle, &vm_zero_vector, &orientation.fvec);
	return pointCompensateAndOffset(p, orientation, curve_or_zero(m_curves, 1, volume, m_seeds),
		curve_or_zero(m_curves, 2, volume, m_seeds));
}

// Model surface

ModelSurfaceVolume::ModelSurfaceVolume()
{
	Model_release_geometry = false;
}

void ModelSurfaceVolume::parse()
{
	if (optional_string("+Scale:")) {
		m_scale = parse_random_range(-RANGE_MAX, RANGE_MAX);
	}
	parseCommon();
	modular_curve_set_parse(m_curves, "$Volume Curve:");
}

namespace {

// Submodels that are pieces of others or lower details are never sampled.
bool submodel_excluded(const bsp_info& sm)
{
	return sm.flags[Model::Submodel_flags::Is_live_debris] || sm.flags[Model::Submodel_flags::Is_destroyed_piece] ||
	       sm.flags[Model::Submodel_flags::Is_lower_detail];
}



} // namespace

vec3d ModelSurfaceVolume::sampleRandomPoint(const matrix& orientation, const SourceCurveContext& context,
	float particlesFraction, const EffectHost& host)
{
	const VolumeCurveContext volume{context, particlesFraction};
	vec3d sample = vm_zero_vector;
	const EffectAttachment attachment = host.getAttachment();
	const polymodel* pm = nullptr;
	if (attachment.kind() == EffectAttachment::Kind::Object && attachment.objnum() >= 0 &&
		attachment.objnum() < MAX_OBJECTS) {
		const int model_num = object_get_model(&Objects[attachment.objnum()]);
		pm = model_num >= 0 ? model_get(model_num) : nullptr;
	}
	if (pm != nullptr && pm->n_models > 0) {
		int submodel = host.getSubmodel();
		if (submodel < 0) {
			ZRK_vector<int> candidates;
			for (int i = 0; i < pm->n_models; ++i) {
				if (!submodel_excluded(pm->submodel[i])) {
					candidates.push_back(i);
				}
			}
			if (!candidates.empty()) {
				submodel = candidates[static_cast<size_t>(random_next_below(static_cast<int>(candidates.size())))];
			}
		}
		if (submodel >= 0 && submodel < pm->n_models) {
			const poly_vertex_list* list = pm->submodel[submodel].buffer.model_list.get();
			const bool has_vertices = list != nullptr && list->vertex_count > 0 && list->vertices != nullptr;
			HCO_ASSERT_MSG(list != nullptr, "ModelSurfaceVolume particles were spawned on a model with no data available!");
			// A submodel without vertices has nothing to pick from: the sample stays at the origin.
			if (has_vertices) {
				const int index = random_next_below(list->vertex_count);
				sample = list->vertices[index].view_pos;
				vm_scale_in_place(&sample, random_range_next(m_scale) * modular_curve_set_evaluate(m_curves, 0, volume, &m_seeds));
			}
		}
	}
	return pointCompensateAndOffset(sample, orientation, curve_or_zero(m_curves, 1, volume, m_seeds),
		curve_or_zero(m_curves, 2, volume, m_seeds));
}

// Legacy cuboid

LegacyAACuboidVolume::LegacyAACuboidVolume(float spread, float scale, bool normalize)
	: m_spread(spread), m_scale(scale), m_normalize(normalize)
{
}

void LegacyAACuboidVolume::parse()
{
	HCO_ASSERT_MSG(false, "Cannot parse Legacy Particle Volume!");
}

vec3d LegacyAACuboidVolume::sampleRandomPoint(const matrix& orientation, const SourceCurveContext& context,
	float particlesFraction, const EffectHost& /*host*/)
{
	const VolumeCurveContext volume{context, particlesFraction};
	const float c = modular_curve_set_evaluate(m_curves, 0, volume, &m_seeds);
	vec3d p;
	p.x = orientation.fvec.x + (2.0f * random_float01() - 1.0f) * c * m_spread;
	p.y = orientation.fvec.y + (2.0f * random_float01() - 1.0f) * c * m_spread;
	p.z = orientation.fvec.z + (2.0f * random_float01() - 1.0f) * c * m_spread;
	if (m_normalize) {
		const float length = vm_vec_length(&p);
		if (length <= FLT_EPSILON) {
			p = vm_make_vec(1.0f, 0.0f, 0.0f);
		} else {
			vm_scale_in_place(&p, 1.0f / length);
		}
	}
	vm_scale_in_place(&p, m_scale);
	return p;
}

} // namespace particle
