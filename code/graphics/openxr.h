#pragma once
// Virtual reality through OpenXR, the renderer-independent half: the instance, the head-mounted
// system and its two eye views, the session's swap chains and reference space, the runtime's
// events, the start of each frame with the eye poses, and recentring. The renderers create the
// session with their graphics binding, own the swap-chain images and end each frame.

#include "globalincs/types.h"

#include <openxr/openxr.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

// "-vr": virtual reality was asked for. Cleared when the headset cannot be set up.
extern bool Openxr_requested;
// Set by the controls to make the headset's view recentre on its next frame.
extern bool Openxr_recenter_requested;
// Head-tracking positions (the eyes and the distance between them) are multiplied by this.
extern float Openxr_scale;

extern XrInstance Openxr_instance;
// 0 while there is no head-mounted system.
extern XrSystemId Openxr_system;
// Made by the renderer's openxr_create_session.
extern XrSession Openxr_session;
// The LOCAL reference space; recentring replaces it.
extern XrSpace Openxr_space;
// The time of the last session-state change; each frame start replaces it with the predicted
// display time.
extern XrTime Openxr_last_time;
// Set when the start-up finished, cleared when the session ends.
extern bool Openxr_session_running;
// From the runtime's READY state through FOCUSED; false at IDLE.
extern bool Openxr_session_ready;
// Left and right: the runtime's recommended image size per eye.
extern XrViewConfigurationView Openxr_config_views[2];
// Left and right: pose and field of view of each eye at the last view location.
extern XrView Openxr_views[2];
extern XrPosef Openxr_reference_pose;
// The centre between the eyes at the last recentring (or the start-up), in world units.
extern float Openxr_head_offset[3];
// Written by the renderers; 0 while no eye frame is under way.
extern int Openxr_frame_phase;

// One eye's swap chain; dropping the record destroys the swap chain. Renderers extend it with
// their images.
struct openxr_swapchain {
	XrSwapchain handle = XR_NULL_HANDLE;
	int64_t format = 0;
	uint32_t width = 0;
	uint32_t height = 0;

	openxr_swapchain() = default;
	openxr_swapchain(const openxr_swapchain&) = delete;
	openxr_swapchain& operator=(const openxr_swapchain&) = delete;
	virtual ~openxr_swapchain();
};

// Left and right; empty until the start-up made them.
extern std::unique_ptr<openxr_swapchain> Openxr_swapchains[2];

// The headset's aspect ratio (left eye width / height), or default_aspect when virtual reality
// cannot start.
float openxr_preinit(float default_aspect, float scale);
// Starts the session once the renderer is up.
void openxr_init();
// Handles one pending runtime event; every pump of the operating system's events calls it.
void openxr_poll();
// Waits for the runtime's frame, locates the eyes and begins the frame.
void openxr_start_frame();
// The next frame start turns the reference space to face where the headset looks.
void openxr_request_recenter();
void openxr_close();

bool openxr_requested();
// The headset shows what is rendered: the session runs and is ready for frames.
bool openxr_is_active();
// The OpenXR output was set up and its session runs (the scripts' "VR device" condition).
bool vr_output_running();
// The left eye's recommended image size, when virtual reality was asked for and the runtime gave
// one.
std::optional<std::pair<uint32_t, uint32_t>> openxr_get_resolution();

XrQuaternionf openxr_quaternion_multiply(const XrQuaternionf& a, const XrQuaternionf& b);
// The vector turned by the orientation (q v q*).
XrVector3f openxr_rotate_vector(const XrQuaternionf& orientation, const XrVector3f& vector);
// An application or engine version as OpenXR takes it: 10 bits each for major, minor and patch;
// a major below 1 counts as 1, a negative minor or patch as 0.
uint32_t openxr_pack_version(int major, int minor, int patch);

// The loader's entry points that the session uses. The program calls the OpenXR loader through
// this table, so that tests can stand in for a runtime.
struct openxr_loader_functions {
	PFN_xrEnumerateApiLayerProperties enumerateApiLayerProperties;
	PFN_xrCreateInstance createInstance;
	PFN_xrDestroyInstance destroyInstance;
	PFN_xrGetSystem getSystem;
	PFN_xrEnumerateViewConfigurationViews enumerateViewConfigurationViews;
	PFN_xrEnumerateSwapchainFormats enumerateSwapchainFormats;
	PFN_xrCreateSwapchain createSwapchain;
	PFN_xrDestroySwapchain destroySwapchain;
	PFN_xrCreateReferenceSpace createReferenceSpace;
	PFN_xrDestroySpace destroySpace;
	PFN_xrDestroySession destroySession;
	PFN_xrBeginSession beginSession;
	PFN_xrEndSession endSession;
	PFN_xrPollEvent pollEvent;
	PFN_xrLocateViews locateViews;
	PFN_xrWaitFrame waitFrame;
	PFN_xrBeginFrame beginFrame;
};

// The installed OpenXR loader's functions.
openxr_loader_functions openxr_system_loader();
// The table in use; the system loader's at start.
extern openxr_loader_functions Openxr_loader;
