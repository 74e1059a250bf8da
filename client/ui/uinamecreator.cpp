#include "client/ui/uinamecreator.h"

#include "client/net/cli/gcapi.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uiart.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"
#include "net/gamelib/gmname.h"

namespace {

constexpr unsigned RULE_CHECKS             = 6;
constexpr unsigned CHILD_RULES_CHECK_TERM  = 11;
constexpr unsigned NAME_CREATOR_MODE_UNSET = NAME_MODES;
constexpr unsigned NAME_CREATOR_NAME_CHARS = 33;
constexpr uint32_t NAME_CREATOR_CHILD_STYLE = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr uint32_t NAME_CREATOR_EDIT_STYLE = 0x92E300;
constexpr uint32_t NAME_CREATOR_TAG_EDIT_STYLE = 0x922300;
constexpr uint32_t NAME_RULE_TEXT_STYLE    = 0x20300;
constexpr uint32_t NAME_CREATOR_PLACE      = FRAME_PLACE_LEFT | FRAME_PLACE_TOP | FRAME_PLACE_CONSUME_H;
constexpr uint32_t NAME_RULE_PLACE         = FRAME_PLACE_CENTER | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_W;
constexpr float    NAME_CREATOR_EDIT_WIDTH = 250;

enum : unsigned {
    TEXTSTRS                        = 0,
    NAME_TEXT_EMPTY                 = 3,
    NAME_TEXT_LABEL                 = 1165,
    NAME_TEXT_MODE_FIRST            = 1166,
    NAME_TEXT_VACANT                = 1171,
    NAME_TEXT_VALID                 = 1172,
    NAME_TEXT_TOO_LONG              = 1173,
    NAME_TEXT_EXPLANATION_FIRST     = 1174,
};

// Image list of the rule rows: the pass and fail marks.
constexpr uint32_t NAME_RULE_ART        = 157942;
constexpr unsigned NAME_RULE_IMAGE_PASS = 1;
constexpr unsigned NAME_RULE_IMAGE_FAIL = 3;
constexpr unsigned NAME_RULE_IMAGES     = 4;

enum : unsigned {
    NAME_RULE_MSG_SET_MODE   = FRAME_MSG_EX,
    NAME_RULE_MSG_SET_PASSED = FRAME_MSG_EX + 1,
};

struct NameRuleEntry {
    unsigned flags;
    unsigned rulesCheck;
    unsigned childCode;
};

// In lookup order: 0x10 and 0x20 share one row.
const NameRuleEntry s_nameRules[] = {
    { 0x01, 0, 5 }, { 0x02, 1, 6 }, { 0x04, 3, 8 }, { 0x08, 4, 9 }, { 0x40, 5, 10 }, { 0x30, 2, 7 },
};

// The entry that the first of the flags belongs to; its flags leave *flags.
const NameRuleEntry & NameRuleConsume (unsigned * flags) {
    for (const NameRuleEntry & entry : s_nameRules) {
        const unsigned consumedNameRuleFlags = *flags & entry.flags;
        if (!consumedNameRuleFlags)
            continue;
        *flags &= ~entry.flags;
        const unsigned rulesCheck = entry.rulesCheck, childCode = entry.childCode;
        ASSERT(rulesCheck < RULE_CHECKS);
        ASSERT(childCode < CHILD_RULES_CHECK_TERM);
        return entry;
    }
    const unsigned consumedNameRuleFlags = 0;
    ASSERT(consumedNameRuleFlags);
    return s_nameRules[0];
}

unsigned NameModeRules (unsigned creatorType, unsigned nameMode) {
    return creatorType == NAME_CREATOR_TAG ? NameGetTagRules(nameMode) : NameGetRules(nameMode);
}

void NameModeLimits (unsigned creatorType, unsigned nameMode, unsigned * cchMin, unsigned * cchMax) {
    switch (creatorType) {
        case NAME_CREATOR_CHARACTER: NameGetCharacterLimits(nameMode, cchMin, cchMax); break;
        case NAME_CREATOR_GUILD:     NameGetGuildLimits(nameMode, cchMin, cchMax); break;
        default:                     NameGetTagLimits(nameMode, cchMin, cchMax); break;
    }
}

// ---------------------------------------------------------------------------
// Rule row
// ---------------------------------------------------------------------------

struct NameRuleRowCreate {
    unsigned rulesCheck;
    unsigned creatorType;
};

class CNameRuleRow {
public:
    CNameRuleRow (FrameId frameId, const NameRuleRowCreate & create);

