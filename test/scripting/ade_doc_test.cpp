#include "scripting/ade_doc.h"

#include "util/recording_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using scripting::ade_type_info;
using scripting::ade_type_info_type;

// A type as text: Simple types by name, compound ones as Kind(members), parameter names after
// their type.
std::string describe(const ade_type_info& type)
{
	static const char* const kinds[] = {
		"Empty", "Simple", "Tuple", "List", "Map", "Iterator", "Alternative", "Function", "Generic", "Varargs"};
	std::string out;
	if (type.getType() == ade_type_info_type::Simple) {
		out = "'" + type.getIdentifier() + "'";
	} else {
		out = kinds[static_cast<int>(type.getType())];
		EXPECT_TRUE(type.getIdentifier().empty()) << out;
		if (!type.elements().empty()) {
			out += "(";
			for (size_t i = 0; i < type.elements().size(); ++i) {
				out += (i > 0 ? ", " : "") + describe(type.elements()[i]);
			}
			out += ")";
		}
	}
	if (!type.getName().empty()) {
		out += " " + type.getName();
	}
	return out;
}

const std::vector<std::string> KNOWN_TYPES = {"nil", "boolean", "light userdata", "number", "string", "table",
	"function", "userdata", "thread", "any", "void", "ship", "color", "message", "enumeration", "ai_helper", "object"};

TEST(AdeTypeInfo, Construction)
{
	const char* const null_text = nullptr;
	struct Case {
		ade_type_info type;
		const char* expected;
	};
	const Case cases[] = {
		{ade_type_info(), "Empty"},
		{ade_type_info(null_text), "Empty"},
		{ade_type_info(std::string()), "Empty"},
		{ade_type_info("number"), "'number'"},
		{ade_type_info(std::string("ship")), "'ship'"},
		// A text is a name, never parsed.
		{ade_type_info("iterator<ship>"), "'iterator<ship>'"},
		{ade_type_info{"boolean", "number"}, "Tuple('boolean', 'number')"},
		{scripting::ade_type_tuple({"number", ade_type_info()}), "Tuple('number', Empty)"},
		{scripting::ade_type_array("ship"), "List('ship')"},
		{scripting::ade_type_map("string", scripting::ade_type_array("number")), "Map('string', List('number'))"},
		{scripting::ade_type_iterator("ship"), "Iterator('ship')"},
		{scripting::ade_type_varargs("any"), "Varargs('any')"},
		{scripting::ade_type_alternative({"number", "color"}), "Alternative('number', 'color')"},
		{scripting::ade_type_function("boolean", {{"ai_helper", "helper"}, {scripting::ade_type_varargs("any"), "args"}}),
			"Function('boolean', 'ai_helper' helper, Varargs('any') args)"},
		{scripting::ade_type_function(ade_type_info(), {}), "Function(Empty)"},
		{scripting::ade_type_generic("table", {"string", "number"}), "Generic('table', 'string', 'number')"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(describe(c.type), c.expected);
	}
}

TEST(AdeTypeInfo, CopyAndMoveKeepEveryField)
{
	ade_type_info simple("ship");
	simple.setName("target");
	const ade_type_info compound = scripting::ade_type_function("ship", {{"number", "index"}});

	ade_type_info copy = simple;
	EXPECT_EQ(describe(copy), "'ship' target");
	ade_type_info assigned;
	assigned = compound;
	EXPECT_EQ(describe(assigned), "Function('ship', 'number' index)");

	ade_type_info moved = std::move(copy);
	EXPECT_EQ(describe(moved), "'ship' target");
	ade_type_info move_assigned;
	move_assigned = std::move(assigned);
	EXPECT_EQ(describe(move_assigned), "Function('ship', 'number' index)");
}

TEST(AdeTypeInfo, CommaInATypeTextIsAnAssertion)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0); // Debug: the assertion returns

	const ade_type_info from_text("number, string");
	const ade_type_info from_string(std::string("a,b"));
	EXPECT_EQ(from_text.getType(), ade_type_info_type::Simple);

	ASSERT_EQ(presenter->boxes.size(), 2u);
	EXPECT_NE(presenter->boxes[0].message.find("File: ade_doc.cpp\n"), std::string::npos);
	EXPECT_NE(presenter->boxes[0].message.find(
				  "Type string 'number, string' may not contain commas! Use the intializer list instead.\n"),
		std::string::npos);
	EXPECT_NE(presenter->boxes[1].message.find(
				  "Type string 'a,b' may not contain commas! Use the intializer list instead.\n"),
		std::string::npos);
}

