#include "option_fixture.h"

#include "mod_table/mod_table.h"
#include "options/Option.h"
#include "osapi/osapi.h"
#include "osapi/osregistry.h"
#include "util/scoped_value.h"
#include "util/test_environment.h"

#include "registry/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace {

using options::OptionRegistry;
using options::OptionSetup;
using ChangedOptions = OptionRegistry::ChangedOptions;

bool contains(const std::string& text, const std::string& part)
{
	return text.find(part) != std::string::npos;
}

class OptionPersistence : public test::OptionFixture {
  protected:
	std::string read(const char* key) const { return test::json_text(registry.getValueFromConfig(key).get()); }
};

TEST_F(OptionPersistence, StoredValuesComeFromTheProfile)
{
	test::ScopedLog log;
	EXPECT_FALSE(registry.getValueFromConfig("Graphics.FOV"));

	storeProfile("[graphics]\nFOV=0.75\n[Input]\nJoystick.Axis={\"id\":2}\n");
	EXPECT_EQ(read("Graphics.FOV"), "0.75");
	// The entry is everything after the first dot, and matches exactly.
	EXPECT_EQ(read("Input.Joystick.Axis"), "{\"id\":2}");
	EXPECT_EQ(read("Graphics.fov"), "");
	EXPECT_TRUE(contains(log.contents(),
		"os_config_read_string(): section = \"Graphics\", name = \"FOV\", default value: \"NULL\"\n"));

	// A pending change reads first, without touching the file.
	registry.setPendingChange("Graphics.FOV", json_real(0.5));
	EXPECT_EQ(read("Graphics.FOV"), "0.5");
	EXPECT_EQ(profileText(), "[graphics]\nFOV=0.75\n[Input]\nJoystick.Axis={\"id\":2}\n");
	registry.discardChanges();
	EXPECT_EQ(read("Graphics.FOV"), "0.75");
}

// A change goes where reads look: into the section that holds the entry in whatever letter case
// the file uses, so a hand-edited file takes changes like one the program wrote.
TEST_F(OptionPersistence, ChangesGoToTheSectionReadsFind)
{
	const struct {
		const char* stored;
		const char* written;
	} cases[] = {
		{"", "[Graphics]\nFOV=0.5\n\n"},
		{"[graphics]\nFOV=0.75\n", "[graphics]\nFOV=0.5\n\n"},
		{"[graphics]\nGamma=1.2\n", "[graphics]\nGamma=1.2\nFOV=0.5\n\n"},
		{"[GRAPHICS]\nGamma=1.2\n[graphics]\nFOV=0.75\n",
			"[GRAPHICS]\nGamma=1.2\n\n[graphics]\nFOV=0.5\n\n"},
		{"[Audio]\nMusic=0.5\n", "[Audio]\nMusic=0.5\n\n[Graphics]\nFOV=0.5\n\n"},
	};
	for (const auto& c : cases) {
		storeProfile(c.stored);
		registry.setPendingChange("Graphics.FOV", json_real(0.5));
		registry.persistChanges();
		EXPECT_EQ(profileText(), c.written) << c.stored;
		restartStore();
		EXPECT_EQ(read("Graphics.FOV"), "0.5") << c.stored;
	}
}

// The profile is replaced only once the new text is complete: a write that cannot happen keeps
// the file as it was, and says so in the log.
TEST_F(OptionPersistence, AFailedWriteKeepsTheOldFile)
{
	test::ScopedLog log;
	storeProfile("[Graphics]\nFOV=0.75\n");
	const std::string temporary = test::preferences_folder() + "hc2_open.ini.tmp";
	std::filesystem::create_directory(temporary);

	registry.setPendingChange("Graphics.FOV", json_real(0.5));
	registry.persistChanges();
	EXPECT_EQ(profileText(), "[Graphics]\nFOV=0.75\n");
	EXPECT_TRUE(contains(log.contents(), "Could not save the settings to hc2_open.ini")) << log.contents();
	// The run goes on with the value it was given.
	EXPECT_EQ(read("Graphics.FOV"), "0.5");

	std::filesystem::remove(temporary);
	registry.setPendingChange("Graphics.FOV", json_real(0.25));
	registry.persistChanges();
	EXPECT_EQ(profileText(), "[Graphics]\nFOV=0.25\n\n");
	EXPECT_FALSE(test::file_exists(temporary));
}

