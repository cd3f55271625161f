#pragma once
// Modal popups of the classic interface. Only whether one runs exists yet: the end of frame leaves
// the "On Frame" scripts alone while a popup has the screen.

// Raised while a modal popup runs; the popup code keeps it.
extern int Popup_running_count;

bool popup_running();
