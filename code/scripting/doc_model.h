#pragma once
// The scripting reference: one snapshot of everything scripts can use (global hook conditions,
// hooks, the API tree, enumeration constants, user options), gathered on request at start-up and
// turned by the writers into an HTML page, a JSON document and a Lua annotation stub.

#include "globalincs/types.h"
#include "globalincs/version.h"
#include "scripting/ade_doc.h"
#include "scripting/hook_api.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace scripting {

struct ade_table_entry;

enum class DocumentationElementType : int32_t {
	Library = 1,
	Class = 2,
	Function = 3,
	Operator = 4,
	Property = 5,
};

class DocumentationElement {
  public:
	virtual ~DocumentationElement();

	// Any value outside the enumerators is written as an unknown kind.
	DocumentationElementType type = DocumentationElementType::Library;
	// Either may be empty, never both.
	ZRK_string name;
	ZRK_string shortName;
	ZRK_string description;
	// All zero when the entry is not deprecated.
	game_version deprecationVersion;
	ZRK_string deprecationMessage;
	ZRK_vector<std::unique_ptr<DocumentationElement>> children;
};

class DocumentationElementClass : public DocumentationElement {
  public:
	// The name of the type this one derives from; empty when none.
	ZRK_string superClass;
};

struct DocumentedArgument {
	ade_type_info type;
	ZRK_string name;
	ZRK_string defaultValue;
	bool optional = false;
	ZRK_string comment;
};

// One way of calling a function.
struct DocumentedOverload {
	// The argument text as registered, kept only when it could not be parsed.
	ZRK_string text;
	ZRK_vector<DocumentedArgument> arguments;
};

// Functions and operators.
class DocumentationElementFunction : public DocumentationElement {
  public:
	ade_type_info returnType;
	ZRK_vector<DocumentedOverload> overloads;
	ZRK_string returnDocumentation;
};

class DocumentationElementProperty : public DocumentationElement {
  public:
	ade_type_info getterType;
	// Empty when the property cannot be assigned.
	ade_type_info setterType;
	ZRK_string returnDocumentation;
};

// Called with one text per type or argument list that could not be parsed.
using DocumentationErrorCallback = std::function<void(const ZRK_string&)>;

// The element of one registry entry and, recursively, of its members; null for an entry without
// any name or of an unknown kind.
std::unique_ptr<DocumentationElement> makeDocumentationElement(const ade_table_entry& entry,
	const DocumentationErrorCallback& error_callback);

// The variables every hook's actions can read, whichever hook runs.
const ZRK_vector<HookVariableDoc>& global_hook_variables();

} // namespace scripting

struct DocumentedHook {
	ZRK_string name;
	ZRK_string description;
	ZRK_vector<scripting::HookVariableDoc> variables;
	// Owned by the hook, which lives for the whole run; the snapshot must not outlive it.
	const scripting::condition_registry* conditions = nullptr;
	const std::optional<scripting::HookDeprecation>* deprecation = nullptr;
	bool overridable = false;
};

struct DocumentedEnumeration {
	ZRK_string name;
	int32_t value = 0;
	// Empty when no group matches the name.
	ZRK_string groupKey;
	ZRK_string groupTitle;
	ZRK_string groupDescription;
	ZRK_string description;
};

struct DocumentedOption {
	ZRK_string title;
	ZRK_string description;
	ZRK_string key;
};

struct ScriptingReference {
	ZRK_string name;
	ZRK_vector<ZRK_string> conditions;
	ZRK_vector<scripting::HookVariableDoc> globalVariables;
	// Sorted by name.
	ZRK_vector<DocumentedHook> hooks;
	// Libraries first, then object types, each sorted by name without regard to case.
	ZRK_vector<std::unique_ptr<scripting::DocumentationElement>> elements;
	ZRK_vector<DocumentedEnumeration> enumerations;
	ZRK_vector<DocumentedOption> options;
};

ScriptingReference buildScriptingReference(const scripting::DocumentationErrorCallback& error_callback);

// The writers: each writes one file under the given name, relative to the current directory.
// A file that cannot be written is left as it was, without a message.
void writeHtmlReference(const ScriptingReference& reference, const char* filename);
void writeJsonReference(const ScriptingReference& reference, const char* filename);
void writeLuaStub(const ScriptingReference& reference, const char* filename);

// Builds the requested reference documents during scripting start-up (the -output_scripting,
// -output_script_json and -output_script_lua flags); does nothing when none is requested.
void script_output_documentation();
