#pragma once
// State of the joystick layer shared by its source files; nothing outside code/io includes this.

#include "io/joystick.h"

#include "osapi/dialogs.h"

namespace io {
namespace joystick {
namespace internal {

// Every device in discovery order; entries stay (disconnected) until enumeration or shutdown.
ZRK_vector<std::unique_ptr<Joystick>>& devices();
// The player slots, indexed by controller id; they never own their joystick.
Joystick*& slot(short cid);

// The timer's milliseconds: the down time of a press.
int now_ms();

// Run as the layer starts: fills the slots from the saved choice.
void assign_at_startup();
// A device came (back): offer it to the first slot whose saved choice names it.
void assign_on_connection(Joystick* joystick);

} // namespace internal
} // namespace joystick
} // namespace io

// A failed index check is a coding or driver error: reported in the fast-debug configuration, after
// which the caller ignores the request.
#ifdef HCO_DEBUG
#define JOYSTICK_ASSERTION_FAILED(expression, ...) dialogs_report_assertion(expression, LOCATION, __VA_ARGS__)
#else
#define JOYSTICK_ASSERTION_FAILED(expression, ...) ((void)0)
#endif
