// The OpenXR session against a stand-in runtime (the loader's entry points replaced by a fake
// table): pre-initialisation and its failures, the session start, the runtime's state changes,
// frame starts and recentring; the installed loader without a runtime; the version packing and the
// quaternion maths.

#include "graphics/openxr.h"

#include "camera/camera.h"
#include "mod_table/mod_table.h"
#include "util/recording_presenter.h"
#include "util/recording_renderer.h"
#include "util/scoped_value.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

template <typename Handle>
Handle fake_handle(uintptr_t value)
{
	return reinterpret_cast<Handle>(value);
}

const XrInstance INSTANCE = fake_handle<XrInstance>(0x10);
const XrSession SESSION = fake_handle<XrSession>(0x20);

// What the stand-in runtime answers, and what it was asked.
struct FakeRuntime {
	std::vector<std::pair<std::string, uint32_t>> layers;
	XrResult create_instance_result = XR_SUCCESS;
	XrResult get_system_result = XR_SUCCESS;
	XrResult config_views_result = XR_SUCCESS;
	uint32_t view_width = 1000;
	uint32_t view_height = 800;
	std::vector<int64_t> formats = {10, 20, 30};
	// By eye; XR_SUCCESS when absent.
	std::vector<XrResult> swapchain_results;
	// Answers of createReferenceSpace in order; success when none is queued.
	std::deque<XrResult> space_results;
	std::deque<XrEventDataBuffer> events;
	XrResult poll_result = XR_SUCCESS;
	XrResult begin_session_result = XR_SUCCESS;
	XrView views[2] = {};
	XrTime predicted_time = 5000;

	// Captured requests.
	XrApplicationInfo application{};
	std::vector<std::string> extensions;
	std::vector<XrSwapchainCreateInfo> swapchains;
	std::vector<XrPosef> space_poses;
	std::vector<XrTime> locate_times;
	// Every entry point called, in order, with the handle it destroyed where it destroys one.
	std::vector<std::string> calls;
	uintptr_t next_handle = 0x100;
};

FakeRuntime* Fake = nullptr;

