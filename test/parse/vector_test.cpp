#include "parse/parse_fixture.h"

#include "math/vecmat.h"

#include <gtest/gtest.h>

namespace {

using test::parse_error;
using test::ParseTest;
using test::Report;
using Reports = std::vector<Report>;

class Vectors : public ParseTest {};

TEST_F(Vectors, PlainAndParenthesised)
{
	parse_text("1, 2 3\n( 4,5 , 6 ) (7 8)");
	vec3d v{};
	stuff_vec3d(&v);
	EXPECT_EQ(v.x, 1.0f);
	EXPECT_EQ(v.y, 2.0f);
	EXPECT_EQ(v.z, 3.0f);
	stuff_parenthesized_vec3d(&v);
	EXPECT_EQ(v.x, 4.0f);
	EXPECT_EQ(v.z, 6.0f);
	float pair[2] = {};
	stuff_parenthesized_vec2d(pair);
	EXPECT_EQ(pair[1], 8.0f);
	EXPECT_TRUE(at_end_of_text());
	EXPECT_TRUE(reports().empty());

	const std::pair<const char*, Report> broken[] = {
		{"1 2 3)", parse_error(1, "Reading parenthesized vec3d.  Found [1].  Expected '('.\n")},
		{"(1 2 3 4)", parse_error(1, "Reading parenthesized vec3d.  Found [4].  Expected ')'.\n")},
	};
	for (const auto& c : broken) {
		clear_reports();
		parse_text(c.first);
		EXPECT_THROW(stuff_parenthesized_vec3d(&v), parse::ParseException) << c.first;
		EXPECT_EQ(reports(), Reports{c.second}) << c.first;
	}
}

TEST_F(Vectors, MatricesAreRepairedAndAnglesConverted)
{
	parse_text("1 0 0  0 1 0  0 0 0\n90 180 -45");
	matrix m{};
	stuff_matrix(&m);
	EXPECT_EQ(m.rvec.x, 1.0f);
	EXPECT_EQ(m.uvec.y, 1.0f);
	EXPECT_FLOAT_EQ(m.fvec.z, 1.0f);

	pbh_angles a{};
	stuff_angles_degrees(&a);
	// Written pitch, heading, bank.
	EXPECT_FLOAT_EQ(a.p, 90.0f * 0.017453292f);
	EXPECT_FLOAT_EQ(a.h, 180.0f * 0.017453292f);
	EXPECT_FLOAT_EQ(a.b, -45.0f * 0.017453292f);
}

TEST_F(Vectors, ListOfVectors)
{
	parse_text("( (1 2 3), (4 5 6)\n(7 8 9) )");
	ZRK_vector<vec3d> list;
	stuff_vec3d_list(list);
	ASSERT_EQ(list.size(), 3u);
	EXPECT_EQ(list[2].z, 9.0f);
	EXPECT_TRUE(at_end_of_text());
}

} // namespace

