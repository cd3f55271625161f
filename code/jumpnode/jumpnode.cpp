#include "jumpnode/jumpnode.h"

#include <cctype>

ZRK_vector<CJumpNode> Jump_nodes;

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