openxr_loader_functions fake_loader()
{
	openxr_loader_functions f{};
	f.enumerateApiLayerProperties = [](uint32_t capacity, uint32_t* count, XrApiLayerProperties* layers) {
		*count = static_cast<uint32_t>(Fake->layers.size());
		for (uint32_t i = 0; i < capacity && i < *count; ++i) {
			strcpy(layers[i].layerName, Fake->layers[i].first.c_str());
			layers[i].layerVersion = Fake->layers[i].second;
		}
		return XR_SUCCESS;
	};
	f.createInstance = [](const XrInstanceCreateInfo* info, XrInstance* instance) {
		Fake->calls.push_back("createInstance");
		Fake->application = info->applicationInfo;
		for (uint32_t i = 0; i < info->enabledExtensionCount; ++i) {
			Fake->extensions.emplace_back(info->enabledExtensionNames[i]);
		}
		if (XR_SUCCEEDED(Fake->create_instance_result)) {
			*instance = INSTANCE;
		}
		return Fake->create_instance_result;
	};
	f.destroyInstance = [](XrInstance) {
		Fake->calls.push_back("destroyInstance");
		return XR_SUCCESS;
	};
	f.getSystem = [](XrInstance, const XrSystemGetInfo* info, XrSystemId* system) {
		EXPECT_EQ(info->formFactor, XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY);
		*system = 7;
		return Fake->get_system_result;
	};
	f.enumerateViewConfigurationViews = [](XrInstance, XrSystemId, XrViewConfigurationType type, uint32_t capacity,
											uint32_t* count, XrViewConfigurationView* views) {
		EXPECT_EQ(type, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO);
		EXPECT_EQ(capacity, 2u);
		*count = 2;
		for (uint32_t i = 0; i < 2; ++i) {
			views[i].recommendedImageRectWidth = Fake->view_width;
			views[i].recommendedImageRectHeight = Fake->view_height;
		}
		return Fake->config_views_result;
	};
	f.enumerateSwapchainFormats = [](XrSession, uint32_t capacity, uint32_t* count, int64_t* formats) {
		*count = static_cast<uint32_t>(Fake->formats.size());
		for (uint32_t i = 0; i < capacity && i < *count; ++i) {
			formats[i] = Fake->formats[i];
		}
		return XR_SUCCESS;
	};
	f.createSwapchain = [](XrSession, const XrSwapchainCreateInfo* info, XrSwapchain* swapchain) {
		const size_t eye = Fake->swapchains.size();
		Fake->swapchains.push_back(*info);
		const XrResult result = eye < Fake->swapchain_results.size() ? Fake->swapchain_results[eye] : XR_SUCCESS;
		if (XR_SUCCEEDED(result)) {
			*swapchain = fake_handle<XrSwapchain>(Fake->next_handle++);
			Fake->calls.push_back("createSwapchain");
		}
		return result;
	};
	f.destroySwapchain = [](XrSwapchain) {
		Fake->calls.push_back("destroySwapchain");
		return XR_SUCCESS;
	};
	f.createReferenceSpace = [](XrSession, const XrReferenceSpaceCreateInfo* info, XrSpace* space) {
		EXPECT_EQ(info->referenceSpaceType, XR_REFERENCE_SPACE_TYPE_LOCAL);
		Fake->space_poses.push_back(info->poseInReferenceSpace);
		XrResult result = XR_SUCCESS;
		if (!Fake->space_results.empty()) {
			result = Fake->space_results.front();
			Fake->space_results.pop_front();
		}
		if (XR_SUCCEEDED(result)) {
			*space = fake_handle<XrSpace>(Fake->next_handle++);
			Fake->calls.push_back("createReferenceSpace");
		}
		return result;
	};
	f.destroySpace = [](XrSpace space) {
		Fake->calls.push_back("destroySpace " + std::to_string(reinterpret_cast<uintptr_t>(space)));
		return XR_SUCCESS;
	};
	f.destroySession = [](XrSession) {
		Fake->calls.push_back("destroySession");
		return XR_SUCCESS;
	};
	f.beginSession = [](XrSession, const XrSessionBeginInfo* info) {
		EXPECT_EQ(info->primaryViewConfigurationType, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO);
		Fake->calls.push_back("beginSession");
		return Fake->begin_session_result;
	};
	f.endSession = [](XrSession) {
		Fake->calls.push_back("endSession");
		return XR_SUCCESS;
	};
	f.pollEvent = [](XrInstance, XrEventDataBuffer* event) {
		if (XR_FAILED(Fake->poll_result)) {
			return Fake->poll_result;
		}
		if (Fake->events.empty()) {
			return XR_EVENT_UNAVAILABLE;
		}
		*event = Fake->events.front();
		Fake->events.pop_front();
		return XR_SUCCESS;
	};
	f.locateViews = [](XrSession, const XrViewLocateInfo* info, XrViewState*, uint32_t capacity, uint32_t* count,
						XrView* views) {
		EXPECT_EQ(capacity, 2u);
		Fake->locate_times.push_back(info->displayTime);
		*count = 2;
		views[0] = Fake->views[0];
		views[1] = Fake->views[1];
		return XR_SUCCESS;
	};
	f.waitFrame = [](XrSession, const XrFrameWaitInfo*, XrFrameState* state) {
		Fake->calls.push_back("waitFrame");
		state->predictedDisplayTime = Fake->predicted_time;
		return XR_SUCCESS;
	};
	f.beginFrame = [](XrSession, const XrFrameBeginInfo*) {
		Fake->calls.push_back("beginFrame");
		return XR_SUCCESS;
	};
	return f;
}

XrEventDataBuffer state_event(XrSessionState state, XrTime time = 1234)
{
	XrEventDataSessionStateChanged changed{};
	changed.type = XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED;
	changed.session = SESSION;
	changed.state = state;
	changed.time = time;
	XrEventDataBuffer event{};
	memcpy(&event, &changed, sizeof(changed));
	return event;
}

XrView eye_view(float x, float y, float z, XrQuaternionf orientation = {0.0f, 0.0f, 0.0f, 1.0f})
{
	XrView view{};
	view.type = XR_TYPE_VIEW;
	view.pose.orientation = orientation;
	view.pose.position = {x, y, z};
	view.fov = {-0.8f, 0.7f, 0.75f, -0.85f};
	return view;
}

bool log_has(const test::ScopedLog& log, const std::string& text)
{
	return log.contents().find(text) != std::string::npos;
}

