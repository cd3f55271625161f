// The scripting reference snapshot: how registry entries become documentation elements (kinds,
// types, optional arguments, texts that do not parse, entries without a name), and what the whole
// snapshot holds and in which order.

#include "scripting/doc_model.h"

#include "options/Option.h"
#include "options/OptionRegistry.h"
#include "scripting/ade.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/enum_docs.h"
#include "scripting/api/objs/enums.h"
#include "scripting/hook_api.h"
#include "util/recording_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <strings.h>

namespace {

using scripting::ade_registry_get;
using scripting::ade_type_info_type;
using scripting::DocumentationElement;
using scripting::DocumentationElementType;
using scripting::Object_type_none;

int no_op(lua_State*)
{
	return 0;
}

size_t Base_type = Object_type_none;
size_t Derived_type = Object_type_none;

class DocModel : public ::testing::Test {
  protected:
	void SetUp() override
	{
		m_presenter->setDefaultAnswer(0);
		m_registry_size = ade_registry_get().size();
		m_hook_count = scripting::HookRegistry::instance().hooks().size();
		m_last_hook_id = scripting::HookRegistry::instance().lastId();
	}

	void TearDown() override
	{
		m_hooks.clear();
		scripting::HookRegistry::instance().truncate(m_hook_count, m_last_hook_id);
		ade_registry_get().truncate(m_registry_size);
		Base_type = Object_type_none;
		Derived_type = Object_type_none;
	}

	std::unique_ptr<DocumentationElement> convert(size_t index)
	{
		return scripting::makeDocumentationElement(ade_registry_get().getEntry(index),
			[this](const std::string& text) { errors.push_back(text); });
	}

	size_t library(const char* name, const char* short_name = nullptr)
	{
		return scripting::ade_register_library(name, Object_type_none, short_name, "A library");
	}

	size_t function(size_t parent, const char* name, std::vector<std::string> overloads, const char* return_type,
		game_version deprecation = {}, const char* deprecation_message = nullptr)
	{
		return scripting::ade_register_function(name, &no_op, parent, std::move(overloads), "A function",
			return_type, "What it returns", deprecation, deprecation_message);
	}

	size_t property(size_t parent, const char* name, const char* setter, const char* type)
	{
		return scripting::ade_register_virtvar(name, &no_op, parent, setter, "A property", type, "Its value");
	}

	void types()
	{
		scripting::ade_object_options base;
		Base_type = scripting::ade_register_object_type("docbase", "Base type", 4, nullptr, base);
		scripting::ade_finish_object_type(Base_type, base);
		scripting::ade_object_options derived;
		derived.parent = Base_type;
		derived.is_valid_member = false;
		Derived_type = scripting::ade_register_object_type("docderived", "Derived type", 4, nullptr, derived);
		scripting::ade_finish_object_type(Derived_type, derived);
	}

	size_t boxes_containing(const std::string& text)
	{
		size_t count = 0;
		for (const auto& box : m_presenter->boxes) {
			count += box.message.find(text) != std::string::npos ? 1 : 0;
		}
		return count;
	}

	template <typename HookType>
	void make_hook(const std::string& name)
	{
		m_hooks.push_back(HookType::create(name, "A test hook", {{"Value", "number", "A value"}}));
	}

	std::vector<std::string> errors;
	test::ScopedPresenter m_presenter;