TEST_F(OptionPersistence, StoredTextIsCutAndMustBeJson)
{
	// The first 1023 characters are a complete JSON string; the rest would not parse.
	const std::string inner(1021, 'a');
	storeProfile("[Test]\nLong=\"" + inner + "\"" + std::string(477, 'x') + "\n");
	const auto value = registry.getValueFromConfig("Test.Long");
	ASSERT_TRUE(value && json_is_string(value.get()));
	EXPECT_EQ(json_string_value(value.get()), inner);

	storeProfile("[Test]\nBroken={\"a\":\n");
	try {
		registry.getValueFromConfig("Test.Broken");
		ADD_FAILURE() << "a broken text was read";
	} catch (const json_exception& e) {
		EXPECT_EQ(std::string(e.what()).rfind("<string>(1:", 0), 0u) << e.what();
	}
}

TEST_F(OptionPersistence, PersistChangesStoresAppliesAndReports)
{
	std::vector<bool> soft_particles_seen;
	std::vector<int> loose_seen;
	const auto soft_particles = keep(OptionSetup<bool>("Effects.SoftParticles", "Soft Particles", "")
										 .changeListener([&](const bool& value, bool initial) {
											 EXPECT_FALSE(initial);
											 soft_particles_seen.push_back(value);
											 return true;
										 })
										 .finish());
	const auto detail =
		keep(OptionSetup<int>("Test.Detail", "Detail", "").changeListener([](const int&, bool) { return false; }).finish());
	const auto voice = keep(OptionSetup<int>("Audio.Voice", "Voice", "").finish());
	const auto loose = keep(OptionSetup<int>("Loose", "Loose", "")
								.changeListener([&](const int& value, bool) {
									loose_seen.push_back(value);
									return true;
								})
								.finish());
	ChangedOptions heard;
	addPersistListener([&](const ChangedOptions& changed) {
		heard = changed;
		return ChangedOptions{voice.get()};
	});

	soft_particles->setValueDescription({"On", "true"});
	detail->setValueDescription({"3", "3"});
	loose->setValueDescription({"4", "4"});
	registry.setPendingChange("Video.Unlisted", json_integer(1));

	// Options whose listener refused come first, then those the persistence listeners name.
	EXPECT_EQ(registry.persistChanges(), (ChangedOptions{detail.get(), voice.get()}));
	EXPECT_EQ(soft_particles_seen, std::vector<bool>{true});
	EXPECT_EQ(loose_seen, std::vector<int>{4});
	EXPECT_EQ(std::set<const options::OptionBase*>(heard.begin(), heard.end()),
		(std::set<const options::OptionBase*>{soft_particles.get(), detail.get(), loose.get()}));
	for (const char* key : {"Effects.SoftParticles", "Test.Detail", "Loose", "Video.Unlisted"}) {
		EXPECT_FALSE(registry.hasPendingChange(key)) << key;
	}

	// A key without a section is applied but never written.
	const std::string text = profileText();
	EXPECT_TRUE(contains(text, "[Effects]\n")) << text;
	EXPECT_TRUE(contains(text, "SoftParticles=true\n")) << text;
	EXPECT_TRUE(contains(text, "Detail=3\n")) << text;
	EXPECT_TRUE(contains(text, "[Video]\nUnlisted=1\n")) << text;
	EXPECT_FALSE(contains(text, "Loose")) << text;

	restartStore();
	EXPECT_TRUE(soft_particles->getValue());
	EXPECT_EQ(detail->getValue(), 3);
}

TEST_F(OptionPersistence, ChangesMadeWhileApplyingStayPending)
{
	const auto follower = keep(OptionSetup<int>("Test.Follower", "Follower", "").finish());
	const auto leader = keep(OptionSetup<int>("Test.Leader", "Leader", "")
								 .changeListener([&](const int& value, bool) {
									 follower->setValueDescription({"", std::to_string(value * 10)});
									 return true;
								 })
								 .finish());

	leader->setValueDescription({"", "2"});
	EXPECT_TRUE(registry.persistChanges().empty());
	EXPECT_TRUE(registry.hasPendingChange("Test.Follower"));
	EXPECT_EQ(follower->getValue(), 20);

	leader->setValueDescription({"", "3"});
	EXPECT_TRUE(registry.persistOptionChanges(leader.get()));
	EXPECT_EQ(follower->getValue(), 30);
	EXPECT_TRUE(registry.hasPendingChange("Test.Follower"));
}

