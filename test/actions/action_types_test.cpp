// The six built-in actions run directly against a program's locals: what each changes, when it
// waits, and how it fails.

#include "actions/action_fixture.h"
#include "actions/expression/ExpressionParser.h"
#include "actions/types/MoveToSubmodel.h"
#include "actions/types/ParticleEffectAction.h"
#include "actions/types/PlaySoundAction.h"
#include "actions/types/SetDirectionAction.h"
#include "actions/types/SetPositionAction.h"
#include "actions/types/WaitAction.h"
#include "io/timer.h"
#include "object/object.h"
#include "particle/ParticleManager.h"
#include "ship/ship.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace actions;
using actions::expression::nodes::ExpressionPtr;

class ActionTypes : public test::ActionFixture {
  protected:
	// The validated expression of a text (null for an empty text: a parameter that failed to parse).
	ExpressionPtr expr(const std::string& text)
	{
		if (text.empty()) {
			return nullptr;
		}
		expression::ExpressionParser parser(text);
		ExpressionPtr root = parser.parse(m_scope);
		EXPECT_NE(root, nullptr) << parser.getErrorText();
		return root;
	}

	static vec3d vector_of(const ProgramLocals& locals, const char* key)
	{
		return locals.variables.getValue(key).getVector();
	}

	expression::ExpressionScope m_scope = ProgramSet::createParseScope();
};

#define EXPECT_VEC_NEAR(v, X, Y, Z)                                                                          \
	do {                                                                                                     \
		EXPECT_NEAR((v).x, X, 1e-5f);                                                                        \
		EXPECT_NEAR((v).y, Y, 1e-5f);                                                                        \
		EXPECT_NEAR((v).z, Z, 1e-5f);                                                                        \
	} while (false)

TEST_F(ActionTypes, WaitMilliseconds)
{
	struct Case {
		float seconds;
		int milliseconds;
	};
	const Case cases[] = {
		{0.5f, 500},
		{2.0f, 2000},
		{0.0f, 1},
		{-3.0f, 1},
		{0.001f, 1},
		{0.0015f, 1},
		{-std::numeric_limits<float>::infinity(), 1},
		// The largest float below 2^31 milliseconds still fits; from 2^31 on a wait never ends.
		{2147483.5f, 2147483520},
		{2147484.0f, -1},
		{1e30f, -1},
		{std::numeric_limits<float>::max(), -1},
		{std::numeric_limits<float>::infinity(), -1},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(types::WaitAction::waitMilliseconds(c.seconds), c.milliseconds) << c.seconds;
	}
}

TEST_F(ActionTypes, WaitHoldsForItsDuration)
{
	const types::WaitAction wait(expr("0.5"));
	ProgramLocals locals = host_locals();

	EXPECT_EQ(wait.execute(locals), ActionResult::Wait);
	const int stamp = locals.waitTimestamp;
	EXPECT_EQ(stamp, 1000 + 500);
	advance_ms(499);
	EXPECT_EQ(wait.execute(locals), ActionResult::Wait);
	EXPECT_EQ(locals.waitTimestamp, stamp);
	advance_ms(1);
	EXPECT_EQ(wait.execute(locals), ActionResult::Finished);
	EXPECT_EQ(locals.waitTimestamp, -1);
	// The next run waits again.
	EXPECT_EQ(wait.execute(locals), ActionResult::Wait);
}

TEST_F(ActionTypes, ShortAndEndlessWaits)
{
	// Zero, negative and missing durations wait one millisecond.
	for (const char* expression : {"0", "-3", ""}) {
		const types::WaitAction wait(expr(expression));
		ProgramLocals locals = host_locals();
		const auto now = static_cast<int>(timer_game_now_ms());
		EXPECT_EQ(wait.execute(locals), ActionResult::Wait) << expression;
		EXPECT_EQ(locals.waitTimestamp, now + 1) << expression;
		advance_ms(1);
		EXPECT_EQ(wait.execute(locals), ActionResult::Finished) << expression;
	}

	// A duration too long for an int of milliseconds never ends.
	const types::WaitAction endless(expr("3000000.0"));
	ProgramLocals locals = host_locals();
	EXPECT_EQ(endless.execute(locals), ActionResult::Wait);
	EXPECT_EQ(locals.waitTimestamp, 0);
	advance_ms(100'000'000);
	EXPECT_EQ(endless.execute(locals), ActionResult::Wait);
}