  private:
	size_t m_registry_size = 0;
	size_t m_hook_count = 0;
	int m_last_hook_id = 0;
	std::vector<std::shared_ptr<scripting::HookBase>> m_hooks;
};

TEST_F(DocModel, EachKindOfEntryBecomesItsElement)
{
	types();
	const size_t lib = library("DocLib", "dl");
	function(lib, "run", {"number speed"}, "boolean");
	property(lib, "Speed", "number", "number");
	property(lib, "Name", nullptr, "string");
	function(Base_type, "__len", {""}, "number");
	function(Base_type, "__indexer", {"number index"}, "docbase");

	const auto library_element = convert(lib);
	ASSERT_NE(library_element, nullptr);
	EXPECT_EQ(library_element->type, DocumentationElementType::Library);
	EXPECT_EQ(library_element->name, "DocLib");
	EXPECT_EQ(library_element->shortName, "dl");
	EXPECT_EQ(library_element->description, "A library");
	ASSERT_EQ(library_element->children.size(), 3u);

	const auto& run = dynamic_cast<const scripting::DocumentationElementFunction&>(*library_element->children[0]);
	EXPECT_EQ(run.type, DocumentationElementType::Function);
	EXPECT_EQ(run.returnType.getIdentifier(), "boolean");
	EXPECT_EQ(run.returnDocumentation, "What it returns");
	ASSERT_EQ(run.overloads.size(), 1u);
	ASSERT_EQ(run.overloads[0].arguments.size(), 1u);
	EXPECT_EQ(run.overloads[0].arguments[0].name, "speed");
	EXPECT_TRUE(run.overloads[0].text.empty());

	const auto& speed = dynamic_cast<const scripting::DocumentationElementProperty&>(*library_element->children[1]);
	EXPECT_EQ(speed.type, DocumentationElementType::Property);
	EXPECT_EQ(speed.getterType.getIdentifier(), "number");
	EXPECT_EQ(speed.setterType.getIdentifier(), "number");
	EXPECT_EQ(speed.returnDocumentation, "Its value");
	// A property whose setter text is empty cannot be assigned.
	const auto& name = dynamic_cast<const scripting::DocumentationElementProperty&>(*library_element->children[2]);
	EXPECT_EQ(name.setterType.getType(), ade_type_info_type::Empty);

	const auto base = convert(Base_type);
	EXPECT_EQ(base->type, DocumentationElementType::Class);
	EXPECT_EQ(dynamic_cast<const scripting::DocumentationElementClass&>(*base).superClass, "");
	std::vector<std::pair<std::string, DocumentationElementType>> members;
	for (const auto& child : base->children) {
		members.emplace_back(child->name, child->type);
	}
	// Metamethods of the operator table are operators; the automatic isValid member is a function.
	const std::vector<std::pair<std::string, DocumentationElementType>> expected = {
		{"isValid", DocumentationElementType::Function},
		{"__len", DocumentationElementType::Operator},
		{"__indexer", DocumentationElementType::Operator},
	};
	EXPECT_EQ(members, expected);

	const auto derived = convert(Derived_type);
	EXPECT_EQ(dynamic_cast<const scripting::DocumentationElementClass&>(*derived).superClass, "docbase");
	EXPECT_TRUE(errors.empty());
}

TEST_F(DocModel, EveryArgumentAfterAnOptionalOneIsOptional)
{
	struct Case {
		const char* text;
		std::vector<bool> optional;
	};
	const Case cases[] = {
		{"number a, number b = 1, string c", {false, true, true}},
		{"number a, [number b, string c]", {false, true, true}},
		{"number a = 1, string b", {true, true}},
		{"number a, string b", {false, false}},
		{"", {}},
	};
	const size_t lib = library("DocLib");
	for (const auto& c : cases) {
		const size_t index = function(lib, "f", {c.text}, nullptr);
		const auto element = convert(index);
		const auto& function = dynamic_cast<const scripting::DocumentationElementFunction&>(*element);
		ASSERT_EQ(function.overloads.size(), 1u) << c.text;
		std::vector<bool> actual;
		for (const auto& argument : function.overloads[0].arguments) {
			actual.push_back(argument.optional);
		}
		EXPECT_EQ(actual, c.optional) << c.text;
		// No return type documents no value.
		EXPECT_EQ(function.returnType.getType(), ade_type_info_type::Empty);
	}
	EXPECT_TRUE(errors.empty());
}

TEST_F(DocModel, TextsThatDoNotParseAreReportedAndLeaveNoType)
{
	const size_t lib = library("DocLib");
	const size_t sub = scripting::ade_register_library("Inner", lib, nullptr, "Nested");
	struct Case {
		size_t index;
		const char* report_start;
	};
	const Case cases[] = {
		{function(sub, "badReturn", {""}, "nosuch"), "DocLib.Inner.badReturn(Return Type):\n"},
		{function(sub, "badArguments", {"number a b"}, "number"), "DocLib.Inner.badArguments(Arguments):\n"},
		{property(sub, "BadGetter", "number", "nosuch"), "DocLib.Inner.BadGetter(Getter Type):\n"},
		{property(sub, "BadSetter", "nosuch", "number"), "DocLib.Inner.BadSetter(Setter Type):\n"},
	};
	for (const auto& c : cases) {
		errors.clear();
		const auto element = convert(c.index);
		ASSERT_NE(element, nullptr) << c.report_start;
		ASSERT_EQ(errors.size(), 1u) << c.report_start;
		EXPECT_EQ(errors[0].rfind(c.report_start, 0), 0u) << errors[0];
	}

	// The parser's own marked text follows the label.
	errors.clear();
	convert(cases[0].index);
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0], "DocLib.Inner.badReturn(Return Type):\nnosuch\n^~~~~~\nInvalid type name <nosuch>\n");

	const auto arguments = convert(cases[1].index);
	const auto& function = dynamic_cast<const scripting::DocumentationElementFunction&>(*arguments);
	ASSERT_EQ(function.overloads.size(), 1u);
	EXPECT_EQ(function.overloads[0].text, "number a b");
	EXPECT_TRUE(function.overloads[0].arguments.empty());
	EXPECT_EQ(function.returnType.getIdentifier(), "number");

	const auto getter = convert(cases[2].index);
	const auto& bad_getter = dynamic_cast<const scripting::DocumentationElementProperty&>(*getter);
	EXPECT_EQ(bad_getter.getterType.getType(), ade_type_info_type::Empty);
	EXPECT_EQ(bad_getter.setterType.getIdentifier(), "number");
}

