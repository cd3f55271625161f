// The screen record: what construction and a reset leave in it, the capability names, the thin
// wrappers that forward to the renderer's operations and the debug-group guard.

#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "util/recording_renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Every operation of the record by name, in declaration order.
#define SCREEN_OPERATIONS(X)                                                                                 \
	X(flip)                                                                                                  \
	X(setup_frame)                                                                                           \
	X(set_clip)                                                                                              \
	X(reset_clip)                                                                                            \
	X(clear)                                                                                                 \
	X(print_screen)                                                                                          \
	X(screen_as_data_url)                                                                                    \
	X(dump_envmap)                                                                                           \
	X(calculate_irrmap)                                                                                      \
	X(zbuffer_get)                                                                                           \
	X(zbuffer_set)                                                                                           \
	X(zbuffer_clear)                                                                                         \
	X(stencil_set)                                                                                           \
	X(stencil_clear)                                                                                         \
	X(set_alpha_threshold)                                                                                   \
	X(save_screen)                                                                                           \
	X(restore_screen)                                                                                        \
	X(free_screen)                                                                                           \
	X(get_region)                                                                                            \
	X(set_cull)                                                                                              \
	X(set_color_buffer)                                                                                      \
	X(preload)                                                                                               \
	X(set_clear_color)                                                                                       \
	X(bm_free_data)                                                                                          \
	X(bm_create)                                                                                             \
	X(bm_init)                                                                                               \
	X(begin_texture_page_in)                                                                                 \
	X(end_texture_page_in)                                                                                   \
	X(bm_data)                                                                                               \
	X(bm_make_render_target)                                                                                 \
	X(bm_set_render_target)                                                                                  \
	X(set_texture_addressing)                                                                                \
	X(create_buffer)                                                                                         \
	X(delete_buffer)                                                                                         \
	X(model_loaded)                                                                                          \
	X(model_unloaded)                                                                                        \
	X(update_buffer_data)                                                                                    \
	X(update_buffer_data_offset)                                                                             \
	X(map_buffer)                                                                                            \
	X(flush_mapped_buffer)                                                                                   \
	X(update_transform_buffer)                                                                               \
	X(post_process_set_effect)                                                                               \
	X(post_process_set_defaults)                                                                             \
	X(post_process_begin)                                                                                    \
	X(post_process_end)                                                                                      \
	X(post_process_save_zbuffer)                                                                             \
	X(post_process_restore_zbuffer)                                                                          \
	X(deferred_lighting_begin)                                                                               \
	X(deferred_lighting_msaa)                                                                                \
	X(deferred_lighting_end)                                                                                 \
	X(deferred_lighting_finish)                                                                              \
	X(scene_texture_begin)                                                                                   \
	X(scene_texture_end)                                                                                     \
	X(copy_effect_texture)                                                                                   \
	X(set_depth_bias)                                                                                        \
	X(set_fill_mode)                                                                                         \
	X(set_line_width)                                                                                        \
	X(sphere)                                                                                                \
	X(find_or_compile_shader)                                                                                \
	X(recompile_all_shaders)                                                                                 \
	X(clear_states)                                                                                          \
	X(update_texture)                                                                                        \
	X(get_bitmap_from_texture)                                                                               \
	X(shadow_map_start)                                                                                      \
	X(shadow_map_end)                                                                                        \
	X(start_decal_pass)                                                                                      \
	X(stop_decal_pass)                                                                                       \
	X(render_model)                                                                                          \
	X(render_instanced_model)                                                                                \
	X(render_shield_impact)                                                                                  \
	X(render_primitives)                                                                                     \
	X(render_primitives_particle)                                                                            \
	X(render_primitives_distortion)                                                                          \
	X(render_movie)                                                                                          \
	X(render_primitives_batched)                                                                             \
	X(render_nanovg)                                                                                         \
	X(render_decals)                                                                                         \
	X(render_rocket_primitives)                                                                              \
	X(is_capable)                                                                                            \
	X(get_property)                                                                                          \
	X(push_debug_group)                                                                                      \
	X(pop_debug_group)                                                                                       \
	X(get_debug_stats)                                                                                       \
	X(get_memory_stats)                                                                                      \
	X(create_query_object)                                                                                   \
	X(query_value)                                                                                           \
	X(query_value_available)                                                                                 \
	X(get_query_value)                                                                                       \
	X(delete_query_object)                                                                                   \
	X(create_viewport)                                                                                       \
	X(use_viewport)                                                                                          \
	X(bind_uniform_buffer)                                                                                   \
	X(sync_fence)                                                                                            \
	X(sync_wait)                                                                                             \
	X(sync_delete)                                                                                           \
	X(set_viewport)                                                                                          \
	X(start_screen_layer)                                                                                    \
	X(end_screen_layer)                                                                                      \
	X(suppress_environment_lighting)                                                                         \
	X(imgui_new_frame)                                                                                       \
	X(imgui_render_draw_data)                                                                                \
	X(openxr_get_extensions)                                                                                 \
	X(openxr_test_capabilities)                                                                              \
	X(openxr_create_session)                                                                                 \
	X(openxr_get_swapchain_format)                                                                           \
	X(openxr_acquire_swapchain_buffers)                                                                      \
	X(openxr_flip)

