// The non-client part: titles and hot-key labels of frames, and moving,
// sizing and closing a frame by the elements its hit-test answers name.
// The mouse part hands over the frame under the pointer; this part tracks
// the element pressed and the element under the pointer for drawing.
//
// Displacements are in UI units; a drag must pass 4 units before it moves
// anything, so a click on a title bar never shifts the frame.

#include "engine/frame/frinputlocal.h"
#include "engine/frame/frparts.h"
#include "engine/event/evtinput.h"
#include "engine/text/text.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <algorithm>
#include <new>

namespace {

constexpr float    NC_THRESHOLD_SQ = 16;
constexpr float    NC_MIN_SIZE     = 10;
constexpr uint32_t NC_ANCHORS      = FRAME_ANCHOR_LEFT | FRAME_ANCHOR_TOP;

// Each array holds the coded text and its NUL, then the decoded text and its
// NUL once it has arrived.
struct NcText {
    FrameId         frame;
    TArray<wchar_t> hotkey{ 16 };
    TArray<wchar_t> title{ 32 };
};

TArray<NcText *> s_texts;  // sorted by frame

CFrame * s_ncFocus;
unsigned s_clickElement;
unsigned s_trackElement;
float    s_pressX;
float    s_pressY;
MathVec2 s_pressPos;   // window origin less the parent's client origin
MathVec2 s_pressSize;
bool     s_started;

unsigned NcFind (FrameId frameId, bool * found) {
    unsigned lo = 0, hi = s_texts.Count();
    while (lo < hi) {
        unsigned mid = (lo + hi) / 2;
        if (s_texts[mid]->frame < frameId)
            lo = mid + 1;
        else
            hi = mid;
    }
    *found = lo < s_texts.Count() && s_texts[lo]->frame == frameId;
    return lo;
}

NcText * NcLookup (FrameId frameId) {
    bool     found;
    unsigned index = NcFind(frameId, &found);
    return found ? s_texts[index] : nullptr;
}

NcText * NcFindOrAdd (FrameId frameId) {
    bool     found;
    unsigned index = NcFind(frameId, &found);
    if (found)
        return s_texts[index];
    NcText * text = new (MEM_ALLOC(sizeof(NcText))) NcText;
    text->frame   = frameId;
    s_texts.Insert(index, text);
    return text;
}

unsigned NcCodedLength (const TArray<wchar_t> & text) {
    unsigned length = 0;
    while (length < text.Count() && text[length])
        ++length;
    return length;
}

void NcDecoded (TArray<wchar_t> * array, FrameId frameId, const wchar_t string[]) {
    array->SetCount(NcCodedLength(*array) + 1);
    for (const wchar_t * c = string; *c; ++c)
        array->Add(*c);
    array->Add(0);
    FrameInvalidate(frameId);
}

void OnTitleDecoded (void * param, const wchar_t string[]) {
    const FrameId frameId = (FrameId) (uintptr_t) param;
    if (NcText * text = NcLookup(frameId))
        NcDecoded(&text->title, frameId, string);
}

void OnHotkeyDecoded (void * param, const wchar_t string[]) {
    const FrameId frameId = (FrameId) (uintptr_t) param;
    if (NcText * text = NcLookup(frameId))
        NcDecoded(&text->hotkey, frameId, string);
}

void NcStore (TArray<wchar_t> * array, const wchar_t coded[], FTextDecodeResult result, FrameId frameId) {
    TextCancelDecode(result, (void *) (uintptr_t) frameId);
    array->ShrinkCount(0);
    for (const wchar_t * c = coded; *c; ++c)
        array->Add(*c);
    array->Add(0);
    TextDecode(array->Ptr(), result, (void *) (uintptr_t) frameId);
}

const wchar_t * NcDecodedText (const TArray<wchar_t> & array) {
    const unsigned coded = NcCodedLength(array);
    return coded + 1 < array.Count() ? array.Ptr() + coded + 1 : L"";
}

unsigned NcCursor (unsigned element) {
    switch (element) {
        case FRAME_ELEMENT_SIZE_TOP_LEFT:
        case FRAME_ELEMENT_SIZE_BOTTOM_RIGHT:
            return 5;
        case FRAME_ELEMENT_SIZE_TOP_RIGHT:
        case FRAME_ELEMENT_SIZE_BOTTOM_LEFT:
            return 4;
        case FRAME_ELEMENT_SIZE_RIGHT:
        case FRAME_ELEMENT_SIZE_LEFT:
            return 2;
        case FRAME_ELEMENT_SIZE_TOP:
        case FRAME_ELEMENT_SIZE_BOTTOM:
            return 3;
        default:
            return 0;
    }
}

void NcApplyCursor (unsigned element) {
    const unsigned cursor = NcCursor(element);
    if (cursor != FrameCursorGetSystemIndex())
        FrameCursorSetSystemIndex(cursor);
}

bool NcIsSizing (unsigned element) {
    return element >= FRAME_ELEMENT_SIZE_TOP_LEFT && element <= FRAME_ELEMENT_SIZE_LEFT;
}

void NcSetState (CFrame * frame, unsigned click, unsigned track, uint32_t eventFlags) {
    if (click == s_clickElement && track == s_trackElement)
        return;
    uint32_t mask = 0;
    if (click != s_clickElement)
        mask |= 1u << s_clickElement | 1u << click;
    if (track != s_trackElement)
        mask |= 1u << s_trackElement | 1u << track;
    s_clickElement = click;
    s_trackElement = track;
    FrameNonClientStateMsg msg = { eventFlags, mask, click, track };
    FrameMsgSend(frame, FRAME_MSG_NONCLIENT_STATE, &msg, nullptr);
}

MathVec2 NcDisplacement (const EventMouseData & evt) {
    const MathVec2 screen = FrameGetScreenSize();
    const float    x      = std::clamp(evt.x, 0.0f, 1.0f);
    const float    y      = std::clamp(evt.y, 0.0f, 1.0f);
    return { (x - s_pressX) * screen.x, (y - s_pressY) * screen.y };
}

bool NcPastThreshold (const MathVec2 & d) {
    return s_started || d.x * d.x + d.y * d.y > NC_THRESHOLD_SQ;
}

// Starts the move or resize once; false when the frame went meanwhile.
bool NcStart (CFrame * frame, uint32_t stateBit, unsigned msgId) {
    if (s_started)
        return true;
    const FrameId id = frame->msg.m_id;
    FrameSetState(frame, stateBit, 0);
    if (FrameIsValid(id))
        FrameMsgSend(frame, msgId, nullptr, nullptr);
    s_started = true;
    return FrameIsValid(id) && s_ncFocus == frame;
}

float NcBound (float value, int defSize, int maxSize) {
    value = std::max(value, NC_MIN_SIZE);
    if (defSize)
        value = std::max(value, (float) defSize);
    if (maxSize)
        value = std::min(value, (float) maxSize);
    return value;
}

void NcResize (CFrame * frame, unsigned element, const MathVec2 & d) {
    if (!NcPastThreshold(d))
        return;
    const FrameId id     = frame->msg.m_id;
    float         width  = s_pressSize.x;
    float         height = s_pressSize.y;
    const bool left   = element == FRAME_ELEMENT_SIZE_TOP_LEFT || element == FRAME_ELEMENT_SIZE_BOTTOM_LEFT
                     || element == FRAME_ELEMENT_SIZE_LEFT;
    const bool right  = element == FRAME_ELEMENT_SIZE_TOP_RIGHT || element == FRAME_ELEMENT_SIZE_BOTTOM_RIGHT
                     || element == FRAME_ELEMENT_SIZE_RIGHT;
    const bool top    = element == FRAME_ELEMENT_SIZE_TOP_LEFT || element == FRAME_ELEMENT_SIZE_TOP_RIGHT
                     || element == FRAME_ELEMENT_SIZE_TOP;
    const bool bottom = element == FRAME_ELEMENT_SIZE_BOTTOM_LEFT || element == FRAME_ELEMENT_SIZE_BOTTOM_RIGHT
                     || element == FRAME_ELEMENT_SIZE_BOTTOM;
    const FrameIntSize defSize = FrameGetDefaultSize(id);
    const FrameIntSize maxSize = FrameGetMaxSize(id);
    if (left || right)
        width = NcBound(width + (right ? d.x : -d.x), defSize.width, maxSize.width);
    if (top || bottom)
        height = NcBound(height + (top ? d.y : -d.y), defSize.height, maxSize.height);
    MathVec2 pos = s_pressPos;
    if (left)
        pos.x -= width - s_pressSize.x;
    if (!top)
        pos.y -= height - s_pressSize.y;  // the top edge stays
    if (!NcStart(frame, FRAME_STATE_SIZING, FRAME_MSG_RESIZE_BEGIN))
        return;
    FrameSetRectAnchored(id, pos, { width, height }, NC_ANCHORS);
}

void NcMoveFrame (CFrame * frame, const MathVec2 & d) {
    if (!NcPastThreshold(d))
        return;
    if (!NcStart(frame, FRAME_STATE_MOVING, FRAME_MSG_MOVE_BEGIN))
        return;
    FrameSetRectAnchored(frame->msg.m_id, { s_pressPos.x + d.x, s_pressPos.y + d.y }, s_pressSize, NC_ANCHORS);
}

void NcEnd (CFrame * frame, uint32_t stateBit, unsigned msgId) {
    const FrameId id = frame->msg.m_id;
    s_started = false;
    FrameSetState(frame, 0, stateBit);
    if (FrameIsValid(id))
        FrameMsgSend(frame, msgId, nullptr, nullptr);
}

} // namespace

