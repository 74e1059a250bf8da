// The description panel of the party search window: the own party's
// advertisement text and its category, filled from the own listing and
// read by the window when it posts.

#include "client/ui/game/party/ptsearch_local.h"

#include "client/party/partycli.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctleditfocus.h"
#include "client/ui/game/party/ptutil.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctledit.h"

#include <algorithm>

namespace {

enum : FrameChildCode {
    SD_EDIT     = 0,
    SD_CATEGORY = 1,
};

constexpr uint32_t PT_PANEL_EDIT_STYLES     = 0x20000;
constexpr uint32_t PT_PANEL_DROP_STYLES     = 0x2300;
constexpr unsigned PT_TEXT_DESC_HINT       = 57316;
constexpr uint32_t PT_PANEL_DEFAULT_CATEGORY = 1;

class PtSearchDescription : public PtLaidOut {
public:
    void OnCreate (void *) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

protected:
    void Layout (PtPlacer * placer) override {
        placer->Place(Child(SD_CATEGORY), 0x86, 0x86);
        placer->Place(Child(SD_EDIT), 0x22, 0x22);
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    SelectCategory (uint32_t category) const {
        const int index = PtSearchCategoryIndex(category);
        CtlDropListSetSelection(Child(SD_CATEGORY), index != PT_SEARCH_CATEGORY_ABSENT ? index : 0);
    }
    void    Reset (bool clear) const;
};

void PtSearchDescription::OnCreate (void *) {
    const FrameId edit = FrameCreate(m_frameId, PT_PANEL_EDIT_STYLES, SD_EDIT, GmCtlEditFocusProc, nullptr, nullptr);
    CtlEditSetMaxChars(edit, PARTY_SEARCH_DESC_CHARS);
    CtlEditSetHintText(edit, TextEncode(PT_TEXT_DESC_HINT));
    const FrameId drop = FrameCreate(m_frameId, PT_PANEL_DROP_STYLES, SD_CATEGORY, UiCtlDropListProc, nullptr, nullptr);
    for (unsigned position = 0; position < PT_SEARCH_CATEGORIES; ++position) {
        const unsigned category = PtSearchCategoryAt(position);
        CtlDropListAddItem(drop, TextEncode(PtSearchCategoryTextId(category)), category);
    }
    Reset(false);
}

// An own listing fills both; without one a clear empties the text and only
// a clear or an empty choice goes back to the first category.
void PtSearchDescription::Reset (bool clear) const {
    const PartySearchEntry * own = PartyCliGetSearchParty(PartyCliGetOwnSearchEntryId());
    if (own) {
        wchar_t description[PARTY_SEARCH_DESC_CHARS + 1] = {};
        if (!clear)
            std::copy_n(own->description, PARTY_SEARCH_DESC_CHARS, description);
        CtlEditSetText(Child(SD_EDIT), description);
        SelectCategory(own->category);
        return;
    }
    if (clear)
        CtlEditSetText(Child(SD_EDIT), L"");
    if (clear || CtlDropListGetSelection(Child(SD_CATEGORY)) < 0)
        SelectCategory(PT_PANEL_DEFAULT_CATEGORY);
}

void PtSearchDescription::OnChildNotify (void * msg) {
    const auto & notify = *(const FrameNotifyMsg *) msg;
    if (notify.childCode == SD_EDIT && notify.notifyId == CTL_EDIT_NOTIFY_ENTER)
        FrameNotify(m_frameId, PT_SEARCH_PANEL_NOTIFY_ENTER, 0, nullptr);
    else if (notify.childCode == SD_CATEGORY && notify.notifyId == CTL_DROPLIST_NOTIFY_CHANGED)
        FrameNotify(m_frameId, PT_SEARCH_PANEL_NOTIFY_CATEGORY,
                    CtlDropListGetItemValue(Child(SD_CATEGORY), (unsigned) notify.value), nullptr);
}

bool PtSearchDescription::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    switch (hdr.msgId) {
        case PT_SEARCH_PANEL_MSG_TEXT:
            PT_ASSERT_NAMED(reply, "description");
            CtlEditGetText(Child(SD_EDIT), (unsigned) FrameMsgValue(msg), (wchar_t *) reply);
            break;
        case PT_SEARCH_PANEL_MSG_LENGTH:
            PT_ASSERT_NAMED(reply, "length");
            *(uint32_t *) reply = CtlEditGetTextLength(Child(SD_EDIT));
            break;
        case PT_SEARCH_PANEL_MSG_CATEGORY: {
            PT_ASSERT_NAMED(reply, "mode");
            const int32_t index = CtlDropListGetSelection(Child(SD_CATEGORY));
            *(uint32_t *) reply = index < 0 ? PT_PANEL_DEFAULT_CATEGORY
                                            : CtlDropListGetItemValue(Child(SD_CATEGORY), (unsigned) index);
        } break;
        case PT_SEARCH_PANEL_MSG_RESET:
            Reset(FrameMsgValue(msg) != 0);
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

} // namespace

int PtSearchDescriptionProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtSearchDescription>(hdr, msg, reply);
}
