#pragma once
// The cinematic client's state. Stand-in until the cinematic client is built:
// calls are recorded in the stand-in call log.

// Ends a running cinematic and forgets the queued ones (leaving a game).
void CineCliReset ();
