// The vector and matrix core on the paths physics, collision and rendering run every frame. The
// operations called most often are also measured against the same arithmetic written as an inline
// loop in this file, the floor of what a call can cost.

#include "bench_ratio.h"

#include "math/fvi.h"
#include "math/vecmat.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Rows of the ratio table work on this many operands per iteration.
constexpr size_t BATCH = 1024;

std::vector<vec3d> sample_vectors(size_t count)
{
	std::vector<vec3d> result;
	for (size_t i = 0; i < count; ++i) {
		const float f = static_cast<float>(i);
		result.push_back(vm_make_vec(1.0f + f * 0.37f, -2.0f + f * 0.11f, 0.5f + f * 0.73f));
	}
	return result;
}

matrix sample_orientation(float seed)
{
	const pbh_angles angles = {0.3f + seed, -0.2f + seed * 0.5f, 1.1f - seed};
	matrix m;
	vm_matrix_from_pbh(&m, &angles);
	return m;
}

void BM_Normalize(benchmark::State& state)
{
	const std::vector<vec3d> vectors = sample_vectors(1024);
	vec3d out;
	for (auto _ : state) {
		for (const vec3d& v : vectors) {
			benchmark::DoNotOptimize(vm_normalize_into(&out, &v));
		}
	}
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(vectors.size()));
}
BENCHMARK(BM_Normalize);

void BM_RotateIntoFrame(benchmark::State& state)
{
	const std::vector<vec3d> vectors = sample_vectors(1024);
	const matrix orient = sample_orientation(0.1f);
	vec3d out;
	for (auto _ : state) {
		for (const vec3d& v : vectors) {
			vm_world_to_local_dir(&out, &v, &orient);
			benchmark::DoNotOptimize(out);
		}
	}
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(vectors.size()));
}
BENCHMARK(BM_RotateIntoFrame);

void BM_RotatePointAboutLine(benchmark::State& state)
{
	const std::vector<vec3d> vectors = sample_vectors(256);
	const vec3d centre = vm_make_vec(1, 2, 3);
	vec3d axis = vm_make_vec(1, 1, 1);
	vm_normalize_in_place(&axis);
	vec3d out;
	for (auto _ : state) {
		for (const vec3d& v : vectors) {
			benchmark::DoNotOptimize(vm_rotate_point_about_line(&out, &v, 0.7f, &centre, &axis));
		}
	}
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(vectors.size()));
}
BENCHMARK(BM_RotatePointAboutLine);

void BM_MatrixMultiply(benchmark::State& state)
{
	const matrix a = sample_orientation(0.1f);
	matrix b = sample_orientation(0.2f);
	for (auto _ : state) {
		vm_matrix_multiply(&b, &a, &b);
		benchmark::DoNotOptimize(b);
	}
}
BENCHMARK(BM_MatrixMultiply);

void BM_Matrix4Multiply(benchmark::State& state)
{
	matrix4 a, b, out;
	const matrix orient = sample_orientation(0.3f);
	const vec3d pos = vm_make_vec(10, 20, 30);
	vm_matrix4_from_transform(&a, &orient, &pos);
	vm_matrix4_from_inverse_transform(&b, &orient, &pos);
	for (auto _ : state) {
		vm_matrix4_multiply(&out, &a, &b);
		benchmark::DoNotOptimize(out);
	}
}
BENCHMARK(BM_Matrix4Multiply);

void BM_Reorthonormalize(benchmark::State& state)
{
	matrix drifted = sample_orientation(0.4f);
	drifted.uvec.x += 0.01f;
	drifted.fvec.y -= 0.02f;
	for (auto _ : state) {
		matrix m = drifted;
		vm_matrix_reorthonormalize(&m);
		benchmark::DoNotOptimize(m);
	}
}
BENCHMARK(BM_Reorthonormalize);

