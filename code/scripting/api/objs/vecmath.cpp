#include "scripting/api/objs/vecmath.h"

#include "scripting/ade_api.h"

#include <cstring>
#include <new>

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

namespace {

// A NaN on either side counts as a change.
bool differs(float stored, float value)
{
	return !(stored == value);
}

} // namespace

void orientation_handle::set_angle(int which, float value)
{
	get_angles();
	float* angles[3] = {&m_angles.p, &m_angles.b, &m_angles.h};
	if (differs(*angles[which], value)) {
		*angles[which] = value;
		m_state = ORIENT_MATRIX_STALE;
	}
}

void orientation_handle::set_element(int index, float value)
{
	get_matrix();
	if (differs(m_matrix.a1d[index], value)) {
		m_matrix.a1d[index] = value;
		m_state = ORIENT_MATRIX_EDITED;
	}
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

namespace {

// Both travel as three little-endian floats: the vector's components, the orientation's angles.
constexpr int NETWORK_SIZE = 3 * sizeof(float);
constexpr int MAX_PACKET_BYTES = 1221;

void write_floats(const float (&values)[3], ubyte* data, int& packet_size)
{
	if (packet_size + NETWORK_SIZE >= MAX_PACKET_BYTES) {
		throw lua_net_exception("Tried to add too much data to a lua packet.");
	}
	memcpy(data + packet_size, values, NETWORK_SIZE);
	packet_size += NETWORK_SIZE;
}

void vector_serialize(lua_State* /*L*/, const ade_table_entry& /*entry*/, const luacpp::LuaValue& value, ubyte* data,
	int& packet_size)
{
	vec3d v{};
	if (!value.getObject(l_Vector().Get(&v))) {
		throw luacpp::LuaException("Failed to pop value");
	}
	const float values[3] = {v.x, v.y, v.z};
	write_floats(values, data, packet_size);
}

void vector_deserialize(lua_State* /*L*/, const ade_table_entry& /*entry*/, char* destination, ubyte* data,
	int& offset)
{
	vec3d v{};
	memcpy(v.a1d, data + offset, NETWORK_SIZE);
	new (destination) vec3d(v);
	offset += NETWORK_SIZE;
}

void orientation_serialize(lua_State* /*L*/, const ade_table_entry& /*entry*/, const luacpp::LuaValue& value,
	ubyte* data, int& packet_size)
{
	orientation_handle orientation;
	if (!value.getObject(l_Matrix().Get(&orientation))) {
		throw luacpp::LuaException("Failed to pop value");
	}
	const pbh_angles* angles = orientation.get_angles();
	const float values[3] = {angles->p, angles->b, angles->h};
	write_floats(values, data, packet_size);
}

void orientation_deserialize(lua_State* /*L*/, const ade_table_entry& /*entry*/, char* destination, ubyte* data,
	int& offset)
{
	float values[3] = {};
	memcpy(values, data + offset, NETWORK_SIZE);
	// The matrix is rebuilt from the angles when it is first used.
	new (destination) orientation_handle(pbh_angles{values[0], values[1], values[2]});
	offset += NETWORK_SIZE;
}

} // namespace

ADE_OBJ_OPTIONS(l_Vector, vec3d, "vector", "Vector object",
	(ade_object_options{Object_type_none, nullptr, false, &vector_serialize, &vector_deserialize}));

ADE_OBJ_OPTIONS(l_Matrix, orientation_handle, "orientation", "Orientation matrix object",
	(ade_object_options{Object_type_none, nullptr, false, &orientation_serialize, &orientation_deserialize}));

namespace {

// 1, 2, 3 or x, y, z; -1 otherwise.
int vector_component(const char* key)
{
	if (key == nullptr || key[0] == '\0' || key[1] != '\0') {
		return -1;
	}
	switch (key[0]) {
	case '1':
	case 'x':
		return 0;
	case '2':
	case 'y':
		return 1;
	case '3':
	case 'z':
		return 2;
	default:
		return -1;
	}
}

} // namespace

ADE_INDEXER_OVERLOADED(l_Vector, ({"string axis /* x, y, z */", "number element /* 1-3 */"}), "Vector component",
	"number",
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

ADE_INDEXER_OVERLOADED(l_Matrix, ({"string axis /* p, b, h */", "number element /* 1-9 */"}),
	"Orientation component - pitch, bank, heading, or index into 3x3 matrix (1-9)", "number",
	"Number at the specified index, or 0 if index is invalid.")
{
	orientation_handle* orientation = nullptr;
	const char* key = nullptr;
	float value = 0.0f;
	if (ade_read_args(L, "os|f", l_Matrix().GetPtr(&orientation), key, value) < 2 || key == nullptr ||
		key[0] == '\0' || key[1] != '\0') {
		return ade_error_result(L, "f", 0.0f);
	}
	const bool setting = ADE_SETTING_VAR;
	const char* const angles = "pbh";
	const char* angle = strchr(angles, key[0]);
	if (angle != nullptr) {
		const int which = static_cast<int>(angle - angles);
		if (setting) {
			orientation->set_angle(which, value);
		}
		const pbh_angles* current = orientation->get_angles();
		const float values[3] = {current->p, current->b, current->h};
		return ade_push_results(L, "f", values[which]);
	}
	if (key[0] >= '1' && key[0] <= '9') {
		const int index = key[0] - '1';
		if (setting) {
			orientation->set_element(index, value);
		}
		return ade_push_results(L, "f", orientation->get_matrix()->a1d[index]);
	}
	return ade_error_result(L, "f", 0.0f);
}

ADE_FUNC(__tostring, l_Matrix, nullptr, "Displays orientation matrix values", "string",
	"Formatted string or \"<NULL>\"")
{
	orientation_handle* orientation = nullptr;
	if (ade_read_args(L, "o", l_Matrix().GetPtr(&orientation)) == 0) {
		return ade_error_result(L, "s", "<NULL>");
	}
	const matrix* m = orientation->get_matrix();
	char text[256];
	snprintf(text, sizeof(text), "[%f %f %f | %f %f %f | %f %f %f]", static_cast<double>(m->a1d[0]),
		static_cast<double>(m->a1d[1]), static_cast<double>(m->a1d[2]), static_cast<double>(m->a1d[3]),
		static_cast<double>(m->a1d[4]), static_cast<double>(m->a1d[5]), static_cast<double>(m->a1d[6]),
		static_cast<double>(m->a1d[7]), static_cast<double>(m->a1d[8]));
	return ade_push_results(L, "s", text);
}

} // namespace api
} // namespace scripting
