// The text-to-speech voice option on a system without voices: its placeholder entry, the stored
// position-and-name pairs, and changes that report success while the voice cannot be chosen.

#include "options/option_fixture.h"

#include "sound/speech.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const NO_VOICES = "{\"id\":0,\"name\":\"No voices loaded\"}";

class SpeechVoiceOption : public test::OptionFixture {
  protected:
	const options::OptionBase* option = registry.findOption("Speech.Voice");
};

TEST_F(SpeechVoiceOption, WithoutVoicesThePlaceholderIsTheOnlyChoice)
{
	ASSERT_NE(option, nullptr);
	EXPECT_TRUE(speech_enumerate_voices().empty());
	for (int call = 0; call < 2; ++call) {
		const auto values = option->getValidValues();
		ASSERT_EQ(values.size(), 1u);
		EXPECT_EQ(values[0].display, "No voices loaded");
		EXPECT_EQ(values[0].serialized, NO_VOICES);
	}
	EXPECT_EQ(option->getCurrentValueDescription().serialized, NO_VOICES);
	EXPECT_EQ(option->getType(), options::OptionType::Selection);
}

TEST_F(SpeechVoiceOption, StoredPairs)
{
	const struct {
		const char* stored;
		const char* display;
		const char* serialized;
	} cases[] = {
		// A voice this system does not have is kept as stored.
		{"{\"id\":2,\"name\":\"Second\"}", "Second", "{\"id\":2,\"name\":\"Second\"}"},
		{"{\"name\":\"Deep\",\"id\":1,\"rate\":3}", "Deep", "{\"id\":1,\"name\":\"Deep\"}"},
		{"{\"name\":\"Deep\"}", "No voices loaded", NO_VOICES},
		{"{\"id\":\"1\",\"name\":\"Deep\"}", "No voices loaded", NO_VOICES},
		{"{\"id\":1,\"name\":null}", "No voices loaded", NO_VOICES},
		{"1", "No voices loaded", NO_VOICES},
		{"null", "No voices loaded", NO_VOICES},
	};
	for (const auto& c : cases) {
		storeProfile(std::string("[Speech]\nVoice=") + c.stored + "\n");
		const auto description = option->getCurrentValueDescription();
		EXPECT_EQ(description.display, c.display) << c.stored;
		EXPECT_EQ(description.serialized, c.serialized) << c.stored;
	}
}

// A new voice is taken at once, even though this system cannot select it (which the log records);
// the start-up value selects nothing.
TEST_F(SpeechVoiceOption, ChangesAreAccepted)
{
	test::ScopedLog log;
	option->loadInitialValue();
	EXPECT_EQ(log.contents().find("Could not select text-to-speech voice"), std::string::npos);

	option->setValueDescription({"Second", "{\"id\":2,\"name\":\"Second\"}"});
	EXPECT_TRUE(registry.persistOptionChanges(option));
	EXPECT_NE(log.contents().find("Could not select text-to-speech voice 2 (Second)\n"), std::string::npos);
	EXPECT_NE(profileText().find("[Speech]\nVoice={\"id\":2,\"name\":\"Second\"}\n"), std::string::npos);

	restartStore();
	EXPECT_EQ(option->getCurrentValueDescription().display, "Second");
}

} // namespace
