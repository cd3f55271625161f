#pragma once
// The kinds of shader uniform block that per-frame uniform memory feeds. The renderers bind each
// kind to the shader block named beside it; the screen record's bind_uniform_buffer takes one.

enum class uniform_block_type : int {
	Lights = 0,               // "lightData"
	ModelData = 1,            // "modelData"
	NanoVGData = 2,           // "NanoVGUniformData"
	DecalInfo = 3,            // "decalInfoData"
	DecalGlobals = 4,         // "decalGlobalData"
	DeferredGlobals = 5,      // "globalDeferredData"
	Matrices = 6,             // "matrixData"
	MovieData = 7,            // "movieData"
	GenericData = 8,          // "genericData"
	ShadowMapData = 9,        // "shadowMapData"
	ShadowCascadeParams = 10, // "shadowCascadeParams"

	NUM_UNIFORM_BLOCK_TYPES = 11
};