    void SetMode (unsigned nameMode);
    void SetPassed (bool passed);
    void Layout (const MathVec2 & size, MathVec2 * measured) const;

    static HFrameImageList sm_imageList;

private:
    void Update () const;
    unsigned TextId () const;

    FrameId  m_frameId;
    unsigned m_creatorType;
    unsigned m_rulesCheck;
    bool     m_passed   = false;
    unsigned m_nameMode = NAME_CREATOR_MODE_UNSET;
};

HFrameImageList CNameRuleRow::sm_imageList;

CNameRuleRow::CNameRuleRow (FrameId frameId, const NameRuleRowCreate & create)
    : m_frameId(frameId), m_creatorType(create.creatorType), m_rulesCheck(create.rulesCheck) {
    ASSERT(m_creatorType < NAME_CREATOR_TYPES);
    ASSERT(m_rulesCheck < RULE_CHECKS);
    FrameCreate(frameId, NAME_CREATOR_CHILD_STYLE, 0, CtlImageListProc, nullptr, nullptr);
    FrameCreate(frameId, NAME_RULE_TEXT_STYLE, 1, CtlTextProc, nullptr, nullptr);
    Update();
}

void CNameRuleRow::SetMode (unsigned nameMode) {
    ASSERT(nameMode <= NAME_MODES);
    if (nameMode == m_nameMode)
        return;
    m_nameMode = nameMode;
    Update();
}

void CNameRuleRow::SetPassed (bool passed) {
    if (passed == m_passed)
        return;
    m_passed = passed;
    Update();
}

unsigned CNameRuleRow::TextId () const {
    switch (m_rulesCheck) {
        case 0: return 1179;
        case 1: return 1181;
        case 2: {
            const unsigned byMode[] = { 1193, 1195, 1197, 1199 };
            if (m_nameMode < arrsize(byMode))
                return byMode[m_nameMode];
            return m_creatorType == NAME_CREATOR_TAG ? 1203 : 1201;
        }
        case 3:
            switch (m_nameMode) {
                case 0: return 18430;
                case 1: return 1185;
                case 3: return 1187;
                case 4: return 1189;
                default: ASSERT_SWITCH(m_nameMode);
            }
        case 4: return 1191;
        default: return 1205;
    }
}

void CNameRuleRow::Update () const {
    CodedText text = TextEncode(NAME_TEXT_EMPTY);
    if (m_nameMode != NAME_CREATOR_MODE_UNSET) {
        int argument = -1;
        if (m_rulesCheck <= 1) {
            unsigned cchMin, cchMax;
            NameModeLimits(m_creatorType, m_nameMode, &cchMin, &cchMax);
            argument = (int) (m_rulesCheck == 0 ? cchMax : cchMin);
        }
        text = TextEncodeParams(TextId() + (m_passed ? 1 : 0), { { TEXT_PARAM_NUMBER_FIRST, argument } });
    }
    CtlTextSetCodedText(FrameGetChild(m_frameId, 1), text);
    CtlImageListSetImage(FrameGetChild(m_frameId, 0), sm_imageList,
                         m_passed ? NAME_RULE_IMAGE_PASS : NAME_RULE_IMAGE_FAIL);
}

void CNameRuleRow::Layout (const MathVec2 & size, MathVec2 * measured) const {
    MathRect margins = { 0, 0, size.x, size.y };
    for (FrameChildCode code = 0; code < 2; ++code) {
        const FrameId child = FrameGetChild(m_frameId, code);
        if (measured)
            FrameMeasureInMargins(child, NAME_RULE_PLACE, &margins, measured, nullptr);
        else
            FramePlaceInMargins(child, NAME_RULE_PLACE, &margins, nullptr);
    }
}

// The available size of a measure, unlimited where it is 0 or less.
MathVec2 NameAvailable (const FrameMsgMeasure & measure) {
    constexpr float UNLIMITED = 1e6f;
    return { measure.availableWidth > 0 ? measure.availableWidth : UNLIMITED,
             measure.availableHeight > 0 ? measure.availableHeight : UNLIMITED };
}

int NameRuleRowProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * row = hdr.param ? (CNameRuleRow *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            if (!CNameRuleRow::sm_imageList) {
                CNameRuleRow::sm_imageList = FrameImageListCreateFromArt(0, 7, 0x1A, { 32, 32 }, { 64, 64 },
                                                                         UiArtName(NAME_RULE_ART), NAME_RULE_IMAGES);
            }
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            if (CNameRuleRow::sm_imageList) {
                HandleClose(CNameRuleRow::sm_imageList);
                CNameRuleRow::sm_imageList = nullptr;
            }
            break;
        case FRAME_MSG_CREATE:
            ASSERT(!row);
            *hdr.param = new CNameRuleRow(hdr.frameId, **(const NameRuleRowCreate * const *) msg);
            break;
        case FRAME_MSG_DESTROY:
            delete row;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_RECT_CHANGED:
            row->Layout(((const FrameMsgRectChanged *) msg)->clientSize, nullptr);
            break;
        case FRAME_MSG_MEASURE: {
            const auto & measure  = *(const FrameMsgMeasure *) msg;
            MathVec2     measured = { 0, 0 };
            row->Layout(NameAvailable(measure), &measured);
            *measure.answer = measured;
            break;
        }
        case NAME_RULE_MSG_SET_MODE:
            row->SetMode((unsigned) FrameMsgValue(msg));
            break;
        case NAME_RULE_MSG_SET_PASSED:
            row->SetPassed(FrameMsgValue(msg) != 0);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

// ---------------------------------------------------------------------------
// The control
// ---------------------------------------------------------------------------

class CNameCreator {
public:
    CNameCreator (FrameId frameId, unsigned creatorType);

    void OnChildNotify (const FrameNotifyMsg & note);
    void Enable (bool enable) const;
    void Layout (const MathVec2 & size, MathVec2 * measured) const;
    bool IsNameValid () const { return m_nameIsValid; }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }

private:
    unsigned Mode () const;
    void     UpdateRules () const;
    void     UpdateExplanation () const;
    void     CheckName ();

    FrameId  m_frameId;
    unsigned m_creatorType;
    bool     m_nameIsValid = false;
};

CNameCreator::CNameCreator (FrameId frameId, unsigned creatorType) : m_frameId(frameId), m_creatorType(creatorType) {
    ASSERT(m_creatorType < NAME_CREATOR_TYPES);
    const uint32_t editStyle = m_creatorType == NAME_CREATOR_TAG ? NAME_CREATOR_TAG_EDIT_STYLE : NAME_CREATOR_EDIT_STYLE;
    FrameCreate(frameId, NAME_CREATOR_CHILD_STYLE, NAME_CREATOR_CHILD_MODES, UiCtlDropListProc, nullptr, nullptr);
    FrameCreate(frameId, editStyle, NAME_CREATOR_CHILD_EDIT, UiCtlEditProc, nullptr, nullptr);
    FrameCreate(frameId, NAME_CREATOR_CHILD_STYLE, NAME_CREATOR_CHILD_EXPLANATION, CtlTextProc, nullptr, nullptr);
    FrameCreate(frameId, NAME_CREATOR_CHILD_STYLE, NAME_CREATOR_CHILD_LABEL, CtlTextProc,
                (void *) TextEncode(NAME_TEXT_LABEL), nullptr);
    FrameCreate(frameId, NAME_CREATOR_CHILD_STYLE, NAME_CREATOR_CHILD_STATUS, CtlTextMlProc, nullptr, nullptr);

    const unsigned   territory     = (unsigned) GcApiGetHomeTerritory();
    unsigned         nameModeCount = 0;
    const unsigned * nameModes     = m_creatorType == NAME_CREATOR_TAG ? NameGetTagModes(territory, &nameModeCount)
                                                                        : NameGetModes(territory, &nameModeCount);
    ASSERT(nameModes);
    ASSERT(nameModeCount);
    const FrameId modes = Child(NAME_CREATOR_CHILD_MODES);
    for (unsigned i = 0; i < nameModeCount; ++i) {
        const unsigned nameModeTextStr = nameModes[i] < NAME_MODES ? NAME_TEXT_MODE_FIRST + nameModes[i] : TEXTSTRS;
        ASSERT(TEXTSTRS != nameModeTextStr);
        CtlDropListAddItem(modes, TextEncode(nameModeTextStr), nameModes[i]);
    }
    CtlDropListSetSelection(modes, 0);
    if (nameModeCount == 1) {
        FrameShow(modes, false);
        FrameShow(Child(NAME_CREATOR_CHILD_LABEL), false);
    }
    UpdateRules();
    UpdateExplanation();
    CheckName();
}

unsigned CNameCreator::Mode () const {
    const FrameId  modes    = Child(NAME_CREATOR_CHILD_MODES);
    const unsigned nameMode = CtlDropListGetItemValue(modes, (unsigned) CtlDropListGetSelection(modes));
    ASSERT(nameMode < NAME_MODES);
    return nameMode;
}

void CNameCreator::UpdateRules () const {
    for (unsigned code = NAME_CREATOR_CHILD_RULES_FIRST; code < CHILD_RULES_CHECK_TERM; ++code)
        if (const FrameId row = Child((FrameChildCode) code))
            FrameShow(row, false);
    const unsigned nameMode = Mode();
    unsigned       flags    = NameModeRules(m_creatorType, nameMode);
    while (flags) {
        const NameRuleEntry & entry = NameRuleConsume(&flags);
        FrameId               row   = Child((FrameChildCode) entry.childCode);
        if (!row) {
            NameRuleRowCreate create = { entry.rulesCheck, m_creatorType };
            row = FrameCreate(m_frameId, NAME_CREATOR_CHILD_STYLE, (FrameChildCode) entry.childCode, NameRuleRowProc,
                              &create, nullptr);
        }
        else {
            // Shown rows follow each other in rule order.
            FrameShow(row, true);
            FrameSetChildOrder(row, 1, 0);
        }
        FrameSendMsg(row, NAME_RULE_MSG_SET_MODE, FrameMsgFromValue(nameMode), nullptr);
    }
    FrameInvalidateLayout(m_frameId);
    FrameSizeChanged(m_frameId);
}

void CNameCreator::UpdateExplanation () const {
    const unsigned nameMode    = Mode();
    const FrameId  explanation = Child(NAME_CREATOR_CHILD_EXPLANATION);
    const bool     show        = m_creatorType != NAME_CREATOR_TAG && nameMode != 0;
    if (show)
        CtlTextSetCodedText(explanation, TextEncode(NAME_TEXT_EXPLANATION_FIRST + nameMode));
    if (show == FrameIsShown(explanation))
        return;
    FrameShow(explanation, show);
    FrameInvalidateLayout(m_frameId);
    FrameSizeChanged(m_frameId);
}

void CNameCreator::CheckName () {
    const FrameId edit = Child(NAME_CREATOR_CHILD_EDIT);
    wchar_t       source[NAME_CREATOR_NAME_CHARS];
    wchar_t       copy[NAME_CREATOR_NAME_CHARS];
    CtlEditGetText(edit, NAME_CREATOR_NAME_CHARS, source);
    const unsigned nameMode           = Mode();
    unsigned       failedRuleFlags    = 0;
    unsigned       vacantEnglishCount = 0;
    switch (m_creatorType) {
        case NAME_CREATOR_CHARACTER:
            NameValidateCharacter(copy, source, NAME_CREATOR_NAME_CHARS, nameMode, &failedRuleFlags,
                                  &vacantEnglishCount);
            break;
        case NAME_CREATOR_GUILD:
            NameValidateGuild(copy, source, NAME_CREATOR_NAME_CHARS, nameMode, &failedRuleFlags, &vacantEnglishCount);
            break;
        default:
            NameValidateTag(copy, source, NAME_CREATOR_NAME_CHARS, nameMode, &failedRuleFlags, &vacantEnglishCount);
            break;
    }

    const unsigned   typed  = CtlEditGetTextLength(edit);
    const unsigned   copied = StrLen(copy);
    TArray<uint32_t> marks;
    marks.SetCount(typed);
    for (unsigned i = 0; i < typed; ++i)
        marks[i] = i >= copied || copy[i] == L'#';
    CtlEditSetCharMarks(edit, typed, marks.Ptr());

    CodedText status = TextEncode(NAME_TEXT_VALID);
    if (failedRuleFlags & NAME_RULE_FLAG_MAXIMUM_CHARS)
        status = TextEncode(NAME_TEXT_TOO_LONG);
    else if (vacantEnglishCount)
        status = TextEncodeParams(NAME_TEXT_VACANT, { { TEXT_PARAM_NUMBER_FIRST, vacantEnglishCount } });
    CtlTextMlSetCodedText(Child(NAME_CREATOR_CHILD_STATUS), status);

    unsigned flags = NameModeRules(m_creatorType, nameMode);
    while (flags) {
        const NameRuleEntry & entry        = NameRuleConsume(&flags);
        const FrameId         childFrameId = Child((FrameChildCode) entry.childCode);
        ASSERT(childFrameId);
        const bool passed = !(failedRuleFlags & entry.flags);
        FrameSendMsg(childFrameId, NAME_RULE_MSG_SET_PASSED, FrameMsgFromValue(passed), nullptr);
    }
    m_nameIsValid = !failedRuleFlags;
}

void CNameCreator::OnChildNotify (const FrameNotifyMsg & note) {
    // The status line's text changes as the name is typed: placed for an
    // earlier text, a longer one wraps and loses its last words.
    if (note.notifyId == FRAME_NOTIFY_RECT) {
        FrameInvalidateLayout(m_frameId);
        return;
    }
    if (note.notifyId != FRAME_NOTIFY_EX)
        return;
    if (note.childCode == NAME_CREATOR_CHILD_MODES) {
        UpdateRules();
        UpdateExplanation();
    }
    else if (note.childCode != NAME_CREATOR_CHILD_EDIT) {
        return;
    }
    CheckName();
    FrameNotify(m_frameId, NAME_CREATOR_NOTIFY_CHECKED, 0, nullptr);
}

void CNameCreator::Enable (bool enable) const {
    for (FrameId child = FrameGetRelative(m_frameId, FRAME_REL_CHILD_FIRST, 0); child;
         child = FrameGetRelative(m_frameId, FRAME_REL_CHILD_NEXT, child))
        FrameEnable(child, enable);
}

// Placing and measuring share the steps: with measured the children are
// only measured and the occupied size adds up there.
void CNameCreator::Layout (const MathVec2 & size, MathVec2 * measured) const {
    const float h       = FrameGetTextHeight(m_frameId);
    MathRect    margins = { 0, 0, size.x, size.y };
    auto place = [&](FrameId child, FrameMarginsParams * params) {
        if (measured)
            FrameMeasureInMargins(child, NAME_CREATOR_PLACE, &margins, measured, params);
        else
            FramePlaceInMargins(child, NAME_CREATOR_PLACE, &margins, params);
    };
    auto shrink = [&](float amount) {
        if (measured)
            FrameMarginsShrinkOccupied(amount, FRAME_EDGE_TOP, &margins, measured);
        else
            FrameMarginsShrink(amount, FRAME_EDGE_TOP, &margins);
    };
    if (FrameIsShown(Child(NAME_CREATOR_CHILD_LABEL))) {
        place(Child(NAME_CREATOR_CHILD_LABEL), nullptr);
        place(Child(NAME_CREATOR_CHILD_MODES), nullptr);
        shrink(0.25f * h);
    }
    FrameMarginsParams editParams = { FrameMarginsParams::WIDTH_GIVEN, NAME_CREATOR_EDIT_WIDTH };
    place(Child(NAME_CREATOR_CHILD_EDIT), &editParams);
    shrink(0.5f * h);
    place(Child(NAME_CREATOR_CHILD_STATUS), nullptr);
    if (FrameIsShown(Child(NAME_CREATOR_CHILD_EXPLANATION))) {
        shrink(h);
        place(Child(NAME_CREATOR_CHILD_EXPLANATION), nullptr);
    }
    for (FrameId child = FrameGetRelative(m_frameId, FRAME_REL_CHILD_FIRST, 0); child;
         child = FrameGetRelative(m_frameId, FRAME_REL_CHILD_NEXT, child)) {
        const FrameChildCode code = FrameGetChildCode(child);
        if (code < NAME_CREATOR_CHILD_RULES_FIRST || code >= (FrameChildCode) CHILD_RULES_CHECK_TERM ||
            !FrameIsShown(child))
            continue;
        shrink(0.5f * h);
        place(child, nullptr);
    }
}

void NameCreatorHandle (const FrameMsgHdr & hdr, CNameCreator * creator, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CHILD_NOTIFY:
            creator->OnChildNotify(*(const FrameNotifyMsg *) msg);
            break;
        case FRAME_MSG_ENABLE:
            creator->Enable(FrameMsgValue(msg) != 0);
            break;
        case FRAME_MSG_FOCUS:
            if (FrameMsgValue(msg))
                FrameSetFocus(creator->Child(NAME_CREATOR_CHILD_EDIT));
            break;
        case FRAME_MSG_RECT_CHANGED:
            creator->Layout(((const FrameMsgRectChanged *) msg)->clientSize, nullptr);
            break;
        case FRAME_MSG_MEASURE: {
            const auto & measure  = *(const FrameMsgMeasure *) msg;
            MathVec2     measured = { 0, 0 };
            creator->Layout(NameAvailable(measure), &measured);
            *measure.answer = measured;
            break;
        }
        case NAME_CREATOR_MSG_GET_NAME: {
            wchar_t * dest = (wchar_t *) reply;
            ASSERT(dest);
            CtlEditGetText(creator->Child(NAME_CREATOR_CHILD_EDIT), (unsigned) FrameMsgValue(msg), dest);
            break;
        }
        case NAME_CREATOR_MSG_GET_LENGTH: {
            uint32_t * textLen = (uint32_t *) reply;
            ASSERT(textLen);
            *textLen = CtlEditGetTextLength(creator->Child(NAME_CREATOR_CHILD_EDIT));
            break;
        }
        case NAME_CREATOR_MSG_IS_NAME_VALID: {
            uint32_t * nameIsValid = (uint32_t *) reply;
            ASSERT(nameIsValid);
            *nameIsValid = creator->IsNameValid();
            break;
        }
    }
}

} // namespace

int UiNameCreatorProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * creator = hdr.param ? (CNameCreator *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            ASSERT(!creator);
            const auto * create = *(const NameCreatorCreate * const *) msg;
            ASSERT(create);
            *hdr.param = new CNameCreator(hdr.frameId, create->creatorType);
            break;
        }
        case FRAME_MSG_DESTROY:
            delete creator;
            *hdr.param = nullptr;
            break;
        default:
            if (creator)
                NameCreatorHandle(hdr, creator, msg, reply);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