TEST_F(ActionTypes, SetPositionAndDirection)
{
	ProgramLocals locals = host_locals();
	const types::SetPositionAction step(expr("locals.position + (0 0 5)"));
	EXPECT_EQ(step.execute(locals), ActionResult::Finished);
	EXPECT_EQ(step.execute(locals), ActionResult::Finished);
	EXPECT_VEC_NEAR(vector_of(locals, "locals.position"), 0.0f, 0.0f, 10.0f);
	EXPECT_EQ(types::SetPositionAction(nullptr).execute(locals), ActionResult::Finished);
	EXPECT_VEC_NEAR(vector_of(locals, "locals.position"), 0.0f, 0.0f, 0.0f);

	struct Case {
		const char* expression;
		vec3d direction;
	};
	const Case cases[] = {
		{"(0 3 4)", vm_make_vec(0.0f, 0.6f, 0.8f)},
		{"(0 0 -2.5)", vm_make_vec(0.0f, 0.0f, -1.0f)},
		{"(0 0 0)", vm_make_vec(1.0f, 0.0f, 0.0f)},
		{"(0.00000001 0 0)", vm_make_vec(1.0f, 0.0f, 0.0f)},
		{"", vm_make_vec(1.0f, 0.0f, 0.0f)},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(types::SetDirectionAction(expr(c.expression)).execute(locals), ActionResult::Finished);
		const vec3d direction = vector_of(locals, "locals.direction");
		EXPECT_VEC_NEAR(direction, c.direction.x, c.direction.y, c.direction.z);
	}
}

TEST_F(ActionTypes, MoveToSubobject)
{
	struct Case {
		int from;
		const char* name;
		ActionResult result;
		int to;
		const char* warning;
	};
	const Case cases[] = {
		{1, "\"<parent>\"", ActionResult::Finished, 0, nullptr},
		{2, "\"<parent>\"", ActionResult::Finished, 1, nullptr},
		{0, "\"<parent>\"", ActionResult::Errored, 0,
			"Current program subobject Body on model fighter.brm has no parent!"},
		{0, "\"turrets\"", ActionResult::Finished, 1, nullptr},
		{0, "\"BARREL\"", ActionResult::Finished, 2, nullptr},
		{2, "\"body\"", ActionResult::Finished, 0, nullptr},
		{0, "\"<PARENT>\"", ActionResult::Errored, 0, "Could not find subobject <PARENT> in model fighter.brm!"},
		{1, "\"Wing\"", ActionResult::Errored, 1, "Could not find subobject Wing in model fighter.brm!"},
		{1, "", ActionResult::Errored, 1, "Could not find subobject  in model fighter.brm!"},
	};
	for (const auto& c : cases) {
		clear_reports();
		ProgramLocals locals = host_locals(c.from);
		EXPECT_EQ(types::MoveToSubmodel(expr(c.name)).execute(locals), c.result) << c.name;
		EXPECT_EQ(locals.hostSubobject, c.to) << c.name;
		const auto found = reports();
		if (c.warning == nullptr) {
			EXPECT_TRUE(found.empty()) << c.name;
		} else {
			ASSERT_EQ(found.size(), 1u) << c.name;
			EXPECT_EQ(found[0], (test::Report{"Warning", c.warning}));
		}
	}
}

// Without a usable host submodel or model instance the action reports and fails, touching nothing.
TEST_F(ActionTypes, MoveToSubobjectNeedsASubmodelAndAModelInstance)
{
	struct Case {
		int from;
		bool model_instance;
		const char* assertion;
	};
	const Case cases[] = {
		{-1, true, "Did not have a valid host subobject."},
		{1, false, "Model instances are required if a host subobject is specified."},
		{3, true, nullptr},
	};
	for (const auto& c : cases) {
		clear_reports();
		Ships[2].model_instance_num = c.model_instance ? m_instance : -1;
		ProgramLocals locals = host_locals(c.from);
		EXPECT_EQ(types::MoveToSubmodel(expr("\"<parent>\"")).execute(locals), ActionResult::Errored);
		EXPECT_EQ(locals.hostSubobject, c.from);
		const auto found = reports();
		if (c.assertion == nullptr) {
			EXPECT_TRUE(found.empty());
			continue;
		}
		ASSERT_EQ(found.size(), 1u) << c.from;
		EXPECT_EQ(found[0].kind, "Assert");
		EXPECT_NE(m_presenter->boxes.back().message.find(c.assertion), std::string::npos) << c.from;
	}
	Ships[2].model_instance_num = m_instance;
}