TEST_F(OptionPersistence, PersistOneOption)
{
	test::ScopedLog log;
	int shadows_applied = 0;
	const auto shadows = keep(OptionSetup<int>("Test.Shadows", "Shadows", "")
								  .changeListener([&](const int& value, bool) {
									  shadows_applied = value;
									  return true;
								  })
								  .finish());
	const auto lights = keep(OptionSetup<int>("Test.Lights", "Lights", "").finish());
	const auto loose = keep(OptionSetup<int>("Loose", "Loose", "").finish());
	ChangedOptions answer;
	addPersistListener([&](const ChangedOptions& changed) {
		EXPECT_EQ(changed, ChangedOptions{shadows.get()});
		return answer;
	});

	EXPECT_TRUE(registry.persistOptionChanges(shadows.get()));
	EXPECT_FALSE(test::file_exists(test::preferences_folder() + "hc2_open.ini"));

	answer = {lights.get()};
	shadows->setValueDescription({"", "2"});
	EXPECT_TRUE(registry.persistOptionChanges(shadows.get()));
	EXPECT_EQ(shadows_applied, 2);
	EXPECT_FALSE(registry.hasPendingChange("Test.Shadows"));
	EXPECT_EQ(profileText(), "[Test]\nShadows=2\n\n");
	EXPECT_TRUE(contains(log.contents(), "Test.Lights did not take effect after Test.Shadows was persisted\n"));

	answer = {shadows.get()};
	shadows->setValueDescription({"", "3"});
	EXPECT_FALSE(registry.persistOptionChanges(shadows.get()));
	EXPECT_EQ(shadows_applied, 3);

	// Without a section nothing can be stored: the change stays pending.
	loose->setValueDescription({"", "1"});
	EXPECT_FALSE(registry.persistOptionChanges(loose.get()));
	EXPECT_TRUE(registry.hasPendingChange("Loose"));
}

TEST_F(OptionPersistence, TextValuesSurviveTheProfileFormat)
{
	json_t* voice = json_pack("{s:i, s:s}", "id", 1, "name", "Voice #2; deep \xC3\xA9");
	registry.setPendingChange("Test.Voice", voice);
	registry.persistChanges();
	restartStore();
	EXPECT_EQ(read("Test.Voice"), "{\"id\":1,\"name\":\"Voice #2; deep \xC3\xA9\"}");
	EXPECT_FALSE(contains(profileText(), "\xC3")) << "the stored text is ASCII";
}

TEST_F(OptionPersistence, ListingOrder)
{
	const auto category_order = [this] {
		std::vector<std::string> keys;
		for (const auto& option : registry.getOptions()) {
			if (option->getConfigKey().rfind("Order.", 0) == 0) {
				keys.push_back(option->getConfigKey());
			}
		}
		return keys;
	};
	keep(OptionSetup<int>("Order.Graphics1", "", "").category({"graphics", -1}).importance(1).finish());
	keep(OptionSetup<int>("Order.Audio", "", "").category({"Audio", -1}).importance(1).finish());
	keep(OptionSetup<int>("Order.Other", "", "").importance(68).finish());
	keep(OptionSetup<int>("Order.Graphics68", "", "").category({"Graphics", -1}).importance(68).finish());
	EXPECT_EQ(category_order(),
		(std::vector<std::string>{"Order.Audio", "Order.Graphics68", "Order.Graphics1", "Order.Other"}));

	keep(OptionSetup<int>("Order.Audio5", "", "").category({"AUDIO", -1}).importance(5).finish());
	EXPECT_EQ(category_order(),
		(std::vector<std::string>{"Order.Audio5", "Order.Audio", "Order.Graphics68", "Order.Graphics1", "Order.Other"}));
}

