// The vector and matrix core on the paths physics, collision and rendering run every frame.

#include "math/fvi.h"
#include "math/vecmat.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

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

} // namespace

BENCHMARK_MAIN();
