#pragma once
// The event loop as the file client, a floor below, uses it: the program
// registers it (FileCliRegisterEvents) before FileCliStart.

#include "net/filecli/filecli.h"

const FileCliEvents & EventFileCliHooks ();
