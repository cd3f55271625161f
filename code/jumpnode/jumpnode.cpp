#include "jumpnode/jumpnode.h"

#include "gamesequence/gamesequence.h"
#include "globalincs/memory.h"
#include "globalincs/systemvars.h"
#include "localization/localize.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "object/object.h"
#include "osapi/dialogs.h"

#include <strings.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

ZRK_vector<CJumpNode> Jump_nodes;

namespace jumpnode_seam {
int hud_red = 0;
int hud_green = 255;
int hud_blue = 0;
int player_target_objnum = -1;
} // namespace jumpnode_seam

namespace {

constexpr int DEFAULT_RED = 0;
constexpr int DEFAULT_GREEN = 255;
constexpr int DEFAULT_BLUE = 0;
constexpr int DEFAULT_ALPHA = 255;

bool name_in_use(const char* name, const CJumpNode* except)
{
	for (const CJumpNode& node : Jump_nodes) {
		if (&node != except && strcasecmp(node.GetName(), name) == 0) {
			return true;
		}
	}
	return false;
}

// "Jump Node %d" with the node count, as long as no node has that name; after a deletion the
// count can repeat a name, so the first free number is taken instead.
void default_node_name(char (&name)[NAME_LENGTH])
{
	const char* format = lcl_get_xstr("Jump Node %d", 632);
	// A translation comes from a data file: it is used as a format only when its one conversion is
	// the number.
	const char* conversion = strchr(format, '%');
	if (conversion == nullptr || strncmp(conversion, "%d", 2) != 0 || strchr(conversion + 2, '%') != nullptr) {
		format = "Jump Node %d";
	}
	snprintf(name, NAME_LENGTH, format, static_cast<int>(Jump_nodes.size()));
	for (int n = 0; name_in_use(name, nullptr); ++n) {
		snprintf(name, NAME_LENGTH, format, n);
	}
}

int clamp_component(int value)
{
	return std::clamp(value, 0, 255);
}

} // namespace

CJumpNode::CJumpNode()
{
	m_name[0] = '\0';
	m_display[0] = '\0';
	gr_init_alpha_color(&m_display_color, DEFAULT_RED, DEFAULT_GREEN, DEFAULT_BLUE, DEFAULT_ALPHA, AC_TYPE_BLEND);
}

CJumpNode::CJumpNode(const vec3d* position) : CJumpNode()
{
	HCO_ASSERT_MSG(position != nullptr, "Position should not be null!");
	const vec3d pos = position != nullptr ? *position : vm_zero_vector;

	default_node_name(m_name);

	m_modelnum = model_load(JN_DEFAULT_MODEL, nullptr, 1);
	if (m_modelnum < 0) {
		dialogs_report_warning(LOCATION, "Could not load default model for %s", m_name);
		m_modelnum = -1;
	} else {
		m_radius = model_get_radius(m_modelnum);
	}

	flagset<Object::Object_Flags> flags;
	flags.set(Object::Object_Flags::Renders);
	m_objnum = obj_create(OBJ_JUMP_NODE, -1, -1, nullptr, &pos, m_radius, flags);

	if (m_modelnum >= 0 && m_objnum >= 0) {
		const polymodel* pm = model_get(m_modelnum);
		if (pm != nullptr && (pm->flags & PM_FLAG_HAS_INTRINSIC_MOTION) != 0) {
			m_polymodel_instance_num = model_create_instance(m_objnum, m_modelnum);
		}
	}
}

const char* CJumpNode::GetDisplayName() const
{
	return HasDisplayName() ? m_display : m_name;
}

object* CJumpNode::GetSCPObject() const
{
	HCO_ASSERT_MSG(m_objnum >= 0, "jump node does not have an object number!");
	return m_objnum >= 0 && m_objnum < MAX_OBJECTS ? &Objects[m_objnum] : nullptr;
}

