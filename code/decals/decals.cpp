#include "decals/decals.h"

namespace decals {

ZRK_vector<creation_info> Decal_requests;

void add_decal(const creation_info& info)
{
	Decal_requests.push_back(info);
}

void clear_requests()
{
	Decal_requests.clear();
}

} // namespace decals
