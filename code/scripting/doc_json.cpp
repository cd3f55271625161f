// The JSON form of the scripting reference ("scripting.json"): the same hooks, API elements,
// enumerations and options as the HTML page, without markup, for tools and editors to read.

#include "scripting/doc_model.h"

#include "libs/jansson.h"
#include "osapi/dialogs.h"
#include "scripting/doc_writer_internal.h"

#include <jansson.h>

namespace {

using scripting::ade_type_info;
using scripting::ade_type_info_type;
using scripting::DocumentationElement;
using scripting::DocumentationElementType;
using scripting::DocumentedOverload;

// Bumped whenever the document's layout changes in a way readers must know about.
constexpr int DOCUMENT_VERSION = 2;

// Null for a text that is not valid UTF-8; the setters below then leave the key or item out.
json_t* string_value(const ZRK_string& text)
{
	return json_stringn(text.data(), text.size());
}

void set(json_t* object, const char* key, json_t* value)
{
	if (value != nullptr) {
		json_object_set_new(object, key, value);
	}
}

void append(json_t* array, json_t* value)
{
	if (value != nullptr) {
		json_array_append_new(array, value);
	}
}

const ade_type_info& element_of(const ade_type_info& type, size_t index)
{
	static const ade_type_info empty;
	return index < type.elements().size() ? type.elements()[index] : empty;
}

json_t* type_value(const ade_type_info& type);

json_t* type_list(const ade_type_info& type, size_t first)
{
	json_t* list = json_array();
	for (size_t i = first; i < type.elements().size(); ++i) {
		append(list, type_value(type.elements()[i]));
	}
	return list;
}

json_t* typed_object(const char* kind)
{
	json_t* object = json_object();
	set(object, "type", json_string(kind));
	return object;
}

json_t* type_value(const ade_type_info& type)
{
	switch (type.getType()) {
	case ade_type_info_type::Empty:
		return json_string("void");
	case ade_type_info_type::Simple:
		return string_value(type.getIdentifier());
	case ade_type_info_type::Tuple: {
		json_t* object = typed_object("tuple");
		set(object, "elements", type_list(type, 0));
		return object;
	}
	case ade_type_info_type::List: {
		json_t* object = typed_object("list");
		set(object, "element", type_value(element_of(type, 0)));
		return object;
	}
	case ade_type_info_type::Map: {
		json_t* object = typed_object("map");
		set(object, "key", type_value(element_of(type, 0)));
		set(object, "value", type_value(element_of(type, 1)));
		return object;
	}
	case ade_type_info_type::Iterator: {
		json_t* object = typed_object("iterator");
		set(object, "element", type_value(element_of(type, 0)));
		return object;
	}
	case ade_type_info_type::Alternative: {
		json_t* object = typed_object("alternative");
		set(object, "elements", type_list(type, 0));
		return object;
	}
	case ade_type_info_type::Function: {
		json_t* object = typed_object("function");
		set(object, "returnType", type_value(element_of(type, 0)));
		json_t* parameters = json_array();
		for (size_t i = 1; i < type.elements().size(); ++i) {
			json_t* parameter = json_object();
			set(parameter, "name", string_value(type.elements()[i].getName()));
			set(parameter, "type", type_value(type.elements()[i]));
			append(parameters, parameter);
		}
		set(object, "parameters", parameters);
		return object;
	}
	case ade_type_info_type::Generic: {
		json_t* object = typed_object("generic");
		set(object, "baseType", type_value(element_of(type, 0)));
		set(object, "parameters", type_list(type, 1));
		return object;
	}
	case ade_type_info_type::Varargs: {
		json_t* object = typed_object("varargs");
		set(object, "baseType", type_value(element_of(type, 0)));
		return object;
	}
	}
	dialogs_report_error(LOCATION, "Unknown type type %d!", static_cast<int>(type.getType()));
	return nullptr;
}

json_t* variable_list(const ZRK_vector<scripting::HookVariableDoc>& variables)
{
	json_t* list = json_array();
	for (const auto& variable : variables) {
		json_t* object = json_object();
		set(object, "name", string_value(variable.name != nullptr ? variable.name : ""));
		set(object, "description", string_value(variable.description != nullptr ? variable.description : ""));
		set(object, "type", type_value(variable.type));
		append(list, object);
	}
	return list;
}

json_t* hook_value(const DocumentedHook& hook)
{
	json_t* object = json_object();
	set(object, "name", string_value(hook.name));
	set(object, "description", string_value(hook.description));
	set(object, "hookVars", variable_list(hook.variables));
	json_t* conditions = json_array();
	if (hook.conditions != nullptr) {
		for (const auto& condition : *hook.conditions) {
			json_t* entry = json_object();
			set(entry, "name", string_value(condition.first));
			set(entry, "description", string_value(condition.second->documentation()));
			append(conditions, entry);
		}
	}
	set(object, "conditions", conditions);
	set(object, "overridable", json_boolean(hook.overridable));
	return object;
}

const char* kind_name(DocumentationElementType type)
{
	switch (type) {
	case DocumentationElementType::Library:
		return "library";
	case DocumentationElementType::Class:
		return "class";
	case DocumentationElementType::Function:
		return "function";
	case DocumentationElementType::Operator:
		return "operator";
	case DocumentationElementType::Property:
		return "property";
	}
	return "unknown";
}

json_t* argument_list(const DocumentedOverload& overload)
{
	json_t* list = json_array();
	for (const auto& argument : overload.arguments) {
		json_t* object = json_object();
		set(object, "type", type_value(argument.type));
		set(object, "name", string_value(argument.name));
		set(object, "default", string_value(argument.defaultValue));
		set(object, "optional", json_boolean(argument.optional));
		set(object, "description", string_value(argument.comment));
		append(list, object);
	}
	return list;
}

// A single unparsed overload is the plain text; otherwise one item per overload.
json_t* parameters_value(const scripting::DocumentationElementFunction& function)
{
	if (function.overloads.size() == 1 && !function.overloads.front().text.empty()) {
		return string_value(function.overloads.front().text);
	}
	json_t* list = json_array();
	for (const auto& overload : function.overloads) {
		append(list, overload.text.empty() ? argument_list(overload) : string_value(overload.text));
	}
	return list;
}

json_t* element_value(const DocumentationElement& element)
{
	json_t* object = json_object();
	set(object, "name", string_value(element.name));
	set(object, "shortName", string_value(element.shortName));
	set(object, "description", string_value(element.description));
	set(object, "type", json_string(kind_name(element.type)));

	if (const auto* type = dynamic_cast<const scripting::DocumentationElementClass*>(&element)) {
		set(object, "superClass", string_value(type->superClass));
	} else if (const auto* function = dynamic_cast<const scripting::DocumentationElementFunction*>(&element)) {
		set(object, "returnType", type_value(function->returnType));
		set(object, "returnDocumentation", string_value(function->returnDocumentation));
		set(object, "parameters", parameters_value(*function));
	} else if (const auto* property = dynamic_cast<const scripting::DocumentationElementProperty*>(&element)) {
		set(object, "getterType", type_value(property->getterType));
		set(object, "setterType", type_value(property->setterType));
		set(object, "returnDocumentation", string_value(property->returnDocumentation));
	}

	json_t* children = json_array();
	for (const auto& child : element.children) {
		append(children, element_value(*child));
	}
	set(object, "children", children);
	return object;
}

json_t* reference_value(const ScriptingReference& reference)
{
	json_t* root = json_object();
	set(root, "version", json_integer(DOCUMENT_VERSION));

	json_t* actions = json_array();
	for (const auto& hook : reference.hooks) {
		append(actions, hook_value(hook));
	}
	set(root, "actions", actions);

	json_t* conditions = json_array();
	for (const auto& condition : reference.conditions) {
		append(conditions, string_value(condition));
	}
	set(root, "conditions", conditions);

	json_t* options = json_array();
	for (const auto& option : reference.options) {
		json_t* object = json_object();
		set(object, "title", string_value(option.title));
		set(object, "key", string_value(option.key));
		set(object, "description", string_value(option.description));
		append(options, object);
	}
	set(root, "options", options);

	json_t* enums = json_object();
	for (const auto& enumeration : reference.enumerations) {
		// jansson takes keys as UTF-8 and refuses others; such a constant is left out.
		json_object_set_new(enums, enumeration.name.c_str(), json_integer(enumeration.value));
	}
	set(root, "enums", enums);

	set(root, "globalVars", variable_list(reference.globalVariables));

	json_t* elements = json_array();
	for (const auto& element : reference.elements) {
		append(elements, element_value(*element));
	}
	set(root, "elements", elements);
	return root;
}

} // namespace

void writeJsonReference(const ScriptingReference& reference, const char* filename)
{
	json_t* root = reference_value(reference);
	const ZRK_string text = json_dump_to_string(root, JSON_SORT_KEYS | JSON_INDENT(2));
	json_decref(root);
	doc_write_file(filename, text);
}
