// Submodel polygon data over BSP blocks built byte by byte: points and normals, textured and flat
// polygons with their counts, normal repair, fans and outlines, the polygon count, and data that
// would make the walk read outside the block, loop or recurse without end.

#include "model/model_internal.h"

#include "util/brm_writer.h"
#include "util/recording_presenter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace brm = test::brm;

// Point blocks: positions with their normals.
std::string defpoints(const std::vector<std::pair<vec3d, std::vector<vec3d>>>& points)
{
	brm::Geometry g;
	for (const auto& p : points) {
		brm::Point point;
		point.position = p.first;
		point.normals = p.second;
		g.points.push_back(point);
	}
	// The writer's point block, without its trailing list.
	const std::string data = brm::bsp_data(g, brm::BspLayout::BoundsList);
	return data.substr(0, data.size() - 4);
}

std::string tmap2(int texture, const std::vector<brm::Corner>& corners, vec3d normal = brm::v3(0, 0, 1))
{
	brm::Bytes b;
	b.i32(6).i32(static_cast<int32_t>(52 + 16 * corners.size())).vec(brm::v3(0, 0, 0)).vec(brm::v3(0, 0, 0));
	b.vec(normal).i32(texture).i32(static_cast<int32_t>(corners.size()));
	for (const brm::Corner& c : corners) {
		b.i32(c.point).i32(c.normal).f32(c.u).f32(c.v);
	}
	return b.data();
}

std::string tmap(int texture, const std::vector<brm::Corner>& corners, vec3d normal = brm::v3(0, 0, 1))
{
	brm::Bytes b;
	b.i32(3).i32(static_cast<int32_t>(44 + 12 * corners.size())).vec(normal).vec(brm::v3(0, 0, 0)).f32(1.0f);
	b.i32(static_cast<int32_t>(corners.size())).i32(texture);
	for (const brm::Corner& c : corners) {
		b.u16(static_cast<uint16_t>(c.point)).u16(static_cast<uint16_t>(c.normal)).f32(c.u).f32(c.v);
	}
	return b.data();
}

std::string flat(const std::vector<std::pair<int, int>>& corners)
{
	brm::Bytes b;
	b.i32(2).i32(static_cast<int32_t>(44 + 4 * corners.size())).vec(brm::v3(0, 0, 1)).vec(brm::v3(0, 0, 0)).f32(1.0f);
	b.i32(static_cast<int32_t>(corners.size())).u8(10).u8(20).u8(30).u8(0);
	for (const auto& c : corners) {
		b.i16(static_cast<int16_t>(c.first)).i16(static_cast<int16_t>(c.second));
	}
	return b.data();
}

std::string split2(int32_t front, int32_t back)
{
	brm::Bytes b;
	b.i32(7).i32(40).i32(front).i32(back).vec(brm::v3(0, 0, 0)).vec(brm::v3(0, 0, 0));
	return b.data();
}

std::string eof()
{
	return std::string(4, '\0');
}

// Five points on a square with one normal each, the last in the middle.
std::string five_points()
{
	const vec3d up = brm::v3(0, 0, 1);
	return defpoints({{brm::v3(0, 0, 0), {up}}, {brm::v3(1, 0, 0), {up}}, {brm::v3(1, 1, 0), {up}},
		{brm::v3(0, 1, 0), {up}}, {brm::v3(0.5f, 0.5f, 0), {up}}});
}

std::vector<brm::Corner> corners(const std::vector<int>& points)
{
	std::vector<brm::Corner> result;
	for (int p : points) {
		result.push_back({p, p, static_cast<float>(p), 0.0f});
	}
	return result;
}

submodel_polygon_data walk(const std::string& data)
{
	return submodel_polygon_data(reinterpret_cast<const ubyte*>(data.data()), static_cast<int>(data.size()));
}

class SubmodelPolygons : public ::testing::Test {
  protected:
	void SetUp() override { presenter->setDefaultAnswer(0); }
	test::ScopedPresenter presenter;
};

TEST_F(SubmodelPolygons, AnEmptyListGivesNothing)
{
	const submodel_polygon_data data = walk(eof());
	EXPECT_TRUE(data.points.empty());
	EXPECT_TRUE(data.polygons.empty());
	for (int t = -1; t < MAX_MODEL_TEXTURES; ++t) {
		EXPECT_EQ(data.get_num_triangles(t), 0);
	}
	EXPECT_EQ(data.get_num_lines(), 0);
}

