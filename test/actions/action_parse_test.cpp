// Action lines and program sets read from table text: which action each line becomes, whether its
// parameter expression survived, and the exact warnings about types, missing named parameters and
// contexts that the program set cannot give.

#include "actions/ActionManager.h"
#include "actions/BuiltinActionDefinition.h"
#include "actions/Program.h"
#include "actions/types/MoveToSubmodel.h"
#include "actions/types/ParticleEffectAction.h"
#include "actions/types/PlaySoundAction.h"
#include "actions/types/SetDirectionAction.h"
#include "actions/types/SetPositionAction.h"
#include "actions/types/WaitAction.h"
#include "parse/parse_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace actions;
using expression::ValueType;
using test::parse_warning;
using test::Report;

const ProgramContextFlags NO_CONTEXT;
const ProgramContextFlags OBJECT{ProgramContextFlag::HasObject};
const ProgramContextFlags SUBOBJECT{ProgramContextFlag::HasObject, ProgramContextFlag::HasSubobject};

// The action's kind, and whether its parameter expression is there.
template <typename T>
bool is(const Action* action, bool* has_parameter)
{
	const auto* typed = dynamic_cast<const T*>(action);
	if (typed != nullptr) {
		*has_parameter = typed->getParameterExpression() != nullptr;
	}
	return typed != nullptr;
}

std::string kind_of(const Action* action)
{
	bool parameter = false;
	std::string kind;
	if (action == nullptr) {
		return "none";
	} else if (is<types::WaitAction>(action, &parameter)) {
		kind = "Wait";
	} else if (is<types::SetPositionAction>(action, &parameter)) {
		kind = "Set Position";
	} else if (is<types::SetDirectionAction>(action, &parameter)) {
		kind = "Set Direction";
	} else if (is<types::PlaySoundAction>(action, &parameter)) {
		kind = "Play 3D Sound";
	} else if (is<types::ParticleEffectAction>(action, &parameter)) {
		kind = "Start Particle Effect";
	} else if (is<types::MoveToSubmodel>(action, &parameter)) {
		kind = "Move To Subobject";
	} else {
		return "unknown";
	}
	return kind + (parameter ? "" : " (empty)");
}

const char* const CONTEXT_WARNING = "The action %s is not available in the current context. This will lead to an "
									"Assertion failure when this action is triggered.";

std::string context_warning(const std::string& token)
{
	char text[256];
	snprintf(text, sizeof(text), CONTEXT_WARNING, token.c_str());
	return text;
}

class ActionParse : public test::ParseTest {
  protected:
	expression::ExpressionScope m_scope = ProgramSet::createParseScope();
};

TEST_F(ActionParse, TheBuiltinTable)
{
	const std::vector<std::pair<std::string, ValueType>> expected = {
		{"Move To Subobject", ValueType::Identifier},
		{"Start Particle Effect", ValueType::Identifier},
		{"Play 3D Sound", ValueType::Identifier},
		{"Set Direction", ValueType::Vector},
		{"Set Position", ValueType::Vector},
		{"Wait", ValueType::Float},
	};
	const auto& definitions = ActionManager::instance().getDefinitions();
	ASSERT_EQ(definitions.size(), expected.size());
	for (size_t i = 0; i < expected.size(); ++i) {
		EXPECT_EQ(definitions[i]->getName(), expected[i].first);
		ASSERT_EQ(definitions[i]->getParameters().size(), 1u);
		EXPECT_EQ(definitions[i]->getParameters()[0].name, "parameter");
		EXPECT_EQ(definitions[i]->getParameters()[0].type, expected[i].second) << expected[i].first;
	}
	EXPECT_EQ(definitions[0]->requiredContext(), SUBOBJECT);
	EXPECT_EQ(definitions[1]->requiredContext(), OBJECT);
	EXPECT_EQ(definitions[2]->requiredContext(), OBJECT);
	EXPECT_EQ(definitions[3]->requiredContext(), NO_CONTEXT);
	EXPECT_EQ(definitions[5]->requiredContext(), NO_CONTEXT);
}

