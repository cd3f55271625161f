#include "popup/popup.h"

int Popup_running_count = 0;

bool popup_running()
{
	return Popup_running_count > 0;
}
