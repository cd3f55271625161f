#pragma once
// A HUD gauge owned by whoever holds the entry (a ship class's own gauge set), with the function
// that clones it, so that copying the owner copies every gauge. The gauges themselves and the
// gauge table reader that makes them come with the HUD gauges issue.

#include <functional>
#include <memory>

// Base of every HUD gauge; the HUD gauges issue gives it its members.
class HudGauge {
  public:
	virtual ~HudGauge() = default;
};

struct hud_gauge_entry {
	using clone_function = std::function<std::unique_ptr<HudGauge>(const HudGauge&)>;

	hud_gauge_entry() = default;
	hud_gauge_entry(std::unique_ptr<HudGauge> gauge_in, clone_function clone_in)
		: gauge(std::move(gauge_in)), clone(std::move(clone_in))
	{
	}
	// A copy holds a clone of the gauge; without a gauge or a clone function it holds none.
	hud_gauge_entry(const hud_gauge_entry& other)
		: gauge(other.gauge && other.clone ? other.clone(*other.gauge) : nullptr), clone(other.clone)
	{
	}
	hud_gauge_entry(hud_gauge_entry&&) noexcept = default;
	hud_gauge_entry& operator=(const hud_gauge_entry& other)
	{
		if (this != &other) {
			hud_gauge_entry copy(other);
			*this = std::move(copy);
		}
		return *this;
	}
	hud_gauge_entry& operator=(hud_gauge_entry&&) noexcept = default;

	std::unique_ptr<HudGauge> gauge;
	clone_function clone;
};
