// Animation sets over a loaded model: submodel references resolved per model and through turret
// subsystems, base poses and applied poses, shared references, ids, copying, initial animations
// that become the base pose, and the look-ups by trigger.

#include "animation_fixture.h"
#include "animation_test_util.h"

#include "model/animation/modelanimation_segments.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace animation;
using test::AnimationModelTest;

constexpr float EPS = 1e-4f;

void expect_matrix(const matrix& actual, const matrix& expected)
{
	for (int i = 0; i < 9; ++i) {
		EXPECT_NEAR(actual.a1d[i], expected.a1d[i], EPS) << i;
	}
}

// FNV-1a written out again, so that the ids are checked against an independent reckoning.
uint32_t test_fnv(const std::string& text)
{
	uint32_t hash = 2166136261u;
	for (unsigned char c : text) {
		hash = (hash ^ c) * 16777619u;
	}
	return hash;
}

matrix pitch_matrix(float angle)
{
	const pbh_angles a{angle, 0.0f, 0.0f};
	matrix m;
	vm_matrix_from_pbh(&m, &a);
	return m;
}

class SubmodelReferences : public AnimationModelTest {};

TEST_F(SubmodelReferences, NamesResolveIgnoringCaseAndOnePluralPerModel)
{
	polymodel_instance* a = instance(-1, "anim.brm");
	polymodel_instance* b = instance(-1, "anim2.brm");
	ModelAnimationSubmodel ref("Doors");
	auto found = ref.findSubmodel(a);
	ASSERT_NE(found.first, nullptr);
	EXPECT_STREQ(found.second->name, "door");
	EXPECT_EQ(found.first, &a->submodel[1]);
	EXPECT_EQ(ref.m_indexCache.size(), 1u);
	// A second model is searched on its own.
	EXPECT_EQ(ref.findSubmodel(b).first, &b->submodel[1]);
	EXPECT_EQ(ref.m_indexCache.size(), 2u);

	ModelAnimationSubmodel missing("nothing");
	EXPECT_EQ(missing.findSubmodel(a).first, nullptr);
	EXPECT_EQ(missing.m_indexCache.begin()->second, -1);
	polymodel_instance bare = test::bare_instance(-1);
	EXPECT_EQ(ref.findSubmodel(&bare).second, nullptr);
}

TEST_F(SubmodelReferences, TurretsResolveThroughTheShipClass)
{
	turret_class(5);
	polymodel_instance* pmi = instance();
	ModelAnimationSubmodelTurret base("Turret01", false, "Cruiser");
	ModelAnimationSubmodelTurret arm("turret01", true, "Cruiser");
	EXPECT_EQ(base.findSubmodel(pmi).first, &pmi->submodel[4]);
	EXPECT_EQ(arm.findSubmodel(pmi).first, &pmi->submodel[5]);

	// A turret without a gun of its own has no arm.
	Ship_info.back().subsystems[0].turret_gun_sobj = 4;
	ModelAnimationSubmodelTurret lonely("turret01", true, "Cruiser");
	EXPECT_EQ(lonely.findSubmodel(pmi).first, nullptr);

	// An unknown class gives nothing and caches nothing, so that the class may come later.
	ModelAnimationSubmodelTurret orphan("turret01", false, "Nobody");
	EXPECT_EQ(orphan.findSubmodel(pmi).first, nullptr);
	EXPECT_TRUE(orphan.m_indexCache.empty());
}

TEST_F(SubmodelReferences, TurretsOfAShipUseItsClassNotTheNamedOne)
{
	turret_class(5);
	place_ship(3, 0);
	polymodel_instance* pmi = instance(3);
	ModelAnimationSubmodelTurret arm("turret01", true, "Nobody");
	EXPECT_EQ(arm.findSubmodel(pmi).first, &pmi->submodel[5]);
}