// A ray against a polygon as model collision tests it: where the ray meets the polygon's plane,
// then whether that point lies inside.
void BM_RayPolygon(benchmark::State& state)
{
	const vec3d corners[6] = {vm_make_vec(0, 0, 5), vm_make_vec(4, -1, 5), vm_make_vec(6, 2, 5),
		vm_make_vec(5, 6, 5), vm_make_vec(1, 7, 5), vm_make_vec(-2, 3, 5)};
	const vec3d* verts[6] = {&corners[0], &corners[1], &corners[2], &corners[3], &corners[4], &corners[5]};
	const vec3d normal = vm_make_vec(0, 0, -1);
	const std::vector<vec3d> origins = sample_vectors(256);
	const vec3d direction = vm_make_vec(0, 0, 1);
	int hits = 0;
	for (auto _ : state) {
		for (const vec3d& origin : origins) {
			vec3d start = vm_make_vec(std::fmod(origin.x, 8.0f) - 1.0f, std::fmod(origin.z, 8.0f) - 1.0f, 0.0f);
			vec3d hit;
			if (fvi_ray_plane(&hit, &corners[0], &normal, &start, &direction, 0.0f) >= 0.0f) {
				hits += fvi_point_in_face(&hit, 6, verts, &normal, nullptr, nullptr, nullptr);
			}
		}
		benchmark::DoNotOptimize(hits);
	}
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(origins.size()));
}
BENCHMARK(BM_RayPolygon);

// ---- engine against inline loops ----

std::vector<matrix> sample_orientations(size_t count)
{
	std::vector<matrix> result;
	for (size_t i = 0; i < count; ++i) {
		result.push_back(sample_orientation(static_cast<float>(i) * 0.001f));
	}
	return result;
}

// Orientations that have drifted from orthonormal, as integration leaves them.
std::vector<matrix> drifted_orientations(size_t count)
{
	std::vector<matrix> result = sample_orientations(count);
	for (size_t i = 0; i < count; ++i) {
		const float drift = 0.001f * static_cast<float>(i % 17);
		result[i].uvec.x += 0.01f + drift;
		result[i].fvec.y -= 0.02f - drift;
		result[i].rvec.z += drift;
	}
	return result;
}

void engine_normalize(benchmark::State& state)
{
	const std::vector<vec3d> in = sample_vectors(BATCH);
	std::vector<vec3d> out(BATCH);
	for (auto _ : state) {
		for (size_t i = 0; i < BATCH; ++i) {
			benchmark::DoNotOptimize(vm_normalize_into(&out[i], &in[i]));
		}
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(BATCH));
}

void floor_normalize(benchmark::State& state)
{
	const std::vector<vec3d> in = sample_vectors(BATCH);
	std::vector<vec3d> out(BATCH);
	for (auto _ : state) {
		for (size_t i = 0; i < BATCH; ++i) {
			// The engine's rule: a null vector (squared length not positive, or length below the
			// null limit) gives (1, 0, 0) and 1.
			const vec3d& v = in[i];
			const float s = v.x * v.x + v.y * v.y + v.z * v.z;
			const float length = s > 0.0f ? std::sqrt(s) : 0.0f;
			float result = 1.0f;
			if (length >= VM_NULL_LIMIT) {
				const float inverse = 1.0f / length;
				out[i].x = v.x * inverse;
				out[i].y = v.y * inverse;
				out[i].z = v.z * inverse;
				result = length;
			} else {
				out[i].x = 1.0f;
				out[i].y = 0.0f;
				out[i].z = 0.0f;
			}
			benchmark::DoNotOptimize(result);
		}
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(BATCH));
}

void engine_rotate(benchmark::State& state)
{
	const std::vector<vec3d> in = sample_vectors(BATCH);
	std::vector<vec3d> out(BATCH);
	const matrix orient = sample_orientation(0.1f);
	for (auto _ : state) {
		for (size_t i = 0; i < BATCH; ++i) {
			vm_world_to_local_dir(&out[i], &in[i], &orient);
		}
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(BATCH));
}

