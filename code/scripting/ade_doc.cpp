#include "scripting/ade_doc.h"

#include "libs/antlr/ErrorListener.h"
#include "osapi/dialogs.h"

#include "arg_parser/generated/ArgumentListLexer.h"
#include "arg_parser/generated/ArgumentListParser.h"
#include "arg_parser/generated/ArgumentListVisitor.h"

#include <cstring>
#include <stdexcept>

namespace scripting {

ade_type_info::ade_type_info(const char* single_type)
{
	if (single_type == nullptr) {
		return;
	}
	HCO_ASSERT_MSG(strchr(single_type, ',') == nullptr,
		"Type string '%s' may not contain commas! Use the intializer list instead.", single_type);
	m_type = ade_type_info_type::Simple;
	m_identifier = single_type;
}

ade_type_info::ade_type_info(const ZRK_string& single_type)
{
	if (single_type.empty()) {
		return;
	}
	HCO_ASSERT_MSG(single_type.find(',') == ZRK_string::npos,
		"Type string '%s' may not contain commas! Use the intializer list instead.", single_type.c_str());
	m_type = ade_type_info_type::Simple;
	m_identifier = single_type;
}

ade_type_info::ade_type_info(std::initializer_list<ade_type_info> tuple_types)
	: m_type(ade_type_info_type::Tuple), m_elements(tuple_types)
{
}

ade_type_info::ade_type_info(ade_type_info_type type, ZRK_vector<ade_type_info> elements)
	: m_type(type), m_elements(std::move(elements))
{
}

ade_type_info ade_type_tuple(ZRK_vector<ade_type_info> members)
{
	return ade_type_info(ade_type_info_type::Tuple, std::move(members));
}

ade_type_info ade_type_array(ade_type_info element)
{
	return ade_type_info(ade_type_info_type::List, {std::move(element)});
}

ade_type_info ade_type_map(ade_type_info key, ade_type_info value)
{
	ZRK_vector<ade_type_info> elements;
	elements.push_back(std::move(key));
	elements.push_back(std::move(value));
	return ade_type_info(ade_type_info_type::Map, std::move(elements));
}

ade_type_info ade_type_iterator(ade_type_info element)
{
	return ade_type_info(ade_type_info_type::Iterator, {std::move(element)});
}

ade_type_info ade_type_alternative(ZRK_vector<ade_type_info> members)
{
	return ade_type_info(ade_type_info_type::Alternative, std::move(members));
}

ade_type_info ade_type_function(ade_type_info return_type, ZRK_vector<std::pair<ade_type_info, ZRK_string>> parameters)
{
	ZRK_vector<ade_type_info> elements;
	elements.reserve(parameters.size() + 1);
	elements.push_back(std::move(return_type));
	for (auto& parameter : parameters) {
		elements.push_back(std::move(parameter.first));
		elements.back().setName(parameter.second);
	}
	return ade_type_info(ade_type_info_type::Function, std::move(elements));
}

ade_type_info ade_type_generic(ade_type_info base, ZRK_vector<ade_type_info> parameters)
{
	ZRK_vector<ade_type_info> elements;
	elements.reserve(parameters.size() + 1);
	elements.push_back(std::move(base));
	for (auto& parameter : parameters) {
		elements.push_back(std::move(parameter));
	}
	return ade_type_info(ade_type_info_type::Generic, std::move(elements));
}

ade_type_info ade_type_varargs(ade_type_info element)
{
	return ade_type_info(ade_type_info_type::Varargs, {std::move(element)});
}

namespace {

using antlrcpp::Any;
using P = ArgumentListParser;

// The runtime's Any drops a value whose copy may throw (strings, vectors, our types) whenever the
// Any itself is copied, and the runtime's generic child walk copies. Results are therefore only
// ever moved, and visitors that combine child results walk the children themselves.

ade_type_info take_type(Any&& result)
{
	// A missing or foreign result throws std::bad_cast.
	return std::move(result.as<ade_type_info>());
}

// Every rule is an error unless a visitor says how to handle it, so a grammar change cannot slip
// through a visitor unnoticed.
class BaseVisitor : public ArgumentListVisitor {
  public:
	Any visitArg_list(P::Arg_listContext*) override { unhandled(); }
	Any visitStandalone_type(P::Standalone_typeContext*) override { unhandled(); }
	Any visitSimple_type(P::Simple_typeContext*) override { unhandled(); }
	Any visitVarargs_or_simple_type(P::Varargs_or_simple_typeContext*) override { unhandled(); }
	Any visitFunc_arg(P::Func_argContext*) override { unhandled(); }
	Any visitFunc_arglist(P::Func_arglistContext*) override { unhandled(); }
	Any visitFunction_type(P::Function_typeContext*) override { unhandled(); }
	Any visitMap_type(P::Map_typeContext*) override { unhandled(); }
	Any visitIterator_type(P::Iterator_typeContext*) override { unhandled(); }
	Any visitType(P::TypeContext*) override { unhandled(); }
	Any visitBoolean(P::BooleanContext*) override { unhandled(); }
	Any visitValue(P::ValueContext*) override { unhandled(); }
	Any visitActual_argument(P::Actual_argumentContext*) override { unhandled(); }
	Any visitOptional_argument(P::Optional_argumentContext*) override { unhandled(); }
	Any visitArgument(P::ArgumentContext*) override { unhandled(); }