// Names of the operations that hold a callable, in declaration order.
std::vector<std::string> callable_operations(const screen& s)
{
	std::vector<std::string> names;
#define CHECK_OPERATION(member)                                                                              \
	if (s.member) {                                                                                          \
		names.emplace_back(#member);                                                                         \
	}
	SCREEN_OPERATIONS(CHECK_OPERATION)
#undef CHECK_OPERATION
	return names;
}

size_t operation_count()
{
	size_t n = 0;
#define COUNT_OPERATION(member) ++n;
	SCREEN_OPERATIONS(COUNT_OPERATION)
#undef COUNT_OPERATION
	return n;
}

// Every data field with a value that is not zero, as "name=value".
std::vector<std::string> nonzero_fields(const screen& s)
{
	std::vector<std::string> found;
	auto check = [&found](const char* name, double value) {
		if (value != 0.0) {
			found.push_back(std::string(name) + "=" + std::to_string(static_cast<long long>(value)));
		}
	};
	auto check_color = [&check](const std::string& name, const color& c) {
		check((name + ".is_alpha_color").c_str(), c.is_alpha_color);
		check((name + ".alpha_color_index").c_str(), c.alpha_color_index);
		check((name + ".magic").c_str(), c.magic);
		check((name + ".red").c_str(), c.red);
		check((name + ".green").c_str(), c.green);
		check((name + ".blue").c_str(), c.blue);
		check((name + ".alpha").c_str(), c.alpha);
		check((name + ".blend_type").c_str(), c.blend_type);
		check((name + ".palette_value").c_str(), c.palette_value);
	};
#define CHECK_FIELD(field) check(#field, static_cast<double>(s.field));
	CHECK_FIELD(max_w)
	CHECK_FIELD(max_h)
	CHECK_FIELD(base_w)
	CHECK_FIELD(base_h)
	CHECK_FIELD(base_zoomed_w)
	CHECK_FIELD(base_zoomed_h)
	CHECK_FIELD(center_w)
	CHECK_FIELD(center_h)
	CHECK_FIELD(center_offset_x)
	CHECK_FIELD(center_offset_y)
	CHECK_FIELD(saved_geometry.max_w)
	CHECK_FIELD(saved_geometry.max_h)
	CHECK_FIELD(saved_geometry.base_w)
	CHECK_FIELD(saved_geometry.base_h)
	CHECK_FIELD(saved_geometry.base_zoomed_w)
	CHECK_FIELD(saved_geometry.base_zoomed_h)
	CHECK_FIELD(saved_geometry.center_w)
	CHECK_FIELD(saved_geometry.center_h)
	CHECK_FIELD(saved_geometry.center_offset_x)
	CHECK_FIELD(saved_geometry.center_offset_y)
	CHECK_FIELD(res)
	CHECK_FIELD(mode)
	CHECK_FIELD(aspect)
	CHECK_FIELD(clip_aspect)
	CHECK_FIELD(bits_per_pixel)
	CHECK_FIELD(bytes_per_pixel)
	CHECK_FIELD(offset_x)
	CHECK_FIELD(offset_y)
	CHECK_FIELD(offset_x_unscaled)
	CHECK_FIELD(offset_y_unscaled)
	CHECK_FIELD(clip_width)
	CHECK_FIELD(clip_height)
	CHECK_FIELD(clip_width_unscaled)
	CHECK_FIELD(clip_height_unscaled)
	CHECK_FIELD(clip_center_x)
	CHECK_FIELD(clip_center_y)
	CHECK_FIELD(clip_left)
	CHECK_FIELD(clip_right)
	CHECK_FIELD(clip_top)
	CHECK_FIELD(clip_bottom)
	CHECK_FIELD(clip_left_unscaled)
	CHECK_FIELD(clip_right_unscaled)
	CHECK_FIELD(clip_top_unscaled)
	CHECK_FIELD(clip_bottom_unscaled)
	CHECK_FIELD(current_bitmap_blend_mode)
	CHECK_FIELD(current_blit_mode)
	CHECK_FIELD(current_bitmap)
	CHECK_FIELD(current_tint.red)
	CHECK_FIELD(current_tint.green)
	CHECK_FIELD(current_tint.blue)
	CHECK_FIELD(current_tint.alpha)
	CHECK_FIELD(current_alpha)
	CHECK_FIELD(nonstandard_size)
	CHECK_FIELD(current_render_target)
	CHECK_FIELD(render_target_face)
	CHECK_FIELD(envmap_render_target)
	CHECK_FIELD(irrmap_render_target)
	CHECK_FIELD(line_width)
#undef CHECK_FIELD
	check_color("current_color", s.current_color);
	check_color("current_clear_color", s.current_clear_color);
	return found;
}

const std::vector<std::string> PRESET_OPERATIONS{"model_loaded", "model_unloaded", "get_debug_stats",
	"get_memory_stats"};

TEST(ScreenRecord, ConstructionLeavesZeroesAndFourDoNothingOperations)
{
	EXPECT_EQ(operation_count(), 107u);

	const screen fresh;
	EXPECT_EQ(nonzero_fields(fresh), std::vector<std::string>{"irrmap_render_target=-1"});
	EXPECT_EQ(callable_operations(fresh), PRESET_OPERATIONS);

	// The preset operations do nothing; the others are empty and throw.
	fresh.model_loaded(3);
	fresh.model_unloaded(3);
	alignas(8) unsigned char storage[256] = {};
	fresh.get_debug_stats(*reinterpret_cast<gr_debug_stats*>(storage));
	fresh.get_memory_stats(*reinterpret_cast<gr_memory_stats*>(storage));
	for (unsigned char byte : storage) {
		ASSERT_EQ(byte, 0);
	}
	EXPECT_THROW(fresh.flip(), std::bad_function_call);
	EXPECT_THROW(fresh.is_capable(gr_capability::CAPABILITY_SHADOWS), std::bad_function_call);
	EXPECT_EQ(fresh.render_rocket_primitives, nullptr);
	EXPECT_EQ(fresh.create_viewport, nullptr);
}

// A renderer switch assigns a fresh record over the installed one: nothing of the old renderer or
// the old geometry survives.
TEST(ScreenRecord, ResetDropsTheInstalledRendererAndTheGeometry)
{
	test::ScopedScreen saved;
	gr_stub_install();
	gr_screen.mode = GraphicsAPI::Stub;
	gr_screen.max_w = 1024;
	gr_screen.irrmap_render_target = 12;
	gr_init_color(&gr_screen.current_color, 10, 20, 30);
	ASSERT_GT(callable_operations(gr_screen).size(), 4u);

	gr_screen = screen();

	EXPECT_EQ(nonzero_fields(gr_screen), std::vector<std::string>{"irrmap_render_target=-1"});
	EXPECT_EQ(callable_operations(gr_screen), PRESET_OPERATIONS);
	EXPECT_EQ(gr_screen.render_rocket_primitives, nullptr);
	EXPECT_THROW(gr_clear(), std::bad_function_call);
}

// Tests rely on the recording renderer answering every operation; the stub leaves six empty.
TEST(ScreenRecord, InstallersFillTheOperations)
{
	test::ScopedScreen saved;
	gr_screen = screen();
	gr_stub_install();
	EXPECT_EQ(callable_operations(gr_screen).size(), 107u - 6u);
	EXPECT_NE(gr_screen.render_rocket_primitives, nullptr);
	EXPECT_NE(gr_screen.create_viewport, nullptr);

	gr_screen = screen();
	test::ScopedRecordingRenderer renderer;
	EXPECT_EQ(callable_operations(gr_screen).size(), 107u);
}

TEST(ScreenRecord, CapabilityNames)
{
	const struct {
		int value;
		const char* name;
	} cases[] = {
		{0, "ENVIRONMENT_MAP"},
		{7, "SHADOWS"},
		{12, "PERSISTENT_BUFFER_MAPPING"},
		{13, "BPTC Texture Compression"},
		{14, "S3TC Texture Compression"},
		{17, "FAST_SHADOWS"},
		{18, "Invalid Capability"},
		{19, "RAYTRACED_SHADOWS"},
		{21, "FSR"},
		{22, "Invalid Capability"},
		{-1, "Invalid Capability"},
	};
	for (const auto& c : cases) {
		EXPECT_STREQ(gr_capability_name(static_cast<gr_capability>(c.value)), c.name) << c.value;
	}
}

// Each wrapper hands its arguments unchanged to the operation of the same purpose and gives back its
// result.
TEST(ScreenRecord, WrappersForwardToTheirOperations)
{
	test::ScopedRecordingRenderer renderer;
	renderer->capabilities.insert(gr_capability::CAPABILITY_TIMESTAMP_QUERY);
	renderer->int_properties[gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT] = 256;
	const char data[4] = {1, 2, 3, 4};
	int alignment = 0;

	const struct {
		std::function<std::string()> call;
		const char* operation;
		const char* args;
		const char* result;
	} cases[] = {
		{[] { gr_set_clip(1, 2, 30, 40, GR_RESIZE_MENU); return std::string(); }, "set_clip", "1, 2, 30, 40, 3", ""},
		{[] { gr_reset_clip(); return std::string(); }, "reset_clip", "", ""},
		{[] { gr_clear(); return std::string(); }, "clear", "", ""},
		{[] { return std::to_string(gr_zbuffer_set(2)); }, "zbuffer_set", "2", "0"},
		{[] { gr_zbuffer_clear(1); return std::string(); }, "zbuffer_clear", "1", ""},
		{[] { return std::to_string(gr_zbuffer_get()); }, "zbuffer_get", "", "3"},
		{[] { return std::to_string(gr_stencil_set(2)); }, "stencil_set", "2", "0"},
		{[] { gr_stencil_clear(); return std::string(); }, "stencil_clear", "", ""},
		{[] { return std::to_string(gr_set_cull(1)); }, "set_cull", "1", "0"},
		{[] { gr_set_line_width(2.5f); return std::string(); }, "set_line_width", "2.5", ""},
		{[] { return std::to_string(gr_create_buffer(BufferType::Uniform, BufferUsageHint::Streaming).value()); },
			"create_buffer", "uniform, streaming, false", "0"},
		{[&data] { gr_update_buffer_data(gr_buffer_handle(0), sizeof(data), data); return std::string(); },
			"update_buffer_data", "0, 4, ptr", ""},
		{[&data] { gr_update_buffer_data_offset(gr_buffer_handle(0), 2, 2, data); return std::string(); },
			"update_buffer_data_offset", "0, 2, 2, ptr", ""},
		{[] { return std::string(gr_map_buffer(gr_buffer_handle(0)) != nullptr ? "mapped" : "null"); },
			"map_buffer", "0", "mapped"},
		{[] { gr_flush_mapped_buffer(gr_buffer_handle(0), 1, 2); return std::string(); }, "flush_mapped_buffer",
			"0, 1, 2", ""},
		{[] { gr_delete_buffer(gr_buffer_handle(0)); return std::string(); }, "delete_buffer", "0", ""},
		{[] { return std::to_string(gr_create_query_object()); }, "create_query_object", "", "0"},
		{[] { gr_query_value(0, QueryType::Timestamp); return std::string(); }, "query_value", "0, 0", ""},
		{[] { return std::to_string(gr_query_value_available(0)); }, "query_value_available", "0", "1"},
		{[] { return std::to_string(gr_get_query_value(0)); }, "get_query_value", "0", "0"},
		{[] { gr_delete_query_object(0); return std::string(); }, "delete_query_object", "0", ""},
		{[] { return std::string(gr_sync_fence() != nullptr ? "fence" : "null"); }, "sync_fence", "", "fence"},
		{[] { return std::to_string(gr_sync_wait(nullptr, 5000)); }, "sync_wait", "null, 5000", "1"},
		{[] { gr_sync_delete(nullptr); return std::string(); }, "sync_delete", "null", ""},
		{[] { return std::to_string(gr_is_capable(gr_capability::CAPABILITY_TIMESTAMP_QUERY)); }, "is_capable",
			"TIMESTAMP_QUERY", "1"},
		{[] { return std::to_string(gr_is_capable(gr_capability::CAPABILITY_SHADOWS)); }, "is_capable", "SHADOWS",
			"0"},
		{[&alignment] {
			 const bool known = gr_get_property(gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
			 return std::to_string(known) + " " + std::to_string(alignment);
		 },
			"get_property", "0", "1 256"},
		{[] { gr_debug_group_begin("Render string"); return std::string(); }, "push_debug_group",
			"\"Render string\"", ""},
		{[] { gr_debug_group_end(); return std::string(); }, "pop_debug_group", "", ""},
	};
	for (const auto& c : cases) {
		renderer->clear_calls();
		const std::string result = c.call();
		ASSERT_EQ(renderer->calls.size(), 1u) << c.operation;
		EXPECT_EQ(renderer->calls[0].name, c.operation);
		EXPECT_EQ(renderer->calls[0].args, c.args) << c.operation;
		EXPECT_EQ(result, c.result) << c.operation;
	}
	EXPECT_EQ(gr_screen.line_width, 2.5f);
	EXPECT_EQ(renderer->buffers.at(0).contents, (std::vector<std::uint8_t>{1, 2, 1, 2}));
}

TEST(ScreenRecord, DebugScopeClosesItsGroupOnEveryWayOut)
{
	test::ScopedRecordingRenderer renderer;
	{
		graphics::DebugScope scope("Draw AA-bitmap");
		EXPECT_EQ(renderer->open_debug_groups, std::vector<std::string>{"Draw AA-bitmap"});
		gr_clear();
	}
	EXPECT_EQ(renderer->names(), (std::vector<std::string>{"push_debug_group", "clear", "pop_debug_group"}));
	EXPECT_EQ(renderer->calls[0].args, "\"Draw AA-bitmap\"");

	renderer->clear_calls();
	try {
		graphics::DebugScope scope("NanoVG flush");
		throw std::runtime_error("draw failed");
	} catch (const std::runtime_error&) {
	}
	EXPECT_EQ(renderer->names(), (std::vector<std::string>{"push_debug_group", "pop_debug_group"}));
	EXPECT_TRUE(renderer->open_debug_groups.empty());
}

} // namespace
