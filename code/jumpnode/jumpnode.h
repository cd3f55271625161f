#pragma once
// Jump nodes: fixed points where ships enter or leave the mission through subspace. Each node has
// a model (by default the wire-frame "subspacenode.brm"), a name that mission logic refers to, an
// optional display name, a colour and one OBJ_JUMP_NODE object slot that makes it pickable.

#include "globalincs/types.h"
#include "graphics/2d.h"
#include "math/vecmat.h"

class model_draw_list;
struct object;

constexpr int JN_CUSTOM_COLOR = 1 << 0;     // the colour differs from the default and is used in the game
constexpr int JN_NORMAL_MODEL = 1 << 1;     // drawn as a normal model, not as a wire frame
constexpr int JN_HIDDEN = 1 << 2;           // not drawn
constexpr int JN_CUSTOM_MODEL = 1 << 3;     // the model was set explicitly (saved with the mission)
constexpr int JN_HAS_DISPLAY_NAME = 1 << 4; // the display name is in use

// The model every node starts with.
constexpr const char* JN_DEFAULT_MODEL = "subspacenode.brm";

// Model-render flags of a node drawn as a normal model, and of the default wire-frame look.
constexpr uint64_t JN_RENDER_FLAGS_NORMAL = 0x400100;
constexpr uint64_t JN_RENDER_FLAGS_WIREFRAME = 0x4500381;

class CJumpNode {
  public:
	CJumpNode();
	// A node named "Jump Node %d" at the position, with the default model and its object.
	explicit CJumpNode(const vec3d* position);

	const char* GetName() const { return m_name; }
	// The display name while one is in use, else the name.
	const char* GetDisplayName() const;
	float GetRadius() const { return m_radius; }
	int GetModelNumber() const { return m_modelnum; }
	int GetPolymodelInstanceNum() const { return m_polymodel_instance_num; }
	int GetSCPObjectNumber() const { return m_objnum; }
	object* GetSCPObject() const;
	const color& GetColor() const { return m_display_color; }
	int GetFlags() const { return m_flags; }
	bool IsHidden() const { return (m_flags & JN_HIDDEN) != 0; }
	bool IsColored() const { return (m_flags & JN_CUSTOM_COLOR) != 0; }
	bool IsSpecialModel() const { return (m_flags & JN_CUSTOM_MODEL) != 0; }
	bool HasDisplayName() const { return (m_flags & JN_HAS_DISPLAY_NAME) != 0; }

	// Renaming derives the display name from the text before a '#', if any.
	void SetName(const char* new_name);
	void SetDisplayName(const char* new_display_name);
	// Keeps the old model when the new one cannot be loaded.
	void SetModel(const char* model_name, bool show_polys = false);
	// Each component clamped to 0..255.
	void SetDisplayColor(int r, int g, int b, int alpha = 255);
	void SetVisibility(bool enabled);
	// Sets or clears the hidden flag alone, as the mission reader does.
	void SetHiddenFlag(bool hidden);

	const ZRK_string& GetLayer() const { return m_layer; }
	void SetLayer(ZRK_string layer) { m_layer = std::move(layer); }

	// Queues the model into the draw list; nothing for a hidden node or one without a model.
	void Render(model_draw_list* scene, const vec3d* pos) const;
	void RenderImmediate(const vec3d* pos) const;

	// Deletes the model instance and releases the model; both become -1.
	void ReleaseModel();
	// What deleting the node's object leaves behind: no model and no object.
	void ObjectDeleted();

  private:
	bool BuildRenderParams(class model_render_params* params) const;

	char m_name[NAME_LENGTH];
	char m_display[NAME_LENGTH];
	float m_radius = 0.0f;
	int m_modelnum = -1;
	int m_objnum = -1;
	int m_polymodel_instance_num = -1;
	int m_flags = 0;
	color m_display_color;
	// The editor layer the node is on; nodes start on the default one.
	ZRK_string m_layer = "Default";
};

extern ZRK_vector<CJumpNode> Jump_nodes;

// Seams for neighbours not built yet: the player's HUD colour (the HUD configuration issue fills
// it) and the player's current target object (the AI issue replaces it with Player_ai's target).
namespace jumpnode_seam {
extern int hud_red;
extern int hud_green;
extern int hud_blue;
extern int player_target_objnum;
} // namespace jumpnode_seam

CJumpNode* jumpnode_get_by_name(const char* name);
CJumpNode* jumpnode_get_by_objnum(int objnum);
CJumpNode* jumpnode_get_by_object(const object* objp);
// The first node with a model whose sphere (radius included) holds the object's position.
CJumpNode* jumpnode_get_which_contains(const object* objp);
// What deleting an OBJ_JUMP_NODE object does to its node: the record stays in Jump_nodes for the
// caller to remove.
void jumpnode_delete_object(object* objp);
// Forgets every node; objects and models go with their own tables at mission close.
void jumpnode_level_close();

// Whether a node of the range lies on a layer other than the named one (letter case ignored); an
// empty layer name counts as that layer.
template <typename Iterator>
bool jump_node_on_named_layer(Iterator first, Iterator last, const ZRK_string& name);

bool jump_node_layer_differs(const ZRK_string& layer, const ZRK_string& name);

template <typename Iterator>
bool jump_node_on_named_layer(Iterator first, Iterator last, const ZRK_string& name)
{
	for (; first != last; ++first) {
		if (jump_node_layer_differs(first->GetLayer(), name)) {
			return true;
		}
	}
	return false;
}
