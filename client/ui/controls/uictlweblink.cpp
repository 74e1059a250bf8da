#include "client/ui/controls/uictlweblink.h"

#include "client/const/constchar.h"
#include "client/const/constmission.h"
#include "client/const/constskill.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/uiurl.h"
#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "base/services/url.h"
#include "engine/controls/ctltextbtn.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

namespace {

constexpr unsigned CHALLENGES              = UI_WEBLINK_CHALLENGES;
constexpr unsigned MISSION_MAPS            = UI_WEBLINK_MISSION_MAPS;
constexpr unsigned UI_WEBLINK_URL_CHARS    = 256;
constexpr unsigned UI_WEBLINK_TEXT_LITERAL = 0;  // "%str1%"
constexpr unsigned UI_WEBLINK_TEXT_EMPTY   = 3;
constexpr uint32_t UI_WEBLINK_TIP_STYLES   = 0x2000;
constexpr uint32_t UI_WEBLINK_BUTTON_STYLE = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr float    UI_WEBLINK_TALL_EXTRA   = 8;

struct UiCtlWebLink {
    void Open () const;

    FrameId         m_frameId         = 0;
    bool            m_pageIsAvailable = false;
    unsigned        m_linkType        = UI_WEBLINK_TYPES;
    TArray<wchar_t> m_guildName{ 128 };
    unsigned        m_value           = 0;
    unsigned        m_missionMap      = 0;
};

FrameId UiWebLinkButton (const UiCtlWebLink & link) {
    return FrameGetChild(link.m_frameId, 0);
}

// "Red Dragon" -> "Guild:Red_Dragon", the name UTF-8 and escaped.
void UiWebLinkGuildPage (const wchar_t guildName[], char page[], unsigned chars) {
    TArray<wchar_t> name;
    name.SetCount(StrLen(guildName) + 1);
    StrCopy(name.Ptr(), guildName, name.Count());
    for (wchar_t & ch : name)
        if (ch == L' ')
            ch = L'_';
    TArray<char> utf8;
    utf8.SetCount(StrUtf8Bytes(name.Ptr()));
    StrToUtf8(utf8.Ptr(), name.Ptr(), utf8.Count());
    TArray<char> escaped;
    escaped.SetCount(UrlEscapedBytes(utf8.Ptr()));
    UrlEscape(escaped.Ptr(), utf8.Ptr(), escaped.Count());
    StrPrintfA(page, chars, "Guild:%s", escaped.Ptr());
}

void UiCtlWebLinkBuildUrl (const UiCtlWebLink & link, char urlText[]) {
    char page[UI_WEBLINK_URL_CHARS];
    switch (link.m_linkType) {
        case UI_WEBLINK_TYPE_URL:
            UrlBuildNoPage(link.m_value, UI_WEBLINK_URL_CHARS, urlText);
            ASSERT(urlText[0]);
            return;
        case UI_WEBLINK_TYPE_CHALLENGE:
            StrPrintfA(page, arrsize(page), "Game_link:Quest_%u", link.m_value);
            break;
        case UI_WEBLINK_TYPE_GUILD:
            UiWebLinkGuildPage(link.m_guildName.Ptr(), page, arrsize(page));
            break;
        case UI_WEBLINK_TYPE_MISSION: {
            const char * kind = "Outpost";
            if (link.m_missionMap)
                kind = ConstMissionGetClientData(link.m_value).mapType == 2 ? "Explorable" : "Mission";
            StrPrintfA(page, arrsize(page), "Game_link:%s_%u", kind, link.m_value);
            break;
        }
        case UI_WEBLINK_TYPE_SKILL:
            StrPrintfA(page, arrsize(page), "Game_link:Skill_%u", link.m_value);
            break;
        case UI_WEBLINK_TYPE_PROFESSION:
            StrPrintfA(page, arrsize(page), "Game_link:Skills_for_profession_%u", link.m_value);
            break;
        default:
            ASSERT_SWITCH(link.m_linkType);
    }
    UrlBuild(URL_ID_WIKI_SEARCH, page, UI_WEBLINK_URL_CHARS, urlText);
    ASSERT(urlText[0]);
}

void UiCtlWebLinkSetTooltip (const UiCtlWebLink & link) {
    char urlText[UI_WEBLINK_URL_CHARS];
    UiCtlWebLinkBuildUrl(link, urlText);
    TArray<wchar_t> tip;
    UiCtlWebLinkTipText(urlText, &tip);
    CodedText coded = TextEncodeParams(UI_WEBLINK_TEXT_LITERAL, { { TEXT_PARAM_LITERAL_FIRST, tip.Ptr() } });
    FrameSetTooltip(UiWebLinkButton(link), UI_WEBLINK_TIP_STYLES, UiTipTextProc, coded,
                    (StrLen(coded) + 1) * sizeof(wchar_t));
}

// A new link of the type; the old value and guild name go.
void UiCtlWebLinkSet (UiCtlWebLink * link, unsigned linkType, unsigned value) {
    link->m_linkType   = linkType;
    link->m_value      = value;
    link->m_missionMap = 0;
    link->m_guildName.ShrinkCount(0);
}

void UiCtlWebLinkChanged (UiCtlWebLink * link) {
    link->m_pageIsAvailable = true;
    UiCtlWebLinkSetTooltip(*link);
}

void UiCtlWebLinkSetMission (UiCtlWebLink * link, const UiWebLinkMission & msg) {
    ASSERT(msg.missionId < MISSIONS);
    ASSERT(msg.missionMap < MISSION_MAPS);
    UiCtlWebLinkSet(link, UI_WEBLINK_TYPE_MISSION, msg.missionId);
    link->m_missionMap = msg.missionMap;
    UiCtlWebLinkChanged(link);
}

void UiCtlWebLinkGetText (const UiCtlWebLink & link, TArray<wchar_t> * decodedText) {
    ASSERT(decodedText);
    const FrameId button = UiWebLinkButton(link);
    uint32_t      chars  = 0;
    FrameSendMsg(button, CTL_TEXTBTN_MSG_GET_TEXT_LEN, &chars, nullptr);
    decodedText->SetCount(chars + 1);
    CtlTextBtnGetText(button, decodedText->Ptr(), decodedText->Count());
}

void UiCtlWebLink::Open () const {
    ASSERT(m_pageIsAvailable);
    char urlText[UI_WEBLINK_URL_CHARS];
    UiCtlWebLinkBuildUrl(*this, urlText);
    UiOpenUrl(urlText);
}

void UiCtlWebLinkChildNotify (const UiCtlWebLink & link, const FrameNotifyMsg & note) {
    if (note.childId != UiWebLinkButton(link))
        return;
    if (note.notifyId == CTL_NOTIFY_CLICKED) {
        link.Open();
    }
    else if (note.notifyId == CTL_TEXTBTN_NOTIFY_DECODED) {
        FrameNotify(link.m_frameId, FRAME_NOTIFY_EX + 1, note.value, nullptr);
    }
}

void UiCtlWebLinkHandle (const FrameMsgHdr & hdr, UiCtlWebLink * link, void * msg) {
    const uintptr_t value = FrameMsgValue(msg);
    switch (hdr.msgId) {
        case FRAME_MSG_TEXT_SCALE:
            UiCtlWebLinkSetTooltip(*link);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            UiCtlWebLinkChildNotify(*link, *(const FrameNotifyMsg *) msg);
            break;
        case FRAME_MSG_RECT_CHANGED: {
            const MathVec2 size    = ((const FrameMsgRectChanged *) msg)->clientSize;
            MathRect       margins = { 0, 0, size.x, size.y };
            FramePlaceInMargins(UiWebLinkButton(*link), FRAME_PLACE_LEFT | FRAME_PLACE_FILL_V | FRAME_PLACE_CONSUME_W,
                                &margins, nullptr);
            break;
        }
        case FRAME_MSG_MEASURE: {
            const auto & measure = *(const FrameMsgMeasure *) msg;
            *measure.answer      = FrameMeasure(UiWebLinkButton(*link), { measure.availableWidth, measure.availableHeight });
            if (hdr.styles & UI_WEBLINK_STYLE_TALL)
                measure.answer->y += UI_WEBLINK_TALL_EXTRA;
            break;
        }
        case UI_WEBLINK_MSG_SET_URL: {
            const unsigned urlId = (unsigned) value;
            ASSERT(urlId != URL_ID_NONE);
            ASSERT(urlId < URL_IDS);
            UiCtlWebLinkSet(link, UI_WEBLINK_TYPE_URL, urlId);
            UiCtlWebLinkChanged(link);
            break;
        }
        case UI_WEBLINK_MSG_SET_CHALLENGE: {
            const unsigned challengeId = (unsigned) value;
            ASSERT(challengeId < CHALLENGES);
            UiCtlWebLinkSet(link, UI_WEBLINK_TYPE_CHALLENGE, challengeId);
            UiCtlWebLinkChanged(link);
            break;
        }
        case UI_WEBLINK_MSG_SET_GUILD: {
            const wchar_t * guildName = (const wchar_t *) msg;
            ASSERT(guildName);
            ASSERT(guildName[0]);
            UiCtlWebLinkSet(link, UI_WEBLINK_TYPE_GUILD, 0);
            CtlAppendText(&link->m_guildName, guildName);
            UiCtlWebLinkChanged(link);
            break;
        }
        case UI_WEBLINK_MSG_SET_MISSION:
            UiCtlWebLinkSetMission(link, *(const UiWebLinkMission *) msg);
            break;
        case UI_WEBLINK_MSG_SET_SKILL: {
            const unsigned skillId = (unsigned) value;
            ASSERT(skillId < SKILLS);
            UiCtlWebLinkSet(link, UI_WEBLINK_TYPE_SKILL, skillId);
            UiCtlWebLinkChanged(link);
            break;
        }
        case UI_WEBLINK_MSG_SET_PROFESSION: {
            const unsigned professionId = (unsigned) value;
            ASSERT(professionId < CHAR_PROFESSIONS);
            UiCtlWebLinkSet(link, UI_WEBLINK_TYPE_PROFESSION, professionId);
            UiCtlWebLinkChanged(link);
            break;
        }
        case UI_WEBLINK_MSG_GET_TEXT:
            UiCtlWebLinkGetText(*link, (TArray<wchar_t> *) msg);
            break;
        case UI_WEBLINK_MSG_GET_AVAILABLE: {
            uint32_t * pageIsAvailable = (uint32_t *) msg;
            ASSERT(pageIsAvailable);
            *pageIsAvailable = link->m_pageIsAvailable;
            break;
        }
        case UI_WEBLINK_MSG_SET_TEXT:
            CtlTextBtnSetText(UiWebLinkButton(*link), (CodedText) msg);
            break;
    }
}

} // namespace

int UiCtlWebLinkProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            ASSERT(!*hdr.param);
            auto * link    = new UiCtlWebLink;
            *hdr.param     = link;
            link->m_frameId  = hdr.frameId;
            FrameCreate(hdr.frameId, UI_WEBLINK_BUTTON_STYLE, 0, CtlTextBtnProc,
                        (void *) TextEncode(UI_WEBLINK_TEXT_EMPTY), nullptr);
            UiCtlWebLinkSet(link, UI_WEBLINK_TYPE_URL, URL_ID_HOME);
            UiCtlWebLinkChanged(link);
            FrameRegisterMsg(hdr.frameId, FRAME_MSG_TEXT_SCALE);
            break;
        }
        case FRAME_MSG_DESTROY:
            delete (UiCtlWebLink *) *hdr.param;
            *hdr.param = nullptr;
            break;
        default:
            if (hdr.param && *hdr.param)
                UiCtlWebLinkHandle(hdr, (UiCtlWebLink *) *hdr.param, msg);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

// The unencrypted scheme is what the address's owner wrote; the encrypted
// one is dropped too, or a wiki address would be cut to "https:".
void UiCtlWebLinkTipText (const char url[], TArray<wchar_t> * text) {
    const char * rest = url;
    if (!StrCmpIA(rest, "http://", 7))
        rest += 7;
    else if (!StrCmpIA(rest, "https://", 8))
        rest += 8;
    unsigned bytes = StrLenA(rest);
    if (UiUrlIsWiki(url))
        if (const char * slash = StrChrA(rest, '/'))
            bytes = (unsigned) (slash - rest);
    TArray<char> cut;
    cut.SetCount(bytes + 1);
    StrCopyA(cut.Ptr(), rest, cut.Count());
    text->SetCount(bytes + 1);
    const unsigned chars = StrFromUtf8(text->Ptr(), cut.Ptr(), text->Count());
    text->SetCount(chars + 1);
    (*text)[chars] = 0;
}
