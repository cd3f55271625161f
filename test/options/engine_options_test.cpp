// The options the engine's modules declare at start-up: each is registered once, with the key,
// texts, category, order, flags and default its settings screen shows.

#include "option_fixture.h"

#include "options/Option.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using options::OptionFlags;

class EngineOptions : public test::OptionFixture {
};

TEST_F(EngineOptions, DeclaredAtStartUp)
{
	const flagset<OptionFlags> none;
	const flagset<OptionFlags> multi{OptionFlags::ForceMultiValueSelection};
	const flagset<OptionFlags> retail{OptionFlags::RetailBuiltinOption};
	const char* const no_voices = "{\"id\":0,\"name\":\"No voices loaded\"}";
	const struct {
		const char* key;
		const char* title;
		const char* description;
		const char* category;
		int importance;
		flagset<OptionFlags> flags;
		const char* default_value; // serialized, with nothing stored
	} cases[] = {
		{"Graphics.Shadows", "Shadow Quality", "The quality of the shadows", "Graphics", 80, none, "0"},
		{"Graphics.ShadowRenderMethod", "Shadow Method",
			"Whether shadows are rendered via cascaded shadow maps or hardware raytracing", "Graphics", 79, multi, "0"},
		{"Graphics.RTShadowQuality", "Raytraced Shadow Quality",
			"Low shadows directional lights only (up to Max Raytraced Shadow Lights); High also shadows point, tube, "
			"and cone lights",
			"Graphics", 77, multi, "0"},
		{"Input.Joystick", "Joystick 0", "The current joystick 0", "Input", 100, multi, "null"},
		{"Input.Joystick1", "Joystick 1", "The current joystick 1", "Input", 90, multi, "null"},
		{"Input.Joystick2", "Joystick 2", "The current joystick 2", "Input", 80, multi, "null"},
		{"Input.Joystick3", "Joystick 3", "The current joystick 3", "Input", 70, multi, "null"},
		{"Game.FlightMode", "Flight Mode", "Choose the flying style to use during gameplay.", "Game", 45, multi, "0"},
		{"HUD.Radar2dIconMode", "Radar 2D Icons", "Controls how custom 2D ship icons are displayed on the radar",
			"Game", 56, none, "1"},
		{"Speech.Voice", "TTS Voice", "The voice used to read text", "Audio", 3, multi, no_voices},
		{"Graphics.Detail", "Model Detail", "Detail level of models", "Graphics", 8, retail, "4"},
		{"Graphics.Texture", "3D Hardware Textures", "Level of detail of textures", "Graphics", 6, retail, "4"},
		{"Graphics.Particles", "Particles", "Level of detail for particles", "Graphics", 5, retail, "4"},
		{"Graphics.SmallDebris", "Impact Effects", "Level of detail of impact effects", "Graphics", 4, retail, "4"},
		{"Graphics.ShieldEffects", "Shield Hit Effects", "Level of detail of shield impacts", "Graphics", 3, retail,
			"4"},
		{"Graphics.Stars", "Stars", "Number of stars in the mission", "Graphics", 2, retail, "4"},
	};
	const auto& listed = registry.getOptions();
	for (const auto& c : cases) {
		SCOPED_TRACE(c.key);
		EXPECT_EQ(std::count_if(listed.begin(), listed.end(),
					  [&c](const auto& option) { return option->getConfigKey() == c.key; }),
			1);
		const auto* option = registry.findOption(c.key);
		ASSERT_NE(option, nullptr);
		EXPECT_EQ(option->getTitle(), c.title);
		EXPECT_EQ(option->getDescription(), c.description);
		EXPECT_EQ(option->getCategory(), c.category);
		EXPECT_EQ(option->getImportance(), c.importance);
		EXPECT_EQ(option->getFlags(), c.flags);
		EXPECT_EQ(option->getType(), options::OptionType::Selection);
		EXPECT_EQ(option->getCurrentValueDescription().serialized, c.default_value);
	}
}

} // namespace
