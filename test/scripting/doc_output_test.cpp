// The reference documents of the real engine, written by the scripting start-up when the
// command line asks for them: the files appear in the current directory, the JSON parses and
// the Lua stub compiles.

#include "scripting/script_fixture.h"

#include "cmdline/cmdline.h"
#include "scripting/hook_api.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <jansson.h>

#include <set>
#include <unistd.h>

namespace {

class DocOutput : public test::ScriptTest {
  protected:
	// Start-up moves into the game folder; the documents go to whatever is current then.
	std::string current_folder()
	{
		char cwd[4096];
		const std::string folder = getcwd(cwd, sizeof(cwd)) != nullptr ? std::string(cwd) + "/" : std::string();
		EXPECT_EQ(folder, game());
		return folder;
	}

	static size_t count(const std::string& text, const std::string& part)
	{
		size_t found = 0;
		for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
			++found;
		}
		return found;
	}
};

TEST_F(DocOutput, NothingIsWrittenUnlessAsked)
{
	start_scripting();
	const std::string folder = current_folder();
	for (const char* name : {"scripting.html", "scripting.json", "scripting.lua"}) {
		EXPECT_FALSE(test::file_exists(folder + name)) << name;
	}
	EXPECT_EQ(log_text().find("SCRIPTING: Outputting"), std::string::npos);
}

TEST_F(DocOutput, OnlyTheRequestedDocumentIsWritten)
{
	test::ScopedValue<bool> json(Cmdline_output_script_json, true);
	start_scripting();
	const std::string folder = current_folder();
	EXPECT_TRUE(test::file_exists(folder + "scripting.json"));
	EXPECT_FALSE(test::file_exists(folder + "scripting.html"));
	EXPECT_FALSE(test::file_exists(folder + "scripting.lua"));
	EXPECT_EQ(count(log_text(), "SCRIPTING: Outputting scripting metadata"), 1u);
}

TEST_F(DocOutput, TheEngineReferenceInAllThreeForms)
{
	test::ScopedValue<bool> html(Cmdline_output_scripting, true);
	test::ScopedValue<bool> json(Cmdline_output_script_json, true);
	test::ScopedValue<bool> lua(Cmdline_output_script_lua, true);
	start_scripting();
	const std::string folder = current_folder();

	// Logged in this order, before the scripting tables are read.
	const std::string log = log_text();
	const size_t html_line = log.find("SCRIPTING: Outputting scripting metadata...\n");
	const size_t json_line = log.find("SCRIPTING: Outputting scripting metadata in JSON format...\n");
	const size_t lua_line = log.find("SCRIPTING: Outputting scripting metadata in LUA Stub format...\n");
	const size_t tables = log.find("SCRIPTING: Beginning main hook parse sequence");
	ASSERT_NE(html_line, std::string::npos) << log;
	EXPECT_LT(html_line, json_line);
	EXPECT_LT(json_line, lua_line);
	EXPECT_LT(lua_line, tables);
	// Every type and argument text the engine registers parses.
	EXPECT_EQ(log.find("Scripting documentation: Error while parsing"), std::string::npos) << log;

	const std::string page = test::read_file(folder + "scripting.html");
	const std::string title = std::string("Script Output - HCO v") + version_full_text() + " (HC2_Open Scripting)";
	EXPECT_EQ(page.rfind("<html>\n<head>\n\t<title>" + title + "</title>\n</head>\n<body>\t<h1>" + title +
							  "</h1>\n<dl><dt><h2>Conditional Hooks</h2></dt>",
				  0),
		0u)
		<< page.substr(0, 300);
	EXPECT_NE(page.find("<dt id=\"Base\"><h2>Base (ba)</h2>"), std::string::npos);
	EXPECT_EQ(page.substr(page.size() - 19), "</dl></body></html>");

	json_error_t error;
	json_t* document = json_load_file((folder + "scripting.json").c_str(), 0, &error);
	ASSERT_NE(document, nullptr) << error.text << " at line " << error.line;
	EXPECT_EQ(json_integer_value(json_object_get(document, "version")), 2);
	std::set<std::string> documented;
	size_t index = 0;
	json_t* action = nullptr;
	json_array_foreach(json_object_get(document, "actions"), index, action)
	{
		documented.insert(json_string_value(json_object_get(action, "name")));
	}
	std::set<std::string> registered;
	for (const auto* hook : scripting::HookRegistry::instance().hooks()) {
		registered.insert(hook->getHookName());
	}
	EXPECT_EQ(documented, registered);
	EXPECT_NE(documented.count("On Frame"), 0u);
	EXPECT_EQ(json_integer_value(json_object_get(json_object_get(document, "enums"), "SEXP_TRUE")), 176);
	EXPECT_EQ(json_object_get(json_object_get(document, "enums"), "NONE"), nullptr);
	json_decref(document);

	const std::string stub = test::read_file(folder + "scripting.lua");
	EXPECT_EQ(stub.rfind("-- Lua Stub File\n-- Generated for HCO v", 0), 0u);
	EXPECT_NE(stub.find("--- @class enumeration : integer\n"), std::string::npos);
	EXPECT_NE(stub.find("--- @class ship : object\n"), std::string::npos);
	lua_State* fresh = luaL_newstate();
	const int loaded = luaL_loadfile(fresh, (folder + "scripting.lua").c_str());
	EXPECT_EQ(loaded, 0) << lua_tostring(fresh, -1);
	lua_close(fresh);
}

} // namespace
