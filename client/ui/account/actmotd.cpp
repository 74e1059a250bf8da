// The message of the day: announcements from the file the authentication
// server keeps in the archive, the seasonal ones and those of the weekly
// rotations, filtered by the player's territory and text language. The list
// is built anew whenever one of those changes; the panel fades out first and
// in again only when something is listed.

#include "client/ui/account/actmotd_local.h"
#include "client/ui/account/actsteps.h"
#include "client/net/cli/gcapi.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"
#include "base/rtl/file.h"
#include "base/rtl/str.h"
#include "base/rtl/time.h"
#include "base/services/profile.h"

namespace {

constexpr uint32_t MOTD_FILE_ID          = 10;
constexpr unsigned MOTD_TEXT_ANNOUNCE    = 33250;
constexpr int      MOTD_ANNOUNCE_STYLE   = 8;
constexpr uint32_t MOTD_LIST_STYLES      = 0x20000;
constexpr float    MOTD_FADE_SECONDS     = 0.25f;
constexpr float    MOTD_INSET            = 16;
constexpr uint32_t MOTD_ART_FRAME        = 192406;
constexpr Coord2u  MOTD_ART_FRAME_DIMS   = { 128, 128 };
constexpr unsigned MOTD_FRAME_LAYER      = 7;
constexpr int      MOTD_STATUS_NO_STATE  = -1;
constexpr wchar_t  MOTD_STRING_FILLER[]  = L"...";

enum : FrameChildCode {
    MOTD_CHILD_ANNOUNCE = 0,
    MOTD_CHILD_LIST     = 1,
};

class CMotdPanel final : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        const FrameId announce = FrameCreate(m_frameId, 0, MOTD_CHILD_ANNOUNCE, UiCtlTextProc,
                                             (void *) TextEncode(MOTD_TEXT_ANNOUNCE), L"Announce");
        FrameSetTextStyle(announce, MOTD_ANNOUNCE_STYLE);
        FrameCreate(m_frameId, MOTD_LIST_STYLES, MOTD_CHILD_LIST, UiCtlViewProc, nullptr, L"List");
        FrameSetForm(m_frameId, L"Motd");
        FrameRegisterMsg(m_frameId, FRAME_MSG_TEXT_SCALE);
        FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED_EVENT);
        Rebuild();
    }

    void OnTextScale (void *) override { Rebuild(); }

    void OnPostedEvent (void * msg) override {
        const unsigned code = ((const FrameMsgPostedEvent *) msg)->code;
        if (code == NET_EVENT_SESSION_VALUE || code == NET_EVENT_SERVER_FILE)
            Rebuild();
    }

    void OnQueryInsets (void * reply) override {
        *(MathRect *) reply = { MOTD_INSET, MOTD_INSET, MOTD_INSET, MOTD_INSET };
    }

    void OnNcDraw (void * msg) override {
        const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
        if (paint.layerMask & (1u << MOTD_FRAME_LAYER))
            UiArtDrawFrame(m_frameId, paint.frameRect, MOTD_ART_FRAME, MOTD_ART_FRAME_DIMS, MOTD_FRAME_LAYER);
    }

private:
    static void AddBuiltIn (void * context, unsigned headerId, unsigned bodyId) {
        auto * panel = (CMotdPanel *) context;
        panel->Add({ MOTD_STRING_FILLER, MOTD_STRING_FILLER, headerId, bodyId, false });
    }

    void Add (MotdAnnouncement announcement) {
        announcement.first = m_count == 0;
        CtlFrameListAddItem(m_list, 0, m_count++, MotdItemProc, &announcement);
    }

    void Rebuild () {
        FrameFadeOpacity(m_frameId, 1, 0, MOTD_FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
        int32_t territory = 0;
        if (GcApiGetSessionValue(&territory) == MOTD_STATUS_NO_STATE)
            return;
        if (territory < 0)
            territory = 0;
        const FrameId view = FrameGetChild(m_frameId, MOTD_CHILD_LIST);
        CtlViewSetPage(view, 0, CtlFrameListProc, nullptr);
        m_list  = CtlViewGetPage(view);
        m_count = 0;
        AddFileSections(MotdPlayerMask((unsigned) territory, TextGetLanguage()));
        MotdAddSeasonal(TimeGetSeconds(), AddBuiltIn, this);
        MotdAddWeekly(AddBuiltIn, this);
        if (m_count)
            FrameFadeOpacity(m_frameId, 0, 1, MOTD_FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
    }

    void AddFileSections (uint32_t mask) {
        const HProfile profile = ProfileCreate();
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, MOTD_FILE_ID);
        if (!ProfileLoad(profile, path)) {
            HandleClose(profile);
            return;
        }
        const HProfSectionEnum sections = ProfileSectionEnumCreate(profile);
        while (const wchar_t * section = ProfileSectionEnumNext(sections)) {
            if (!StrCmpI(section, L"ChatFilter"))
                continue;
            uint32_t exact = 0, partial = 0;
            if (!MotdParseFlags(ProfileGetString(profile, section, L"exact", L"", 0), &exact) ||
                !MotdParseFlags(ProfileGetString(profile, section, L"partial", L"", 0), &partial))
                continue;
            if (!MotdMatches(exact, partial, mask))
                continue;
            Add({ ProfileGetString(profile, section, L"header", L"", 0),
                  ProfileGetString(profile, section, L"text", L"", 0), MOTD_TEXT_STRING, MOTD_TEXT_STRING, false });
        }
        HandleClose(sections);
        HandleClose(profile);
    }

    FrameId  m_list  = 0;
    unsigned m_count = 0;
};

} // namespace

int ActMotdProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CMotdPanel>(hdr, msg, reply);
}
