// Renderer lights: conversion of each light type, the sort order, the eight uniform slots in view
// space, the ambient colour through the lighting profile, the centre-alpha lights and the two
// light-volume meshes.

#include "graphics/light.h"

#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "lighting/lighting.h"
#include "lighting/lighting_profiles.h"
#include "render/3d.h"
#include "util/recording_presenter.h"
#include "util/recording_renderer.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using graphics::model_light;
using graphics::MAX_UNIFORM_LIGHTS;

light make_light(int type, vec3d vec, float rada = 0, float radb = 0)
{
	light l;
	l.type = type;
	l.vec = vec;
	l.rada = rada;
	l.rada_squared = rada * rada;
	l.radb = radb;
	l.radb_squared = radb * radb;
	l.r = 1.0f;
	l.g = 0.5f;
	l.b = 0.25f;
	l.intensity = 2.0f;
	l.source_radius = 3.0f;
	return l;
}

std::vector<model_light> uniform_lights()
{
	std::vector<model_light> slots(MAX_UNIFORM_LIGHTS);
	gr_get_uniform_lights(slots.data());
	return slots;
}

class RendererLights : public testing::Test {
  protected:
	RendererLights()
	{
		gr_screen.mode = GraphicsAPI::OpenGL;
		presenter->setDefaultAnswer(0);
		gr_reset_lights();
		gr_matrix_init();
	}
	~RendererLights() override
	{
		gr_reset_lights();
		lighting_profiles_set_current(lighting_profile());
		gr_set_ambient_light(0, 0, 0);
	}

	test::ScopedRecordingRenderer renderer;
	test::ScopedPresenter presenter;
	test::ScopedValue<bool> deferred{Deferred_lighting, false};
};

TEST_F(RendererLights, Conversion)
{
	struct Case {
		const char* name;
		light source;
		float position[4];
		float spot_dir[3];
		float spot_cutoff;
		float linear_atten;
		float quad_atten;
	};
	light tube = make_light(LT_TUBE, {0, 0, 0}, 10, 20);
	tube.vec2 = {0, 0, 10};
	const Case cases[] = {
		// A directional light shines from the negated vector.
		{"directional", make_light(LT_DIRECTIONAL, {1, 2, 3}), {-1, -2, -3, 0}, {0, 0, -1}, 180, 0, 0},
		// 1.25 over the larger radius.
		{"point", make_light(LT_POINT, {1, 2, 3}, 10, 20), {1, 2, 3, 1}, {0, 0, -1}, 180, 0.0625f, 0},
		{"point, inner radius larger", make_light(LT_POINT, {1, 2, 3}, 50, 20), {1, 2, 3, 1}, {0, 0, -1}, 180, 0.025f, 0},
		{"tube", tube, {0, 0, 10, 1}, {0, 0, 10}, 90, 0.0625f, 1.25f / 400},
		{"cone", make_light(LT_CONE, {4, 5, 6}, 10, 20), {4, 5, 6, 1}, {0, 0, -1}, 180, 0, 0},
	};
	for (const auto& c : cases) {
		gr_light out;
		HCLight2GLLight(c.source, &out);
		EXPECT_EQ(out.type, c.source.type) << c.name;
		for (int i = 0; i < 4; ++i) {
			EXPECT_FLOAT_EQ(out.position[i], c.position[i]) << c.name << " position " << i;
		}
		for (int i = 0; i < 3; ++i) {
			EXPECT_FLOAT_EQ(out.spot_dir[i], c.spot_dir[i]) << c.name << " direction " << i;
		}
		EXPECT_EQ(out.spot_cutoff, c.spot_cutoff) << c.name;
		EXPECT_FLOAT_EQ(out.linear_atten, c.linear_atten) << c.name;
		EXPECT_FLOAT_EQ(out.quad_atten, c.quad_atten) << c.name;
		EXPECT_EQ(out.const_atten, 1.0f);
		// Colour times intensity; no ambient part.
		EXPECT_EQ(out.diffuse[0], 2.0f);
		EXPECT_EQ(out.diffuse[1], 1.0f);
		EXPECT_EQ(out.diffuse[2], 0.5f);
		EXPECT_EQ(out.diffuse[3], 1.0f);
		EXPECT_EQ(out.ambient[0], 0.0f);
		EXPECT_EQ(out.ambient[3], 1.0f);
		EXPECT_EQ(out.source_radius, 3.0f);
	}
	EXPECT_TRUE(presenter->boxes.empty());

	gr_light out;
	HCLight2GLLight(make_light(7, {0, 0, 0}), &out);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find(
				  "Unknown light type in HCLight2GLLight. Expected was 0, 1, 2 or 3, we got 7"),
		std::string::npos);
}

