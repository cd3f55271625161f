// The HTML page of the scripting reference ("scripting.html"): hooks, the contents, every library
// and type with its members, the user options and the enumerations grouped by prefix. Type names,
// superclasses and enumeration names link to their entries. Texts go into the page unescaped:
// the API descriptions carry markup of their own.

#include "scripting/doc_model.h"

#include "osapi/dialogs.h"
#include "scripting/ade.h"
#include "scripting/api/objs/enum_docs.h"
#include "scripting/doc_writer_internal.h"

namespace {

using scripting::ade_type_info;
using scripting::ade_type_info_type;
using scripting::DocumentationElement;
using scripting::DocumentationElementType;
using scripting::DocumentedArgument;
using scripting::DocumentedOverload;

const char* const LUA_VERSION_TEXT = "Lua 5.1.5";

// ASCII only: bytes of other characters never belong to a constant's name.
bool is_token_char(char c)
{
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '*';
}

// Every word that starts with an enumeration group's prefix becomes a link to that group, so that
// "GR_RESIZE_*." in a description links to the resize modes with the full stop after the link.
ZRK_string link_enumerations(const ZRK_string& text)
{
	ZRK_string out;
	ZRK_string token;
	const ZRK_string scanned = text + " ";
	for (size_t i = 0; i < scanned.size(); ++i) {
		const char c = scanned[i];
		if (is_token_char(c)) {
			token += c;
			continue;
		}
		if (!token.empty()) {
			ZRK_string lookup = token;
			while (!lookup.empty() && ZRK_string("*,.)]").find(lookup.back()) != ZRK_string::npos) {
				lookup.pop_back();
			}
			const auto* group = scripting::api::get_enum_group_info(lookup.c_str());
			if (group != nullptr) {
				out += ZRK_string("<a href=\"#enum-group-") + group->key + "\">" + token + "</a>";
			} else {
				out += token;
			}
			token.clear();
		}
		if (i + 1 < scanned.size()) {
			out += c;
		}
	}
	return out;
}

const ade_type_info& element_of(const ade_type_info& type, size_t index)
{
	static const ade_type_info empty;
	return index < type.elements().size() ? type.elements()[index] : empty;
}

ZRK_string type_text(const ade_type_info& type);

ZRK_string joined_types(const ade_type_info& type, size_t first, const char* separator)
{
	ZRK_string text;
	for (size_t i = first; i < type.elements().size(); ++i) {
		if (i > first) {
			text += separator;
		}
		text += type_text(type.elements()[i]);
	}
	return text;
}

ZRK_string type_text(const ade_type_info& type)
{
	switch (type.getType()) {
	case ade_type_info_type::Empty:
		return "nothing";
	case ade_type_info_type::Simple: {
		const ZRK_string& name = type.getIdentifier();
		if (scripting::ade_is_builtin_type_name(name.c_str())) {
			return name;
		}
		return "<a href=\"#" + name + "\">" + name + "</a>";
	}
	case ade_type_info_type::Tuple:
		return joined_types(type, 0, ", ");
	case ade_type_info_type::List:
		return "{ " + type_text(element_of(type, 0)) + " ... }";
	case ade_type_info_type::Map:
		return "{ " + type_text(element_of(type, 0)) + " -> " + type_text(element_of(type, 1)) + " ... }";
	case ade_type_info_type::Iterator:
		return "iterator< " + type_text(element_of(type, 0)) + " >";
	case ade_type_info_type::Alternative:
		return joined_types(type, 0, " | ");
	case ade_type_info_type::Function: {
		ZRK_string text = "function(";
		for (size_t i = 1; i < type.elements().size(); ++i) {
			if (i > 1) {
				text += ", ";
			}
			text += type_text(type.elements()[i]) + " " + type.elements()[i].getName();
		}
		return text + ") -> " + type_text(element_of(type, 0));
	}
	case ade_type_info_type::Generic: {
		ZRK_string text = type_text(element_of(type, 0));
		if (type.elements().size() >= 2) {
			text += "<" + joined_types(type, 1, ", ") + ">";
		}
		return text;
	}
	case ade_type_info_type::Varargs:
		return type_text(element_of(type, 0)) + "...";
	}
	dialogs_report_error(LOCATION, "Unhandled type %d!", static_cast<int>(type.getType()));
	return ZRK_string();
}

ZRK_string argument_list_text(const DocumentedOverload& overload)
{
	if (!overload.text.empty()) {
		return "<i>" + link_enumerations(overload.text) + "</i>";
	}
	ZRK_string text;
	bool bracket = false;
	for (size_t i = 0; i < overload.arguments.size(); ++i) {
		const DocumentedArgument& argument = overload.arguments[i];
		if (i > 0) {
			text += ", ";
		}
		if (argument.optional && !bracket) {
			text += "[";
			bracket = true;
		}
		text += type_text(argument.type);
		if (!argument.name.empty()) {
			text += " <i>" + argument.name + "</i>";
			if (!argument.defaultValue.empty()) {
				text += " = <i>" + link_enumerations(argument.defaultValue) + "</i>";
			}
		}
		if (!argument.comment.empty()) {
			text += " (" + link_enumerations(argument.comment) + ")";
		}
	}
	if (bracket) {
		text += "]";
	}
	return text;
}

ZRK_string version_numbers(const game_version& version)
{
	return std::to_string(version.major) + "." + std::to_string(version.minor) + "." + std::to_string(version.build);
}

bool is_deprecated(const DocumentationElement& element)
{
	const game_version& v = element.deprecationVersion;
	return v.major != 0 || v.minor != 0 || v.build != 0 || v.revision != 0;
}

ZRK_string hook_deprecation_text(const scripting::HookDeprecation& deprecation)
{
	const ZRK_string version = version_numbers(deprecation.since);
	if (deprecation.hook == scripting::HookDeprecationLevel::Removed) {
		return "<br><b>Removed starting with version " + version + ".</b>\n";
	}
	if (deprecation.override_level == scripting::HookDeprecationLevel::Removed) {
		return "<br><b>Deprecated (+Override removed) starting with version " + version + ".</b>\n";
	}
	return "<br><b>Deprecated starting with version " + version + ".</b>\n";
}

class HtmlWriter {
  public:
	explicit HtmlWriter(const ScriptingReference& reference) : m_reference(reference) {}