TEST_F(SubmodelPolygons, PolygonsAreCountedPerTextureAndFannedInOrder)
{
	const submodel_polygon_data data =
		walk(five_points() + tmap(3, corners({0, 1, 2, 3, 4})) + flat({{0, 0}, {1, 1}, {2, 2}, {3, 3}}) +
			 tmap(63, corners({0, 1, 2})) + tmap2(3, corners({0, 2, 3})) + eof());
	EXPECT_EQ(data.points.size(), 5u);
	EXPECT_EQ(data.polygon_counts[3], 2);
	EXPECT_EQ(data.vertex_counts[3], 8);
	EXPECT_EQ(data.polygon_counts[63], 1);
	EXPECT_EQ(data.get_num_triangles(3), 4);
	EXPECT_EQ(data.get_num_triangles(-1), 2);
	EXPECT_EQ(data.get_num_lines(), 4);

	// The pentagon gives (1, 2, 3), (1, 3, 4), (1, 4, 5); then the triangle of the TMAP2.
	std::vector<vertex> verts(12);
	std::vector<vec3d> norms(12);
	data.generate_triangles(3, verts.data(), norms.data());
	const int expected_points[] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 2, 3};
	for (int i = 0; i < 12; ++i) {
		EXPECT_FLOAT_EQ(verts[static_cast<size_t>(i)].u, static_cast<float>(expected_points[i])) << i;
	}
	EXPECT_FLOAT_EQ(norms[0].z, 1.0f);

	// A square outline: four segments, eight vertices, in the polygon's colour.
	std::vector<vertex> lines(8);
	data.generate_lines(lines.data());
	EXPECT_FLOAT_EQ(lines[1].view_pos.x, 1.0f);
	EXPECT_FLOAT_EQ(lines[7].view_pos.x, 0.0f) << "the last segment closes the polygon";
	EXPECT_EQ(lines[7].g, 20);
	EXPECT_EQ(lines[7].a, 255);

	std::set<int> textures;
	for (const bsp_polygon& p : data.polygons) {
		textures.insert(p.texture);
	}
	EXPECT_EQ(textures, (std::set<int>{-1, 3, 63}));
}

TEST_F(SubmodelPolygons, ShortPolygonsAndBadTexturesAreDropped)
{
	const submodel_polygon_data data = walk(five_points() + tmap(0, corners({0, 1})) + tmap(64, corners({0, 1, 2})) +
											flat({{0, 0}, {1, 1}}) + tmap2(0, corners({0, 1})) + eof());
	EXPECT_TRUE(data.polygons.empty());
	EXPECT_TRUE(presenter->boxes.size() == 2u);
	EXPECT_NE(presenter->boxes[0].message.find("Model contains TMAP chunk with invalid texture id (64)!"),
		std::string::npos);
	EXPECT_NE(presenter->boxes[1].message.find("Model contains TMAP2 chunk with less than 3 vertices!"),
		std::string::npos);
}

TEST_F(SubmodelPolygons, NormalsAreRepairedAndTheReplacementsCounted)
{
	const float nan = std::nanf("");
	const std::string points = defpoints({{brm::v3(0, 0, 0), {brm::v3(0, 0, 0)}},
		{brm::v3(1, 0, 0), {brm::v3(nan, 0, 0)}}, {brm::v3(0, 1, 0), {brm::v3(0, 0, 4)}}});
	Num_normals_replaced = 0;
	const submodel_polygon_data data = walk(points + tmap2(0, corners({0, 1, 2}), brm::v3(0, 1, 0)) + eof());
	ASSERT_EQ(data.vertices.size(), 3u);
	EXPECT_FLOAT_EQ(data.vertices[0].normal.y, 1.0f) << "a zero normal takes the polygon's";
	EXPECT_FLOAT_EQ(data.vertices[1].normal.x, 1.0f) << "NaN becomes (1, 0, 0)";
	EXPECT_FLOAT_EQ(data.vertices[2].normal.z, 1.0f) << "normalised";
	EXPECT_EQ(Num_normals_replaced, 1);
}

TEST_F(SubmodelPolygons, PositionsAndTextureCoordinatesThatAreNotNumbersBecomeZero)
{
	// Vertices are sorted by these values when the buffers are built; NaN would break the order.
	const float nan = std::nanf("");
	const vec3d up = brm::v3(0, 0, 1);
	const std::string points =
		defpoints({{brm::v3(nan, 1, INFINITY), {up}}, {brm::v3(1, 0, 0), {up}}, {brm::v3(0, 1, 0), {up}}});
	const submodel_polygon_data data =
		walk(points + tmap2(0, {{0, 0, nan, 0.5f}, {1, 1, 0, -INFINITY}, {2, 2, 1, 1}}) + eof());
	ASSERT_EQ(data.vertices.size(), 3u);
	EXPECT_FLOAT_EQ(data.vertices[0].position.x, 0.0f);
	EXPECT_FLOAT_EQ(data.vertices[0].position.y, 1.0f);
	EXPECT_FLOAT_EQ(data.vertices[0].position.z, 0.0f);
	EXPECT_FLOAT_EQ(data.vertices[0].u, 0.0f);
	EXPECT_FLOAT_EQ(data.vertices[0].v, 0.5f);
	EXPECT_FLOAT_EQ(data.vertices[1].v, 0.0f);
}

