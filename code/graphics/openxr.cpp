#include "graphics/openxr.h"

#include "camera/camera.h"
#include "globalincs/memory.h"
#include "globalincs/version.h"
#include "graphics/2d.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"

#include <cmath>
#include <cstring>

bool Openxr_requested = false;
bool Openxr_recenter_requested = false;
float Openxr_scale = 1.0f;

XrInstance Openxr_instance = XR_NULL_HANDLE;
XrSystemId Openxr_system = 0;
XrSession Openxr_session = XR_NULL_HANDLE;
XrSpace Openxr_space = XR_NULL_HANDLE;
XrTime Openxr_last_time = 0;
bool Openxr_session_running = false;
bool Openxr_session_ready = false;
XrViewConfigurationView Openxr_config_views[2] = {
	{XR_TYPE_VIEW_CONFIGURATION_VIEW, nullptr, 0, 0, 0, 0, 0, 0},
	{XR_TYPE_VIEW_CONFIGURATION_VIEW, nullptr, 0, 0, 0, 0, 0, 0},
};
XrView Openxr_views[2] = {
	{XR_TYPE_VIEW, nullptr, {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}}, {0.0f, 0.0f, 0.0f, 0.0f}},
	{XR_TYPE_VIEW, nullptr, {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}}, {0.0f, 0.0f, 0.0f, 0.0f}},
};
XrPosef Openxr_reference_pose = {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};
float Openxr_head_offset[3] = {0.0f, 0.0f, 0.0f};
int Openxr_frame_phase = 0;
std::unique_ptr<openxr_swapchain> Openxr_swapchains[2];

openxr_loader_functions Openxr_loader = openxr_system_loader();