TEST(TypeSpecParser, Types)
{
	struct Case {
		const char* text;
		const char* expected;
	};
	const Case cases[] = {
		{"number", "'number'"},
		{"nil", "'nil'"},
		{"boolean, number", "Tuple('boolean', 'number')"},
		// A list documents as its element type.
		{"number[]", "'number'"},
		{"ship[][]", "'ship'"},
		// A trailing alternative gives its members to the list of results.
		{"number, number, number, number | color", "Tuple('number', 'number', 'number', 'number', 'color')"},
		{"number|string, any...", "Tuple('number', 'string', 'any')"},
		{"number | string / ship", "Alternative('number', 'string', 'ship')"},
		{"any... | number", "Alternative('any', 'number')"},
		{"number | ship[]", "Alternative('number', 'ship')"},
		{"iterator<ship> | nil", "Alternative('ship', 'nil')"},
		{"iterator<ship>", "Iterator('ship')"},
		{"ship...", "Varargs('ship')"},
		{"{ string => number | nil ... }", "Map('string', Alternative('number', 'nil'))"},
		{"function(ai_helper helper, any... args) => boolean",
			"Function('boolean', 'ai_helper' helper, Varargs('any') args)"},
		{"function() => nil", "Function('nil')"},
		{"function(function(number x) => nil callback) => iterator<object>",
			"Function(Iterator('object'), Function('nil', 'number' x) callback)"},
		// Text after the last complete type is not read.
		{"number whatever", "'number'"},
	};
	scripting::type_spec_parser parser(KNOWN_TYPES);
	for (const auto& c : cases) {
		EXPECT_TRUE(parser.parse(c.text)) << c.text << "\n" << parser.getErrorMessage();
		EXPECT_EQ(describe(parser.getType()), c.expected) << c.text;
		EXPECT_EQ(parser.getErrorMessage(), "") << c.text;
	}
}

TEST(TypeSpecParser, UnknownNamesAreMarkedInTheText)
{
	struct Case {
		const char* text;
		const char* error;
	};
	const Case cases[] = {
		{"number, shipp", "number, shipp\n"
						  "        ^~~~~\n"
						  "Invalid type name <shipp>\n"},
		{"foo | ship | x", "foo | ship | x\n"
						   "^~~\n"
						   "Invalid type name <foo>\n"
						   "foo | ship | x\n"
						   "             ^\n"
						   "Invalid type name <x>\n"},
		{"iterator<Ship>", "iterator<Ship>\n"
						   "         ^~~~\n"
						   "Invalid type name <Ship>\n"},
		{"function(vessel v) => boolean", "function(vessel v) => boolean\n"
										  "         ^~~~~~\n"
										  "Invalid type name <vessel>\n"},
	};
	scripting::type_spec_parser parser(KNOWN_TYPES);
	for (const auto& c : cases) {
		EXPECT_FALSE(parser.parse(c.text)) << c.text;
		EXPECT_EQ(parser.getErrorMessage(), c.error) << c.text;
		EXPECT_EQ(parser.getType().getType(), ade_type_info_type::Empty) << c.text;
	}
}

// The first two lines of the first error block: the text and the caret line.
std::string first_marked_lines(const std::string& error)
{
	const size_t first = error.find('\n');
	const size_t second = first == std::string::npos ? first : error.find('\n', first + 1);
	return second == std::string::npos ? error : error.substr(0, second + 1);
}

TEST(TypeSpecParser, SyntaxErrorsAreMarkedInTheText)
{
	struct Case {
		const char* text;
		const char* marked;
	};
	const Case cases[] = {
		{"", "\n^\n"},
		{"{ string => number }", "{ string => number }\n                   ^\n"},
		{"iterator<number", "iterator<number\n               ^~\n"},
		{"=> number", "=> number\n^~\n"},
	};
	scripting::type_spec_parser parser(KNOWN_TYPES);
	for (const auto& c : cases) {
		EXPECT_FALSE(parser.parse(c.text)) << c.text;
		EXPECT_EQ(first_marked_lines(parser.getErrorMessage()), c.marked) << c.text;
	}
}

TEST(TypeSpecParser, EachParseStartsClean)
{
	scripting::type_spec_parser parser(KNOWN_TYPES);
	ASSERT_TRUE(parser.parse("ship"));
	ASSERT_FALSE(parser.parse("shipp"));
	EXPECT_EQ(parser.getType().getType(), ade_type_info_type::Empty);
	ASSERT_TRUE(parser.parse("number"));
	EXPECT_EQ(parser.getErrorMessage(), "");
	EXPECT_EQ(describe(parser.getType()), "'number'");

	// Only the names given to the parser are known.
	scripting::type_spec_parser bare({"number"});
	EXPECT_TRUE(bare.parse("number"));
	EXPECT_FALSE(bare.parse("string"));
}

struct ExpectedArgument {
	const char* type;
	const char* name;
	const char* def_val;
	bool optional;
	const char* comment;
};

std::string describe(const scripting::argument_def& argument)
{
	return describe(argument.type) + " | " + argument.name + " | " + argument.def_val + " | " +
		   (argument.optional ? "optional" : "required") + " | " + argument.comment;
}

