#pragma once
// The groundcover clusters' built-in programs and material blobs
// (data/grassprog.txt and data/grasskmat.txt, assembled at build time).

#include "engine/map/mapbuiltin.h"

// The blobs: still and wind, each plain and hazed (map flag bit 5).
enum : unsigned { ZONE_BLOB_STILL, ZONE_BLOB_STILL_HAZE, ZONE_BLOB_WIND, ZONE_BLOB_WIND_HAZE, ZONE_BLOBS };

MapBuiltinBlob ZoneClusterBlob (unsigned index);
// The program variant a device is probed with.
MapBuiltinCode ZoneProbePixelProgram ();
MapBuiltinCode ZoneProbeVertexProgram ();