TEST_F(SubmodelReferences, BaseStatesAreSavedOnceAndMovementIsEnabled)
{
	polymodel_instance* pmi = instance();
	polymodel* pm = model_get(pmi->model_num);
	pmi->submodel[2].offset = vm_make_vec(0, 1, 0);
	pmi->submodel[2].canonical_orient = pitch_matrix(0.3f);
	ModelAnimationSubmodel ref("arm");
	const SubmodelState state = ref.getBaseState(pmi);
	EXPECT_EQ(state.offset.y, 1.0f);
	expect_matrix(state.orientation, pitch_matrix(0.3f));
	// The submodel and its child may move from now on.
	EXPECT_TRUE(pm->submodel[2].flags[Model::Submodel_flags::Can_move]);
	EXPECT_TRUE(pm->submodel[3].flags[Model::Submodel_flags::Can_move]);
	EXPECT_EQ(pm->submodel[2].rotation_type, MOVEMENT_TYPE_TRIGGERED);
	EXPECT_TRUE(model_logged("Submodel arm of model anim.brm is animated and has movement enabled."));

	// Later changes do not move the saved base.
	pmi->submodel[2].offset = vm_make_vec(0, 9, 0);
	EXPECT_EQ(ref.getBaseState(pmi).offset.y, 1.0f);

	// A missing submodel gives the neutral pose and stores nothing.
	ModelAnimationSubmodel missing("nothing");
	const SubmodelState neutral = missing.getBaseState(pmi);
	EXPECT_EQ(neutral.offset.x, 0.0f);
	expect_matrix(neutral.orientation, vm_identity_matrix);
	EXPECT_TRUE(missing.m_baseStates.empty());
}

TEST_F(SubmodelReferences, ApplyingAPoseDerivesRatesFromTheFrameTime)
{
	polymodel_instance* pmi = instance();
	ModelAnimationSubmodel ref("door");
	SubmodelState pose;
	pose.orientation = pitch_matrix(0.25f);
	pose.offset = vm_make_vec(-1, 0, 0);
	ref.applyState(pose, pmi);
	const submodel_instance& smi = pmi->submodel[1];
	expect_matrix(smi.canonical_orient, pose.orientation);
	EXPECT_NEAR(smi.current_turn_rate, 0.5f, EPS);   // 0.25 rad in half a second
	EXPECT_NEAR(smi.current_shift_rate, -2.0f, EPS); // one unit against the axis

	// The same pose as the last frame: no motion.
	pmi->submodel[1].canonical_prev_orient = pose.orientation;
	pmi->submodel[1].prev_offset = pose.offset;
	ref.applyState(pose, pmi);
	EXPECT_NEAR(smi.current_turn_rate, 0.0f, EPS);
	EXPECT_NEAR(smi.current_shift_rate, 0.0f, EPS);

	// A frame of no length gives no rate rather than a division by zero.
	Frametime = 0.0f;
	pose.orientation = pitch_matrix(1.0f);
	ref.applyState(pose, pmi);
	EXPECT_EQ(smi.current_turn_rate, 0.0f);
	EXPECT_FALSE(std::isnan(smi.current_shift_rate));
}