namespace {

const char* const ENGINE_NAME = "Halcyra Open";
// Known to crash the program when it is loaded as an API layer.
const char* const TOOLKIT_LAYER = "XR_APILAYER_NOVENDOR_toolkit";

bool Recenter_requested = false;

void log_api_layers()
{
	uint32_t count = 0;
	if (XR_FAILED(Openxr_loader.enumerateApiLayerProperties(0, &count, nullptr)) || count == 0) {
		return;
	}
	ZRK_vector<XrApiLayerProperties> layers(count, XrApiLayerProperties{XR_TYPE_API_LAYER_PROPERTIES, nullptr, "", 0, 0, ""});
	if (XR_FAILED(Openxr_loader.enumerateApiLayerProperties(count, &count, layers.data()))) {
		return;
	}
	layers.resize(count);
	for (const auto& layer : layers) {
		outwnd_log("OpenXR API layer: %s (version %u)\n", layer.layerName, layer.layerVersion);
		if (strcmp(layer.layerName, TOOLKIT_LAYER) == 0) {
			dialogs_report_warning_twin(LOCATION,
				"OpenXR Toolkit is installed and active. There are known compatibility issues with HCO that will likely "
				"crash the game.\nPlease disable or uninstall OpenXR Toolkit to use VR with HCO.");
		}
	}
}

bool create_instance()
{
	XrInstanceCreateInfo info{};
	info.type = XR_TYPE_INSTANCE_CREATE_INFO;
	bounded_strcpy(LOCATION, info.applicationInfo.applicationName, Mod_title.empty() ? ENGINE_NAME : Mod_title.c_str());
	const game_version mod_version = version_from_text(Mod_version, -1);
	info.applicationInfo.applicationVersion =
		openxr_pack_version(mod_version.major, mod_version.minor, mod_version.build);
	bounded_strcpy(LOCATION, info.applicationInfo.engineName, ENGINE_NAME);
	const game_version engine_version = version_current();
	info.applicationInfo.engineVersion =
		openxr_pack_version(engine_version.major, engine_version.minor, engine_version.build);
	info.applicationInfo.apiVersion = XR_MAKE_VERSION(1, 0, 28);

	const ZRK_vector<const char*> extensions = gr_screen.openxr_get_extensions();
	info.enabledApiLayerCount = 0;
	info.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
	info.enabledExtensionNames = extensions.empty() ? nullptr : extensions.data();

	const XrResult result = Openxr_loader.createInstance(&info, &Openxr_instance);
	if (XR_FAILED(result)) {
		if (result == XR_ERROR_EXTENSION_NOT_PRESENT) {
			dialogs_report_warning_twin(LOCATION,
				"The OpenXR runtime does not support the required backend! Try to use a different OpenXR runtime.");
		}
		outwnd_log("Failed to create OpenXR instance with code %d\n", static_cast<int>(result));
		Openxr_instance = XR_NULL_HANDLE;
		return false;
	}
	return true;
}

bool find_system()
{
	XrSystemGetInfo info{XR_TYPE_SYSTEM_GET_INFO, nullptr, XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY};
	const XrResult result = Openxr_loader.getSystem(Openxr_instance, &info, &Openxr_system);
	if (XR_FAILED(result)) {
		outwnd_log("Failed to create OpenXR system with code %d\n", static_cast<int>(result));
		Openxr_system = 0;
		return false;
	}
	return true;
}

bool find_config_views()
{
	uint32_t count = 0;
	const XrResult result = Openxr_loader.enumerateViewConfigurationViews(Openxr_instance, Openxr_system,
		XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, 2, &count, Openxr_config_views);
	if (XR_FAILED(result)) {
		outwnd_log("Failed to find OpenXR configuration views for stereo displays!\n");
		return false;
	}
	return true;
}

void drop_swapchains()
{
	for (auto& swapchain : Openxr_swapchains) {
		swapchain.reset();
	}
}

bool create_swapchains()
{
	uint32_t count = 0;
	if (XR_FAILED(Openxr_loader.enumerateSwapchainFormats(Openxr_session, 0, &count, nullptr))) {
		return false;
	}
	ZRK_vector<int64_t> formats(count);
	if (XR_FAILED(Openxr_loader.enumerateSwapchainFormats(Openxr_session, count, &count, formats.data()))) {
		return false;
	}
	formats.resize(count);
	const int64_t format = gr_screen.openxr_get_swapchain_format(formats);

	for (int eye = 0; eye < 2; ++eye) {
		const XrViewConfigurationView& view = Openxr_config_views[eye];
		XrSwapchainCreateInfo info{};
		info.type = XR_TYPE_SWAPCHAIN_CREATE_INFO;
		info.usageFlags = XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT | XR_SWAPCHAIN_USAGE_TRANSFER_DST_BIT;
		info.format = format;
		info.sampleCount = 1;
		info.width = view.recommendedImageRectWidth;
		info.height = view.recommendedImageRectHeight;
		info.faceCount = 1;
		info.arraySize = 1;
		info.mipCount = 1;

		auto swapchain = std::make_unique<openxr_swapchain>();
		const XrResult result = Openxr_loader.createSwapchain(Openxr_session, &info, &swapchain->handle);
		if (XR_FAILED(result)) {
			swapchain->handle = XR_NULL_HANDLE;
			outwnd_log("Failed to create OpenXR swapchain %d with code %d\n", eye, static_cast<int>(result));
			return false;
		}
		swapchain->format = format;
		swapchain->width = info.width;
		swapchain->height = info.height;
		Openxr_swapchains[eye] = std::move(swapchain);
	}
	return gr_screen.openxr_acquire_swapchain_buffers();
}

bool create_space(const XrPosef& pose, XrSpace* space)
{
	XrReferenceSpaceCreateInfo info{XR_TYPE_REFERENCE_SPACE_CREATE_INFO, nullptr, XR_REFERENCE_SPACE_TYPE_LOCAL, pose};
	return XR_SUCCEEDED(Openxr_loader.createReferenceSpace(Openxr_session, &info, space));
}

XrResult locate_views()
{
	XrViewLocateInfo info{XR_TYPE_VIEW_LOCATE_INFO, nullptr, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO,
		Openxr_last_time, Openxr_space};
	XrViewState state{};
	state.type = XR_TYPE_VIEW_STATE;
	uint32_t count = 0;
	return Openxr_loader.locateViews(Openxr_session, &info, &state, 2, &count, Openxr_views);
}

// The depth axis points the other way in the engine's frame.
void update_head_offset()
{
	const XrVector3f& left = Openxr_views[0].pose.position;
	const XrVector3f& right = Openxr_views[1].pose.position;
	Openxr_head_offset[0] = (left.x + right.x) / 2.0f * Openxr_scale;
	Openxr_head_offset[1] = (left.y + right.y) / 2.0f * Openxr_scale;
	Openxr_head_offset[2] = -(left.z + right.z) / 2.0f * Openxr_scale;
}

void end_session()
{
	Openxr_session_running = false;
	openxr_close();
}

// Turns the reference space about the up axis so that its forward direction is where the left eye
// looks now.
void recenter()
{
	const XrVector3f forward = openxr_rotate_vector(Openxr_views[0].pose.orientation, {0.0f, 0.0f, -1.0f});
	const float heading = std::atan2(-forward.x, -forward.z);
	const XrQuaternionf turn{0.0f, std::sin(heading / 2.0f), 0.0f, std::cos(heading / 2.0f)};

	const XrPosef previous_pose = Openxr_reference_pose;
	Openxr_reference_pose.orientation = openxr_quaternion_multiply(previous_pose.orientation, turn);
	XrSpace space = XR_NULL_HANDLE;
	if (!create_space(Openxr_reference_pose, &space)) {
		outwnd_log("Failed to recenter the OpenXR reference space!\n");
		Openxr_reference_pose = previous_pose;
		return;
	}
	if (Openxr_space != XR_NULL_HANDLE) {
		Openxr_loader.destroySpace(Openxr_space);
	}
	Openxr_space = space;
}

// The headset's angles in the camera's unit: the mean of both eyes in degrees, divided by 80.
float camera_fov_angle(float left_eye, float right_eye)
{
	return (left_eye + right_eye) * 180.0f / (160.0f * static_cast<float>(M_PI));
}

} // namespace

