#pragma once
// Driver sources: game values (speed, stick input, energy settings, a random constant) that a
// driver reads at every play step of an animation, and the animation properties it writes.

#include <functional>
#include <optional>

struct polymodel_instance;

namespace animation {

using DriverSource = std::function<float(polymodel_instance*)>;

// Each reads one source name at the parse cursor; an empty function when no name of its set
// matches. The object set tries the global names first, the ship set the object names.
DriverSource parseGlobalDriverSource();
DriverSource parseObjectDriverSource();
DriverSource parseShipDriverSource();

enum class ModelAnimationPropertyDriverTarget : int { Speed = 0, Time = 1 };
// "Speed" or "Time" after "+Target:"; nothing for any other word (the rest of the line is passed).
std::optional<ModelAnimationPropertyDriverTarget> parseDriverTarget();

} // namespace animation
