// The recording renderer that graphics, model, font and scene tests assert on: what it records,
// what its buffers hold, and that it leaves the screen record as it found it.

#include "util/recording_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(RecordingRenderer, BuffersKeepTheirContents)
{
	test::ScopedRecordingRenderer renderer;
	const gr_buffer_handle vertices = gr_create_buffer(BufferType::Vertex, BufferUsageHint::Static);
	const gr_buffer_handle uniforms = gr_create_buffer(BufferType::Uniform, BufferUsageHint::PersistentMapping, true);
	EXPECT_EQ(vertices.value(), 0);
	EXPECT_EQ(uniforms.value(), 1);
	EXPECT_EQ(renderer->buffer(uniforms).usage, BufferUsageHint::PersistentMapping);

	const std::uint8_t data[] = {1, 2, 3, 4, 5, 6};
	gr_update_buffer_data(vertices, sizeof(data), data);
	gr_update_buffer_data_offset(vertices, 4, 2, data);
	EXPECT_EQ(renderer->buffer(vertices).contents, (Bytes{1, 2, 3, 4, 1, 2}));
	EXPECT_EQ(renderer->calls_of("update_buffer_data_offset")[0].data, (Bytes{1, 2}));

	// A null upload sizes the buffer without contents; mapping gives memory the renderer sees.
	gr_update_buffer_data(uniforms, 8, nullptr);
	auto* mapped = static_cast<std::uint8_t*>(gr_map_buffer(uniforms));
	ASSERT_NE(mapped, nullptr);
	memcpy(mapped + 4, data, 4);
	gr_screen.bind_uniform_buffer(static_cast<uniform_block_type>(6), 4, 4, uniforms);
	memset(mapped, 9, 8);

	// The bound range is kept as it was at the call.
	const auto binds = renderer->calls_of("bind_uniform_buffer");
	ASSERT_EQ(binds.size(), 1u);
	EXPECT_EQ(binds[0].args, "6, 4, 4, 1");
	EXPECT_EQ(binds[0].data, (Bytes{1, 2, 3, 4}));
	EXPECT_EQ(renderer->buffer(uniforms).contents, (Bytes(8, 9)));

	gr_delete_buffer(vertices);
	EXPECT_TRUE(renderer->buffer(vertices).deleted);
	EXPECT_EQ(renderer->calls_of("create_buffer")[1].args, "uniform, persistent, true");
}

TEST(RecordingRenderer, ArgumentsAsText)
{
	test::ScopedRecordingRenderer renderer;
	matrix4 light{};
	for (int i = 0; i < 16; ++i) {
		light.a1d[i] = static_cast<float>(i) * 0.5f;
	}
	matrix eye = vm_identity_matrix;
	vec3d position{{{1.0f, -2.5f, 3.0f}}};
	gr_screen.shadow_map_start(&light, &eye, &position, true);
	gr_screen.post_process_set_effect("saturation", 80, nullptr);
	gr_screen.render_rocket_primitives(nullptr, PRIM_TYPE_TRIS, nullptr, 6, gr_buffer_handle(2), gr_buffer_handle(3));
	gr_screen.create_viewport(os::ViewportProperties{"Second", 320, 200, 4});

	const auto& calls = renderer->calls;
	ASSERT_EQ(calls.size(), 4u);
	EXPECT_EQ(calls[0].args, "[0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6, 6.5, 7, 7.5], "
							 "[(1, 0, 0), (0, 1, 0), (0, 0, 1)], (1, -2.5, 3), true");
	EXPECT_EQ(calls[1].args, "\"saturation\", 80, null");
	EXPECT_EQ(calls[2].name, "render_rocket_primitives");
	EXPECT_EQ(calls[2].args, "null, 3, null, 6, 2, 3");
	EXPECT_EQ(calls[3].args, "\"Second\", 320, 200, 4");
}

// A material lives on the caller's stack for one draw: on_call looks at it while it still exists.
TEST(RecordingRenderer, OnCallSeesLiveArguments)
{
	test::ScopedRecordingRenderer renderer;
	float seen_radius = 0.0f;
	int seen_value = 0;
	renderer->on_call = [&](const test::RecordedCall& call) {
		if (call.name == "sphere") {
			seen_value = *static_cast<const int*>(call.pointers.at(0));
			seen_radius = std::stof(call.args.substr(call.args.find(", ") + 2));
		}
	};
	{
		int stand_in_for_a_material = 42;
		gr_screen.sphere(reinterpret_cast<material*>(&stand_in_for_a_material), 2.5f);
	}
	EXPECT_EQ(seen_value, 42);
	EXPECT_EQ(seen_radius, 2.5f);
	EXPECT_EQ(renderer->calls[0].args, "ptr, 2.5");
}

TEST(RecordingRenderer, AnswersAsConfigured)
{
	test::ScopedRecordingRenderer renderer;
	renderer->capabilities = {gr_capability::CAPABILITY_SHADOWS};
	renderer->float_properties[gr_property::MAX_ANISOTROPY] = 16.0f;
	renderer->shader_answer = 7;

	EXPECT_TRUE(gr_is_capable(gr_capability::CAPABILITY_SHADOWS));
	EXPECT_FALSE(gr_is_capable(gr_capability::CAPABILITY_FSR));
	float anisotropy = 0.0f;
	EXPECT_TRUE(gr_get_property(gr_property::MAX_ANISOTROPY, &anisotropy));
	EXPECT_EQ(anisotropy, 16.0f);
	int unknown = -3;
	EXPECT_FALSE(gr_get_property(gr_property::UNIFORM_BUFFER_MAX_SIZE, &unknown));
	EXPECT_EQ(unknown, -3);
	EXPECT_EQ(gr_screen.find_or_compile_shader(static_cast<shader_type>(17), 0x4u), 7);
	EXPECT_EQ(renderer->calls.back().args, "17, 4");

	// A test may replace any one answer after the install.
	gr_screen.start_screen_layer = [](int) { return false; };
	EXPECT_FALSE(gr_screen.start_screen_layer(3));
}

// The screen record comes back as it was, data and operations; installing changes no data.
TEST(RecordingRenderer, LeavesTheScreenRecordAsItFoundIt)
{
	test::ScopedScreen saved;
	gr_screen.max_w = 321;
	gr_screen.current_render_target = -1;
	const auto stub_flip = gr_screen.flip.target_type().name();
	{
		test::ScopedRecordingRenderer renderer;
		EXPECT_EQ(gr_screen.max_w, 321);
		EXPECT_EQ(gr_screen.current_render_target, -1);
		gr_screen.max_w = 999;
		gr_screen.flip();
		EXPECT_EQ(renderer->count("flip"), 1u);
	}
	EXPECT_EQ(gr_screen.max_w, 321);
	EXPECT_STREQ(gr_screen.flip.target_type().name(), stub_flip);
}

} // namespace