class OpenXRSession : public ::testing::Test {
  protected:
	OpenXRSession()
	{
		Fake = &runtime;
		presenter->setDefaultAnswer(0);
		runtime.views[0] = eye_view(-0.03f, 1.6f, 0.1f);
		runtime.views[1] = eye_view(0.03f, 1.6f, 0.1f);
		gr_screen.openxr_get_extensions = [] { return ZRK_vector<const char*>{"XR_KHR_opengl_enable"}; };
		gr_screen.openxr_test_capabilities = [] { return true; };
		gr_screen.openxr_create_session = [] {
			Openxr_session = SESSION;
			return true;
		};
		gr_screen.openxr_get_swapchain_format = [](const ZRK_vector<int64_t>& offered) {
			EXPECT_EQ(offered, (ZRK_vector<int64_t>{10, 20, 30}));
			return int64_t{20};
		};
		gr_screen.openxr_acquire_swapchain_buffers = [] { return true; };
		for (auto& record : vr_fov_records) {
			record = vr_fov_record();
		}
	}
	~OpenXRSession() override
	{
		openxr_close();
		Openxr_system = 0;
		Openxr_session_running = false;
		Openxr_session_ready = false;
		Openxr_reference_pose = {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};
		for (auto& view : Openxr_config_views) {
			view.recommendedImageRectWidth = 0;
			view.recommendedImageRectHeight = 0;
		}
		for (auto& record : vr_fov_records) {
			record = vr_fov_record();
		}
		Fake = nullptr;
	}

	// Pre-initialisation and the session start, the runtime reporting READY at once.
	void start(float scale = 1.0f)
	{
		Openxr_requested = true;
		ASSERT_FLOAT_EQ(openxr_preinit(1.0f, scale), 1.25f);
		runtime.events.push_back(state_event(XR_SESSION_STATE_READY, 77));
		openxr_init();
		ASSERT_TRUE(openxr_is_active());
	}

	FakeRuntime runtime;
	test::ScopedValue<openxr_loader_functions> loader{Openxr_loader, fake_loader()};
	test::ScopedPresenter presenter;
	test::ScopedRecordingRenderer renderer;
	test::ScopedLog log;
	test::ScopedValue<bool> requested{Openxr_requested, false};
	test::ScopedValue<float> scale{Openxr_scale, 1.0f};
	test::ScopedValue<ZRK_string> title{Mod_title, ""};
	test::ScopedValue<ZRK_string> version{Mod_version, ""};
};

TEST_F(OpenXRSession, PreinitDescribesTheApplicationAndReturnsTheHeadsetsAspect)
{
	Mod_title = "Sample Mod";
	Mod_version = "2.5.1";
	runtime.layers = {{"XR_APILAYER_test_core", 3}};
	Openxr_requested = true;

	EXPECT_FLOAT_EQ(openxr_preinit(1.6f, 2.0f), 1.25f);
	EXPECT_TRUE(Openxr_requested);
	EXPECT_EQ(Openxr_scale, 2.0f);
	EXPECT_EQ(Openxr_system, 7u);
	EXPECT_STREQ(runtime.application.applicationName, "Sample Mod");
	EXPECT_EQ(runtime.application.applicationVersion, (2u << 20) | (5u << 10) | 1u);
	EXPECT_STREQ(runtime.application.engineName, "Halcyra Open");
	EXPECT_EQ(runtime.application.apiVersion, XR_MAKE_VERSION(1, 0, 28));
	EXPECT_EQ(runtime.extensions, std::vector<std::string>{"XR_KHR_opengl_enable"});
	EXPECT_EQ(openxr_get_resolution(), std::make_pair(1000u, 800u));
	EXPECT_TRUE(log_has(log, "Attempting to pre-initialize OpenXR...\n"));
	EXPECT_TRUE(log_has(log, "OpenXR API layer: XR_APILAYER_test_core (version 3)\n"));
	EXPECT_TRUE(presenter->boxes.empty());

	// Without a title the engine's name stands in; a version that does not read is 1.0.0.
	Mod_title.clear();
	Mod_version = "beta";
	openxr_preinit(1.6f, 1.0f);
	EXPECT_STREQ(runtime.application.applicationName, "Halcyra Open");
	EXPECT_EQ(runtime.application.applicationVersion, 1u << 20);
}

