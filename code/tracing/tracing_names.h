#pragma once
// The categories and counters that the engine defines at start-up, in the order of their ids.
// Each entry names the object (in namespace tracing) and its text; categories also say whether
// their scopes take GPU timestamps. Scripts add further categories at run time.

#define TRACING_COUNTERS_FIRST(X) \
	X(NumObjects, "NumObjects") \
	X(NumObjectsRend, "NumObjectsRend") \
	X(NumShipArrivals, "NumShipArrivals") \
	X(NumShipDepartures, "NumShipDepartures") \
	X(NumShipsRend, "NumShipsRend") \
	X(NumShips, "NumShips") \
	X(NumWeaponsRend, "NumWeaponsRend") \
	X(NumWeapons, "NumWeapons") \
	X(NumPropsRend, "NumPropsRend") \
	X(NumBitmapPage, "NumBitmapPage") \
	X(SizeBitmapPage, "SizeBitmapPage") \
	X(NumRotations, "NumRotations") \
	X(NumFVI, "NumFVI") \
	X(FontChars, "FontChars") \
	X(NumFireballsRend, "NumFireballsRend") \
	X(NumFireballs, "NumFireballs") \
	X(NumSoundsStarted, "NumSoundsStarted") \
	X(NumSoundsLoaded, "NumSoundsLoaded") \
	X(Num3DSoundsStarted, "Num3DSoundsStarted") \
	X(Num3DSoundsLoaded, "Num3DSoundsLoaded") \
	X(SoundChannels, "SoundChannels") \
	X(NumModelsRend, "NumModelsRend") \
	X(NumHiModelsRend, "NumHiModelsRend") \
	X(NumMedModelsRend, "NumMedModelsRend") \
	X(NumLowModelsRend, "NumLowModelsRend") \
	X(NumANIPlayed, "NumANIPlayed")

