#pragma once
// The "vector" and "orientation" object types: points and directions, and rotations held as a
// matrix and as pitch, bank and heading kept in step on demand.

#include "math/vecmat.h"
#include "scripting/ade_object.h"

namespace scripting {
namespace api {

// Which representation of an orientation is current.
enum orientation_state {
	ORIENT_CURRENT = 0,      // matrix and angles agree
	ORIENT_MATRIX_STALE = 1, // the angles are authoritative
	ORIENT_ANGLES_STALE = 2, // the matrix is authoritative
	ORIENT_MATRIX_EDITED = 3 // single matrix elements were written; reorthonormalise before use
};

class orientation_handle {
  public:
	orientation_handle();
	explicit orientation_handle(const matrix& m);
	explicit orientation_handle(const pbh_angles& a);
	// From a forward vector and optional up and right vectors, each normalised first.
	orientation_handle(const vec3d* fvec, const vec3d* uvec, const vec3d* rvec);

	const matrix* get_matrix();
	const pbh_angles* get_angles();
	void validate_matrix() { get_matrix(); }
	void validate_angles() { get_angles(); }
	void set_state(int state) { m_state = state; }
	// Stores pitch (0), bank (1) or heading (2); the matrix follows on its next use.
	void set_angle(int which, float value);
	// Stores element 0-8 of the matrix in row order; the matrix is reorthonormalised before its next use.
	void set_element(int index, float value);
	int state() const { return m_state; }

  private:
	int m_state;
	matrix m_matrix;
	pbh_angles m_angles;
};

const ade_obj<vec3d>& l_Vector();
const ade_obj<orientation_handle>& l_Matrix();

} // namespace api
} // namespace scripting