	ZRK_string page()
	{
		const ZRK_string title =
			ZRK_string("Script Output - HCO v") + version_full_text() + " (" + m_reference.name + ")";
		m_out += "<html>\n<head>\n\t<title>" + title + "</title>\n</head>\n";
		m_out += "<body>";
		m_out += "\t<h1>" + title + "</h1>\n";

		writeHooks();
		writeContents();

		m_out += "<dl>\n";
		for (const auto& element : m_reference.elements) {
			outputMeta(*element, nullptr, nullptr);
		}
		m_out += "</dl>\n";
		m_out += "</dd>";

		writeOptions();
		writeEnumerations();
		m_out += "</dl></body></html>";
		return std::move(m_out);
	}

  private:
	void writeVariables(const ZRK_vector<scripting::HookVariableDoc>& variables)
	{
		m_out += "<dl>";
		for (const auto& variable : variables) {
			m_out += "<dt>" + type_text(variable.type) + " <i>" + text_of(variable.name) + "</i></dt>";
			m_out += "<dd><b>Description:</b> " + link_enumerations(text_of(variable.description)) + "</dd>";
		}
		m_out += "</dl>";
	}

	void writeHooks()
	{
		m_out += "<dl>";
		m_out += "<dt><h2>Conditional Hooks</h2></dt>";
		m_out += "<dd><dl>";
		m_out += "<dt><b>Conditions</b></dt>";
		for (const auto& condition : m_reference.conditions) {
			m_out += "<dd>" + condition + "</dd>";
		}
		m_out += "<dt><b>Actions</b></dt>";
		m_out += "<dd><dl>";
		for (const auto& hook : m_reference.hooks) {
			writeHook(hook);
		}
		m_out += "</dl></dd>";
		m_out += "<dt><b>Global Hook Variables:</b> (set globally independent of a specific hook)</dt>";
		writeVariables(m_reference.globalVariables);
		m_out += "</dl></dd><br />";
	}

