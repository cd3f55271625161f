#pragma once
// Texts that mission logic shows (subtitles, messages) may name mission variables and containers;
// these replace the references by their values.

#include "globalincs/types.h"

// Each "$"-prefixed name of an in-use mission variable becomes its value; true when anything was
// replaced. The least form replaces nothing until the S-expression language issue fills it.
bool sexp_replace_variable_refs_in_text(ZRK_string& text);
// Each container reference becomes its value. The least form replaces nothing until the
// S-expression language issue fills it.
void sexp_container_replace_refs_in_text(ZRK_string& text);
