#include "localization/localize.h"

int Lcl_is_polish = 0;