	void writeHook(const DocumentedHook& hook)
	{
		m_out += "<dt><b>" + hook.name + "</b></dt>";
		if (hook.description.empty()) {
			return;
		}
		m_out += "<dd><b>Description:</b> " + hook.description;
		m_out += hook.overridable ? "<br><i>This hook is overridable</i>"
								  : "<br><i>This hook is <b>not</b> overridable</i>";
		if (hook.deprecation != nullptr && hook.deprecation->has_value()) {
			m_out += hook_deprecation_text(**hook.deprecation);
		}
		if (!hook.variables.empty()) {
			m_out += "<br><b>Hook Variables:</b>";
			writeVariables(hook.variables);
		}
		if (hook.conditions != nullptr && !hook.conditions->empty()) {
			m_out += "<b>Hook-specific Conditions:</b>";
			m_out += "<dl>";
			for (const auto& condition : *hook.conditions) {
				m_out += "<dt><b>" + condition.first + "</b></dt><dd><b>Description:</b> " +
					condition.second->documentation() + "</dd>";
			}
			m_out += "</dl>";
		}
		m_out += "</dd>";
	}

	void writeContents()
	{
		m_out += "<dl>";
		m_out += ZRK_string("<dd>Lua Version: ") + LUA_VERSION_TEXT + "</dd>\n";
		m_out += "<dd>";
		m_out += "<dt><b>Libraries</b></dt>\n";
		for (const auto& element : m_reference.elements) {
			if (element->type == DocumentationElementType::Library) {
				writeContentsEntry(*element);
			}
		}
		m_out += "<dt><b>Types</b></dt>\n";
		for (const auto& element : m_reference.elements) {
			if (element->type == DocumentationElementType::Class) {
				writeContentsEntry(*element);
			}
		}
		m_out += "<dt><b><a href=\"#Enumerations\">Enumerations</a></b></dt>";
		m_out += "</dl><br/><br/>";
	}

	void writeContentsEntry(const DocumentationElement& element)
	{
		if (element.name.empty() && element.shortName.empty()) {
			dialogs_report_warning(LOCATION, "Found ade_table_entry with no name or shortname");
			return;
		}
		m_out += "<dd>";
		if (!element.name.empty()) {
			m_out += "<a href=\"#" + element.name + "\">" + element.name;
			if (!element.shortName.empty()) {
				m_out += " (" + element.shortName + ")";
			}
		} else {
			m_out += "<a href=\"#" + element.shortName + "\">" + element.shortName;
		}
		m_out += "</a>";
		if (!element.description.empty()) {
			m_out += " - " + link_enumerations(element.description) + "\n";
		}
		m_out += "</dd>\n";
	}

	void writeOptions()
	{
		m_out += "<dt><b>In Game Options</b></dt>";
		// Left open: the enumerations follow inside the same list.
		m_out += "<dd><dl>";
		for (const auto& option : m_reference.options) {
			m_out += "<dt><b>" + option.title + "</b></dt>";
			m_out += "<dd><b>Key:</b> " + option.key + "</dd>";
			m_out += "<dd><b>Description:</b> " + option.description + "</dd>";
		}
	}