void floor_rotate(benchmark::State& state)
{
	const std::vector<vec3d> in = sample_vectors(BATCH);
	std::vector<vec3d> out(BATCH);
	const matrix orient = sample_orientation(0.1f);
	for (auto _ : state) {
		for (size_t i = 0; i < BATCH; ++i) {
			const vec3d v = in[i];
			out[i].x = v.x * orient.rvec.x + v.y * orient.rvec.y + v.z * orient.rvec.z;
			out[i].y = v.x * orient.uvec.x + v.y * orient.uvec.y + v.z * orient.uvec.z;
			out[i].z = v.x * orient.fvec.x + v.y * orient.fvec.y + v.z * orient.fvec.z;
		}
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(BATCH));
}

void engine_matrix_product(benchmark::State& state)
{
	const std::vector<matrix> left = sample_orientations(BATCH);
	const matrix right = sample_orientation(0.2f);
	std::vector<matrix> out(BATCH);
	for (auto _ : state) {
		for (size_t i = 0; i < BATCH; ++i) {
			vm_matrix_multiply(&out[i], &left[i], &right);
		}
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(BATCH));
}

void floor_matrix_product(benchmark::State& state)
{
	const std::vector<matrix> left = sample_orientations(BATCH);
	const matrix right = sample_orientation(0.2f);
	std::vector<matrix> out(BATCH);
	for (auto _ : state) {
		for (size_t n = 0; n < BATCH; ++n) {
			const matrix& a = left[n];
			for (int i = 0; i < 3; ++i) {
				for (int j = 0; j < 3; ++j) {
					out[n].a2d[i][j] = a.a2d[i][0] * right.a2d[0][j] + a.a2d[i][1] * right.a2d[1][j] +
						a.a2d[i][2] * right.a2d[2][j];
				}
			}
		}
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(BATCH));
}

void engine_reorthonormalize(benchmark::State& state)
{
	// In place, as objects are corrected; after the first pass the matrices stay on the same path.
	std::vector<matrix> work = drifted_orientations(BATCH);
	for (auto _ : state) {
		for (size_t i = 0; i < BATCH; ++i) {
			vm_matrix_reorthonormalize(&work[i]);
		}
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(BATCH));
}

// Gram-Schmidt with forward first: forward normalised, up made perpendicular to it and normalised,
// right their cross product.
void floor_reorthonormalize(benchmark::State& state)
{
	std::vector<matrix> work = drifted_orientations(BATCH);
	for (auto _ : state) {
		for (size_t i = 0; i < BATCH; ++i) {
			vec3d f = work[i].fvec;
			vec3d u = work[i].uvec;
			const float f_inverse = 1.0f / std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
			f.x *= f_inverse;
			f.y *= f_inverse;
			f.z *= f_inverse;
			const float along = u.x * f.x + u.y * f.y + u.z * f.z;
			u.x -= along * f.x;
			u.y -= along * f.y;
			u.z -= along * f.z;
			const float u_inverse = 1.0f / std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
			u.x *= u_inverse;
			u.y *= u_inverse;
			u.z *= u_inverse;
			work[i].fvec = f;
			work[i].uvec = u;
			work[i].rvec.x = u.y * f.z - u.z * f.y;
			work[i].rvec.y = u.z * f.x - u.x * f.z;
			work[i].rvec.z = u.x * f.y - u.y * f.x;
		}
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(BATCH));
}

} // namespace

int main(int argc, char** argv)
{
	bench::add_pair("Normalize", 1.1, engine_normalize, floor_normalize);
	bench::add_pair("RotateIntoFrame", 1.1, engine_rotate, floor_rotate);
	bench::add_pair("MatrixProduct", 1.1, engine_matrix_product, floor_matrix_product);
	bench::add_pair("Reorthonormalize", 1.3, engine_reorthonormalize, floor_reorthonormalize);
	return bench::run_with_ratios(argc, argv);
}
