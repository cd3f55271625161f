// Segments with effects: sounds around an inner segment played forwards and backwards, particles
// at one instant with their hosts, inverse-kinematics chains; and moveables re-targeted by script
// values.

#include "animation_fixture.h"

#include "math/ik_solver.h"
#include "model/animation/modelanimation_moveables.h"
#include "model/animation/modelanimation_segments.h"
#include "particle/ParticleManager.h"

#include <cmath>
#include <set>

namespace {

using namespace animation;
using test::AnimationModelTest;

constexpr auto F = AnimationDirection::Forward;
constexpr auto R = AnimationDirection::Reverse;

// ---------------------------------------------------------------------------------------------
// Sound During

class SoundSegments : public AnimationModelTest {
  protected:
	void SetUp() override
	{
		AnimationModelTest::SetUp();
		AnimationSoundPlayer& player = animation_sound_player();
		player.play = [this](gamesnd_id id) { return record("play", id); };
		player.playLooping = [this](gamesnd_id id) { return record("loop", id); };
		player.play3d = [this](gamesnd_id id, const vec3d& position, float radius, bool looping) {
			m_position = position;
			m_radius = radius;
			return record(looping ? "loop3d" : "play3d", id);
		};
		player.stop = [this](int handle) {
			m_log.push_back("stop " + std::to_string(handle));
			m_playing.erase(handle);
		};
		player.isPlaying = [this](int handle) { return m_playing.count(handle) != 0; };
		player.enabled = [] { return true; };
		m_pmi = instance();
	}
	void TearDown() override
	{
		animation_sound_player_reset();
		AnimationModelTest::TearDown();
	}

	int record(const char* what, gamesnd_id id)
	{
		const int handle = m_next++;
		m_log.push_back(std::string(what) + " " + std::to_string(id.value()) + " -> " + std::to_string(handle));
		m_playing.insert(handle);
		return handle;
	}

	// Sounds: start 1, loop 2, end 3, around a 2 s wait.
	std::shared_ptr<ModelAnimationSegmentSoundDuring> segment(bool flip, bool interrupt,
		std::shared_ptr<ModelAnimationSubmodel> submodel = nullptr, std::optional<vec3d> position = std::nullopt)
	{
		auto sound = std::make_shared<ModelAnimationSegmentSoundDuring>(std::make_shared<ModelAnimationSegmentWait>(2.0f),
			gamesnd_id(1), gamesnd_id(3), gamesnd_id(2), 15.0f, flip, interrupt, submodel, position);
		SubmodelStateBuffer current, base;
		sound->prepare(current, base, m_pmi);
		return sound;
	}

	// Plays the segment in steps of 0.1 s over [0, 2] in the direction; the start sound is heard for
	// the first half second.
	void play(ModelAnimationSegment& sound, AnimationDirection direction)
	{
		SubmodelStateBuffer buffer;
		for (int i = 0; i < 20; ++i) {
			const float a = direction == F ? i * 0.1f : 2.0f - (i + 1) * 0.1f;
			if (i == 5) {
				m_playing.erase(100);
			}
			sound.fireEvents(buffer, a, a + 0.1f, direction, m_pmi->id);
		}
	}