	void writeEnumerations()
	{
		m_out += "<dt id=\"Enumerations\"><h2>Enumerations</h2></dt>";

		ZRK_vector<ZRK_string> keys;
		ZRK_map<ZRK_string, ZRK_vector<const DocumentedEnumeration*>> groups;
		for (const auto& enumeration : m_reference.enumerations) {
			const ZRK_string key = enumeration.groupKey.empty() ? "ungrouped" : enumeration.groupKey;
			auto& members = groups[key];
			if (members.empty()) {
				keys.push_back(key);
			}
			members.push_back(&enumeration);
		}

		for (const auto& key : keys) {
			const auto& members = groups[key];
			const DocumentedEnumeration& first = *members.front();
			const ZRK_string title = first.groupTitle.empty() ? "Ungrouped Enumerations" : first.groupTitle;
			const ZRK_string description = first.groupDescription.empty()
				? "No group description found. Add a matching prefix entry to get_enum_group_info() in enums."
				: first.groupDescription;
			m_out += "<dt><h3 id=\"enum-group-" + key + "\">" + title + "</h3></dt>";
			m_out += "<dd>" + description + "</dd>";
			m_out += "<dd><dl>";
			for (const auto* member : members) {
				if (member->description.empty()) {
					m_out += "<dd><span style=\"font-size: 0.92em;\"><b>" + member->name + "</b></span></dd>";
				} else {
					m_out += "<dd><span style=\"font-size: 0.92em;\"><b>" + member->name + "</b> - " +
						member->description + "</span></dd>";
				}
			}
			m_out += "</dl></dd>";
		}
	}

	void outputMeta(const DocumentationElement& element, const DocumentationElement* parent,
		const DocumentationElement* grandparent)
	{
		if (element.name.empty() && element.shortName.empty()) {
			dialogs_report_warning(LOCATION, "Found ade_table_entry with no name or shortname");
			return;
		}

		// A nested library with an indexer (Ships with Ships[]) is written as that indexer's entry.
		const DocumentationElement* indexer = nullptr;
		if (parent != nullptr) {
			for (const auto& child : element.children) {
				if (child->name == "__indexer") {
					indexer = child.get();
					break;
				}
			}
		}

		if (indexer != nullptr) {
			outputMeta(*indexer, &element, parent);
		} else {
			m_out += "<dd><dl>";
			switch (element.type) {
			case DocumentationElementType::Library:
			case DocumentationElementType::Class:
				writeLibraryOrClass(element, parent);
				break;
			case DocumentationElementType::Function:
			case DocumentationElementType::Operator:
				writeFunction(element, parent, grandparent);
				break;
			case DocumentationElementType::Property:
				writeProperty(element);
				break;
			default:
				dialogs_report_warning(LOCATION, "Unknown type '%d' passed to ade_table_entry::OutputMeta",
					static_cast<int>(element.type));
				break;
			}
		}

		m_out += "<dd><dl>\n";
		for (const auto& child : element.children) {
			if (parent != nullptr && child->name == "__indexer") {
				continue;
			}
			outputMeta(*child, &element, parent);
		}
		m_out += "</dl></dd>\n";
		if (indexer == nullptr) {
			m_out += "<br></dl></dd>\n";
		}
	}

	void writeLibraryOrClass(const DocumentationElement& element, const DocumentationElement* parent)
	{
		if (parent == nullptr) {
			m_out += "<dt id=\"" + (element.name.empty() ? element.shortName : element.name) + "\">";
		}
		ZRK_string super_class;
		if (element.type == DocumentationElementType::Class) {
			if (const auto* type = dynamic_cast<const scripting::DocumentationElementClass*>(&element)) {
				super_class = type->superClass;
			}
		}
		const ZRK_string super_link =
			super_class.empty() ? ZRK_string() : ":<a href=\"#" + super_class + "\">" + super_class + "</a>";
		if (!element.name.empty()) {
			m_out += "<h2>" + element.name;
			if (!element.shortName.empty()) {
				m_out += " (" + element.shortName + ")";
			}
			m_out += super_link + "</h2>\n";
		} else {
			m_out += "<h2>" + element.shortName + super_link + "</h2>\n";
		}
		m_out += "</dt>\n";
		if (!element.description.empty()) {
			m_out += "<dd>" + link_enumerations(element.description) + "</dd>\n";
		}
	}

