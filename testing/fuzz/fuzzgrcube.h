#pragma once
// Cube textures without a graphics core: each is counted while it lives.

// The cube textures alive.
unsigned FuzzGrCubeCount ();