void CJumpNode::SetName(const char* new_name)
{
	HCO_ASSERT(new_name != nullptr);
	if (new_name == nullptr) {
		return;
	}
	HCO_ASSERT_MSG(!name_in_use(new_name, this),
		"Jumpnode %s is being renamed to %s, but a jump node with that name already exists in the mission!\n", m_name,
		new_name);
	bounded_strcpy(LOCATION, m_name, new_name);

	const char* hash = strchr(m_name, '#');
	if (hash != nullptr) {
		size_t length = static_cast<size_t>(hash - m_name);
		while (length > 0 && isspace(static_cast<unsigned char>(m_name[length - 1]))) {
			--length;
		}
		memcpy(m_display, m_name, length);
		m_display[length] = '\0';
		m_flags |= JN_HAS_DISPLAY_NAME;
	} else {
		m_flags &= ~JN_HAS_DISPLAY_NAME;
		m_display[0] = '\0';
	}
}

void CJumpNode::SetDisplayName(const char* new_display_name)
{
	HCO_ASSERT(new_display_name != nullptr);
	if (new_display_name == nullptr) {
		return;
	}
	if (strcasecmp(new_display_name, m_name) == 0) {
		m_display[0] = '\0';
		m_flags &= ~JN_HAS_DISPLAY_NAME;
		return;
	}
	bounded_strcpy(LOCATION, m_display, new_display_name);
	m_flags |= JN_HAS_DISPLAY_NAME;
}

void CJumpNode::SetModel(const char* model_name, bool show_polys)
{
	HCO_ASSERT(model_name != nullptr);
	if (model_name == nullptr) {
		return;
	}
	const int new_model = model_load(model_name, nullptr, 1);
	if (new_model < 0) {
		dialogs_report_warning(LOCATION, "Couldn't load model file %s for jump node %s", model_name, m_name);
		return;
	}
	ReleaseModel();
	m_flags |= JN_CUSTOM_MODEL;
	m_modelnum = new_model;
	m_radius = model_get_radius(new_model);
	if (m_objnum >= 0 && m_objnum < MAX_OBJECTS) {
		Objects[m_objnum].radius = m_radius;
	}
	if (show_polys) {
		m_flags |= JN_NORMAL_MODEL;
	} else {
		m_flags &= ~JN_NORMAL_MODEL;
	}
	const polymodel* pm = model_get(new_model);
	m_polymodel_instance_num = pm != nullptr && (pm->flags & PM_FLAG_HAS_INTRINSIC_MOTION) != 0
	                               ? model_create_instance(m_objnum, new_model)
	                               : -1;
}

void CJumpNode::SetDisplayColor(int r, int g, int b, int alpha)
{
	r = clamp_component(r);
	g = clamp_component(g);
	b = clamp_component(b);
	alpha = clamp_component(alpha);
	if (r == DEFAULT_RED && g == DEFAULT_GREEN && b == DEFAULT_BLUE && alpha == DEFAULT_ALPHA) {
		m_flags &= ~JN_CUSTOM_COLOR;
	} else {
		m_flags |= JN_CUSTOM_COLOR;
	}
	gr_init_alpha_color(&m_display_color, r, g, b, alpha, AC_TYPE_BLEND);
}

void CJumpNode::SetVisibility(bool enabled)
{
	if (enabled) {
		m_flags &= ~JN_HIDDEN;
		return;
	}
	if ((Game_mode & GM_IN_MISSION) != 0 && m_objnum >= 0 && jumpnode_seam::player_target_objnum == m_objnum) {
		jumpnode_seam::player_target_objnum = -1;
	}
	m_flags |= JN_HIDDEN;
}

void CJumpNode::SetHiddenFlag(bool hidden)
{
	if (hidden) {
		m_flags |= JN_HIDDEN;
	} else {
		m_flags &= ~JN_HIDDEN;
	}
}

bool CJumpNode::BuildRenderParams(model_render_params* params) const
{
	if (IsHidden() || m_modelnum < 0) {
		return false;
	}
	params->set_objnum(m_objnum);
	params->set_detail_level_locked(0);
	params->set_flags((m_flags & JN_NORMAL_MODEL) != 0 ? JN_RENDER_FLAGS_NORMAL : JN_RENDER_FLAGS_WIREFRAME);
	if (Mivrel_running || IsColored()) {
		params->set_color(m_display_color);
	} else {
		color hud;
		gr_init_color(&hud, jumpnode_seam::hud_red, jumpnode_seam::hud_green, jumpnode_seam::hud_blue);
		params->set_color(hud);
	}
	return true;
}

