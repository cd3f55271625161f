#include "starfield/supernova.h"

int Supernova_status = 0;

int supernova_status()
{
	return Supernova_status;
}
