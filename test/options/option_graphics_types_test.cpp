// The value types of the graphics settings as options: their stored JSON form, how a stored value
// that is not theirs reads, and the order their screens list them in.

#include "option_fixture.h"

#include "graphics/2d.h"
#include "libs/jansson.h"
#include "options/Option.h"
#include "osapi/osapi.h"
#include "util/recording_presenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using options::OptionSetup;
using options::OptionType;
using Pairs = std::vector<std::pair<std::string, std::string>>;
using Effects = flagset<FramebufferEffects, 2>;

Pairs pairs(const std::vector<options::ValueDescription>& descriptions)
{
	Pairs result;
	for (const auto& description : descriptions) {
		result.emplace_back(description.display, description.serialized);
	}
	return result;
}

class GraphicsOptionTypes : public test::OptionFixture {
  protected:
	void SetUp() override
	{
		OptionFixture::SetUp();
		aa_mode = keep(OptionSetup<AntiAliasMode>("Test.AAMode", "Anti-Aliasing", "")
						   .values({{AntiAliasMode::None, {"None", 211}}, {AntiAliasMode::FXAA_Low, {"FXAA Low", 1681}},
							   {AntiAliasMode::FXAA_Medium, {"FXAA Medium", 1682}},
							   {AntiAliasMode::FXAA_High, {"FXAA High", 1683}},
							   {AntiAliasMode::SMAA_Low, {"SMAA Low", 1684}},
							   {AntiAliasMode::SMAA_Medium, {"SMAA Medium", 1685}},
							   {AntiAliasMode::SMAA_High, {"SMAA High", 1686}},
							   {AntiAliasMode::SMAA_Ultra, {"SMAA Ultra", 1687}}})
						   .finish());
		effects = keep(OptionSetup<Effects>("Test.FramebufferEffects", "Framebuffer Effects", "")
						   .values({{Effects{}, {"None", 211}}, {Effects{FramebufferEffects::Shockwaves}, {"Shockwaves", 1688}},
							   {Effects{FramebufferEffects::Thrusters}, {"Thrusters", 1689}},
							   {Effects{FramebufferEffects::Thrusters, FramebufferEffects::Shockwaves}, {"All", 1690}}})
						   .finish());
		window_mode = keep(OptionSetup<os::ViewportState>("Test.WindowMode", "Window Mode", "")
							   .values({{os::ViewportState::Fullscreen, {"Fullscreen", 1679}},
								   {os::ViewportState::Borderless, {"Borderless", 1675}},
								   {os::ViewportState::Windowed, {"Windowed", 1676}}})
							   .defaultValue(os::ViewportState::Fullscreen)
							   .finish());
		render_api = keep(OptionSetup<GraphicsAPI>("Test.RenderAPI", "Renderer", "").finish());
		display = keep(OptionSetup<unsigned int>("Test.Display", "Display", "").finish());
		resolution = keep(OptionSetup<ResolutionInfo>("Test.Resolution", "Resolution", "")
							  .serializer(gr_resolution_to_json)
							  .deserializer(gr_resolution_from_json)
							  .display(gr_resolution_display)
							  .finish());
	}

	std::shared_ptr<const options::Option<AntiAliasMode>> aa_mode;
	std::shared_ptr<const options::Option<Effects>> effects;
	std::shared_ptr<const options::Option<os::ViewportState>> window_mode;
	std::shared_ptr<const options::Option<GraphicsAPI>> render_api;
	std::shared_ptr<const options::Option<unsigned int>> display;
	std::shared_ptr<const options::Option<ResolutionInfo>> resolution;
};

TEST_F(GraphicsOptionTypes, BuilderDefaults)
{
	for (const options::OptionBase* option :
		{static_cast<const options::OptionBase*>(aa_mode.get()), static_cast<const options::OptionBase*>(effects.get()),
			static_cast<const options::OptionBase*>(window_mode.get()),
			static_cast<const options::OptionBase*>(render_api.get()),
			static_cast<const options::OptionBase*>(display.get()),
			static_cast<const options::OptionBase*>(resolution.get())}) {
		EXPECT_EQ(option->getType(), OptionType::Selection) << option->getConfigKey();
	}
	EXPECT_EQ(aa_mode->getValue(), AntiAliasMode::None);
	EXPECT_EQ(effects->getValue(), Effects{});
	EXPECT_EQ(render_api->getValue(), GraphicsAPI::None);
	EXPECT_EQ(display->getValue(), 0u);
	EXPECT_EQ(resolution->getValue(), ResolutionInfo{});

	// The display number and the renderer's meaning are their declarations' to give: the builder
	// installs no JSON form for the number, so a stored one reads as the default.
	storeProfile("[Test]\nDisplay=1\n");
	EXPECT_EQ(display->getValue(), 0u);
}