TEST_F(ActionTypes, PlaySoundPosition)
{
	object& host = Objects[HOST];
	host.pos = vm_make_vec(100.0f, 0.0f, 0.0f);
	// Right is the world's y axis, up its negative x axis, forward its z axis.
	const vec3d world_down_x = vm_make_vec(-1.0f, 0.0f, 0.0f);
	vm_matrix_from_rows(&host.orient, &vm_y_axis, &world_down_x, &vm_z_axis);

	struct Case {
		int hostSubobject;
		const char* position;
		vec3d world;
	};
	const Case cases[] = {
		{-1, "(0 0 0)", vm_make_vec(100.0f, 0.0f, 0.0f)},
		{-1, "(0 0 5)", vm_make_vec(100.0f, 0.0f, 5.0f)},
		// The turret sits 10 units along the model's x axis: along the host's right vector.
		{1, "(0 0 0)", vm_make_vec(100.0f, 10.0f, 0.0f)},
		{2, "(1 0 0)", vm_make_vec(100.0f, 11.0f, 0.0f)},
		{0, "(0 2 0)", vm_make_vec(98.0f, 0.0f, 0.0f)},
	};
	for (const auto& c : cases) {
		ProgramLocals locals = host_locals(c.hostSubobject);
		types::SetPositionAction(expr(c.position)).execute(locals);
		vec3d world;
		ASSERT_TRUE(types::PlaySoundAction::getSoundPosition(locals, &world));
		EXPECT_VEC_NEAR(world, c.world.x, c.world.y, c.world.z);
	}

	// A turned submodel carries the host point with it; the offset from «locals.position» is not
	// turned.
	Polygon_model_instances[static_cast<size_t>(m_instance)]->submodel[1].canonical_orient = host.orient;
	ProgramLocals locals = host_locals(2);
	locals.localPosition = vm_make_vec(1.0f, 0.0f, 0.0f);
	vec3d world;
	ASSERT_TRUE(types::PlaySoundAction::getSoundPosition(locals, &world));
	EXPECT_VEC_NEAR(world, 99.0f, 10.0f, 0.0f); // the model point (10, 1, 0)
	Polygon_model_instances[static_cast<size_t>(m_instance)]->submodel[1].canonical_orient = vm_identity_matrix;

	host.pos = vm_zero_vector;
	host.orient = vm_identity_matrix;
}

TEST_F(ActionTypes, PlaySoundNeedsAKnownSound)
{
	struct Case {
		const char* name;
		ActionResult result;
		bool reported;
	};
	const Case cases[] = {
		{"\"Klaxon\"", ActionResult::Finished, false},
		{"\"explosion\"", ActionResult::Finished, false},
		{"\"Siren\"", ActionResult::Errored, true},
		{"\"\"", ActionResult::Errored, true},
		{"", ActionResult::Errored, true},
	};
	for (const auto& c : cases) {
		clear_reports();
		ProgramLocals locals = host_locals();
		EXPECT_EQ(types::PlaySoundAction(expr(c.name)).execute(locals), c.result) << c.name;
		const auto found = reports();
		EXPECT_EQ(found.size(), c.reported ? 1u : 0u) << c.name;
		if (c.reported && !found.empty()) {
			EXPECT_NE(m_presenter->boxes.back().message.find("Invalid game sound handle detected!"), std::string::npos);
		}
	}
}

TEST_F(ActionTypes, ParticleEffects)
{
	const auto& sources = particle::ParticleManager::get()->getSources();

	ProgramLocals locals = host_locals(1);
	types::SetPositionAction(expr("(0 0 2)")).execute(locals);
	types::SetDirectionAction(expr("(0 3 4)")).execute(locals);
	EXPECT_EQ(types::ParticleEffectAction(expr("\"sparks\"")).execute(locals), ActionResult::Finished);
	ASSERT_EQ(sources.size(), 1u);
	const auto& source = sources[0];
	EXPECT_EQ(source.getEffectHandle().value(), 1);
	EXPECT_TRUE(source.isCreated());
	const auto* host = dynamic_cast<const particle::EffectHostObject*>(source.getHost());
	ASSERT_NE(host, nullptr);
	EXPECT_EQ(host->getObjnum(), HOST);
	EXPECT_EQ(host->getObjsig(), Objects[HOST].signature);
	EXPECT_VEC_NEAR(host->getOffset(), 10.0f, 0.0f, 2.0f);
	EXPECT_VEC_NEAR(host->getOrientationOverride().fvec, 0.0f, 0.6f, 0.8f);
	EXPECT_TRUE(host->isOrientationOverrideRelative());

	for (const char* name : {"\"Sparks trail\"", "\"Fog\"", "\"\"", ""}) {
		EXPECT_EQ(types::ParticleEffectAction(expr(name)).execute(locals), ActionResult::Errored) << name;
	}
	EXPECT_EQ(sources.size(), 1u);
	EXPECT_TRUE(reports().empty());
}

} // namespace
