#include "parse/sexp.h"

#include <cstring>

sexp_variable Sexp_variables[MAX_SEXP_VARIABLES];

bool lightshafts_override = false;

int sexp_variable_lookup(const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	for (int i = 0; i < MAX_SEXP_VARIABLES; ++i) {
		if ((Sexp_variables[i].type & SEXP_VARIABLE_SET) != 0 && strcmp(Sexp_variables[i].variable_name, name) == 0) {
			return i;
		}
	}
	return -1;
}

int sexp_variable_lookup(const ZRK_string& name)
{
	return sexp_variable_lookup(name.c_str());
}

void sexp_variables_reset()
{
	for (auto& variable : Sexp_variables) {
		variable = sexp_variable();
	}
}
