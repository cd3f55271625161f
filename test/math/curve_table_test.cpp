// The curve tables and curve references in other tables, over small table fixtures.

#include "math/curve.h"

#include "cfile/cfile_fixture.h"
#include "parse/parse_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class CurveTables : public test::CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		presenter->setDefaultAnswer(0); // every report returns
	}
	void TearDown() override
	{
		Curves.clear();
		CFileTest::TearDown();
	}

	// Writes the tables, starts the file system and reads the curves.
	void load(std::initializer_list<std::pair<std::string, std::string>> tables)
	{
		for (const auto& table : tables) {
			write_game("data/tables/" + table.first, table.second);
		}
		ASSERT_EQ(init(), 0);
		curves_init();
	}

	static const Curve& curve(const char* name)
	{
		const int index = curve_find_index(name);
		EXPECT_GE(index, 0) << name;
		return Curves[index < 0 ? 0 : index];
	}
};

TEST_F(CurveTables, ReadsKeyframesAndFunctions)
{
	load({{"curves.tbl", "#Curves\n"
						 "$Name: Ramp\n"
						 "$Keyframes: (0, 0) : Linear\n"
						 "  (1, 2) : Linear\n"
						 "$Name: Shaped\n"
						 "$Keyframes: (0 0) : Polynomial, 3, false\n"
						 "  (0.5, 1) : Circular, yes\n"
						 "  (1, 1) : Circular\n"
						 "  (2, 0) : EaseInQuad\n"
						 "  (3, 1) : Constant\n"
						 "#End\n"}});
	ASSERT_EQ(Curves.size(), 32u);
	EXPECT_FLOAT_EQ(curve_get_value(curve("Ramp"), 0.5f), 1.0f);

	const Curve& shaped = curve("Shaped");
	ASSERT_EQ(shaped.keyframes.size(), 5u);
	EXPECT_EQ(shaped.keyframes[0].interp_func, CurveInterpFunction::Polynomial);
	EXPECT_EQ(shaped.keyframes[0].param1, 3.0f);
	EXPECT_EQ(shaped.keyframes[0].param2, -1.0f);
	EXPECT_EQ(shaped.keyframes[1].interp_func, CurveInterpFunction::Circular);
	EXPECT_EQ(shaped.keyframes[1].param2, 1.0f);
	EXPECT_EQ(shaped.keyframes[2].param2, 1.0f);
	EXPECT_EQ(shaped.keyframes[3].interp_func, CurveInterpFunction::Curve);
	EXPECT_EQ(shaped.keyframes[3].param1, static_cast<float>(curve_find_index("EaseInQuad")));
	// Polynomial easing out: 1 − (1 − t)³ at t = 0.5.
	EXPECT_FLOAT_EQ(curve_get_value(shaped, 0.25f), 0.875f);
	EXPECT_FLOAT_EQ(curve_get_value(shaped, 2.5f), 0.25f);
	EXPECT_TRUE(presenter->boxes.empty()) << presenter->boxes.front().message;
}

TEST_F(CurveTables, ShortCurvesGainAnEndPointUnlessTheyEndTheFile)
{
	load({{"curves.tbl", "#Curves\n"
						 "$Name: Short\n"
						 "$Keyframes: (0, 0) : Linear\n"
						 "  (0.6, 1) : Linear\n"
						 "$Name: AlsoShort\n"
						 "$Keyframes: (0, 0) : Linear\n"
						 "  (0.6, 1) : Linear\n"
						 "#End\n"}});
	ASSERT_EQ(curve("Short").keyframes.size(), 3u);
	EXPECT_EQ(curve("Short").keyframes[2].pos.x, 1.0f);
	EXPECT_EQ(curve("Short").keyframes[2].pos.y, 1.0f);
	EXPECT_EQ(curve("Short").keyframes[2].interp_func, CurveInterpFunction::Constant);
	EXPECT_EQ(curve("AlsoShort").keyframes.size(), 2u);
	EXPECT_TRUE(box_contains("The last keyframe of Curve 'Short' has an x value less then 1. A (1, 1) point has been added."));
}

