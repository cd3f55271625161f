// Values and their types: which accessor takes which value, which type may stand for which, the
// operator table's overload choice and its wrapping Integer arithmetic, the variable store and the
// scopes.

#include "actions/Program.h"
#include "actions/expression/ExpressionScope.h"
#include "actions/expression/FunctionTable.h"
#include "actions/expression/ProgramVariables.h"
#include "actions/expression/TypeDefinition.h"
#include "actions/expression/Value.h"
#include "parse/parse_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using namespace actions::expression;

// The accessor's result as text, or "throws" with the exception's text.
template <typename F>
std::string read(F accessor)
{
	try {
		return std::to_string(accessor());
	} catch (const std::runtime_error& e) {
		return std::string("throws ") + e.what();
	}
}

TEST(ActionValue, AccessorsTakeTheirTypeAndIntegerAsFloat)
{
	const Value integer(3);
	const Value real(3.5f);
	const Value vector(vm_make_vec(1.0f, 2.0f, 3.0f));
	const Value name(ZRK_string("Turret"));
	const Value empty;
	const std::string refused = "throws Invalid implicit conversion.";

	EXPECT_EQ(integer.getType(), ValueType::Integer);
	EXPECT_EQ(real.getType(), ValueType::Float);
	EXPECT_EQ(vector.getType(), ValueType::Vector);
	EXPECT_EQ(name.getType(), ValueType::Identifier);
	EXPECT_EQ(empty.getType(), ValueType::Invalid);

	EXPECT_EQ(read([&] { return integer.getInteger(); }), "3");
	EXPECT_EQ(read([&] { return integer.getFloat(); }), std::to_string(3.0f));
	EXPECT_EQ(read([&] { return real.getFloat(); }), std::to_string(3.5f));
	EXPECT_EQ(read([&] { return real.getInteger(); }), refused);
	EXPECT_EQ(read([&] { return vector.getFloat(); }), refused);
	EXPECT_EQ(read([&] { return name.getFloat(); }), refused);
	EXPECT_EQ(read([&] { return integer.getVector().x; }), refused);
	EXPECT_EQ(read([&] { return vector.getVector().z; }), std::to_string(3.0f));
	EXPECT_EQ(name.getIdentifier(), "Turret");
	EXPECT_EQ(read([&] { return real.getIdentifier().size(); }), refused);
	for (auto accessor : {+[](const Value& v) { (void)v.getInteger(); }, +[](const Value& v) { (void)v.getFloat(); },
			 +[](const Value& v) { (void)v.getVector(); }, +[](const Value& v) { (void)v.getIdentifier(); }}) {
		EXPECT_THROW(accessor(empty), std::runtime_error);
	}
}

TEST(ActionValue, TypeCompatibility)
{
	const ValueType types[] = {ValueType::Integer, ValueType::Float, ValueType::Vector, ValueType::Identifier};
	for (ValueType from : types) {
		for (ValueType to : types) {
			const bool expected = from == to || (from == ValueType::Integer && to == ValueType::Float);
			EXPECT_EQ(checkTypeCompatibility(from, to), expected)
				<< getValueTypeName(from) << " as " << getValueTypeName(to);
		}
	}
	EXPECT_EQ(getValueTypeName(ValueType::Vector), "Vector");
	EXPECT_EQ(getValueTypeName(ValueType::Identifier), "Identifier");
}

TEST(ActionValue, AnInvalidTypeNumberIsFatal)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0); // Debug: the fatal report returns
	EXPECT_EQ(TypeDefinition::forValueType(static_cast<ValueType>(7)).getName(), "Integer");
	ASSERT_EQ(test::reports_of(presenter.get()).size(), 1u);
	EXPECT_EQ(test::reports_of(presenter.get())[0], (test::Report{"Error", "Invalid value type 7!"}));
}

