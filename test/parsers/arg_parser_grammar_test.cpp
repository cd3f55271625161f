// The generated ArgumentList lexer and parser, read directly: which tokens a text becomes and
// which tree each entry rule builds. Trees are compared in the runtime's LISP form, errors only by
// position, never by the runtime's wording.

#include "libs/antlr/ErrorListener.h"

#include "arg_parser/generated/ArgumentListLexer.h"
#include "arg_parser/generated/ArgumentListParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using P = ArgumentListParser;

struct Reader {
	explicit Reader(const std::string& text) : input(text), lexer(&input), tokens(&lexer), parser(&tokens)
	{
		parser.removeErrorListeners();
		parser.addErrorListener(&errors);
	}

	std::string tree(antlr4::tree::ParseTree* node) { return node->toStringTree(&parser); }

	antlr4::ANTLRInputStream input;
	ArgumentListLexer lexer;
	antlr4::CommonTokenStream tokens;
	libs::antlr::ErrorListener errors;
	ArgumentListParser parser;
};

TEST(ArgParserGrammar, VocabularyAndRuleOrder)
{
	Reader reader("");
	const std::vector<std::string> tokens = {"COMMA", "EQUALS", "STRING", "NIL", "TRUE", "FALSE", "FUNCTION",
		"VARARGS_SPECIFIER", "NUMBER", "TYPE_ALT", "L_BRACKET", "R_BRACKET", "L_PAREN", "R_PAREN", "L_CURLY",
		"R_CURLY", "ARROW", "ITERATOR", "L_ANGLE_BRACKET", "R_ANGLE_BRACKET", "ARG_COMMENT", "ID", "SPACE", "OTHER"};
	const auto& vocabulary = reader.parser.getVocabulary();
	for (size_t i = 0; i < tokens.size(); ++i) {
		EXPECT_EQ(vocabulary.getSymbolicName(i + 1), tokens[i]) << i + 1;
	}
	EXPECT_EQ(vocabulary.getMaxTokenType(), tokens.size());
	EXPECT_EQ(vocabulary.getLiteralName(P::ARROW), "'=>'");
	EXPECT_EQ(vocabulary.getLiteralName(P::TYPE_ALT), "");

	const std::vector<std::string> rules = {"arg_list", "standalone_type", "simple_type", "varargs_or_simple_type",
		"func_arg", "func_arglist", "function_type", "map_type", "iterator_type", "type", "boolean", "value",
		"actual_argument", "optional_argument", "argument"};
	EXPECT_EQ(reader.parser.getRuleNames(), rules);
	EXPECT_EQ(reader.lexer.getGrammarFileName(), "ArgumentList.g4");
}

// Each token as "NAME:text".
std::vector<std::string> token_list(const std::string& text)
{
	Reader reader(text);
	std::vector<std::string> out;
	for (const auto& token : reader.lexer.getAllTokens()) {
		out.push_back(std::string(reader.lexer.getVocabulary().getSymbolicName(token->getType())) + ":" +
					  token->getText());
	}
	return out;
}

TEST(ArgParserGrammar, Tokens)
{
	struct Case {
		const char* text;
		std::vector<std::string> tokens;
	};
	const Case cases[] = {
		// Keywords win over ID on equal length only.
		{"nil nilable true false function functions iterator iterators",
			{"NIL:nil", "ID:nilable", "TRUE:true", "FALSE:false", "FUNCTION:function", "ID:functions",
				"ITERATOR:iterator", "ID:iterators"}},
		{"-1 1. .5 1.5 -.5 1e5", {"NUMBER:-1", "NUMBER:1.", "NUMBER:.5", "NUMBER:1.5", "NUMBER:-.5", "NUMBER:1", "ID:e5"}},
		{"- 1 +1", {"OTHER:-", "NUMBER:1", "OTHER:+", "NUMBER:1"}},
		{"ship:subsystem _a9", {"ID:ship:subsystem", "ID:_a9"}},
		{":ship 9a", {"OTHER::", "ID:ship", "NUMBER:9", "ID:a"}},
		{"'x' \"y z\" 'a\"b'", {"STRING:'x'", "STRING:\"y z\"", "STRING:'a\"b'"}},
		// A quote without its partner on the same line is a stray character.
		{"\"open\nx\"", {"OTHER:\"", "ID:open", "ID:x", "OTHER:\""}},
		{"a | b / c", {"ID:a", "TYPE_ALT:|", "ID:b", "TYPE_ALT:/", "ID:c"}},
		{"/* one\n two */ /**/", {"ARG_COMMENT:/* one\n two */", "ARG_COMMENT:/**/"}},
		{"/* a */ b */", {"ARG_COMMENT:/* a */", "ID:b", "OTHER:*", "TYPE_ALT:/"}},
		{"/* open", {"TYPE_ALT:/", "OTHER:*", "ID:open"}},
		{"... => = , [ ] ( ) { } < >",
			{"VARARGS_SPECIFIER:...", "ARROW:=>", "EQUALS:=", "COMMA:,", "L_BRACKET:[", "R_BRACKET:]",
				"L_PAREN:(", "R_PAREN:)", "L_CURLY:{", "R_CURLY:}", "L_ANGLE_BRACKET:<", "R_ANGLE_BRACKET:>"}},
		{"..", {"OTHER:.", "OTHER:."}},
		{" \t\r\n", {}},
		{"a\fb\v\xC3\xA9", {"ID:a", "OTHER:\f", "ID:b", "OTHER:\v", "OTHER:\xC3\xA9"}},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(token_list(c.text), c.tokens) << c.text;
	}
}

