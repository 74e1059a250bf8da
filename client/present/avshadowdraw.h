#pragma once
// Drawing a real shadow: the model seen from the sun as a flat silhouette,
// rendered into one shared target and copied from there into the shadow's
// own texture, which its ground overlay shows.

#include "engine/gr/gr.h"
#include "engine/model/modelinst.h"

// The rectangle the silhouette needs: it grows at once, with a margin, and
// shrinks to what was seen only after a long quiet spell.
struct AvShadowExtent {
    float    half    = 0;  // half width across the sun
    float    length  = 0;  // height of the model, laid along the sun
    unsigned frames  = 0;  // since the last resize
    float    largestHalf   = 0;
    float    largestLength = 0;
};

// The model's scaled bound cylinder (axis 0).
void     AvShadowModelBound (HModel model, float * radius, float * height);
// The sun's elevation from the map's light, kept within the angles a
// shadow can be drawn for.
void     AvShadowSunInit ();
// Advances the model by seconds into the scratch list and fits the extent
// to it; true when the rectangle changed.
bool     AvShadowMeasure (HModel model, const MathVec3 & position, float seconds, AvShadowExtent * extent);
// The shared target and the quad that copies it, made while real shadows
// may be drawn.
void     AvShadowTargetMake ();
void     AvShadowTargetRelease ();
bool     AvShadowTargetExists ();
// Draws the measured list, the model's feet at the position, into the
// shared target and copies that into the texture.
void     AvShadowRender (const MathVec3 & position, const AvShadowExtent & extent, HGrTexture texture);
// The overlay's rectangle around the position, stretched away from the sun.
MathRect AvShadowOverlayRect (const AvShadowExtent & extent);