openxr_swapchain::~openxr_swapchain()
{
	if (handle != XR_NULL_HANDLE) {
		Openxr_loader.destroySwapchain(handle);
	}
}

openxr_loader_functions openxr_system_loader()
{
	return {xrEnumerateApiLayerProperties, xrCreateInstance, xrDestroyInstance, xrGetSystem,
		xrEnumerateViewConfigurationViews, xrEnumerateSwapchainFormats, xrCreateSwapchain, xrDestroySwapchain,
		xrCreateReferenceSpace, xrDestroySpace, xrDestroySession, xrBeginSession, xrEndSession, xrPollEvent,
		xrLocateViews, xrWaitFrame, xrBeginFrame};
}

uint32_t openxr_pack_version(int major, int minor, int patch)
{
	const auto field = [](int value) { return static_cast<uint32_t>(value) & 0x3FFu; };
	return field(major < 1 ? 1 : major) << 20 | field(minor < 0 ? 0 : minor) << 10 | field(patch < 0 ? 0 : patch);
}

float openxr_preinit(float default_aspect, float scale)
{
	Openxr_scale = scale;
	outwnd_log("Attempting to pre-initialize OpenXR...\n");

	log_api_layers();

	if (!create_instance() || !find_system() || !find_config_views()) {
		Openxr_requested = false;
		return default_aspect;
	}
	return static_cast<float>(Openxr_config_views[0].recommendedImageRectWidth) /
		   static_cast<float>(Openxr_config_views[0].recommendedImageRectHeight);
}

void openxr_init()
{
	if (!Openxr_requested) {
		return;
	}
	outwnd_log("Attempting to initialize OpenXR and get a session...\n");

	if (!gr_screen.openxr_test_capabilities() || !gr_screen.openxr_create_session()) {
		return;
	}
	if (!create_swapchains()) {
		return;
	}
	if (!create_space(Openxr_reference_pose, &Openxr_space)) {
		return;
	}

	Openxr_session_running = true;
	outwnd_log("OpenXR initialized!\n");
	// The runtime reports READY through the event poll that every pump runs.
	while (Openxr_session_running && !Openxr_session_ready) {
		os_event_pump();
	}
	outwnd_log("OpenXR recieving!\n");
	// The runtime may have ended the session instead; then there is nothing left to ask it.
	if (!Openxr_session_running) {
		return;
	}

	locate_views();
	update_head_offset();

	const XrView& left = Openxr_views[0];
	const XrView& right = Openxr_views[1];
	const auto size = [](int eye, uint32_t openxr_swapchain::*field) {
		return Openxr_swapchains[eye] ? static_cast<int>((*Openxr_swapchains[eye]).*field) : 0;
	};
	const XrVector3f& lp = left.pose.position;
	const XrVector3f& rp = right.pose.position;
	const float ipd =
		std::sqrt((lp.x - rp.x) * (lp.x - rp.x) + (lp.y - rp.y) * (lp.y - rp.y) + (lp.z - rp.z) * (lp.z - rp.z)) *
		Openxr_scale;
	outwnd_log("OpenXR HMD data:\n\tLeft Res: %dx%d\n\tLeft FoV (l|r|t|b): %f, %f, %f, %f\n\tRight Res: %dx%d\n\tRight "
			   "FoV (l|r|t|b): %f, %f, %f, %f\n\tIPD: %f\n",
		size(0, &openxr_swapchain::width), size(0, &openxr_swapchain::height), static_cast<double>(left.fov.angleLeft),
		static_cast<double>(left.fov.angleRight), static_cast<double>(left.fov.angleUp),
		static_cast<double>(left.fov.angleDown), size(1, &openxr_swapchain::width),
		size(1, &openxr_swapchain::height), static_cast<double>(right.fov.angleLeft),
		static_cast<double>(right.fov.angleRight), static_cast<double>(right.fov.angleUp),
		static_cast<double>(right.fov.angleDown), static_cast<double>(ipd));

	for (auto& record : vr_fov_records) {
		record.left = camera_fov_angle(left.fov.angleLeft, right.fov.angleLeft);
		record.right = camera_fov_angle(left.fov.angleRight, right.fov.angleRight);
		record.up = camera_fov_angle(left.fov.angleUp, right.fov.angleUp);
		record.down = camera_fov_angle(left.fov.angleDown, right.fov.angleDown);
		record.set = true;
	}
}

