#include "option_fixture.h"

#include "options/Option.h"
#include "parse/parselo.h"
#include "util/recording_presenter.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using options::OptionSetup;
using options::OptionType;
using options::ValueDescription;

std::vector<std::pair<std::string, std::string>> pairs(const std::vector<ValueDescription>& descriptions)
{
	std::vector<std::pair<std::string, std::string>> result;
	for (const auto& description : descriptions) {
		result.emplace_back(description.display, description.serialized);
	}
	return result;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

class OptionTest : public test::OptionFixture {
};

TEST_F(OptionTest, BoolOptionWithoutSetters)
{
	const auto option = keep(OptionSetup<bool>("Test.Plain", "Plain", "A switch").finish());

	EXPECT_FALSE(option->getValue());
	EXPECT_EQ(option->getType(), OptionType::Selection);
	EXPECT_EQ(pairs(option->getValidValues()), (Pairs{{"Off", "false"}, {"On", "true"}}));
	EXPECT_EQ(option->getCurrentValueDescription().display, "Off");
	EXPECT_EQ(option->getCategory(), "Other");
	EXPECT_EQ(option->getImportance(), 0);
	EXPECT_EQ(option->getRange(), std::make_pair(0.0f, 1.0f));
	EXPECT_TRUE(option->getFlags().none());
	EXPECT_EQ(registry.findOption("Test.Plain"), option.get());

	// The key is indexed: persisting a change reaches the option.
	option->setValueDescription({"On", "true"});
	EXPECT_EQ(registry.persistChanges(), options::OptionRegistry::ChangedOptions{option.get()});
	EXPECT_TRUE(option->getValue());
}

TEST_F(OptionTest, DeclaredFieldsAndLocalisedTexts)
{
	const auto option = keep(OptionSetup<float>("Audio.Music", {"Music", 1234}, {"Volume used for playing music", 1235})
								 .category({"Audio", 1826})
								 .importance(1)
								 .flags({options::OptionFlags::RetailBuiltinOption})
								 .range(0.0f, 1.0f)
								 .finish());
	EXPECT_EQ(option->getTitle(), "Music");
	EXPECT_EQ(option->getDescription(), "Volume used for playing music");
	EXPECT_EQ(option->getCategory(), "Audio");
	EXPECT_EQ(option->getImportance(), 1);
	EXPECT_TRUE(option->getFlags()[options::OptionFlags::RetailBuiltinOption]);
	EXPECT_FALSE(option->getFlags()[options::OptionFlags::ForceMultiValueSelection]);
	EXPECT_EQ(option->getType(), OptionType::Range);
}

// Stored texts that the value type cannot read fall back to the declared default, silently.
TEST_F(OptionTest, StoredValuesReadOrFallBackToTheDefault)
{
	test::ScopedPresenter presenter;
	const auto int_option = keep(OptionSetup<int>("Test.Int", "Int", "").defaultValue(7).finish());
	const auto float_option = keep(OptionSetup<float>("Test.Float", "Float", "").defaultValue(0.5f).finish());
	const auto bool_option = keep(OptionSetup<bool>("Test.Bool", "Bool", "").defaultValue(true).finish());
	const std::map<std::string, const options::OptionBase*> by_entry = {
		{"Int", int_option.get()}, {"Float", float_option.get()}, {"Bool", bool_option.get()}};

	const struct {
		const char* entry;
		const char* stored;
		const char* reads_as;
	} cases[] = {
		{"Int", "3", "3"},
		{"Int", "\"3\"", "7"},
		{"Int", "3.0", "7"},
		{"Int", "{", "7"},
		{"Int", "", "7"},
		{"Float", "1.0", "1.0"},
		{"Float", "0.25", "0.25"},
		{"Float", "1", "0.5"},
		{"Float", "null", "0.5"},
		{"Bool", "false", "false"},
		{"Bool", "0", "true"},
		{"Bool", "[true]", "true"},
	};
	for (const auto& c : cases) {
		storeProfile(std::string("[Test]\n") + c.entry + "=" + c.stored + "\n");
		EXPECT_EQ(by_entry.at(c.entry)->getCurrentValueDescription().serialized, c.reads_as)
			<< c.entry << "=" << c.stored;
	}
	EXPECT_TRUE(presenter->boxes.empty());

	storeProfile("[test]\nInt=-12\n");
	EXPECT_EQ(int_option->getValue(), -12);
}

TEST_F(OptionTest, DefaultDisplays)
{
	const auto int_option = keep(OptionSetup<int>("Test.Int", "Int", "").finish());
	const auto float_option = keep(OptionSetup<float>("Test.Float", "Float", "").finish());
	const auto bool_option = keep(OptionSetup<bool>("Test.Bool", "Bool", "").finish());

	EXPECT_EQ(int_option->valueDescription(-4).display, "-4");
	EXPECT_EQ(float_option->valueDescription(0.75f).display, "0.8");
	EXPECT_EQ(float_option->valueDescription(0.75f).serialized, "0.75");
	EXPECT_EQ(bool_option->valueDescription(true).display, "On");
	EXPECT_EQ(bool_option->valueDescription(false).serialized, "false");
}

enum class Quality { Off = 0, Low = 1, Medium = 2, High = 3 };

TEST_F(OptionTest, NamedValuesAndAValueWithoutAName)
{
	test::ScopedPresenter presenter;
	test::ScopedLog log;
	const auto option = keep(OptionSetup<Quality>("Graphics.Quality", "Quality", "")
								 .values({{Quality::Off, {"Disabled", 1}}, {Quality::Low, {"Low", 2}},
									 {Quality::Medium, {"Medium", 3}}, {Quality::High, {"High", 4}}})
								 .finish());

	storeProfile("[Graphics]\nQuality=2\n");
	EXPECT_EQ(option->getValue(), Quality::Medium);
	EXPECT_EQ(pairs({option->getCurrentValueDescription()}), (Pairs{{"Medium", "2"}}));

	// Other JSON forms of 2 are not an enumeration value.
	for (const char* stored : {"2.0", "\"2\"", "null"}) {
		storeProfile(std::string("[Graphics]\nQuality=") + stored + "\n");
		EXPECT_EQ(option->getValue(), Quality::Off) << stored;
	}

	// A number without a name is kept, and shown as its JSON text: one box, a log line each time.
	storeProfile("[Graphics]\nQuality=7\n");
	EXPECT_EQ(static_cast<int>(option->getValue()), 7);
	EXPECT_EQ(pairs({option->getCurrentValueDescription()}), (Pairs{{"7", "7"}}));
	EXPECT_EQ(pairs({option->getCurrentValueDescription()}), (Pairs{{"7", "7"}}));
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Option Quality has an invalid value 7! Please change the value!"),
		std::string::npos);

	const std::string line =
		"Tried to show an invalid options value 7 for option Quality! Likely due to a malformed ini: Display called "
		"with invalid value!\n";
	const std::string contents = log.contents();
	const size_t first = contents.find(line);
	ASSERT_NE(first, std::string::npos);
	EXPECT_NE(contents.find(line, first + 1), std::string::npos);
}

