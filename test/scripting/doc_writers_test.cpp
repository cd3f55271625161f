// The three reference writers against reviewed files. The reference comes from a small registry
// and a few hooks made here, not from the engine, so that a later API addition leaves the files
// alone. After a deliberate change, regenerate them with HCO_UPDATE_GOLDEN=1 and review the
// difference. The build's version text is replaced by <version> before comparing.

#include "scripting/doc_model.h"

#include "scripting/ade.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/enum_docs.h"
#include "util/recording_presenter.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

using scripting::ade_registry_get;
using scripting::Object_type_none;

int no_op(lua_State*)
{
	return 0;
}

size_t Gadget_type = Object_type_none;
size_t Fireball_type = Object_type_none;

class DocWriters : public ::testing::Test {
  protected:
	void SetUp() override
	{
		m_presenter->setDefaultAnswer(0);
		m_registry_size = ade_registry_get().size();
		char cwd[4096];
		m_saved_cwd = getcwd(cwd, sizeof(cwd)) != nullptr ? cwd : "/";
		const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
		m_folder = test::make_temp_folder(std::string(info->test_suite_name()) + "." + info->name());
		ASSERT_EQ(chdir(m_folder.c_str()), 0);
	}

	void TearDown() override
	{
		ade_registry_get().truncate(m_registry_size);
		Gadget_type = Object_type_none;
		Fireball_type = Object_type_none;
		ASSERT_EQ(chdir(m_saved_cwd.c_str()), 0);
	}

	static size_t function(size_t parent, const char* name, std::vector<std::string> overloads,
		const char* description, const char* return_type, const char* return_description,
		game_version deprecation = {}, const char* deprecation_message = nullptr)
	{
		return scripting::ade_register_function(name, &no_op, parent, std::move(overloads), description,
			return_type, return_description, deprecation, deprecation_message);
	}

	static void register_api(std::vector<size_t>& top_level)
	{
		scripting::ade_object_options gadget;
		Gadget_type = scripting::ade_register_object_type("gadget", "A gadget of the test", 4, nullptr, gadget);
		scripting::ade_finish_object_type(Gadget_type, gadget);
		scripting::ade_register_virtvar("Name", &no_op, Gadget_type, "string", "The gadget's name", "string",
			"The name, or an empty string if the handle is invalid");
		scripting::ade_register_virtvar("Speed", &no_op, Gadget_type, nullptr, "Current speed, or nil if parked",
			"number", nullptr, game_version{23, 0, 0, 0}, "Read Velocity instead");
		function(Gadget_type, "__add", {"gadget|number"}, "Adds two gadgets", "gadget", "The sum");
		function(Gadget_type, "__eq", {"gadget"}, "Compares two gadgets", "boolean", nullptr);
		function(Gadget_type, "__tostring", {""}, "The gadget as text", "string", "Its name");
		function(Gadget_type, "__len", {""}, "The number of parts", "number", nullptr);
		function(Gadget_type, "fire", {"number, string end, [number count = 1]", "enumeration mode"},
			"Fires the gadget\nin a mode of GR_RESIZE_*.", "number, string", "Shots fired and a report");
		function(Gadget_type, "parts", {""}, "Iterates over the parts", "iterator<gadget>", nullptr);

		scripting::ade_object_options fireball;
		fireball.parent = Gadget_type;
		fireball.is_valid_member = false;
		Fireball_type = scripting::ade_register_object_type("fireball", "A gadget that explodes", 4, nullptr, fireball);
		scripting::ade_finish_object_type(Fireball_type, fireball);
		scripting::ade_register_virtvar("Radius", &no_op, Fireball_type, "number", "", "number", "The radius");

		const size_t mission = scripting::ade_register_library("Mission", Object_type_none, "mn",
			"Mission functions. Modes are listed under GR_RESIZE_*.");
		function(mission, "startMission", {"string name, number delay = 0, boolean paused /* ALPHABLEND_NONE */"},
			"Starts a mission; returns nil if it cannot", "boolean", "true when started");
		function(mission, "setTimer", {"number seconds, function(number elapsed) => boolean callback, any... extra"},
			"Calls back after a while", nullptr, nullptr);
		function(mission, "broken", {"number a b"}, "Its arguments do not parse", "nil", nullptr);
		scripting::ade_register_virtvar("Paused", &no_op, mission, "boolean", "Whether the mission is paused",
			"boolean", "true if paused");
		scripting::ade_register_virtvar("OnEnd", &no_op, mission, nullptr, "Called at the end", "function() => nil",
			nullptr);
		scripting::ade_register_virtvar("Weights", &no_op, mission, nullptr, "Weight per name",
			"{ string => number ... }", nullptr);

		const size_t ships = scripting::ade_register_library("Ships", mission, nullptr, "The gadgets in the mission");
		scripting::ade_register_indexer(&no_op, ships, {"number|string IndexOrName"}, "Gets a gadget", "gadget",
			"Gadget handle, or invalid handle if index was invalid");
		function(ships, "__len", {""}, "The number of gadgets", "number", "The count");

		const size_t sub = scripting::ade_register_library("Sub", mission, "sb", "A nested library");
		function(sub, "helper", {"number"}, "Helps", "nil", nullptr);
		function(sub, "oldHelper", {""}, "Helped once", nullptr, nullptr, game_version{22, 4, 1, 0}, "Use helper");

		const size_t hook_variables =
			scripting::ade_register_library("HookVariables", Object_type_none, "hv", "Hook variables");

		top_level = {mission, hook_variables, Gadget_type, Fireball_type};
	}