  private:
	[[noreturn]] static void unhandled() { throw std::runtime_error("Unhandled node encountered!"); }
};

// Reports every type name that is not known through the parser, so that unknown names show up among
// its syntax errors. Only the types are checked: argument names and default values such as
// MESSAGE_PRIORITY_NORMAL are IDs too but never reach a simple_type.
class TypeCheckVisitor : public BaseVisitor {
  public:
	TypeCheckVisitor(P& parser, const ZRK_unordered_set<ZRK_string>& known_types)
		: m_parser(parser), m_known_types(known_types)
	{
	}

	Any visitArg_list(P::Arg_listContext* ctx) override { return visitChildren(ctx); }
	Any visitStandalone_type(P::Standalone_typeContext* ctx) override { return visitChildren(ctx); }
	Any visitVarargs_or_simple_type(P::Varargs_or_simple_typeContext* ctx) override { return visitChildren(ctx); }
	Any visitFunc_arg(P::Func_argContext* ctx) override { return visitChildren(ctx); }
	Any visitFunc_arglist(P::Func_arglistContext* ctx) override { return visitChildren(ctx); }
	Any visitFunction_type(P::Function_typeContext* ctx) override { return visitChildren(ctx); }
	Any visitMap_type(P::Map_typeContext* ctx) override { return visitChildren(ctx); }
	Any visitIterator_type(P::Iterator_typeContext* ctx) override { return visitChildren(ctx); }
	Any visitType(P::TypeContext* ctx) override { return visitChildren(ctx); }
	Any visitBoolean(P::BooleanContext* ctx) override { return visitChildren(ctx); }
	Any visitValue(P::ValueContext* ctx) override { return visitChildren(ctx); }
	Any visitActual_argument(P::Actual_argumentContext* ctx) override { return visitChildren(ctx); }
	Any visitOptional_argument(P::Optional_argumentContext* ctx) override { return visitChildren(ctx); }
	Any visitArgument(P::ArgumentContext* ctx) override { return visitChildren(ctx); }

	Any visitSimple_type(P::Simple_typeContext* ctx) override
	{
		auto* id = ctx->ID();
		if (id != nullptr) {
			const ZRK_string name = id->getText();
			if (m_known_types.count(name) == 0) {
				m_parser.notifyErrorListeners(id->getSymbol(), "Invalid type name <" + name + ">", nullptr);
			}
		}
		return Any();
	}

  private:
	P& m_parser;
	const ZRK_unordered_set<ZRK_string>& m_known_types;
};

// Builds the type of a type node. Where a node holds several types (alternatives, the types of a
// return list) they combine into one Alternative; a compound member contributes its inner types.
class TypeVisitor : public BaseVisitor {
  public:
	Any visitChildren(antlr4::tree::ParseTree* node) override
	{
		Any result;
		for (auto* child : node->children) {
			result = combine(std::move(result), child->accept(this));
		}
		return result;
	}