TEST_F(DocModel, EntriesWithoutANameOrOfAnUnknownKindAreLeftOut)
{
	const size_t lib = library("DocLib");
	scripting::ade_table_entry nameless;
	nameless.Type = 'u';
	nameless.HasValue = true;
	ade_registry_get().getEntry(lib).AddSubentry(nameless);
	function(lib, "kept", {""}, nullptr);

	const auto element = convert(lib);
	ASSERT_EQ(element->children.size(), 1u);
	EXPECT_EQ(element->children[0]->name, "kept");
	EXPECT_EQ(boxes_containing("Data entry with no name or shortname"), 1u);

	scripting::ade_table_entry odd;
	odd.Name = "odd";
	odd.Type = 'x';
	const size_t odd_index = ade_registry_get().addEntry(odd);
	EXPECT_EQ(convert(odd_index), nullptr);
	EXPECT_EQ(boxes_containing("Unknown Type x was used!"), 1u);
}

TEST_F(DocModel, DeprecationIsCopiedOnlyWithAVersion)
{
	const size_t lib = library("DocLib");
	const size_t old = function(lib, "old", {""}, nullptr, game_version{23, 2, 0, 0}, "Use new instead");
	const size_t unversioned = function(lib, "quirk", {""}, nullptr, game_version{}, "Ignored without a version");

	const auto deprecated = convert(old);
	EXPECT_EQ(deprecated->deprecationVersion, (game_version{23, 2, 0, 0}));
	EXPECT_EQ(deprecated->deprecationMessage, "Use new instead");
	const auto plain = convert(unversioned);
	EXPECT_EQ(plain->deprecationVersion, game_version{});
	EXPECT_EQ(plain->deprecationMessage, "");
}