TEST(ActionOperators, OverloadResolution)
{
	using VT = ValueType;
	struct Case {
		const char* name;
		ZRK_vector<VT> operands;
		// The chosen row's parameters and result; nullopt when none fits.
		std::optional<std::pair<ZRK_vector<VT>, VT>> row;
	};
	const Case cases[] = {
		{"+", {VT::Integer, VT::Integer}, {{{VT::Integer, VT::Integer}, VT::Integer}}},
		{"-", {VT::Integer, VT::Integer}, {{{VT::Integer, VT::Integer}, VT::Integer}}},
		{"-", {VT::Integer, VT::Float}, {{{VT::Float, VT::Float}, VT::Float}}},
		{"-", {VT::Float, VT::Integer}, {{{VT::Float, VT::Float}, VT::Float}}},
		{"+", {VT::Vector, VT::Vector}, {{{VT::Vector, VT::Vector}, VT::Vector}}},
		{"+", {VT::Vector, VT::Float}, std::nullopt},
		{"+", {VT::Float, VT::Vector}, std::nullopt},
		{"+", {VT::Identifier, VT::Identifier}, std::nullopt},
		{"+", {VT::Integer}, std::nullopt},
		{"*", {VT::Integer, VT::Integer}, std::nullopt},
	};
	for (const auto& c : cases) {
		const FunctionDefinition* row = FunctionTable::instance().findOverload(c.name, c.operands);
		if (!c.row) {
			EXPECT_EQ(row, nullptr) << c.name;
			continue;
		}
		ASSERT_NE(row, nullptr) << c.name;
		EXPECT_EQ(row->name, c.name);
		EXPECT_EQ(row->parameterTypes, c.row->first) << c.name;
		EXPECT_EQ(row->returnType, c.row->second) << c.name;
	}
}

TEST(ActionOperators, IntegerArithmeticWraps)
{
	struct Case {
		const char* name;
		int a, b, result;
	};
	const Case cases[] = {
		{"+", INT_MAX, 1, INT_MIN},
		{"+", INT_MIN, -1, INT_MAX},
		{"+", INT_MAX, INT_MAX, -2},
		{"-", INT_MIN, 1, INT_MAX},
		{"-", 0, INT_MIN, INT_MIN},
		{"-", 7, 10, -3},
	};
	for (const auto& c : cases) {
		const auto* row = FunctionTable::instance().findOverload(c.name, {ValueType::Integer, ValueType::Integer});
		ASSERT_NE(row, nullptr);
		const Value result = row->implementation({Value(c.a), Value(c.b)});
		EXPECT_EQ(result.getType(), ValueType::Integer);
		EXPECT_EQ(result.getInteger(), c.result) << c.a << c.name << c.b;
	}

	const auto* vectors = FunctionTable::instance().findOverload("-", {ValueType::Vector, ValueType::Vector});
	const vec3d difference =
		vectors->implementation({Value(vm_make_vec(1, 2, 3)), Value(vm_make_vec(0.5f, 4, -1))}).getVector();
	EXPECT_FLOAT_EQ(difference.x, 0.5f);
	EXPECT_FLOAT_EQ(difference.y, -2.0f);
	EXPECT_FLOAT_EQ(difference.z, 4.0f);
}

TEST(ProgramVariables, KeysAreTheJoinedPath)
{
	ProgramVariables variables;
	variables.setValue({"locals", "position"}, Value(vm_make_vec(1, 2, 3)));
	EXPECT_EQ(variables.getValue("locals.position").getVector().y, 2.0f);
	EXPECT_EQ(variables.getValue(ZRK_vector<ZRK_string>{"locals", "position"}).getType(), ValueType::Vector);
	variables.setValue({"locals", "position"}, Value(4));
	EXPECT_EQ(variables.getValue("locals.position").getInteger(), 4);
	variables.setValue({"speed"}, Value(2.5f));
	EXPECT_EQ(variables.getValue("speed").getFloat(), 2.5f);
}

TEST(ProgramVariables, AMissingKeyIsReportedAndReadsEmpty)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	ProgramVariables variables;
	EXPECT_EQ(variables.getValue("locals.speed").getType(), ValueType::Invalid);
	const auto reports = test::reports_of(presenter.get());
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_NE(reports[0].message.find("\"iter != m_values.end()\""), std::string::npos);
	EXPECT_NE(presenter->boxes[0].message.find("Could not find member locals.speed in variables!"), std::string::npos);
}

TEST(ExpressionScope, TheProgramScope)
{
	const ExpressionScope root = actions::ProgramSet::createParseScope();
	const ExpressionScope* locals = root.getScope("locals");
	ASSERT_NE(locals, nullptr);
	EXPECT_EQ(locals->getVariableType("direction"), ValueType::Vector);
	EXPECT_EQ(locals->getVariableType("position"), ValueType::Vector);
	EXPECT_EQ(locals->getVariableType("speed"), ValueType::Invalid);
	EXPECT_EQ(root.getVariableType("position"), ValueType::Invalid);
	EXPECT_EQ(root.getScope("other"), nullptr);

	ExpressionScope scope;
	ExpressionScope& first = scope.addScope("a");
	first.addVariable("x", ValueType::Integer);
	ExpressionScope& second = scope.addScope("a");
	EXPECT_EQ(&first, &second);
	EXPECT_EQ(second.getVariableType("x"), ValueType::Integer);
	second.addVariable("x", ValueType::Float);
	EXPECT_EQ(first.getVariableType("x"), ValueType::Float);
}

} // namespace
