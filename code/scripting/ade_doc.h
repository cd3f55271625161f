#pragma once
// The types with which scripting API entries document their arguments and results, and the
// parsers that turn the short texts written at registration ("number x, [string name]",
// "iterator<ship>") into them for the generated documentation.

#include "globalincs/types.h"

#include <initializer_list>
#include <utility>

namespace scripting {

enum class ade_type_info_type {
	Empty = 0,
	Simple,
	Tuple,
	List,
	Map,
	Iterator,
	Alternative,
	Function,
	Generic,
	Varargs,
};

// Which elements a type has depends on its kind:
//   Tuple, Alternative: the members in order     List, Iterator, Varargs: the element type
//   Map: key, value                              Function: return type, then the parameters
//   Generic: base type, then the type parameters Empty, Simple: none
class ade_type_info {
  public:
	ade_type_info() = default;
	// Null gives Empty; any other text is a Simple type of that name, taken as it is (no parsing).
	ade_type_info(const char* single_type);
	// Empty gives Empty; any other text is a Simple type of that name.
	ade_type_info(const ZRK_string& single_type);
	// Several values, such as several results. Note that braces around a single name,
	// ade_type_info{"number"}, make a Tuple of one member.
	ade_type_info(std::initializer_list<ade_type_info> tuple_types);

	ade_type_info_type getType() const { return m_type; }
	const ZRK_string& getIdentifier() const { return m_identifier; }
	const ZRK_vector<ade_type_info>& elements() const { return m_elements; }
	// The parameter name, when this type is a parameter of a function type.
	const ZRK_string& getName() const { return m_name; }
	void setName(const ZRK_string& name) { m_name = name; }

  private:
	ade_type_info(ade_type_info_type type, ZRK_vector<ade_type_info> elements);

	friend ade_type_info ade_type_tuple(ZRK_vector<ade_type_info> members);
	friend ade_type_info ade_type_array(ade_type_info element);
	friend ade_type_info ade_type_map(ade_type_info key, ade_type_info value);
	friend ade_type_info ade_type_iterator(ade_type_info element);
	friend ade_type_info ade_type_alternative(ZRK_vector<ade_type_info> members);
	friend ade_type_info ade_type_function(ade_type_info return_type,
		ZRK_vector<std::pair<ade_type_info, ZRK_string>> parameters);
	friend ade_type_info ade_type_generic(ade_type_info base, ZRK_vector<ade_type_info> parameters);
	friend ade_type_info ade_type_varargs(ade_type_info element);

	ade_type_info_type m_type = ade_type_info_type::Empty;
	ZRK_string m_identifier;
	ZRK_vector<ade_type_info> m_elements;
	ZRK_string m_name;
};

ade_type_info ade_type_tuple(ZRK_vector<ade_type_info> members);
ade_type_info ade_type_array(ade_type_info element);
ade_type_info ade_type_map(ade_type_info key, ade_type_info value);
ade_type_info ade_type_iterator(ade_type_info element);
ade_type_info ade_type_alternative(ZRK_vector<ade_type_info> members);
// Each parameter is a type and its name.
ade_type_info ade_type_function(ade_type_info return_type,
	ZRK_vector<std::pair<ade_type_info, ZRK_string>> parameters);
ade_type_info ade_type_generic(ade_type_info base, ZRK_vector<ade_type_info> parameters);
ade_type_info ade_type_varargs(ade_type_info element);

// One argument of an argument list. Empty strings mean "not given".
struct argument_def {
	ade_type_info type;
	ZRK_string name;
	ZRK_string def_val;
	bool optional = false;
	ZRK_string comment;
};

// Reads a return or property type such as "boolean, number" or "iterator<ship>". Every type name
// must be one of the known names (built-in Lua types and the registered object types).
class type_spec_parser {
  public:
	explicit type_spec_parser(const ZRK_vector<ZRK_string>& known_types);

	// On failure the type is Empty and the error text shows the text with each error marked.
	bool parse(const ZRK_string& text);

	const ade_type_info& getType() const { return m_type; }
	const ZRK_string& getErrorMessage() const { return m_error_message; }

  private:
	ZRK_unordered_set<ZRK_string> m_known_types;
	ade_type_info m_type;
	ZRK_string m_error_message;
};

// Reads an argument list such as "number x, [string name = 'none' /* shown in the list */]".
class argument_list_parser {
  public:
	explicit argument_list_parser(const ZRK_vector<ZRK_string>& known_types);

	// On failure the list is empty and the error text shows the text with each error marked.
	bool parse(const ZRK_string& text);

	const ZRK_vector<argument_def>& getArgList() const { return m_arg_list; }
	const ZRK_string& getErrorMessage() const { return m_error_message; }

  private:
	ZRK_unordered_set<ZRK_string> m_known_types;
	ZRK_vector<argument_def> m_arg_list;
	ZRK_string m_error_message;
};

} // namespace scripting