TEST_F(DocModel, TheReferenceListsEverythingInItsOrder)
{
	types();
	library("zz_doclib");
	library("AA_doclib");
	make_hook<scripting::Hook<void>>("zz test hook");
	make_hook<scripting::OverridableHook<void>>("AA test hook");

	std::vector<std::string> parse_errors;
	const ScriptingReference reference =
		buildScriptingReference([&](const std::string& text) { parse_errors.push_back(text); });

	EXPECT_EQ(reference.name, "HC2_Open Scripting");
	const std::vector<std::string> conditions = {
		"State", "Campaign", "Mission", "KeyPress", "Version", "Application", "Multi type", "VR device"};
	EXPECT_EQ(reference.conditions, conditions);
	ASSERT_EQ(reference.globalVariables.size(), 1u);
	EXPECT_STREQ(reference.globalVariables[0].name, "Player");
	EXPECT_EQ(reference.globalVariables[0].type.getIdentifier(), "object");

	// Hooks by name, byte-wise: capitals first.
	ASSERT_EQ(reference.hooks.size(), scripting::HookRegistry::instance().hooks().size());
	EXPECT_TRUE(std::is_sorted(reference.hooks.begin(), reference.hooks.end(),
		[](const DocumentedHook& a, const DocumentedHook& b) { return a.name < b.name; }));
	const auto aa = std::find_if(reference.hooks.begin(), reference.hooks.end(),
		[](const DocumentedHook& hook) { return hook.name == "AA test hook"; });
	ASSERT_NE(aa, reference.hooks.end());
	EXPECT_TRUE(aa->overridable);
	// A hook without conditions is listed with an empty set.
	ASSERT_NE(aa->conditions, nullptr);
	EXPECT_TRUE(aa->conditions->empty());
	ASSERT_EQ(aa->variables.size(), 1u);

	// Libraries first, then types, each by name without regard to case.
	std::vector<std::string> libraries;
	std::vector<std::string> classes;
	bool seen_class = false;
	for (const auto& element : reference.elements) {
		const std::string name = element->name.empty() ? element->shortName : element->name;
		if (element->type == DocumentationElementType::Class) {
			seen_class = true;
			classes.push_back(name);
		} else {
			EXPECT_FALSE(seen_class) << name << " follows a type";
			libraries.push_back(name);
		}
	}
	const auto nocase = [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; };
	EXPECT_TRUE(std::is_sorted(libraries.begin(), libraries.end(), nocase));
	EXPECT_TRUE(std::is_sorted(classes.begin(), classes.end(), nocase));
	EXPECT_EQ(libraries.front(), "AA_doclib");
	EXPECT_EQ(libraries.back(), "zz_doclib");
	EXPECT_NE(std::find(classes.begin(), classes.end(), "docderived"), classes.end());

	// Every constant but the deprecated ones, in table order.
	ASSERT_EQ(reference.enumerations.size(),
		scripting::api::Num_enum_definitions - scripting::api::Deprecated_enumerations.size());
	std::vector<std::string> names;
	for (const auto& enumeration : reference.enumerations) {
		names.push_back(enumeration.name);
		EXPECT_EQ(scripting::api::Deprecated_enumerations.count(enumeration.name), 0u) << enumeration.name;
		EXPECT_FALSE(enumeration.groupKey.empty()) << enumeration.name;
	}
	EXPECT_EQ(names.front(), "ALPHABLEND_FILTER");
	EXPECT_EQ(names.back(), "BUILTIN_MESSAGE_STRAY");
	const auto find = [&](const std::string& name) {
		return *std::find_if(reference.enumerations.begin(), reference.enumerations.end(),
			[&](const DocumentedEnumeration& e) { return e.name == name; });
	};
	const DocumentedEnumeration turret = find("ORDER_DESTROY_TURRET_TYPE");
	EXPECT_EQ(turret.description, "");
	EXPECT_EQ(turret.groupKey, "orders");
	EXPECT_EQ(turret.value, 38);
	const DocumentedEnumeration sexp_true = find("SEXP_TRUE");
	EXPECT_EQ(sexp_true.groupTitle, "SEXP Results");
	EXPECT_EQ(sexp_true.value, 176);
	EXPECT_EQ(sexp_true.description, "The operator is true.");
	// Every constant has a group: no warning was raised.
	EXPECT_EQ(boxes_containing("has no group entry"), 0u);

	const auto& options = options::OptionRegistry::instance().getOptions();
	ASSERT_EQ(reference.options.size(), options.size());
	for (size_t i = 0; i < options.size(); ++i) {
		EXPECT_EQ(reference.options[i].key, options[i]->getConfigKey());
		EXPECT_EQ(reference.options[i].title, options[i]->getTitle());
		EXPECT_EQ(reference.options[i].description, options[i]->getDescription());
	}

	// A text that does not parse (the engine has such) is reported with the entry and what it documents.
	for (const auto& error : parse_errors) {
		const bool labelled = error.find("(Return Type):\n") != std::string::npos ||
			error.find("(Arguments):\n") != std::string::npos || error.find("(Getter Type):\n") != std::string::npos ||
			error.find("(Setter Type):\n") != std::string::npos;
		EXPECT_TRUE(labelled) << error;
	}
}

