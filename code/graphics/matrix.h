#pragma once
// The render matrices on the renderer-independent side: the projection (perspective for 3D,
// orthographic for 2D), the view matrix, a stack of model matrices that follows the 3D instance
// stack, their product, a temporary 2D matrix set for screen-space drawing inside a 3D scene, and
// the upload of model-view and projection as one uniform block whenever they changed. All matrices
// are column-major with the translation in elements 12 to 14; the eye looks along -z.

#include "globalincs/types.h"
#include "math/vecmat.h"
#include "render/3d.h"

// A current matrix and the states pushed before it; the bottom state is never popped.
class transform_stack {
  public:
	transform_stack();

	const matrix4& get_transform() const { return m_current; }
	// Multiplies the current matrix by the transform of (pos, orient, scale); absent parts are
	// zero, identity and 1.
	void push(const vec3d* pos, const matrix* orient, const vec3d* scale = nullptr);
	// Makes the matrix current as it is, without multiplying.
	void push_and_replace(const matrix4& transform);
	void pop();
	// States held; 1 when nothing is pushed.
	size_t depth() const { return m_stack.size(); }
	// Back to the identity alone.
	void clear();

  private:
	matrix4 m_current;
	ZRK_vector<matrix4> m_stack;
};

extern matrix4 gr_projection_matrix;
// The projection saved by the last projection change (gr_end_2d_matrix restores it).
extern matrix4 gr_last_projection_matrix;
extern matrix4 gr_view_matrix;
// The view saved by gr_set_2d_matrix.
extern matrix4 gr_last_view_matrix;
extern transform_stack gr_model_matrix_stack;
// gr_view_matrix times the current model matrix.
extern matrix4 gr_model_view_matrix;
// The transposed rotation of the view, for environment maps; written only while they are on.
extern matrix4 gr_env_texture_matrix;
extern matrix4 gr_texture_matrix;
// Near plane distance of the last perspective projection.
extern float gr_near_plane;

extern bool htl_projection_matrix_set;
extern bool htl_view_matrix_set;
// 1 = no view set, 2 = view set, plus one per model matrix pushed.
extern int modelview_matrix_depth;
extern bool htl_2d_matrix_set;
extern int htl_2d_matrix_depth;
// The uniform block holds the current model-view and projection.
extern bool matrix_uniforms_up_to_date;
extern bool scale_matrix_pushed;

// Every matrix to identity, the model stack reset, the uniforms stale; run when a renderer is
// installed.
void gr_matrix_init();

// Viewport and perspective projection; the field of view is already in radians (Proj_fov).
void gr_set_proj_matrix(const fov_t* fov, float aspect, float z_near, float z_far);
void gr_set_view_matrix(const vec3d* pos, const matrix* orient);
void gr_end_view_matrix();

void gr_push_model_matrix(const vec3d* pos, const matrix* orient);
void gr_push_model_matrix_angles(const pbh_angles* angles);
void gr_pop_model_matrix();
// At most one scale matrix; a scale of exactly (1, 1, 1) pushes nothing.
void gr_push_scale_matrix(const vec3d* scale);
void gr_pop_scale_matrix();

// Screen-space drawing inside a 3D scene: an orthographic projection of the whole output with
// identity view and model matrices, and back. Does nothing without a 3D projection.
void gr_set_2d_matrix();
void gr_end_2d_matrix();

// The viewport and an orthographic projection for the whole output; the first form only once the
// graphics layer is initialised, the second also forgets the 3D projection.
void gr_set_2d_projection();
void gr_reset_2d_view();

// Uploads model-view and projection as the "matrixData" block when they changed; the back ends
// call it before each draw.
void gr_matrix_set_uniforms();
void gr_mark_matrices_dirty();

void gr_set_texture_matrix(float u, float v, bool translate);
void gr_create_view_matrix(matrix4* out, const vec3d* pos, const matrix* orient);
// Write gr_projection_matrix, with the depth range of the installed API (0 to 1 with Vulkan, -1 to
// 1 otherwise).
void gr_create_orthographic_matrix(float left, float right, float bottom, float top, float z_near, float z_far);
void gr_create_frustum_matrix(float left, float right, float bottom, float top, float z_near, float z_far);

// Temporal records of the Vulkan back end's motion vectors and upscaler, per eye: this and the
// previous frame's view-projection, two per-eye vectors and a history-reset flag.
struct gr_eye_record {
	matrix4 current_view_proj;
	matrix4 previous_view_proj;
	vec3d current_position;
	vec3d previous_position;
	bool history_reset = true;
};

// The upscaler's sub-pixel jitter, shared by both eyes.
struct gr_jitter_record {
	float x = 0.0f;
	float y = 0.0f;
	float previous_x = 0.0f;
	float previous_y = 0.0f;
};

// What gr_get_temporal_matrices hands out: the first eye's two matrices and the shared scale of
// the motion vectors.
struct gr_temporal_matrices {
	matrix4 current_view_proj;
	matrix4 previous_view_proj;
	float motion_scale_x = 0.0f;
	float motion_scale_y = 0.0f;
};

// Set each frame by the Vulkan back end: the upscaler is available and its motion-vector resources
// are ready.
extern bool motion_vectors_enabled;
// Set by the back ends while the stereo renderer draws the right eye.
extern bool Gr_drawing_right_eye;
// The two shared floats of the temporal records (the motion vectors' scale), written by the back
// ends.
extern float Gr_motion_scale_x;
extern float Gr_motion_scale_y;

// Both records with zero vectors and the reset flag set; returns the first.
gr_eye_record* gr_reset_eye_records();
void gr_mark_eye_records_reset();
// Eye 0 or 1; null for any other index.
gr_eye_record* gr_get_eye_record(int index);
gr_eye_record* gr_get_current_eye_record();
gr_eye_record* gr_get_first_eye_record();
gr_jitter_record* gr_get_jitter_record();
// The current eye's reset flag, which is cleared.
bool gr_take_temporal_reset();
void gr_copy_temporal_matrices(matrix4* current, matrix4* previous, gr_jitter_record* jitter);
// Leaves out unchanged while motion vectors are off.
void gr_get_temporal_matrices(gr_temporal_matrices* out);