TEST_F(OpenXRSession, TheToolkitLayerWarnsAndStartUpGoesOn)
{
	runtime.layers = {{"XR_APILAYER_NOVENDOR_toolkit", 1}, {"XR_APILAYER_other", 2}};
	Openxr_requested = true;
	EXPECT_FLOAT_EQ(openxr_preinit(1.6f, 1.0f), 1.25f);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("OpenXR Toolkit is installed and active. There are known compatibility "
											   "issues with HCO that will likely crash the game.\nPlease disable or "
											   "uninstall OpenXR Toolkit to use VR with HCO."),
		std::string::npos);
	EXPECT_TRUE(log_has(log, "OpenXR API layer: XR_APILAYER_other (version 2)\n"));
	EXPECT_TRUE(Openxr_requested);
}

TEST_F(OpenXRSession, PreinitFailuresLeaveVirtualRealityOff)
{
	const struct {
		const char* what;
		XrResult instance;
		XrResult system;
		XrResult views;
		const char* line;
		bool backend_warning;
	} cases[] = {
		{"runtime lacks the renderer's extension", XR_ERROR_EXTENSION_NOT_PRESENT, XR_SUCCESS, XR_SUCCESS,
			"Failed to create OpenXR instance with code -9\n", true},
		{"no runtime", XR_ERROR_RUNTIME_UNAVAILABLE, XR_SUCCESS, XR_SUCCESS,
			"Failed to create OpenXR instance with code -51\n", false},
		{"no headset", XR_SUCCESS, XR_ERROR_FORM_FACTOR_UNAVAILABLE, XR_SUCCESS,
			"Failed to create OpenXR system with code -35\n", false},
		{"no stereo views", XR_SUCCESS, XR_SUCCESS, XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED,
			"Failed to find OpenXR configuration views for stereo displays!\n", false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		presenter->boxes.clear();
		runtime.create_instance_result = c.instance;
		runtime.get_system_result = c.system;
		runtime.config_views_result = c.views;
		Openxr_requested = true;

		EXPECT_FLOAT_EQ(openxr_preinit(1.6f, 1.0f), 1.6f);
		EXPECT_FALSE(Openxr_requested);
		EXPECT_FALSE(openxr_get_resolution().has_value());
		EXPECT_TRUE(log_has(log, c.line));
		EXPECT_EQ(presenter->boxes.size(), c.backend_warning ? 1u : 0u);
		if (c.backend_warning) {
			EXPECT_NE(presenter->boxes[0].message.find(
						  "The OpenXR runtime does not support the required backend! Try to use a different OpenXR runtime."),
				std::string::npos);
		}
		if (c.system != XR_SUCCESS) {
			EXPECT_EQ(Openxr_system, 0u);
		}
		openxr_close();
	}
}

TEST_F(OpenXRSession, InitMakesSwapchainsAndASpaceAndWaitsForReady)
{
	start(2.0f);

	ASSERT_EQ(runtime.swapchains.size(), 2u);
	for (const auto& info : runtime.swapchains) {
		EXPECT_EQ(info.usageFlags, 17u);
		EXPECT_EQ(info.format, 20);
		EXPECT_EQ(info.sampleCount, 1u);
		EXPECT_EQ(info.width, 1000u);
		EXPECT_EQ(info.height, 800u);
		EXPECT_EQ(info.faceCount, 1u);
		EXPECT_EQ(info.arraySize, 1u);
		EXPECT_EQ(info.mipCount, 1u);
	}
	ASSERT_TRUE(Openxr_swapchains[1]);
	EXPECT_EQ(Openxr_swapchains[1]->format, 20);
	EXPECT_EQ(Openxr_swapchains[1]->width, 1000u);
	ASSERT_EQ(runtime.space_poses.size(), 1u);
	EXPECT_EQ(runtime.space_poses[0].orientation.w, 1.0f);
	EXPECT_TRUE(Openxr_session_running);
	EXPECT_EQ(Openxr_last_time, 77);
	EXPECT_EQ(runtime.locate_times, std::vector<XrTime>{77});
	EXPECT_EQ((std::vector<std::string>{runtime.calls.begin(), runtime.calls.begin() + 5}),
		(std::vector<std::string>{
			"createInstance", "createSwapchain", "createSwapchain", "createReferenceSpace", "beginSession"}));

	// The centre between the eyes, scaled, with the depth axis turned round.
	EXPECT_FLOAT_EQ(Openxr_head_offset[0], 0.0f);
	EXPECT_FLOAT_EQ(Openxr_head_offset[1], 3.2f);
	EXPECT_FLOAT_EQ(Openxr_head_offset[2], -0.2f);
	// The camera gets the mean of both eyes in degrees, divided by 80.
	const float degrees_per_unit = 180.0f / (160.0f * static_cast<float>(M_PI));
	for (const auto& record : vr_fov_records) {
		EXPECT_TRUE(record.set);
		EXPECT_FLOAT_EQ(record.left, -1.6f * degrees_per_unit);
		EXPECT_FLOAT_EQ(record.right, 1.4f * degrees_per_unit);
		EXPECT_FLOAT_EQ(record.up, 1.5f * degrees_per_unit);
		EXPECT_FLOAT_EQ(record.down, -1.7f * degrees_per_unit);
	}
	EXPECT_TRUE(log_has(log, "OpenXR initialized!\n"));
	EXPECT_TRUE(log_has(log, "OpenXR recieving!\n"));
	EXPECT_TRUE(log_has(log, "OpenXR HMD data:\n\tLeft Res: 1000x800\n\tLeft FoV (l|r|t|b): -0.800000, 0.700000, "
							 "0.750000, -0.850000\n\tRight Res: 1000x800\n"));
	EXPECT_TRUE(log_has(log, "\tIPD: 0.120000\n"));
}

TEST_F(OpenXRSession, InitStopsAtTheFirstFailure)
{
	Openxr_requested = true;
	ASSERT_FLOAT_EQ(openxr_preinit(1.0f, 1.0f), 1.25f);

	gr_screen.openxr_create_session = [] { return false; };
	openxr_init();
	EXPECT_TRUE(runtime.swapchains.empty());

	gr_screen.openxr_create_session = [] {
		Openxr_session = SESSION;
		return true;
	};
	runtime.swapchain_results = {XR_SUCCESS, XR_ERROR_SIZE_INSUFFICIENT};
	openxr_init();
	EXPECT_TRUE(log_has(log, "Failed to create OpenXR swapchain 1 with code -11\n"));
	EXPECT_TRUE(runtime.space_poses.empty());
	EXPECT_FALSE(Openxr_session_running);

	// Not asked for: nothing happens at all.
	runtime.calls.clear();
	Openxr_requested = false;
	openxr_init();
	EXPECT_TRUE(runtime.calls.empty());
}

TEST_F(OpenXRSession, TheRuntimesStatesDriveTheSession)
{
	struct Step {
		std::vector<XrEventDataBuffer> events;
		XrResult poll_result;
		bool running;
		bool active;
	};
	XrEventDataBuffer loss{};
	loss.type = XR_TYPE_EVENT_DATA_INSTANCE_LOSS_PENDING;
	const struct {
		const char* what;
		std::vector<Step> steps;
		bool end_session_called;
	} cases[] = {
		{"idle after focused pauses the headset",
			{{{state_event(XR_SESSION_STATE_SYNCHRONIZED), state_event(XR_SESSION_STATE_FOCUSED)}, XR_SUCCESS, true,
				 true},
				{{state_event(XR_SESSION_STATE_IDLE)}, XR_SUCCESS, true, false},
				{{state_event(XR_SESSION_STATE_VISIBLE)}, XR_SUCCESS, true, true}},
			false},
		{"stopping ends the session", {{{state_event(XR_SESSION_STATE_STOPPING)}, XR_SUCCESS, false, false}}, true},
		{"loss pending", {{{state_event(XR_SESSION_STATE_LOSS_PENDING)}, XR_SUCCESS, false, false}}, false},
		{"exiting", {{{state_event(XR_SESSION_STATE_EXITING)}, XR_SUCCESS, false, false}}, false},
		{"instance loss", {{{loss}, XR_SUCCESS, false, false}}, false},
		{"no event", {{{}, XR_SUCCESS, true, true}}, false},
		{"polling fails", {{{}, XR_ERROR_RUNTIME_FAILURE, false, false}}, false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		runtime.calls.clear();
		runtime.poll_result = XR_SUCCESS;
		start();
		for (const auto& step : c.steps) {
			runtime.poll_result = step.poll_result;
			for (const auto& event : step.events) {
				runtime.events.push_back(event);
			}
			for (size_t i = 0; i < std::max<size_t>(1, step.events.size()); ++i) {
				openxr_poll();
			}
			EXPECT_EQ(Openxr_session_running, step.running);
			EXPECT_EQ(openxr_is_active(), step.active);
			EXPECT_EQ(vr_output_running(), step.running);
		}
		const bool ended = !Openxr_session_running;
		EXPECT_EQ(std::count(runtime.calls.begin(), runtime.calls.end(), "endSession"), c.end_session_called ? 1 : 0);
		if (ended) {
			// Everything is released: space, both swap chains, session, instance.
			const std::vector<std::string> tail(runtime.calls.end() - 5, runtime.calls.end());
			EXPECT_EQ(tail[0].rfind("destroySpace", 0), 0u) << tail[0];
			EXPECT_EQ((std::vector<std::string>{tail.begin() + 1, tail.end()}),
				(std::vector<std::string>{"destroySwapchain", "destroySwapchain", "destroySession", "destroyInstance"}));
			EXPECT_EQ(Openxr_space, XR_NULL_HANDLE);
			EXPECT_FALSE(Openxr_swapchains[0]);
			// A stopped session is not polled any more.
			runtime.events.push_back(state_event(XR_SESSION_STATE_READY));
			openxr_poll();
			EXPECT_EQ(runtime.events.size(), 1u);
			runtime.events.clear();
		}
		openxr_close();
		Openxr_session_running = false;
		Openxr_session_ready = false;
	}
}

TEST_F(OpenXRSession, AFailedBeginEndsTheSession)
{
	Openxr_requested = true;
	ASSERT_FLOAT_EQ(openxr_preinit(1.0f, 1.0f), 1.25f);
	runtime.begin_session_result = XR_ERROR_RUNTIME_FAILURE;
	runtime.events.push_back(state_event(XR_SESSION_STATE_READY));
	openxr_init();
	EXPECT_FALSE(Openxr_session_running);
	EXPECT_FALSE(openxr_is_active());
	// Nothing is asked of the ended session.
	EXPECT_TRUE(runtime.locate_times.empty());
	EXPECT_FALSE(vr_fov_records[0].set);
}

TEST_F(OpenXRSession, FrameStartsLocateTheEyesAtThePredictedTime)
{
	start();
	runtime.calls.clear();
	runtime.predicted_time = 9000;
	openxr_start_frame();
	EXPECT_EQ(runtime.calls, (std::vector<std::string>{"waitFrame", "beginFrame"}));
	EXPECT_EQ(Openxr_last_time, 9000);
	EXPECT_EQ(runtime.locate_times.back(), 9000);
}

TEST_F(OpenXRSession, RecentringTurnsTheSpaceToWhereTheHeadsetLooks)
{
	start();
	const XrSpace first_space = Openxr_space;
	// The headset turned 90 degrees to the left about the up axis.
	const float half = static_cast<float>(M_PI) / 4.0f;
	const XrQuaternionf turned{0.0f, std::sin(half), 0.0f, std::cos(half)};
	runtime.views[0] = eye_view(0.5f, 1.0f, 0.2f, turned);
	runtime.views[1] = eye_view(0.7f, 1.0f, 0.2f, turned);
	openxr_start_frame();

	openxr_request_recenter();
	runtime.calls.clear();
	openxr_start_frame();
	ASSERT_EQ(runtime.space_poses.size(), 2u);
	const XrQuaternionf& orientation = runtime.space_poses[1].orientation;
	EXPECT_NEAR(orientation.y, std::sin(half), 1e-6f);
	EXPECT_NEAR(orientation.w, std::cos(half), 1e-6f);
	EXPECT_NEAR(Openxr_reference_pose.orientation.y, std::sin(half), 1e-6f);
	EXPECT_NE(Openxr_space, first_space);
	EXPECT_EQ(runtime.calls, (std::vector<std::string>{"waitFrame", "createReferenceSpace",
								 "destroySpace " + std::to_string(reinterpret_cast<uintptr_t>(first_space)), "beginFrame"}));
	EXPECT_EQ(runtime.calls[2], "destroySpace " + std::to_string(reinterpret_cast<uintptr_t>(first_space)));
	EXPECT_FLOAT_EQ(Openxr_head_offset[0], 0.6f);
	EXPECT_FLOAT_EQ(Openxr_head_offset[2], -0.2f);

	// A failed recentring keeps the previous pose and space.
	const XrSpace second_space = Openxr_space;
	const XrPosef pose = Openxr_reference_pose;
	runtime.space_results.push_back(XR_ERROR_RUNTIME_FAILURE);
	openxr_request_recenter();
	openxr_start_frame();
	EXPECT_EQ(Openxr_space, second_space);
	EXPECT_EQ(Openxr_reference_pose.orientation.y, pose.orientation.y);
	EXPECT_EQ(Openxr_reference_pose.orientation.w, pose.orientation.w);
	EXPECT_TRUE(log_has(log, "Failed to recenter the OpenXR reference space!\n"));
}

// The installed loader, with no runtime on this machine (and none that a variable could point at),
// refuses the instance: virtual reality stays off and the default aspect comes back.
TEST(OpenXRLoader, WithoutARuntimePreinitFallsBack)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	test::ScopedRecordingRenderer renderer;
	test::ScopedLog log;
	test::ScopedValue<bool> requested{Openxr_requested, true};
	const char* saved = getenv("XR_RUNTIME_JSON");
	const std::string saved_value = saved != nullptr ? saved : "";
	setenv("XR_RUNTIME_JSON", "/nonexistent/openxr_runtime.json", 1);

	EXPECT_FLOAT_EQ(openxr_preinit(1.5f, 1.0f), 1.5f);
	EXPECT_FALSE(Openxr_requested);
	EXPECT_EQ(Openxr_instance, XR_NULL_HANDLE);
	EXPECT_NE(log.contents().find("Failed to create OpenXR instance with code "), std::string::npos) << log.contents();
	openxr_close();

	if (saved != nullptr) {
		setenv("XR_RUNTIME_JSON", saved_value.c_str(), 1);
	} else {
		unsetenv("XR_RUNTIME_JSON");
	}
}

TEST(OpenXRMaths, VersionPacking)
{
	const struct {
		int major;
		int minor;
		int patch;
		uint32_t packed;
	} cases[] = {
		{2, 5, 1, (2u << 20) | (5u << 10) | 1u},
		{-1, -1, -1, 1u << 20},
		{0, 3, 0, (1u << 20) | (3u << 10)},
		{1027, 1025, 2000, (3u << 20) | (1u << 10) | 976u},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(openxr_pack_version(c.major, c.minor, c.patch), c.packed) << c.major << "." << c.minor << "." << c.patch;
	}
}

TEST(OpenXRMaths, QuaternionRotation)
{
	const float half = static_cast<float>(M_PI) / 4.0f;
	const struct {
		const char* what;
		XrQuaternionf q;
		XrVector3f in;
		XrVector3f out;
	} cases[] = {
		{"identity", {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}},
		{"90 degrees about y", {0.0f, std::sin(half), 0.0f, std::cos(half)}, {0.0f, 0.0f, -1.0f}, {-1.0f, 0.0f, 0.0f}},
		{"90 degrees about x", {std::sin(half), 0.0f, 0.0f, std::cos(half)}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
		{"180 degrees about z", {0.0f, 0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 5.0f}, {-1.0f, 0.0f, 5.0f}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		const XrVector3f out = openxr_rotate_vector(c.q, c.in);
		EXPECT_NEAR(out.x, c.out.x, 1e-6f);
		EXPECT_NEAR(out.y, c.out.y, 1e-6f);
		EXPECT_NEAR(out.z, c.out.z, 1e-6f);
	}

	// Two quarter turns make a half turn.
	const XrQuaternionf quarter{0.0f, std::sin(half), 0.0f, std::cos(half)};
	const XrQuaternionf twice = openxr_quaternion_multiply(quarter, quarter);
	EXPECT_NEAR(twice.y, 1.0f, 1e-6f);
	EXPECT_NEAR(twice.w, 0.0f, 1e-6f);
}

} // namespace
