#pragma once
// One running instance per product title.

// True when another instance with this title runs: its window (class name
// beginning "Kellomar", the same title) is brought forward. Waits up to 60 s
// for the other instance to show its window or to end; timedOut is set when
// it neither did nor could be checked. The first instance keeps its claim
// for the life of the process.
bool SingleInstanceCheck (const wchar_t title[], bool * timedOut);
