#include "nebula/volumetrics.h"

#include "globalincs/systemvars.h"
#include "render/3d.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

vec3d make_vec(float x, float y, float z)
{
	vec3d v;
	v.x = x;
	v.y = y;
	v.z = z;
	return v;
}

TEST(VolumetricNebulaProperties, GivenValuesAreClampedIntoTheirRangesAndOthersKept)
{
	volumetric_nebula neb;
	volumetric_nebula_properties low;
	low.steps = 0;
	low.global_light_steps = 1;
	low.visibility_distance = 0.0f;
	low.visibility_opacity = 0.0f;
	low.resolution = 2;
	low.oversampling = 0;
	low.smoothing = -1.0f;
	low.emissive_falloff = 0.0f;
	low.henyey_greenstein_coeff = -3.0f;
	low.global_light_distance_factor = 0.0f;
	low.colour_g = -0.5f;
	volumetric_nebula_set_properties(neb, low);
	EXPECT_EQ(neb.steps, 1);
	EXPECT_EQ(neb.global_light_steps, 2);
	EXPECT_FLOAT_EQ(neb.visibility_distance, 0.1f);
	EXPECT_FLOAT_EQ(neb.visibility_opacity, 0.0001f);
	EXPECT_EQ(neb.resolution, 6);
	EXPECT_EQ(neb.oversampling, 1);
	EXPECT_FLOAT_EQ(neb.smoothing, 0.0f);
	EXPECT_FLOAT_EQ(neb.emissive_falloff, 0.01f);
	EXPECT_FLOAT_EQ(neb.henyey_greenstein_coeff, -1.0f);
	EXPECT_FLOAT_EQ(neb.global_light_distance_factor, 0.001f);
	EXPECT_FLOAT_EQ(neb.colour[1], 0.0f);
	EXPECT_FLOAT_EQ(neb.colour[0], 1.0f); // not given
	EXPECT_FLOAT_EQ(neb.emissive_intensity, 1.1f);

	volumetric_nebula_properties high;
	high.steps = 500;
	high.global_light_steps = 40;
	high.visibility_distance = 1e7f;
	high.visibility_opacity = 2.0f;
	high.resolution = 12;
	high.oversampling = 9;
	high.smoothing = 0.9f;
	high.emissive_spread = 9.0f;
	high.emissive_intensity = 500.0f;
	high.global_light_distance_factor = 1000.0f;
	high.pos = make_vec(-5e6f, 0.0f, 7.0f);
	volumetric_nebula_set_properties(neb, high);
	EXPECT_EQ(neb.steps, 100);
	EXPECT_EQ(neb.global_light_steps, 16);
	EXPECT_FLOAT_EQ(neb.visibility_distance, 999999.0f);
	EXPECT_FLOAT_EQ(neb.visibility_opacity, 1.0f);
	EXPECT_EQ(neb.resolution, 8);
	EXPECT_EQ(neb.oversampling, 3);
	EXPECT_FLOAT_EQ(neb.smoothing, 0.5f);
	EXPECT_TRUE(neb.do_edge_smoothing);
	EXPECT_FLOAT_EQ(neb.emissive_spread, 5.0f);
	EXPECT_FLOAT_EQ(neb.emissive_intensity, 100.0f);
	EXPECT_FLOAT_EQ(neb.global_light_distance_factor, 100.0f);
	EXPECT_FLOAT_EQ(neb.pos.x, -5e6f); // the position is stored as given
}

TEST(VolumetricNebulaProperties, SmoothingSwitchFollowsTheStoredValueEvenWhenNotGiven)
{
	volumetric_nebula neb;
	neb.smoothing = 0.2f;
	neb.do_edge_smoothing = false;
	volumetric_nebula_set_properties(neb, {});
	EXPECT_TRUE(neb.do_edge_smoothing);
}

TEST(VolumetricNebulaProperties, NoiseTurnsOnOnlyWithItsVolumeAndIgnoresItsValuesWhileOff)
{
	volumetric_nebula_properties props;
	props.noise_active = true;
	props.noise_scale_base = 5000.0f;
	props.noise_resolution = 2;
	props.noise_colour_b = 3.0f;

	volumetric_nebula without_volume;
	volumetric_nebula_set_properties(without_volume, props);
	EXPECT_FALSE(without_volume.noise_active);
	EXPECT_FLOAT_EQ(without_volume.noise_scale_base, 25.0f);
	EXPECT_EQ(without_volume.noise_resolution, 5);

	volumetric_nebula with_volume;
	with_volume.noise_volume_bitmap_handle = 0;
	volumetric_nebula_set_properties(with_volume, props);
	EXPECT_TRUE(with_volume.noise_active);
	EXPECT_FLOAT_EQ(with_volume.noise_scale_base, 1000.0f);
	EXPECT_EQ(with_volume.noise_resolution, 4);
	EXPECT_FLOAT_EQ(with_volume.noise_colour[2], 1.0f);

	// A true switch without a volume leaves an active noise on; false turns it off.
	volumetric_nebula_properties keep;
	keep.noise_active = true;
	with_volume.noise_volume_bitmap_handle = -1;
	volumetric_nebula_set_properties(with_volume, keep);
	EXPECT_TRUE(with_volume.noise_active);
	volumetric_nebula_properties off;
	off.noise_active = false;
	off.noise_intensity = 50.0f;
	volumetric_nebula_set_properties(with_volume, off);
	EXPECT_FALSE(with_volume.noise_active);
	EXPECT_FLOAT_EQ(with_volume.noise_intensity, 1.0f);
}

