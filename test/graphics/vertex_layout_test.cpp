// Vertex layouts (first definition wins, one stride, hash and equality) and model vertex lists
// (tangent frames, folding of equal vertices, look-ups in the sorted list).

#include "graphics/2d.h"

#include "cmdline/cmdline.h"
#include "render/3d.h"
#include "util/recording_presenter.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace {

class VertexLayout : public testing::Test {
  protected:
	VertexLayout() { presenter->setDefaultAnswer(0); }

	bool reported(const std::string& text)
	{
		for (const auto& box : presenter->boxes) {
			if (box.message.find(text) != std::string::npos) {
				return true;
			}
		}
		return false;
	}

	test::ScopedPresenter presenter;
};

TEST_F(VertexLayout, FirstDefinitionOfAKindWins)
{
	vertex_layout layout;
	layout.add_vertex_component(vertex_format::POSITION3, 40, 0);
	layout.add_vertex_component(vertex_format::TEX_COORD2, 40, 24);
	// The same kind again, even with another stride, changes nothing.
	layout.add_vertex_component(vertex_format::POSITION3, 64, 12);

	EXPECT_TRUE(presenter->boxes.empty());
	ASSERT_EQ(layout.get_num_vertex_components(), 2u);
	EXPECT_EQ(layout.get_vertex_component(0)->offset, 0u);
	EXPECT_EQ(layout.get_vertex_component(0)->stride, 40u);
	EXPECT_EQ(layout.get_vertex_stride(), 40u);
	EXPECT_EQ(layout.get_component_mask(), (1u << 1) | (1u << 6));
	EXPECT_TRUE(layout.resident_vertex_format(vertex_format::TEX_COORD2));
	EXPECT_FALSE(layout.resident_vertex_format(vertex_format::NORMAL));
}

TEST_F(VertexLayout, ComponentChecks)
{
	struct Case {
		int format;
		size_t stride;
		const char* message;
		bool added;
	};
	const Case cases[] = {
		{vertex_format::COLOR4, 32, "The strides of all elements must be the same in a vertex layout!", true},
		{vertex_format::NORMAL, 0, "The stride of a vertex component may not be zero!", true},
		// No bit and no shader input for these: refused.
		{15, 40, "Invalid vertex component kind 15!", false},
		{40, 40, "Invalid vertex component kind 40!", false},
		{-1, 40, "Invalid vertex component kind -1!", false},
	};
	for (const auto& c : cases) {
		presenter->boxes.clear();
		vertex_layout layout;
		layout.add_vertex_component(vertex_format::POSITION3, 40, 0);
		layout.add_vertex_component(c.format, c.stride, 12);
		EXPECT_TRUE(reported(c.message)) << c.format;
		EXPECT_EQ(layout.get_num_vertex_components(), c.added ? 2u : 1u) << c.format;
		EXPECT_EQ(layout.get_vertex_stride(), 40u) << c.format;
	}
}

TEST_F(VertexLayout, EqualityAndHash)
{
	auto make = [](std::vector<vertex_component> components) {
		vertex_layout layout;
		for (const auto& c : components) {
			layout.add_vertex_component(c.format, c.stride, c.offset);
		}
		return layout;
	};
	const vertex_layout base = make({{vertex_format::POSITION3, 40, 0}, {vertex_format::COLOR4, 40, 32}});

	struct Case {
		const char* name;
		vertex_layout other;
		bool equal;
	};
	const Case cases[] = {
		{"same components", make({{vertex_format::POSITION3, 40, 0}, {vertex_format::COLOR4, 40, 32}}), true},
		{"another order", make({{vertex_format::COLOR4, 40, 32}, {vertex_format::POSITION3, 40, 0}}), false},
		{"another offset", make({{vertex_format::POSITION3, 40, 0}, {vertex_format::COLOR4, 40, 28}}), false},
		{"another stride", make({{vertex_format::POSITION3, 44, 0}, {vertex_format::COLOR4, 44, 32}}), false},
		{"another kind", make({{vertex_format::POSITION3, 40, 0}, {vertex_format::COLOR3, 40, 32}}), false},
		{"fewer", make({{vertex_format::POSITION3, 40, 0}}), false},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(base == c.other, c.equal) << c.name;
		if (c.equal) {
			EXPECT_EQ(base.hash(), c.other.hash()) << c.name;
			EXPECT_EQ(std::hash<vertex_layout>()(base), base.hash());
		} else {
			EXPECT_NE(base.hash(), c.other.hash()) << c.name;
		}
	}
	std::unordered_set<vertex_layout> cache{base, cases[0].other, cases[1].other};
	EXPECT_EQ(cache.size(), 2u);
}

