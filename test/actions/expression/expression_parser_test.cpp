// Expression texts from a table of cases: what they evaluate to and with which type, or the exact
// error report (the text, a caret line under the faulty token, the message). Syntax errors are
// checked by their caret lines only, never by the runtime's wording.

#include "actions/Program.h"
#include "actions/expression/ExpressionParser.h"
#include "actions/expression/FunctionTable.h"
#include "actions/expression/ProgramVariables.h"
#include "actions/expression/nodes/FunctionCallExpression.h"
#include "actions/expression/nodes/VariableReferenceExpression.h"
#include "parse/parse_fixture.h"
#include "utils/Random.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

using namespace actions::expression;

std::string describe(const Value& value)
{
	char text[128];
	switch (value.getType()) {
	case ValueType::Integer:
		return "Integer " + std::to_string(value.getInteger());
	case ValueType::Float:
		snprintf(text, sizeof(text), "Float %g", static_cast<double>(value.getFloat()));
		return text;
	case ValueType::Vector: {
		const vec3d v = value.getVector();
		snprintf(text, sizeof(text), "Vector (%g %g %g)", static_cast<double>(v.x), static_cast<double>(v.y),
			static_cast<double>(v.z));
		return text;
	}
	case ValueType::Identifier:
		return "Identifier " + value.getIdentifier();
	default:
		return "empty";
	}
}

ProgramVariables program_variables()
{
	ProgramVariables variables;
	variables.setValue({"locals", "position"}, Value(vm_make_vec(1.0f, 2.0f, 3.0f)));
	variables.setValue({"locals", "direction"}, Value(vm_make_vec(0.0f, 0.0f, 1.0f)));
	return variables;
}

class ExpressionParserTest : public ::testing::Test {
  protected:
	// The root of a text that must parse.
	nodes::ExpressionPtr parse_valid(const std::string& text)
	{
		ExpressionParser parser(text);
		nodes::ExpressionPtr root = parser.parse(m_scope);
		EXPECT_NE(root, nullptr) << text << "\n" << parser.getErrorText();
		return root;
	}

	// The error text of a text that must fail.
	std::string error_text(const std::string& text)
	{
		ExpressionParser parser(text);
		EXPECT_EQ(parser.parse(m_scope), nullptr) << text;
		return parser.getErrorText();
	}

	ExpressionScope m_scope = actions::ProgramSet::createParseScope();
	ProgramVariables m_variables = program_variables();
};

TEST_F(ExpressionParserTest, ValidExpressions)
{
	struct Case {
		const char* text;
		ValueType type;
		const char* value;
	};
	const Case cases[] = {
		{"2", ValueType::Integer, "Integer 2"},
		{"-7", ValueType::Integer, "Integer -7"},
		{"2.5", ValueType::Float, "Float 2.5"},
		{"\"Turret\"", ValueType::Identifier, "Identifier Turret"},
		{"\"two words\"", ValueType::Identifier, "Identifier two words"},
		{"\"\"", ValueType::Identifier, "Identifier "},
		{"1 + 2", ValueType::Integer, "Integer 3"},
		{"1 + 2.5", ValueType::Float, "Float 3.5"},
		{"2.5 - 1", ValueType::Float, "Float 1.5"},
		{"10 - 4 - 3", ValueType::Integer, "Integer 3"},
		{"10 - 4 + 3", ValueType::Integer, "Integer 9"},
		{"10 - (4 + 3)", ValueType::Integer, "Integer 3"},
		{"(((4)))", ValueType::Integer, "Integer 4"},
		{"(1 2.5 -3)", ValueType::Vector, "Vector (1 2.5 -3)"},
		{"(1 - 2 3 4)", ValueType::Vector, "Vector (-1 3 4)"},
		{"(1 + 1 ~(2 2) (3))", ValueType::Vector, "Vector (2 2 3)"},
		{"locals.position", ValueType::Vector, "Vector (1 2 3)"},
		{"locals.position + (0 0 5)", ValueType::Vector, "Vector (1 2 8)"},
		{"locals.direction - locals.position", ValueType::Vector, "Vector (-1 -2 -2)"},
		{"~(5 5)", ValueType::Integer, "Integer 5"},
		{"~(1.5 1.5)", ValueType::Float, "Float 1.5"},
		{"  \t1\t+ 2  ", ValueType::Integer, "Integer 3"},
		// The extremes of the literals, and Integer arithmetic that wraps.
		{"-2147483648", ValueType::Integer, "Integer -2147483648"},
		{"2147483647 + 1", ValueType::Integer, "Integer -2147483648"},
		{"-2147483648 - 1", ValueType::Integer, "Integer 2147483647"},
		{"340282346638528859811704183484516925440.0", ValueType::Float, "Float 3.40282e+38"},
	};
	for (const auto& c : cases) {
		const auto root = parse_valid(c.text);
		if (root == nullptr) {
			continue;
		}
		EXPECT_EQ(root->getExpressionType(), c.type) << c.text;
		EXPECT_EQ(describe(root->execute(m_variables)), c.value) << c.text;
	}
}