	// Everything a reference holds, with each part small.
	ScriptingReference make_reference()
	{
		ScriptingReference reference;
		reference.name = "Test Scripting";
		reference.conditions = {"State", "Mission"};
		reference.globalVariables = scripting::global_hook_variables();

		m_conditions.add("Gadget class", std::make_unique<scripting::ParseableCondition>("Name of the gadget class"));
		m_override_removed = scripting::HookDeprecation{
			game_version{23, 2, 0, 0}, scripting::HookDeprecationLevel::Deprecated, scripting::HookDeprecationLevel::Removed};
		m_removed = scripting::HookDeprecation{
			game_version{22, 0, 0, 0}, scripting::HookDeprecationLevel::Removed, scripting::HookDeprecationLevel::Removed};

		DocumentedHook alarm;
		alarm.name = "On Alarm";
		alarm.description = "Sounds the alarm.";
		alarm.variables = {{"Gadget", "number", "The alarm's gadget number"}};
		alarm.conditions = &scripting::empty_condition_registry();
		alarm.deprecation = &m_none;
		reference.hooks.push_back(alarm);

		DocumentedHook old;
		old.name = "On Old";
		old.description = "Gone.";
		old.conditions = &scripting::empty_condition_registry();
		old.deprecation = &m_removed;
		reference.hooks.push_back(old);

		DocumentedHook quiet;
		quiet.name = "On Quiet";
		quiet.variables = {{"Hidden", "string", "Not documented on the page"}};
		quiet.conditions = &m_conditions;
		quiet.deprecation = &m_none;
		reference.hooks.push_back(quiet);

		DocumentedHook frame;
		frame.name = "On Test Frame";
		frame.description = "Runs every test frame.";
		frame.variables = {{"Gadget", "gadget", "The gadget, or nil if none"},
			{"Decide", "function(gadget g) -> boolean", "Decides about ALPHABLEND_FILTER."}};
		frame.conditions = &m_conditions;
		frame.deprecation = &m_override_removed;
		frame.overridable = true;
		reference.hooks.push_back(frame);

		std::vector<size_t> top_level;
		register_api(top_level);
		for (size_t index : top_level) {
			reference.elements.push_back(scripting::makeDocumentationElement(ade_registry_get().getEntry(index),
				[this](const std::string& text) { parse_errors.push_back(text); }));
		}

		const auto enumeration = [](const char* name, int32_t value) {
			DocumentedEnumeration e;
			e.name = name;
			e.value = value;
			if (const auto* group = scripting::api::get_enum_group_info(name)) {
				e.groupKey = group->key;
				e.groupTitle = group->title;
				e.groupDescription = group->description;
			}
			if (const char* description = scripting::api::enum_description(name)) {
				e.description = description;
			}
			return e;
		};
		reference.enumerations = {enumeration("TEST_LONE", 300), enumeration("ALPHABLEND_NONE", 1),
			enumeration("ALPHABLEND_FILTER", 0), enumeration("ORDER_DESTROY_TURRET_TYPE", 38),
			enumeration("MOUSE_LEFT_BUTTON", 4)};

		reference.options = {{"Brightness", "How bright the screen is", "Graphics.Brightness"},
			{"Subtitles", "Show subtitles", "Audio.Subtitles"}};
		return reference;
	}

