// Web pages the UI asks for, confirmed first while the player's warning flag
// for that kind of address is set; and the notice dialog that sends the
// player back to character select.

#include "client/ui/uiroot_local.h"

#include "base/os/oswindow.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "base/services/url.h"
#include "client/mission/mscli.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictlchardlg.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/uigame.h"
#include "client/ui/uiurl.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/gr/gr.h"
#include "engine/text/text.h"

namespace {

constexpr unsigned URL_PREF_WARN_GENERIC  = 67;
constexpr unsigned URL_PREF_WARN_WIKI     = 68;
constexpr uint32_t URL_CONFIRM_STYLE      = 0x2b000;
constexpr uint32_t URL_NOTICE_STYLE       = 0x89000;
constexpr uint32_t URL_NOTICE_CLASS_STYLE = 0;
constexpr unsigned URL_TEXT_QUESTION      = 68604;
constexpr unsigned URL_TEXT_WIKI          = 69099;
constexpr unsigned URL_TEXT_DONT_ASK      = 68605;
constexpr unsigned URL_TEXT_OK            = 23;
constexpr unsigned URL_TEXT_CANCEL        = 24;
constexpr unsigned URL_TEXT_NOTICE        = 87737;

uint32_t s_noticeFlag;

unsigned UrlWarnPref (const char url[]) {
    return UiUrlIsWiki(url) ? URL_PREF_WARN_WIKI : URL_PREF_WARN_GENERIC;
}

void UrlBroadcast (unsigned msgId, const char url[]) {
    UiMsgOpenUrl record = { url };
    FrameBroadcastMsg(msgId, &record, nullptr);
}

// A full-screen game would cover the browser.
void UrlLaunch (const char url[]) {
    if (GrDeviceIsCreated() && GrDeviceGetMode(nullptr) == GR_MODE_FULLSCREEN)
        OsWindowMinimize(GrDeviceGetWindow(nullptr));
    UrlOpen(url);
    UrlBroadcast(UI_MSG_URL_OPENED, url);
}

void UrlReplaceChild (FrameId root, FrameChildCode childCode) {
    if (const FrameId old = FrameGetChild(root, childCode))
        FrameDestroy(old);
}

const char * UrlCopyOf (FrameId dialog) {
    const char * copy = (const char *) FrameGetUserData(dialog);
    ASSERT(copy);  // "urlCopy"
    return copy;
}

void UrlOnConfirmNotify (const FrameNotifyMsg & note) {
    switch (note.notifyId) {
        case FRAME_NOTIFY_DESTROYED:
            MemFree((void *) UrlCopyOf(note.childId));
            FrameSetUserData(note.childId, 0);
            break;
        case DLG_MSG_NOTIFY_BTN2:
            UrlBroadcast(UI_MSG_URL_OPEN_RESULT, UrlCopyOf(note.childId));
            break;
        case DLG_MSG_NOTIFY_BTN5: {
            const char * url     = UrlCopyOf(note.childId);
            uint32_t     checked = 0;
            FrameSendMsg(note.childId, DLG_MSG_IS_CHECKED, nullptr, &checked);
            if (checked)
                PrefSetFlag(UrlWarnPref(url), 0);
            UrlLaunch(url);
            break;
        }
    }
}

void UrlOnNoticeNotify (const FrameNotifyMsg & note) {
    if (note.notifyId != DLG_MSG_NOTIFY_BTN5)
        return;
    s_noticeFlag = 1;
    // Character select offers the chapters anew from the account's bits.
    MissionCliResetChapterMasks();
    UiMsgLeaveGame leave = { 1, 1 };
    FrameBroadcastMsg(UI_MSG_LEAVE_GAME, &leave, nullptr);
}

} // namespace

void UiRootOnOpenUrl (FrameId root, const char url[]) {
    ASSERT(url && url[0]);
    if (!PrefGetFlag(UrlWarnPref(url))) {
        UrlLaunch(url);
        return;
    }
    UrlReplaceChild(root, UI_ROOT_CHILD_URL_CONFIRM);
    char * copy = StrDupA(url);
    const FrameId dialog = FrameCreate(root, URL_CONFIRM_STYLE, UI_ROOT_CHILD_URL_CONFIRM, UiCharDlgProc, nullptr,
                                       nullptr);
    FrameSetUserData(dialog, (uintptr_t) copy);
    CodedText question = TextEncode(URL_TEXT_QUESTION);
    if (UiUrlIsWiki(url))
        question = TextAppend(question, URL_TEXT_WIKI);
    FrameSendMsg(dialog, DLG_MSG_SET_CHECKED, FrameMsgFromValue(0), nullptr);
    FrameSendMsg(dialog, DLG_MSG_SET_TEXT, (void *) question, nullptr);
    FrameSendMsg(dialog, DLG_MSG_SET_CHECK, (void *) TextEncode(URL_TEXT_DONT_ASK), nullptr);
    FrameSendMsg(dialog, DLG_MSG_SET_BTN5, (void *) TextEncode(URL_TEXT_OK), nullptr);
    FrameSendMsg(dialog, DLG_MSG_SET_BTN2, (void *) TextEncode(URL_TEXT_CANCEL), nullptr);
}

bool UiRootOnDialogNotify (FrameId, const FrameNotifyMsg & note) {
    if (note.childCode == UI_ROOT_CHILD_URL_CONFIRM) {
        UrlOnConfirmNotify(note);
        return true;
    }
    if (note.childCode == UI_ROOT_CHILD_NOTICE) {
        UrlOnNoticeNotify(note);
        return true;
    }
    return false;
}

void UiRootShowNotice (FrameId root) {
    UrlReplaceChild(root, UI_ROOT_CHILD_NOTICE);
    const FrameId dialog = FrameCreate(root, URL_NOTICE_STYLE, UI_ROOT_CHILD_NOTICE, UiCharDlgProc, nullptr, nullptr);
    FrameSubclass(dialog, UiCtlDlgProc, URL_NOTICE_CLASS_STYLE);
    FrameSendMsg(dialog, DLG_MSG_SET_TEXT, (void *) TextEncode(URL_TEXT_NOTICE), nullptr);
    FrameSendMsg(dialog, DLG_MSG_SET_BTN5, (void *) TextEncode(URL_TEXT_OK), nullptr);
    FrameSendMsg(dialog, DLG_MSG_SET_BTN2, (void *) TextEncode(URL_TEXT_CANCEL), nullptr);
}

uint32_t UiRootGetNoticeFlag () {
    return s_noticeFlag;
}

void UiRootSetNoticeFlag (uint32_t flag) {
    s_noticeFlag = flag;
}