TEST_F(OptionPersistence, TwoDeclarationsOfOneKey)
{
	std::vector<int> notified;
	const auto listener = [&](int which) {
		return [&notified, which](const int&, bool) {
			notified.push_back(which);
			return true;
		};
	};
	const auto first = keep(OptionSetup<int>("Test.Twice", "First", "").changeListener(listener(1)).finish());
	const auto second = keep(OptionSetup<int>("Test.Twice", "Second", "").changeListener(listener(2)).finish());

	EXPECT_EQ(registry.findOption("Test.Twice"), first.get());
	const auto& listed = registry.getOptions();
	EXPECT_EQ(std::count_if(listed.begin(), listed.end(),
				  [](const auto& option) { return option->getConfigKey() == "Test.Twice"; }),
		2);

	first->setValueDescription({"", "1"});
	registry.persistChanges();
	EXPECT_EQ(notified, std::vector<int>{1});

	// Removing the later declaration leaves the earlier one in charge of the key.
	registry.removeOption(second);
	first->setValueDescription({"", "2"});
	registry.persistChanges();
	EXPECT_EQ(notified, (std::vector<int>{1, 1}));

	registry.removeOption(first);
	EXPECT_EQ(registry.findOption("Test.Twice"), nullptr);
}

enum class Quality { Off = 0, Low = 1, Medium = 2, High = 3 };

TEST_F(OptionPersistence, ConvenienceSettersOfOlderRecords)
{
	keep(OptionSetup<float>("Test.Float", "", "").range(0.0f, 2.0f).finish());
	keep(OptionSetup<int>("Test.Int", "", "").finish());
	keep(OptionSetup<Quality>("Test.Choice", "", "")
			 .values({{Quality::High, {"High", -1}}, {Quality::Low, {"Low", -1}}})
			 .finish());
	keep(OptionSetup<bool>("Test.Bool", "", "").finish());

	const struct {
		const char* key;
		std::function<void()> set;
		const char* pending; // null: nothing recorded
	} cases[] = {
		{"Test.Float", [this] { registry.setFloatByKey("Test.Float", 0.5f); }, "0.5"},
		{"Test.Int", [this] { registry.setIntByKey("Test.Int", -3); }, "-3"},
		{"Test.Choice", [this] { registry.setChoiceByKey("Test.Choice", 0); }, "3"},
		{"Test.Choice", [this] { registry.setChoiceByKey("Test.Choice", 1); }, "1"},
		{"Test.Choice", [this] { registry.setChoiceByKey("Test.Choice", 2); }, nullptr},
		{"Test.Choice", [this] { registry.setChoiceByKey("Test.Choice", -1); }, nullptr},
		{"Test.Bool", [this] { registry.setBoolByKey("Test.Bool", true); }, "true"},
		{"Test.Missing", [this] { registry.setIntByKey("Test.Missing", 1); }, nullptr},
	};
	for (const auto& c : cases) {
		registry.discardChanges();
		c.set();
		if (c.pending == nullptr) {
			EXPECT_FALSE(registry.hasPendingChange(c.key)) << c.key;
		} else {
			EXPECT_EQ(read(c.key), c.pending) << c.key;
		}
	}

	test::ScopedValue<bool> disabled(In_game_options_enabled, false);
	for (const auto& c : cases) {
		registry.discardChanges();
		c.set();
		EXPECT_FALSE(registry.hasPendingChange(c.key)) << c.key;
	}
}

// In legacy mode the store keeps its own settings in the registry, but option values still go to
// hc2_open.ini.
TEST_F(OptionPersistence, LegacyModeKeepsOptionsInTheProfile)
{
	// Legacy mode keeps the user's files in the current folder.
	struct CurrentFolder {
		explicit CurrentFolder(const std::string& folder)
		{
			std::error_code ec;
			old = std::filesystem::current_path(ec);
			std::filesystem::current_path(folder);
		}
		~CurrentFolder()
		{
			std::error_code ec;
			if (!old.empty()) {
				std::filesystem::current_path(old, ec);
			}
		}
		std::filesystem::path old;
	};
	const std::string folder = test::make_temp_folder("legacy-options");
	const CurrentFolder in_folder(folder);
	ASSERT_TRUE(compat::registry::write_dword(compat::registry::Root::LocalMachine, "Software\\Cindervale\\Halcyra2",
		"ProcessorAffinity", 4));
	restartStore();
	ASSERT_TRUE(os_is_legacy_mode());

	registry.setPendingChange("Graphics.FOV", json_real(0.5));
	registry.persistChanges();
	EXPECT_EQ(read("Graphics.FOV"), "0.5");
	EXPECT_EQ(os_config_read_uint(nullptr, "ProcessorAffinity", 2), 4u);
	EXPECT_EQ(test::read_file(folder + "hc2_open.ini"), "[Graphics]\nFOV=0.5\n\n");
	os_config_close();
}

} // namespace