	polymodel_instance* m_pmi = nullptr;
	ModelAnimationSet m_set{"Cruiser"};
	std::vector<std::string> m_log;
	std::set<int> m_playing;
	int m_next = 100;
	vec3d m_position = vm_zero_vector;
	float m_radius = 0.0f;
};

TEST_F(SoundSegments, StartLoopAndEndForwards)
{
	auto sound = segment(false, true);
	play(*sound, F);
	// The loop waits for the start sound to end; the end sound cuts the loop.
	EXPECT_EQ(m_log, (std::vector<std::string>{"play 1 -> 100", "loop 2 -> 101", "stop 101", "play 3 -> 102"}));
	EXPECT_EQ(sound->getDuration(m_pmi->id), 2.0f);
}

TEST_F(SoundSegments, BackwardsWithAndWithoutFlipping)
{
	auto flipped = segment(true, true);
	play(*flipped, R);
	ASSERT_GE(m_log.size(), 2u);
	EXPECT_EQ(m_log.front(), "play 1 -> 100");
	EXPECT_EQ(m_log.back().substr(0, 7), "play 3 ");

	m_log.clear();
	m_playing.clear();
	m_next = 100;
	auto plain = segment(false, true);
	play(*plain, R);
	EXPECT_EQ(m_log.front(), "play 3 -> 100");
	EXPECT_EQ(m_log.back().substr(0, 7), "play 1 ");
}

TEST_F(SoundSegments, DontInterruptStillCutsTheLoop)
{
	auto sound = segment(false, false);
	SubmodelStateBuffer buffer;
	sound->fireEvents(buffer, 0.0f, 2.0f, F, m_pmi->id);
	// Start and end in one window: the start sound is not cut.
	EXPECT_EQ(m_log, (std::vector<std::string>{"play 1 -> 100", "play 3 -> 101"}));

	m_log.clear();
	m_playing.clear();
	sound->fireEvents(buffer, 0.5f, 0.6f, F, m_pmi->id);
	sound->fireEvents(buffer, 1.9f, 2.0f, F, m_pmi->id);
	EXPECT_EQ(m_log, (std::vector<std::string>{"loop 2 -> 102", "stop 102", "play 3 -> 103"}));

	// Halting stops a playing loop (once the end sound is over, the loop may start again).
	m_log.clear();
	m_playing.clear();
	sound->fireEvents(buffer, 0.5f, 0.6f, F, m_pmi->id);
	sound->halt(m_pmi->id);
	EXPECT_EQ(m_log, (std::vector<std::string>{"loop 2 -> 104", "stop 104"}));
}

TEST_F(SoundSegments, SubmodelsOfObjectsPlayIn3D)
{
	Objects[2].type = OBJ_SHIP;
	Objects[2].pos = vm_make_vec(100, 0, 0);
	m_pmi = instance(2);
	auto sound = segment(false, true, m_set.getSubmodel("door"), vm_make_vec(0, 1, 0));
	SubmodelStateBuffer buffer;
	sound->fireEvents(buffer, 0.0f, 0.1f, F, m_pmi->id);
	ASSERT_EQ(m_log.size(), 1u);
	EXPECT_EQ(m_log[0], "play3d 1 -> 100");
	EXPECT_NEAR(m_position.x, 100.0f, 1e-4f);
	EXPECT_NEAR(m_position.y, 1.0f, 1e-4f);
	EXPECT_NEAR(m_position.z, 5.0f, 1e-4f); // the door's offset
	EXPECT_EQ(m_radius, 15.0f);
}

// ---------------------------------------------------------------------------------------------
// Particles During

class ParticleSegments : public AnimationModelTest {
  protected:
	void SetUp() override
	{
		AnimationModelTest::SetUp();
		particle::ParticleManager::create();
		m_effect = particle::ParticleManager::get()->addEffect(particle::ParticleEffect("sparks"));
	}
	void TearDown() override
	{
		particle::ParticleManager::shutdown();
		AnimationModelTest::TearDown();
	}

	std::shared_ptr<ModelAnimationSegmentParticlesDuring> segment(polymodel_instance* pmi, float atTime,
		std::optional<AnimationDirection> limit = std::nullopt, std::shared_ptr<ModelAnimationSubmodel> submodel = nullptr)
	{
		auto particles = std::make_shared<ModelAnimationSegmentParticlesDuring>(
			std::make_shared<ModelAnimationSegmentWait>(2.0f), m_effect, atTime, submodel, std::nullopt, std::nullopt, limit);
		SubmodelStateBuffer current, base;
		particles->prepare(current, base, pmi);
		return particles;
	}
	static size_t sources() { return particle::ParticleManager::get()->getSources().size(); }
	static const particle::EffectHost* last_host()
	{
		return particle::ParticleManager::get()->getSources().back().getHost();
	}

