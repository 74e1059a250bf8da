#pragma once
// Models: the model cache and its switches. Stand-in until the model module is
// built: calls are recorded in the stand-in call log.

// Keeps unused model data cached after its last instance goes.
void ModelSetKeepUnused (bool keep);
// Counters: while above 0 instances draw in full / at level of detail 1.
void ModelDisableImpostors (bool enable);
void ModelForceFullLod (bool enable);
// Destroys the cached unused model data and releases the texture tables.
void ModelShutdown ();