	void writeFunction(const DocumentationElement& element, const DocumentationElement* parent,
		const DocumentationElement* grandparent)
	{
		static const scripting::DocumentationElementFunction no_details;
		const auto* details = dynamic_cast<const scripting::DocumentationElementFunction*>(&element);
		if (details == nullptr) {
			details = &no_details;
		}

		const char* symbol = element.name.empty() ? nullptr : scripting::ade_operator_symbol(element.name.c_str());
		for (const auto& overload : details->overloads) {
			m_out += "<dt>";
			m_out += "<i>";
			m_out += details->returnType.getType() == ade_type_info_type::Empty ? "nil"
																				  : type_text(details->returnType);
			m_out += " </i>";
			if (symbol != nullptr) {
				if (element.name == "__indexer" && parent != nullptr && !parent->name.empty() &&
					grandparent != nullptr) {
					m_out += "<b>" + parent->name + symbol;
				} else {
					m_out += ZRK_string("<b>") + symbol;
				}
				m_out += "</b> " + argument_list_text(overload);
			} else if (!element.name.empty()) {
				m_out += "<b>" + element.name;
				if (!element.shortName.empty()) {
					const char* short_symbol = scripting::ade_operator_symbol(element.shortName.c_str());
					m_out += "(" + (short_symbol != nullptr ? ZRK_string(short_symbol) : element.shortName) + ")";
				}
				m_out += "(</b>" + argument_list_text(overload) + "<b>)</b>\n";
			} else {
				m_out += "<b>" + element.shortName + "(</b>" + argument_list_text(overload) + "<b>)</b>\n";
			}
			m_out += "</dt>\n";
		}

		if (!element.description.empty()) {
			m_out += "<dd>" + link_enumerations(element.description) + "</dd>\n";
		}
		if (is_deprecated(element)) {
			const ZRK_string version = version_numbers(element.deprecationVersion);
			if (!element.deprecationMessage.empty()) {
				m_out += "<dd><b>Deprecated starting with version " + version + ":</b> " + element.deprecationMessage +
					"</dd>\n";
			} else {
				m_out += "<dd><b>Deprecated starting with version " + version + ".</b></dd>\n";
			}
		}
		if (details->returnDocumentation.empty()) {
			m_out += "<dd><b>Returns:</b> Nothing</dd>\n";
		} else {
			m_out += "<dd><b>Returns:</b> " + link_enumerations(details->returnDocumentation) + "</dd>\n";
		}
	}

	void writeProperty(const DocumentationElement& element)
	{
		static const scripting::DocumentationElementProperty no_details;
		const auto* details = dynamic_cast<const scripting::DocumentationElementProperty*>(&element);
		if (details == nullptr) {
			details = &no_details;
		}

		m_out += "<dt>\n";
		m_out += "<i>" + type_text(details->getterType) + "</i> ";
		if (!element.name.empty()) {
			m_out += "<b>" + element.name + element.shortName + "</b>\n";
		} else {
			m_out += "<b>" + element.shortName + "</b>\n";
		}
		if (details->setterType.getType() != ade_type_info_type::Empty) {
			m_out += " = " + type_text(details->setterType);
		}
		m_out += "</dt>\n";
		if (!element.description.empty()) {
			m_out += "<dd>" + link_enumerations(element.description) + "</dd>\n";
		}
		if (!details->returnDocumentation.empty()) {
			m_out += "<dd><b>Value:</b> " + link_enumerations(details->returnDocumentation) + "</dd>\n";
		}
	}

	static ZRK_string text_of(const char* text) { return text != nullptr ? text : ""; }

	const ScriptingReference& m_reference;
	ZRK_string m_out;
};

} // namespace

void writeHtmlReference(const ScriptingReference& reference, const char* filename)
{
	HtmlWriter writer(reference);
	doc_write_file(filename, writer.page());
}