TEST_F(ExpressionParserTest, CheckErrors)
{
	struct Case {
		const char* text;
		const char* errors;
	};
	const Case cases[] = {
		{"~(1 2.5)",
			"~(1 2.5)\n"
			"    ^~~\n"
			"Inconsistent types for random range. Must be the same but got <Integer> and <Float>.\n"},
		{"~(\"a\" \"b\")",
			"~(\"a\" \"b\")\n"
			"  ^~~\n"
			"Invalid parameter type for random range. Must be <Float> or <Integer> but got <Identifier>.\n"},
		{"~((0 0 0) (1 1 1))",
			"~((0 0 0) (1 1 1))\n"
			"  ^\n"
			"Invalid parameter type for random range. Must be <Float> or <Integer> but got <Vector>.\n"},
		// Independent errors are all reported, in order.
		{"(1 \"x\" (0 0 0))",
			"(1 \"x\" (0 0 0))\n"
			"   ^~~\n"
			"Invalid value type for vector constructor. Expected <Float>, got <Identifier>\n"
			"(1 \"x\" (0 0 0))\n"
			"       ^\n"
			"Invalid value type for vector constructor. Expected <Float>, got <Vector>\n"},
		{"locals.speed",
			"locals.speed\n"
			"       ^~~~~\n"
			"Could not find variable speed in scope locals.\n"},
		{"foo.bar",
			"foo.bar\n"
			"^~~\n"
			"Could not find scope foo in scope <global>.\n"},
		{"locals.position.x",
			"locals.position.x\n"
			"       ^~~~~~~~\n"
			"Could not find scope position in scope locals.\n"},
		{"position",
			"position\n"
			"^~~~~~~~\n"
			"Could not find variable position in scope <global>.\n"},
		{"(0 0 1) + 1",
			"(0 0 1) + 1\n"
			"        ^\n"
			"Could not find a definition for the operator '+' with parameters (<Vector>, <Integer>)\n"},
		{"\"a\" + 1",
			"\"a\" + 1\n"
			"    ^\n"
			"Could not find a definition for the operator '+' with parameters (<Identifier>, <Integer>)\n"},
		{"locals.speed - foo.x",
			"locals.speed - foo.x\n"
			"       ^~~~~\n"
			"Could not find variable speed in scope locals.\n"
			"locals.speed - foo.x\n"
			"               ^~~\n"
			"Could not find scope foo in scope <global>.\n"},
		// Literals that do not fit their 32-bit type.
		{"2147483648",
			"2147483648\n"
			"^~~~~~~~~~\n"
			"Integer 2147483648 does not fit in a 32-bit integer.\n"},
		{"1 + -99999999999",
			"1 + -99999999999\n"
			"    ^~~~~~~~~~~~\n"
			"Integer -99999999999 does not fit in a 32-bit integer.\n"},
		{"340282366920938463463374607431768211456.0",
			"340282366920938463463374607431768211456.0\n"
			"^~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n"
			"Number 340282366920938463463374607431768211456.0 does not fit in a 32-bit float.\n"},
		{"(0.00000000000000000000000000000000000000000000000001 0 0)",
			"(0.00000000000000000000000000000000000000000000000001 0 0)\n"
			" ^~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n"
			"Number 0.00000000000000000000000000000000000000000000000001 does not fit in a 32-bit float.\n"},
		// Text the parser's input cannot take.
		{"\"caf\xe9\"",
			"\"caf\xe9\"\n"
			"    ^\n"
			"Invalid UTF-8 text in expression.\n"},
		{"\"\xc3\xa9\" \xe9+ 3",
			"\"\xc3\xa9\" \xe9+ 3\n"
			"    ^\n"
			"Invalid UTF-8 text in expression.\n"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(error_text(c.text), c.errors) << c.text;
	}
}

// Syntax errors: one block per error, each the text, the caret line and the runtime's message.
TEST_F(ExpressionParserTest, SyntaxErrorCaretLines)
{
	struct Case {
		const char* text;
		const char* caret;
	};
	const Case cases[] = {
		{"1-2", " ^~"},
		// The end of the input: a caret and one "~" past the text; in an empty text a caret alone.
		{"1 +", "   ^~"},
		{"", "^"},
		{"(1 2)", "    ^"},
		{"~ (1 2)", "^"},
		{"host_pos", "    ^"},
		{"\"Turret\" \"Wing\"", "         ^~~~~~"},
		{"1.", " ^"},
	};
	for (const auto& c : cases) {
		const std::string text = error_text(c.text);
		std::istringstream lines(text);
		std::string line;
		ASSERT_TRUE(std::getline(lines, line)) << c.text;
		EXPECT_EQ(line, c.text);
		ASSERT_TRUE(std::getline(lines, line)) << c.text;
		EXPECT_EQ(line, c.caret) << c.text;
		ASSERT_TRUE(std::getline(lines, line)) << c.text;
		EXPECT_FALSE(line.empty()) << c.text;
		EXPECT_EQ(text.back(), '\n');
	}
}

TEST_F(ExpressionParserTest, AValidatedTreeKeepsNoTokens)
{
	const auto reference = parse_valid("locals.position");
	ASSERT_NE(reference, nullptr);
	const auto& variable = static_cast<const nodes::VariableReferenceExpression&>(*reference);
	EXPECT_EQ(variable.getToken(), nullptr);
	EXPECT_TRUE(variable.getNames().empty());
	EXPECT_EQ(variable.getKey(), "locals.position");
	EXPECT_EQ(variable.getExpressionType(), ValueType::Vector);

	const auto sum = parse_valid("1 + 2.5");
	ASSERT_NE(sum, nullptr);
	EXPECT_EQ(sum->getToken(), nullptr);
	const auto* function = static_cast<const nodes::FunctionCallExpression&>(*sum).getFunction();
	ASSERT_NE(function, nullptr);
	EXPECT_EQ(function->parameterTypes, (ZRK_vector<ValueType>{ValueType::Float, ValueType::Float}));
}

TEST_F(ExpressionParserTest, RandomRangesCoverTheirBounds)
{
	const auto integers = parse_valid("~(10 1)");
	const auto floats = parse_valid("~(2.0 1.0)");
	const auto extremes = parse_valid("~(2147483647 -2147483648)");
	ASSERT_TRUE(integers && floats && extremes);
	EXPECT_EQ(integers->getExpressionType(), ValueType::Integer);
	EXPECT_EQ(floats->getExpressionType(), ValueType::Float);

	std::set<int> seen;
	bool negative = false;
	bool positive = false;
	for (int i = 0; i < 2000; ++i) {
		const int value = integers->execute(m_variables).getInteger();
		EXPECT_TRUE(value >= 1 && value <= 10) << value;
		seen.insert(value);

		const float real = floats->execute(m_variables).getFloat();
		EXPECT_TRUE(real >= 1.0f && real < 2.0f) << real;

		// The full range of the type: 2^32 values, counted without overflow.
		const int wide = extremes->execute(m_variables).getInteger();
		negative = negative || wide < 0;
		positive = positive || wide > 0;
	}
	EXPECT_EQ(seen.size(), 10u);
	EXPECT_TRUE(negative && positive);
}

// A drawing evaluation takes exactly one value of the shared generator; equal bounds take none.
TEST_F(ExpressionParserTest, RandomRangesDrawOneSharedValue)
{
	random_seed(1234);
	mt19937_next();
	const uint32_t second = mt19937_next();

	const auto drawing = parse_valid("~(1 10)");
	const auto fixed = parse_valid("~(5 5)");
	ASSERT_TRUE(drawing && fixed);

	random_seed(1234);
	fixed->execute(m_variables);
	drawing->execute(m_variables);
	EXPECT_EQ(mt19937_next(), second);
}

class ParseActionExpressionTest : public test::ParseTest {
  protected:
	ExpressionScope m_scope = actions::ProgramSet::createParseScope();
};

TEST_F(ParseActionExpressionTest, TypeChecks)
{
	struct Case {
		const char* line;
		ValueType expected;
		// The warning, or none when the expression is accepted.
		const char* warning;
	};
	const Case cases[] = {
		{"(0 0 1)", ValueType::Vector, nullptr},
		{"2", ValueType::Float, nullptr},
		{"2.0", ValueType::Float, nullptr},
		{"\"Turret\"", ValueType::Identifier, nullptr},
		{"2.0", ValueType::Vector, "Expression evaluates to type <Float> but <Vector> was expected!"},
		{"2.0", ValueType::Integer, "Expression evaluates to type <Float> but <Integer> was expected!"},
		{"\"Turret\"", ValueType::Float, "Expression evaluates to type <Identifier> but <Float> was expected!"},
		{"(0 0 1) + 1", ValueType::Vector,
			"Failed to parse action expression:\n(0 0 1) + 1\n        ^\nCould not find a definition for the "
			"operator '+' with parameters (<Vector>, <Integer>)\n"},
	};
	for (const auto& c : cases) {
		clear_reports();
		parse_text(std::string(c.line) + "  \nnext line\n");
		const auto root = parseActionExpression(c.expected, m_scope);
		EXPECT_EQ(root == nullptr, c.warning != nullptr) << c.line;
		if (c.warning == nullptr) {
			EXPECT_TRUE(reports().empty()) << c.line;
		} else {
			EXPECT_EQ(reports(), std::vector<test::Report>{test::parse_warning(1, c.warning)}) << c.line;
		}
		// The whole line is read, and only that line.
		EXPECT_EQ(rest(), "\nnext line\n") << c.line;
	}
}

TEST_F(ParseActionExpressionTest, ASyntaxErrorIsAWarningWithTheTextAndCaret)
{
	parse_text("1 +\n");
	EXPECT_EQ(parseActionExpression(ValueType::Integer, m_scope), nullptr);
	const auto found = reports();
	ASSERT_EQ(found.size(), 1u);
	const std::string prefix = "test.tbl(line 1):\nWarning: Failed to parse action expression:\n1 +\n   ^~\n";
	EXPECT_EQ(found[0].kind, "Warning");
	EXPECT_EQ(found[0].message.substr(0, prefix.size()), prefix);
}

} // namespace
