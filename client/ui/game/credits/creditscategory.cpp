#include "client/ui/game/credits/creditscategory.h"

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t CREDITS_TEXT_NONE     = 100298;
constexpr uint32_t CREDITS_TITLE_STYLES  = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr uint32_t CREDITS_TEXT_EFFECT   = 64;
constexpr uint32_t CREDITS_PLACE_CENTRED = FRAME_PLACE_TOP | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_H;
constexpr uint32_t CREDITS_PLACE_LEFT    = FRAME_PLACE_TOP | FRAME_PLACE_RIGHT | FRAME_PLACE_CONSUME_H;
constexpr uint32_t CREDITS_PLACE_RIGHT   = FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_H;

enum : unsigned { CREDITS_HEADING, CREDITS_SUBHEADING, CREDITS_NAMES_A, CREDITS_NAMES_B };

constexpr int CREDITS_HEADING_TEXT_STYLE    = 9;
constexpr int CREDITS_SUBHEADING_TEXT_STYLE = 8;
constexpr int CREDITS_NAME_TEXT_STYLE       = 0;

struct CreditsCategory {
    FrameId  frameId;
    uint32_t namesA = CREDITS_TEXT_NONE;
    uint32_t namesB = CREDITS_TEXT_NONE;
};

// Insets as FRAME_MSG_QUERY_INSETS answers them: left, bottom, right, top.
int CreditsTextProc (const FrameMsgHdr & hdr, void * msg, void * reply, int textStyle, const MathRect & insets) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            auto * query            = (FrameClassBaseQuery *) msg;
            query->baseProc         = CtlTextProc;
            query->baseCreateParam  = query->createParam;
            *query->styles         |= CTLTEXT_STYLE_SINGLE_LINE;
            break;
        }
        case FRAME_MSG_CREATED:
            FrameSetTextStyle(hdr.frameId, textStyle);
            FrameSendMsg(hdr.frameId, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(CREDITS_TEXT_EFFECT), nullptr);
            break;
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = insets;
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

void RequestNames (const CreditsCategory & category) {
    if (category.namesA != CREDITS_TEXT_NONE)
        FrameRequestText(category.frameId, TextEncode(category.namesA), CREDITS_CATEGORY_CHILD_NAMES_A);
    if (category.namesB != CREDITS_TEXT_NONE)
        FrameRequestText(category.frameId, TextEncode(category.namesB), CREDITS_CATEGORY_CHILD_NAMES_B);
}

// One name frame per token from first on; the frames past the last token go.
void FillNames (const CreditsCategory & category, const wchar_t text[], FrameChildCode first, FrameChildCode term) {
    std::vector<std::wstring> tokens;
    TArray<wchar_t>           token;
    for (const wchar_t * cursor = text; StrTokenizeArray(&cursor, &token, L";\""); token.ShrinkCount(0))
        tokens.emplace_back(token.Ptr());
    // A lone name without a centred list is centred.
    if (category.namesA == CREDITS_TEXT_NONE && tokens.size() == 1) {
        first = CREDITS_CATEGORY_CHILD_NAMES_A;
        term  = CREDITS_CATEGORY_CHILD_NAMES_A_TERM;
    }
    ASSERT(first < term);
    // The names come from downloaded string files.
    const size_t room = (size_t) (term - first);
    if (tokens.size() > room) {
        LogPrintf(LOG_ERROR, "Credits: %u names past child code 0x%x dropped", (unsigned) (tokens.size() - room),
                  (unsigned) term);
        tokens.resize(room);
    }
    FrameChildCode code = first;
    for (const std::wstring & name : tokens) {
        FrameId child = FrameGetChild(category.frameId, code);
        if (!child)
            child = FrameCreate(category.frameId, 0, code, CreditsNameProc, nullptr, nullptr);
        CtlTextSetText(child, name.c_str());
        ++code;
    }
    for (; code < term; ++code) {
        const FrameId child = FrameGetChild(category.frameId, code);
        if (!child)
            break;
        FrameDestroy(child);
    }
}