void openxr_poll()
{
	if (!Openxr_session_running) {
		return;
	}

	XrEventDataBuffer event{};
	event.type = XR_TYPE_EVENT_DATA_BUFFER;
	const XrResult result = Openxr_loader.pollEvent(Openxr_instance, &event);
	if (result == XR_EVENT_UNAVAILABLE) {
		return;
	}
	if (XR_FAILED(result)) {
		end_session();
		return;
	}

	switch (event.type) {
	case XR_TYPE_EVENT_DATA_INSTANCE_LOSS_PENDING:
		end_session();
		break;
	case XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED: {
		XrEventDataSessionStateChanged changed;
		memcpy(&changed, &event, sizeof(changed));
		Openxr_last_time = changed.time;
		switch (changed.state) {
		case XR_SESSION_STATE_IDLE:
			Openxr_session_ready = false;
			break;
		case XR_SESSION_STATE_READY: {
			XrSessionBeginInfo info{XR_TYPE_SESSION_BEGIN_INFO, nullptr, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO};
			if (XR_FAILED(Openxr_loader.beginSession(Openxr_session, &info))) {
				end_session();
				break;
			}
			Openxr_session_ready = true;
			break;
		}
		case XR_SESSION_STATE_SYNCHRONIZED:
		case XR_SESSION_STATE_VISIBLE:
		case XR_SESSION_STATE_FOCUSED:
			Openxr_session_ready = true;
			break;
		case XR_SESSION_STATE_STOPPING:
			Openxr_loader.endSession(Openxr_session);
			end_session();
			break;
		case XR_SESSION_STATE_LOSS_PENDING:
		case XR_SESSION_STATE_EXITING:
			end_session();
			break;
		default:
			break;
		}
		break;
	}
	default:
		break;
	}
}

void openxr_start_frame()
{
	XrFrameWaitInfo wait_info{};
	wait_info.type = XR_TYPE_FRAME_WAIT_INFO;
	XrFrameState frame_state{};
	frame_state.type = XR_TYPE_FRAME_STATE;
	Openxr_loader.waitFrame(Openxr_session, &wait_info, &frame_state);

	const bool recentering = Recenter_requested;
	if (recentering) {
		recenter();
		Recenter_requested = false;
	}

	Openxr_last_time = frame_state.predictedDisplayTime;
	locate_views();
	if (recentering) {
		update_head_offset();
	}

	XrFrameBeginInfo begin_info{};
	begin_info.type = XR_TYPE_FRAME_BEGIN_INFO;
	Openxr_loader.beginFrame(Openxr_session, &begin_info);
}

void openxr_request_recenter()
{
	Recenter_requested = true;
}

void openxr_close()
{
	if (Openxr_space != XR_NULL_HANDLE) {
		Openxr_loader.destroySpace(Openxr_space);
		Openxr_space = XR_NULL_HANDLE;
	}
	drop_swapchains();
	if (Openxr_session != XR_NULL_HANDLE) {
		Openxr_loader.destroySession(Openxr_session);
		Openxr_session = XR_NULL_HANDLE;
	}
	if (Openxr_instance != XR_NULL_HANDLE) {
		Openxr_loader.destroyInstance(Openxr_instance);
		Openxr_instance = XR_NULL_HANDLE;
	}
}

bool openxr_requested()
{
	return Openxr_requested;
}

bool openxr_is_active()
{
	return Openxr_session_running && Openxr_session_ready;
}

bool vr_output_running()
{
	return Openxr_session_running;
}

std::optional<std::pair<uint32_t, uint32_t>> openxr_get_resolution()
{
	const uint32_t width = Openxr_config_views[0].recommendedImageRectWidth;
	const uint32_t height = Openxr_config_views[0].recommendedImageRectHeight;
	if (!Openxr_requested || width == 0 || height == 0) {
		return std::nullopt;
	}
	return std::make_pair(width, height);
}

XrQuaternionf openxr_quaternion_multiply(const XrQuaternionf& a, const XrQuaternionf& b)
{
	return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
		a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

XrVector3f openxr_rotate_vector(const XrQuaternionf& orientation, const XrVector3f& vector)
{
	const XrQuaternionf v{vector.x, vector.y, vector.z, 0.0f};
	const XrQuaternionf conjugate{-orientation.x, -orientation.y, -orientation.z, orientation.w};
	const XrQuaternionf rotated = openxr_quaternion_multiply(openxr_quaternion_multiply(orientation, v), conjugate);
	return {rotated.x, rotated.y, rotated.z};
}
