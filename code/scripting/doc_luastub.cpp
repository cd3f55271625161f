// The Lua annotation stub of the scripting reference ("scripting.lua"): a file that a Lua language
// server reads for completion and type checks. Libraries become classes bound to their short
// names, array-like nested libraries become array fields, functions become fields of function
// type, operators operator annotations, function-typed values named aliases, and hook variables
// optional fields of the hook-variable library. Nothing in it is meant to run.

#include "scripting/doc_model.h"

#include "osapi/dialogs.h"
#include "scripting/doc_writer_internal.h"

#include <cstring>
#include <regex>
#include <strings.h>

namespace {

using scripting::ade_type_info;
using scripting::ade_type_info_type;
using scripting::DocumentationElement;
using scripting::DocumentationElementType;

const char* const LUA_VERSION_TEXT = "Lua 5.1.5";

// The metamethods a language server understands as operators; other "__" names are left out.
const char* const OPERATOR_METAMETHODS[] = {"__unm", "__bnot", "__len", "__add", "__sub", "__mul", "__div", "__mod",
	"__pow", "__idiv", "__band", "__bor", "__bxor", "__shl", "__shr", "__concat", "__call", "__indexer"};

// Handles of world objects: their classes derive from object in the stub.
const char* const OBJECT_CLASSES[] = {"asteroid", "debris", "fireball", "ship", "waypoint", "weapon"};

const char* const LUA_RESERVED_WORDS[] = {"and", "break", "do", "else", "elseif", "end", "false", "for", "function",
	"if", "in", "local", "nil", "not", "or", "repeat", "return", "then", "true", "until", "while"};

template <size_t N>
bool one_of_nocase(const ZRK_string& text, const char* const (&names)[N])
{
	for (const char* name : names) {
		if (strcasecmp(text.c_str(), name) == 0) {
			return true;
		}
	}
	return false;
}

ZRK_string flattened(ZRK_string text)
{
	for (char& c : text) {
		if (c == '\r' || c == '\n') {
			c = ' ';
		}
	}
	return text;
}

ZRK_string keyword_safe(const ZRK_string& name)
{
	return one_of_nocase(name, LUA_RESERVED_WORDS) ? name + "Val" : name;
}

// "?" for values the description says may be nil.
const char* optional_marker(const DocumentationElement& element)
{
	const ZRK_string& text = element.description;
	return text.find("or nil") != ZRK_string::npos || text.find("nil if") != ZRK_string::npos ? "?" : "";
}

bool begins_with(const ZRK_string& text, const char* prefix)
{
	return text.compare(0, strlen(prefix), prefix) == 0;
}

const ade_type_info& element_of(const ade_type_info& type, size_t index)
{
	static const ade_type_info empty;
	return index < type.elements().size() ? type.elements()[index] : empty;
}

const ZRK_string& display_name(const DocumentationElement& element)
{
	return element.name.empty() ? element.shortName : element.name;
}

// A library without short name whose first member is an indexer or a length: it is an array of
// its parent rather than a class of its own (Mission.Ships).
bool is_collection(const DocumentationElement& element)
{
	if (element.type != DocumentationElementType::Library || !element.shortName.empty() ||
		element.children.empty()) {
		return false;
	}
	const ZRK_string& first = element.children.front()->name;
	return strcasecmp(first.c_str(), "__indexer") == 0 || strcasecmp(first.c_str(), "__len") == 0;
}

const char* const JSON_MODULE_TEXT =
	"-- The JSON module for Lua (dkjson) that comes with the engine: encoding and decoding of JSON text.\n"
	"-- Load it in a script with: local json = require(\"dkjson\")\n"
	"--- @class json\n"
	"--- @field encode json_encode\n"
	"--- @field decode json_decode\n"
	"--- @field use_lpeg json_use_lpeg\n"
	"--- @field quotestring json_quote_string\n"
	"--- @field addnewline json_addnewline\n"
	"--- @field encodeexception json_encodeexception\n"
	"json = {}\n\n"
	"--- Encodes a Lua value as JSON text.\n"
	"---- value: any - the value to encode: a table, string, number, boolean or nil\n"
	"---- state: table (optional) - encoder options such as indent, keyorder and exception\n"
	"--- @return string - the JSON text\n"
	"--- @alias json_encode fun(value: any, state?: table): string\n\n"
	"--- Decodes JSON text into a Lua value.\n"
	"---- jsonString: string - the JSON text\n"
	"---- pos: number (optional) - the position at which reading starts, 1 by default\n"
	"---- nullval: any (optional) - the value that stands for JSON null, nil by default\n"
	"---- ...: table (optional) - the metatables given to decoded objects and arrays\n"
	"--- @return any - the decoded value, or nil when the text could not be decoded\n"
	"--- @return number - the position after the decoded value\n"
	"--- @return string - the error message when the text could not be decoded\n"
	"--- @alias json_decode fun(jsonString: string, pos?: number, nullval?: any, ...?: table): any, number, string\n\n"
	"--- Switches decoding to the LPeg-based decoder, which needs the LPeg library.\n"
	"--- @return table - the module itself\n"
	"--- @alias json_use_lpeg fun(): table\n\n"
	"--- Quotes a text for JSON, escaping the characters that need it.\n"
	"---- value: string - the text to quote\n"
	"--- @return string - the quoted text\n"
	"--- @alias json_quote_string fun(value: string): string\n\n"
	"--- Starts a new line in the output when indenting; for custom encoding functions.\n"
	"---- state: table - the encoder state handed to the custom function\n"
	"--- @return nil\n"
	"--- @alias json_addnewline fun(state: table): nil\n\n"
	"--- An exception handler for encode that writes the error message into the output instead of failing.\n"
	"---- reason: string - why the value could not be encoded\n"
	"---- value: any - the value that could not be encoded\n"
	"---- state: table - the encoder state\n"
	"---- defaultmessage: string - the message encode would raise\n"
	"--- @return string - the text written in place of the value\n"
	"--- @alias json_encodeexception fun(reason: string, value: any, state: table, defaultmessage: string): string\n";

class LuaStubWriter {
  public:
	explicit LuaStubWriter(const ScriptingReference& reference) : m_reference(reference) {}