void CJumpNode::Render(model_draw_list* scene, const vec3d* pos) const
{
	HCO_ASSERT(pos != nullptr);
	model_render_params params;
	if (pos == nullptr || scene == nullptr || !BuildRenderParams(&params)) {
		return;
	}
	model_render_queue(&params, scene, m_modelnum, &vm_identity_matrix, pos);
}

void CJumpNode::RenderImmediate(const vec3d* pos) const
{
	HCO_ASSERT(pos != nullptr);
	model_render_params params;
	if (pos == nullptr || !BuildRenderParams(&params)) {
		return;
	}
	model_render_immediate(&params, m_modelnum, &vm_identity_matrix, pos);
}

void CJumpNode::ReleaseModel()
{
	if (m_polymodel_instance_num >= 0) {
		model_delete_instance(m_polymodel_instance_num);
		m_polymodel_instance_num = -1;
	}
	if (m_modelnum >= 0) {
		model_unload(m_modelnum);
		m_modelnum = -1;
	}
}

void CJumpNode::ObjectDeleted()
{
	ReleaseModel();
	m_objnum = -1;
}

CJumpNode* jumpnode_get_by_name(const char* name)
{
	HCO_ASSERT(name != nullptr);
	if (name == nullptr) {
		return nullptr;
	}
	for (CJumpNode& node : Jump_nodes) {
		if (strcasecmp(node.GetName(), name) == 0) {
			return &node;
		}
	}
	return nullptr;
}

CJumpNode* jumpnode_get_by_objnum(int objnum)
{
	HCO_ASSERT(objnum > -1);
	if (objnum < 0) {
		return nullptr;
	}
	for (CJumpNode& node : Jump_nodes) {
		if (node.GetSCPObjectNumber() == objnum) {
			return &node;
		}
	}
	return nullptr;
}

CJumpNode* jumpnode_get_by_object(const object* objp)
{
	HCO_ASSERT(objp != nullptr);
	if (objp == nullptr) {
		return nullptr;
	}
	return jumpnode_get_by_objnum(static_cast<int>(objp - Objects));
}

CJumpNode* jumpnode_get_which_contains(const object* objp)
{
	HCO_ASSERT(objp != nullptr);
	if (objp == nullptr) {
		return nullptr;
	}
	for (CJumpNode& node : Jump_nodes) {
		const int objnum = node.GetSCPObjectNumber();
		if (node.GetModelNumber() < 0 || objnum < 0 || objnum >= MAX_OBJECTS) {
			continue;
		}
		if (vm_point_distance(&Objects[objnum].pos, &objp->pos) <= node.GetRadius()) {
			return &node;
		}
	}
	return nullptr;
}

void jumpnode_delete_object(object* objp)
{
	HCO_ASSERT(objp != nullptr);
	HCO_ASSERT(objp == nullptr || objp->type == OBJ_JUMP_NODE);
	if (objp == nullptr || objp->type != OBJ_JUMP_NODE) {
		return;
	}
	const int objnum = static_cast<int>(objp - Objects);
	CJumpNode* node = jumpnode_get_by_objnum(objnum);
	HCO_ASSERT_MSG(node != nullptr, "Jump node object %d does not correspond to a CJumpNode!", objnum);
	if (node != nullptr) {
		node->ObjectDeleted();
	}
}

void jumpnode_level_close()
{
	Jump_nodes.clear();
}

bool jump_node_layer_differs(const ZRK_string& layer, const ZRK_string& name)
{
	if (layer.empty()) {
		return false;
	}
	if (layer.size() != name.size()) {
		return true;
	}
	for (size_t i = 0; i < layer.size(); ++i) {
		const int a = std::tolower(static_cast<unsigned char>(layer[i]));
		const int b = std::tolower(static_cast<unsigned char>(name[i]));
		if (a != b) {
			return true;
		}
	}
	return false;
}

namespace {
// The object table runs the jump node's own deletion before it frees the slot.
const bool Jumpnode_delete_registered = [] {
	obj_set_delete_handler(OBJ_JUMP_NODE, [](object* objp) {
		jumpnode_delete_object(objp);
		return true;
	});
	return true;
}();
} // namespace