TEST_F(ActionParse, ActionLines)
{
	struct Case {
		const char* line;
		ProgramContextFlags context;
		const char* kind;
		std::vector<std::string> warnings;
	};
	const Case cases[] = {
		{"+Wait: 2", NO_CONTEXT, "Wait", {}},
		{"+wait: ~(0.5 1.5)", NO_CONTEXT, "Wait", {}},
		{"  +WAIT:   0.25", NO_CONTEXT, "Wait", {}},
		{"+Wait: (0 0 1)", NO_CONTEXT, "Wait (empty)",
			{"Expression evaluates to type <Vector> but <Float> was expected!"}},
		{"+Set Position: 1.0", NO_CONTEXT, "Set Position (empty)",
			{"Expression evaluates to type <Float> but <Vector> was expected!"}},
		{"+Set Position: locals.position + (0 0 5)", NO_CONTEXT, "Set Position", {}},
		{"+Set Direction: (0 0 1)", NO_CONTEXT, "Set Direction", {}},
		{"+Set Direction: locals.speed", NO_CONTEXT, "Set Direction (empty)",
			{"Failed to parse action expression:\nlocals.speed\n       ^~~~~\nCould not find variable speed in scope "
			 "locals.\n"}},
		{"+Play 3D Sound: \"Klaxon\"", OBJECT, "Play 3D Sound", {}},
		{"+Play 3D Sound: \"Klaxon\"", NO_CONTEXT, "Play 3D Sound", {context_warning("+Play 3D Sound:")}},
		{"+Start Particle Effect: \"Sparks\"", OBJECT, "Start Particle Effect", {}},
		{"+Move To Subobject: \"<parent>\"", SUBOBJECT, "Move To Subobject", {}},
		{"+Move To Subobject: \"turret\"", OBJECT, "Move To Subobject", {context_warning("+Move To Subobject:")}},
		// Both problems: the type first, then the context.
		{"+Move To Subobject: 3", NO_CONTEXT, "Move To Subobject (empty)",
			{"Expression evaluates to type <Integer> but <Identifier> was expected!",
				context_warning("+Move To Subobject:")}},
	};
	for (const auto& c : cases) {
		clear_reports();
		parse_text(std::string(c.line) + "\n$Next:\n");
		const auto action = ActionManager::instance().parseAction(c.context, m_scope);
		EXPECT_EQ(kind_of(action.get()), c.kind) << c.line;
		std::vector<Report> expected;
		for (const auto& warning : c.warnings) {
			expected.push_back(parse_warning(1, warning));
		}
		EXPECT_EQ(reports(), expected) << c.line;
		EXPECT_EQ(rest().substr(rest().find_first_not_of(" \t\n")), "$Next:\n") << c.line;
	}
}

TEST_F(ActionParse, LinesThatAreNoActionLeaveTheCursor)
{
	for (const char* text : {"+Jump: 3\n", "+Wait 3\n", "$Name: x\n", "Wait: 2\n", "\n  +Waiting: 2\n", ""}) {
		parse_text(text);
		char* const start = Mp;
		EXPECT_EQ(ActionManager::instance().parseAction(NO_CONTEXT, m_scope), nullptr) << text;
		EXPECT_EQ(Mp, start) << text;
	}
	EXPECT_TRUE(reports().empty());
}

// A kind with two named parameters, to show how such lines are read.
struct PairAction : Action {
	explicit PairAction(const ParameterExpressions& parameters) : parameters(parameters) {}
	ActionResult execute(ProgramLocals&) const override { return ActionResult::Finished; }
	std::unique_ptr<Action> clone() const override { return std::make_unique<PairAction>(*this); }
	ParameterExpressions parameters;
};

struct PairDefinition : ActionDefinition {
	PairDefinition() : ActionDefinition("Pair", {{"a", ValueType::Float}, {"b", ValueType::Integer}}) {}
	ProgramContextFlags requiredContext() const override { return {}; }
	std::unique_ptr<Action> createAction(const ParameterExpressions& parameters) const override
	{
		return std::make_unique<PairAction>(parameters);
	}
};