	// The file as written, with the build's version replaced.
	static std::string written(const std::string& name)
	{
		std::string text = test::read_file(name);
		const std::string version = version_full_text();
		for (size_t at = text.find(version); at != std::string::npos; at = text.find(version, at)) {
			text.replace(at, version.size(), "<version>");
		}
		return text;
	}

	static void compare_with_golden(const std::string& actual, const std::string& golden_name)
	{
		const std::string path = std::string(HCO_TEST_DATA_DIR) + "/scripting/" + golden_name;
		if (getenv("HCO_UPDATE_GOLDEN") != nullptr) {
			test::write_file(path, actual);
		}
		EXPECT_EQ(actual, test::read_file(path)) << "compare with " << path;
	}

	size_t boxes_containing(const std::string& text)
	{
		size_t count = 0;
		for (const auto& box : m_presenter->boxes) {
			count += box.message.find(text) != std::string::npos ? 1 : 0;
		}
		return count;
	}

	std::vector<std::string> parse_errors;
	test::ScopedPresenter m_presenter;

  private:
	size_t m_registry_size = 0;
	std::string m_saved_cwd;
	std::string m_folder;
	scripting::condition_registry m_conditions;
	std::optional<scripting::HookDeprecation> m_none;
	std::optional<scripting::HookDeprecation> m_override_removed;
	std::optional<scripting::HookDeprecation> m_removed;
};

TEST_F(DocWriters, HtmlPage)
{
	const ScriptingReference reference = make_reference();
	writeHtmlReference(reference, "scripting.html");
	compare_with_golden(written("scripting.html"), "reference.html.golden");
}

TEST_F(DocWriters, JsonDocument)
{
	const ScriptingReference reference = make_reference();
	writeJsonReference(reference, "scripting.json");
	compare_with_golden(written("scripting.json"), "reference.json.golden");
}

TEST_F(DocWriters, LuaStub)
{
	const ScriptingReference reference = make_reference();
	writeLuaStub(reference, "scripting.lua");
	const std::string first = written("scripting.lua");
	compare_with_golden(first, "reference.lua.golden");

	// Alias names do not depend on what was written before in the same run.
	writeLuaStub(reference, "again.lua");
	EXPECT_EQ(written("again.lua"), first);
}

TEST_F(DocWriters, TheFixtureReportsItsOneUnparsableArgumentList)
{
	make_reference();
	ASSERT_EQ(parse_errors.size(), 1u) << ::testing::PrintToString(parse_errors);
	EXPECT_EQ(parse_errors[0].rfind("Mission.broken(Arguments):\nnumber a b\n", 0), 0u) << parse_errors[0];
}

using Writer = void (*)(const ScriptingReference&, const char*);
const Writer WRITERS[] = {&writeHtmlReference, &writeJsonReference, &writeLuaStub};

TEST_F(DocWriters, AFileIsReplacedWhole)
{
	const ScriptingReference reference = make_reference();
	for (Writer writer : WRITERS) {
		test::write_file("./out.txt", std::string(200000, 'x'));
		writer(reference, "out.txt");
		const std::string text = test::read_file("out.txt");
		EXPECT_EQ(text.find('x' + std::string(100, 'x')), std::string::npos);
		EXPECT_FALSE(text.empty());
		EXPECT_FALSE(test::file_exists("out.txt.tmp"));
	}
}

TEST_F(DocWriters, AFileThatCannotBeWrittenIsLeftAloneWithoutAMessage)
{
	const ScriptingReference reference = make_reference();
	const size_t boxes = m_presenter->boxes.size();
	for (Writer writer : WRITERS) {
		writer(reference, "no_such_folder/scripting.out");
		EXPECT_FALSE(std::filesystem::exists("no_such_folder"));

		// A folder in the file's place cannot be replaced: it stays, and no temporary file is left.
		std::filesystem::create_directory("taken");
		writer(reference, "taken");
		EXPECT_TRUE(std::filesystem::is_directory("taken"));
		EXPECT_FALSE(test::file_exists("taken.tmp"));
	}
	EXPECT_EQ(m_presenter->boxes.size(), boxes);
}

} // namespace
