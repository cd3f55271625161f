#include "actions/expression/ExpressionParser.h"

#include "actions/expression/ExpressionBuilderVisitor.h"
#include "actions/expression/TypeDefinition.h"
#include "libs/antlr/ErrorListener.h"
#include "parse/parselo.h"

#include "action_expression/generated/ActionExpressionLexer.h"
#include "action_expression/generated/ActionExpressionParser.h"

#include <utf8cpp/utf8.h>

#include <algorithm>

namespace actions::expression {

namespace {

struct CaretError {
	size_t column;
	size_t length;
	ZRK_string message;
};

// The span of the offending token: the end of the input stops one before it starts and so spans
// two characters (a caret and one "~" past the text); in an empty text the span wraps to 0, a caret
// alone. A span that cannot lie within the text counts as 0 too, so no caret line ever outgrows
// the text.
size_t caret_length(const libs::antlr::ErrorDiagnostic& diagnostic, size_t text_length)
{
	const uint64_t first = std::min(diagnostic.startIndex, diagnostic.stopIndex);
	const uint64_t last = std::max(diagnostic.startIndex, diagnostic.stopIndex);
	const uint64_t length = last - first + 1;
	return length <= static_cast<uint64_t>(text_length) + 2 ? static_cast<size_t>(length) : 0;
}

ZRK_string compose_error_text(const ZRK_string& text, const ZRK_vector<CaretError>& errors)
{
	ZRK_string out;
	for (const auto& error : errors) {
		out += text + "\n";
		out += ZRK_string(error.column, ' ') + "^";
		if (error.length > 1) {
			out += ZRK_string(error.length - 1, '~');
		}
		out += "\n";
		out += error.message + "\n";
	}
	return out;
}

} // namespace

nodes::ExpressionPtr ExpressionParser::parse(const ExpressionScope& scope)
{
	m_errorText.clear();

	// The runtime reads its input as UTF-8: it throws std::range_error on a byte that is not, and
	// silently drops an unfinished sequence at the end. Table text is not bound to be UTF-8, so
	// such text is refused here, with the caret on the first bad byte.
	const auto invalid = utf8::find_invalid(m_expressionText.begin(), m_expressionText.end());
	if (invalid != m_expressionText.end()) {
		const auto column = static_cast<size_t>(utf8::distance(m_expressionText.begin(), invalid));
		m_errorText = compose_error_text(m_expressionText, {{column, 1, "Invalid UTF-8 text in expression."}});
		return nullptr;
	}

	antlr4::ANTLRInputStream input(m_expressionText);
	ActionExpressionLexer lexer(&input);
	antlr4::CommonTokenStream tokens(&lexer);
	ActionExpressionParser parser(&tokens);
	libs::antlr::ErrorListener errors;
	parser.removeErrorListeners();
	parser.addErrorListener(&errors);

	auto* tree = parser.expression_main();

	nodes::ExpressionPtr root;
	if (errors.diagnostics.empty()) {
		ExpressionBuilderVisitor builder(parser);
		root = builder.build(tree);
		// Literals that do not fit their type are reported while building; such a tree is not
		// validated.
		if (!errors.diagnostics.empty() || !root->validate(&parser, scope)) {
			root.reset();
		} else {
			root->validationDone();
		}
	}

	if (!errors.diagnostics.empty()) {
		ZRK_vector<CaretError> caretErrors;
		for (const auto& diagnostic : errors.diagnostics) {
			caretErrors.push_back({diagnostic.columnInLine, caret_length(diagnostic, m_expressionText.size()),
				diagnostic.errorMessage});
		}
		m_errorText = compose_error_text(m_expressionText, caretErrors);
		return nullptr;
	}
	return root;
}

nodes::ExpressionPtr parseActionExpression(ValueType expectedType, const ExpressionScope& scope)
{
	ZRK_string text;
	stuff_string(text, F_NAME);

	ExpressionParser parser(text);
	nodes::ExpressionPtr root = parser.parse(scope);
	if (root == nullptr) {
		error_display(0, "Failed to parse action expression:\n%s", parser.getErrorText().c_str());
		return nullptr;
	}

	const ValueType type = root->getExpressionType();
	if (!checkTypeCompatibility(type, expectedType)) {
		error_display(0, "Expression evaluates to type <%s> but <%s> was expected!", getValueTypeName(type).c_str(),
			getValueTypeName(expectedType).c_str());
		return nullptr;
	}
	return root;
}

} // namespace actions::expression