TEST_F(ActionParse, NamedParameters)
{
	ZRK_vector<std::unique_ptr<ActionDefinition>> definitions;
	definitions.push_back(std::make_unique<PairDefinition>());
	const ActionManager manager(std::move(definitions));

	struct Case {
		const char* text;
		// Per parameter: "set", "empty" (given but unusable) or "missing".
		const char* a;
		const char* b;
		std::vector<std::string> warnings;
		const char* rest;
	};
	const Case cases[] = {
		{"+Pair:\n+a: 1.5\n+b: 2\n$Next:", "set", "set", {}, "$Next:"},
		{"+Pair:\n+b: 2\n+a: 1.5\n$Next:", "set", "set", {}, "$Next:"},
		{"+Pair:\n+b: 2\n$Next:", "missing", "set", {"Missing parameters for action '+Pair:': +a"}, "$Next:"},
		{"+Pair:\n$Next:", "missing", "missing", {"Missing parameters for action '+Pair:': +a, +b"}, "$Next:"},
		{"+Pair:\n+b: 2.5\n+a: 1\n$Next:", "set", "empty",
			{"Expression evaluates to type <Float> but <Integer> was expected!"}, "$Next:"},
		// Each parameter at most once: the second "+a:" is left for whoever reads on.
		{"+Pair:\n+a: 1\n+a: 2\n", "set", "missing", {"Missing parameters for action '+Pair:': +b"}, "+a: 2\n"},
	};
	for (const auto& c : cases) {
		clear_reports();
		parse_text(c.text);
		const auto action = manager.parseAction(NO_CONTEXT, m_scope);
		const auto* pair = dynamic_cast<const PairAction*>(action.get());
		ASSERT_NE(pair, nullptr) << c.text;
		for (const auto& [name, expected] : {std::pair<std::string, std::string>{"a", c.a}, {"b", c.b}}) {
			const auto found = pair->parameters.find(name);
			ASSERT_NE(found, pair->parameters.end()) << c.text << " " << name;
			EXPECT_EQ(found->second != nullptr, expected == "set") << c.text << " " << name;
		}
		const auto found = reports();
		ASSERT_EQ(found.size(), c.warnings.size()) << c.text;
		for (size_t i = 0; i < found.size(); ++i) {
			// The line differs per case; the message is what matters.
			EXPECT_NE(found[i].message.find(c.warnings[i]), std::string::npos) << found[i];
		}
		EXPECT_EQ(rest().substr(rest().find_first_not_of(" \t\n")), c.rest) << c.text;
	}
}

TEST_F(ActionParse, ProgramSets)
{
	struct Case {
		const char* text;
		std::vector<size_t> actions_per_program;
		const char* rest;
	};
	const Case cases[] = {
		{"$On Create:\n+Wait: 1\n+Play 3D Sound: \"Klaxon\"\n$On Create:\n+Set Position: (0 0 1)\n$Next:", {2, 1},
			"$Next:"},
		// A program ends at the first line that is not an action line.
		{"$On Create:\n$Name: x\n", {0}, "$Name: x\n"},
		{"$On Create:\n+Wait: 1\n+Unknown: 3\n$On Create:\n", {1}, "+Unknown: 3\n$On Create:\n"},
		{"$on create:\n+Wait: 1\n", {1}, ""},
		{"$Name: x\n$On Create:\n+Wait: 1\n", {}, "$Name: x\n$On Create:\n+Wait: 1\n"},
	};
	for (const auto& c : cases) {
		parse_text(c.text);
		const ProgramSet set = ProgramSet::parseProgramSet("$On Create:", OBJECT);
		EXPECT_EQ(set.getContextFlags(), OBJECT);
		EXPECT_EQ(set.isEmpty(), c.actions_per_program.empty()) << c.text;
		std::vector<size_t> counts;
		for (const auto& program : set.getPrograms()) {
			counts.push_back(program.getActionCount());
		}
		EXPECT_EQ(counts, c.actions_per_program) << c.text;
		const size_t first = rest().find_first_not_of(" \t\n");
		EXPECT_EQ(first == std::string::npos ? "" : rest().substr(first), c.rest) << c.text;
	}
	EXPECT_TRUE(reports().empty());
}

// Copies of a program copy its actions, which share their parameter expressions.
TEST_F(ActionParse, CopiedProgramsShareExpressions)
{
	parse_text("$On Create:\n+Wait: 2\n+Set Position: (0 0 1)\n");
	const ProgramSet set = ProgramSet::parseProgramSet("$On Create:", NO_CONTEXT);
	const ProgramSet copy = set;
	ASSERT_EQ(copy.getPrograms().size(), 1u);
	const Program& original = set.getPrograms()[0];
	const Program& copied = copy.getPrograms()[0];
	ASSERT_EQ(copied.getActionCount(), 2u);
	for (size_t i = 0; i < 2; ++i) {
		EXPECT_NE(&original.getAction(i), &copied.getAction(i));
	}
	const auto& a = dynamic_cast<const types::WaitAction&>(original.getAction(0));
	const auto& b = dynamic_cast<const types::WaitAction&>(copied.getAction(0));
	EXPECT_EQ(a.getParameterExpression(), b.getParameterExpression());
}

} // namespace