TEST(EnumDocs, EveryDescribedNameIsALiveConstant)
{
	using namespace scripting::api;
	std::set<std::string> constants;
	for (size_t i = 0; i < Num_enum_definitions; ++i) {
		constants.insert(Enum_definitions[i].name);
	}
	EXPECT_EQ(Enum_descriptions.size(), 248u);
	for (const auto& row : Enum_descriptions) {
		EXPECT_EQ(constants.count(row.first), 1u) << row.first;
		EXPECT_EQ(Deprecated_enumerations.count(row.first), 0u) << row.first;
		EXPECT_NE(std::string(row.second), "") << row.first;
	}
	EXPECT_EQ(Deprecated_enumerations.size(), 22u);
	for (const auto& row : Deprecated_enumerations) {
		EXPECT_EQ(constants.count(row.first), 1u) << row.first;
	}
	// Without a row: the two turret orders and the deprecated names.
	EXPECT_EQ(constants.size(), Enum_descriptions.size() + Deprecated_enumerations.size() + 2);
	EXPECT_EQ(enum_description("ORDER_DESTROY_TURRET_TYPE"), nullptr);
	EXPECT_EQ(enum_description("ORDER_DESTROY_TURRET_TYPE_ON_SHIP"), nullptr);
	EXPECT_NE(enum_description("MULTI_TYPE_BANDFRAY"), nullptr);
	EXPECT_EQ(enum_description("multi_type_bandfray"), nullptr);
	EXPECT_STREQ(enum_description("ALPHABLEND_NONE"),
		"Always uses standard alpha blending (Alpha * Src + (1 - Alpha) * Dst). Opacity controls transparency.");
}

TEST(EnumDocs, TheFirstGroupWhosePrefixStartsTheNameWins)
{
	struct Case {
		const char* name;
		const char* key;
	};
	const Case cases[] = {
		{"SEXPVAR_TYPE_NUMBER", "sexpvar-type"},
		{"SEXPVAR_PERSIST_NONE", "sexpvar-persist"},
		{"SEXP_TRUE", "sexp-result"},
		{"MULTI_TYPE_COOP", "multi-types"},
		{"MULTI_GAME_TYPE_OPEN", "multi-game-types"},
		{"GR_RESIZE_*", "resize-modes"},
		{"ALPHABLEND_", "alphablend"},
		{"alphablend_none", nullptr},
		{"ALPHABLEND", nullptr},
		{"LOCK", nullptr},
		{"", nullptr},
		{nullptr, nullptr},
	};
	for (const auto& c : cases) {
		const auto* group = scripting::api::get_enum_group_info(c.name);
		const std::string label = c.name != nullptr ? c.name : "(null)";
		if (c.key == nullptr) {
			EXPECT_EQ(group, nullptr) << label;
		} else {
			ASSERT_NE(group, nullptr) << label;
			EXPECT_STREQ(group->key, c.key) << label;
		}
	}

	const auto& groups = scripting::api::enum_groups();
	ASSERT_EQ(groups.size(), 36u);
	std::set<std::string> keys;
	for (const auto& group : groups) {
		keys.insert(group.key);
		EXPECT_NE(std::string(group.description), "") << group.key;
	}
	EXPECT_EQ(keys.size(), groups.size());
	EXPECT_STREQ(groups.front().description, "Alpha blending modes used by rendering functions.");
}

} // namespace
