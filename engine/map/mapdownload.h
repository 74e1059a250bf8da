#pragma once
// The expanders the download layer calls for the files whose readers are the
// engine's: pictures, maps, models and terrain textures. The program
// registers them (DownloadBloatRegister) before its first download.

#include "net/filecli/dnbloat.h"

const DownloadBloatExpanders & MapDownloadExpanders ();
