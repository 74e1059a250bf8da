// The info panel reads the character's summary straight from the account's
// character list each time a character is shown; a character the list does
// not hold, or whose summary does not parse, shows its name and the invalid
// line only, and answers as a character of no chapter or profession.

#include "client/ui/char/uichinfo.h"

#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "client/char/charcli.h"
#include "client/char/chardata.h"
#include "client/const/constchar.h"
#include "client/const/constmission.h"
#include "client/net/cli/gcapi.h"
#include "client/ui/char/uichsummary.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

#include <algorithm>

namespace {

constexpr FrameChildCode s_charInfoChildren[] = {
    UI_CHAR_INFO_CHILD_NAME,    UI_CHAR_INFO_CHILD_PROFESSIONS, UI_CHAR_INFO_CHILD_KIND,
    UI_CHAR_INFO_CHILD_CHAPTER, UI_CHAR_INFO_CHILD_LEVEL,       UI_CHAR_INFO_CHILD_LOCATION,
    UI_CHAR_INFO_CHILD_INVALID,
};

constexpr uint32_t UI_CHAR_INFO_LINE_STYLE    = 0x300;
constexpr int      UI_CHAR_INFO_NAME_STYLE    = 8;
constexpr uint32_t UI_CHAR_INFO_PLACE         = FRAME_PLACE_LEFT | FRAME_PLACE_TOP | FRAME_PLACE_CONSUME_H;
constexpr float    UI_CHAR_INFO_INDENT        = 15;
constexpr float    UI_CHAR_INFO_MIN_WIDTH     = 256;
constexpr float    UI_CHAR_INFO_MIN_HEIGHT    = 140;

enum : unsigned {
    UI_CHAR_INFO_TEXT_NO_PROFESSION = 3,
    UI_CHAR_INFO_TEXT_NAME          = 8,
    UI_CHAR_INFO_TEXT_MARKER_MALE   = 10,
    UI_CHAR_INFO_TEXT_MARKER_FEMALE = 11,
    UI_CHAR_INFO_TEXT_LOCATION      = 455,
    UI_CHAR_INFO_TEXT_NORMAL        = 456,
    UI_CHAR_INFO_TEXT_PVP           = 457,
    UI_CHAR_INFO_TEXT_LEVEL         = 458,
    UI_CHAR_INFO_TEXT_INVALID       = 460,
    UI_CHAR_INFO_TEXT_GUILD_HALL    = 511,
    UI_CHAR_INFO_TEXT_PROFESSIONS   = 767,
};

// The character's record when the account list holds it under this name.
bool UiCharInfoFindSummary (const wchar_t name[], UiCharSummary * summary) {
    GcCharacterEntry entry = {};
    if (!GcApiFindCharacter(name, &entry) || StrCmp(name, entry.name, UI_CHAR_NAME_CHARS)) {
        LogPrintfW(LOG_ERROR, L"Character info: '%s' is not in the character list", name);
        return false;
    }
    if (entry.summaryBytes > sizeof(entry.summary) ||
        !summary->Parse(entry.summaryBytes, entry.summary, nullptr)) {
        LogPrintfW(LOG_ERROR,
                   L"Character summary invalid for '%s'.  Please log in with this character to correct the problem.",
                   name);
        return false;
    }
    return true;
}

// The text of the character's last location, 0 without one.
unsigned UiCharInfoLocationText (const UiCharSummary & summary) {
    if (summary.HasLocation())
        return UI_CHAR_INFO_TEXT_GUILD_HALL;
    if (summary.mapId && summary.mapId < MISSIONS)
        return ConstMissionGetClientData(summary.mapId).nameTextId;
    return 0;
}

bool UiCharInfoIsProfession (uint32_t profession) {
    return profession < UI_CHAR_INFO_PROFESSION_NONE;
}

} // namespace

void UiCharInfo::OnCreate (void * msg) {
    const wchar_t * name = (const wchar_t *) *(void **) msg;
    for (FrameChildCode code : s_charInfoChildren) {
        const uint32_t styles = code == UI_CHAR_INFO_CHILD_INVALID ? 0 : UI_CHAR_INFO_LINE_STYLE;
        FrameCreate(m_frameId, styles, code, CtlTextProc, nullptr, nullptr);
    }
    FrameSetTextStyle(FrameGetChild(m_frameId, UI_CHAR_INFO_CHILD_NAME), UI_CHAR_INFO_NAME_STYLE);
    if (name)
        Show(name);
}