TEST_F(OptionTest, ValuesKeepTheirOrderAndTheFirstNameOfARepeatedValue)
{
	const auto option = keep(OptionSetup<int>("Test.Choice", "Choice", "")
								 .values({{0, {"Name A", -1}}, {1, {"Name B", -1}}, {0, {"Name E", -1}}})
								 .finish());
	EXPECT_EQ(option->getType(), OptionType::Selection);
	EXPECT_EQ(pairs(option->getValidValues()), (Pairs{{"Name A", "0"}, {"Name B", "1"}, {"Name A", "0"}}));
}

enum class Effect { Blur, Glow, NUM_VALUES };

TEST_F(OptionTest, FlagSetsKeepOnlyTheirOwnBits)
{
	using Effects = flagset<Effect>;
	const auto option = keep(OptionSetup<Effects>("Graphics.Effects", "Effects", "")
								 .values({{Effects{}, {"None", -1}}, {Effects{Effect::Blur, Effect::Glow}, {"All", -1}}})
								 .finish());
	EXPECT_EQ(option->valueDescription(Effects{Effect::Glow}).serialized, "2");

	storeProfile("[Graphics]\nEffects=7\n");
	EXPECT_EQ(option->getValue(), (Effects{Effect::Blur, Effect::Glow}));
	EXPECT_EQ(option->getCurrentValueDescription().display, "All");
}