TEST_F(GraphicsOptionTypes, ValidValuesInTheirListedOrder)
{
	EXPECT_EQ(pairs(window_mode->getValidValues()), (Pairs{{"Fullscreen", "2"}, {"Borderless", "1"}, {"Windowed", "0"}}));
	EXPECT_EQ(pairs(effects->getValidValues()), (Pairs{{"None", "0"}, {"Shockwaves", "2"}, {"Thrusters", "1"}, {"All", "3"}}));
	const auto aa_values = pairs(aa_mode->getValidValues());
	ASSERT_EQ(aa_values.size(), 8u);
	EXPECT_EQ(aa_values.front(), (std::pair<std::string, std::string>{"None", "0"}));
	EXPECT_EQ(aa_values.back(), (std::pair<std::string, std::string>{"SMAA Ultra", "7"}));
}

// What a stored text reads as, and how the option then describes it.
TEST_F(GraphicsOptionTypes, StoredTextsReadAsTheirType)
{
	const struct {
		const char* entry;
		const char* stored;
		std::function<std::string()> value;
		const char* reads_as;
		const char* display;
	} cases[] = {
		{"AAMode", "5", [&] { return std::to_string(static_cast<int>(aa_mode->getValue())); }, "5", "SMAA Medium"},
		{"AAMode", "5.0", [&] { return std::to_string(static_cast<int>(aa_mode->getValue())); }, "0", "None"},
		// Only the two defined bits are kept.
		{"FramebufferEffects", "7", [&] { return std::to_string(effects->getValue().to_u64()); }, "3", "All"},
		{"FramebufferEffects", "2", [&] { return std::to_string(effects->getValue().to_u64()); }, "2", "Shockwaves"},
		{"WindowMode", "\"1\"", [&] { return std::to_string(static_cast<int>(window_mode->getValue())); }, "2",
			"Fullscreen"},
		{"WindowMode", "0", [&] { return std::to_string(static_cast<int>(window_mode->getValue())); }, "0", "Windowed"},
		// The renderer keeps the low byte.
		{"RenderAPI", "258", [&] { return std::to_string(static_cast<int>(render_api->getValue())); }, "2", "2"},
		{"RenderAPI", "null", [&] { return std::to_string(static_cast<int>(render_api->getValue())); }, "0", "0"},
		{"Resolution", "{\"width\":1920,\"height\":1080}",
			[&] { return gr_resolution_display(resolution->getValue()); }, "1920x1080", "1920x1080"},
		{"Resolution", "{\"height\":1080,\"width\":800,\"hz\":60}",
			[&] { return gr_resolution_display(resolution->getValue()); }, "800x1080", "800x1080"},
		{"Resolution", "{\"width\":1920}", [&] { return gr_resolution_display(resolution->getValue()); }, "0x0", "0x0"},
		{"Resolution", "{\"width\":\"1920\",\"height\":1080}",
			[&] { return gr_resolution_display(resolution->getValue()); }, "0x0", "0x0"},
	};
	for (const auto& c : cases) {
		storeProfile(std::string("[Test]\n") + c.entry + "=" + c.stored + "\n");
		EXPECT_EQ(c.value(), c.reads_as) << c.entry << "=" << c.stored;
		const auto* option = registry.findOption(std::string("Test.") + c.entry);
		ASSERT_NE(option, nullptr);
		EXPECT_EQ(option->getCurrentValueDescription().display, c.display) << c.entry << "=" << c.stored;
	}
}

TEST_F(GraphicsOptionTypes, ANumberWithoutANameIsShownAsItsText)
{
	test::ScopedPresenter presenter;
	storeProfile("[Test]\nAAMode=9\n");
	EXPECT_EQ(static_cast<int>(aa_mode->getValue()), 9);
	EXPECT_EQ(pairs({aa_mode->getCurrentValueDescription()}), (Pairs{{"9", "9"}}));
	EXPECT_EQ(pairs({aa_mode->getCurrentValueDescription()}), (Pairs{{"9", "9"}}));
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Option Anti-Aliasing has an invalid value 9! Please change the value!"),
		std::string::npos);
}

// Each type's value, chosen on a screen, is written to the file in its JSON form and read back.
TEST_F(GraphicsOptionTypes, ValuesRoundTripThroughTheSettingsFile)
{
	const struct {
		const options::OptionBase* option;
		options::ValueDescription chosen;
		const char* line;
	} cases[] = {
		{aa_mode.get(), aa_mode->getValidValues()[6], "AAMode=6\n"},
		{effects.get(), effects->getValidValues()[1], "FramebufferEffects=2\n"},
		{window_mode.get(), window_mode->getValidValues()[1], "WindowMode=1\n"},
		{resolution.get(), resolution->valueDescription({2560, 1440}), "Resolution={\"width\":2560,\"height\":1440}\n"},
	};
	for (const auto& c : cases) {
		c.option->setValueDescription(c.chosen);
	}
	registry.persistChanges();
	restartStore();
	const std::string text = profileText();
	for (const auto& c : cases) {
		EXPECT_NE(text.find(c.line), std::string::npos) << c.line << " in " << text;
		EXPECT_EQ(pairs({c.option->getCurrentValueDescription()}), pairs({c.chosen})) << c.line;
	}
	EXPECT_EQ(resolution->getValue(), (ResolutionInfo{2560, 1440}));
}

} // namespace
