#pragma once
// Jump nodes: fixed points where ships enter or leave the mission through subspace. So far the
// least of them: the node records in mission order with their editor layer.

#include "globalincs/types.h"

class CJumpNode {
  public:
	CJumpNode() = default;

	const ZRK_string& GetLayer() const { return m_layer; }
	void SetLayer(ZRK_string layer) { m_layer = std::move(layer); }

  private:
	// The editor layer the node is on; nodes start on the default one.
	ZRK_string m_layer = "Default";
};

extern ZRK_vector<CJumpNode> Jump_nodes;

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