	ModelAnimationSet m_set{"Cruiser"};
	particle::ParticleEffectHandle m_effect;
};

TEST_F(ParticleSegments, EmitAtTheClampedInstant)
{
	polymodel_instance* pmi = instance();
	struct Case {
		float atTime;
		std::optional<AnimationDirection> limit;
		float from, to;
		AnimationDirection direction;
		bool emits;
	};
	const Case cases[] = {
		{5.0f, std::nullopt, 1.9f, 2.0f, F, true}, {5.0f, std::nullopt, 1.0f, 1.9f, F, false},
		{-1.0f, std::nullopt, 0.0f, 0.1f, F, true}, {1.0f, R, 0.9f, 1.1f, F, false}, {1.0f, R, 0.9f, 1.1f, R, true},
		{1.0f, F, 0.9f, 1.1f, F, true},
		// Both ends of a window count.
		{1.0f, std::nullopt, 0.5f, 1.0f, F, true}, {1.0f, std::nullopt, 1.0f, 1.5f, F, true},
	};
	for (const Case& c : cases) {
		auto particles = segment(pmi, c.atTime, c.limit);
		const size_t before = sources();
		SubmodelStateBuffer buffer;
		particles->fireEvents(buffer, c.from, c.to, c.direction, pmi->id);
		EXPECT_EQ(sources() - before, c.emits ? 1u : 0u) << c.atTime << " [" << c.from << ", " << c.to << "]";
	}
	// Without an object the source stands at a fixed place.
	EXPECT_NE(dynamic_cast<const particle::EffectHostVector*>(last_host()), nullptr);
}

TEST_F(ParticleSegments, HostsFollowTheObjectOrItsSubmodel)
{
	Objects[2].type = OBJ_SHIP;
	polymodel_instance* pmi = instance(2);
	SubmodelStateBuffer buffer;
	segment(pmi, 0.0f, std::nullopt, m_set.getSubmodel("door"))->fireEvents(buffer, 0.0f, 0.1f, F, pmi->id);
	auto* host = dynamic_cast<const particle::EffectHostSubmodel*>(last_host());
	ASSERT_NE(host, nullptr);
	EXPECT_EQ(host->getSubmodel(), 1);
	EXPECT_EQ(host->getObjnum(), 2);
	segment(pmi, 0.0f)->fireEvents(buffer, 0.0f, 0.1f, F, pmi->id);
	EXPECT_NE(dynamic_cast<const particle::EffectHostObject*>(last_host()), nullptr);
	EXPECT_TRUE(particle::ParticleManager::get()->getSources().back().isCreated());
}

// ---------------------------------------------------------------------------------------------
// Inverse kinematics

class IkSegments : public AnimationModelTest {
  protected:
	std::shared_ptr<ModelAnimationSegmentIK> chain(std::initializer_list<const char*> links, const vec3d& target)
	{
		auto ik = std::make_shared<ModelAnimationSegmentIK>(target, std::nullopt);
		for (const char* name : links) {
			auto ref = m_set.getSubmodel(name);
			ik->addLink(ref, std::make_shared<ik_constraint>(),
				std::make_shared<ModelAnimationSegmentRotation>(ref, pbh_angles{0, 0, 0}, std::nullopt, 1.0f, std::nullopt,
					ModelAnimationTargetMode::Absolute));
		}
		return ik;
	}

	ModelAnimationSet m_set{"Cruiser"};
};

TEST_F(IkSegments, TheChainEndReachesTheTarget)
{
	polymodel_instance* pmi = instance();
	auto ik = chain({"arm", "hand"}, vm_make_vec(0, 2, 0));
	SubmodelStateBuffer current, base;
	ik->prepare(current, base, pmi);
	EXPECT_EQ(ik->getDuration(pmi->id), 1.0f);
	SubmodelStateBuffer buffer;
	ik->computeState(buffer, 1.0f, pmi->id);
	vec3d reach;
	const vec3d hand = vm_make_vec(0, 0, 2);
	vm_local_to_world_dir(&reach, &hand, &buffer[m_set.getSubmodel("arm")].state.orientation);
	EXPECT_NEAR(reach.x, 0.0f, 0.05f);
	EXPECT_NEAR(reach.y, 2.0f, 0.05f);
	EXPECT_NEAR(reach.z, 0.0f, 0.05f);

	// A clone has its own rotations behind its links.
	std::unique_ptr<ModelAnimationSegment> copy(ik->clone());
	auto* cloned = static_cast<ModelAnimationSegmentIK*>(copy.get());
	EXPECT_EQ(cloned->m_chain[0].rotation, cloned->m_segment->m_segments[0]);
	EXPECT_NE(cloned->m_chain[0].rotation, ik->m_chain[0].rotation);
}

TEST_F(IkSegments, ChainsThatCannotBeSolvedMoveNothing)
{
	polymodel_instance* pmi = instance();
	struct Case {
		std::initializer_list<const char*> links;
		bool reported;
	};
	const Case cases[] = {{{"door", "hand"}, true}, {{"arm"}, false}, {{"arm", "nothing"}, false}, {{}, false}};
	for (const Case& c : cases) {
		presenter->boxes.clear();
		auto ik = chain(c.links, vm_make_vec(0, 2, 0));
		SubmodelStateBuffer current, base, buffer;
		ik->prepare(current, base, pmi);
		EXPECT_EQ(ik->getDuration(pmi->id), 0.0f);
		ik->computeState(buffer, 1.0f, pmi->id);
		EXPECT_TRUE(buffer.empty());
		EXPECT_EQ(box_contains("Tried to perform IK on a non-continuous chain. Submodel hand must be an immediate child "
							   "of the previous chain-link's submodel door."),
			c.reported);
	}
}

// ---------------------------------------------------------------------------------------------
// Moveables

class Moveables : public AnimationModelTest {
  protected:
	void SetUp() override
	{
		AnimationModelTest::SetUp();
		m_pmi = instance();
	}

