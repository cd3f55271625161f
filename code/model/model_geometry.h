#pragma once
// Whether the model code may free a submodel's own vertex list once the renderer's buffers are
// built. Particle volumes that sample model surfaces switch it off, so the vertices stay.

extern bool Model_release_geometry;