TEST_F(CurveTables, KeyframesOutOfOrderAreDropped)
{
	load({{"curves.tbl", "#Curves\n"
						 "$Name: Steps\n"
						 "$Keyframes: (0, 0) : Linear\n"
						 "  (1, 1) : Linear\n"
						 "  (1, 3) : Linear\n"
						 "  (0.5, 9) : Linear\n"
						 "  (2, 3) : Linear\n"
						 "#End\n"}});
	const Curve& steps = curve("Steps");
	ASSERT_EQ(steps.keyframes.size(), 4u);
	EXPECT_EQ(steps.keyframes[3].pos.x, 2.0f);
	EXPECT_TRUE(box_contains("The keyframe (0.500000,9.000000) of Curve 'Steps' has a smaller x value than the previous "
							 "keyframe. They must increase in order. Skipping this keyframe..."));
}

TEST_F(CurveTables, FunctionNamesAreCaseSensitiveAndMustBeDefinedBefore)
{
	load({{"curves.tbl", "#Curves\n"
						 "$Name: Early\n"
						 "$Keyframes: (0, 0) : linear\n"
						 "  (1, 1) : Late\n"
						 "  (2, 2) : Linear\n"
						 "$Name: Late\n"
						 "$Keyframes: (0, 0) : Linear\n"
						 "  (1, 1) : Linear\n"
						 "#End\n"}});
	EXPECT_TRUE(box_contains("Unrecognized interpolation function 'linear' used in 'Early'. Remember that any other "
							 "curves used in this curve must have been defined before this one."));
	EXPECT_TRUE(box_contains("Unrecognized interpolation function 'Late' used in 'Early'."));
	// Such keyframes are kept; the first one falls back to linear.
	const Curve& early = curve("Early");
	ASSERT_EQ(early.keyframes.size(), 3u);
	EXPECT_EQ(early.keyframes[0].interp_func, CurveInterpFunction::Linear);
	EXPECT_FLOAT_EQ(curve_get_value(early, 0.5f), 0.5f);
}

TEST_F(CurveTables, ModularTablesRedefineCurvesInPlace)
{
	load({{"curves.tbl", "#Curves\n"
						 "$Name: UsesQuad\n"
						 "$Keyframes: (0, 0) : EaseInQuad\n"
						 "  (1, 1) : Linear\n"
						 "#End\n"},
		{"flat-crv.tbm", "#Curves\n"
						 "$Name: EaseInQuad\n"
						 "$Keyframes: (0, 0) : Linear\n"
						 "  (1, 1) : Linear\n"
						 "#End\n"}});
	const int quad = curve_find_index("EaseInQuad");
	EXPECT_EQ(quad, 6);
	EXPECT_EQ(Curves.size(), 31u);
	// Every reference to the built-in curve sees the new keyframes.
	EXPECT_FLOAT_EQ(curve_get_value(Curves[quad], 0.5f), 0.5f);
	EXPECT_FLOAT_EQ(curve_get_value(curve("UsesQuad"), 0.5f), 0.5f);
}

TEST_F(CurveTables, RedefinitionThatWouldReferToItselfIsRefused)
{
	load({{"curves.tbl", "#Curves\n"
						 "$Name: Outer\n"
						 "$Keyframes: (0, 0) : EaseInQuad\n"
						 "  (1, 1) : Linear\n"
						 "#End\n"},
		{"loop-crv.tbm", "#Curves\n"
						 "$Name: EaseInQuad\n"
						 "$Keyframes: (0, 0) : Outer\n"
						 "  (1, 1) : EaseInQuad\n"
						 "  (2, 1) : Linear\n"
						 "#End\n"}});
	const Curve& quad = curve("EaseInQuad");
	ASSERT_EQ(quad.keyframes.size(), 3u);
	for (const curve_keyframe& key : quad.keyframes) {
		EXPECT_NE(key.interp_func, CurveInterpFunction::Curve);
	}
	EXPECT_TRUE(box_contains("Curve 'EaseInQuad' cannot use 'Outer' as an interpolation function"));
	EXPECT_TRUE(box_contains("Curve 'EaseInQuad' cannot use 'EaseInQuad' as an interpolation function"));
	EXPECT_FLOAT_EQ(curve_get_value(curve("Outer"), 0.5f), 0.5f);
}