#define TRACING_CATEGORIES(X) \
	X(LuaOnFrame, "LUA On Frame", true) \
	X(LuaHooks, "LUA hooks", true) \
	X(DrawSceneTexture, "Draw scene texture", true) \
	X(UpdateDistortion, "Update distortion", true) \
	X(SceneTextureBegin, "Scene texture begin", true) \
	X(SceneTextureEnd, "Scene texture end", true) \
	X(Tonemapping, "Tonemapping", true) \
	X(Bloom, "Bloom", true) \
	X(BloomBrightPass, "Bloom bright pass", true) \
	X(BloomIterationStep, "Bloom iteration step", true) \
	X(BloomCompositeStep, "Bloom composite step", true) \
	X(Fxaa, "FXAA", true) \
	X(Smaa, "SMAA", true) \
	X(SmaaEdgeDetection, "SMAA Edge Detection", true) \
	X(SmaaCalculateBlendingWeights, "SMAA Calculate BLending Weights", true) \
	X(SmaaNeighborhoodBlending, "SMAA Neighborhood Blending", true) \
	X(SmaaResolve, "SMAA Resolve", true) \
	X(Lightshafts, "Lightshafts", true) \
	X(DrawPostEffects, "Draw post effects", true) \
	X(RenderBatchItem, "Render batch item", true) \
	X(RenderBatchBuffer, "Render batch buffer", true) \
	X(LoadBatchingBuffers, "Load batching buffers", true) \
	X(SortColliders, "Sort Colliders", false) \
	X(FindOverlapColliders, "Find overlap colliders", false) \
	X(CollidePair, "Collide Pair", false) \
	X(RetimeCollisionCache, "Retime Collision Cache", false) \
	X(WeaponPostMove, "Weapon post move", false) \
	X(ShipPostMove, "Ship post move", false) \
	X(FireballPostMove, "Fireball post move", false) \
	X(DebrisPostMove, "Debris post move", false) \
	X(AsteroidPostMove, "Asteroid post move", false) \
	X(PreMove, "Pre Move", false) \
	X(Physics, "Physics", false) \
	X(PostMove, "Post Move", false) \
	X(CollisionDetection, "Collision Detection", false) \
	X(RenderBuffer, "Render Buffer", true) \
	X(QueueRender, "Queue Render", false) \
	X(BuildModelUniforms, "Build Model Uniforms", false) \
	X(UploadModelUniforms, "Upload Model Uniforms", true) \
	X(SubmitDraws, "Submit Draws", true) \
	X(ApplyLights, "Apply Lights", true) \
	X(DrawEffects, "Draw Effects", true) \
	X(SetupNebula, "Setup Nebula", true) \
	X(DrawPoofs, "Draw Poofs", true) \
	X(DrawStars, "Draw Stars", true) \
	X(DrawShields, "Draw Shields", true) \
	X(DrawBeams, "Draw Beams", true) \
	X(DrawStarfield, "Draw Starfield", true) \
	X(DrawMotionDebris, "Draw Motion debris", true) \
	X(DrawBackground, "Draw Background", true) \
	X(DrawSuns, "Draw Suns", true) \
	X(DrawBitmaps, "Draw Bitmaps", true) \
	X(ProcessSunspots, "Process Sunspots", true) \
	X(RepeatingEvents, "Repeating events", false) \
	X(NonrepeatingEvents, "Nonrepeating events", false) \
	X(RenderParticles, "Render particles", true) \
	X(MoveParticles, "Move particles", false) \
	X(EnvironmentMapping, "Environment Mapping", true) \
	X(BuildShadowMap, "Build Shadow Map", true) \
	X(RenderScene, "Render scene", true) \
	X(RenderTrails, "Render trails", true) \
	X(MoveObjects, "Move Objects", false) \
	X(ProcessParticleEffects, "Process particle effects", false) \
	X(TrailsMoveAll, "Trails move all", false) \
	X(Simulation, "Simulation", false) \
	X(RenderFrame, "Render frame", true) \
	X(RenderHud, "Render HUD", true) \
	X(RenderHudScriptingHook, "Render HUD Scripting Hook", true) \
	X(RenderHudGauge, "Render HUD Gauge", true) \
	X(RenderTargetBracket, "Render Target bracket", true) \
	X(RenderNavBracket, "Render Nav bracket", true) \
	X(MainFrame, "Main Frame", true) \
	X(PageFlip, "Page flip", true) \
	X(Volumetrics, "Volumetrics", true) \
	X(NanoVGFlushFrame, "NanoVG flush frame", true) \
	X(NanoVGDrawFill, "NanoVG Draw fill", true) \
	X(NanoVGDrawConvexFill, "NanoVG Draw convex fill", true) \
	X(NanoVGDrawStroke, "NanoVG Draw stroke", true) \
	X(NanoVGDrawTriangles, "NanoVG Draw Triangles", true) \
	X(LineDrawListFlush, "Line draw list flush", true) \
	X(CutsceneStep, "Cutscene step", true) \
	X(DrawCutsceneFrame, "Draw cutscene frame", true) \
	X(ProcessDecoderData, "Process decoder data", false) \
	X(ProcessVideoData, "Process video data", true) \
	X(ProcessAudioData, "Process audio data", false) \
	X(FFmpegDecodeVideo, "FFmpeg decode video", false) \
	X(FFmpegDecodeAudio, "FFmpeg decode audio", false) \
	X(RocketCompileGeometry, "Rocket compile geometry", true) \
	X(RocketRenderCompiledGeometry, "Rocket render compiled geometry", true) \
	X(RocketLoadTexture, "Rocket load texture", true) \
	X(RocketGenerateTexture, "Rocket generate texture", true) \
	X(RocketRenderGeometry, "Rocket render geometry", true) \
	X(LoadMission, "Load mission", false) \
	X(MissionLoadPostProcessing, "Mission load post processing", false) \
	X(LoadModelFile, "Load model file", false) \
	X(ReadModelFile, "Read model file", false) \
	X(CreateModelVertexBuffers, "Create model vertex buffers", false) \
	X(ParseAllBspTrees, "Parse all BSP trees", false) \
	X(ParseBspTree, "Parse BSP tree", false) \
	X(ModelConfigureVertexBuffers, "Model configure vertex buffers", false) \
	X(ModelCreateTransparencyBuffer, "Model create transparency buffer", false) \
	X(ModelCreateDetailIndexBuffers, "Model create detail index buffers", false) \
	X(PreloadMissionSounds, "Preload mission sounds", false) \
	X(LoadSound, "Load Sound", false) \
	X(LevelPageIn, "Level page in", false) \
	X(FinishPageIn, "Finish page in", false) \
	X(PageInSingleBitmap, "Page in single bitmap", false) \
	X(ShipPageIn, "Ship page in", false) \
	X(WeaponPageIn, "Weapon page in", false) \
	X(RenderAllDecals, "Render all decals", true) \
	X(RenderSingleDecal, "Render single decal", true) \
	X(GpuHeapAllocate, "GPU heap allocate", false) \
	X(GpuHeapDeallocate, "GPU heap deallocate", false) \
	X(StepOneProgram, "Step one program", false)

#define TRACING_COUNTERS_LAST(X) \
	X(NumSmallDebrisRend, "NumSmallDebrisRend") \
	X(NumHullDebrisRend, "NumHullDebrisRend") \
	X(NumSmallDebris, "NumSmallDebris") \
	X(NumHullDebris, "NumHullDebris") \
	X(NumPairs, "NumPairs") \
	X(NumPairsChecked, "NumPairsChecked") \
	X(ShipHits, "ShipHits") \
	X(ShipNumDied, "ShipNumDied") \
	X(RunningPrograms, "RunningPrograms") \
	X(NumShieldRend, "NumShieldRend") \
	X(NumShieldHits, "NumShieldHits")
