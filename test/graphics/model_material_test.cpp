// The model material's two flag words: the runtime word from its switches and maps, and the variant
// flags that depend on the renderer's large shader, thick outlines and ray-traced shadows; the
// scoped shadow override; and the withdrawal of shadow options the renderer cannot offer.

#include "graphics/material.h"

#include "globalincs/alphacolors.h"
#include "graphics/shadows.h"
#include "options/Option.h"
#include "options/OptionRegistry.h"
#include "util/recording_renderer.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class ModelMaterial : public ::testing::Test {
  protected:
	test::ScopedRecordingRenderer renderer;
	test::ScopedValue<bool> shadow_override{Shadow_override, false};
	test::ScopedValue<ShadowQuality> quality{Shadow_quality, ShadowQuality::Medium};
	test::ScopedValue<ShadowRenderMethod> method{Shadow_render_method, ShadowRenderMethod::Raytraced};
};

TEST_F(ModelMaterial, RuntimeFlags)
{
	team_color colors{};
	const struct {
		const char* name;
		std::function<void(model_material&)> setup;
		uint32_t flags;
	} cases[] = {
		{"nothing", [](model_material&) {}, 0},
		{"lit deferred hdr",
			[](model_material& m) {
				m.set_lighting(true);
				m.set_deferred_lighting(true);
				m.set_high_dynamic_range(true);
			},
			0x7},
		{"maps",
			[](model_material& m) {
				for (int slot : {TM_BASE, TM_GLOW, TM_NORMAL, TM_AO, TM_HEIGHT}) {
					m.set_texture_map(slot, 1);
				}
			},
			0x8 | 0x10 | 0x40 | 0x80},
		{"gloss map alone is specular", [](model_material& m) { m.set_texture_map(TM_REFLECT, 1); }, 0x20},
		{"team colour needs the misc map", [&](model_material& m) { m.set_team_color(colors); }, 0},
		{"team colour with misc map",
			[&](model_material& m) {
				m.set_team_color(colors);
				m.set_texture_map(TM_MISC, 1);
			},
			0x100 | 0x200},
		{"fog", [](model_material& m) { m.set_fog(1, 2, 3); }, 0x400},
		{"fog cleared",
			[](model_material& m) {
				m.set_fog(1, 2, 3);
				m.clear_fog();
			},
			0},
		{"batched is not a runtime flag", [](model_material& m) { m.set_batching(true); }, 0},
		{"shadows", [](model_material& m) { m.set_shadow_receiving(true); }, 0x1000},
		{"thrusters need a positive scale", [](model_material& m) { m.set_thrust_scale(0.0f); }, 0},
		{"thrusters", [](model_material& m) { m.set_thrust_scale(0.5f); }, 0x2000},
		{"alpha multiplier", [](model_material& m) { m.set_alpha_mult(0.5f); }, 0x4000},
	};
	for (const auto& c : cases) {
		model_material mat;
		c.setup(mat);
		EXPECT_EQ(mat.get_runtime_flags(), c.flags) << c.name;
	}

	model_material suppressed;
	suppressed.set_shadow_receiving(true);
	Shadow_override = true;
	EXPECT_EQ(suppressed.get_runtime_flags(), 0u);
	EXPECT_FALSE(suppressed.receives_shadows_now());
}

TEST_F(ModelMaterial, VariantFlags)
{
	const auto receiving_outlined = [](model_material& m) {
		m.set_shadow_receiving(true);
		m.set_outline_thickness(2.0f);
		m.set_texture_map(TM_BASE, 1);
	};
	constexpr auto CAPABILITY_LARGE_SHADER = gr_capability::CAPABILITY_LARGE_SHADER;
	constexpr auto CAPABILITY_RAYTRACED_SHADOWS = gr_capability::CAPABILITY_RAYTRACED_SHADOWS;
	constexpr auto CAPABILITY_THICK_OUTLINE = gr_capability::CAPABILITY_THICK_OUTLINE;
	const struct {
		const char* name;
		std::vector<gr_capability> capabilities;
		std::function<void(model_material&)> setup;
		uint32_t flags;
	} cases[] = {
		{"small shader, nothing", {}, [](model_material&) {}, 0},
		{"small shader, batched", {}, [](model_material& m) { m.set_batching(true); }, 0x800},
		{"large shader, batched", {CAPABILITY_LARGE_SHADER}, [](model_material& m) { m.set_batching(true); }, 0},
		// Without the large shader every runtime flag is compiled in.
		{"small shader, everything", {CAPABILITY_THICK_OUTLINE, CAPABILITY_RAYTRACED_SHADOWS}, receiving_outlined,
			0x10000 | 0x20000 | 0x1000 | 0x8},
		{"large shader, everything", {CAPABILITY_LARGE_SHADER, CAPABILITY_THICK_OUTLINE, CAPABILITY_RAYTRACED_SHADOWS},
			receiving_outlined, 0x10000 | 0x20000},
		{"no ray tracing, no outlines", {CAPABILITY_LARGE_SHADER}, receiving_outlined, 0},
		{"transform flag only",
			{CAPABILITY_THICK_OUTLINE, CAPABILITY_RAYTRACED_SHADOWS},
			[&](model_material& m) {
				receiving_outlined(m);
				m.set_batching(true);
				m.set_transform_flag_only(true);
			},
			0x800},
	};
	for (const auto& c : cases) {
		renderer->capabilities = {c.capabilities.begin(), c.capabilities.end()};
		model_material mat;
		c.setup(mat);
		EXPECT_EQ(mat.get_shader_flags(), c.flags) << c.name;
	}

	// Shadow maps instead of rays, or an override in force: no ray-traced variant.
	renderer->capabilities = {CAPABILITY_LARGE_SHADER, CAPABILITY_RAYTRACED_SHADOWS};
	model_material mat;
	mat.set_shadow_receiving(true);
	EXPECT_EQ(mat.get_shader_flags(), 0x20000u);
	Shadow_render_method = ShadowRenderMethod::ShadowMaps;
	EXPECT_EQ(mat.get_shader_flags(), 0u);
	Shadow_render_method = ShadowRenderMethod::Raytraced;
	Shadow_override = true;
	EXPECT_EQ(mat.get_shader_flags(), 0u);
}