// ---------------------------------------------------------------------------
// Hooks of the mouse part
// ---------------------------------------------------------------------------

void FrameNonClientPress (CFrame * frame, unsigned element, const EventMouseData & evt) {
    if (evt.buttons != 1 || evt.value != 0)
        return;
    s_pressX   = std::clamp(evt.x, 0.0f, 1.0f);
    s_pressY   = std::clamp(evt.y, 0.0f, 1.0f);
    s_started  = false;
    if (NcIsSizing(element) || element == FRAME_ELEMENT_CAPTION)
        FrameGetLayoutInfo(frame->msg.m_id, &s_pressPos, &s_pressSize, nullptr, nullptr);
    else if (element != FRAME_ELEMENT_CLOSE)
        return;
    NcApplyCursor(element);
    NcSetState(frame, element, element, evt.flags);
}

void FrameNonClientMove (CFrame * frame, unsigned element, const EventMouseData & evt) {
    if (NcIsSizing(s_clickElement)) {
        NcResize(frame, s_clickElement, NcDisplacement(evt));
    } else if (s_clickElement == FRAME_ELEMENT_CLOSE) {
        NcSetState(frame, FRAME_ELEMENT_CLOSE, element, evt.flags);
    } else if (s_clickElement == FRAME_ELEMENT_CAPTION) {
        NcMoveFrame(frame, NcDisplacement(evt));
    } else {
        NcApplyCursor(element);
        NcSetState(frame, 0, element, evt.flags);
    }
}