	Any visitErrorNode(antlr4::tree::ErrorNode*) override { return ade_type_info("<error type>"); }

	Any visitSimple_type(P::Simple_typeContext* ctx) override
	{
		if (ctx->NIL() != nullptr) {
			return ade_type_info("nil");
		}
		return ade_type_info(ctx->ID()->getText());
	}

	Any visitVarargs_or_simple_type(P::Varargs_or_simple_typeContext* ctx) override
	{
		ade_type_info type = take_type(visit(ctx->simple_type()));
		if (ctx->VARARGS_SPECIFIER() != nullptr) {
			return ade_type_varargs(std::move(type));
		}
		return type;
	}

	Any visitIterator_type(P::Iterator_typeContext* ctx) override
	{
		return ade_type_iterator(take_type(visit(ctx->type())));
	}

	Any visitMap_type(P::Map_typeContext* ctx) override
	{
		ade_type_info key = take_type(visit(ctx->type(0)));
		return ade_type_map(std::move(key), take_type(visit(ctx->type(1))));
	}

	Any visitFunction_type(P::Function_typeContext* ctx) override;

	// "[]" adds nothing: a list documents as its element type.
	Any visitType(P::TypeContext* ctx) override { return visitChildren(ctx); }

	Any visitStandalone_type(P::Standalone_typeContext* ctx) override
	{
		Any combined = visitChildren(ctx);
		if (ctx->COMMA().empty()) {
			return combined;
		}
		return ade_type_tuple(take_type(std::move(combined)).elements());
	}

  private:
	static void add_members(ZRK_vector<ade_type_info>& members, ade_type_info&& side)
	{
		if (side.getType() == ade_type_info_type::Simple) {
			members.push_back(std::move(side));
		} else {
			members.insert(members.end(), side.elements().begin(), side.elements().end());
		}
	}

	static Any combine(Any&& aggregate, Any&& next)
	{
		if (next.isNull()) {
			return std::move(aggregate);
		}
		if (aggregate.isNull()) {
			return std::move(next);
		}
		ZRK_vector<ade_type_info> members;
		add_members(members, take_type(std::move(aggregate)));
		add_members(members, take_type(std::move(next)));
		return ade_type_alternative(std::move(members));
	}
};

// The parameters of a function type, each type carrying the parameter's name.
class ArglistVisitor : public BaseVisitor {
  public:
	Any visitFunc_arglist(P::Func_arglistContext* ctx) override
	{
		ZRK_vector<ade_type_info> parameters;
		for (auto* child : ctx->children) {
			Any result = child->accept(this);
			if (result.isNotNull()) {
				parameters.push_back(take_type(std::move(result)));
			}
		}
		return parameters;
	}

