// Programs started for a host and stepped by driving the simulation executor by hand, as the game
// would once per frame: they run until an action waits, go on once the wait has elapsed, and end
// with their last action, a failing action or their host. The editor starts none.

#include "actions/action_fixture.h"
#include "globalincs/systemvars.h"
#include "object/object.h"
#include "particle/ParticleManager.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

namespace {

using namespace actions;

const ProgramContextFlags OBJECT{ProgramContextFlag::HasObject};
const ProgramContextFlags SUBOBJECT{ProgramContextFlag::HasObject, ProgramContextFlag::HasSubobject};

class Programs : public test::ActionFixture {
  protected:
	// Particle sources stand for what the programs did.
	static size_t effects_started() { return particle::ParticleManager::get()->getSources().size(); }
	static int64_t running() { return tracing::RunningPrograms.value; }

	test::ScopedValue<bool> m_game{Mivrel_running, false};
	int64_t m_running_before = running();
};

TEST_F(Programs, RunUntilAWaitAndGoOnWhenItElapses)
{
	const ProgramSet set = parse_set("$On Create:\n"
									 "+Start Particle Effect: \"Smoke\"\n"
									 "+Wait: 1\n"
									 "+Start Particle Effect: \"Sparks\"\n"
									 "+Start Particle Effect: \"Sparks\"\n",
		OBJECT);
	set.start(&Objects[HOST], -1);
	EXPECT_EQ(running(), m_running_before + 1);
	// Nothing runs during the start itself.
	EXPECT_EQ(effects_started(), 0u);

	process();
	EXPECT_EQ(effects_started(), 1u);
	advance_ms(999);
	process();
	EXPECT_EQ(effects_started(), 1u);
	EXPECT_EQ(running(), m_running_before + 1);

	advance_ms(1);
	process();
	EXPECT_EQ(effects_started(), 3u);
	EXPECT_EQ(running(), m_running_before);
	process();
	EXPECT_EQ(effects_started(), 3u);
}

TEST_F(Programs, EachKeyStartsAProgramWithItsOwnLocals)
{
	const ProgramSet set = parse_set("$On Create:\n"
									 "+Set Position: locals.position + (0 0 5)\n"
									 "+Start Particle Effect: \"Smoke\"\n"
									 "$On Create:\n"
									 "+Set Direction: (0 3 4)\n"
									 "+Set Position: locals.position + (1 0 0)\n"
									 "+Start Particle Effect: \"Sparks\"\n"
									 "$On Create:\n",
		OBJECT);
	ASSERT_EQ(set.getPrograms().size(), 3u);
	set.start(&Objects[HOST], -1);
	EXPECT_EQ(running(), m_running_before + 3);
	process();
	EXPECT_EQ(running(), m_running_before);

	const auto& sources = particle::ParticleManager::get()->getSources();
	ASSERT_EQ(sources.size(), 2u);
	const auto* first = dynamic_cast<const particle::EffectHostObject*>(sources[0].getHost());
	const auto* second = dynamic_cast<const particle::EffectHostObject*>(sources[1].getHost());
	ASSERT_TRUE(first && second);
	EXPECT_FLOAT_EQ(first->getOffset().z, 5.0f);
	EXPECT_FLOAT_EQ(first->getOrientationOverride().fvec.z, 1.0f);
	EXPECT_FLOAT_EQ(second->getOffset().x, 1.0f);
	EXPECT_FLOAT_EQ(second->getOffset().z, 0.0f);
	EXPECT_FLOAT_EQ(second->getOrientationOverride().fvec.y, 0.6f);
}

// A program ends at its next step once its host is gone: deleted, or its slot reused.
TEST_F(Programs, EndWithTheirHost)
{
	struct Case {
		const char* what;
		int signature_after_start;
		int type_after_start;
	};
	const Case cases[] = {
		{"slot reused", 42, OBJ_SHIP},
		{"slot freed", 0, OBJ_NONE},
		{"host alive", 41, OBJ_SHIP},
	};
	const ProgramSet set = parse_set("$On Create:\n"
									 "+Wait: 0.5\n"
									 "+Start Particle Effect: \"Smoke\"\n",
		OBJECT);
	for (const auto& c : cases) {
		Objects[HOST].signature = 41;
		Objects[HOST].type = OBJ_SHIP;
		const size_t before = effects_started();
		set.start(&Objects[HOST], -1);
		process();
		Objects[HOST].signature = c.signature_after_start;
		Objects[HOST].type = c.type_after_start;
		advance_ms(500);
		process();
		const bool alive = c.signature_after_start == 41;
		EXPECT_EQ(effects_started(), before + (alive ? 1 : 0)) << c.what;
		EXPECT_EQ(running(), m_running_before) << c.what;
	}
	Objects[HOST].signature = 41;
	Objects[HOST].type = OBJ_SHIP;
}

TEST_F(Programs, EndOnAFailingActionOrWithoutActions)
{
	const ProgramSet set = parse_set("$On Create:\n"
									 "+Start Particle Effect: \"Fog\"\n"
									 "+Start Particle Effect: \"Smoke\"\n"
									 "$On Create:\n"
									 "$On Create:\n"
									 "+Start Particle Effect: \"Sparks\"\n",
		OBJECT);
	set.start(&Objects[HOST], -1);
	EXPECT_EQ(running(), m_running_before + 3);
	process();
	// The failing program stops; the others of the set run on.
	ASSERT_EQ(effects_started(), 1u);
	EXPECT_EQ(particle::ParticleManager::get()->getSources()[0].getEffectHandle().value(), 1);
	EXPECT_EQ(running(), m_running_before);
}

TEST_F(Programs, SubmodelHostsStepThroughTheModel)
{
	const ProgramSet set = parse_set("$On Create:\n"
									 "+Move To Subobject: \"Barrel\"\n"
									 "+Move To Subobject: \"<parent>\"\n"
									 "+Start Particle Effect: \"Smoke\"\n",
		SUBOBJECT);
	set.start(&Objects[HOST], 0);
	process();
	ASSERT_EQ(effects_started(), 1u);
	const auto* host = dynamic_cast<const particle::EffectHostObject*>(
		particle::ParticleManager::get()->getSources()[0].getHost());
	ASSERT_NE(host, nullptr);
	// At the turret.
	EXPECT_FLOAT_EQ(host->getOffset().x, 10.0f);
	EXPECT_TRUE(reports().empty());
}

// A start without the host the set requires is reported; its runners end at their first step.
TEST_F(Programs, StartWithoutTheRequiredHost)
{
	const ProgramSet set = parse_set("$On Create:\n+Start Particle Effect: \"Smoke\"\n", SUBOBJECT);
	set.start(nullptr, -1);
	const auto found = reports();
	ASSERT_EQ(found.size(), 2u);
	EXPECT_NE(m_presenter->boxes[0].message.find("\"objp != nullptr\""), std::string::npos);
	EXPECT_NE(m_presenter->boxes[0].message.find("Invalid object pointer supplied."), std::string::npos);
	EXPECT_NE(m_presenter->boxes[1].message.find("\"submodel >= 0\""), std::string::npos);
	EXPECT_NE(m_presenter->boxes[1].message.find("Invalid subobject supplied."), std::string::npos);
	EXPECT_EQ(running(), m_running_before + 1);
	process();
	EXPECT_EQ(effects_started(), 0u);
	EXPECT_EQ(running(), m_running_before);
}

// Nothing in the editor processes the simulation executor, so it is given no programs.
TEST_F(Programs, TheEditorStartsNone)
{
	const ProgramSet set = parse_set("$On Create:\n+Start Particle Effect: \"Smoke\"\n", OBJECT);
	{
		test::ScopedValue<bool> editor(Mivrel_running, true);
		set.start(&Objects[HOST], -1);
		set.start(&Objects[HOST], -1);
		EXPECT_EQ(running(), m_running_before);
	}
	process();
	EXPECT_EQ(effects_started(), 0u);
	EXPECT_TRUE(reports().empty());
}

} // namespace