void FrameNonClientRelease (CFrame * frame, unsigned element, const EventMouseData & evt) {
    const FrameId id = frame->msg.m_id;
    if (NcIsSizing(s_clickElement) && s_started)
        NcEnd(frame, FRAME_STATE_SIZING, FRAME_MSG_RESIZE_END);
    else if (s_clickElement == FRAME_ELEMENT_CAPTION && s_started)
        NcEnd(frame, FRAME_STATE_MOVING, FRAME_MSG_MOVE_END);
    else if (s_clickElement == FRAME_ELEMENT_CLOSE && element == FRAME_ELEMENT_CLOSE) {
        FrameClose(id);
        if (!FrameIsValid(id))
            return;
    }
    s_started = false;
    if (!FrameIsValid(id) || s_ncFocus != frame)
        return;
    NcApplyCursor(element);
    NcSetState(frame, 0, element, evt.flags);
}

void FrameNonClientSetFocus (CFrame * frame) {
    if (s_ncFocus)
        NcSetState(s_ncFocus, 0, 0, 0);
    s_started = false;
    s_ncFocus = frame;
}

void FrameNonClientTextScale () {
    for (NcText * text : s_texts) {
        if (!text->title.Count())
            continue;
        text->title.SetCount(NcCodedLength(text->title) + 1);
        TextCancelDecode(OnTitleDecoded, (void *) (uintptr_t) text->frame);
        TextDecode(text->title.Ptr(), OnTitleDecoded, (void *) (uintptr_t) text->frame);
    }
}

void FramePartNonClientDestroy (CFrame * frame) {
    if (frame == s_ncFocus)
        ErrorAssert("this != s_focus", __FILE__, __LINE__);
    bool     found;
    unsigned index = NcFind(frame->msg.m_id, &found);
    if (!found)
        return;
    void * param = (void *) (uintptr_t) frame->msg.m_id;
    TextCancelDecode(OnTitleDecoded, param);
    TextCancelDecode(OnHotkeyDecoded, param);
    NcText * text = s_texts[index];
    s_texts.DeleteOrdered(index);
    text->~NcText();
    MemFree(text);
}

// ---------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------

void FrameSetTitle (FrameId frameId, const wchar_t encodedTitle[]) {
    if (!frameId)
        ErrorAssert("frameId", __FILE__, __LINE__);
    if (!encodedTitle)
        ErrorAssert("encodedTitle", __FILE__, __LINE__);
    FrameGet(frameId);
    NcStore(&NcFindOrAdd(frameId)->title, encodedTitle, OnTitleDecoded, frameId);
}

void FrameSetHotkeyText (FrameId frameId, const wchar_t encodedHotkey[]) {
    if (!frameId)
        ErrorAssert("frameId", __FILE__, __LINE__);
    if (!encodedHotkey)
        ErrorAssert("encodedHotkey", __FILE__, __LINE__);
    FrameGet(frameId);
    NcStore(&NcFindOrAdd(frameId)->hotkey, encodedHotkey, OnHotkeyDecoded, frameId);
}

const wchar_t * FrameGetTitle (FrameId frameId) {
    FrameGet(frameId);
    const NcText * text = NcLookup(frameId);
    if (!text)
        return L"";
    if (!text->title.Count())
        ErrorAssert("ptr->title.Count()", __FILE__, __LINE__);
    return NcDecodedText(text->title);
}

const wchar_t * FrameGetHotkeyText (FrameId frameId) {
    FrameGet(frameId);
    const NcText * text = NcLookup(frameId);
    return text ? NcDecodedText(text->hotkey) : L"";
}

void FrameGetNonClientState (FrameId frameId, unsigned * clickElement, unsigned * trackElement) {
    if (!clickElement)
        ErrorAssert("clickElement", __FILE__, __LINE__);
    if (!trackElement)
        ErrorAssert("trackElement", __FILE__, __LINE__);
    const bool tracked = s_ncFocus && s_ncFocus == FrameGet(frameId);
    *clickElement = tracked ? s_clickElement : 0;
    *trackElement = tracked ? s_trackElement : 0;
}