// A 2x2x2 cloud in the box (10, -1, -1) to (20, 1, 1), seen from the origin along +x.
class VolumetricNebulaVisibility : public ::testing::Test {
  protected:
	VolumetricNebulaVisibility()
		: m_eye(Eye_position, make_vec(0.0f, -0.5f, -0.5f)), m_detail(Detail.nebula_detail, 0)
	{
		m_neb.resolution = 1;
		m_neb.bounding_box_min = make_vec(10.0f, -1.0f, -1.0f);
		m_neb.bounding_box_max = make_vec(20.0f, 1.0f, 1.0f);
		m_neb.volume_bitmap_data.assign(8 * 4, 0);
		m_neb.visibility_distance = 1.0f;
		m_neb.visibility_opacity = 0.5f;
	}

	void setAlpha(int x, int y, int z, ubyte alpha) { m_neb.volume_bitmap_data[((z * 2 + y) * 2 + x) * 4 + 3] = alpha; }
	void fill(ubyte alpha)
	{
		for (int i = 0; i < 8; ++i) {
			m_neb.volume_bitmap_data[i * 4 + 3] = alpha;
		}
	}
	float visibilityAt(float x, float factor = 1.0f)
	{
		return volumetric_nebula_get_visibility(m_neb, make_vec(x, -0.5f, -0.5f), factor);
	}

	volumetric_nebula m_neb;
	test::ScopedValue<vec3d> m_eye;
	test::ScopedValue<int> m_detail;
};

TEST_F(VolumetricNebulaVisibility, ClearOrMissedCloudHidesNothing)
{
	fill(255);
	EXPECT_FLOAT_EQ(visibilityAt(5.0f), 1.0f); // the point lies before the box
	EXPECT_FLOAT_EQ(volumetric_nebula_get_visibility(m_neb, make_vec(15.0f, 5.0f, -0.5f), 1.0f), 1.0f);
	fill(0);
	EXPECT_FLOAT_EQ(visibilityAt(30.0f), 1.0f);
}

TEST_F(VolumetricNebulaVisibility, OpaqueVoxelsDimPerStepUntilTheOpacityIsReached)
{
	fill(255);
	// Detail 0 marches 8 steps per visibility distance; each opaque sample keeps opacity^(1/8).
	const float f = std::pow(0.5f, 1.0f / 8.0f);
	EXPECT_NEAR(visibilityAt(10.5f), std::pow(f, 4.0f), 1e-5f); // samples at 10, 10.125, 10.25, 10.375
	// Marching on to the box's end would leave almost nothing; it stops at the first sample that
	// reaches the opacity.
	const float stopped = visibilityAt(30.0f);
	EXPECT_LE(stopped, 0.5f + 1e-5f);
	EXPECT_GT(stopped, 0.5f * f - 1e-5f);
	// A larger visibility factor weakens each sample.
	EXPECT_NEAR(visibilityAt(10.5f, 2.0f), std::pow(1.0f - (1.0f - f) / 2.0f, 4.0f), 1e-5f);
}

TEST_F(VolumetricNebulaVisibility, SamplesTheVoxelUnderEachStepWithXFastest)
{
	m_neb.visibility_distance = 10.0f; // steps of 1.25
	setAlpha(1, 0, 0, 255);            // the far half along x, at the ray's y and z
	const float f = std::pow(0.5f, 1.0f / 8.0f);
	// Samples at 10 ... 13.75 fall in voxel x 0, those at 15 and 16.25 in voxel x 1.
	EXPECT_NEAR(visibilityAt(17.0f), f * f, 1e-5f);
	EXPECT_FLOAT_EQ(visibilityAt(14.0f), 1.0f);
}

TEST_F(VolumetricNebulaVisibility, StepCountFollowsTheNebulaDetail)
{
	fill(255);
	m_neb.steps = 10;
	m_neb.visibility_opacity = 0.01f;
	m_neb.visibility_distance = 4.0f;
	Detail.nebula_detail = 4; // max(10 * 5 / 6, 2 * 4 + 8) = 16 steps of 0.25
	const float f = std::pow(0.01f, 1.0f / 16.0f);
	EXPECT_NEAR(visibilityAt(11.0f), std::pow(f, 4.0f), 1e-5f);
}

TEST_F(VolumetricNebulaVisibility, IncompleteVolumeHidesNothing)
{
	m_neb.volume_bitmap_data.assign(4, 255); // one voxel where eight are needed
	EXPECT_FLOAT_EQ(visibilityAt(30.0f), 1.0f);
}

} // namespace
