// Drawing models: render parameters and the console switches, detail levels and detail boxes, the
// draws each pass records with their uniform data, translucency, hidden texture maps, thrusters,
// outlines, arcs and the transform buffer.

#include "model/modelrender_fixture.h"

#include "ai/ai_profiles.h"
#include "bmpman/bmpman.h"
#include "debugconsole/console.h"
#include "decals/decals.h"
#include "mod_table/mod_table.h"
#include "globalincs/systemvars.h"
#include "graphics/paths/PathRenderer.h"
#include "mission/missionparse.h"
#include "nebula/neb.h"
#include "object/object.h"
#include "ship/ship.h"

#include <algorithm>
#include <cstring>

namespace {

using test::ModelRenderTest;
namespace brm = test::brm;

class ModelRender : public ModelRenderTest {};

// ---------------------------------------------------------------------------------------------
// Parameters and switches

TEST_F(ModelRender, FreshParametersFollowTheTwoSwitches)
{
	struct Case {
		bool texturing;
		bool polys;
		uint64_t flags;
	};
	const Case cases[] = {{true, true, 0}, {false, true, MR_UNTEXTURED}, {true, false, MR_HIDE_POLYGONS},
		{false, false, MR_UNTEXTURED | MR_HIDE_POLYGONS}};
	for (const auto& c : cases) {
		Model_texturing = c.texturing;
		Model_polys = c.polys;
		EXPECT_EQ(model_render_params().flags(), c.flags);
	}
	Model_texturing = Model_polys = true;

	const model_render_params p;
	EXPECT_EQ(p.objnum(), -1);
	EXPECT_EQ(p.detail_level_locked(), -1);
	EXPECT_FLOAT_EQ(p.depth_scale(), 1500.0f);
	EXPECT_EQ(p.color().magic, COLOR_MAGIC);
	EXPECT_EQ(p.color().alpha, 255);
	EXPECT_EQ(p.replacement_textures(), nullptr);
	EXPECT_FALSE(p.thick_outlines());
	EXPECT_TRUE(p.thruster_info().draw_distortion);
}

TEST_F(ModelRender, ReplacementTexturesAreSharedAndGivenUpOnce)
{
	write_texture("paint");
	write_texture("skin");
	const int id = load_id("ship.brm", small_model());
	ASSERT_GE(id, 0);

	model_render_params p;
	p.set_replacement_textures_by_name(id, {{"nothing", "paint"}});
	auto first = p.replacement_textures();
	ASSERT_NE(first, nullptr);
	for (int handle : *first) {
		EXPECT_EQ(handle, -1) << "a name no map uses replaces nothing";
	}
	const std::weak_ptr<model_texture_replace> watch = first;
	first.reset();

	p.set_replacement_textures_by_name(id, {{"hull", "paint"}});
	EXPECT_TRUE(watch.expired()) << "the old array is released when a new one is moved in";
	EXPECT_GE((*p.replacement_textures())[TM_BASE], 0);

	const model_render_params copy = p;
	EXPECT_EQ(copy.replacement_textures(), p.replacement_textures()) << "copies share the array";

	// An instance's array, with the invisible marker and an unknown name.
	const int inst = model_create_instance(-1, id);
	polymodel_instance* pmi = model_get_instance(inst);
	auto arr = model_instance_replace_texture(pmi, "HULL", "Invisible");
	ASSERT_NE(arr, nullptr);
	EXPECT_EQ((*arr)[TM_BASE], REPLACE_WITH_INVISIBLE);
	EXPECT_EQ(arr, pmi->texture_replace);
	EXPECT_EQ(model_instance_replace_texture(pmi, "unknown", "skin"), nullptr);
	EXPECT_TRUE(warned("Invalid texture 'unknown' used for replacement texture"));
	arr = model_instance_replace_texture(pmi, "hull", "missing-file");
	EXPECT_EQ((*arr)[TM_BASE], -1) << "a failed load stores -1";
}

TEST_F(ModelRender, ConsoleSwitches)
{
	struct Case {
		const char* command;
		const char* args;
		const char* output;
	};
	Interp_lightning = true;
	Model_tiling = true;
	const Case cases[] = {
		{"Arcs", "", "Interp_lightning set to FALSE\n"},
		{"Arcs", "true", "Interp_lightning set to TRUE\n"},
		{"Arcs", "status", "Interp_lightning = TRUE\n"},
		{"model_polys", "help", "Usage: model_polys [bool]\nSets Model_polys to true or false.  If nothing passed, "
								"then toggles it.\n"},
		{"model_texturing", "no", "Model_texturing set to FALSE\n"},
		{"model_texturing", "", "Model_texturing set to TRUE\n"},
		{"model_darkening", "250", "model_darkening set to 250.0\n"},
		{"model_darkening", "?", "model_darkening = 250.0\n"},
		{"tiling", "", "Non-tiled textures\n"},
		{"tiling", "--status", "Tiled textures are OFF"},
		{"tiling", "", "Tiled textures\n"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(std::string(c.command) + " " + c.args);
		dc_command* cmd = dc_find_command(c.command);
		ASSERT_NE(cmd, nullptr);
		Dc_output_lines.clear();
		Cp = c.args;
		cmd->function();
		// Compared without line breaks: the console keeps lines, not the text as printed.
		std::string out;
		for (const auto& line : Dc_output_lines) {
			out += line;
		}
		std::string expected = c.output;
		expected.erase(std::remove(expected.begin(), expected.end(), '\n'), expected.end());
		out.erase(std::remove(out.begin(), out.end(), '\n'), out.end());
		EXPECT_NE(out.find(expected), std::string::npos) << out;
	}
	EXPECT_FLOAT_EQ(Model_darkening_distance, 250.0f);
	Model_darkening_distance = 1500.0f;
	EXPECT_TRUE(Interp_lightning);
	EXPECT_TRUE(Model_texturing);
	EXPECT_TRUE(Model_tiling);
}

// ---------------------------------------------------------------------------------------------
// Detail levels

TEST_F(ModelRender, DetailLevelFromDistanceLockAndBias)
{
	const int id = load_id("ship.brm", small_model());
	polymodel* pm = model_get(id);
	ASSERT_NE(pm, nullptr);

	struct Case {
		int levels;
		float distances[4];
		float depth;
		int lock;
		int bias;
		int expected;
	};
	const Case cases[] = {
		{1, {0, 100, 200, 0}, 5000, -1, 0, 0},     // a single level is always level 0
		{3, {0, 100, 200, 0}, 50, -1, 0, 0},       // within the first distance
		{3, {0, 100, 200, 0}, 150, -1, 0, 1},      //
		{3, {0, 100, 200, 0}, 5000, -1, 0, 2},     // beyond all: the last level
		{3, {0, 0, 0, 0}, 5000, -1, 0, 0},         // distances below 1 keep level 0
		{3, {0, 100, 200, 0}, 150, -1, 1, 0},      // more detail
		{3, {0, 100, 200, 0}, 50, -1, -1, 1},      // less detail: one level further out
		{3, {0, 100, 200, 0}, 5000, 0, 0, 0},      // forced level 0
		{3, {0, 100, 200, 0}, 0, 1, 0, 1},         // forced level 1
		{3, {0, 100, 200, 0}, 0, 5, 0, 2},         // a forced level past the last is clamped
	};
	for (size_t n = 0; n < std::size(cases); ++n) {
		const Case& c = cases[n];
		SCOPED_TRACE(n);
		pm->n_detail_levels = c.levels;
		std::copy(std::begin(c.distances), std::end(c.distances), pm->detail_depth);
		Game_detail_level = c.bias;
		EXPECT_EQ(model_render_select_detail(c.depth, id, c.lock), c.expected);
	}
	Game_detail_level = 0;
}

TEST_F(ModelRender, DepthIsTheDistanceToTheBoxScaledByProfileAndNebula)
{
	const int id = load_id("ship.brm", small_model());
	ASSERT_GE(id, 0);
	const vec3d pos = vm_make_vec(0, 0, 0);
	const vec3d eye = vm_make_vec(0, 0, -105);
	Detail.detail_distance = 2; // multiplier 1
	EXPECT_FLOAT_EQ(model_render_get_depth(-1, id, &vm_identity_matrix, &pos, -1, &eye), 100.0f);
	EXPECT_FLOAT_EQ(model_render_get_depth(-1, id, &vm_identity_matrix, &pos, 2, &eye), 2.0f)
		<< "a forced level is returned as it is";
	const vec3d inside = vm_make_vec(1, 1, 1);
	EXPECT_FLOAT_EQ(model_render_get_depth(-1, id, &vm_identity_matrix, &pos, -1, &inside), 0.0f);

	Detail.detail_distance = 4; // multiplier 8
	EXPECT_FLOAT_EQ(model_render_get_depth(-1, id, &vm_identity_matrix, &pos, -1, &eye), 12.5f);

	// A fighter in a full nebula switches at 1/1.8 of the distance.
	Detail.detail_distance = 2;
	Ship_info.resize(1);
	Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
	Objects[7].type = OBJ_SHIP;
	Objects[7].instance = 3;
	Ships[3].ship_info_index = 0;
	The_mission.flags.set(Mission::Mission_Flags::Fullneb);
	EXPECT_FLOAT_EQ(model_render_get_depth(7, id, &vm_identity_matrix, &pos, -1, &eye), 180.0f);
	Ship_info[0].flags.remove(Ship::Info_Flags::Fighter);
	Ship_info[0].flags.set(Ship::Info_Flags::Cruiser);
	EXPECT_FLOAT_EQ(model_render_get_depth(7, id, &vm_identity_matrix, &pos, -1, &eye), 140.0f);

	// A profile with a zero multiplier leaves the distance as it is instead of dividing by zero.
	Ai_profiles.resize(1);
	Ai_profiles[0].detail_distance_mult[2] = 0.0f;
	Ai_profile_current = 0;
	The_mission.flags.remove(Mission::Mission_Flags::Fullneb);
	EXPECT_FLOAT_EQ(model_render_get_depth(7, id, &vm_identity_matrix, &pos, -1, &eye), 100.0f);

	Ai_profiles.clear();
	Ai_profile_current = -1;
	Detail.detail_distance = 4;
	Ship_info.clear();
	Objects[7] = object();
	Ships[3] = ship();
}

TEST_F(ModelRender, DetailBoxesAndSpheres)
{
	brm::Model m = small_model();
	m.submodels[1].props = "$detail_box:1\n$box_min:-10,-10,-10\n$box_max:10,10,10\n$box_offset:0,0,0\n";
	m.submodels[2].props = "$detail_sphere:-1\n$radius:20\n$offset:0,0,0\n";
	const int id = load_id("ship.brm", m);
	const polymodel* pm = model_get(id);
	ASSERT_NE(pm, nullptr);
	ASSERT_EQ(pm->submodel[1].use_render_box, 1);
	ASSERT_EQ(pm->submodel[2].use_render_sphere, -1);

	struct Case {
		int submodel;
		vec3d eye;
		int detail;
		uint64_t flags;
		bool visible;
	};
	const Case cases[] = {
		{1, vm_make_vec(5, 0, 0), 3, 0, true},          // inside the box: drawn
		{1, vm_make_vec(15, 0, 0), 3, 0, false},        // outside: hidden
		{1, vm_make_vec(11, 0, 0), 4, 0, true},         // the box grows 1.2 times at the highest detail
		{1, vm_make_vec(5, 0, 0), 0, 0, false},         // and shrinks to 0.2 at the lowest
		{1, vm_make_vec(50, 0, 0), 3, MR_IGNORE_DETAIL_BOXES, true},
		{2, vm_make_vec(5, 0, 0), 3, 0, false},         // -1: drawn only outside the sphere
		{2, vm_make_vec(30, 0, 0), 3, 0, true},
		{0, vm_make_vec(500, 0, 0), 3, 0, true},        // no box, no sphere
	};
	for (size_t n = 0; n < std::size(cases); ++n) {
		SCOPED_TRACE(n);
		Detail.detail_distance = cases[n].detail;
		EXPECT_EQ(model_render_check_detail_box(&cases[n].eye, pm, cases[n].submodel, cases[n].flags),
			cases[n].visible);
	}
	Detail.detail_distance = 4;
}

// ---------------------------------------------------------------------------------------------
// Recorded draws

TEST_F(ModelRender, AnOpaqueModelDrawsEachSubmodelWithItsOwnUniformBlock)
{
	const int id = load_id("ship.brm", small_model());
	ASSERT_GE(id, 0);
	const polymodel* pm = model_get(id);

	model_render_params p;
	draw(p, id, -1, vm_make_vec(0, 0, 50));

	ASSERT_EQ(model_draws.size(), 3u) << "hull, left and right";
	for (const auto& d : model_draws) {
		EXPECT_EQ(d.depth_mode, ZBUFFER_TYPE_FULL);
		EXPECT_EQ(d.blend_mode, ALPHA_BLEND_NONE);
		EXPECT_GE(d.base_map, 0) << "the hull texture";
		EXPECT_TRUE(d.lit);
		EXPECT_TRUE(d.cull);
		EXPECT_EQ(d.fill_mode, GR_FILL_MODE_SOLID);
	}

	// Each draw binds its 1264-byte block; the blocks hold the submodels' model matrices.
	const auto binds = renderer().calls_of("bind_uniform_buffer");
	ASSERT_EQ(binds.size(), 3u);
	std::vector<float> x_offsets;
	for (const auto& bind : binds) {
		ASSERT_EQ(bind.data.size(), sizeof(graphics::model_uniform_data));
		graphics::model_uniform_data block;
		memcpy(&block, bind.data.data(), sizeof(block));
		x_offsets.push_back(block.modelMatrix.a1d[12]);
		EXPECT_FLOAT_EQ(block.modelMatrix.a1d[14], 50.0f) << "the model's position";
	}
	std::sort(x_offsets.begin(), x_offsets.end());
	EXPECT_EQ(x_offsets, (std::vector<float>{-6.0f, 0.0f, 6.0f}));

	std::vector<const vertex_buffer*> buffers;
	for (const auto& d : model_draws) {
		buffers.push_back(d.buffer);
	}
	EXPECT_NE(std::find(buffers.begin(), buffers.end(), &pm->submodel[0].buffer), buffers.end());
	EXPECT_EQ(renderer().count("render_model"), 3u);
	EXPECT_EQ(Num_models_rendered.value > 0, true);
}

TEST_F(ModelRender, TranslucencyHiddenMapsAndDepthFiltering)
{
	const int id = load_id("ship.brm", small_model());
	ASSERT_GE(id, 0);

	model_render_params p;
	p.set_flags(MR_TRANSLUCENT);
	p.set_alpha(0.5f);
	draw(p, id);
	ASSERT_EQ(model_draws.size(), 3u);
	for (const auto& d : model_draws) {
		EXPECT_EQ(d.depth_mode, ZBUFFER_TYPE_READ);
		EXPECT_EQ(d.blend_mode, ALPHA_BLEND_PREMULTIPLIED) << "a 32-bit base with alpha";
		EXPECT_FALSE(d.cull) << "translucent models are two-sided";
		EXPECT_FLOAT_EQ(d.color[0], 1.0f);
	}

	// The invisible marker hides every buffer of its map.
	auto hidden = std::make_shared<model_texture_replace>();
	hidden->fill(-1);
	(*hidden)[TM_BASE] = REPLACE_WITH_INVISIBLE;
	model_render_params q;
	q.set_replacement_textures(hidden);
	draw(q, id);
	EXPECT_TRUE(model_draws.empty());

	// render_all draws only the draws of its depth mode, or all with 4.
	model_render_params opaque;
	model_draw_list list;
	list.begin();
	model_render_queue(&opaque, &list, id, &vm_identity_matrix, &vm_zero_vector);
	list.init_render();
	renderer().clear_calls();
	list.render_all(ZBUFFER_TYPE_READ);
	EXPECT_EQ(renderer().count("render_model"), 0u);
	list.render_all(ZBUFFER_TYPE_FULL);
	EXPECT_EQ(renderer().count("render_model"), 3u);
	list.render_all(4);
	EXPECT_EQ(renderer().count("render_model"), 6u);
}

TEST_F(ModelRender, SeeThroughTrianglesDrawInASecondTranslucentPass)
{
	// Every texel the renderer hands back is see-through, so every submodel gets a see-through
	// buffer beside its own.
	gr_screen.get_bitmap_from_texture = [](int, int* w, int* h) {
		*w = 2;
		*h = 2;
		auto* data = static_cast<ubyte*>(malloc(16));
		memset(data, 255, 16);
		data[3] = 100;
		return data;
	};
	const int id = load_id("glass.brm", small_model());
	const polymodel* pm = model_get(id);
	ASSERT_NE(pm, nullptr);
	ASSERT_NE(pm->flags & PM_FLAG_HAS_TRANSPARENT_BUFFER, 0u);

	model_draw_list list;
	list.begin();
	model_render_params p;
	model_render_queue(&p, &list, id, &vm_identity_matrix, &vm_zero_vector);
	ASSERT_EQ(list.draws().size(), 6u);
	for (size_t i = 0; i < 6; ++i) {
		SCOPED_TRACE(i);
		const queued_buffer_draw& d = list.draws()[i];
		const bool see_through = (d.buffer->flags & VB_IN_USE) != 0;
		EXPECT_EQ(see_through, i >= 3) << "the see-through pass follows every opaque draw";
		EXPECT_EQ(d.render_material.get_depth_mode(), see_through ? ZBUFFER_TYPE_READ : ZBUFFER_TYPE_FULL);
		EXPECT_EQ(d.render_material.get_blend_mode(), see_through ? ALPHA_BLEND_PREMULTIPLIED : ALPHA_BLEND_NONE);
	}
	EXPECT_EQ(list.draws()[5].buffer, &pm->submodel[0].trans_buffer) << "the root's see-through buffer comes last";
}

TEST_F(ModelRender, UntexturedAndWireframeModelsUseTheModelColour)
{
	const int id = load_id("ship.brm", small_model());
	model_render_params p;
	p.set_flags(MR_UNTEXTURED);
	p.set_color(255, 0, 0);
	draw(p, id);
	ASSERT_EQ(model_draws.size(), 3u);
	for (const auto& d : model_draws) {
		EXPECT_EQ(d.base_map, -1);
		EXPECT_FLOAT_EQ(d.color[0], 1.0f);
		EXPECT_FLOAT_EQ(d.color[1], 0.0f);
	}

	// Outline-only: the root has no outline buffer (the box has no untextured polygons), so nothing
	// is drawn for it; its children without outline buffers keep their polygons.
	model_render_params outline;
	outline.set_flags(MR_HIDE_POLYGONS | MR_OUTLINE_ONLY);
	draw(outline, id);
	EXPECT_EQ(model_draws.size(), 2u);
	const polymodel* pm = model_get(id);
	for (const auto& d : model_draws) {
		EXPECT_NE(d.buffer, &pm->submodel[0].buffer);
	}
}

TEST_F(ModelRender, StencilColourWritesAndFogFollowTheFlags)
{
	const int id = load_id("ship.brm", small_model());
	The_mission.flags.set(Mission::Mission_Flags::Fullneb);
	Neb2_fog_enabled = true;
	Neb2_fog_color[0] = 10;
	Neb2_fog_color[1] = 20;
	Neb2_fog_color[2] = 30;

	struct Case {
		const char* what;
		uint64_t flags;
		bool stencil;
		ComparisonFunction compare;
		StencilOperation on_pass;
		bool writes_colour;
		bool fogged;
	};
	const Case cases[] = {
		{"plain", 0, false, ComparisonFunction::Always, StencilOperation::Keep, true, true},
		{"stencil read", MR_STENCIL_READ, true, ComparisonFunction::NotEqual, StencilOperation::Keep, true, true},
		{"stencil write", MR_STENCIL_WRITE, true, ComparisonFunction::Always, StencilOperation::Replace, true, true},
		// Both at once is refused by an assertion and drawn as a stencil read.
		{"both", MR_STENCIL_READ | MR_STENCIL_WRITE, true, ComparisonFunction::NotEqual, StencilOperation::Keep, true,
			true},
		{"depth only", MR_DEPTH_ONLY, false, ComparisonFunction::Always, StencilOperation::Keep, false, true},
		{"unfogged", MR_UNFOGGED, false, ComparisonFunction::Always, StencilOperation::Keep, true, false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		model_render_params p;
		p.set_flags(c.flags);
		model_draw_list list;
		list.begin();
		model_render_queue(&p, &list, id, &vm_identity_matrix, &vm_zero_vector);
		ASSERT_EQ(list.draws().size(), 3u);
		const model_material& mat = list.draws()[0].render_material;
		EXPECT_EQ(mat.is_stencil_enabled(), c.stencil);
		EXPECT_EQ(mat.get_stencil_func().compare, c.compare);
		EXPECT_EQ(mat.get_stencil_func().mask, 0xFFFFu);
		EXPECT_EQ(mat.get_front_stencil_op().depth_pass, c.on_pass);
		EXPECT_EQ(mat.get_color_mask()[0], c.writes_colour);
		EXPECT_EQ(mat.is_fogged(), c.fogged);
		if (c.fogged) {
			EXPECT_EQ(mat.get_fog_color()[2], 30);
		}
	}
	EXPECT_EQ(boxes_with("Enabling stencil read and write at the same time is not supported!"), 1u);

	The_mission.flags.remove(Mission::Mission_Flags::Fullneb);
	Neb2_fog_enabled = false;
}

TEST_F(ModelRender, ThrusterSubmodelsComeLastUnlitAndOnlyWhenAsked)
{
	brm::Model m = small_model();
	m.submodels[2].name = "thruster";
	write_texture("flame");
	const int id = load_id("ship.brm", m);
	const polymodel* pm = model_get(id);
	ASSERT_NE(pm, nullptr);
	ASSERT_TRUE(pm->submodel[2].flags[Model::Submodel_flags::Is_thruster]);

	model_render_params p;
	draw(p, id);
	ASSERT_EQ(model_draws.size(), 2u) << "no thruster without MR_DRAW_THRUSTERS";

	p.set_flags(MR_DRAW_THRUSTERS);
	p.thruster_info().length = vm_make_vec(0, 0, 1);
	draw(p, id);
	EXPECT_EQ(model_draws.size(), 2u) << "no flame texture: the thruster is not drawn";
	p.thruster_info().flame_bitmap = bm_load("flame");
	ASSERT_GE(p.thruster_info().flame_bitmap, 0);
	draw(p, id);
	ASSERT_EQ(model_draws.size(), 3u);
	EXPECT_EQ(model_draws.back().base_map, p.thruster_info().flame_bitmap);
	EXPECT_EQ(model_draws.back().depth_mode, ZBUFFER_TYPE_READ) << "flames are translucent";
	model_draw_list list;
	list.begin();
	model_render_queue(&p, &list, id, &vm_identity_matrix, &vm_zero_vector);
	ASSERT_EQ(list.draws().size(), 3u);
	const queued_buffer_draw& last = list.draws().back();
	EXPECT_EQ(last.buffer, &pm->submodel[2].buffer) << "recorded after every other submodel";
	EXPECT_FALSE(last.render_material.is_lit());
	EXPECT_FLOAT_EQ(last.render_material.get_thrust_scale(), 1.0f);
	EXPECT_TRUE(list.draws().front().render_material.is_lit()) << "lighting comes back after the thruster";
}

TEST_F(ModelRender, DrawsSortByShaderThenTexturesThenLights)
{
	const int id = load_id("ship.brm", small_model());
	polymodel* pm = model_get(id);
	ASSERT_NE(pm, nullptr);

	model_draw_list list;
	list.begin();
	model_material a;
	a.set_texture_map(TM_BASE, 5);
	model_material b;
	b.set_texture_map(TM_BASE, 3);
	model_material unlit;
	unlit.set_texture_map(TM_BASE, 5);
	a.set_lighting(true);
	b.set_lighting(true);
	list.set_light_filter(vm_make_vec(0, 0, 0), 1.0f);
	list.add_buffer_draw(&a, &pm->vert_source, &pm->submodel[0].buffer, 0, 0);
	list.set_light_filter(vm_make_vec(0, 0, 0), 1.0f);
	list.add_buffer_draw(&a, &pm->vert_source, &pm->submodel[0].buffer, 0, 0);
	list.add_buffer_draw(&b, &pm->vert_source, &pm->submodel[0].buffer, 0, 0);
	list.add_buffer_draw(&unlit, &pm->vert_source, &pm->submodel[0].buffer, 0, 0);
	list.init_render(true);

	// Unlit draws use a shader without lighting and come first; then the base maps; then the light
	// filters of otherwise equal draws.
	EXPECT_EQ(list.keys(), (ZRK_vector<int>{3, 2, 0, 1}));
	EXPECT_LT(list.draws()[0].lights.id, list.draws()[1].lights.id);
	EXPECT_EQ(list.current_light_filter().id, list.draws()[1].lights.id) << "the last block built was lit";

	// An unlit draw builds its block with no light filter current.
	model_draw_list unlit_list;
	unlit_list.begin();
	unlit_list.set_light_filter(vm_make_vec(0, 0, 0), 1.0f);
	unlit_list.add_buffer_draw(&unlit, &pm->vert_source, &pm->submodel[0].buffer, 0, 0);
	unlit_list.init_render(true);
	EXPECT_NE(unlit_list.draws()[0].lights.id, 0u);
	EXPECT_EQ(unlit_list.current_light_filter().id, 0u);
}

TEST_F(ModelRender, TheTransformBufferReservesAndWritesOnlyItsOwnBlock)
{
	motion_vectors_enabled = false;
	Model_transform_buffer.clear();
	Model_transform_buffer.reserve(2);
	Model_transform_buffer.reserve(3);
	EXPECT_EQ(Model_transform_buffer.matrices().size(), 5u);
	EXPECT_EQ(Model_transform_buffer.base_offset(), 2u);
	EXPECT_EQ(Model_transform_buffer.previous_count(), 0);
	matrix4 m;
	vm_matrix4_set_identity(&m);
	m.a1d[12] = 7.0f;
	Model_transform_buffer.set(1, m);
	Model_transform_buffer.set_previous(1, m);
	Model_transform_buffer.set(9, m);
	int moved = 0;
	for (const auto& k : Model_transform_buffer.matrices()) {
		moved += k.a1d[12] == 7.0f;
	}
	EXPECT_EQ(moved, 1) << "the previous-frame form writes nothing without motion vectors";
	EXPECT_EQ(Model_transform_buffer.matrices()[3].a1d[12], 7.0f);

	renderer().clear_calls();
	Model_transform_buffer.submit();
	const auto uploads = renderer().calls_of("update_transform_buffer");
	ASSERT_EQ(uploads.size(), 1u);
	EXPECT_EQ(uploads[0].data.size(), 5 * sizeof(matrix4));
	Model_transform_buffer.clear();
}

TEST_F(ModelRender, ABatchedDetailLevelIsOneBufferWithItsSubmodelsInTheTransformBuffer)
{
	renderer().capabilities.insert(gr_capability::CAPABILITY_BATCHED_SUBMODELS);
	motion_vectors_enabled = false;
	const int id = load_id("ship.brm", small_model());
	const polymodel* pm = model_get(id);
	ASSERT_NE(pm, nullptr);
	ASSERT_FALSE(pm->detail_buffers[0].index_ranges.empty());

	model_draw_list list;
	list.begin();
	model_render_params p;
	model_render_queue(&p, &list, id, &vm_identity_matrix, &vm_zero_vector);
	ASSERT_EQ(list.draws().size(), 1u);
	const queued_buffer_draw& d = list.draws()[0];
	EXPECT_EQ(d.buffer, &pm->detail_buffers[0]);
	EXPECT_EQ(d.transform_buffer_offset, 0);
	EXPECT_NE(d.flags & TMAP_FLAG_BATCH_TRANSFORMS, 0);
	EXPECT_TRUE(d.render_material.is_batched());
	ASSERT_EQ(Model_transform_buffer.matrices().size(), 3u);
	EXPECT_FLOAT_EQ(Model_transform_buffer.matrices()[1].a1d[12], -6.0f) << "left's place";
	EXPECT_FLOAT_EQ(Model_transform_buffer.matrices()[2].a1d[12], 6.0f) << "right's place";

	// A blown-off submodel of a batched level collapses instead of showing at the origin.
	const int inst = model_create_instance(-1, id);
	model_get_instance(inst)->submodel[1].blown_off = true;
	list.begin();
	model_render_queue(&p, &list, id, inst, &vm_identity_matrix, &vm_zero_vector);
	ASSERT_EQ(Model_transform_buffer.matrices().size(), 3u);
	const matrix4& left = Model_transform_buffer.matrices()[1];
	EXPECT_TRUE(std::all_of(std::begin(left.a1d), std::end(left.a1d), [](float f) { return f == 0.0f; }));
	EXPECT_FLOAT_EQ(Model_transform_buffer.matrices()[2].a1d[12], 6.0f);

	model_render_params unbatched;
	unbatched.set_flags(MR_UNBATCHED);
	list.begin();
	model_render_queue(&unbatched, &list, id, &vm_identity_matrix, &vm_zero_vector);
	EXPECT_EQ(list.draws().size(), 3u);
}

TEST_F(ModelRender, ArcsDrawOneRodOrTwo)
{
	const int id = load_id("ship.brm", small_model());
	const int inst = model_create_instance(-1, id);
	polymodel_instance* pmi = model_get_instance(inst);
	ASSERT_NE(pmi, nullptr);

	model_arc custom;
	custom.arc_type = MARC_TYPE_SCRIPTED;
	gr_init_color(&custom.primary_color_1, 255, 0, 0);
	gr_init_color(&custom.primary_color_2, 255, 0, 0);
	gr_init_color(&custom.secondary_color, 0, 0, 255);
	custom.width = 2.0f;
	custom.endpoint_1 = vm_make_vec(0, 0, 0);
	custom.endpoint_2 = vm_make_vec(0, 4, 0);
	pmi->submodel[1].arcs.push_back(custom);
	model_arc thin = custom;
	thin.width = 0.0f;
	pmi->submodel[1].arcs.push_back(thin);

	model_draw_list list;
	list.begin();
	model_render_params p;
	model_render_queue(&p, &list, id, inst, &vm_identity_matrix, &vm_zero_vector);
	ASSERT_EQ(list.arcs().size(), 1u) << "an arc of width 0 is not recorded";
	EXPECT_TRUE(list.arcs()[0].has_secondary);

	Interp_lightning = false;
	list.begin();
	model_render_queue(&p, &list, id, inst, &vm_identity_matrix, &vm_zero_vector);
	EXPECT_TRUE(list.arcs().empty()) << "the Arcs switch";
	Interp_lightning = true;

	// One rod for the primary colour, a second, thinner one for the secondary.
	const vec3d a = vm_make_vec(0, 0, 10);
	const vec3d b = vm_make_vec(0, 3, 10);
	color red;
	gr_init_color(&red, 255, 0, 0);
	renderer().clear_calls();
	model_render_arc(&a, &b, nullptr, &red, nullptr, 1.0f, 3);
	EXPECT_EQ(renderer().count("render_primitives"), 1u);
	renderer().clear_calls();
	model_render_arc(&a, &b, nullptr, &red, &red, 1.0f, 3);
	EXPECT_EQ(renderer().count("render_primitives"), 2u);
}

TEST_F(ModelRender, InsigniaAreDrawnOnTheirFacesOrRequestedAsDecals)
{
	brm::Model m = small_model();
	brm::Insignia ins;
	ins.vertices = {brm::v3(-1, 5, -1), brm::v3(1, 5, -1), brm::v3(0, 5, 1)};
	ins.faces = {{{0, 0, 0}, {1, 1, 0}, {2, 0.5f, 1}}};
	m.insignias.push_back(ins);
	write_texture("squadron");
	const int id = load_id("ship.brm", m);
	ASSERT_GE(id, 0);
	ASSERT_EQ(model_get(id)->n_insignias, 1);
	const int logo = bm_load("squadron");
	ASSERT_GE(logo, 0);
	Objects[4].type = OBJ_NONE;
	Objects[4].signature = 77;

	model_render_params p;
	p.set_insignia_bitmap(logo);
	p.set_objnum(4);
	draw(p, id);
	const auto triangles = renderer().calls_of("render_primitives");
	ASSERT_EQ(triangles.size(), 1u) << "one face, drawn after the model";
	EXPECT_TRUE(Single_frame_decals.empty());

	p.set_flags(MR_WITHOUT_INSIGNIA);
	draw(p, id);
	EXPECT_EQ(renderer().count("render_primitives"), 0u);

	Render_insignias_as_decals = true;
	p.set_flags(0);
	draw(p, id);
	EXPECT_EQ(renderer().count("render_primitives"), 0u);
	ASSERT_EQ(Single_frame_decals.size(), 1u);
	const decals::Decal& decal = Single_frame_decals[0];
	ASSERT_TRUE(std::holds_alternative<decals::decal_bitmaps>(decal.definition));
	EXPECT_EQ(std::get<decals::decal_bitmaps>(decal.definition).diffuse, logo);
	EXPECT_EQ(std::get<decals::decal_bitmaps>(decal.definition).glow, -1);
	EXPECT_EQ(decal.object_num, 4);
	EXPECT_EQ(decal.object_signature, 77);
	EXPECT_EQ(decal.submodel, -1);

	Render_insignias_as_decals = false;
	Single_frame_decals.clear();
	Objects[4] = object();
}

TEST_F(ModelRender, DebugOverlaysDrawAndLeaveNoInstanceOpen)
{
	brm::Model m = small_model();
	brm::Path path;
	path.name = "$bay01";
	path.vertices = {{brm::v3(0, 0, 0), 1.0f, {}}, {brm::v3(0, 0, 10), 1.0f, {}}};
	m.paths.push_back(path);
	const int id = load_id("ship.brm", m);
	ASSERT_GE(id, 0);
	graphics::paths::PathRenderer::init();

	model_render_params p;
	p.set_debug_flags(MRD_BOXES | MRD_BAY_PATHS | MRD_PATHS | MRD_RADIUS);
	const int depth_before = instance_depth;
	draw(p, id);
	EXPECT_EQ(model_draws.size(), 3u) << "the model itself is drawn first";
	// The boxes of the two children, the model's and the root's, twelve edges each, and the bay
	// path's one segment and the path's: lines in the world.
	EXPECT_GE(renderer().count("render_primitives"), 4u * 12u + 2u);
	EXPECT_EQ(instance_depth, depth_before);

	graphics::paths::PathRenderer::shutdown();
}

} // namespace
