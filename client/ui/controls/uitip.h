#pragma once
// The tooltip procedures that game windows hand to FrameSetTooltip. Both
// show their text in one marked-up text child inside the tooltip frame.
//
//   UiTipTextProc   create param: a coded text (give FrameSetTooltip its
//                   byte length so that it is copied).
//   UiTipProc       create param: a UiTipCreateParam, copied with
//                   sizeof(UiTipCreateParam); its factory builds the content
//                   object, which lives as long as the tip frame and may
//                   change the text while the tip is shown.
//
// Tooltip styles 0x1000 and 0x2000 limit the text's width to 200 and 600
// units; without either it is 400.

#include "engine/frame/frame.h"
#include "base/rtl/array.h"

enum : uint32_t {
    UI_TIP_STYLE_NARROW = 0x1000,
    UI_TIP_STYLE_WIDE   = 0x2000,
};

class UiTipContent {
public:
    virtual ~UiTipContent () = default;
    // The coded text to show now; valid until the next call.
    virtual const wchar_t * GetText () = 0;
    // Every message of the tip frame but create, destroy and measure;
    // nonzero shows GetText again.
    virtual int OnMsg (const FrameMsgHdr &, void *, void *) { return 0; }
    // Appends the broadcast ids the tip frame subscribes to.
    virtual void GetMsgIds (TArray<uint32_t> *) {}
};

struct UiTipCreateParam;
using FUiTipFactory = UiTipContent * (*)(const UiTipCreateParam * param);

struct UiTipCreateParam {
    FUiTipFactory factory;
    uint32_t      arg;  // for the factory
};
#if defined(_M_IX86) || defined(__i386__)
static_assert(sizeof(UiTipCreateParam) == 8);
#endif

int UiTipTextProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiTipProc (const FrameMsgHdr & hdr, void * msg, void * reply);
