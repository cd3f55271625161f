// Glow points, thrusters, previews and the interface instance cache: blink timing and pulse wave
// forms against the clock, the sprites that reach the batcher, the thruster glow sizes, and the
// cache's keys and purge.

#include "model/modelrender_fixture.h"

#include "bmpman/bmpman.h"
#include "globalincs/systemvars.h"
#include "graphics/light.h"
#include "lighting/lighting_profiles.h"
#include "mod_table/mod_table.h"
#include "object/object.h"
#include "particle/ParticleManager.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <cmath>
#include <cstring>
#include <variant>

namespace {

using test::ModelRenderTest;
namespace brm = test::brm;

class GlowPoints : public ModelRenderTest {
  protected:
	// A model record held in memory with one glow bank of one point at the origin facing the eye.
	polymodel make_model(int on, int off, int disp, int type = 0)
	{
		polymodel pm;
		pm.n_glow_point_banks = 1;
		pm.glow_point_banks = shared_array<glow_point_bank>::make(1);
		glow_point_bank& bank = pm.glow_point_banks[0];
		bank.on_time = on;
		bank.off_time = off;
		bank.disp_time = disp;
		bank.type = type;
		bank.num_points = 1;
		bank.points = shared_array<glow_point>::make(1);
		bank.points[0].position = vm_make_vec(0, 0, 0);
		bank.points[0].normal = vm_make_vec(0, 0, -1);
		bank.points[0].radius = 2.0f;
		bank.glow_bitmap = m_texture;
		bank.glow_neb_bitmap = m_texture;
		return pm;
	}

	void SetUp() override
	{
		ModelRenderTest::SetUp();
		write_texture("glow");
		start();
		m_texture = bm_load("glow");
		ASSERT_GE(m_texture, 0);
	}

	// Sprite vertices queued with the glow texture (plain and soft sprites, quads).
	size_t queued(int texture) { return batching_find_batch(texture, BATCH_KIND_BITMAP)->num_verts(); }
	float first_alpha(int texture)
	{
		const auto& verts = batching_find_batch(texture, BATCH_KIND_BITMAP)->vertices();
		return verts.empty() ? -1.0f : verts[0].a / 255.0f;
	}