	ZRK_string file()
	{
		m_out += "-- Lua Stub File\n";
		m_out += ZRK_string("-- Generated for HCO v") + version_full_text() + " (" + m_reference.name + ")\n\n";
		m_out += ZRK_string("-- Lua Version: ") + LUA_VERSION_TEXT + "\n";
		m_out += "---@meta\n";

		collectHookVariables();

		for (const auto& element : m_reference.elements) {
			if (element->type == DocumentationElementType::Class) {
				outputMeta(*element, {});
			}
		}
		for (const auto& element : m_reference.elements) {
			if (element->type != DocumentationElementType::Class) {
				outputMeta(*element, {});
			}
		}
		m_out += "\n";

		m_out += "\n-- Aliases help with nested function calls in the above pseudo classes";
		for (const auto& alias : m_aliases) {
			m_out += "\n--- @alias " + alias.first + " " + alias.second;
		}
		m_out += "\n\n";

		writeEnumerations();

		m_out += "\n";
		m_out += JSON_MODULE_TEXT;
		m_out += "\n";
		return std::move(m_out);
	}

  private:
	using Parents = ZRK_vector<const DocumentationElement*>;

	void collectHookVariables()
	{
		for (const auto& hook : m_reference.hooks) {
			if (hook.description.empty()) {
				continue;
			}
			for (const auto& variable : hook.variables) {
				const ZRK_string name = variable.name != nullptr ? variable.name : "";
				bool known = false;
				for (const auto& field : m_hook_fields) {
					known = known || field.first == name;
				}
				if (!known) {
					m_hook_fields.emplace_back(name, variable.type.getIdentifier());
				}
			}
		}
	}

	void writeEnumerations()
	{
		m_out += "-- Enumerations\n";
		ZRK_string previous_key;
		for (const auto& enumeration : m_reference.enumerations) {
			if (enumeration.groupKey != previous_key) {
				m_out += "\n--- " + enumeration.groupTitle + ": " + enumeration.groupDescription + "\n";
				previous_key = enumeration.groupKey;
			}
			if (!enumeration.description.empty()) {
				m_out += "--- " + enumeration.description + "\n";
			}
			m_out += "--- @const " + enumeration.name + "\n";
			m_out += enumeration.name + " = enumeration\n";
		}
	}

	void outputMeta(const DocumentationElement& element, const Parents& parents)
	{
		if (element.name.empty() && element.shortName.empty()) {
			dialogs_report_warning(LOCATION, "Found ade_table_entry with no name or shortname");
			return;
		}
		Parents inner = parents;
		inner.push_back(&element);
		const bool collection = is_collection(element);

		// Nested libraries are written (and assigned) before the class of their parent.
		for (const auto& child : element.children) {
			if (child->type == DocumentationElementType::Library && !is_collection(*child)) {
				outputMeta(*child, inner);
			}
		}

		switch (element.type) {
		case DocumentationElementType::Library:
			writeLibrary(element, collection);
			break;
		case DocumentationElementType::Class:
			writeClass(element);
			break;
		case DocumentationElementType::Function:
		case DocumentationElementType::Operator:
			writeFunction(element, parents);
			break;
		case DocumentationElementType::Property:
			writeProperty(element);
			break;
		default:
			dialogs_report_warning(LOCATION, "Unknown type '%d' passed to ade_table_entry::OutputMeta",
				static_cast<int>(element.type));
			break;
		}

		if (!collection) {
			for (const auto& child : element.children) {
				if (child->type != DocumentationElementType::Library || is_collection(*child)) {
					outputMeta(*child, inner);
				}
			}
		}

		if (element.name == "HookVariables") {
			writeHookVariableFields();
		}

		if (element.type == DocumentationElementType::Library && !collection) {
			ZRK_string prefix;
			for (const auto* parent : parents) {
				prefix += (parent->shortName.empty() ? parent->name : parent->shortName) + ".";
			}
			m_out += "\n" + prefix + (element.shortName.empty() ? element.name : element.shortName) + " = {}";
		}
	}

