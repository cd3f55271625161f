#pragma once
// The renderer-independent description of the shader programs the renderers compile: one shader
// type per program, each compiled in variants selected by a word of flags.

// A 32-bit value; the renderers cache one compiled program per type and flag word.
enum shader_type : int;
