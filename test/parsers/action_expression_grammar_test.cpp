// The generated ActionExpression lexer and parser, read directly: which tokens a text becomes and
// which tree expression_main builds. Trees are compared in the runtime's LISP form, errors only by
// position, never by the runtime's wording.

#include "libs/antlr/ErrorListener.h"

#include "action_expression/generated/ActionExpressionLexer.h"
#include "action_expression/generated/ActionExpressionParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using P = ActionExpressionParser;

struct Reader {
	explicit Reader(const std::string& text) : input(text), lexer(&input), tokens(&lexer), parser(&tokens)
	{
		parser.removeErrorListeners();
		parser.addErrorListener(&errors);
	}

	std::string tree(antlr4::tree::ParseTree* node) { return node->toStringTree(&parser); }

	antlr4::ANTLRInputStream input;
	ActionExpressionLexer lexer;
	antlr4::CommonTokenStream tokens;
	libs::antlr::ErrorListener errors;
	ActionExpressionParser parser;
};

TEST(ActionExpressionGrammar, VocabularyAndRuleOrder)
{
	Reader reader("");
	const std::vector<std::string> tokens = {"PLUS", "MINUS", "FLOAT", "INT", "RAND_L_PAREN", "L_PAREN", "R_PAREN",
		"IDENTIFIER", "DOT", "STRING", "SPACE", "OTHER"};
	const auto& vocabulary = reader.parser.getVocabulary();
	for (size_t i = 0; i < tokens.size(); ++i) {
		EXPECT_EQ(vocabulary.getSymbolicName(i + 1), tokens[i]) << i + 1;
	}
	EXPECT_EQ(vocabulary.getMaxTokenType(), tokens.size());
	EXPECT_EQ(vocabulary.getLiteralName(P::RAND_L_PAREN), "'~('");
	EXPECT_EQ(vocabulary.getLiteralName(P::DOT), "'.'");
	EXPECT_EQ(vocabulary.getLiteralName(P::STRING), "");

	const std::vector<std::string> rules = {"expression_main", "expression", "parenthesis_expression",
		"value_expression", "literal_expression", "variable_reference_expression", "random_range_expression",
		"vec3d_constructor"};
	EXPECT_EQ(reader.parser.getRuleNames(), rules);
	EXPECT_EQ(reader.lexer.getRuleNames(), tokens);
	EXPECT_EQ(reader.parser.getGrammarFileName(), "ActionExpression.g4");
	EXPECT_EQ(reader.lexer.getGrammarFileName(), "ActionExpression.g4");
}

// Each token the parser sees (blanks are skipped) as "NAME:text".
std::vector<std::string> token_list(const std::string& text)
{
	Reader reader(text);
	std::vector<std::string> out;
	reader.tokens.fill();
	for (auto* token : reader.tokens.getTokens()) {
		if (token->getType() == antlr4::Token::EOF) {
			break;
		}
		out.push_back(reader.parser.getVocabulary().getSymbolicName(token->getType()) + ":" + token->getText());
	}
	return out;
}

TEST(ActionExpressionGrammar, Tokens)
{
	struct Case {
		const char* text;
		std::vector<std::string> tokens;
	};
	const Case cases[] = {
		// A '-' right before a digit belongs to the number.
		{"1-2", {"INT:1", "INT:-2"}},
		{"1 - 2", {"INT:1", "MINUS:-", "INT:2"}},
		{"-2.5", {"FLOAT:-2.5"}},
		{"1.", {"INT:1", "DOT:."}},
		{".5", {"DOT:.", "INT:5"}},
		{"1.5e3", {"FLOAT:1.5", "IDENTIFIER:e3"}},
		{"+3", {"PLUS:+", "INT:3"}},
		{"locals.position", {"IDENTIFIER:locals", "DOT:.", "IDENTIFIER:position"}},
		{"host_pos", {"IDENTIFIER:host", "OTHER:_", "IDENTIFIER:pos"}},
		{"a1b2 3c", {"IDENTIFIER:a1b2", "INT:3", "IDENTIFIER:c"}},
		{"~(", {"RAND_L_PAREN:~("}},
		{"~ (", {"OTHER:~", "L_PAREN:("}},
		// Strings take the shortest run, line breaks included, and keep their quotes.
		{"\"a b\" \"c\"", {"STRING:\"a b\"", "STRING:\"c\""}},
		{"\"two\nlines\"", {"STRING:\"two\nlines\""}},
		{"\"open", {"OTHER:\"", "IDENTIFIER:open"}},
		{"\t(\r\n)", {"L_PAREN:(", "R_PAREN:)"}},
		{"é", {"OTHER:é"}},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(token_list(c.text), c.tokens) << c.text;
	}
}

