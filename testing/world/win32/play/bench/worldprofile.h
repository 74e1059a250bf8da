#pragma once
// Where a frame's time goes on the real device: every clear, draw and
// present of a few frames waited for one by one, with the pixels each draw
// wrote (an occlusion query) and the time until the device had finished it.
// Run with Direct3D on the calling thread and Mesa on one thread (the tests'
// Wine settings), so that the wait is the processor time of that call.

// From the test's thread: profiles the client's next frames and prints, for
// the page, the frame's clears, draws and present with their average pixels
// and time, the costliest first. Nothing when no device exists.
void WorldProfileFrames (const char page[], unsigned frames);
