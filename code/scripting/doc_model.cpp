#include "scripting/doc_model.h"

#include "cmdline/cmdline.h"
#include "options/Option.h"
#include "options/OptionRegistry.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "scripting/ade.h"
#include "scripting/api/objs/enum_docs.h"
#include "scripting/api/objs/enums.h"
#include "scripting/doc_writer_internal.h"
#include "scripting/scripting.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace scripting {

DocumentationElement::~DocumentationElement() = default;

const ZRK_vector<HookVariableDoc>& global_hook_variables()
{
	static const ZRK_vector<HookVariableDoc> variables = {
		{"Player", "object",
			"The player object in a mission. Does not need to be a ship (e.g. in multiplayer). Not present if not in "
			"a game play state."},
	};
	return variables;
}

namespace {

bool has_text(const char* text)
{
	return text != nullptr && *text != '\0';
}

// Converts registry entries; the parsers know the type names registered when it was made.
class ElementBuilder {
  public:
	explicit ElementBuilder(const DocumentationErrorCallback& error_callback)
		: m_error_callback(error_callback), m_types(ade_registry_get().knownTypeNames()),
		  m_arguments(ade_registry_get().knownTypeNames())
	{
	}

	std::unique_ptr<DocumentationElement> build(const ade_table_entry& entry)
	{
		if (entry.Name == nullptr && entry.ShortName == nullptr) {
			dialogs_report_warning(LOCATION, "Data entry with no name or shortname");
			return nullptr;
		}

		std::unique_ptr<DocumentationElement> element;
		switch (entry.Type) {
		case 'o':
			element = entry.HasValue ? std::make_unique<DocumentationElement>() : buildClass(entry);
			element->type = entry.HasValue ? DocumentationElementType::Library : DocumentationElementType::Class;
			break;
		case 'u':
			element = buildFunction(entry);
			break;
		case 'v':
			element = buildProperty(entry);
			break;
		default:
			HCO_ASSERT_MSG(false, "Unknown Type %c was used!", entry.Type);
			return nullptr;
		}

		if (entry.Name != nullptr) {
			element->name = entry.Name;
		}
		if (entry.ShortName != nullptr) {
			element->shortName = entry.ShortName;
		}
		if (entry.Description != nullptr) {
			element->description = entry.Description;
		}
		const game_version& deprecation = entry.DeprecationVersion;
		if (deprecation.major != 0 || deprecation.minor != 0 || deprecation.build != 0 || deprecation.revision != 0) {
			element->deprecationVersion = deprecation;
			if (entry.DeprecationMessage != nullptr) {
				element->deprecationMessage = entry.DeprecationMessage;
			}
		}

		ade_registry& registry = ade_registry_get();
		for (size_t i = 0; i < entry.NumSubentries; ++i) {
			auto child = build(registry.getEntry(entry.Subentries[i]));
			if (child) {
				element->children.push_back(std::move(child));
			}
		}
		return element;
	}

  private:
	std::unique_ptr<DocumentationElement> buildClass(const ade_table_entry& entry)
	{
		auto element = std::make_unique<DocumentationElementClass>();
		ade_registry& registry = ade_registry_get();
		if (entry.SuperClassIndex < registry.size()) {
			const char* super_name = registry.getEntry(entry.SuperClassIndex).GetName();
			if (super_name != nullptr) {
				element->superClass = super_name;
			}
		}
		return element;
	}

	std::unique_ptr<DocumentationElement> buildFunction(const ade_table_entry& entry)
	{
		auto element = std::make_unique<DocumentationElementFunction>();
		element->type = entry.Name != nullptr && ade_operator_symbol(entry.Name) != nullptr
			? DocumentationElementType::Operator
			: DocumentationElementType::Function;
		element->returnType = parseType(entry, entry.ReturnType, "(Return Type):\n");

		for (const auto& text : entry.Overloads) {
			DocumentedOverload overload;
			if (m_arguments.parse(text)) {
				// Once one argument may be left out, so may every argument after it.
				bool optional = false;
				for (const auto& parsed : m_arguments.getArgList()) {
					optional = optional || parsed.optional || !parsed.def_val.empty();
					overload.arguments.push_back(
						DocumentedArgument{parsed.type, parsed.name, parsed.def_val, optional, parsed.comment});
				}
			} else {
				m_error_callback(entry.GetFullPath() + "(Arguments):\n" + m_arguments.getErrorMessage());
				overload.text = text;
			}
			element->overloads.push_back(std::move(overload));
		}

		if (entry.ReturnDescription != nullptr) {
			element->returnDocumentation = entry.ReturnDescription;
		}
		return element;
	}

	std::unique_ptr<DocumentationElement> buildProperty(const ade_table_entry& entry)
	{
		auto element = std::make_unique<DocumentationElementProperty>();
		element->type = DocumentationElementType::Property;
		element->getterType = parseType(entry, entry.ReturnType, "(Getter Type):\n");
		if (!entry.Overloads.empty() && !entry.Overloads.front().empty()) {
			element->setterType = parseType(entry, entry.Overloads.front().c_str(), "(Setter Type):\n");
		}
		if (entry.ReturnDescription != nullptr) {
			element->returnDocumentation = entry.ReturnDescription;
		}
		return element;
	}

	// No text (or an empty one) documents no value; a text that does not parse is reported and
	// documents no value either.
	ade_type_info parseType(const ade_table_entry& entry, const char* text, const char* what)
	{
		if (!has_text(text)) {
			return ade_type_info();
		}
		if (m_types.parse(text)) {
			return m_types.getType();
		}
		m_error_callback(entry.GetFullPath() + what + m_types.getErrorMessage());
		return ade_type_info();
	}

