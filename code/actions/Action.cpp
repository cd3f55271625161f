#include "actions/Action.h"

namespace actions {

Action::~Action() = default;

} // namespace actions