bool UiCharInfo::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    auto answer = [&](uint32_t value, const char replyName[]) {
        UI_ASSERT_NAMED(reply, replyName);
        *(uint32_t *) reply = value;
    };
    *result = 0;
    switch (hdr.msgId) {
        case UI_CHAR_INFO_MSG_CHAPTER:
            answer(chapter, "chapter");
            return true;
        case UI_CHAR_INFO_MSG_IS_PVP:
            answer(infoFlags & UI_CHAR_INFO_PVP, "isPvp");
            return true;
        case UI_CHAR_INFO_MSG_PROF_PRIMARY:
            answer(profPrimary, "profPrimary");
            return true;
        case UI_CHAR_INFO_MSG_PROF_SECONDARY:
            answer(profSecondary, "profSecondary");
            return true;
        case UI_CHAR_INFO_MSG_SUMMARY_IS_VALID:
            answer((infoFlags & UI_CHAR_INFO_VALID) ? 1 : 0, "summaryIsValid");
            return true;
        case UI_CHAR_INFO_MSG_SHOW:
            UI_ASSERT_NAMED(msg, "name");
            Show((const wchar_t *) msg);
            return true;
    }
    return false;
}

void UiCharInfo::SetLine (FrameChildCode code, const wchar_t coded[]) {
    CtlTextSetCodedText(FrameGetChild(m_frameId, code), coded);
}

void UiCharInfo::Show (const wchar_t name[]) {
    StrCopy(m_characterName, name, UI_CHAR_NAME_CHARS);
    UiCharSummary summary;
    const bool    valid = UiCharInfoFindSummary(m_characterName, &summary);

    const unsigned marker = CharCliAppearanceSlotUnpack(CHAR_APPEARANCE_SEX, summary.appearance)
                                ? UI_CHAR_INFO_TEXT_MARKER_MALE
                                : UI_CHAR_INFO_TEXT_MARKER_FEMALE;
    auto line = [&](FrameChildCode code, CodedText text) { SetLine(code, TextAppend(text, marker)); };

    SetLine(UI_CHAR_INFO_CHILD_NAME,
            TextEncodeParams(UI_CHAR_INFO_TEXT_NAME, { { TEXT_PARAM_LITERAL_FIRST, m_characterName } }));
    for (FrameChildCode code : { UI_CHAR_INFO_CHILD_CHAPTER, UI_CHAR_INFO_CHILD_LEVEL, UI_CHAR_INFO_CHILD_LOCATION,
                                 UI_CHAR_INFO_CHILD_PROFESSIONS, UI_CHAR_INFO_CHILD_KIND })
        FrameShow(FrameGetChild(m_frameId, code), valid);
    FrameShow(FrameGetChild(m_frameId, UI_CHAR_INFO_CHILD_INVALID), !valid);

    if (!valid) {
        chapter       = UI_CHAR_INFO_CHAPTER_UNKNOWN;
        profPrimary   = UI_CHAR_INFO_PROFESSION_NONE;
        profSecondary = UI_CHAR_INFO_PROFESSION_NONE;
        infoFlags     = 0;
        line(UI_CHAR_INFO_CHILD_INVALID, TextEncode(UI_CHAR_INFO_TEXT_INVALID));
        return;
    }

    chapter       = summary.chapter;
    profPrimary   = summary.GetPrimaryProfession();
    profSecondary = summary.secondaryProfession;
    infoFlags     = UI_CHAR_INFO_VALID | (summary.isPvp ? UI_CHAR_INFO_PVP : 0) |
                (summary.showCostume ? UI_CHAR_INFO_COSTUME : 0);

    // Lines without a value of this character are emptied rather than left
    // showing the previous character's.
    const unsigned location = UiCharInfoLocationText(summary);
    if (location)
        line(UI_CHAR_INFO_CHILD_LOCATION, TextEncodeParams(UI_CHAR_INFO_TEXT_LOCATION,
                                                           { { TEXT_PARAM_CODED_FIRST, TextEncode(location) } }));
    else
        CtlTextSetText(FrameGetChild(m_frameId, UI_CHAR_INFO_CHILD_LOCATION), L"");

    const FrameId chapterLine = FrameGetChild(m_frameId, UI_CHAR_INFO_CHILD_CHAPTER);
    if (summary.isPvp) {
        line(UI_CHAR_INFO_CHILD_KIND, TextEncode(UI_CHAR_INFO_TEXT_PVP));
        FrameShow(chapterLine, false);
    } else {
        line(UI_CHAR_INFO_CHILD_KIND, TextEncode(UI_CHAR_INFO_TEXT_NORMAL));
        const bool hasChapter = chapter >= 1 && chapter <= MISSION_CHAPTER_COUNT;
        FrameShow(chapterLine, hasChapter);
        if (hasChapter)
            line(UI_CHAR_INFO_CHILD_CHAPTER, TextEncode(ConstChapterGetNameTextId(chapter)));
    }
    line(UI_CHAR_INFO_CHILD_LEVEL,
         TextEncodeParams(UI_CHAR_INFO_TEXT_LEVEL, { { TEXT_PARAM_NUMBER_FIRST, summary.level } }));

    const bool primary = UiCharInfoIsProfession(profPrimary);
    if (primary && UiCharInfoIsProfession(profSecondary) && profSecondary) {
        line(UI_CHAR_INFO_CHILD_PROFESSIONS,
             TextEncodeParams(UI_CHAR_INFO_TEXT_PROFESSIONS,
                              { { TEXT_PARAM_CODED_FIRST, TextEncode(ConstCharGetProfessionTextId(profPrimary)) },
                                { TEXT_PARAM_CODED_FIRST + 1,
                                  TextEncode(ConstCharGetProfessionTextId(profSecondary)) } }));
    } else if (primary && profPrimary) {
        line(UI_CHAR_INFO_CHILD_PROFESSIONS, TextEncode(ConstCharGetProfessionTextId(profPrimary)));
    } else {
        line(UI_CHAR_INFO_CHILD_PROFESSIONS, TextEncode(UI_CHAR_INFO_TEXT_NO_PROFESSION));
    }
}