	const DocumentationErrorCallback& m_error_callback;
	type_spec_parser m_types;
	argument_list_parser m_arguments;
};

} // namespace

std::unique_ptr<DocumentationElement> makeDocumentationElement(const ade_table_entry& entry,
	const DocumentationErrorCallback& error_callback)
{
	ElementBuilder builder(error_callback);
	return builder.build(entry);
}

} // namespace scripting

namespace {

const char* sort_name(const scripting::ade_table_entry& entry)
{
	const char* name = entry.GetName();
	return name != nullptr ? name : "";
}

void add_hooks(ScriptingReference& reference)
{
	ZRK_vector<scripting::HookBase*> hooks = scripting::HookRegistry::instance().hooks();
	std::stable_sort(hooks.begin(), hooks.end(), [](const scripting::HookBase* a, const scripting::HookBase* b) {
		return a->getHookName() < b->getHookName();
	});
	for (const scripting::HookBase* hook : hooks) {
		DocumentedHook documented;
		documented.name = hook->getHookName();
		documented.description = hook->getDescription();
		documented.variables = hook->getParameters();
		documented.conditions = &hook->getConditions();
		documented.deprecation = &hook->getDeprecation();
		documented.overridable = hook->isOverridable();
		reference.hooks.push_back(std::move(documented));
	}
}

void add_elements(ScriptingReference& reference, const scripting::DocumentationErrorCallback& error_callback)
{
	auto& registry = scripting::ade_registry_get();
	ZRK_vector<const scripting::ade_table_entry*> top_level;
	for (const auto& entry : registry._table_entries) {
		if (entry.ParentIndex == scripting::Object_type_none) {
			top_level.push_back(&entry);
		}
	}
	// Libraries before object types; within each, by name without regard to case.
	std::stable_sort(top_level.begin(), top_level.end(),
		[](const scripting::ade_table_entry* a, const scripting::ade_table_entry* b) {
			if (a->HasValue != b->HasValue) {
				return a->HasValue;
			}
			return strcasecmp(sort_name(*a), sort_name(*b)) < 0;
		});

	for (const auto* entry : top_level) {
		auto element = scripting::makeDocumentationElement(*entry, error_callback);
		if (element) {
			reference.elements.push_back(std::move(element));
		}
	}
}

void add_enumerations(ScriptingReference& reference)
{
	using namespace scripting::api;
	for (size_t i = 0; i < Num_enum_definitions; ++i) {
		const enum_definition& row = Enum_definitions[i];
		if (Deprecated_enumerations.count(row.name) != 0) {
			continue;
		}
		DocumentedEnumeration enumeration;
		enumeration.name = row.name;
		enumeration.value = row.index;
		if (const enum_group_info* group = get_enum_group_info(row.name)) {
			enumeration.groupKey = group->key;
			enumeration.groupTitle = group->title;
			enumeration.groupDescription = group->description;
		} else {
			dialogs_report_warning(LOCATION,
				"Enumeration '%s' has no group entry in Enum_groups. Add a matching prefix entry to "
				"get_enum_group_info().",
				row.name);
		}
		if (const char* description = enum_description(enumeration.name)) {
			enumeration.description = description;
		}
		reference.enumerations.push_back(std::move(enumeration));
	}
}

void add_options(ScriptingReference& reference)
{
	for (const auto& option : options::OptionRegistry::instance().getOptions()) {
		reference.options.push_back(DocumentedOption{option->getTitle(), option->getDescription(), option->getConfigKey()});
	}
}

void log_parse_error(const ZRK_string& text)
{
	outwnd_log("Scripting documentation: Error while parsing\n%s(This is only relevant for coders)\n\n", text.c_str());
}

} // namespace

ScriptingReference buildScriptingReference(const scripting::DocumentationErrorCallback& error_callback)
{
	ScriptingReference reference;
	reference.name = Script_system.name();
	reference.conditions = globalConditionNames();
	reference.globalVariables = scripting::global_hook_variables();
	add_hooks(reference);
	add_elements(reference, error_callback);
	add_enumerations(reference);
	add_options(reference);
	return reference;
}

void script_output_documentation()
{
	if (!Cmdline_output_scripting && !Cmdline_output_script_json && !Cmdline_output_script_lua) {
		return;
	}
	const ScriptingReference reference = buildScriptingReference(&log_parse_error);
	if (Cmdline_output_scripting) {
		outwnd_log("SCRIPTING: Outputting scripting metadata...\n");
		writeHtmlReference(reference, "scripting.html");
	}
	if (Cmdline_output_script_json) {
		outwnd_log("SCRIPTING: Outputting scripting metadata in JSON format...\n");
		writeJsonReference(reference, "scripting.json");
	}
	if (Cmdline_output_script_lua) {
		outwnd_log("SCRIPTING: Outputting scripting metadata in LUA Stub format...\n");
		writeLuaStub(reference, "scripting.lua");
	}
}

bool doc_write_file(const char* filename, const ZRK_string& text)
{
	const ZRK_string temporary = ZRK_string(filename) + ".tmp";
	FILE* file = fopen(temporary.c_str(), "wb");
	if (file == nullptr) {
		return false;
	}
	const bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
	const bool closed = fclose(file) == 0;
	if (!written || !closed || rename(temporary.c_str(), filename) != 0) {
		remove(temporary.c_str());
		return false;
	}
	return true;
}
