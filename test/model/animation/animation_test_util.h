#pragma once
// Helpers of the animation tests: a segment that records what its animation asks of it, and a
// model instance that needs no model.

#include "model/animation/modelanimation.h"
#include "model/model.h"

#include <cmath>
#include <ostream>
#include <tuple>
#include <vector>

namespace test {

// A leaf of fixed duration that records its calls.
class SpySegment : public animation::ModelAnimationSegment {
  public:
	struct Window {
		float from;
		float to;
		animation::AnimationDirection direction;
		bool operator==(const Window& other) const
		{
			return std::abs(from - other.from) < 1e-5f && std::abs(to - other.to) < 1e-5f && direction == other.direction;
		}
	};

	explicit SpySegment(float duration) : m_duration(duration) {}
	ModelAnimationSegment* clone() const override { return new SpySegment(*this); }
	void prepare(animation::SubmodelStateBuffer&, animation::SubmodelStateBuffer&, polymodel_instance* pmi) override
	{
		m_durations[pmi->id] = m_duration;
		++prepared;
	}
	void computeState(animation::SubmodelStateBuffer&, float time, int) override { computed.push_back(time); }
	void fireEvents(animation::SubmodelStateBuffer&, float from, float to, animation::AnimationDirection direction,
		int) override
	{
		windows.push_back({from, to, direction});
	}
	void halt(int) override { ++halted; }

	float m_duration;
	int prepared = 0;
	int halted = 0;
	std::vector<float> computed;
	std::vector<Window> windows;
};

inline std::ostream& operator<<(std::ostream& out, const SpySegment::Window& w)
{
	return out << "[" << w.from << ", " << w.to << "] " << static_cast<int>(w.direction);
}

// An instance with an id and no model behind it.
inline polymodel_instance bare_instance(int id)
{
	polymodel_instance pmi;
	pmi.id = id;
	return pmi;
}

} // namespace test
