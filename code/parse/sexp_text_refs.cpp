#include "parse/sexp_text_refs.h"

bool sexp_replace_variable_refs_in_text(ZRK_string& /*text*/)
{
	return false;
}

void sexp_container_replace_refs_in_text(ZRK_string& /*text*/) {}