	void writeHookVariableFields()
	{
		static const std::regex function_type(R"(function\((.*?)\s(\w+)\)\s->\s(.+))", std::regex::ECMAScript);
		for (const auto& field : m_hook_fields) {
			ZRK_string type = field.second;
			std::smatch match;
			if (type.size() > 7 && type.find("function") != ZRK_string::npos &&
				std::regex_match(type, match, function_type)) {
				type = "fun(" + match[2].str() + ": " + match[1].str() + "): " + match[3].str();
			}
			m_out += "\n--- @field " + field.first + "? " + type;
		}
	}

	void writeLibrary(const DocumentationElement& element, bool collection)
	{
		if (collection) {
			const DocumentationElement& member = *element.children.front();
			m_out += "\n--- @field " + element.name + " " + luaType(returnTypeOf(member), "") + "[] # " +
				flattened(member.description) + " - " + flattened(returnDocumentationOf(member));
			return;
		}
		m_out += "\n\n--- " + display_name(element) + ": " + flattened(element.description);
		m_out += "\n--- @class " + display_name(element);
	}

	void writeClass(const DocumentationElement& element)
	{
		const char* suffix = "";
		if (one_of_nocase(element.name, OBJECT_CLASSES)) {
			suffix = " : object";
		} else if (element.name == "enumeration") {
			suffix = " : integer";
		}
		m_out += "\n\n-- " + element.name + ": " + flattened(element.description);
		m_out += "\n" + element.name + " = {}";
		m_out += "\n--- @class " + element.name + suffix;
	}

	void writeProperty(const DocumentationElement& element)
	{
		static const scripting::DocumentationElementProperty no_details;
		const auto* details = dynamic_cast<const scripting::DocumentationElementProperty*>(&element);
		if (details == nullptr) {
			details = &no_details;
		}
		m_out += "\n--- @field " + display_name(element) + optional_marker(element) + " ";
		m_out += luaType(details->getterType, "");
		if (!details->returnDocumentation.empty()) {
			m_out += " # " + flattened(details->returnDocumentation) + ", ";
		}
		writeDeprecation(element);
		m_out += " " + (element.description.empty() ? ZRK_string("No description available.")
													  : flattened(element.description));
	}

	void writeFunction(const DocumentationElement& element, const Parents& parents)
	{
		static const scripting::DocumentationElementFunction no_details;
		const auto* details = dynamic_cast<const scripting::DocumentationElementFunction*>(&element);
		if (details == nullptr) {
			details = &no_details;
		}
		const ZRK_string& name = display_name(element);
		const bool is_operator = name.size() >= 2 && begins_with(name, "__");
		if (is_operator && !one_of_nocase(name, OPERATOR_METAMETHODS)) {
			return;
		}
		const bool indexer = name == "__indexer";
		// Members of a type are called with the object first; functions of a library are not.
		const bool method = parents.empty() || parents.back()->type != DocumentationElementType::Library;

		for (const auto& overload : details->overloads) {
			if (is_operator) {
				m_out += indexer ? ZRK_string("\n--- @field [") : "\n--- @operator " + name.substr(2) + "(";
				if (!overload.arguments.empty()) {
					m_out += luaType(overload.arguments.front().type, "");
				}
			} else {
				m_out += "\n--- @field " + name + " fun(";
				int position = 1;
				if (method) {
					m_out += "self: self";
					position = 2;
				}
				for (const auto& argument : overload.arguments) {
					if (position > 1) {
						m_out += ", ";
					}
					ZRK_string argument_name =
						argument.name.empty() ? "param" + std::to_string(position) : argument.name;
					argument_name = keyword_safe(argument_name);
					if (argument.optional) {
						argument_name += "?";
					}
					if (argument.type.getType() == ade_type_info_type::Varargs) {
						argument_name = "...";
					}
					m_out += argument_name + ": ";
					m_out += luaType(argument.type, argument_name);
					++position;
				}
			}
			m_out += indexer ? "] " : "): ";
			m_out += luaType(details->returnType, "");
			m_out += optional_marker(element);
			writeDeprecation(element);
			if (!element.description.empty()) {
				m_out += " # " + flattened(element.description);
			}
		}
	}