	int m_texture = -1;
};

TEST_F(GlowPoints, BlinkTiming)
{
	struct Case {
		int on, off, disp;
		int now;
		bool was_on;
		bool is_on;
	};
	const Case cases[] = {
		{700, 300, 0, 100, false, true},    // inside the on phase
		{700, 300, 0, 800, true, false},    // inside the off phase
		{700, 300, 0, 1100, false, true},   // the next cycle
		{700, 300, 200, 100, false, true},  // displaced: the signed remainder -100 is below the on time
		{700, 0, 0, 800, false, false},     // off time 0: the state stays
		{700, 0, 0, 800, true, true},
		{-300, 300, 0, 800, true, true},    // a cycle of no length is left alone
	};
	for (size_t n = 0; n < std::size(cases); ++n) {
		SCOPED_TRACE(n);
		const Case& c = cases[n];
		polymodel pm = make_model(c.on, c.off, c.disp);
		pm.glow_point_banks[0].is_on = c.was_on;
		pm.glow_point_banks[0].glow_timestamp = 1;
		Clock_ms = c.now;
		model_do_glow_timing(&pm, -1);
		EXPECT_EQ(pm.glow_point_banks[0].is_on, c.is_on);
		EXPECT_EQ(pm.glow_point_banks[0].glow_timestamp, c.is_on != c.was_on ? c.now : 1);
	}
}

TEST_F(GlowPoints, PulseWaveForms)
{
	struct Case {
		const char* what;
		uint8_t type;
		int period;
		float exponent;
		int off;
		int now;
		float expected;
	};
	const Case cases[] = {
		{"sine at a quarter period", PULSE_SINE, 1000, 1.0f, 0, 250, 1.0f},
		{"sine at three quarters", PULSE_SINE, 1000, 1.0f, 0, 750, -1.0f},
		{"cosine at zero", PULSE_COSINE, 1000, 1.0f, 0, 0, 1.0f},
		{"triangle rising", PULSE_TRIANGLE, 1000, 1.0f, 0, 125, 0.5f},
		{"triangle falling", PULSE_TRIANGLE, 1000, 1.0f, 0, 375, 0.5f},
		{"triangle past half", PULSE_TRIANGLE, 1000, 1.0f, 0, 625, 0.5f},
		{"shifted triangle", PULSE_SHIFTED_TRIANGLE, 1000, 1.0f, 0, 0, 1.0f},
		{"square root of the positive half", PULSE_SINE, 1000, 0.5f, 0, 250, 1.0f},
		// A fractional power of a negative value has no real result: dark, not NaN.
		{"square root of the negative half", PULSE_SINE, 1000, 0.5f, 0, 750, 0.0f},
		{"period 0", PULSE_SINE, 0, 1.0f, 0, 250, 0.0f},
		{"none", PULSE_NONE, 1000, 1.0f, 0, 250, 1.0f},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		polymodel pm = make_model(500, c.off, 0);
		glowpoint_preset preset;
		preset.pulse_type = c.type;
		preset.pulse_period = c.period;
		preset.pulse_period_override = true;
		preset.pulse_exponent = c.exponent;
		Clock_ms = c.now;
		const float pulse = glow_point_pulse(&pm.glow_point_banks[0], &preset);
		EXPECT_TRUE(std::isfinite(pulse));
		EXPECT_NEAR(pulse, c.expected, 1e-4f);
	}
	polymodel pm = make_model(500, 0, 0);
	EXPECT_FLOAT_EQ(glow_point_pulse(&pm.glow_point_banks[0], nullptr), 1.0f) << "no preset";
	glowpoint_preset from_on_time;
	from_on_time.pulse_type = PULSE_SINE;
	Clock_ms = 250;
	EXPECT_NEAR(glow_point_pulse(&pm.glow_point_banks[0], &from_on_time), 1.0f, 1e-4f)
		<< "the period defaults to twice the on time (1000 ms): 250 ms is a quarter wave";
}

TEST_F(GlowPoints, SpritesReachTheBatcherOnlyWhenVisible)
{
	const vec3d pos = vm_make_vec(0, 0, 0);

	// Facing the eye: one sprite of two triangles, fully opaque.
	polymodel pm = make_model(1000, 0, 0);
	model_render_glow_points(&pm, nullptr, nullptr, &vm_identity_matrix, &pos);
	EXPECT_EQ(queued(m_texture), 6u);
	EXPECT_FLOAT_EQ(first_alpha(m_texture), 1.0f);
	batching_reset();

	// Facing away from the eye.
	pm.glow_point_banks[0].points[0].normal = vm_make_vec(0, 0, 1);
	model_render_glow_points(&pm, nullptr, nullptr, &vm_identity_matrix, &pos);
	EXPECT_EQ(queued(m_texture), 0u);
	batching_reset();

	// Off, or pulsing through the dark half of a fractional power.
	pm = make_model(1000, 0, 0);
	pm.glow_point_banks[0].is_on = false;
	model_render_glow_points(&pm, nullptr, nullptr, &vm_identity_matrix, &pos);
	EXPECT_EQ(queued(m_texture), 0u);
	batching_reset();

	pm = make_model(1000, 0, 0);
	Ship_info.resize(1);
	Glowpoint_presets.resize(1);
	Glowpoint_presets[0].pulse_type = PULSE_SINE;
	Glowpoint_presets[0].pulse_period = 1000;
	Glowpoint_presets[0].pulse_period_override = true;
	Glowpoint_presets[0].pulse_exponent = 0.5f;
	Ship_info[0].glowpoint_overrides[-1] = 0;
	ship s;
	s.ship_info_index = 0;
	Clock_ms = 750;
	model_render_glow_points(&pm, nullptr, &s, &vm_identity_matrix, &pos);
	EXPECT_EQ(queued(m_texture), 0u) << "no NaN alpha reaches the batcher";
	batching_reset();
	Clock_ms = 125;
	model_render_glow_points(&pm, nullptr, &s, &vm_identity_matrix, &pos);
	ASSERT_EQ(queued(m_texture), 6u);
	EXPECT_NEAR(first_alpha(m_texture), std::sqrt(std::sin(0.25f * 3.1415927f)), 0.01f);
	batching_reset();

	// A ship that switched the bank off.
	s.glow_point_bank_active = {false};
	Clock_ms = 125;
	model_render_glow_points(&pm, nullptr, &s, &vm_identity_matrix, &pos);
	EXPECT_EQ(queued(m_texture), 0u);
	batching_reset();

	// Half through a warp portal whose forward axis points away from the point: not yet here. A
	// hyperspace portal hides nothing.
	ship warping;
	warping.warp_in.active = true;
	warping.warp_in.pos = vm_make_vec(0, 0, 1);
	model_render_glow_points(&pm, nullptr, &warping, &vm_identity_matrix, &pos);
	EXPECT_EQ(queued(m_texture), 0u);
	warping.warp_in.hyperspace = true;
	model_render_glow_points(&pm, nullptr, &warping, &vm_identity_matrix, &pos);
	EXPECT_EQ(queued(m_texture), 6u);
	batching_reset();

	// Type 1: a flat quad whatever the facing.
	pm = make_model(1000, 0, 0, 1);
	pm.glow_point_banks[0].points[0].normal = vm_make_vec(0, 0, 1);
	model_render_glow_points(&pm, nullptr, nullptr, &vm_identity_matrix, &pos);
	EXPECT_EQ(queued(m_texture), 6u);

	Ship_info.clear();
	Glowpoint_presets.clear();
}

TEST_F(GlowPoints, LightSourcePresetsAddLightsOnlyUnderDeferredLighting)
{
	polymodel pm = make_model(1000, 0, 0);
	glowpoint_preset preset;
	preset.is_light_source = true;
	preset.light_radius_multiplier = 10.0f;
	preset.light_color = vm_make_vec(1, 0, 0);
	preset.light_mix_color = vm_make_vec(0, 0, 1);
	preset.pulse_type = PULSE_SINE;
	preset.pulse_period = 1000;
	preset.pulse_period_override = true;
	const vec3d pos = vm_make_vec(0, 0, 0);
	Detail.lighting = 4;

	Deferred_lighting = false;
	Clock_ms = 250;
	model_render_glow_point_light(0, &pos, &vm_identity_matrix, &pm.glow_point_banks[0], &preset, &pm, nullptr,
		nullptr);
	EXPECT_TRUE(frame_lights.empty()) << "forward lighting has no room for glow lights";

	Deferred_lighting = true;
	model_render_glow_point_light(0, &pos, &vm_identity_matrix, &pm.glow_point_banks[0], &preset, &pm, nullptr,
		nullptr);
	ASSERT_EQ(frame_lights.size(), 1u);
	EXPECT_EQ(frame_lights[0].type, LT_POINT);
	EXPECT_FLOAT_EQ(frame_lights[0].radb, 20.0f);
	EXPECT_FLOAT_EQ(frame_lights[0].r, 1.0f) << "full pulse: the light colour";
	EXPECT_FLOAT_EQ(frame_lights[0].b, 0.0f);

	// A pulse of period 0 is dark and adds nothing; a cone follows its direction.
	preset.pulse_period = 0;
	model_render_glow_point_light(0, &pos, &vm_identity_matrix, &pm.glow_point_banks[0], &preset, &pm, nullptr,
		nullptr);
	EXPECT_EQ(frame_lights.size(), 1u);
	preset.pulse_period = 1000;
	preset.light_cone = true;
	preset.cone_direction = vm_make_vec(0, 1, 0);
	preset.dual_cone = true;
	Clock_ms = 250;
	model_render_glow_point_light(0, &pos, &vm_identity_matrix, &pm.glow_point_banks[0], &preset, &pm, nullptr,
		nullptr);
	ASSERT_EQ(frame_lights.size(), 2u);
	EXPECT_EQ(frame_lights[1].type, LT_CONE);
	EXPECT_FLOAT_EQ(frame_lights[1].vec2.y, 1.0f);
	EXPECT_EQ(frame_lights[1].flags & LF_DUAL_CONE, LF_DUAL_CONE);

	Deferred_lighting = false;
	frame_lights.clear();
}

TEST_F(GlowPoints, ThrustersGlowOnlyWhenAskedAndScaleWithThrust)
{
	polymodel pm;
	pm.n_thrusters = 1;
	pm.thrusters = shared_array<thruster_bank>::make(1);
	pm.thrusters[0].num_points = 1;
	pm.thrusters[0].points = shared_array<glow_point>::make(1);
	pm.thrusters[0].points[0].position = vm_make_vec(0, 0, 0);
	pm.thrusters[0].points[0].normal = vm_make_vec(0, 0, -1);
	pm.thrusters[0].points[0].radius = 1.0f;
	const vec3d pos = vm_make_vec(0, 0, 0);

	model_render_params p;
	p.thruster_info().primary_glow = m_texture;
	model_render_thrusters(&p, &pm, -1, nullptr, &vm_identity_matrix, &pos);
	EXPECT_EQ(queued(m_texture), 0u) << "without MR_DRAW_THRUSTERS";

	p.set_flags(MR_DRAW_THRUSTERS);
	model_render_thrusters(&p, &pm, -1, nullptr, &vm_identity_matrix, &pos);
	ASSERT_EQ(queued(m_texture), 6u);
	const auto idle = batching_find_batch(m_texture, BATCH_KIND_BITMAP)->vertices()[0].radius;
	batching_reset();

	p.thruster_info().length = vm_make_vec(0, 0, -10);
	model_render_thrusters(&p, &pm, -1, nullptr, &vm_identity_matrix, &pos);
	ASSERT_EQ(queued(m_texture), 6u);
	EXPECT_GT(batching_find_batch(m_texture, BATCH_KIND_BITMAP)->vertices()[0].radius, idle) << "more thrust, more glow";
}

TEST_F(GlowPoints, EnginesOfAShipStartTheirClassesParticleEffects)
{
	polymodel pm;
	pm.n_thrusters = 1;
	pm.thrusters = shared_array<thruster_bank>::make(1);
	pm.thrusters[0].num_points = 2;
	pm.thrusters[0].points = shared_array<glow_point>::make(2);
	pm.thrusters[0].points[0].position = vm_make_vec(1, 0, -5);
	pm.thrusters[0].points[0].normal = vm_make_vec(0, 0, -1);
	pm.thrusters[0].points[1].position = vm_make_vec(-1, 0, -5);
	pm.thrusters[0].points[1].normal = vm_make_vec(0, 0, -1);

	particle::ParticleManager::create();
	const auto normal = particle::ParticleManager::get()->addEffect(particle::ParticleEffect("exhaust"));
	const auto boosted = particle::ParticleManager::get()->addEffect(particle::ParticleEffect("flare"));
	Ship_info.resize(1);
	Ship_info[0].thruster_particles.resize(1);
	Ship_info[0].thruster_particles[0].effect = normal;
	Ship_info[0].afterburner_thruster_particles.resize(2);
	Ship_info[0].afterburner_thruster_particles[0].effect = boosted;
	Ship_info[0].afterburner_thruster_particles[1].effect = boosted;
	Objects[5].type = OBJ_SHIP;
	Objects[5].instance = 2;
	Ships[2].ship_info_index = 0;

	model_render_params p;
	p.set_flags(MR_DRAW_THRUSTERS);
	p.thruster_info().primary_glow = m_texture;
	const vec3d pos = vm_make_vec(0, 0, 0);
	model_render_thrusters(&p, &pm, 5, &Ships[2], &vm_identity_matrix, &pos);
	const auto& sources = particle::ParticleManager::get()->getSources();
	ASSERT_EQ(sources.size(), 2u) << "one per point and effect";
	EXPECT_EQ(sources[0].getEffectHandle().value(), normal.value());
	EXPECT_TRUE(sources[0].isCreated());
	const auto* host = dynamic_cast<const particle::EffectHostObject*>(sources[1].getHost());
	ASSERT_NE(host, nullptr);
	EXPECT_EQ(host->getObjnum(), 5);
	EXPECT_FLOAT_EQ(host->getOffset().x, -1.0f);

	p.thruster_info().afterburner = true;
	model_render_thrusters(&p, &pm, 5, &Ships[2], &vm_identity_matrix, &pos);
	EXPECT_EQ(particle::ParticleManager::get()->getSources().size(), 6u) << "two afterburner effects per point";

	particle::ParticleManager::shutdown();
	Ship_info.clear();
	Objects[5] = object();
	Ships[2] = ship();
}

TEST_F(GlowPoints, MinimumPixelSize)
{
	const vec3d near_point = vm_make_vec(0, 0, 0);
	const vec3d far_point = vm_make_vec(0, 0, 100000);
	const fov_t fov60 = 0.75f;
	g3_set_view_matrix(&Eye_position, &vm_identity_matrix, &fov60);
	const float saved = Min_pixel_size_thrusters;
	Min_pixel_size_thrusters = 0.0f;
	EXPECT_FLOAT_EQ(model_render_min_pixel_size(&far_point, 2.0f), 2.0f) << "off: the geometric size";
	Min_pixel_size_thrusters = 4.0f;
	EXPECT_FLOAT_EQ(model_render_min_pixel_size(&near_point, 2.0f), 2.0f) << "near: already large enough";
	const float grown = model_render_min_pixel_size(&far_point, 2.0f);
	EXPECT_GT(grown, 2.0f);
	const float fov = g3_fov_width(&Proj_fov);
	EXPECT_NEAR(convert_size_to_pixels(grown, vm_point_distance(&Eye_position, &far_point), fov, gr_screen.max_w),
		4.0f, 1e-3f);
	Min_pixel_size_thrusters = saved;
}

// ---------------------------------------------------------------------------------------------
// Interface instances and previews

class UiInstances : public ModelRenderTest {
  protected:
	void TearDown() override
	{
		model_render_ui_cache_clear();
		Framecount = 0;
		ModelRenderTest::TearDown();
	}
};

TEST_F(UiInstances, DestroyedSubsystemListsHashWithoutOrderOrCase)
{
	EXPECT_EQ(destroyed_subsystems_hash({}), 0u);
	const uint64_t a = destroyed_subsystems_hash({"Engine", "radar"});
	// Worked out independently from the two FNV-1a hashes and the mixing steps.
	EXPECT_EQ(a, 0xc951470d0158b502ULL);
	EXPECT_EQ(a, destroyed_subsystems_hash({"RADAR", "engine"}));
	EXPECT_NE(a, destroyed_subsystems_hash({"engine"}));
	EXPECT_NE(a, destroyed_subsystems_hash({"engine", "radar", "radar"}));
	EXPECT_NE(a, 0u);
}

TEST_F(UiInstances, InstancesAreSharedByKeyAndPurgedAfterSixIdleFrames)
{
	const int id = load_id("ship.brm", small_model());
	ASSERT_GE(id, 0);
	Framecount = 10;
	int first = -1;
	EXPECT_EQ(model_render_get_ui_instance(id, &first, 0), 1);
	int again = -1;
	EXPECT_EQ(model_render_get_ui_instance(id, &again, 0), 0);
	EXPECT_EQ(again, first);
	int damaged = -1;
	EXPECT_EQ(model_render_get_ui_instance(id, &damaged, destroyed_subsystems_hash({"engine"})), 1);
	EXPECT_NE(damaged, first);
	EXPECT_EQ(model_render_ui_cache_size(), 2u);

	// The damaged one is asked for every frame; the other one not after frame 10.
	for (Framecount = 11; Framecount <= 16; ++Framecount) {
		model_render_get_ui_instance(id, &damaged, destroyed_subsystems_hash({"engine"}));
		model_render_ui_cache_purge();
		if (Framecount == 15) {
			EXPECT_EQ(model_render_ui_cache_size(), 2u) << "5 frames idle: kept";
			EXPECT_NE(model_get_instance(first), nullptr);
		}
	}
	EXPECT_EQ(model_render_ui_cache_size(), 1u) << "6 frames idle: purged";
	EXPECT_EQ(Polygon_model_instances[static_cast<size_t>(first)], nullptr);

	// A second purge in the same frame does nothing, even for an entry now stale.
	Framecount = 100;
	model_render_ui_cache_purge();
	EXPECT_EQ(model_render_ui_cache_size(), 0u);
	model_render_get_ui_instance(id, &first, 0);
	Framecount = 200;
	model_render_ui_cache_purge();
	EXPECT_EQ(model_render_ui_cache_size(), 0u);
	model_render_get_ui_instance(id, &first, 0);
	EXPECT_EQ(model_render_ui_cache_size(), 1u);
	model_render_ui_cache_purge();
	EXPECT_EQ(model_render_ui_cache_size(), 1u) << "same frame: no second walk";

	// Deleting every instance empties the cache.
	model_delete_all_instances();
	EXPECT_EQ(model_render_ui_cache_size(), 0u);
}

TEST_F(UiInstances, AFailedInstanceIsNotCached)
{
	int out = 5;
	EXPECT_EQ(model_render_get_ui_instance(12345, &out, 0), -1);
	EXPECT_EQ(out, -1);
	EXPECT_EQ(model_render_ui_cache_size(), 0u);
	EXPECT_TRUE(warned("Failed to create cached UI render model instance for model id 12345."));
}

class Previews : public ModelRenderTest {
  protected:
	void SetUp() override
	{
		ModelRenderTest::SetUp();
		// Previews open their own 3D frame.
		g3_end_frame();
		lighting_profile mission;
		mission.name = "mission";
		lighting_profiles_set_current(mission);
		light sun;
		frame_lights = {sun};
	}
	void TearDown() override
	{
		EXPECT_EQ(G3_count, 0);
		g3_start_frame(0);
		model_render_ui_cache_clear();
		Weapon_info.clear();
		Ship_info.clear();
		ModelRenderTest::TearDown();
	}
	void expect_restored()
	{
		EXPECT_EQ(lighting_profiles_current().name, "mission");
		EXPECT_EQ(frame_lights.size(), 1u);
		EXPECT_EQ(G3_count, 0);
	}
};

TEST_F(Previews, NothingToDrawTouchesNothing)
{
	Weapon_info.resize(1);
	strcpy(Weapon_info[0].brm_file, "<NONE>");
	model_preview_request request;
	request.kind = PREVIEW_WEAPON_CLASS;
	request.class_index = 0;
	renderer().clear_calls();
	EXPECT_FALSE(model_render_preview(request));
	EXPECT_EQ(renderer().count("set_clip"), 0u);
	expect_restored();

	request.kind = 9;
	EXPECT_FALSE(model_render_preview(request));
	expect_restored();
}

TEST_F(Previews, ModelFilesDrawLitOrAsUnlitWireframes)
{
	write_model("node.brm", small_model());
	start();

	model_preview_request request;
	request.kind = PREVIEW_MODEL_FILE;
	request.model_file = "node.brm";
	request.x1 = 10;
	request.y1 = 20;
	request.x2 = 110;
	request.y2 = 220;
	request.closeup_pos = vm_make_vec(0, 0, -50);
	request.closeup_zoom = 0.5f;
	request.zoom_multiplier = 1.3f;
	renderer().clear_calls();
	model_draws.clear();
	EXPECT_TRUE(model_render_preview(request));
	EXPECT_EQ(renderer().calls_of("set_clip").front().args.substr(0, 13), "10, 20, 100, ");
	ASSERT_EQ(model_draws.size(), 3u);
	for (const auto& d : model_draws) {
		EXPECT_TRUE(d.lit);
	}
	EXPECT_FLOAT_EQ(std::get<float>(View_zoom), 0.65f);
	expect_restored();

	request.kind = PREVIEW_MODEL_WIREFRAME;
	model_draws.clear();
	EXPECT_TRUE(model_render_preview(request));
	ASSERT_FALSE(model_draws.empty());
	for (const auto& d : model_draws) {
		EXPECT_FALSE(d.lit) << "wireframes are unlit whatever the lighting argument";
		EXPECT_EQ(d.fill_mode, GR_FILL_MODE_WIRE);
		EXPECT_EQ(d.base_map, -1);
	}
	expect_restored();
}

TEST_F(Previews, ShipClassesShowTheirDestroyedSubsystemsFromOneCachedInstance)
{
	const int id = load_id("ship.brm", small_model());
	ASSERT_GE(id, 0);
	Ship_info.resize(1);
	strcpy(Ship_info[0].brm_file_techroom, "ship.brm");
	Ship_info[0].flags.set(Ship::Info_Flags::No_lighting);
	subsystem_info radar;
	strcpy(radar.name, "Radar");
	strcpy(radar.subobj_name, "left");
	radar.subobj_num = 1;
	radar.model_num = id;
	Ship_info[0].subsystems.push_back(radar);
	Ship_info[0].n_subsystems = 1;

	model_preview_request request;
	request.kind = PREVIEW_SHIP_CLASS;
	request.class_index = 0;
	request.x2 = 100;
	request.y2 = 100;
	request.destroyed_subsystems = {"RADAR"};
	model_draws.clear();
	EXPECT_TRUE(model_render_preview(request));
	EXPECT_EQ(model_render_ui_cache_size(), 1u);
	ASSERT_EQ(model_draws.size(), 2u) << "the radar's submodel is shown destroyed";
	for (const auto& d : model_draws) {
		EXPECT_FALSE(d.lit) << "the class has no lighting";
	}
	request.destroyed_subsystems = {"radar"};
	EXPECT_TRUE(model_render_preview(request));
	EXPECT_EQ(model_render_ui_cache_size(), 1u) << "the same key";
	expect_restored();
}

} // namespace