TEST(ArgParserGrammar, SingleTypes)
{
	struct Case {
		const char* text;
		const char* tree;
	};
	const Case cases[] = {
		{"function(number a, string b) => boolean",
			"(standalone_type (type (function_type function ( (func_arglist (func_arg (type (varargs_or_simple_type "
			"(simple_type number))) a) , (func_arg (type (varargs_or_simple_type (simple_type string))) b)) ) => "
			"(type (varargs_or_simple_type (simple_type boolean))))))"},
		{"function() => nil",
			"(standalone_type (type (function_type function ( func_arglist ) => (type (varargs_or_simple_type "
			"(simple_type nil))))))"},
		{"iterator<number>",
			"(standalone_type (type (iterator_type iterator < (type (varargs_or_simple_type (simple_type number))) "
			">)))"},
		{"{ string => number ... }",
			"(standalone_type (type (map_type { (type (varargs_or_simple_type (simple_type string))) => (type "
			"(varargs_or_simple_type (simple_type number))) ... })))"},
		{"number...", "(standalone_type (type (varargs_or_simple_type (simple_type number) ...)))"},
		{"number[]", "(standalone_type (type (type (varargs_or_simple_type (simple_type number))) [ ]))"},
		{"number | string",
			"(standalone_type (type (type (varargs_or_simple_type (simple_type number))) | (type "
			"(varargs_or_simple_type (simple_type string)))))"},
		{"number/string",
			"(standalone_type (type (type (varargs_or_simple_type (simple_type number))) / (type "
			"(varargs_or_simple_type (simple_type string)))))"},
		// Alternatives nest to the right, and "[]" binds tighter than "|".
		{"a | b | c",
			"(standalone_type (type (type (varargs_or_simple_type (simple_type a))) | (type (type "
			"(varargs_or_simple_type (simple_type b))) | (type (varargs_or_simple_type (simple_type c))))))"},
		{"a | b[]",
			"(standalone_type (type (type (varargs_or_simple_type (simple_type a))) | (type (type "
			"(varargs_or_simple_type (simple_type b))) [ ])))"},
		{"a[] | b",
			"(standalone_type (type (type (type (varargs_or_simple_type (simple_type a))) [ ]) | (type "
			"(varargs_or_simple_type (simple_type b)))))"},
		{"nil", "(standalone_type (type (varargs_or_simple_type (simple_type nil))))"},
		// The list of types stops at the last complete one; what follows is not read.
		{"number foo", "(standalone_type (type (varargs_or_simple_type (simple_type number))))"},
		{"number, string",
			"(standalone_type (type (varargs_or_simple_type (simple_type number))) , (type (varargs_or_simple_type "
			"(simple_type string))))"},
	};
	for (const auto& c : cases) {
		Reader reader(c.text);
		auto* tree = reader.parser.standalone_type();
		EXPECT_EQ(reader.tree(tree), c.tree) << c.text;
		EXPECT_TRUE(reader.errors.diagnostics.empty()) << c.text;
	}

	Reader pair("number, string");
	auto* tree = pair.parser.standalone_type();
	EXPECT_EQ(tree->type().size(), 2u);
	EXPECT_EQ(tree->COMMA().size(), 1u);
}

