#pragma once
// The "enumeration" object type: the engine's named constants as script values, and values
// combined from bit-field constants.

#include "globalincs/types.h"
#include "scripting/ade_object.h"

#include <optional>

namespace scripting {
namespace api {

// Index of a combined value, and of the invalid enumeration.
constexpr int ENUM_COMBINATION = 258;
constexpr int ENUM_INVALID = 259;
// Indexes 0 to this are named constants.
constexpr int ENUM_LAST_CONSTANT = 256;

struct enum_definition {
	const char* name;
	int index;
	std::optional<int32_t> value;
};

// The constants scripts see as globals, in table order; several names share an index.
extern const enum_definition Enum_definitions[];
extern const size_t Num_enum_definitions;

enum class enum_last_op { None = 0, And = 1, Or = 2 };

struct enum_handle {
	std::optional<ZRK_string> name;
	enum_last_op last_op = enum_last_op::None;
	int index = ENUM_INVALID;
	bool is_constant = false;
	std::optional<int32_t> value;

	bool is_valid() const;
	// The value's own name, else the first constant with its index, else "<INVALID>".
	ZRK_string get_name() const;
};

// The constant of an index, named after its first row; the invalid enumeration when none.
enum_handle enum_handle_from_index(int index);

const ade_obj<enum_handle>& l_Enum();

} // namespace api
} // namespace scripting