TEST_F(SubmodelReferences, TurretPosesSetTheTurretAngles)
{
	turret_class(5);
	polymodel_instance* pmi = instance();
	ModelAnimationSubmodelTurret base("turret01", false, "Cruiser");
	SubmodelState pose;
	const pbh_angles heading{0.0f, 0.0f, 0.5f};
	vm_matrix_from_pbh(&pose.orientation, &heading);
	base.applyState(pose, pmi);
	const submodel_instance& smi = pmi->submodel[4];
	EXPECT_NEAR(std::fabs(smi.cur_angle), 0.5f, EPS);
	EXPECT_EQ(smi.cur_angle, smi.prev_angle);
	EXPECT_EQ(smi.rotation_axis.y, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Sets

class AnimationSets : public AnimationModelTest {
  protected:
	// An animation turning the door by the angle about x, instantly.
	static std::shared_ptr<ModelAnimation> door_animation(float angle, bool initial = false)
	{
		auto anim = std::make_shared<ModelAnimation>(initial, true, false, nullptr);
		anim->setRootSegment(std::make_shared<ModelAnimationSegmentSetAngle>(
			std::make_shared<ModelAnimationSubmodel>("door"), angle));
		return anim;
	}
};

TEST_F(AnimationSets, ReferencesAreSharedByNameAndKind)
{
	ModelAnimationSet set("Cruiser");
	auto a = set.getSubmodel("Door01");
	EXPECT_EQ(set.getSubmodel("door01"), a);
	EXPECT_EQ(a->m_name, "door01");
	auto base = set.getSubmodel("turret01", "Cruiser", false);
	auto arm = set.getSubmodel("turret01", "Cruiser", true);
	EXPECT_NE(base, arm);
	EXPECT_EQ(set.getSubmodel("Turret01", "Cruiser", true), arm);
	EXPECT_NE(set.getSubmodel("turret01"), base);
	EXPECT_EQ(set.m_submodels.size(), 4u);
}

TEST_F(AnimationSets, IdsFollowTheOwnerName)
{
	const uint32_t bays = test_fnv("Bays");
	EXPECT_EQ(computeAnimationId("Bay", 's', "ClassA"), static_cast<int>(bays ^ test_fnv("ClassA")));
	// FNV-1a of the empty text is the offset basis.
	EXPECT_EQ(fnv1a32(""), 0x811c9dc5u);
	EXPECT_EQ(fnv1a32("a"), 0xe40c292cu);

	ModelAnimationSet set("ClassA");
	auto anim = set.emplace(door_animation(0.1f), "Bay", "", DockBayDoor, SUBTYPE_DEFAULT,
		computeAnimationId("Bay", 's', "ClassA"));
	set.setShipClassName("ClassB");
	EXPECT_EQ(anim->m_id, static_cast<int>(bays ^ test_fnv("ClassB")));
	EXPECT_EQ(animation_id_map().at(anim->m_id), anim);
	EXPECT_EQ(set.m_shipClassName, "ClassB");
}

TEST_F(AnimationSets, EmplaceClonesTheTemplateOntoTheSetsReferences)
{
	ModelAnimationSet set("Cruiser");
	auto templ = door_animation(0.1f);
	auto anim = set.emplace(templ, "open", "dock01", Docked, SUBTYPE_DEFAULT, 5);
	EXPECT_NE(anim, templ);
	EXPECT_NE(anim->m_root, templ->m_root);
	EXPECT_EQ(anim->m_set, &set);
	EXPECT_EQ(anim->m_name, "open");
	auto* segment = static_cast<ModelAnimationSegmentSetAngle*>(anim->m_root.get());
	EXPECT_EQ(segment->m_submodel, set.getSubmodel("door"));
	EXPECT_EQ(set.m_animations.at({Docked, SUBTYPE_DEFAULT}).at("dock01").size(), 1u);

	set.emplace(templ, "close", "", Docked, 2, 6);
	set.emplace(templ, "open", "", Initial, SUBTYPE_DEFAULT, 7);
	EXPECT_EQ(set.listAnimationNames(), (std::vector<std::string>{"close", "open"}));
	const auto triggers = set.listTriggers();
	ASSERT_EQ(triggers.size(), 3u);
	// Key order: type first, then subtype.
	EXPECT_EQ(triggers[0].type, Initial);
	EXPECT_EQ(triggers[1].subtype, 2);
	EXPECT_EQ(triggers[2].subtype, SUBTYPE_DEFAULT);
	EXPECT_FALSE(set.isEmpty());
	EXPECT_TRUE(ModelAnimationSet("x").isEmpty());
}

TEST_F(AnimationSets, ACopiedSetActsOnItsOwnReferences)
{
	polymodel_instance* pmi = instance();
	ModelAnimationSet source("Cruiser");
	source.emplace(door_animation(0.5f), "open", "", Scripted, SUBTYPE_DEFAULT, 9);
	source.getSubmodel("door")->findSubmodel(pmi);

	ModelAnimationSet copy(source);
	ASSERT_EQ(copy.m_submodels.size(), 1u);
	EXPECT_NE(copy.m_submodels[0], source.m_submodels[0]);
	EXPECT_TRUE(copy.m_submodels[0]->m_indexCache.empty());
	auto anim = copy.m_animations.at({Scripted, SUBTYPE_DEFAULT}).at("")[0];
	EXPECT_EQ(anim->m_set, &copy);
	EXPECT_EQ(anim->m_id, 9);
	auto* segment = static_cast<ModelAnimationSegmentSetAngle*>(anim->m_root.get());
	EXPECT_EQ(segment->m_submodel, copy.m_submodels[0]);

	// Moving keeps the animations pointing at the set that holds them.
	ModelAnimationSet moved(std::move(copy));
	EXPECT_EQ(moved.m_animations.at({Scripted, SUBTYPE_DEFAULT}).at("")[0]->m_set, &moved);
}

TEST_F(AnimationSets, InitialAnimationsBecomeTheBasePose)
{
	polymodel_instance* pmi = instance();
	ModelAnimationSet set("Cruiser");
	set.emplace(door_animation(0.5f, true), "door", "door", Initial, SUBTYPE_DEFAULT, 1);
	set.getAll(pmi, Initial, SUBTYPE_DEFAULT).start(AnimationDirection::Forward, true, true);
	expect_matrix(pmi->submodel[1].canonical_orient, pitch_matrix(0.5f));
	// No rate is derived from the jump.
	expect_matrix(pmi->submodel[1].canonical_prev_orient, pitch_matrix(0.5f));
	expect_matrix(set.getSubmodel("door")->getBaseState(pmi).orientation, pitch_matrix(0.5f));

	// Another initial animation starts from that base.
	set.getAll(pmi, Initial, SUBTYPE_DEFAULT).start(AnimationDirection::Forward, true, true);
	expect_matrix(pmi->submodel[1].canonical_orient, pitch_matrix(1.0f));

	set.clearInstanceData(pmi);
	EXPECT_TRUE(set.getSubmodel("door")->m_baseStates.empty());
}

TEST_F(AnimationSets, DeletingAnInstanceStopsItsAnimations)
{
	polymodel_instance* pmi = instance();
	const int id = pmi->id;
	ModelAnimationSet set("Cruiser");
	auto anim = set.emplace(door_animation(0.5f), "door", "", Scripted, SUBTYPE_DEFAULT, 1);
	anim->start(pmi, AnimationDirection::Forward);
	ASSERT_EQ(animation_registry().count(id), 1u);
	model_delete_instance(id);
	EXPECT_EQ(animation_registry().count(id), 0u);
	EXPECT_EQ(anim->m_instances.at(id).state, AnimationState::Stopped);

	// Stopping everything resets the animations of live instances and forgets the rest.
	polymodel_instance* a = instance();
	polymodel_instance* b = instance();
	anim->start(a, AnimationDirection::Forward);
	anim->start(b, AnimationDirection::Forward);
	animation_registry()[999].animations.push_back(anim);
	ModelAnimation::stopAll(nullptr);
	EXPECT_TRUE(animation_registry().empty());
	EXPECT_EQ(anim->m_instances.at(a->id).state, AnimationState::Stopped);
	EXPECT_EQ(anim->m_instances.at(b->id).state, AnimationState::Stopped);
	EXPECT_EQ(anim->m_instances.count(999), 0u);
}

// ---------------------------------------------------------------------------------------------
// Look-ups

class AnimationLookups : public AnimationSets {
  protected:
	// Adds a named animation under the key and trigger name.
	std::shared_ptr<ModelAnimation> add(const char* name, int type, int subtype, const char* trigger = "")
	{
		return m_set.emplace(door_animation(0.1f), name, trigger, type, subtype, computeAnimationId(name, 's', "C"));
	}
	static std::vector<std::string> names(const AnimationList& list)
	{
		std::vector<std::string> result;
		for (const auto& anim : list.animations) {
			result.push_back(anim->m_name);
		}
		std::sort(result.begin(), result.end());
		return result;
	}

	ModelAnimationSet m_set{"C"};
};

TEST_F(AnimationLookups, GetAllAddsTheAllSubtypesEntryUnlessStrict)
{
	polymodel_instance* pmi = instance();
	add("bank2", PrimaryFired, 2);
	add("anybank", PrimaryFired, SUBTYPE_DEFAULT);
	add("bank1", PrimaryFired, 1);
	EXPECT_EQ(names(m_set.getAll(pmi, PrimaryFired, 2, false)), (std::vector<std::string>{"anybank", "bank2"}));
	EXPECT_EQ(names(m_set.getAll(pmi, PrimaryFired, 2, true)), std::vector<std::string>{"bank2"});
	EXPECT_EQ(m_set.getAll(pmi, PrimaryFired, 2).pmi_id, pmi->id);
	const AnimationList none = m_set.getAll(nullptr, PrimaryFired, 2);
	EXPECT_EQ(none.pmi_id, -1);
	EXPECT_TRUE(none.animations.empty());
	EXPECT_FALSE(none.start(AnimationDirection::Forward));
}

TEST_F(AnimationLookups, FighterbayDoorsMatchTheirEncoding)
{
	polymodel_instance* pmi = instance();
	add("door2", DockBayDoor, 3);       // door 2
	add("notdoor2", DockBayDoor, -3);   // every door but 2
	add("every", DockBayDoor, SUBTYPE_DEFAULT);
	const std::vector<std::string> expected[] = {
		{"every", "notdoor2"}, {"every", "notdoor2"}, {"door2", "every"}, {"every", "notdoor2"}};
	for (unsigned int door = 0; door < 4; ++door) {
		EXPECT_EQ(names(m_set.getAllFighterbay(pmi, door)), expected[door]) << door;
	}
}

TEST_F(AnimationLookups, TriggerTextsByType)
{
	polymodel_instance* pmi = instance();
	add("turret", TurretFired, SUBTYPE_DEFAULT, "turret01");
	add("bank", SecondaryBank, 1);
	add("bay", DockBayDoor, 2);
	add("spawn", OnSpawn, SUBTYPE_DEFAULT);
	EXPECT_EQ(names(m_set.getByTriggerText(pmi, TurretFired, "Turret01")), std::vector<std::string>{"turret"});
	EXPECT_EQ(names(m_set.getByTriggerText(pmi, SecondaryBank, "1")), std::vector<std::string>{"bank"});
	EXPECT_EQ(names(m_set.getByTriggerText(pmi, DockBayDoor, "1")), std::vector<std::string>{"bay"});
	EXPECT_EQ(names(m_set.getByTriggerText(pmi, OnSpawn, "whatever")), std::vector<std::string>{"spawn"});
	// Initial animations are refused.
	const AnimationList refused = m_set.getByTriggerText(pmi, Initial, "");
	EXPECT_EQ(refused.pmi_id, -1);
	EXPECT_TRUE(box_contains("Initial-type animations cannot be triggered by script/SEXP!"));
}

TEST_F(AnimationLookups, DocksByNameOrIndex)
{
	polymodel_instance* pmi = instance();
	add("named", Docked, SUBTYPE_DEFAULT, "dock02");
	add("second", Docked, 1);
	add("any", Docked, SUBTYPE_DEFAULT);
	struct Case {
		const char* text;
		std::vector<std::string> found;
	};
	const Case cases[] = {
		{"Dock02", {"any", "named", "second"}},
		{"1", {"any", "named", "second"}},
		{"0", {"any"}},
		{"dock01", {"any"}},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(names(m_set.getByTriggerText(pmi, Docked, c.text)), c.found) << c.text;
	}
}

TEST_F(AnimationLookups, ADockThatIsNotThereGivesAnEmptyList)
{
	polymodel_instance* pmi = instance();
	add("any", Docked, SUBTYPE_DEFAULT);
	add("first", Docked, 0);
	// Neither an index past the dock list nor an unknown name reads outside it.
	for (const char* text : {"2", "7", "-1", "Nowhere"}) {
		const AnimationList list = m_set.getByTriggerText(pmi, Docked, text);
		EXPECT_TRUE(list.animations.empty()) << text;
	}
}

TEST_F(AnimationLookups, ListsTimeSpeedAndConcatenate)
{
	polymodel_instance* pmi = instance();
	auto a = add("a", Scripted, SUBTYPE_DEFAULT, "go");
	a->setRootSegment(std::make_shared<ModelAnimationSegmentWait>(2.5f));
	auto b = add("b", Scripted, SUBTYPE_DEFAULT, "go");
	b->setRootSegment(std::make_shared<ModelAnimationSegmentWait>(1.0f));
	AnimationList list = m_set.getByTriggerText(pmi, Scripted, "go");
	EXPECT_EQ(list.getTime(), 0);
	EXPECT_TRUE(list.start(AnimationDirection::Forward));
	EXPECT_EQ(list.getTime(), 2500);
	list.setSpeed(2.0f);
	list.stopLooping();
	EXPECT_EQ(a->m_instances.at(pmi->id).speed, 2.0f);
	EXPECT_NE(a->m_instances.at(pmi->id).loopFlags & LoopFlag::StopLooping, 0);

	AnimationList other;
	other.pmi_id = pmi->id + 1;
	list += other;
	EXPECT_TRUE(box_contains("Tried to concatenate two AnimationLists of different model instances!"));
	EXPECT_EQ((list + list).animations.size(), 4u);
}

TEST_F(AnimationLookups, NewShipsApplyInitialAnimationsAndStartOnSpawnOnes)
{
	ship_info& sip = turret_class();
	auto initial = sip.animations.emplace(door_animation(0.5f, true), "init", "door", Initial, SUBTYPE_DEFAULT, 1);
	auto spawn = sip.animations.emplace(door_animation(0.2f), "spawn", "", OnSpawn, SUBTYPE_DEFAULT, 2);
	place_ship(1, 0);
	polymodel_instance* pmi = instance(1);
	Ships[0].model_instance_num = pmi->id;
	initializeShipAnimations(&Ships[0]);
	expect_matrix(pmi->submodel[1].canonical_orient, pitch_matrix(0.5f));
	EXPECT_EQ(spawn->m_instances.at(pmi->id).state, AnimationState::Running);
	EXPECT_EQ(animation_registry().at(pmi->id).animations.size(), 1u);
}

} // namespace
