#pragma once
// Hook-specific conditions: each condition set names the record a hook fills when it runs and
// offers named conditions that parse their argument once ("Ship class" names a class) and later
// test a record. Conditions of one action combine by AND.

#include "globalincs/types.h"

#include <any>
#include <functional>
#include <memory>
#include <utility>

namespace scripting {

// One parsed condition, owned by the action it limits. The base never holds.
class EvaluatableCondition {
  public:
	virtual ~EvaluatableCondition();
	// The record is the hook's condition record in a type-erased holder; asking a condition of
	// one set with another set's record is a contract violation that throws std::bad_any_cast.
	virtual bool evaluate(const std::any& record) const;
};

// One named condition of a set. The base ignores its argument and makes a condition that never
// holds; the table reader uses it for condition lines the hook does not offer.
class ParseableCondition {
  public:
	explicit ParseableCondition(ZRK_string documentation);
	virtual ~ParseableCondition();

	virtual std::unique_ptr<EvaluatableCondition> parse(const ZRK_string& argument) const;

	const ZRK_string& documentation() const { return m_documentation; }

  private:
	ZRK_string m_documentation;
};

// The named conditions of one set, in registration order; names are looked up exactly.
class condition_registry {
  public:
	using entry = std::pair<ZRK_string, std::unique_ptr<ParseableCondition>>;

	// Adds the condition unless the name is taken (the first one stays).
	void add(ZRK_string name, std::unique_ptr<ParseableCondition> condition);
	const ParseableCondition* find(const ZRK_string& name) const;

	ZRK_vector<entry>::const_iterator begin() const { return m_entries.begin(); }
	ZRK_vector<entry>::const_iterator end() const { return m_entries.end(); }
	size_t size() const { return m_entries.size(); }
	bool empty() const { return m_entries.empty(); }

  private:
	ZRK_vector<entry> m_entries;
};

// The registry of hooks without a condition set.
const condition_registry& empty_condition_registry();

template <typename Set, typename Member, typename Value>
class ParseableConditionImpl;

template <typename Set, typename Member, typename Value>
class EvaluatableConditionImpl : public EvaluatableCondition {
  public:
	EvaluatableConditionImpl(const ParseableConditionImpl<Set, Member, Value>& parent, Value value)
		: m_parent(parent), m_value(std::move(value))
	{
	}

	bool evaluate(const std::any& record) const override
	{
		const Set& conditions = std::any_cast<const Set&>(record);
		return m_parent.test(conditions.*(m_parent.member()), m_value);
	}

  private:
	const ParseableConditionImpl<Set, Member, Value>& m_parent;
	Value m_value;
};

template <typename Set, typename Member, typename Value>
class ParseableConditionImpl : public ParseableCondition {
  public:
	using parse_function = std::function<Value(const ZRK_string&)>;
	using test_function = std::function<bool(const Member&, const Value&)>;

	ParseableConditionImpl(ZRK_string documentation, Member Set::*member, parse_function parse, test_function test)
		: ParseableCondition(std::move(documentation)), m_member(member), m_parse(std::move(parse)),
		  m_test(std::move(test))
	{
	}

	std::unique_ptr<EvaluatableCondition> parse(const ZRK_string& argument) const override
	{
		return std::make_unique<EvaluatableConditionImpl<Set, Member, Value>>(*this, m_parse(argument));
	}

	Member Set::*member() const { return m_member; }
	bool test(const Member& field, const Value& value) const { return m_test(field, value); }

  private:
	Member Set::*m_member;
	parse_function m_parse;
	test_function m_test;
};

// The registry of a condition set; specialised for each set.
template <typename Set>
const condition_registry& conditions_of();

} // namespace scripting
