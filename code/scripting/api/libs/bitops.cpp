// The "BitOps" library (short name "bit"): bitwise operations on 32-bit integers and on
// enumeration values.

#include "scripting/ade_api.h"
#include "scripting/api/objs/enums.h"

namespace scripting {
namespace api {

ADE_LIB(l_BitOps, "BitOps", "bit", "Bitwise Operations library");

namespace {

// Up to ten integers; the count read.
int read_numbers(lua_State* L, int (&values)[10])
{
	return ade_read_args(L, "ii|iiiiiiii", values[0], values[1], values[2], values[3], values[4], values[5],
		values[6], values[7], values[8], values[9]);
}

// The number and the bit, when the bit lies in 0..31.
bool read_bit(lua_State* L, int& number, int& bit)
{
	if (ade_read_args(L, "ii", number, bit) != 2) {
		return false;
	}
	return static_cast<unsigned int>(bit) < 32u;
}

int32_t bit_mask(int bit)
{
	return static_cast<int32_t>(1u << static_cast<unsigned int>(bit));
}

// AND or OR of two to ten enumerations, left to right.
int combine_enums(lua_State* L, bool use_and)
{
	enum_handle values[10];
	const int count = ade_read_args(L, "oo|oooooooo", l_Enum().Get(&values[0]), l_Enum().Get(&values[1]),
		l_Enum().Get(&values[2]), l_Enum().Get(&values[3]), l_Enum().Get(&values[4]), l_Enum().Get(&values[5]),
		l_Enum().Get(&values[6]), l_Enum().Get(&values[7]), l_Enum().Get(&values[8]), l_Enum().Get(&values[9]));
	if (count < 2) {
		return ade_error_result(L, "o", l_Enum().Set(enum_handle()));
	}
	enum_handle result = values[0];
	for (int i = 1; i < count; ++i) {
		const enum_handle& next = values[i];
		if (!result.is_valid() || !next.is_valid() || !result.value || !next.value) {
			return ade_push_results(L, "o", l_Enum().Set(enum_handle()));
		}
		const int32_t combined = use_and ? (*result.value & *next.value) : (*result.value | *next.value);
		const ZRK_string name = "(" + result.get_name() + (use_and ? " & " : " | ") + next.get_name() + ")";
		result = enum_handle();
		result.index = ENUM_COMBINATION;
		result.value = combined;
		result.name = name;
		result.last_op = use_and ? enum_last_op::And : enum_last_op::Or;
	}
	return ade_push_results(L, "o", l_Enum().Set(std::move(result)));
}

} // namespace

namespace {

// AND or OR of two to ten integers, left to right.
int combine_numbers(lua_State* L, bool use_and)
{
	int values[10] = {};
	const int count = read_numbers(L, values);
	if (count < 2) {
		return ade_error_result(L, "i", 0);
	}
	int result = values[0];
	for (int i = 1; i < count; ++i) {
		result = use_and ? (result & values[i]) : (result | values[i]);
	}
	return ade_push_results(L, "i", result);
}

} // namespace

ADE_FUNC(AND, l_BitOps, "number, number, [number, number, number, number, number, number, number, number]",
	"Values for which bitwise boolean AND operation is performed", "number", "Result of the AND operation")
{
	return combine_numbers(L, true);
}

ADE_FUNC(OR, l_BitOps, "number, number, [number, number, number, number, number, number, number, number]",
	"Values for which bitwise boolean OR operation is performed", "number", "Result of the OR operation")
{
	return combine_numbers(L, false);
}

ADE_FUNC(EnumAND, l_BitOps,
	"enumeration, enumeration, [enumeration, enumeration, enumeration, enumeration, enumeration, enumeration, "
	"enumeration, enumeration]",
	"Values for which bitwise boolean AND operation is performed", "number", "Result of the AND operation")
{
	return combine_enums(L, true);
}

ADE_FUNC(EnumOR, l_BitOps,
	"enumeration, enumeration, [enumeration, enumeration, enumeration, enumeration, enumeration, enumeration, "
	"enumeration, enumeration]",
	"Values for which bitwise boolean OR operation is performed", "number", "Result of the OR operation")
{
	return combine_enums(L, false);
}

ADE_FUNC(XOR, l_BitOps, "number, number", "Values for which bitwise boolean XOR operation is performed", "number",
	"Result of the XOR operation")
{
	int a = 0;
	int b = 0;
	if (ade_read_args(L, "ii", a, b) != 2) {
		return ade_error_result(L, "i", 0);
	}
	return ade_push_results(L, "i", a ^ b);
}

ADE_FUNC(toggleBit, l_BitOps, "number baseNumber, number bit",
	"Toggles the value of the set bit in the given number for 32 bit integer", "number", "Result of the operation")
{
	int number = 0;
	int bit = 0;
	if (!read_bit(L, number, bit)) {
		return ade_error_result(L, "i", 0);
	}
	return ade_push_results(L, "i", static_cast<int>(number ^ bit_mask(bit)));
}

ADE_FUNC(checkBit, l_BitOps, "number baseNumber, number bit",
	"Checks the value of the set bit in the given number for 32 bit integer", "boolean", "Was the bit true of false")
{
	int number = 0;
	int bit = 0;
	if (!read_bit(L, number, bit)) {
		return ade_error_result(L, "i", 0);
	}
	return ade_push_results(L, "b", (number & bit_mask(bit)) != 0);
}

ADE_FUNC_DEPRECATED(addBit, l_BitOps, "number baseNumber, number bit",
	"Performs inclusive or (OR) operation on the set bit of the value", "number", "Result of the operation",
	(game_version{21, 4, 0, 0}), "BitOps.addBit has been replaced by BitOps.setBit")
{
	int number = 0;
	int bit = 0;
	if (!read_bit(L, number, bit)) {
		return ade_error_result(L, "i", 0);
	}
	return ade_push_results(L, "i", static_cast<int>(number | bit_mask(bit)));
}

ADE_FUNC(setBit, l_BitOps, "number baseNumber, number bit", "Turns on the specified bit of baseNumber (sets it to 1)",
	"number", "Result of the operation")
{
	int number = 0;
	int bit = 0;
	if (!read_bit(L, number, bit)) {
		return ade_error_result(L, "i", 0);
	}
	return ade_push_results(L, "i", static_cast<int>(number | bit_mask(bit)));
}

ADE_FUNC(unsetBit, l_BitOps, "number baseNumber, number bit",
	"Turns off the specified bit of baseNumber (sets it to 0)", "number", "Result of the operation")
{
	int number = 0;
	int bit = 0;
	if (!read_bit(L, number, bit)) {
		return ade_error_result(L, "i", 0);
	}
	return ade_push_results(L, "i", static_cast<int>(number & ~bit_mask(bit)));
}

} // namespace api
} // namespace scripting
