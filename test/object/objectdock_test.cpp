#include "object/objectdock.h"

#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "model/model_fixture.h"
#include "object/object.h"
#include "ship/ship.h"
#include "util/recording_presenter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using Object::Object_Flags;

// The align calls the placement made, as (child, parent) slots.
std::vector<std::pair<int, int>> Aligned;
void record_align(object* child, object* parent)
{
	Aligned.emplace_back(OBJ_INDEX(child), OBJ_INDEX(parent));
}
// Pairs whose AI is still docking, as (docker, goal) slots.
std::vector<std::pair<int, int>> Docking_pairs;
bool ai_docking(const object* objp, const object* other)
{
	for (const auto& pair : Docking_pairs) {
		if (pair.first == OBJ_INDEX(objp) && pair.second == OBJ_INDEX(other)) {
			return true;
		}
	}
	return false;
}

void record_visit(object* objp, dock_walk_info* infop)
{
	reinterpret_cast<std::vector<int>*>(infop->parameters.vecp_value)->push_back(OBJ_INDEX(objp));
}

// Ship objects 0.. with instance = slot, mass 10 and a unit inertia, at rest at the origin.
class Docking : public ::testing::Test {
  protected:
	void SetUp() override
	{
		presenter->setDefaultAnswer(0);
		obj_init();
		Aligned.clear();
		Docking_pairs.clear();
		dock_seam::ai_dock_align_to_parent = record_align;
		dock_seam::ai_is_docking_with = ai_docking;
		m_saved_running = Mivrel_running;
		Mivrel_running = false;
	}
	void TearDown() override
	{
		dock_seam::ai_dock_align_to_parent = nullptr;
		dock_seam::ai_is_docking_with = nullptr;
		Mivrel_running = m_saved_running;
		obj_init();
	}
	object* ship_object(const vec3d& pos = vm_zero_vector, float mass = 10.0f)
	{
		const int objnum = obj_create(OBJ_SHIP, -1, 0, nullptr, &pos, 10.0f, {});
		EXPECT_GE(objnum, 0);
		object* objp = &Objects[objnum];
		objp->instance = objnum;
		objp->phys_info.mass = mass;
		objp->phys_info.inv_inertia = vm_identity_matrix;
		return objp;
	}
	std::vector<int> walk(object* objp, bool stop_at_second = false)
	{
		std::vector<int> visited;
		dock_walk_info info;
		info.parameters.vecp_value = reinterpret_cast<vec3d*>(&visited);
		if (stop_at_second) {
			dock_evaluate_all_docked_objects(objp, &info, [](object* o, dock_walk_info* i) {
				record_visit(o, i);
				i->stop = reinterpret_cast<std::vector<int>*>(i->parameters.vecp_value)->size() == 2;
			});
		} else {
			dock_evaluate_all_docked_objects(objp, &info, record_visit);
		}
		return visited;
	}
	size_t errors_with(const std::string& text)
	{
		size_t n = 0;
		for (const auto& box : presenter->boxes) {
			n += box.message.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}

	test::ScopedPresenter presenter;
	bool m_saved_running = false;
};

int slot(const object* objp)
{
	return objp != nullptr ? OBJ_INDEX(objp) : -1;
}

TEST_F(Docking, LinksAreSymmetricNewestFirstAndAnsweredByTheQueries)
{
	object* a = ship_object();
	object* b = ship_object();
	object* c = ship_object();
	dock_attach_objects(a, 0, b, 3);
	EXPECT_TRUE(dock_is_single_pair(a));
	EXPECT_TRUE(dock_is_single_pair(b));
	dock_attach_objects(a, 1, c, 2);

	EXPECT_EQ(slot(dock_get_first_docked_object(a)), slot(c));
	EXPECT_EQ(dock_count_links(a), 2);
	EXPECT_EQ(dock_count_links(b), 1);
	EXPECT_FALSE(dock_is_single_pair(a));
	EXPECT_FALSE(dock_is_single_pair(b)) << "its partner has another link";
	EXPECT_TRUE(dock_check_find_direct_docked_object(a, b));
	EXPECT_TRUE(dock_check_find_direct_docked_object(b, a));
	EXPECT_FALSE(dock_check_find_direct_docked_object(b, c));
	EXPECT_TRUE(dock_group_contains(b, c));
	EXPECT_TRUE(dock_group_contains(b, b));
	EXPECT_EQ(slot(dock_object_at_point(a, 1)), slot(c));
	EXPECT_EQ(slot(dock_object_at_point(a, 2)), -1);
	EXPECT_EQ(dock_point_used_by(b, a), 3);
	EXPECT_EQ(dock_point_used_by(c, a), 2);
	EXPECT_EQ(dock_point_used_by(b, c), -1);
	EXPECT_TRUE(object_is_docked(b));

	dock_detach_objects(a, b);
	EXPECT_FALSE(object_is_docked(b));
	EXPECT_EQ(dock_count_links(a), 1);
	EXPECT_FALSE(dock_group_contains(b, c));
	EXPECT_FALSE(dock_check_assume_hub());
}

TEST_F(Docking, DockingAPairOrADockPointTwiceIsRefusedAndReported)
{
	object* a = ship_object();
	object* b = ship_object();
	object* c = ship_object();
	dock_attach_objects(a, 0, b, 0);

	struct Case {
		const char* what;
		object* first;
		int first_point;
		object* second;
		int second_point;
		dock_attach_problem problem;
		const char* text;
	};
	const Case cases[] = {
		{"the same pair on other points", a, 1, b, 1, dock_attach_problem::Already_docked,
			"Trying to dock an object that's already docked!\n"},
		{"the pair the other way round", b, 2, a, 2, dock_attach_problem::Already_docked,
			"Trying to dock an object that's already docked!\n"},
		{"a used point on the first", a, 0, c, 0, dock_attach_problem::Dockpoint_in_use,
			"Trying to dock to a dockpoint that's in use!\n"},
		{"a used point on the second", c, 0, b, 0, dock_attach_problem::Dockpoint_in_use,
			"Trying to dock to a dockpoint that's in use!\n"},
	};
	for (const Case& k : cases) {
		EXPECT_EQ(dock_check_attach(k.first, k.first_point, k.second, k.second_point), k.problem) << k.what;
		presenter->boxes.clear();
		dock_attach_objects(k.first, k.first_point, k.second, k.second_point);
		EXPECT_EQ(errors_with(k.text), 1u) << k.what;
		EXPECT_EQ(dock_count_links(a), 1) << k.what;
		EXPECT_EQ(dock_count_links(b), 1) << k.what;
		EXPECT_EQ(dock_count_links(c), 0) << k.what;
	}
	EXPECT_EQ(dock_check_attach(a, 5, a, 6), dock_attach_problem::Same_object);
	EXPECT_EQ(dock_check_attach(a, 1, c, 0), dock_attach_problem::None);
	EXPECT_STREQ(dock_attach_problem_text(dock_attach_problem::Dockpoint_in_use),
		"Trying to dock to a dockpoint that's in use!\n");
}

TEST_F(Docking, UndockingWhatIsNotDockedIsAnAssertion)
{
	object* a = ship_object();
	object* b = ship_object();
	dock_remove_link(a, b);
	ASSERT_FALSE(presenter->boxes.empty());
	EXPECT_NE(presenter->boxes.back().message.find("Tried to undock an object that isn't docked!"), std::string::npos);
}

TEST_F(Docking, GroupWalksVisitEveryMemberOnceDepthFirstNewestLinkFirst)
{
	object* a = ship_object();
	object* b = ship_object();
	object* c = ship_object();
	EXPECT_EQ(walk(a), (std::vector<int>{slot(a)}));

	// A chain A-B-C walked from B: B, then its newest link (C), then A.
	dock_attach_objects(b, 0, a, 0);
	EXPECT_EQ(walk(a), (std::vector<int>{slot(a), slot(b)}));
	dock_attach_objects(b, 1, c, 0);
	EXPECT_EQ(walk(b), (std::vector<int>{slot(b), slot(c), slot(a)}));
	EXPECT_EQ(walk(a), (std::vector<int>{slot(a), slot(b), slot(c)}));

	// A cycle: a station S docked to X and Y, which are also docked to each other.
	object* s = ship_object();
	object* x = ship_object();
	object* y = ship_object();
	dock_attach_objects(s, 0, x, 0);
	dock_attach_objects(s, 1, y, 0);
	dock_attach_objects(x, 1, y, 1);
	EXPECT_EQ(walk(s), (std::vector<int>{slot(s), slot(y), slot(x)}));
	EXPECT_EQ(walk(x), (std::vector<int>{slot(x), slot(y), slot(s)}));

	// The stop flag ends the walk, for a pair and for a group.
	EXPECT_EQ(walk(b, true), (std::vector<int>{slot(b), slot(c)}));
	dock_detach_objects(b, c);
	EXPECT_EQ(walk(b, true), (std::vector<int>{slot(b), slot(a)}));
}

TEST_F(Docking, MassCentreRootAndSpeedsOfAGroup)
{
	object* a = ship_object(vm_make_vec(0.0f, 0.0f, 0.0f), 10.0f);
	object* b = ship_object(vm_make_vec(4.0f, 0.0f, 0.0f), 30.0f);
	vec3d com;

	// Undocked: everything is the object itself.
	EXPECT_FLOAT_EQ(dock_calc_total_docked_mass(b), 30.0f);
	EXPECT_FLOAT_EQ(dock_calc_docked_center_of_mass(&com, b), 30.0f);
	EXPECT_FLOAT_EQ(com.x, 4.0f);
	EXPECT_EQ(dock_find_dock_root(b), b);

	dock_attach_objects(a, 0, b, 0);
	EXPECT_FLOAT_EQ(dock_calc_total_docked_mass(a), 40.0f);
	EXPECT_FLOAT_EQ(dock_calc_docked_center_of_mass(&com, a), 40.0f);
	EXPECT_FLOAT_EQ(com.x, 3.0f);

	// At rest the root is where the query started; otherwise the strictly fastest, first of a tie.
	EXPECT_EQ(dock_find_dock_root(a), a);
	EXPECT_EQ(dock_find_dock_root(b), b);
	EXPECT_FLOAT_EQ(dock_get_max_docked_speed(a), 0.0f);
	object* c = ship_object();
	dock_attach_objects(b, 1, c, 0);
	b->phys_info.speed = 5.0f;
	c->phys_info.speed = 5.0f;
	c->phys_info.fspeed = 3.0f;
	a->phys_info.fspeed = -8.0f;
	EXPECT_EQ(dock_find_dock_root(a), b);
	EXPECT_EQ(dock_find_dock_root(c), c);
	EXPECT_FLOAT_EQ(dock_get_max_docked_speed(a), 5.0f);
	EXPECT_FLOAT_EQ(dock_get_max_docked_forward_speed(a), 3.0f);
	c->phys_info.fspeed = -1.0f;
	EXPECT_FLOAT_EQ(dock_get_max_docked_forward_speed(a), 0.0f) << "never below 0";
}

TEST_F(Docking, MomentOfInertiaRotatesEachBodyAndAddsTheParallelAxisTerms)
{
	object* a = ship_object(vm_make_vec(0.0f, 0.0f, 0.0f), 10.0f);
	object* b = ship_object(vm_make_vec(4.0f, 0.0f, 0.0f), 30.0f);
	// Body inertia diag(2, 4, 10); B is turned 90 degrees about up, so its body x lies along world -z.
	a->phys_info.inv_inertia = vm_zero_matrix;
	a->phys_info.inv_inertia.a2d[0][0] = 0.5f;
	a->phys_info.inv_inertia.a2d[1][1] = 0.25f;
	a->phys_info.inv_inertia.a2d[2][2] = 0.1f;
	b->phys_info.inv_inertia = a->phys_info.inv_inertia;
	b->orient.rvec = vm_make_vec(0.0f, 0.0f, -1.0f);
	b->orient.uvec = vm_make_vec(0.0f, 1.0f, 0.0f);
	b->orient.fvec = vm_make_vec(1.0f, 0.0f, 0.0f);
	dock_attach_objects(a, 0, b, 0);

	const vec3d com = vm_make_vec(3.0f, 0.0f, 0.0f);
	matrix moi;
	ASSERT_TRUE(dock_calc_total_moi(&moi, a, &com));
	// A: diag(2, 4, 10) + 10 x 3^2 on y and z; B: diag(10, 4, 2) + 30 x 1^2 on y and z.
	const float expected[3][3] = {{12.0f, 0.0f, 0.0f}, {0.0f, 128.0f, 0.0f}, {0.0f, 0.0f, 132.0f}};
	for (int i = 0; i < 3; ++i) {
		for (int j = 0; j < 3; ++j) {
			EXPECT_NEAR(moi.a2d[i][j], expected[i][j], 1e-4f) << i << "," << j;
		}
	}

	// An offset off the axes gives the products of inertia.
	b->pos = vm_make_vec(4.0f, 2.0f, 0.0f);
	ASSERT_TRUE(dock_calc_total_moi(&moi, b, &com));
	EXPECT_NEAR(moi.a2d[0][1], -30.0f * 1.0f * 2.0f, 1e-4f);
	EXPECT_NEAR(moi.a2d[1][0], moi.a2d[0][1], 1e-6f);

	// A member whose inverse inertia cannot be inverted makes the tensor NaN.
	b->phys_info.inv_inertia = vm_zero_matrix;
	EXPECT_FALSE(dock_calc_total_moi(&moi, a, &com));
	EXPECT_TRUE(std::isnan(moi.a1d[0]));
}

TEST_F(Docking, AWhackMovesTheWholeGroupThroughItsRoot)
{
	object* a = ship_object(vm_make_vec(0.0f, 0.0f, 0.0f), 10.0f);
	object* b = ship_object(vm_make_vec(4.0f, 0.0f, 0.0f), 30.0f);
	dock_attach_objects(a, 0, b, 0);
	const vec3d com = vm_make_vec(3.0f, 0.0f, 0.0f);

	const vec3d tiny = vm_make_vec(0.0005f, 0.0f, -0.0009f);
	dock_whack_docked_object(&tiny, &com, a);
	EXPECT_FLOAT_EQ(vm_vec_length(&a->phys_info.vel), 0.0f);

	// Through the centre of mass: no turn, and the velocity change is impulse / total mass.
	const vec3d push = vm_make_vec(0.0f, 0.0f, 80.0f);
	dock_whack_docked_object(&push, &com, a);
	EXPECT_FLOAT_EQ(a->phys_info.vel.z, 2.0f);
	EXPECT_FLOAT_EQ(vm_vec_length(&a->phys_info.rotvel), 0.0f);
	EXPECT_FLOAT_EQ(vm_vec_length(&b->phys_info.vel), 0.0f) << "only the root's physics is pushed";

	// Off the centre the group turns about the up axis; with a NaN tensor it does not.
	a->phys_info.vel = vm_zero_vector;
	const vec3d off_centre = vm_make_vec(4.0f, 0.0f, 0.0f);
	dock_whack_docked_object(&push, &off_centre, a);
	EXPECT_LT(a->phys_info.rotvel.y, 0.0f);
	a->phys_info.rotvel = vm_zero_vector;
	a->phys_info.vel = vm_zero_vector;
	b->phys_info.inv_inertia = vm_zero_matrix;
	dock_whack_docked_object(&push, &off_centre, a);
	EXPECT_FLOAT_EQ(vm_vec_length(&a->phys_info.rotvel), 0.0f);
	EXPECT_FLOAT_EQ(a->phys_info.vel.z, 2.0f);
}

TEST_F(Docking, AMasslessGroupHasItsReferencePositionAsCentreAndTakesNoWhack)
{
	object* a = ship_object(vm_make_vec(1.0f, 2.0f, 3.0f), 0.0f);
	object* b = ship_object(vm_make_vec(9.0f, 0.0f, 0.0f), 0.0f);
	dock_attach_objects(a, 0, b, 0);
	vec3d com;
	EXPECT_FLOAT_EQ(dock_calc_docked_center_of_mass(&com, a), 0.0f);
	EXPECT_FLOAT_EQ(com.x, 1.0f);
	EXPECT_FLOAT_EQ(com.y, 2.0f);
	EXPECT_FLOAT_EQ(com.z, 3.0f);
	const vec3d push = vm_make_vec(0.0f, 0.0f, 80.0f);
	dock_whack_docked_object(&push, &b->pos, a);
	EXPECT_TRUE(vm_vec_all_finite(&a->phys_info.vel));
	EXPECT_FLOAT_EQ(vm_vec_length(&a->phys_info.vel), 0.0f);
	EXPECT_FLOAT_EQ(vm_vec_length(&a->phys_info.rotvel), 0.0f);
}

TEST_F(Docking, DeletingADockedObjectTakesItOutOfItsPartnersLists)
{
	object* a = ship_object();
	object* b = ship_object();
	object* c = ship_object();
	dock_attach_objects(a, 0, b, 0);
	dock_attach_objects(a, 1, c, 0);
	dead_dock_attach_objects(b, 4, c, 4);
	obj_delete(slot(a));
	EXPECT_FALSE(object_is_docked(b));
	EXPECT_FALSE(object_is_docked(c));
	obj_delete(slot(c));
	EXPECT_FALSE(object_is_dead_docked(b));
	// Nothing of b's still names the freed slots, so the group of b is b alone.
	EXPECT_EQ(dock_count_links(b), 0);
	EXPECT_FLOAT_EQ(dock_calc_total_docked_mass(b), 10.0f);
}

TEST_F(Docking, PlacementStartsAtTheRootAndPlacesEachChildOnce)
{
	object* a = ship_object();
	object* b = ship_object();
	object* c = ship_object();
	object* d = ship_object();
	dock_attach_objects(a, 0, b, 0);
	dock_attach_objects(b, 1, c, 0);
	dock_attach_objects(a, 1, d, 0);
	c->phys_info.speed = 1.0f;

	// In the game the root is the fastest member (C); each child is aligned to the member through
	// which the placement reached it.
	dock_move_docked_group(a);
	EXPECT_EQ(Aligned, (std::vector<std::pair<int, int>>{{slot(b), slot(c)}, {slot(a), slot(b)}, {slot(d), slot(a)}}));
	Aligned.clear();
	dock_move_docked_group(d);
	EXPECT_TRUE(Aligned.empty()) << "already placed until the marks are cleared";

	// From an explicit root, the marks are cleared before and after.
	dock_move_docked_group_from(a);
	EXPECT_EQ(Aligned, (std::vector<std::pair<int, int>>{{slot(d), slot(a)}, {slot(b), slot(a)}, {slot(c), slot(b)}}));
	for (object* o : {a, b, c, d}) {
		EXPECT_FALSE(o->flags[Object_Flags::Pass_marker]);
	}

	// A pair whose AI is still docking is left to it, but the walk goes on past it.
	Aligned.clear();
	Docking_pairs = {{slot(b), slot(a)}};
	dock_move_docked_group_from(a);
	EXPECT_EQ(Aligned, (std::vector<std::pair<int, int>>{{slot(d), slot(a)}, {slot(c), slot(b)}}));

	// In the editor the object itself is the root and docking AI does not matter.
	Aligned.clear();
	Mivrel_running = true;
	dock_move_docked_group_from(a);
	dock_move_docked_group(c);
	EXPECT_EQ(Aligned, (std::vector<std::pair<int, int>>{{slot(d), slot(a)}, {slot(b), slot(a)}, {slot(c), slot(b)},
						   {slot(b), slot(c)}, {slot(a), slot(b)}, {slot(d), slot(a)}}));
}

TEST_F(Docking, PlacementIgnoresUndockedAndNonShipObjects)
{
	object* a = ship_object();
	dock_move_docked_group(a);
	object* b = ship_object();
	dock_attach_objects(a, 0, b, 0);
	a->type = OBJ_DEBRIS;
	dock_move_docked_group(a);
	dock_move_docked_group_from(a);
	EXPECT_TRUE(Aligned.empty());
	a->type = OBJ_START;
	dock_move_docked_group(a);
	EXPECT_EQ(Aligned.size(), 1u);
}

TEST_F(Docking, DeadDocksKeepTheLinksOfADyingShip)
{
	object* a = ship_object();
	object* b = ship_object();
	object* c = ship_object();
	dock_attach_objects(a, 0, b, 2);
	dock_attach_objects(a, 1, c, 0);

	// What the AI does when A starts to die: record each link as dead, then undock it.
	while (object_is_docked(a)) {
		object* other = dock_get_first_docked_object(a);
		dead_dock_attach_objects(a, dock_point_used_by(a, other), other, dock_point_used_by(other, a));
		dock_detach_objects(a, other);
	}
	for (object* o : {a, b, c}) {
		EXPECT_FALSE(object_is_docked(o));
		EXPECT_TRUE(object_is_dead_docked(o));
	}
	EXPECT_EQ(slot(dead_dock_get_first_docked_object(a)), slot(b));
	EXPECT_EQ(a->dead_dock_list->dockpoint, 0);
	EXPECT_EQ(b->dead_dock_list->dockpoint, 2);

	presenter->boxes.clear();
	dead_dock_attach_objects(a, 7, c, 7);
	EXPECT_EQ(errors_with("Trying to dock an object that's already docked!\n"), 1u);

	dead_dock_detach_all(a);
	for (object* o : {a, b, c}) {
		EXPECT_FALSE(object_is_dead_docked(o));
	}
	presenter->boxes.clear();
	dead_dock_remove_link(a, b);
	EXPECT_EQ(errors_with("Tried to undock an object that isn't dead docked!"), 1u);
}

// ---- the model box and axis extents ----

class DockingExtents : public test::ModelTest {
  protected:
	void SetUp() override
	{
		test::ModelTest::SetUp();
		obj_init();
		ship_reset_all();
		test::brm::Model model = small_model();
		// A box that does not hold the model's own origin.
		model.mins = test::brm::v3(5, 1, 2);
		model.maxs = test::brm::v3(15, 3, 6);
		polymodel* pm = load("dockbox.brm", model);
		ASSERT_NE(pm, nullptr);
		ship_info cls;
		cls.model_num = pm->id;
		Ship_info.push_back(cls);
	}
	void TearDown() override
	{
		obj_init();
		ship_reset_all();
		test::ModelTest::TearDown();
	}
	object* ship_object(const vec3d& pos, const matrix& orient = vm_identity_matrix)
	{
		const int objnum = obj_create(OBJ_SHIP, -1, 0, &orient, &pos, 10.0f, {});
		EXPECT_GE(objnum, 0);
		Ships[objnum].ship_info_index = 0;
		Ships[objnum].objnum = objnum;
		Objects[objnum].instance = objnum;
		return &Objects[objnum];
	}
};

void expect_vec(const vec3d& v, float x, float y, float z, const char* what)
{
	EXPECT_NEAR(v.x, x, 1e-4f) << what;
	EXPECT_NEAR(v.y, y, 1e-4f) << what;
	EXPECT_NEAR(v.z, z, 1e-4f) << what;
}

TEST_F(DockingExtents, TheGroupBoxAlwaysHoldsTheReferenceCentre)
{
	object* a = ship_object(vm_make_vec(100.0f, 0.0f, 0.0f));
	vec3d mins;
	vec3d maxs;
	dock_calc_docked_extents(&mins, &maxs, a);
	expect_vec(mins, 0.0f, 0.0f, 0.0f, "undocked mins");
	expect_vec(maxs, 15.0f, 3.0f, 6.0f, "undocked maxs");
	vec3d centre;
	dock_calc_docked_box_center(&centre, a);
	expect_vec(centre, 7.5f, 1.5f, 3.0f, "undocked centre");

	// B sits 50 behind A and is turned half a turn about up: its corners (5,1,2) and (15,3,6)
	// land at (-5,1,-52) and (-15,3,-56) in A's frame.
	matrix turned = vm_identity_matrix;
	turned.rvec = vm_make_vec(-1.0f, 0.0f, 0.0f);
	turned.fvec = vm_make_vec(0.0f, 0.0f, -1.0f);
	object* b = ship_object(vm_make_vec(100.0f, 0.0f, -50.0f), turned);
	dock_attach_objects(a, 0, b, 0);
	dock_calc_docked_extents(&mins, &maxs, a);
	expect_vec(mins, -15.0f, 0.0f, -56.0f, "group mins");
	expect_vec(maxs, 15.0f, 3.0f, 6.0f, "group maxs");
}

TEST_F(DockingExtents, AxisExtentIsTheFarthestModelExtremeFromTheLine)
{
	object* a = ship_object(vm_make_vec(0.0f, 0.0f, 0.0f));
	// A alone: from the forward line the extremes (15,0,0) and (0,3,0) are 15 and 3 away.
	EXPECT_NEAR(dock_calc_docked_forward_extent(a), 15.0f, 1e-4f);
	// From the right-axis line (0,0,6) is 6 away and (0,3,0) 3.
	EXPECT_NEAR(dock_calc_docked_extent(a, 0), 6.0f, 1e-4f);
	EXPECT_NEAR(dock_calc_docked_extent(a, 1), 15.0f, 1e-4f);

	object* b = ship_object(vm_make_vec(0.0f, 20.0f, 0.0f));
	dock_attach_objects(a, 0, b, 0);
	// B's extreme (15,20,0) lies sqrt(15^2 + 20^2) = 25 from A's forward line.
	EXPECT_NEAR(dock_calc_docked_forward_extent(a), 25.0f, 1e-4f);
	EXPECT_NEAR(dock_calc_docked_extent(a, 7), 25.0f, 1e-4f) << "any other axis is forward";
}

// ---- parse docks ----

class ParseDocking : public ::testing::Test {
  protected:
	void SetUp() override
	{
		presenter->setDefaultAnswer(0);
		Parse_objects.assign(4, p_object());
		Initial_docks.clear();
		dock_seam::mission_initial_dock = record_initial_dock;
	}
	void TearDown() override
	{
		for (p_object& p : Parse_objects) {
			parse_dock_free_links(&p);
		}
		Parse_objects.clear();
		dock_seam::mission_initial_dock = nullptr;
	}
	p_object* p(int i) { return &Parse_objects[i]; }
	static int index(const p_object* pobjp) { return pobjp != nullptr ? static_cast<int>(pobjp - Parse_objects.data()) : -1; }
	static void record_initial_dock(p_object* child, p_object* parent)
	{
		Initial_docks.emplace_back(index(child), index(parent));
	}