TEST_F(OptionTest, SetValueDescriptionRecordsAPendingChange)
{
	const auto option = keep(OptionSetup<int>("Test.Level", "Level", "").defaultValue(1).finish());

	option->setValueDescription({"ignored", "{"});
	EXPECT_FALSE(registry.hasPendingChange("Test.Level"));

	// Visible at once, before anything is stored; the display text plays no part.
	option->setValueDescription({"whatever", "5"});
	EXPECT_TRUE(registry.hasPendingChange("Test.Level"));
	EXPECT_EQ(option->getValue(), 5);
	EXPECT_FALSE(test::file_exists(test::preferences_folder() + "hc2_open.ini"));

	registry.setOverride("Test.Level", json_integer(9), "-level", options::OverrideSource::CommandLine);
	option->setValueDescription({"", "6"});
	EXPECT_FALSE(registry.hasPendingChange("Test.Level"));
	EXPECT_EQ(option->getValue(), 9);
}

TEST_F(OptionTest, ChangeListenerCalls)
{
	std::vector<std::pair<int, bool>> calls;
	bool answer = true;
	const auto listened = keep(OptionSetup<int>("Test.Listened", "Listened", "")
								   .defaultValue(4)
								   .changeListener([&](const int& value, bool initial) {
									   calls.emplace_back(value, initial);
									   return answer;
								   })
								   .finish());
	const auto silent = keep(OptionSetup<int>("Test.Silent", "Silent", "").finish());

	options::JsonPtr five(json_integer(5));
	EXPECT_FALSE(silent->valueChanged(five.get()));

	EXPECT_TRUE(listened->valueChanged(five.get()));
	answer = false;
	EXPECT_FALSE(listened->valueChanged(five.get()));
	options::JsonPtr text(json_string("5"));
	EXPECT_FALSE(listened->valueChanged(text.get()));

	listened->loadInitialValue();
	EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{5, false}, {5, false}, {4, true}}));
}

TEST_F(OptionTest, ExceptionsOfListenersAndDefaultsStayInside)
{
	const auto option = keep(OptionSetup<int>("Test.Throwing", "Throwing", "")
								 .changeListener([](const int&, bool) -> bool { throw std::runtime_error("no"); })
								 .finish());
	options::JsonPtr one(json_integer(1));
	EXPECT_FALSE(option->valueChanged(one.get()));
	EXPECT_NO_THROW(option->loadInitialValue());
}

TEST_F(OptionTest, RangeInterpolation)
{
	const auto unit = keep(OptionSetup<float>("Test.Unit", "Unit", "").range(0.0f, 1.0f).finish());
	const auto tens = keep(OptionSetup<int>("Test.Tens", "Tens", "").range(0, 10).finish());
	const auto offset = keep(OptionSetup<int>("Test.Offset", "Offset", "").range(-5, 5).finish());

	EXPECT_EQ(unit->getValueFromRange(0.25f).serialized, "0.25");
	EXPECT_FLOAT_EQ(unit->getInterpolantFromValue(unit->getValueFromRange(0.25f)), 0.25f);
	// Whole numbers truncate toward zero before the minimum is added.
	EXPECT_EQ(tens->getValueFromRange(0.99f).serialized, "9");
	EXPECT_FLOAT_EQ(tens->getInterpolantFromValue({"9", "9"}), 0.9f);
	EXPECT_EQ(offset->getValueFromRange(0.55f).serialized, "0");
	EXPECT_EQ(offset->getValueFromRange(0.0f).serialized, "-5");
	EXPECT_FLOAT_EQ(offset->getInterpolantFromValue({"", "0"}), 0.5f);
	EXPECT_EQ(tens->getRange(), std::make_pair(0.0f, 10.0f));

	for (const char* serialized : {"{", "\"9\"", "9.5", ""}) {
		EXPECT_EQ(tens->getInterpolantFromValue({"", serialized}), 0.0f) << serialized;
	}

	// A range of a single value puts it at the start instead of dividing by zero.
	const auto single_int = keep(OptionSetup<int>("Test.SingleInt", "SingleInt", "").range(3, 3).finish());
	const auto single_float = keep(OptionSetup<float>("Test.SingleFloat", "SingleFloat", "").range(0.5f, 0.5f).finish());
	EXPECT_EQ(single_int->getInterpolantFromValue({"", "3"}), 0.0f);
	EXPECT_EQ(single_float->getInterpolantFromValue({"", "0.5"}), 0.0f);
	EXPECT_EQ(single_int->getValueFromRange(0.7f).serialized, "3");
}