TEST(ArgParserGrammar, ArgumentChain)
{
	Reader reader("number a, [string b = 'x' /* a comment */, boolean c]");
	auto* list = reader.parser.arg_list();
	ASSERT_TRUE(reader.errors.diagnostics.empty());
	ASSERT_NE(list->EOF(), nullptr);

	auto* first = list->argument()->actual_argument();
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first->ID()->getText(), "a");
	auto* optional = first->argument()->optional_argument();
	ASSERT_NE(optional, nullptr);

	auto* second = optional->actual_argument();
	EXPECT_EQ(second->ID()->getText(), "b");
	ASSERT_NE(second->value(), nullptr);
	ASSERT_NE(second->value()->STRING(), nullptr);
	EXPECT_EQ(second->value()->STRING()->getText(), "'x'");
	EXPECT_EQ(second->ARG_COMMENT()->getText(), "/* a comment */");

	auto* third = second->argument()->actual_argument();
	ASSERT_NE(third, nullptr);
	EXPECT_EQ(third->ID()->getText(), "c");
	EXPECT_EQ(third->argument(), nullptr);
}

TEST(ArgParserGrammar, ArgumentLists)
{
	struct Case {
		const char* text;
		const char* tree;
	};
	const Case cases[] = {
		{"", "(arg_list <EOF>)"},
		{"number a, [string b, [boolean c]]",
			"(arg_list (argument (actual_argument (type (varargs_or_simple_type (simple_type number))) a , (argument "
			"(optional_argument [ (actual_argument (type (varargs_or_simple_type (simple_type string))) b , "
			"(argument (optional_argument [ (actual_argument (type (varargs_or_simple_type (simple_type "
			"boolean))) c) ]))) ])))) <EOF>)"},
		// "nil" is a keyword both as a type and as a value.
		{"nil n = nil",
			"(arg_list (argument (actual_argument (type (varargs_or_simple_type (simple_type nil))) n = (value nil))) "
			"<EOF>)"},
		{"boolean b = false, number x = -1.5, ship s = Alpha_1",
			"(arg_list (argument (actual_argument (type (varargs_or_simple_type (simple_type boolean))) b = (value "
			"(boolean false)) , (argument (actual_argument (type (varargs_or_simple_type (simple_type number))) x = "
			"(value -1.5) , (argument (actual_argument (type (varargs_or_simple_type (simple_type ship))) s = (value "
			"Alpha_1))))))) <EOF>)"},
	};
	for (const auto& c : cases) {
		Reader reader(c.text);
		auto* tree = reader.parser.arg_list();
		EXPECT_EQ(reader.tree(tree), c.tree) << c.text;
		EXPECT_TRUE(reader.errors.diagnostics.empty()) << c.text;
	}
}

// The collecting listener records each syntax error's position and the length of the offending
// token; the end of the input has length 0.
TEST(ArgParserGrammar, SyntaxErrorPositions)
{
	struct Case {
		const char* text;
		bool arg_list;
		size_t line;
		size_t column;
		size_t length;
	};
	const Case cases[] = {
		{"number a b", true, 1, 9, 1},
		{"number a target", true, 1, 9, 6},
		{"number a,\n  string b /* c */ more", true, 2, 19, 4},
		// The whole input must be an argument list.
		{"number a )", true, 1, 9, 1},
		{"[number a], number b", true, 1, 10, 1},
		{"{ string => number }", false, 1, 19, 1},
		{"{ string => number }", true, 1, 19, 1},
		// The end-of-input token stops one before it starts: length 2, and 0 in an empty text.
		{"", false, 1, 0, 0},
		{":ship", false, 1, 0, 1},
		{"number,", false, 1, 7, 2},
		{"iterator<number", false, 1, 15, 2},
	};
	for (const auto& c : cases) {
		Reader reader(c.text);
		antlr4::tree::ParseTree* tree =
			c.arg_list ? static_cast<antlr4::tree::ParseTree*>(reader.parser.arg_list()) : reader.parser.standalone_type();
		EXPECT_NE(tree, nullptr) << c.text;
		ASSERT_FALSE(reader.errors.diagnostics.empty()) << c.text;
		const auto& first = reader.errors.diagnostics.front();
		EXPECT_EQ(first.line, c.line) << c.text;
		EXPECT_EQ(first.columnInLine, c.column) << c.text;
		EXPECT_EQ(first.tokenLength, c.length) << c.text;
		EXPECT_FALSE(first.errorMessage.empty()) << c.text;
	}
}

} // namespace
