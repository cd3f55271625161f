#pragma once
// What the scripting reference says about the enumeration constants: the groups their name
// prefixes put them in, a sentence for each constant, and the old names that are no longer listed
// because a better-named constant replaced them.

#include "globalincs/types.h"

namespace scripting {
namespace api {

struct enum_group_info {
	// Compared with the start of a constant's name, exact case.
	const char* prefix;
	// Anchor and grouping key of the reference ("alphablend").
	const char* key;
	const char* title;
	const char* description;
};

// The group of a constant: the first group whose prefix starts the name. Null for a null name or
// when no group matches.
const enum_group_info* get_enum_group_info(const char* name);

// Every group in lookup order.
const ZRK_vector<enum_group_info>& enum_groups();

// Old constant name -> what to use instead (a constant name, or a sentence when nothing replaces it).
extern const ZRK_unordered_map<ZRK_string, ZRK_string> Deprecated_enumerations;

struct EnumDescriptionEntry {
	ZRK_string name;
	// Static text; never copied or freed.
	const char* description;
};

// Constant name (exact case) -> one or two sentences for script authors.
extern const ZRK_unordered_map<ZRK_string, const char*> Enum_descriptions;

// The description of a constant, or null when it has none.
const char* enum_description(const ZRK_string& name);

} // namespace api
} // namespace scripting