std::string describe(const ExpectedArgument& argument)
{
	return std::string(argument.type) + " | " + argument.name + " | " + argument.def_val + " | " +
		   (argument.optional ? "optional" : "required") + " | " + argument.comment;
}

TEST(ArgumentListParser, Arguments)
{
	struct Case {
		const char* text;
		std::vector<ExpectedArgument> arguments;
	};
	const Case cases[] = {
		{"", {}},
		{"number|string, any...",
			{{"Alternative('number', 'string')", "", "", false, ""}, {"Varargs('any')", "", "", false, ""}}},
		{"number|color /* red value or color object */, number Green, number Blue",
			{{"Alternative('number', 'color')", "", "", false, "red value or color object"},
				{"'number'", "Green", "", false, ""}, {"'number'", "Blue", "", false, ""}}},
		{"[ship... dockee_ships /* All docked ships by default */]",
			{{"Varargs('ship')", "dockee_ships", "", true, "All docked ships by default"}}},
		{"message message, [number delay=0.0, enumeration priority = MESSAGE_PRIORITY_NORMAL /* MESSAGE_PRIORITY_* */]",
			{{"'message'", "message", "", false, ""}, {"'number'", "delay", "0.0", true, ""},
				{"'enumeration'", "priority", "MESSAGE_PRIORITY_NORMAL", true, "MESSAGE_PRIORITY_*"}}},
		{"function(ai_helper helper, any... args) => boolean action",
			{{"Function('boolean', 'ai_helper' helper, Varargs('any') args)", "action", "", false, ""}}},
		// A default makes its own argument optional, not the ones after it; a bracket makes every
		// argument after it optional.
		{"number x = 5, string s, [boolean b, number n]",
			{{"'number'", "x", "5", true, ""}, {"'string'", "s", "", false, ""}, {"'boolean'", "b", "", true, ""},
				{"'number'", "n", "", true, ""}}},
		{"number a, [string b, [boolean c]]",
			{{"'number'", "a", "", false, ""}, {"'string'", "b", "", true, ""}, {"'boolean'", "c", "", true, ""}}},
		// Defaults exactly as written.
		{"string s = \"a b\", string t = 'c', boolean f = false, number n = -.5, ship p = nil",
			{{"'string'", "s", "\"a b\"", true, ""}, {"'string'", "t", "'c'", true, ""},
				{"'boolean'", "f", "false", true, ""}, {"'number'", "n", "-.5", true, ""},
				{"'ship'", "p", "nil", true, ""}}},
		{"number x /*\t spaced out \r\n*/, number y /**/, number z /* */",
			{{"'number'", "x", "", false, "spaced out"}, {"'number'", "y", "", false, ""},
				{"'number'", "z", "", false, ""}}},
		{"number[] values, iterator<ship> ships, { string => any ... } map",
			{{"'number'", "values", "", false, ""}, {"Iterator('ship')", "ships", "", false, ""},
				{"Map('string', 'any')", "map", "", false, ""}}},
	};
	scripting::argument_list_parser parser(KNOWN_TYPES);
	for (const auto& c : cases) {
		EXPECT_TRUE(parser.parse(c.text)) << c.text << "\n" << parser.getErrorMessage();
		EXPECT_EQ(parser.getErrorMessage(), "") << c.text;
		std::vector<std::string> actual;
		for (const auto& argument : parser.getArgList()) {
			actual.push_back(describe(argument));
		}
		std::vector<std::string> expected;
		for (const auto& argument : c.arguments) {
			expected.push_back(describe(argument));
		}
		EXPECT_EQ(actual, expected) << c.text;
	}
}

TEST(ArgumentListParser, Errors)
{
	scripting::argument_list_parser parser(KNOWN_TYPES);

	// Argument names, parameter names and default values are not type names.
	EXPECT_TRUE(parser.parse("function(number shipp) => nil vessel = UNKNOWN_VALUE"));

	EXPECT_FALSE(parser.parse("shipp target, [number count]"));
	EXPECT_EQ(parser.getErrorMessage(), "shipp target, [number count]\n"
										"^~~~~\n"
										"Invalid type name <shipp>\n");
	EXPECT_TRUE(parser.getArgList().empty());

	EXPECT_FALSE(parser.parse("number a b"));
	EXPECT_EQ(first_marked_lines(parser.getErrorMessage()), "number a b\n         ^\n");

	// Syntax errors come first, then every unknown name, each error with its own block.
	const std::string text = "foo a, bar b c";
	EXPECT_FALSE(parser.parse(text));
	const std::string& error = parser.getErrorMessage();
	EXPECT_EQ(first_marked_lines(error), text + "\n             ^\n");
	const std::string names = text + "\n^~~\nInvalid type name <foo>\n" + text + "\n       ^~~\nInvalid type name <bar>\n";
	ASSERT_GT(error.size(), names.size()) << error;
	EXPECT_EQ(error.substr(error.size() - names.size()), names) << error;
	EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 9) << error;
}

} // namespace