TEST_F(CurveTables, ParseErrorKeepsTheCurvesBeforeIt)
{
	load({{"curves.tbl", "#Curves\n"
						 "$Name: Good\n"
						 "$Keyframes: (0, 0) : Linear\n"
						 "  (1, 1) : Linear\n"
						 "$Name: Broken\n"
						 "$Keyframes: (0, 0) : Linear\n"
						 "  1, 1 : Linear\n"
						 "#End\n"},
		{"more-crv.tbm", "#Curves\n"
						 "$Name: Later\n"
						 "$Keyframes: (0, 0) : Constant\n"
						 "#End\n"}});
	EXPECT_GE(curve_find_index("Good"), 0);
	EXPECT_EQ(curve_find_index("Broken"), -1);
	EXPECT_GE(curve_find_index("Later"), 0);
	EXPECT_NE(log_text().find("TABLES: Unable to parse 'curves.tbl'!  Error message = Syntax error.\n"),
		std::string::npos)
		<< log_text();
}

TEST_F(CurveTables, NamesWithParenthesesWarn)
{
	load({{"curves.tbl", "#Curves\n"
						 "$Name: Odd (one)\n"
						 "$Keyframes: (0, 0) : Linear\n"
						 "  (1, 1) : Linear\n"
						 "#End\n"}});
	EXPECT_GE(curve_find_index("Odd (one)"), 0);
	EXPECT_TRUE(box_contains("Curve name Odd (one) contains parentheses, which are not permitted."));
}

TEST_F(CurveTables, NoTableLeavesTheBuiltInCurves)
{
	load({});
	EXPECT_EQ(Curves.size(), 30u);
}

// Curve references inside other tables, read at the parse cursor.
class CurveReferences : public test::ParseTest {
  protected:
	void SetUp() override { curves_init_builtin_only(); }
	void TearDown() override { Curves.clear(); }
	static void curves_init_builtin_only()
	{
		// No file system: only the built-in curves are there.
		Curves.clear();
		curves_init();
	}
};

TEST_F(CurveReferences, ByNameOrMissing)
{
	parse_text("EaseOutQuad\nNoSuchCurve\n", "weapons.tbl");
	EXPECT_EQ(curve_get_by_name(" Unknown curve requested for modular curves!"), curve_find_index("EaseOutQuad"));
	EXPECT_EQ(curve_get_by_name(" Unknown curve requested for modular curves!"), -1);
	ASSERT_EQ(reports().size(), 1u);
	EXPECT_EQ(reports()[0],
		test::parse_warning(2, "Curve NoSuchCurve not found! Unknown curve requested for modular curves!", "weapons.tbl"));
}

TEST_F(CurveReferences, InlineCurvesAreAppendedEachTimeTheyAreRead)
{
	parse_text("(0 0) -/ (0.5 1) -- (1 0)\n(0 0) -- (1 1)\n(0,1) -| (1 ,2) /- (2 3) (9 9)\n", "parts.tbl");
	const int first = curve_get_by_name("");
	ASSERT_EQ(first, 30);
	EXPECT_EQ(Curves[first].name, ";parts.tbl;1");
	const Curve& eased = Curves[first];
	ASSERT_EQ(eased.keyframes.size(), 3u);
	EXPECT_FLOAT_EQ(curve_get_value(eased, 0.25f), 0.25f);
	EXPECT_FLOAT_EQ(curve_get_value(eased, 0.75f), 0.5f);
	EXPECT_EQ(eased.keyframes[2].interp_func, CurveInterpFunction::Linear);

	const int second = curve_get_by_name("");
	EXPECT_EQ(second, 31);
	EXPECT_NE(Curves[second].name, Curves[first].name);

	// A connector not followed by "(" ends the list.
	const int third = curve_get_by_name("");
	const Curve& stepped = Curves[third];
	ASSERT_EQ(stepped.keyframes.size(), 3u);
	EXPECT_EQ(stepped.keyframes[0].interp_func, CurveInterpFunction::Constant);
	EXPECT_EQ(stepped.keyframes[1].interp_func, CurveInterpFunction::Polynomial);
	EXPECT_EQ(stepped.keyframes[1].param2, -1.0f);
	EXPECT_EQ(stepped.keyframes[2].interp_func, CurveInterpFunction::Linear);
	EXPECT_EQ(rest(), "(9 9)\n");
	EXPECT_TRUE(reports().empty());
}

} // namespace