TEST_F(ModelMaterial, EachFlagComputationAsksTheRenderer)
{
	model_material mat;
	mat.set_outline_thickness(1.0f);
	mat.set_shadow_receiving(true);
	renderer->clear_calls();
	mat.get_shader_flags();
	std::vector<std::string> asked;
	for (const auto& call : renderer->calls_of("is_capable")) {
		asked.push_back(call.args);
	}
	EXPECT_EQ(asked, (std::vector<std::string>{"LARGE_SHADER", "THICK_OUTLINE", "RAYTRACED_SHADOWS", "LARGE_SHADER"}));
}

TEST_F(ModelMaterial, ShadowOverrideScope)
{
	// Forced: suppresses and tells the caller shadows are off; the end puts back what was there.
	EXPECT_FALSE(shadow_override_begin(true));
	EXPECT_TRUE(Shadow_override);
	shadow_override_end();
	EXPECT_FALSE(Shadow_override);

	Shadow_override = true;
	EXPECT_FALSE(shadow_override_begin(true));
	shadow_override_end();
	EXPECT_TRUE(Shadow_override);

	// Not forced: nothing changes, and the end leaves the override alone.
	Shadow_override = false;
	EXPECT_TRUE(shadow_override_begin(false));
	Shadow_override = true;
	shadow_override_end();
	EXPECT_TRUE(Shadow_override);
	Shadow_quality = ShadowQuality::Disabled;
	EXPECT_FALSE(shadow_override_begin(false));
	shadow_override_end();
}

TEST_F(ModelMaterial, HdrFollowsTheRenderersSceneTexture)
{
	model_material mat;
	test::ScopedValue<bool> hdr(Scene_texture_hdr_active, true);
	mat.set_hdr_from_renderer();
	EXPECT_TRUE(mat.is_hdr());
	Scene_texture_hdr_active = false;
	mat.set_hdr_from_renderer();
	EXPECT_FALSE(mat.is_hdr());
}

class ShadowCapabilityCheck : public ::testing::Test {
  protected:
	void SetUp() override { m_options = registry.getOptions(); }
	// Puts withdrawn options back for the tests that follow in this process.
	void TearDown() override
	{
		for (const auto& option : m_options) {
			if (registry.findOption(option->getConfigKey()) != option.get()) {
				registry.addOption(option);
			}
		}
	}

	bool listed(const char* key) { return registry.findOption(key) != nullptr; }

	options::OptionRegistry& registry = options::OptionRegistry::instance();
	test::ScopedRecordingRenderer renderer;

  private:
	options::OptionRegistry::OptionList m_options;
};

// The editor's start-up makes the same check with the stub renderer: within one test process the
// options may be gone already, so each step compares with what was listed before it.
TEST_F(ShadowCapabilityCheck, WithdrawsWhatTheRendererCannotDo)
{
	const std::vector<const char*> ray_traced = {"Graphics.ShadowRenderMethod", "Graphics.MaxRtShadowLights",
		"Graphics.RTShadowQuality", "Graphics.MaxRtShadowLocalLights", "Graphics.RtShadowBiasMin",
		"Graphics.RtShadowBiasMax"};
	const auto listed_now = [&] {
		std::vector<bool> now;
		for (const char* key : ray_traced) {
			now.push_back(listed(key));
		}
		now.push_back(listed("Graphics.ShadowContactHardening"));
		now.push_back(listed("Graphics.Shadows"));
		return now;
	};

	const auto before = listed_now();
	renderer->capabilities = {gr_capability::CAPABILITY_RAYTRACED_SHADOWS, gr_capability::CAPABILITY_SHADOW_CONTACT_HARDENING};
	shadow_options_check_capabilities();
	EXPECT_EQ(listed_now(), before);

	renderer->capabilities = {gr_capability::CAPABILITY_SHADOW_CONTACT_HARDENING};
	renderer->clear_calls();
	shadow_options_check_capabilities();
	for (const char* key : ray_traced) {
		EXPECT_FALSE(listed(key)) << key;
	}
	EXPECT_EQ(listed("Graphics.ShadowContactHardening"), before[ray_traced.size()]);
	EXPECT_TRUE(listed("Graphics.Shadows"));
	std::vector<std::string> asked;
	for (const auto& call : renderer->calls_of("is_capable")) {
		asked.push_back(call.args);
	}
	EXPECT_EQ(asked, (std::vector<std::string>{"RAYTRACED_SHADOWS", "SHADOW_CONTACT_HARDENING", "RAYTRACED_SHADOWS"}));

	renderer->capabilities.clear();
	shadow_options_check_capabilities();
	EXPECT_FALSE(listed("Graphics.ShadowContactHardening"));
	EXPECT_TRUE(listed("Graphics.Shadows"));
}

} // namespace