	Any visitFunc_arg(P::Func_argContext* ctx) override
	{
		TypeVisitor types;
		ade_type_info type = take_type(types.visit(ctx->type()));
		type.setName(ctx->ID()->getText());
		return type;
	}
};

Any TypeVisitor::visitFunction_type(P::Function_typeContext* ctx)
{
	ade_type_info return_type = take_type(visit(ctx->type()));

	ArglistVisitor arglist;
	Any result = arglist.visit(ctx->func_arglist());
	ZRK_vector<std::pair<ade_type_info, ZRK_string>> parameters;
	for (auto& parameter : result.as<ZRK_vector<ade_type_info>>()) {
		ZRK_string name = parameter.getName();
		parameters.emplace_back(std::move(parameter), std::move(name));
	}
	return ade_type_function(std::move(return_type), std::move(parameters));
}

// A default value exactly as written, quotes included.
class ValueVisitor : public BaseVisitor {
  public:
	Any visitTerminal(antlr4::tree::TerminalNode* node) override { return node->getText(); }
	Any visitValue(P::ValueContext* ctx) override { return ctx->getText(); }
	Any visitBoolean(P::BooleanContext* ctx) override { return ctx->getText(); }
};

ZRK_string trim_comment(const ZRK_string& text)
{
	const char* const blanks = " \t\r\n";
	const size_t first = text.find_first_not_of(blanks);
	if (first == ZRK_string::npos) {
		return ZRK_string();
	}
	return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

class ArgumentCollectorVisitor : public BaseVisitor {
  public:
	ZRK_vector<argument_def> arguments;

	Any visitArg_list(P::Arg_listContext* ctx) override { return visitChildren(ctx); }
	Any visitArgument(P::ArgumentContext* ctx) override { return visitChildren(ctx); }

	// The chain continues inside the brackets, so everything from here on is optional.
	Any visitOptional_argument(P::Optional_argumentContext* ctx) override
	{
		m_optional = true;
		return visitChildren(ctx);
	}

	Any visitActual_argument(P::Actual_argumentContext* ctx) override
	{
		argument_def argument;
		TypeVisitor types;
		argument.type = take_type(types.visit(ctx->type()));
		if (ctx->ID() != nullptr) {
			argument.name = ctx->ID()->getText();
		}
		argument.optional = m_optional;
		if (ctx->value() != nullptr) {
			ValueVisitor values;
			argument.def_val = values.visit(ctx->value()).as<std::string>();
			argument.optional = true;
		}
		if (ctx->ARG_COMMENT() != nullptr) {
			// Without "/*" and "*/".
			const ZRK_string text = ctx->ARG_COMMENT()->getText();
			argument.comment = trim_comment(text.substr(2, text.size() - 4));
		}
		arguments.push_back(std::move(argument));

		if (ctx->argument() != nullptr) {
			visit(ctx->argument());
		}
		return Any();
	}

  private:
	bool m_optional = false;
};

// One read of a text: the generated lexer and parser with our collecting listener in place of the
// runtime's console output.
struct ParseRun {
	antlr4::ANTLRInputStream input;
	ArgumentListLexer lexer;
	antlr4::CommonTokenStream tokens;
	libs::antlr::ErrorListener errors;
	ArgumentListParser parser;

	explicit ParseRun(const ZRK_string& text) : input(text), lexer(&input), tokens(&lexer), parser(&tokens)
	{
		parser.removeErrorListeners();
		parser.addErrorListener(&errors);
	}
};

// Per error: the text, a caret line under the offending token, the message.
ZRK_string error_text(const ZRK_string& text, const ZRK_vector<libs::antlr::ErrorDiagnostic>& diagnostics)
{
	ZRK_string out;
	for (const auto& diagnostic : diagnostics) {
		out += text + "\n";
		out += ZRK_string(diagnostic.columnInLine, ' ') + "^";
		if (diagnostic.tokenLength > 1) {
			out += ZRK_string(diagnostic.tokenLength - 1, '~');
		}
		out += "\n";
		out += diagnostic.errorMessage + "\n";
	}
	return out;
}

ZRK_unordered_set<ZRK_string> to_set(const ZRK_vector<ZRK_string>& names)
{
	return ZRK_unordered_set<ZRK_string>(names.begin(), names.end());
}

} // namespace

type_spec_parser::type_spec_parser(const ZRK_vector<ZRK_string>& known_types) : m_known_types(to_set(known_types)) {}

bool type_spec_parser::parse(const ZRK_string& text)
{
	m_type = ade_type_info();
	m_error_message.clear();

	ParseRun run(text);
	auto* tree = run.parser.standalone_type();

	TypeCheckVisitor check(run.parser, m_known_types);
	check.visit(tree);
	if (!run.errors.diagnostics.empty()) {
		m_error_message = error_text(text, run.errors.diagnostics);
		return false;
	}

	TypeVisitor types;
	m_type = take_type(types.visit(tree));
	return true;
}

argument_list_parser::argument_list_parser(const ZRK_vector<ZRK_string>& known_types)
	: m_known_types(to_set(known_types))
{
}

bool argument_list_parser::parse(const ZRK_string& text)
{
	m_arg_list.clear();
	m_error_message.clear();

	ParseRun run(text);
	auto* tree = run.parser.arg_list();

	TypeCheckVisitor check(run.parser, m_known_types);
	check.visit(tree);
	if (!run.errors.diagnostics.empty()) {
		m_error_message = error_text(text, run.errors.diagnostics);
		return false;
	}

	ArgumentCollectorVisitor collector;
	collector.visit(tree);
	m_arg_list = std::move(collector.arguments);
	return true;
}

} // namespace scripting