void UiCharInfo::Layout (const MathVec2 & size, MathVec2 * measured) const {
    const float half    = 0.5f * FrameGetTextHeight(m_frameId);
    MathRect    margins = { 0, 0, size.x, size.y };
    FrameMarginsShrink(UI_CHAR_INFO_INDENT, FRAME_EDGE_LEFT, &margins);
    for (FrameChildCode code : s_charInfoChildren) {
        const FrameId child = FrameGetChild(m_frameId, code);
        if (!FrameIsShown(child))
            continue;
        if (measured) {
            FrameMarginsShrinkOccupied(half, FRAME_EDGE_TOP, &margins, measured);
            FrameMeasureInMargins(child, UI_CHAR_INFO_PLACE, &margins, measured, nullptr);
        } else {
            FrameMarginsShrink(half, FRAME_EDGE_TOP, &margins);
            FramePlaceInMargins(child, UI_CHAR_INFO_PLACE, &margins, nullptr);
        }
    }
}

void UiCharInfo::OnResize (void * msg) {
    const MathVec2 & size = ((const FrameMsgRectChanged *) msg)->clientSize;
    if (size.x <= 0 || size.y <= 0)
        return;
    Layout(size, nullptr);
}

// Each character shown gives the lines new texts: placed for the last
// character's, a longer one wraps and loses its last words.
void UiCharInfo::OnChildNotify (void * msg) {
    if (((const FrameNotifyMsg *) msg)->notifyId == FRAME_NOTIFY_RECT)
        FrameInvalidateLayout(m_frameId);
}

void UiCharInfo::OnMeasure (void * msg) {
    const auto & measure  = *(const FrameMsgMeasure *) msg;
    constexpr float UI_CHAR_INFO_UNLIMITED = 1e6f;
    const MathVec2  available = { measure.availableWidth > 0 ? measure.availableWidth : UI_CHAR_INFO_UNLIMITED,
                                  measure.availableHeight > 0 ? measure.availableHeight : UI_CHAR_INFO_UNLIMITED };
    MathVec2 measured = { 0, 0 };
    Layout(available, &measured);
    measure.answer->x = std::max(measured.x + UI_CHAR_INFO_INDENT, UI_CHAR_INFO_MIN_WIDTH);
    measure.answer->y = std::max(measured.y, UI_CHAR_INFO_MIN_HEIGHT);
}
