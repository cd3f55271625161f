#include "scripting/api/objs/vecmath.h"

#include "scripting/ade_api.h"

#include <cstring>

namespace scripting {
namespace api {

orientation_handle::orientation_handle()
	: m_state(ORIENT_ANGLES_STALE), m_matrix(vm_identity_matrix), m_angles{0.0f, 0.0f, 0.0f}
{
}

orientation_handle::orientation_handle(const matrix& m) : m_state(ORIENT_ANGLES_STALE), m_matrix(m), m_angles{} {}

orientation_handle::orientation_handle(const pbh_angles& a)
	: m_state(ORIENT_MATRIX_STALE), m_matrix(vm_identity_matrix), m_angles(a)
{
}

orientation_handle::orientation_handle(const vec3d* fvec, const vec3d* uvec, const vec3d* rvec)
	: m_state(ORIENT_ANGLES_STALE), m_matrix(vm_identity_matrix), m_angles{}
{
	vec3d f{};
	vec3d u{};
	vec3d r{};
	if (fvec != nullptr) {
		vm_normalize_into(&f, fvec);
	}
	if (uvec != nullptr) {
		vm_normalize_into(&u, uvec);
	}
	if (rvec != nullptr) {
		vm_normalize_into(&r, rvec);
	}
	vm_vector_2_matrix_fvec_norm(&m_matrix, fvec != nullptr ? &f : nullptr, uvec != nullptr ? &u : nullptr,
		rvec != nullptr ? &r : nullptr);
}

const matrix* orientation_handle::get_matrix()
{
	if (m_state == ORIENT_MATRIX_STALE) {
		vm_matrix_from_pbh(&m_matrix, &m_angles);
		m_state = ORIENT_CURRENT;
	} else if (m_state == ORIENT_MATRIX_EDITED) {
		vm_matrix_reorthonormalize(&m_matrix);
		m_state = ORIENT_ANGLES_STALE;
	}
	return &m_matrix;
}

const pbh_angles* orientation_handle::get_angles()
{
	if (m_state == ORIENT_MATRIX_EDITED) {
		vm_matrix_reorthonormalize(&m_matrix);
		m_state = ORIENT_ANGLES_STALE;
	}
	if (m_state == ORIENT_ANGLES_STALE) {
		vm_pbh_from_matrix(&m_angles, &m_matrix);
		m_state = ORIENT_CURRENT;
	}
	return &m_angles;
}

ADE_OBJ_OPTIONS(l_Vector, vec3d, "vector", "Vector object", (ade_object_options{Object_type_none, nullptr, false}));

ADE_OBJ_OPTIONS(l_Matrix, orientation_handle, "orientation", "Orientation matrix object",
	(ade_object_options{Object_type_none, nullptr, false}));

namespace {

// 1, 2, 3 or x, y, z (either case); -1 otherwise.
int vector_component(const char* key)
{
	if (key == nullptr || key[0] == '\0' || key[1] != '\0') {
		return -1;
	}
	switch (key[0]) {
	case '1':
	case 'x':
	case 'X':
		return 0;
	case '2':
	case 'y':
	case 'Y':
		return 1;
	case '3':
	case 'z':
	case 'Z':
		return 2;
	default:
		return -1;
	}
}

} // namespace

ADE_INDEXER(l_Vector, "string axis /* x, y, z */ or number element /* 1-3 */", "Vector component", "number",
	"Value at index, or 0 if vector handle is invalid")
{
	vec3d* v = nullptr;
	const char* key = nullptr;
	float value = 0.0f;
	if (ade_read_args(L, "os|f", l_Vector().GetPtr(&v), key, value) < 2) {
		return ade_error_result(L, "f", 0.0f);
	}
	const int component = vector_component(key);
	if (component < 0) {
		return ade_error_result(L, "f", 0.0f);
	}
	if (ADE_SETTING_VAR) {
		v->a1d[component] = value;
	}
	return ade_push_results(L, "f", v->a1d[component]);
}

ADE_FUNC(__tostring, l_Vector, nullptr, "Converts a vector to string with format \"(x,y,z)\"", "string",
	"Vector in string format, or an empty string if the handle is invalid")
{
	vec3d* v = nullptr;
	if (ade_read_args(L, "o", l_Vector().GetPtr(&v)) == 0) {
		return ade_error_result(L, "s", "");
	}
	char text[128];
	snprintf(text, sizeof(text), "(%f,%f,%f)", static_cast<double>(v->x), static_cast<double>(v->y),
		static_cast<double>(v->z));
	return ade_push_results(L, "s", text);
}

} // namespace api
} // namespace scripting
