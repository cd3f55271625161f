// The model shader's variant flags, shared by the engine's code and the model shaders. Define
// exactly one usage mode before taking this file in:
//   MODEL_SDR_FLAG_MODE_CPP        each flag an integer constant of the engine
//   MODEL_SDR_FLAG_MODE_CPP_ARRAY  each flag a row of the engine's shader flag table
//   MODEL_SDR_FLAG_MODE_GLSL       each flag a GLSL constant
// SDR_FLAG(name, value, geoshader): a geoshader flag is compile-time only; the shaders test it with
// preprocessor defines, so it has no GLSL constant.

#if defined(MODEL_SDR_FLAG_MODE_CPP)
#define SDR_FLAG(name, value, geoshader) constexpr int name = value;
#elif defined(MODEL_SDR_FLAG_MODE_CPP_ARRAY)
#define SDR_FLAG(name, value, geoshader) {SDR_TYPE_MODEL, geoshader, value, #name, {}, #name},
#elif defined(MODEL_SDR_FLAG_MODE_GLSL)
#define SDR_FLAG(name, value, geoshader) const int name = value;
#else
#error Make sure to properly define the usage mode for this file!
#endif

SDR_FLAG(MODEL_SDR_FLAG_LIGHT, (1 << 0), false)
SDR_FLAG(MODEL_SDR_FLAG_DEFERRED, (1 << 1), false)
SDR_FLAG(MODEL_SDR_FLAG_HDR, (1 << 2), false)
SDR_FLAG(MODEL_SDR_FLAG_DIFFUSE, (1 << 3), false)
SDR_FLAG(MODEL_SDR_FLAG_GLOW, (1 << 4), false)
SDR_FLAG(MODEL_SDR_FLAG_SPEC, (1 << 5), false)
SDR_FLAG(MODEL_SDR_FLAG_NORMAL, (1 << 6), false)
SDR_FLAG(MODEL_SDR_FLAG_AMBIENT, (1 << 7), false)
SDR_FLAG(MODEL_SDR_FLAG_MISC, (1 << 8), false)
SDR_FLAG(MODEL_SDR_FLAG_TEAMCOLOR, (1 << 9), false)
SDR_FLAG(MODEL_SDR_FLAG_FOG, (1 << 10), false)
SDR_FLAG(MODEL_SDR_FLAG_TRANSFORM, (1 << 11), false)
SDR_FLAG(MODEL_SDR_FLAG_SHADOWS, (1 << 12), false)
SDR_FLAG(MODEL_SDR_FLAG_THRUSTER, (1 << 13), false)
SDR_FLAG(MODEL_SDR_FLAG_ALPHA_MULT, (1 << 14), false)

#ifndef MODEL_SDR_FLAG_MODE_GLSL
SDR_FLAG(MODEL_SDR_FLAG_THICK_OUTLINES, (1 << 16), true)
SDR_FLAG(MODEL_SDR_FLAG_RT_SHADOWS, (1 << 17), true)
#endif

#undef SDR_FLAG