	static std::vector<std::pair<int, int>> Initial_docks;
	test::ScopedPresenter presenter;
};
std::vector<std::pair<int, int>> ParseDocking::Initial_docks;

TEST_F(ParseDocking, LinksByNameAndTheirQueries)
{
	parse_dock_attach_objects(p(0), "Dock A", p(1), "dock a");
	EXPECT_TRUE(parse_object_is_docked(p(0)));
	EXPECT_TRUE(parse_dock_is_single_pair(p(1)));
	EXPECT_STREQ(parse_dock_point_used_by(p(1), p(0)), "dock a");
	EXPECT_EQ(parse_dock_point_used_by(p(1), p(2)), nullptr);
	EXPECT_EQ(index(parse_dock_object_at_point(p(0), "Dock A")), 1);
	// Names are compared exactly: letter case makes another dock point.
	EXPECT_EQ(parse_dock_object_at_point(p(0), "dock a"), nullptr);
	EXPECT_EQ(parse_dock_check_attach(p(0), "dock a", p(2), "x"), dock_attach_problem::None);
	parse_dock_attach_objects(p(0), "dock a", p(2), "x");
	EXPECT_EQ(index(parse_dock_get_first_docked_object(p(0))), 2);
	EXPECT_TRUE(parse_dock_check_direct(p(2), p(0)));
	EXPECT_FALSE(parse_dock_check_direct(p(2), p(1)));
	EXPECT_FALSE(parse_dock_is_single_pair(p(0)));
	EXPECT_TRUE(presenter->boxes.empty());

	std::vector<int> visited;
	dock_walk_info info;
	info.parameters.vecp_value = reinterpret_cast<vec3d*>(&visited);
	parse_dock_evaluate_all_docked_objects(p(1), &info, [](p_object* pobjp, dock_walk_info* i) {
		reinterpret_cast<std::vector<int>*>(i->parameters.vecp_value)->push_back(index(pobjp));
	});
	EXPECT_EQ(visited, (std::vector<int>{1, 0, 2}));
}

TEST_F(ParseDocking, TheReaderCanCheckEveryConflictBeforeItDocks)
{
	parse_dock_attach_objects(p(0), "bay", p(1), "port");
	const std::string long_name(32, 'n');
	struct Case {
		const char* what;
		int first;
		const char* first_point;
		int second;
		const char* second_point;
		dock_attach_problem problem;
		const char* text;
	};
	const Case cases[] = {
		{"the same pair again", 1, "other", 0, "other", dock_attach_problem::Already_docked,
			"Trying to dock an object that's already docked!\n"},
		{"a used dock point", 2, "x", 0, "bay", dock_attach_problem::Dockpoint_in_use,
			"Trying to dock to a dockpoint that's in use!\n"},
		{"a 32-character name", 2, long_name.c_str(), 3, "y", dock_attach_problem::Bad_dockpoint,
			"String error. Please Report."},
		{"no name", 2, "x", 3, nullptr, dock_attach_problem::Bad_dockpoint, "String error. Please Report."},
		{"itself", 2, "x", 2, "y", dock_attach_problem::Same_object, "Trying to dock an object to itself!"},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(parse_dock_check_attach(p(c.first), c.first_point, p(c.second), c.second_point), c.problem)
			<< c.what;
		presenter->boxes.clear();
		parse_dock_attach_objects(p(c.first), c.first_point, p(c.second), c.second_point);
		ASSERT_EQ(presenter->boxes.size(), 1u) << c.what;
		EXPECT_NE(presenter->boxes[0].message.find(c.text), std::string::npos) << c.what;
		EXPECT_FALSE(parse_object_is_docked(p(2))) << c.what;
		EXPECT_FALSE(parse_object_is_docked(p(3))) << c.what;
		EXPECT_TRUE(parse_dock_is_single_pair(p(0))) << c.what;
	}
}

TEST_F(ParseDocking, AGroupIsDockedFromItsLeaderEachMemberOnce)
{
	using Mission::Parse_Object_Flags;
	// A chain A(0)-B(1)-C(2).
	parse_dock_attach_objects(p(0), "a1", p(1), "b1");
	parse_dock_attach_objects(p(1), "b2", p(2), "c1");

	struct Case {
		int leader;
		std::vector<std::pair<int, int>> docks;
	};
	const Case cases[] = {
		{1, {{2, 1}, {0, 1}}},
		{0, {{1, 0}, {2, 1}}},
	};
	for (const Case& c : cases) {
		for (p_object& pobj : Parse_objects) {
			pobj.flags.remove(Parse_Object_Flags::SF_Dock_group_visited);
			pobj.flags.remove(Parse_Object_Flags::SF_Dock_leader);
		}
		Initial_docks.clear();
		p(c.leader)->flags.set(Parse_Object_Flags::SF_Dock_leader);
		parse_dock_dock_group(p(c.leader));
		EXPECT_EQ(Initial_docks, c.docks) << "leader " << c.leader;
		parse_dock_dock_group(p(c.leader));
		EXPECT_EQ(Initial_docks, c.docks) << "a handled leader docks nothing again";
		for (int i = 0; i < 3; ++i) {
			EXPECT_TRUE(p(i)->flags[Parse_Object_Flags::SF_Dock_group_visited]);
		}
	}
	EXPECT_TRUE(presenter->boxes.empty());

	// An undocked parse object is left alone.
	parse_dock_dock_group(p(3));
	EXPECT_FALSE(p(3)->flags[Parse_Object_Flags::SF_Dock_group_visited]);
}

} // namespace