// A list of triangles from positions, texture coordinates and one normal per vertex.
struct Corner {
	vec3d position;
	float u, v;
	vec3d normal;
};

poly_vertex_list make_list(const std::vector<Corner>& corners, int submodel = 0)
{
	poly_vertex_list list;
	list.allocate(static_cast<int>(corners.size()));
	for (const auto& corner : corners) {
		const int i = list.vertex_count++;
		list.vertices[i] = vertex{};
		list.vertices[i].view_pos = corner.position;
		list.vertices[i].u = corner.u;
		list.vertices[i].v = corner.v;
		list.normals[i] = corner.normal;
		list.submodel_numbers[i] = submodel + i;
	}
	return list;
}

const vec3d UP = {0, 0, 1};

TEST_F(VertexLayout, TangentFrames)
{
	test::ScopedValue<bool> normal_maps(Cmdline_normal, true);
	struct Case {
		const char* name;
		std::vector<Corner> corners;
		vec3d tangent;
		float handedness;
	};
	const vec3d tilted = {0.6f, 0, 0.8f};
	const Case cases[] = {
		// u along x, v along y: the tangent follows u. The bitangent is taken as -(direction of v),
		// so (n x t) . b is negative here and the handedness -1.
		{"aligned", {{{0, 0, 0}, 0, 0, UP}, {{1, 0, 0}, 1, 0, UP}, {{0, 1, 0}, 0, 1, UP}}, {1, 0, 0}, -1.0f},
		// v running the other way flips it.
		{"mirrored", {{{0, 0, 0}, 0, 0, UP}, {{1, 0, 0}, 1, 0, UP}, {{0, 1, 0}, 0, -1, UP}}, {1, 0, 0}, 1.0f},
		// u along y.
		{"rotated", {{{0, 0, 0}, 0, 0, UP}, {{0, 1, 0}, 1, 0, UP}, {{-1, 0, 0}, 0, 1, UP}}, {0, 1, 0}, -1.0f},
		// Texture coordinates without area: (1, 0, 0), made orthogonal to the normal.
		{"degenerate", {{{0, 0, 0}, 0.5f, 0.5f, tilted}, {{1, 0, 0}, 0.5f, 0.5f, tilted}, {{0, 1, 0}, 0.5f, 0.5f, tilted}},
			{0.8f, 0, -0.6f}, 1.0f},
	};
	for (const auto& c : cases) {
		auto list = make_list(c.corners);
		ASSERT_NE(list.tangents, nullptr);
		list.calculate_tangents();
		for (int i = 0; i < 3; ++i) {
			EXPECT_NEAR(list.tangents[i].tangent.x, c.tangent.x, 1e-5f) << c.name;
			EXPECT_NEAR(list.tangents[i].tangent.y, c.tangent.y, 1e-5f) << c.name;
			EXPECT_NEAR(list.tangents[i].tangent.z, c.tangent.z, 1e-5f) << c.name;
			EXPECT_EQ(list.tangents[i].handedness, c.handedness) << c.name;
		}
	}
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(VertexLayout, WithoutNormalMapsThereAreNoTangents)
{
	test::ScopedValue<bool> normal_maps(Cmdline_normal, false);
	auto list = make_list({{{0, 0, 0}, 0, 0, UP}, {{1, 0, 0}, 1, 0, UP}, {{0, 1, 0}, 0, 1, UP}});
	EXPECT_EQ(list.tangents, nullptr);
	list.calculate_tangents();
	poly_vertex_list copy = list;
	EXPECT_EQ(copy.vertex_count, 3);
	EXPECT_EQ(copy.vertices[1].view_pos.x, 1.0f);
}

TEST_F(VertexLayout, TangentsNeedWholeTriangles)
{
	test::ScopedValue<bool> normal_maps(Cmdline_normal, true);
	auto list = make_list({{{0, 0, 0}, 0, 0, UP}, {{1, 0, 0}, 1, 0, UP}, {{0, 1, 0}, 0, 1, UP}, {{1, 1, 0}, 1, 1, UP}});
	list.calculate_tangents();
	EXPECT_TRUE(reported("Assert: \"!(n_verts % 3)\""));
}

TEST_F(VertexLayout, AllocateOnlyGrows)
{
	auto list = make_list({{{0, 0, 0}, 0, 0, UP}, {{1, 0, 0}, 1, 0, UP}, {{0, 1, 0}, 0, 1, UP}});
	vertex* arrays = list.vertices;
	list.allocate(2);
	EXPECT_EQ(list.vertices, arrays);
	EXPECT_EQ(list.vertex_count, 3);
	EXPECT_EQ(list.capacity, 3);
	list.allocate(6);
	EXPECT_EQ(list.vertex_count, 0);
	EXPECT_EQ(list.capacity, 6);
}

TEST_F(VertexLayout, IndexBufferFoldsEqualVertices)
{
	test::ScopedValue<bool> normal_maps(Cmdline_normal, true);
	struct Case {
		const char* name;
		std::vector<Corner> corners;
		std::vector<int> kept;
	};
	const Corner a{{0, 0, 0}, 0, 0, UP};
	const Corner b{{1, 0, 0}, 1, 0, UP};
	const Corner c{{0, 1, 0}, 0, 1, UP};
	const Corner d{{1, 1, 0}, 1, 1, UP};
	Corner c_other_v = c;
	c_other_v.v = 0.5f;
	Corner a_other_normal = a;
	a_other_normal.normal = {0, 1, 0};
	const Case cases[] = {
		{"all distinct", {a, b, c, d, c_other_v, a_other_normal}, {0, 1, 2, 3, 4, 5}},
		// A quad as two triangles sharing an edge: the second b and c are folded into the first.
		{"shared edge", {a, b, c, b, d, c}, {0, 1, 2, 4}},
		// Equal in everything but v, or but the normal: kept apart.
		{"differs in v", {a, b, c, c_other_v, b, d}, {0, 1, 2, 3, 5}},
		{"differs in normal", {a, b, c, a_other_normal, b, c}, {0, 1, 2, 3}},
	};
	for (const auto& tc : cases) {
		auto list = make_list(tc.corners);
		std::vector<int> kept{-1};
		list.make_index_buffer(kept);
		kept.erase(kept.begin()); // indices are appended to what the list held

		EXPECT_EQ(kept, tc.kept) << tc.name;
		ASSERT_EQ(list.vertex_count, static_cast<int>(tc.kept.size())) << tc.name;
		// The kept vertices in their first order, each with its own data.
		for (int i = 0; i < list.vertex_count; ++i) {
			const Corner& corner = tc.corners[tc.kept[i]];
			EXPECT_EQ(list.vertices[i].view_pos.x, corner.position.x) << tc.name << " " << i;
			EXPECT_EQ(list.vertices[i].v, corner.v) << tc.name << " " << i;
			EXPECT_EQ(list.normals[i].y, corner.normal.y) << tc.name << " " << i;
			EXPECT_EQ(list.submodel_numbers[i], tc.kept[i]) << tc.name << " " << i;
		}
		// Every kept vertex is found again as itself.
		for (int i = 0; i < list.vertex_count; ++i) {
			EXPECT_EQ(list.find_first_vertex(i), i) << tc.name;
			EXPECT_EQ(list.find_index(list, i), i) << tc.name;
		}
		// And the folded-away corners lead to their first equal.
		const auto original = make_list(tc.corners);
		for (int i = 0; i < original.vertex_count; ++i) {
			const int found = list.find_index(original, i);
			ASSERT_GE(found, 0) << tc.name << " " << i;
			EXPECT_EQ(list.vertices[found].view_pos.x, tc.corners[i].position.x);
			EXPECT_EQ(list.vertices[found].v, tc.corners[i].v);
		}
	}
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(VertexLayout, FindIndexOfAVertexThatIsNotThere)
{
	auto list = make_list({{{0, 0, 0}, 0, 0, UP}, {{1, 0, 0}, 1, 0, UP}, {{2, 0, 0}, 0, 1, UP}});
	std::vector<int> kept;
	list.make_index_buffer(kept);

	struct Case {
		const char* name;
		Corner corner;
	};
	const Case cases[] = {
		// Lands between two vertices of the sorted list.
		{"between", {{0.5f, 0, 0}, 0, 0, UP}},
		// Before every vertex.
		{"first", {{-1, 0, 0}, 0, 0, UP}},
		// After the last vertex: the search ends at the end of the list.
		{"last", {{3, 0, 0}, 0, 0, UP}},
	};
	for (const auto& c : cases) {
		const auto other = make_list({c.corner, c.corner, c.corner});
		EXPECT_EQ(list.find_index(other, 0), -1) << c.name;
	}
}

} // namespace