TEST_F(RendererLights, SortOrder)
{
	gr_add_light(make_light(LT_POINT, {1, 0, 0}, 0, 10)); // attenuation 0.125
	gr_add_light(make_light(LT_POINT, {2, 0, 0}, 0, 50)); // 0.025
	gr_add_light(make_light(LT_CONE, {3, 0, 0}, 0, 25));  // cones have no attenuation: 0
	light tube = make_light(LT_TUBE, {0, 0, 0}, 0, 5);    // a tube goes first among the others
	tube.vec2 = {4, 0, 0};
	gr_add_light(tube);
	gr_add_light(make_light(LT_DIRECTIONAL, {5, 0, 0}));
	light bright = make_light(LT_POINT, {6, 0, 0}, 0, 50); // as far as the second, but brighter
	bright.intensity = 4.0f;
	gr_add_light(bright);
	EXPECT_EQ(gr_light_count, 6);

	gr_sort_lights();
	std::vector<float> order;
	for (const auto& l : gr_lights) {
		order.push_back(l.type == LT_DIRECTIONAL ? -l.position[0] : l.position[0]);
	}
	EXPECT_EQ(order, (std::vector<float>{5, 4, 3, 6, 2, 1}));

	// Equal lights compare as not before each other.
	EXPECT_FALSE(gr_light_compare(gr_lights[3], gr_lights[3]));
}

TEST_F(RendererLights, UniformSlots)
{
	// The view: eye at (0, 0, -10), looking along +z.
	const vec3d eye = vm_make_vec(0, 0, -10);
	gr_set_view_matrix(&eye, &vm_identity_matrix);

	// Slot contents before: marked so that untouched slots can be told apart.
	gr_light marker;
	HCLight2GLLight(make_light(LT_POINT, {9, 9, 9}, 1, 1), &marker);
	for (int i = 0; i < static_cast<int>(MAX_UNIFORM_LIGHTS); ++i) {
		gr_set_light(i, marker);
	}

	gr_add_light(make_light(LT_DIRECTIONAL, {0, 0, 1}));
	gr_add_light(make_light(LT_POINT, {1, 2, 3}, 10, 20));
	gr_add_light(make_light(LT_POINT, {4, 5, 6}, 10, 40));
	gr_set_lights();
	const auto slots = uniform_lights();

	// Slot 0: the directional light, its direction turned into view space (-z is ahead).
	EXPECT_EQ(slots[0].light_type, LT_DIRECTIONAL);
	EXPECT_FLOAT_EQ(slots[0].position[0], 0.0f);
	EXPECT_FLOAT_EQ(slots[0].position[2], 1.0f);
	EXPECT_FLOAT_EQ(slots[0].position[3], 0.0f);
	EXPECT_FLOAT_EQ(slots[0].direction[2], 1.0f);
	EXPECT_FLOAT_EQ(slots[0].diffuse_color[0], 2.0f);
	EXPECT_EQ(slots[0].ml_sourceRadius, 3.0f);

	// Slots 1 and 2 belong to point lights: they keep what they held.
	for (int i : {1, 2}) {
		EXPECT_FLOAT_EQ(slots[i].position[0], 9.0f) << i;
		EXPECT_FLOAT_EQ(slots[i].position[2], -19.0f) << i;
		EXPECT_EQ(slots[i].light_type, LT_POINT) << i;
		EXPECT_FLOAT_EQ(slots[i].attenuation, 1.25f) << i;
	}

	// Slots 3 to 7: neutral lights.
	for (int i = 3; i < static_cast<int>(MAX_UNIFORM_LIGHTS); ++i) {
		EXPECT_FLOAT_EQ(slots[i].position[0], 1.0f) << i;
		EXPECT_FLOAT_EQ(slots[i].position[3], 0.0f) << i;
		EXPECT_EQ(slots[i].direction[0], 0.0f) << i;
		EXPECT_EQ(slots[i].diffuse_color[0], 0.0f) << i;
		EXPECT_EQ(slots[i].light_type, LT_DIRECTIONAL) << i;
		EXPECT_EQ(slots[i].attenuation, 0.0f) << i;
		EXPECT_EQ(slots[i].ml_sourceRadius, 0.0f) << i;
	}

	// A positioned light's slot takes its view-space position.
	gr_light point;
	HCLight2GLLight(make_light(LT_POINT, {1, 2, 3}, 10, 20), &point);
	gr_set_light(5, point);
	const auto after = uniform_lights();
	EXPECT_FLOAT_EQ(after[5].position[0], 1.0f);
	EXPECT_FLOAT_EQ(after[5].position[1], 2.0f);
	EXPECT_FLOAT_EQ(after[5].position[2], -13.0f);
	EXPECT_FLOAT_EQ(after[5].position[3], 1.0f);
	EXPECT_FLOAT_EQ(after[5].attenuation, 0.0625f);

	gr_set_light(8, point);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("light_num < (int)graphics::MAX_UNIFORM_LIGHTS"), std::string::npos);
	gr_end_view_matrix();
}