	void writeDeprecation(const DocumentationElement& element)
	{
		if (!element.deprecationMessage.empty()) {
			m_out += " # DEPRECATED " + version_to_string(element.deprecationVersion) + ": " +
				flattened(element.deprecationMessage) + " -- ";
		}
	}

	static const ade_type_info& returnTypeOf(const DocumentationElement& element)
	{
		static const ade_type_info empty;
		if (const auto* function = dynamic_cast<const scripting::DocumentationElementFunction*>(&element)) {
			return function->returnType;
		}
		return empty;
	}

	static const ZRK_string& returnDocumentationOf(const DocumentationElement& element)
	{
		static const ZRK_string empty;
		if (const auto* function = dynamic_cast<const scripting::DocumentationElementFunction*>(&element)) {
			return function->returnDocumentation;
		}
		if (const auto* property = dynamic_cast<const scripting::DocumentationElementProperty*>(&element)) {
			return property->returnDocumentation;
		}
		return empty;
	}

	ZRK_string joinedTypes(const ade_type_info& type, size_t first, const char* separator)
	{
		ZRK_string text;
		for (size_t i = first; i < type.elements().size(); ++i) {
			if (i > first) {
				text += separator;
			}
			text += luaType(type.elements()[i], "");
		}
		return text;
	}

	// The hint names the value the type belongs to; it names the alias of a function type.
	ZRK_string luaType(const ade_type_info& type, const ZRK_string& hint)
	{
		switch (type.getType()) {
		case ade_type_info_type::Empty:
			return "nil";
		case ade_type_info_type::Simple:
			return strcasecmp(type.getIdentifier().c_str(), "void") == 0 ? "nil" : type.getIdentifier();
		case ade_type_info_type::Tuple:
			return joinedTypes(type, 0, ", ");
		case ade_type_info_type::List:
			return "{ " + luaType(element_of(type, 0), "") + " ... }";
		case ade_type_info_type::Map:
			if (type.elements().size() == 2) {
				// Two statements: the key's aliases are made before the value's.
				const ZRK_string key = luaType(type.elements()[0], "");
				return "table<" + key + ", " + luaType(type.elements()[1], "") + ">";
			}
			return "table";
		case ade_type_info_type::Iterator:
			return luaType(element_of(type, 0), "") + "[]";
		case ade_type_info_type::Alternative:
			return joinedTypes(type, 0, " | ");
		case ade_type_info_type::Function:
			return functionAlias(type, hint);
		case ade_type_info_type::Generic: {
			ZRK_string text = luaType(element_of(type, 0), "");
			if (type.elements().size() >= 2) {
				text += "<" + joinedTypes(type, 1, ", ") + ">";
			}
			return text;
		}
		case ade_type_info_type::Varargs:
			return luaType(element_of(type, 0), "");
		}
		dialogs_report_error(LOCATION, "Unhandled type %d!", static_cast<int>(type.getType()));
		return ZRK_string();
	}

	// Function types are written as named aliases; equal signatures share one alias.
	ZRK_string functionAlias(const ade_type_info& type, const ZRK_string& hint)
	{
		ZRK_string name = hint.empty() || begins_with(hint, "param") ? ZRK_string("aliasFunc") : hint;
		for (char& c : name) {
			if (c == '?') {
				c = '_';
			}
		}

		ZRK_string signature = "fun(";
		for (size_t i = 1; i < type.elements().size(); ++i) {
			if (i > 1) {
				signature += ", ";
			}
			const ade_type_info& parameter = type.elements()[i];
			signature += parameter.getName().empty() ? "param" + std::to_string(i) : keyword_safe(parameter.getName());
			signature += ": " + luaType(parameter, "");
		}
		signature += "): " + luaType(element_of(type, 0), "");

		bool name_taken = false;
		for (const auto& alias : m_aliases) {
			if (alias.second == signature) {
				return alias.first;
			}
			name_taken = name_taken || alias.first == name;
		}
		if (name_taken) {
			name += "_" + std::to_string(m_alias_counter++);
		}
		m_aliases.emplace_back(name, signature);
		return name;
	}

	const ScriptingReference& m_reference;
	ZRK_string m_out;
	ZRK_vector<std::pair<ZRK_string, ZRK_string>> m_hook_fields;
	ZRK_vector<std::pair<ZRK_string, ZRK_string>> m_aliases;
	// Suffix of the next alias whose name is already taken; per file, so that the same reference
	// always gives the same file.
	int m_alias_counter = 1;
};

} // namespace

void writeLuaStub(const ScriptingReference& reference, const char* filename)
{
	LuaStubWriter writer(reference);
	doc_write_file(filename, writer.file());
}
