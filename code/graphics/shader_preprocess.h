#pragma once
// Shader sources: loading a stage's source by name (a loose file in data\effects when the game
// settings allow external shaders, else the built-in copy) and resolving the engine's own
// directives before the renderer compiles it. A renderer runs, per stage, shader_load_source, then
// handle_includes, then handle_predefines, and puts its define header in front of the result.
//
// Directives, each on a line of its own:
//   #include "name"                               the named source, with #line markers around it
//   #conditional_include +"CAPABILITY" "name"     only when the renderer has the capability
//   #conditional_include -"CAPABILITY" "name"     only when it lacks it
//   #predefine NAME pattern with one %s           a macro for the lines below
//   #prereplace NAME argument                     the pattern with %s replaced by the argument

#include "globalincs/types.h"

// "$Enable External Shaders:" of the game settings: loose shader files may replace the built-in ones.
extern bool& Use_external_shaders;
// The far plane, the game settings' maximum draw distance; every source gets it as GLOBAL_FAR_Z.
extern float& Global_far_z;

// The text of the named source; empty (logged) when a built-in entry has no contents. A name that no
// built-in file has is a fatal error.
ZRK_string shader_load_source(const ZRK_string& filename);

// The source with every include and matching conditional include replaced by the included text.
// Malformed directives, unknown capabilities and cyclic includes are fatal errors; should the
// program go on after one, the offending line is dropped.
ZRK_string handle_includes(const ZRK_string& filename, const ZRK_string& source);

// "#define GLOBAL_FAR_Z <far>\n" followed by the source with its predefine lines emptied and each
// prereplace line replaced by its macro's pattern. Malformed lines are fatal errors; should the
// program go on after one, the line is left empty.
ZRK_string handle_predefines(const ZRK_string& filename, const ZRK_string& source);