// Places the children in size, or measures them when measure is set; the
// size the children take.
MathVec2 Arrange (FrameId frameId, const MathVec2 & size, bool measure) {
    MathRect margins  = { 0, 0, size.x, size.y };
    MathVec2 occupied = { 0, 0 };
    auto place = [measure] (FrameId child, uint32_t flags, MathRect * rect, MathVec2 * used) {
        if (measure)
            FrameMeasureInMargins(child, flags, rect, used, nullptr);
        else
            FramePlaceInMargins(child, flags, rect, nullptr);
    };
    for (FrameChildCode code : { CREDITS_CATEGORY_CHILD_HEADING, CREDITS_CATEGORY_CHILD_SUBHEADING }) {
        if (const FrameId child = FrameGetChild(frameId, code))
            place(child, CREDITS_PLACE_CENTRED, &margins, &occupied);
    }
    for (FrameChildCode code = CREDITS_CATEGORY_CHILD_NAMES_A; code < CREDITS_CATEGORY_CHILD_NAMES_A_TERM; ++code) {
        const FrameId child = FrameGetChild(frameId, code);
        if (!child)
            break;
        place(child, CREDITS_PLACE_CENTRED, &margins, &occupied);
    }
    const float middle  = margins.x0 + (size.x - margins.x0) / 2;
    MathRect    left    = { margins.x0, margins.y0, middle, margins.y1 };
    MathRect    right   = { middle, margins.y0, size.x, margins.y1 };
    MathVec2    usedL   = { 0, 0 };
    MathVec2    usedR   = { 0, 0 };
    for (FrameChildCode code = CREDITS_CATEGORY_CHILD_NAMES_B; code < CREDITS_CATEGORY_CHILD_NAMES_B_TERM; code += 2) {
        const FrameId leftChild  = FrameGetChild(frameId, code);
        const FrameId rightChild = FrameGetChild(frameId, code + 1);
        if (!leftChild && !rightChild)
            break;
        if (leftChild)
            place(leftChild, CREDITS_PLACE_LEFT, &left, &usedL);
        if (rightChild)
            place(rightChild, CREDITS_PLACE_RIGHT, &right, &usedR);
    }
    occupied.y += std::max(usedL.y, usedR.y);
    occupied.x  = std::max(occupied.x, usedL.x + usedR.x);
    return occupied;
}

void Create (const FrameMsgHdr & hdr, void * msg) {
    ASSERT(!*hdr.param);
    const ConstCredits * row = *(const ConstCredits * const *) msg;
    if (!row)
        ErrorAssert("msg.createParam", __FILE__, __LINE__);
    auto * category   = new (MEM_ALLOC(sizeof(CreditsCategory))) CreditsCategory{ hdr.frameId };
    category->namesA  = row->strings[CREDITS_NAMES_A];
    category->namesB  = row->strings[CREDITS_NAMES_B];
    *hdr.param        = category;
    if (row->strings[CREDITS_HEADING] != CREDITS_TEXT_NONE)
        FrameCreate(hdr.frameId, CREDITS_TITLE_STYLES, CREDITS_CATEGORY_CHILD_HEADING, CreditsHeadingProc,
                    (void *) TextEncode(row->strings[CREDITS_HEADING]), nullptr);
    if (row->strings[CREDITS_SUBHEADING] != CREDITS_TEXT_NONE)
        FrameCreate(hdr.frameId, CREDITS_TITLE_STYLES, CREDITS_CATEGORY_CHILD_SUBHEADING, CreditsSubheadingProc,
                    (void *) TextEncode(row->strings[CREDITS_SUBHEADING]), nullptr);
    FrameSetMouseFlags(hdr.frameId, 0, 0xffffffff);
    RequestNames(*category);
    FrameRegisterMsg(hdr.frameId, FRAME_MSG_TEXT_SCALE);
    FrameInvalidateLayout(hdr.frameId);
}

void OnNames (const CreditsCategory & category, const FrameMsgTextDecoded & decoded) {
    switch ((int) decoded.param) {
        case CREDITS_CATEGORY_CHILD_NAMES_A:
            FillNames(category, decoded.text, CREDITS_CATEGORY_CHILD_NAMES_A, CREDITS_CATEGORY_CHILD_NAMES_A_TERM);
            break;
        case CREDITS_CATEGORY_CHILD_NAMES_B:
            FillNames(category, decoded.text, CREDITS_CATEGORY_CHILD_NAMES_B, CREDITS_CATEGORY_CHILD_NAMES_B_TERM);
            break;
        default:
            ASSERT_SWITCH((int)msg.userParam);
    }
    FrameSizeChanged(category.frameId);
    FrameInvalidateLayout(category.frameId);
}

} // namespace

int CreditsCategoryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * category = hdr.param ? (CreditsCategory *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            Create(hdr, msg);
            break;
        case FRAME_MSG_DESTROY:
            if (category) {
                MemFree(category);
                *hdr.param = nullptr;
            }
            break;
        case FRAME_MSG_RECT_CHANGED:
            Arrange(hdr.frameId, ((const FrameMsgRectChanged *) msg)->clientSize, false);
            break;
        case FRAME_MSG_MEASURE: {
            const int result        = FrameDefProc(hdr, msg, reply);
            const auto & measure    = *(const FrameMsgMeasure *) msg;
            *measure.answer         = Arrange(hdr.frameId, { measure.availableWidth, measure.availableHeight }, true);
            return result;
        }
        case FRAME_MSG_TEXT_DECODED:
            if (category)
                OnNames(*category, *(const FrameMsgTextDecoded *) msg);
            break;
        case FRAME_MSG_TEXT_SCALE:
            if (category)
                RequestNames(*category);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

int CreditsHeadingProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return CreditsTextProc(hdr, msg, reply, CREDITS_HEADING_TEXT_STYLE, { 0, 64, 0, 16 });
}

int CreditsSubheadingProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return CreditsTextProc(hdr, msg, reply, CREDITS_SUBHEADING_TEXT_STYLE, { 0, 32, 0, 8 });
}

int CreditsNameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return CreditsTextProc(hdr, msg, reply, CREDITS_NAME_TEXT_STYLE, { 4, 4, 4, 4 });
}
