#pragma once
// The preference blobs in this build: the state they read and write, reset
// to defaults.

#include "client/pref/pref_local.h"

void FuzzPrefReset ();