TEST(ActionExpressionGrammar, Trees)
{
	struct Case {
		const char* text;
		const char* tree;
	};
	const Case cases[] = {
		{"2", "(expression_main (expression (value_expression (literal_expression 2))) <EOF>)"},
		{"\"Turret\"", "(expression_main (expression (value_expression (literal_expression \"Turret\"))) <EOF>)"},
		{"(x)", "(expression_main (expression (parenthesis_expression ( (expression (variable_reference_expression x)) "
				"))) <EOF>)"},
		{"(1 -2 3)",
			"(expression_main (expression (value_expression (vec3d_constructor ( (expression (value_expression "
			"(literal_expression 1))) (expression (value_expression (literal_expression -2))) (expression "
			"(value_expression (literal_expression 3))) )))) <EOF>)"},
		// Each operand of a vector extends as far as an operator allows.
		{"(1 - 2 3 4)",
			"(expression_main (expression (value_expression (vec3d_constructor ( (expression (expression "
			"(value_expression (literal_expression 1))) - (expression (value_expression (literal_expression 2)))) "
			"(expression (value_expression (literal_expression 3))) (expression (value_expression (literal_expression "
			"4))) )))) <EOF>)"},
		{"~(1 5)",
			"(expression_main (expression (random_range_expression ~( (expression (value_expression "
			"(literal_expression 1))) (expression (value_expression (literal_expression 5))) ))) <EOF>)"},
		// '+' and '-' have equal rank and group from the left.
		{"a - b + c",
			"(expression_main (expression (expression (expression (variable_reference_expression a)) - (expression "
			"(variable_reference_expression b))) + (expression (variable_reference_expression c))) <EOF>)"},
		{"locals.position",
			"(expression_main (expression (variable_reference_expression locals . position)) <EOF>)"},
	};
	for (const auto& c : cases) {
		Reader reader(c.text);
		auto* tree = reader.parser.expression_main();
		EXPECT_EQ(reader.tree(tree), c.tree) << c.text;
		EXPECT_TRUE(reader.errors.diagnostics.empty()) << c.text;
	}
}

// Texts that are no expression: the first error's column and the offending token's span.
TEST(ActionExpressionGrammar, SyntaxErrors)
{
	struct Case {
		const char* text;
		size_t column;
		size_t start;
		size_t stop;
	};
	const size_t NONE = static_cast<size_t>(-1);
	const Case cases[] = {
		{"1-2", 1, 1, 2},
		{"1 +", 3, 3, 2}, // the end of the input stops one before it starts
		{"", 0, 0, NONE},
		{"(1 2)", 4, 4, 4},
		{"(1 2 3 4)", 7, 7, 7},
		{"~ (1 2)", 0, 0, 0},
		{"host_pos", 4, 4, 4},
		{"2 3", 2, 2, 2},
		{"1.", 1, 1, 1},
		{"\"open", 0, 0, 0},
	};
	for (const auto& c : cases) {
		Reader reader(c.text);
		reader.parser.expression_main();
		ASSERT_FALSE(reader.errors.diagnostics.empty()) << c.text;
		const auto& first = reader.errors.diagnostics.front();
		EXPECT_EQ(first.line, 1u) << c.text;
		EXPECT_EQ(first.columnInLine, c.column) << c.text;
		EXPECT_EQ(first.startIndex, c.start) << c.text;
		EXPECT_EQ(first.stopIndex, c.stop) << c.text;
		EXPECT_FALSE(first.errorMessage.empty()) << c.text;
	}
}

} // namespace
