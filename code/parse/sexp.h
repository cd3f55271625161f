#pragma once
// Mission logic as S-expressions. So far only the mission variables and their look-up by name,
// which the table and mission readers use for values written as "@name", and the switches that
// operators leave for the renderer.

#include "globalincs/types.h"

// Texts of S-expression atoms and variables: 31 characters and the terminator.
constexpr int TOKEN_LENGTH = 32;

constexpr int MAX_SEXP_VARIABLES = 250;

// Bits of sexp_variable::type.
constexpr int SEXP_VARIABLE_NUMBER = 0x00000010;
constexpr int SEXP_VARIABLE_STRING = 0x00000020;
// A free slot: the whole type equals this value.
constexpr int SEXP_VARIABLE_NOT_USED = 0x00000080;
constexpr int SEXP_VARIABLE_SET = 0x00000100;

struct sexp_variable {
	int type = SEXP_VARIABLE_NOT_USED;
	char text[TOKEN_LENGTH] = "";
	char variable_name[TOKEN_LENGTH] = "";
};

extern sexp_variable Sexp_variables[MAX_SEXP_VARIABLES];

// Index of the variable in use with exactly that name, or -1.
int sexp_variable_lookup(const char* name);
int sexp_variable_lookup(const ZRK_string& name);

// Frees every variable slot.
void sexp_variables_reset();

// Set by "set-lightshafts-override": true hides light shafts for the rest of the mission whatever
// the user chose. Cleared when the next mission loads.
extern bool lightshafts_override;
