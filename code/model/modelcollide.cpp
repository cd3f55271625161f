// Model collision. The collision trees are made when a model loads, one per submodel; what fills
// them from the submodel's BSP data comes with the collision queries that walk them.

#include "model/model_internal.h"

void model_collide_parse_bsp(bsp_collision_tree* tree, const ubyte* bsp_data, int bsp_data_size, int version)
{
	(void)bsp_data;
	(void)bsp_data_size;
	(void)version;
	if (tree == nullptr) {
		return;
	}
	// Until the collision queries exist a tree stays empty: nothing walks it.
	tree->node_list.clear();
	tree->leaf_list.clear();
	tree->vert_list.clear();
	tree->point_list.clear();
	tree->poly_center.clear();
}
