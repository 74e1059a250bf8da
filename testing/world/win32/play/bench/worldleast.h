#pragma once
// The least Direct3D 9 program (dx9_firstframe_bench) run beside the client
// on the same display, in a window of the client's size, while the client's
// window is minimised so that the two do not share the processors.

// From the test's thread: minimises the client's window, runs the least
// program for the given seconds and prints its line and the frames and
// cores of the minimised client over the same span, then restores the
// window and waits for it to draw again. The least program's processor time
// a frame in milliseconds, 0 when it could not be run.
double WorldLeastFrameMs (unsigned seconds);

// The processor time this process has used, in seconds.
double WorldLeastProcessSeconds ();

// Processor seconds of this process's threads by who runs them: Mesa's
// drawing threads, Wine's command-stream worker and the rest (the client and
// Wine's own). Read from Linux's thread records through Wine's drive of the
// root; not read (read false) anywhere else.
struct WorldThreadSeconds {
    bool   read   = false;
    double mesa   = 0;
    double worker = 0;
    double rest   = 0;
};
WorldThreadSeconds WorldLeastThreadSeconds ();

// Prints what each kind of thread spent between two readings, in
// milliseconds a frame and cores; nothing when either was not read.
void WorldLeastPrintThreads (const char what[], const WorldThreadSeconds & from, const WorldThreadSeconds & to,
                             unsigned frames, double wallSeconds);
