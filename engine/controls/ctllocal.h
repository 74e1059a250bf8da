#pragma once
// What the controls of this folder share.

#include "engine/frame/frdraw.h"
#include "engine/gr/grbuild.h"
#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

// An assertion reported under the name of what it checks.
#define CTL_ASSERT_NAMED(expr, name) ((expr) ? (void) 0 : ErrorAssert(name, __FILE__, __LINE__))

// Every content layer.
constexpr uint32_t CTL_LAYERS_ALL = (1u << FRAME_CONTENT_LAYERS) - 1;
// Notified to the parent after every click.
constexpr unsigned CTL_NOTIFY_CLICKED = FRAME_NOTIFY_EX;

// The controls' default look: a flat quad of one colour.
inline void CtlDrawSolid (FrameId frameId, const MathRect & rect, Argb color, unsigned layer, HGrModel * out) {
    HGrMaterial material = GrMaterialCreateSolid(color, 0x3e0, 0);
    FrameDrawMaterial(frameId, rect, material, { 1, 1 }, { 0, 0 }, layer, out);
    HandleClose(material);
}

// Appends text and its terminator.
inline void CtlAppendText (TArray<wchar_t> * array, const wchar_t text[], unsigned chars) {
    unsigned first = array->Count();
    array->SetCount(first + chars + 1);
    MemCopy(array->Ptr() + first, text, chars * sizeof(wchar_t));
    (*array)[first + chars] = 0;
}
inline void CtlAppendText (TArray<wchar_t> * array, const wchar_t text[]) {
    CtlAppendText(array, text, StrLen(text));
}
