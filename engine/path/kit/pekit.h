#pragma once
// The interface of the path-finding kit library ("PathEngine.dll"): its
// ordinal 1 export returns the root object, and every object the wrapper
// uses is one of the interfaces below. Positions are integers; cell -1 is
// off the mesh.

#include <cstdint>

struct PeKitPosition {
    int32_t x;
    int32_t y;
    int32_t cell;
};

class PeKitErrorHandler {
public:
    // Nonzero stops the operation that reports; 0 lets it go on.
    virtual int Error (const char type[], const char description[]) = 0;

protected:
    ~PeKitErrorHandler () = default;
};

class PeKitShape {
protected:
    ~PeKitShape () = default;
};

class PeKitPath {
public:
    virtual unsigned              Size () const      = 0;
    virtual const PeKitPosition * Positions () const = 0;
    virtual void                  Release ()         = 0;

protected:
    ~PeKitPath () = default;
};

class PeKitCollision {
public:
    // The blocking edge from a to b.
    virtual void BlockingEdge (int32_t a[2], int32_t b[2]) const = 0;
    virtual void Release ()                                      = 0;

protected:
    ~PeKitCollision () = default;
};

class PeKitMesh {
public:
    // The position below (x, y) searching down from height z; cell -1 when none.
    virtual PeKitPosition    Locate (int32_t x, int32_t y, int32_t z) const                                   = 0;
    virtual float            Height (const PeKitPosition & position) const                                   = 0;
    virtual void             PreprocessCollision (PeKitShape * shape)                                        = 0;
    virtual void             PreprocessPathfinding (PeKitShape * shape)                                      = 0;
    // Null when the shape moves from 'from' to (x, y) unblocked.
    virtual PeKitCollision * FirstCollision (PeKitShape * shape, const PeKitPosition & from, int32_t x, int32_t y) = 0;
    // Null when there is no path.
    virtual PeKitPath *      ShortestPath (PeKitShape * shape, const PeKitPosition & from, const PeKitPosition & to) = 0;

protected:
    ~PeKitMesh () = default;
};

class PeKitRoot {
public:
    virtual PeKitShape * NewShape (unsigned vertexCount, const int32_t coordinates[]) = 0;
    // Null (reported to the error handler) when the data are no mesh of the format.
    virtual PeKitMesh *  LoadMesh (const char format[], const void * data, unsigned bytes, const char * const options[]) = 0;
    virtual void         ReleaseAll ()                                                                        = 0;

protected:
    ~PeKitRoot () = default;
};

using PeKitEntry = PeKitRoot * (*)(PeKitErrorHandler * handler);