TEST_F(OptionTest, BindingsWriteTheVariable)
{
	int every = 0;
	int once = 0;
	const auto bound = keep(OptionSetup<int>("Test.Every", "Every", "").bindTo(&every).finish());
	const auto bound_once = keep(OptionSetup<int>("Test.Once", "Once", "").bindToOnce(&once).finish());

	storeProfile("[Test]\nEvery=2\nOnce=3\n");
	bound->loadInitialValue();
	bound_once->loadInitialValue();
	EXPECT_EQ(every, 2);
	EXPECT_EQ(once, 3);

	bound->setValueDescription({"", "20"});
	bound_once->setValueDescription({"", "30"});
	// Only the start-up binding needs a restart to take the new value.
	EXPECT_EQ(registry.persistChanges(), options::OptionRegistry::ChangedOptions{bound_once.get()});
	EXPECT_EQ(every, 20);
	EXPECT_EQ(once, 3);
	EXPECT_EQ(bound_once->getValue(), 30);
}

TEST_F(OptionTest, DefaultFunctionIsAskedOnEveryRead)
{
	int fallback = 3;
	const auto option = keep(OptionSetup<int>("Test.Computed", "Computed", "").defaultFunc([&] { return fallback; }).finish());
	EXPECT_EQ(option->getValue(), 3);
	fallback = 8;
	EXPECT_EQ(option->getValue(), 8);
}

// Misuse is a programming error, reported as an assertion; the calls still return safely.
TEST_F(OptionTest, MisuseIsAnAssertion)
{
	const auto range = keep(OptionSetup<int>("Test.Range", "Range", "").range(0, 3).finish());
	const auto selection = keep(OptionSetup<bool>("Test.Selection", "Selection", "").finish());

	const struct {
		const char* message;
		std::function<void()> call;
	} cases[] = {
		{"getValidValues may only be called on selection option!", [&] { EXPECT_TRUE(range->getValidValues().empty()); }},
		{"Need a valid interpolator!", [&] { EXPECT_EQ(selection->getValueFromRange(0.5f).serialized, "false"); }},
		{"Need a valid deinterpolator!", [&] { EXPECT_EQ(selection->getInterpolantFromValue({"", "true"}), 0.0f); }},
		{"Invalid number range!", [] { OptionSetup<int>("Test.Reversed", "Reversed", "").range(5, 1); }},
		{"Option must have a default value function in order to use parser!",
			[] {
				const auto option = OptionSetup<int>("Test.NoDefault", "NoDefault", "").parser([] {}).finish();
				option->parseDefaultSetting();
				options::OptionRegistry::instance().removeOption(option);
			}},
	};
	for (const auto& c : cases) {
		test::ScopedPresenter presenter;
		presenter->setDefaultAnswer(0);
		c.call();
		bool reported = false;
		for (const auto& box : presenter->boxes) {
			reported = reported || box.message.find(c.message) != std::string::npos;
		}
		EXPECT_TRUE(reported) << c.message;
	}
}

TEST_F(OptionTest, DefaultsFromTheOptionsTable)
{
	int parsed_calls = 0;
	const auto with_parser = keep(OptionSetup<int>("Test.Parsed", "Parsed", "")
									  .defaultFunc([] { return 0; })
									  .parser([&] { ++parsed_calls; })
									  .finish());
	const auto without_parser = keep(OptionSetup<int>("Test.Unparsed", "Unparsed", "").finish());

	char text[] = "  5\n";
	Mp = text;
	with_parser->parseDefaultSetting();
	EXPECT_EQ(parsed_calls, 1);
	EXPECT_EQ(Mp, text);

	// Without a parser the entry's lines are skipped up to the next entry or the section's end.
	const struct {
		const char* table;
		const char* stops_at;
	} cases[] = {
		{"  Very High\n  +More: 3\n$option key: Test.Next\n", "$option key: Test.Next\n"},
		{"\r\n#End\n", "#End\n"},
		{"1\n2 #END\n#end", "#end"},
		{"#END", "#END"},
		{"value\n  \n", ""},
		{"", ""},
	};
	for (const auto& c : cases) {
		test::ScopedPresenter presenter;
		std::string table = c.table;
		Mp = &table[0];
		without_parser->parseDefaultSetting();
		EXPECT_STREQ(Mp, c.stops_at) << c.table;
		ASSERT_EQ(presenter->boxes.size(), 1u);
		EXPECT_NE(presenter->boxes[0].message.find("Test.Unparsed cannot set default values"), std::string::npos);
	}
	Mp = nullptr;
}

} // namespace