TEST_F(RendererLights, DeferredLightingKeepsTheListOrder)
{
	gr_add_light(make_light(LT_POINT, {1, 0, 0}, 0, 10));
	gr_add_light(make_light(LT_DIRECTIONAL, {0, 0, 1}));
	Deferred_lighting = true;
	gr_set_lights();
	EXPECT_EQ(gr_lights[0].type, LT_POINT);
	Deferred_lighting = false;
	gr_set_lights();
	EXPECT_EQ(gr_lights[0].type, LT_DIRECTIONAL);
}

TEST_F(RendererLights, ACountBeyondTheListReadsOnlyWhatExists)
{
	gr_add_light(make_light(LT_DIRECTIONAL, {0, 0, 1}));
	gr_add_light(make_light(LT_DIRECTIONAL, {0, 1, 0}));
	gr_clear_light_list();
	EXPECT_EQ(gr_light_count, 2);
	EXPECT_TRUE(gr_lights.empty());

	gr_set_lights();
	const auto slots = uniform_lights();
	for (const auto& slot : slots) {
		EXPECT_EQ(slot.diffuse_color[0], 0.0f);
	}
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(RendererLights, TheStubRendererKeepsNoLights)
{
	gr_add_light(make_light(LT_DIRECTIONAL, {0, 0, 1}));
	gr_screen.mode = GraphicsAPI::Stub;
	gr_add_light(make_light(LT_DIRECTIONAL, {0, 0, 1}));
	gr_reset_lights();
	EXPECT_EQ(gr_light_count, 1);
	EXPECT_EQ(gr_lights.size(), 1u);
	gr_set_center_alpha(1);
	EXPECT_EQ(gr_lights.size(), 1u);
	gr_screen.mode = GraphicsAPI::OpenGL;
	gr_reserve_lights();
	EXPECT_GE(gr_lights.capacity(), 1024u);
}

TEST_F(RendererLights, AmbientColourThroughTheProfile)
{
	struct Case {
		const char* name;
		int r, g, b;
		lighting_profile profile;
		vec3d expected;
	};
	lighting_profile neutral;
	lighting_profile brighter = neutral;
	brighter.ambient_light_brightness.has_multiplier = true;
	brighter.ambient_light_brightness.multiplier = 2.0f;
	brighter.overall_brightness.has_maximum = true;
	brighter.overall_brightness.maximum = 0.75f;
	lighting_profile floor = neutral;
	floor.ambient_light_brightness.has_adjust = true;
	floor.ambient_light_brightness.adjust = 0.1f;
	floor.overall_brightness.has_minimum = true;
	floor.overall_brightness.minimum = 0.2f;
	const float half = 128.0f / 255.0f;
	const Case cases[] = {
		{"neutral", 128, 0, 255, neutral, {half * half, 0, 1}},
		// The ambient modifier first (x 2), then the overall one (at most 0.75); then squared.
		{"brighter", 64, 0, 255, brighter, {(128.0f / 255) * (128.0f / 255), 0, 0.5625f}},
		{"floor", 0, 51, 255, floor, {0.04f, 0.09f, 1.21f}},
	};
	for (const auto& c : cases) {
		lighting_profiles_set_current(c.profile);
		gr_set_ambient_light(c.r, c.g, c.b);
		vec3d out;
		gr_get_ambient_light(&out);
		EXPECT_NEAR(out.x, c.expected.x, 1e-5f) << c.name;
		EXPECT_NEAR(out.y, c.expected.y, 1e-5f) << c.name;
		EXPECT_NEAR(out.z, c.expected.z, 1e-5f) << c.name;
	}
	EXPECT_NEAR(half * half, 0.2519f, 1e-4f);
}

TEST_F(RendererLights, CentreAlphaLights)
{
	test::ScopedValue<vec3d> eye(Eye_position, vm_make_vec(0, 0, 10));
	test::ScopedValue<vec3d> view(View_position, vm_make_vec(0, 0, 0));
	gr_screen.current_alpha = 0.5f;
	gr_add_light(make_light(LT_DIRECTIONAL, {0, 0, 1}));

	gr_set_center_alpha(0);
	EXPECT_EQ(gr_lights.size(), 1u);

	for (int type : {1, 2}) {
		gr_clear_light_list();
		gr_set_center_alpha(type);
		EXPECT_EQ(gr_light_count, 1) << type;
		ASSERT_EQ(gr_lights.size(), 2u) << type;
		const float ambient = type == 1 ? 0.5f : 0.0f;
		const float diffuse = type == 1 ? 0.0f : 0.5f;
		const float signs[] = {-1.0f, 1.0f};
		for (int i = 0; i < 2; ++i) {
			const gr_light& l = gr_lights[i];
			EXPECT_EQ(l.type, type);
			EXPECT_EQ(l.ambient[0], ambient);
			EXPECT_EQ(l.ambient[3], 1.0f);
			EXPECT_EQ(l.diffuse[0], diffuse);
			EXPECT_EQ(l.position[2], signs[i]) << type << " " << i;
			EXPECT_EQ(l.position[3], 0.0f);
			EXPECT_EQ(l.spot_cutoff, 180.0f);
			EXPECT_EQ(l.const_atten, 1.0f);
		}
	}
}

TEST_F(RendererLights, LightVolumeMeshes)
{
	struct Case {
		const char* name;
		generated_mesh mesh;
		size_t vertices;
		size_t indices;
		int vertex_counter;
	};
	const Case cases[] = {
		{"cylinder", build_cylinder_mesh(), 36, 198, 35},
		{"sphere", build_sphere_mesh(), 289, 1632, 272},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(c.mesh.vertices.size(), 3 * c.vertices) << c.name;
		EXPECT_EQ(c.mesh.indices.size(), c.indices) << c.name;
		EXPECT_EQ(c.mesh.index_count, static_cast<int>(c.indices)) << c.name;
		EXPECT_EQ(c.mesh.vertex_counter, c.vertex_counter) << c.name;
		EXPECT_LT(*std::max_element(c.mesh.indices.begin(), c.mesh.indices.end()), c.vertices) << c.name;
		// Every vertex lies on the unit shape.
		for (size_t v = 0; v < c.vertices; ++v) {
			const float x = c.mesh.vertices[3 * v];
			const float y = c.mesh.vertices[3 * v + 1];
			const float z = c.mesh.vertices[3 * v + 2];
			if (std::string(c.name) == "sphere") {
				EXPECT_NEAR(x * x + y * y + z * z, 1.0f, 1e-5f) << v;
			} else if (v >= 2) {
				EXPECT_NEAR(x * x + y * y, 1.0f, 1e-5f) << v;
				EXPECT_TRUE(z == 0.0f || z == 1.0f) << v;
			}
		}
	}

	const auto cylinder = build_cylinder_mesh();
	// The side triangles of the bottom ring's last step (a = 16, v = 18).
	const std::vector<uint16_t> last_step(cylinder.indices.begin() + 144, cylinder.indices.begin() + 150);
	EXPECT_EQ(last_step, (std::vector<uint16_t>{35, 18, 34, 35, 19, 18}));
	// The first cap triangle of each ring closes on its centre.
	EXPECT_EQ(std::vector<uint16_t>(cylinder.indices.begin() + 6, cylinder.indices.begin() + 9),
		(std::vector<uint16_t>{3, 2, 0}));
	EXPECT_EQ(std::vector<uint16_t>(cylinder.indices.begin() + 150, cylinder.indices.begin() + 153),
		(std::vector<uint16_t>{20, 19, 1}));
	EXPECT_EQ(cylinder.vertices[5], 1.0f); // the top centre

	const auto sphere = build_sphere_mesh();
	EXPECT_EQ(std::vector<uint16_t>(sphere.indices.begin(), sphere.indices.begin() + 6),
		(std::vector<uint16_t>{17, 0, 16, 17, 1, 0}));
	EXPECT_FLOAT_EQ(sphere.vertices[1], 1.0f); // the first ring is the top pole
}

TEST_F(RendererLights, ProfileDefaults)
{
	lighting_profile profile;
	profile.name = "Custom";
	profile.exposure = 7.0f;
	profile.point_light_radius.has_base = false;
	profile.point_light_radius.base = 3.0f;
	profile.point_light_radius.has_multiplier = true;
	profile.point_light_radius.multiplier = 1.25f;
	profile.cockpit_light_intensity_modifier.has_maximum = true;
	profile.overall_brightness.has_minimum = true;
	profile.ambient_light_brightness.has_adjust = true;

	lighting_profile_defaults(&profile);

	EXPECT_EQ(profile.name, "");
	EXPECT_EQ(profile.exposure, 7.0f);
	for (const adjustment* a : {&profile.point_light_radius, &profile.cockpit_light_intensity_modifier,
			 &profile.overall_brightness, &profile.ambient_light_brightness, &profile.missile_light_brightness}) {
		EXPECT_TRUE(a->has_base);
		EXPECT_FALSE(a->has_adjust);
		EXPECT_FALSE(a->has_multiplier);
		EXPECT_FALSE(a->has_minimum);
		EXPECT_FALSE(a->has_maximum);
	}
	// The values stay as they were.
	EXPECT_EQ(profile.point_light_radius.base, 3.0f);
	EXPECT_EQ(profile.point_light_radius.multiplier, 1.25f);
}

TEST(LightOrder, DirectionalFirstAndEachKindInTheOrderAdded)
{
	auto make = [](int type, int id) {
		light l;
		l.type = type;
		l.id = id;
		return l;
	};
	ZRK_vector<light> lights = {make(LT_CONE, 1), make(LT_POINT, 2), make(LT_DIRECTIONAL, 3), make(LT_TUBE, 4),
		make(LT_POINT, 5), make(LT_DIRECTIONAL, 6), make(LT_CONE, 7)};
	lights_sort_by_type(lights);
	std::vector<int> ids;
	for (const auto& l : lights) {
		ids.push_back(l.id);
	}
	EXPECT_EQ(ids, (std::vector<int>{3, 6, 2, 5, 4, 1, 7}));

	ZRK_vector<light> none;
	lights_sort_by_type(none);
	EXPECT_TRUE(none.empty());
}

} // namespace
