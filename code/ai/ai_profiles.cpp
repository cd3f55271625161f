#include "ai/ai_profiles.h"

ZRK_vector<ai_profile_t> Ai_profiles;
int Ai_profile_current = -1;

const ai_profile_t& ai_profile_current()
{
	static const ai_profile_t defaults;
	if (Ai_profile_current >= 0 && static_cast<size_t>(Ai_profile_current) < Ai_profiles.size()) {
		return Ai_profiles[static_cast<size_t>(Ai_profile_current)];
	}
	return defaults;
}