	// Attaches the moveable to the set under the name and initialises it for the instance.
	template <typename T>
	std::shared_ptr<T> add(const std::string& name, std::shared_ptr<T> moveable)
	{
		m_set.m_moveables[name] = moveable;
		moveable->initialize(&m_set, m_pmi);
		return moveable;
	}
	// The pose of the door once the moveable's animation has run to its end.
	SubmodelState finished(ModelAnimationMoveable& moveable, const char* submodel = "door")
	{
		auto& anim = *moveable.m_instanceAnimations.at(m_pmi->id);
		auto& data = anim.m_instances.at(m_pmi->id);
		SubmodelStateBuffer buffer;
		anim.m_root->computeState(buffer, data.duration, m_pmi->id);
		return buffer[m_set.getSubmodel(submodel)].state;
	}

	polymodel_instance* m_pmi = nullptr;
	ModelAnimationSet m_set{"Cruiser"};
};

TEST_F(Moveables, OrientationTakesDegrees)
{
	auto moveable = add("dish", std::make_shared<ModelAnimationMoveableOrientation>(m_set.getSubmodel("door"), pbh_angles{}));
	ASSERT_EQ(moveable->m_instanceAnimations.count(m_pmi->id), 1u);
	auto anim = moveable->m_instanceAnimations.at(m_pmi->id);
	EXPECT_FALSE(anim->m_syncMultiplayer);
	EXPECT_TRUE(anim->m_canChangeState);
	EXPECT_TRUE(m_set.updateMoveable(m_pmi, "DISH", {90, 0, 0}));
	auto set = std::static_pointer_cast<ModelAnimationSegmentSetOrientation>(anim->m_root);
	EXPECT_NEAR(set->m_targetAngle->p, 1.5707964f, 1e-5f);
	m_set.updateMoveable(m_pmi, "dish", {0, 90, 0});
	EXPECT_NEAR(set->m_targetAngle->h, 1.5707964f, 1e-5f);
	EXPECT_EQ(anim->m_instances.at(m_pmi->id).state, AnimationState::Running);
	EXPECT_FALSE(m_set.updateMoveable(m_pmi, "nothing", {1, 2, 3}));
}

TEST_F(Moveables, TranslationTargetsHundredthsFromWhereItStands)
{
	auto moveable = add("lift", std::make_shared<ModelAnimationMoveableTranslation>(
									m_set.getSubmodel("door"), vm_make_vec(0, 0, 0), vm_make_vec(1, 1, 1), std::nullopt));
	m_set.updateMoveable(m_pmi, "lift", {100, 0, -50});
	auto anim = moveable->m_instanceAnimations.at(m_pmi->id);
	auto translation = std::static_pointer_cast<ModelAnimationSegmentTranslation>(
		std::static_pointer_cast<ModelAnimationSegmentSerial>(anim->m_root)->m_segments[1]);
	EXPECT_NEAR(translation->m_target->x, 1.0f, 1e-5f);
	EXPECT_NEAR(translation->m_target->z, -0.5f, 1e-5f);
	EXPECT_NEAR(anim->m_instances.at(m_pmi->id).duration, 1.0f, 1e-4f);
	const SubmodelState end = finished(*moveable);
	EXPECT_NEAR(end.offset.x, 1.0f, 1e-4f);
	EXPECT_NEAR(end.offset.z, -0.5f, 1e-4f);
}

TEST_F(Moveables, RotationContinuesFromThePresentPose)
{
	const pbh_angles speed{1.0f, 1.0f, 1.0f};
	auto moveable = add("gun", std::make_shared<ModelAnimationMoveableRotation>(
								   m_set.getSubmodel("door"), pbh_angles{}, speed, std::nullopt));
	m_set.updateMoveable(m_pmi, "gun", {30, 0, 0});
	const SubmodelState end = finished(*moveable);
	pbh_angles angles;
	vm_pbh_from_matrix(&angles, &end.orientation);
	EXPECT_NEAR(angles.p, 30 * 0.017453292f, 1e-3f);
}

TEST_F(Moveables, AxisRotationSubtractsWhereItStands)
{
	auto moveable = add("wheel", std::make_shared<ModelAnimationMoveableAxisRotation>(
									 m_set.getSubmodel("door"), 1.0f, std::nullopt, vm_make_vec(0, 0, 1)));
	auto anim = moveable->m_instanceAnimations.at(m_pmi->id);
	auto serial = std::static_pointer_cast<ModelAnimationSegmentSerial>(anim->m_root);
	auto set = std::static_pointer_cast<ModelAnimationSegmentSetOrientation>(serial->m_segments[0]);
	// The wheel stands at 350° about its axis.
	matrix at350;
	vm_matrix_from_axis_angle(&at350, 350 * 0.017453292f, &vm_z_axis);
	set->m_targetOrientation = at350;
	m_set.updateMoveable(m_pmi, "wheel", {10});
	auto rotation = std::static_pointer_cast<ModelAnimationSegmentAxisRotation>(serial->m_segments[1]);
	EXPECT_NEAR(*rotation->m_targetAngle, 20 * 0.017453292f, 1e-3f);
}

TEST_F(Moveables, IkTakesAnOrientationFromSixValues)
{
	const pbh_angles none{};
	std::vector<ModelAnimationMoveableIK::moveable_link> links = {
		{m_set.getSubmodel("arm"), std::make_shared<ik_constraint>(), std::nullopt},
		{m_set.getSubmodel("hand"), std::make_shared<ik_constraint>(), none}};
	auto moveable = add("crane", std::make_shared<ModelAnimationMoveableIK>(links, 1.0f));
	auto anim = moveable->m_instanceAnimations.at(m_pmi->id);
	auto ik = std::static_pointer_cast<ModelAnimationSegmentIK>(
		std::static_pointer_cast<ModelAnimationSegmentSerial>(anim->m_root)->m_segments[1]);
	// At set-up the target is where the chain's end rests.
	EXPECT_NEAR(ik->m_targetPosition.z, 2.0f, 1e-5f);
	struct Case {
		std::vector<std::any> values;
		bool oriented;
	};
	const Case cases[] = {{{0, 200, 0}, false}, {{0, 200, 0, 1, 2}, false}, {{0, 200, 0, 1, 2, 3}, true}};
	for (const Case& c : cases) {
		m_set.updateMoveable(m_pmi, "crane", c.values);
		EXPECT_NEAR(ik->m_targetPosition.y, 2.0f, 1e-5f);
		EXPECT_EQ(ik->m_targetOrientation.has_value(), c.oriented) << c.values.size();
	}

	// A one-link chain aims at the origin.
	auto single = add("stub", std::make_shared<ModelAnimationMoveableIK>(
								  std::vector<ModelAnimationMoveableIK::moveable_link>{links[0]}, 1.0f));
	auto stub = std::static_pointer_cast<ModelAnimationSegmentIK>(std::static_pointer_cast<ModelAnimationSegmentSerial>(
		single->m_instanceAnimations.at(m_pmi->id)->m_root)->m_segments[1]);
	EXPECT_EQ(stub->m_targetPosition.z, 0.0f);
}

// Script values are outside input: every kind reports a short or mistyped list and changes nothing.
TEST_F(Moveables, BadScriptValuesChangeNothing)
{
	const pbh_angles speed{1.0f, 1.0f, 1.0f};
	add("o", std::make_shared<ModelAnimationMoveableOrientation>(m_set.getSubmodel("door"), pbh_angles{}));
	add("r", std::make_shared<ModelAnimationMoveableRotation>(m_set.getSubmodel("door"), pbh_angles{}, speed, std::nullopt));
	add("a", std::make_shared<ModelAnimationMoveableAxisRotation>(m_set.getSubmodel("door"), 1.0f, std::nullopt, vm_z_axis));
	add("t", std::make_shared<ModelAnimationMoveableTranslation>(
				 m_set.getSubmodel("door"), vm_zero_vector, vm_make_vec(1, 1, 1), std::nullopt));
	add("k", std::make_shared<ModelAnimationMoveableIK>(
				 std::vector<ModelAnimationMoveableIK::moveable_link>{
					 {m_set.getSubmodel("arm"), std::make_shared<ik_constraint>(), std::nullopt},
					 {m_set.getSubmodel("hand"), std::make_shared<ik_constraint>(), std::nullopt}},
				 1.0f));
	struct Case {
		const char* name;
		std::vector<std::any> values;
		const char* message;
	};
	const Case cases[] = {
		{"o", {1, 2}, "Tried updating moveable orientation with too few (2 of 3) arguments!"},
		{"r", {1, 2}, "Tried updating moveable rotation with too few (2 of 3) arguments!"},
		{"t", {}, "Tried updating moveable translation with too few (0 of 3) arguments!"},
		{"k", {1}, "Tried updating moveable IK with too few (1 of 3) arguments!"},
		{"a", {}, "Tried updating moveable axis rotation with too few (0 of 1) arguments!"},
		{"o", {1, std::string("x"), 3}, "Argument error trying to update orientation moveable:"},
		{"r", {1.5, 2, 3}, "Argument error trying to update rotation moveable:"},
		{"t", {1, 2, 3.0f}, "Argument error trying to update translation moveable:"},
		{"a", {std::string("ten")}, "Argument error trying to update axis rotation moveable:"},
		{"k", {1, 2, nullptr}, "Argument error trying to update IK moveable:"},
	};
	for (const Case& c : cases) {
		presenter->boxes.clear();
		auto anim = m_set.m_moveables.at(c.name)->m_instanceAnimations.at(m_pmi->id);
		const auto before = anim->m_instances.at(m_pmi->id).state;
		EXPECT_NO_THROW(m_set.updateMoveable(m_pmi, c.name, c.values)) << c.message;
		EXPECT_TRUE(box_contains(c.message)) << c.message;
		EXPECT_EQ(anim->m_instances.at(m_pmi->id).state, before) << c.message;
	}
}

TEST_F(Moveables, MoveablesWithoutASubmodelStayOutOfUse)
{
	auto moveable = add("lost", std::make_shared<ModelAnimationMoveableOrientation>(nullptr, pbh_angles{}));
	EXPECT_TRUE(moveable->m_instanceAnimations.empty());
	EXPECT_TRUE(m_set.updateMoveable(m_pmi, "lost", {1, 2, 3}));
	EXPECT_TRUE(m_set.advanceMoveable(m_pmi, "lost"));
	EXPECT_FALSE(m_set.advanceMoveable(m_pmi, "nothing"));
}

TEST_F(Moveables, AdvanceJumpsToTheEndAndInitializeReplaces)
{
	auto moveable = add("lift", std::make_shared<ModelAnimationMoveableTranslation>(
									m_set.getSubmodel("door"), vm_make_vec(0, 0, 0), vm_make_vec(1, 1, 1), std::nullopt));
	m_set.updateMoveable(m_pmi, "lift", {0, 300, 0});
	auto first = moveable->m_instanceAnimations.at(m_pmi->id);
	EXPECT_TRUE(m_set.advanceMoveable(m_pmi, "lift"));
	EXPECT_NEAR(first->m_instances.at(m_pmi->id).time, 3.0f, 1e-4f);
	m_set.initializeMoveables(m_pmi);
	EXPECT_NE(moveable->m_instanceAnimations.at(m_pmi->id), first);
}

} // namespace