TEST_F(SubmodelPolygons, ListsEndAfterATmap2OrASplit2)
{
	const std::string after_tmap2 = five_points() + tmap2(0, corners({0, 1, 2})) + tmap2(1, corners({0, 1, 2})) + eof();
	EXPECT_EQ(walk(after_tmap2).polygons.size(), 1u);

	// A split whose back list comes before its front list; a polygon after the split is not read.
	const std::string front = tmap2(1, corners({0, 1, 2}));
	const std::string back = tmap2(2, corners({0, 2, 3}));
	const std::string node = split2(40, static_cast<int32_t>(40 + front.size()));
	const submodel_polygon_data data = walk(five_points() + node + front + back + tmap2(3, corners({0, 1, 2})));
	ASSERT_EQ(data.polygons.size(), 2u);
	EXPECT_EQ(data.polygons[0].texture, 2);
	EXPECT_EQ(data.polygons[1].texture, 1);
	EXPECT_EQ(data.polygon_counts[3], 0);
}

TEST_F(SubmodelPolygons, PolygonCounts)
{
	const std::string front = tmap2(1, corners({0, 1, 2}));
	const std::string node = split2(40, 0);
	const std::string tree = five_points() + node + front;
	const std::string list = five_points() + tmap(0, corners({0, 1, 2})) + flat({{0, 0}, {1, 1}, {2, 2}}) + eof();
	brm::Bytes unknown;
	unknown.raw(five_points()).i32(9).i32(8).raw(eof());
	const struct {
		const char* name;
		std::string data;
		int count;
	} cases[] = {{"split over one TMAP2", tree, 1}, {"a list", list, 2}, {"an unknown block", unknown.data(), 0}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		const auto* data = reinterpret_cast<const ubyte*>(c.data.data());
		Macro_ubyte_bounds = data + c.data.size();
		EXPECT_EQ(submodel_get_num_polys(data), c.count);
		Macro_ubyte_bounds = nullptr;
	}
	EXPECT_EQ(submodel_get_num_polys(reinterpret_cast<const ubyte*>(list.data())), 0) << "no bounds, no walk";
}

TEST_F(SubmodelPolygons, HostileDataNeitherReadsOutsideNorLoops)
{
	const std::string tri = tmap2(0, corners({0, 1, 2}));
	brm::Bytes deep;
	deep.raw(five_points());
	for (int i = 0; i < 2000; ++i) {
		deep.raw(split2(40, 0));
	}
	deep.raw(tri);

	// Five splits whose two children both name the next split: walked naively, 2^n visits.
	brm::Bytes shared;
	shared.raw(five_points());
	for (int i = 0; i < 40; ++i) {
		shared.raw(split2(40, 40));
	}
	shared.raw(tri);

	const struct {
		const char* name;
		std::string data;
		size_t polygons;
	} cases[] = {
		{"split pointing at itself", five_points() + split2(0, 0) + split2(-40, 0), 0},
		{"split pointing backwards", five_points() + split2(40, -20) + tri, 1},
		{"split pointing outside", five_points() + split2(4000, 0), 0},
		{"polygon with a point past the points", five_points() + tmap2(0, corners({0, 1, 7})) + eof(), 0},
		{"polygon with a normal past the normals",
			five_points() + tmap2(0, {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 9, 0, 0}}) + eof(), 0},
		{"flat polygon with a negative index", five_points() + flat({{0, 0}, {-1, 1}, {2, 2}}) + eof(), 0},
		{"polygon before any points", tri + eof(), 0},
		{"vertex count beyond the data", five_points() + tri.substr(0, 48) + std::string("\xff\xff\xff\x0f", 4), 0},
		{"block size of zero", five_points() + std::string("\x02\0\0\0\0\0\0\0", 8) + tri, 0},
		{"point block claiming more points than bytes",
			std::string("\x01\0\0\0\x18\0\0\0\xff\xff\xff\x7f\0\0\0\0\x14\0\0\0", 20) + tri, 0},
		{"deep nesting", deep.data(), 0},
		{"every list shared twice", shared.data(), 1},
		{"data cut inside a header", five_points().substr(0, 10), 0},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		const submodel_polygon_data data = walk(c.data);
		EXPECT_EQ(data.polygons.size(), c.polygons);
		const auto* bytes = reinterpret_cast<const ubyte*>(c.data.data());
		Macro_ubyte_bounds = bytes + c.data.size();
		EXPECT_LE(submodel_get_num_polys(bytes), 1);
		Macro_ubyte_bounds = nullptr;
	}
}

} // namespace
