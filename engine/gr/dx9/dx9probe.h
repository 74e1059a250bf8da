#pragma once
// The back end's slow look at the system, started early by the program.

// Starts measuring the video memory (the system's diagnostics report, which
// takes long) on a thread of its own; the first adapter list waits for it.
// Without this call the adapter list measures it itself.
void Dx9ProbeStart ();
