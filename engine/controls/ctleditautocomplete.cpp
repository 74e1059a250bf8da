// Edit box auto-completion. The candidate table is keyed by text ignoring
// case; each entry names its item in the candidate list by a code taken from
// a counter when the entry was made, so a new candidate set only adds and
// removes the items whose entries changed. A set is marked with a generation
// flag that flips with every set: entries left with the old flag are gone.
//
// The candidate items hold the plain candidate texts; they are never decoded.

#include "engine/controls/ctleditautocomplete.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltextselectable.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"
#include "base/rtl/hash.h"

#include <string>

namespace {

enum : uint32_t {
    AUTOCOMPLETE_KEY_DOWN = 28,
    AUTOCOMPLETE_KEY_UP   = 31,
};

constexpr uint32_t AUTOCOMPLETE_LIST_STYLES = (uint32_t) CTL_VIEW_STYLE_SCROLL_ON_RIGHT
                                            | (uint32_t) (FRAME_STYLE_EPHEMERAL | FRAME_STYLE_POPUP
                                                          | FRAME_STYLE_PARENT_LAYOUT);
constexpr uint32_t AUTOCOMPLETE_ITEM_STYLES = (uint32_t) FRAME_STYLE_HIDDEN
                                            | (uint32_t) (CTL_TEXTSEL_STYLE_ACTIVATE_ON_UP
                                                          | CTL_TEXTSEL_STYLE_SINGLE_LINE
                                                          | CTL_TEXTSEL_STYLE_SELECT_ON_HOVER);
constexpr float    AUTOCOMPLETE_MAX_HEIGHT  = 100;

struct CAutoCompleteEntry : THashKeyStrCopyI {
    explicit CAutoCompleteEntry (const wchar_t text[]) : THashKeyStrCopyI(text) {}
    THashLink      link;
    bool           generation = false;
    FrameChildCode code       = 0;
};

using CAutoCompleteTable = THash<CAutoCompleteEntry, THashKeyStrI>;

struct CAutoComplete {
    CAutoComplete () : table(&CAutoCompleteEntry::link) {}
    ~CAutoComplete () {
        while (CAutoCompleteEntry * entry = table.Head()) {
            table.Remove(entry);
            delete entry;
        }
    }
    FrameId            frameId = 0;
    TArray<wchar_t>    typed;
    FrameChildCode     counter    = 0;
    CAutoCompleteTable table;
    bool               generation = false;
};

FrameId AutoCompleteList (FrameId frameId) {
    return FrameGetChild(frameId, CHILD_CANDIDATE_LIST);
}

std::wstring AutoCompleteEditText (FrameId frameId) {
    std::wstring text(CtlEditGetTextLength(frameId) + 1, L'\0');
    CtlEditGetText(frameId, (unsigned) text.size(), text.data());
    text.resize(StrLen(text.c_str()));
    return text;
}

std::wstring AutoCompleteItemText (FrameId item) {
    TArray<wchar_t> text;
    CtlTextSelectableGetText(item, &text);
    return text.Count() ? text.Ptr() : L"";
}

bool AutoCompleteMatches (const std::wstring & text, const std::wstring & typed) {
    return text.size() >= typed.size() && !StrCmpI(text.c_str(), typed.c_str(), (unsigned) typed.size());
}

CtlEditAutoCompleteQuery AutoCompleteQuery (FrameId frameId) {
    CtlEditAutoCompleteQuery query = { CtlTextSelectableProc, CtlViewProc, 0, 0, 0, 0, AUTOCOMPLETE_MAX_HEIGHT };
    FrameSendMsg(frameId, CTL_EDIT_MSG_QUERY_AUTOCOMPLETE, nullptr, &query);
    return query;
}

void AutoCompleteAddItem (FrameId list, const CtlEditAutoCompleteQuery & query, const CAutoCompleteEntry & entry) {
    const FrameId item = CtlFrameListAddItem(list, AUTOCOMPLETE_ITEM_STYLES, entry.code, query.itemProc, nullptr);
    if (FrameIsValid(item))
        FrameSendMsg(item, CTL_TEXTSEL_MSG_SET_TEXT, (void *) entry.GetString(), nullptr);
}

void AutoCompleteOpenList (CAutoComplete * ac) {
    CTL_ASSERT_NAMED(!AutoCompleteList(ac->frameId), "!FrameGetChild(m_frameId, CHILD_CANDIDATE_LIST)");
    const CtlEditAutoCompleteQuery query = AutoCompleteQuery(ac->frameId);
    CtlViewFrame page = { 0, CtlFrameListSelectProc, nullptr };
    const FrameId list = FrameCreate(ac->frameId, AUTOCOMPLETE_LIST_STYLES, CHILD_CANDIDATE_LIST, query.listProc, &page,
                                     nullptr);
    if (!FrameIsValid(list))
        return;
    FrameSetLayer(list, -1);
    for (const CAutoCompleteEntry * entry = ac->table.Head(); entry; entry = ac->table.Next(entry))
        AutoCompleteAddItem(list, query, *entry);
    CtlFrameListSetSortFunc(list, CtlTextSelectableCompare);
}

void AutoCompleteCloseList (CAutoComplete * ac) {
    if (FrameId list = AutoCompleteList(ac->frameId))
        FrameDestroy(list);
}

void AutoCompleteSetCandidates (CAutoComplete * ac, const CtlEditAutoCompleteCandidates & msg) {
    const bool    generation = !ac->generation;
    const FrameId list       = AutoCompleteList(ac->frameId);
    for (unsigned at = 0; msg.strings && at < msg.chars;) {
        unsigned len = 0;
        while (at + len < msg.chars && msg.strings[at + len])
            ++len;
        const std::wstring candidate(msg.strings + at, len);
        const wchar_t *    text = candidate.c_str();
        at += len + 1;
        if (!len)
            continue;
        if (CAutoCompleteEntry * entry = ac->table.Find(THashKeyStrI(text))) {
            entry->generation = generation;
            continue;
        }
        CAutoCompleteEntry * entry = new CAutoCompleteEntry(text);
        entry->code                = ac->counter++;
        entry->generation          = generation;
        ac->table.Add(entry);
        if (list) {
            AutoCompleteAddItem(list, AutoCompleteQuery(ac->frameId), *entry);
            CtlFrameListResortItem(list, entry->code);
        }
    }
    for (CAutoCompleteEntry * entry = ac->table.Head(); entry;) {
        CAutoCompleteEntry * next = ac->table.Next(entry);
        if (entry->generation != generation) {
            if (list)
                CtlFrameListRemoveItem(list, entry->code);
            ac->table.Remove(entry);
            delete entry;
        }
        entry = next;
    }
    ac->generation = generation;
}

void AutoCompleteFilter (FrameId list, const std::wstring & typed) {
    FrameId        item = 0;
    FrameChildCode code = 0;
    for (CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_FIRST, 0, &item, &code); item;
         item = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_NEXT, code, nullptr, &code)) {
        const std::wstring text = AutoCompleteItemText(item);
        if (!text.empty())
            CtlFrameListShowItem(list, code, AutoCompleteMatches(text, typed));
    }
}

void AutoCompleteRefresh (const FrameMsgHdr & hdr, CAutoComplete * ac) {
    const std::wstring typed = AutoCompleteEditText(hdr.frameId);
    if (typed.empty() && !(hdr.styles & CTL_EDIT_STYLE_AUTOCOMPLETE_EMPTY)) {
        AutoCompleteCloseList(ac);
    } else if (FrameHasFocus(hdr.frameId)) {
        if (FrameId list = AutoCompleteList(hdr.frameId))
            AutoCompleteFilter(list, typed);
        else
            AutoCompleteOpenList(ac);
        const FrameId list = AutoCompleteList(hdr.frameId);
        if (list && typed.size() > StrLen(ac->typed.Ptr())) {
            FrameId item = 0;
            CtlFrameListGetRelatedShownItem(list, CTL_FRAMELIST_REL_FIRST, 0, &item, nullptr);
            const std::wstring text = item ? AutoCompleteItemText(item) : std::wstring();
            if (item && text.size() >= typed.size()) {
                CtlEditSetText(hdr.frameId, text.c_str());
                CtlEditSetSelection(hdr.frameId, (unsigned) text.size(), (unsigned) typed.size());
            }
        } else if (list) {
            CtlFrameListClearSelection(list);
        }
    }
    ac->typed.ShrinkCount(0);
    CtlAppendText(&ac->typed, typed.c_str());
}

void AutoCompleteShowItem (FrameId list, FrameId item) {
    const MathRect at   = FrameGetWindowRect(item);
    const MathRect page = FrameGetClientRect(FrameGetParent(item));
    const MathRect rect = { at.x0 - page.x0, at.y0 - page.y0, at.x1 - page.x0, at.y1 - page.y0 };
    FrameSendMsg(list, CTL_VIEW_MSG_SCROLL_TO_RECT, (void *) &rect, nullptr);
}

void AutoCompleteStep (const FrameMsgHdr & hdr, CAutoComplete * ac, bool forward) {
    const FrameId list = AutoCompleteList(hdr.frameId);
    if (!list)
        return;
    const CtlFrameListSelection selection = CtlFrameListGetSelection(list);
    FrameId        item = 0;
    FrameChildCode code = 0;
    if (selection.selected) {
        CtlFrameListGetRelatedShownItem(list, forward ? CTL_FRAMELIST_REL_NEXT : CTL_FRAMELIST_REL_PREV,
                                        selection.code, &item, &code);
        if (!item) {
            CtlFrameListClearSelection(list);
            CtlEditSetText(hdr.frameId, ac->typed.Ptr());
            return;
        }
    } else {
        CtlFrameListGetRelatedShownItem(list, forward ? CTL_FRAMELIST_REL_FIRST : CTL_FRAMELIST_REL_LAST, 0, &item,
                                        &code);
        if (!item)
            return;
    }
    CtlFrameListSelectItem(list, code);
    const std::wstring text = AutoCompleteItemText(item);
    CtlEditSetText(hdr.frameId, text.c_str());
    CtlEditSetSelection(hdr.frameId, (unsigned) text.size(), (unsigned) text.size());
    AutoCompleteShowItem(list, item);
}

void AutoCompleteListNotify (const FrameMsgHdr & hdr, CAutoComplete * ac, const FrameNotifyMsg & note) {
    const FrameId list = AutoCompleteList(hdr.frameId);
    if (!list || note.childId != list || note.notifyId != CTL_FRAMELIST_NOTIFY_ITEM)
        return;
    const FrameNotifyMsg & item = *(const FrameNotifyMsg *) note.value;
    if (item.notifyId == CTL_TEXTSEL_NOTIFY_ACTIVATE) {
        const std::wstring text = AutoCompleteItemText(item.childId);
        CtlEditSetText(hdr.frameId, text.c_str());
        CtlEditSetSelection(hdr.frameId, (unsigned) text.size(), 0);
        AutoCompleteCloseList(ac);
    } else if (item.notifyId == CTL_TEXTSEL_NOTIFY_DECODED && !item.value) {
        CtlFrameListResortItem(list, item.childCode);
        CtlFrameListShowItem(list, item.childCode, AutoCompleteMatches(AutoCompleteItemText(item.childId),
                                                                       ac->typed.Ptr()));
    }
}

void AutoCompletePlace (const FrameMsgHdr & hdr, const MathRect & window) {
    const FrameId list = AutoCompleteList(hdr.frameId);
    if (!list)
        return;
    const CtlEditAutoCompleteQuery query = AutoCompleteQuery(hdr.frameId);
    const float    w      = window.x1 - window.x0;
    const float    h      = window.y1 - window.y0;
    const float    width  = std::max(0.0f, w - query.dx + query.dw);
    const float    height = FrameMeasure(list, { width, query.maxHeight }).y;
    MathVec2       pos    = { window.x0 + query.dx, window.y0 + query.dyBelow - height };
    if (FrameMapPoint(hdr.frameId, pos, 0).y < 0)
        pos.y = window.y0 + h + query.dyAbove;
    FrameSetRect(list, pos, { width, height });
}

CAutoComplete * AutoCompletePtr (const FrameMsgHdr & hdr) {
    CTL_ASSERT_NAMED(hdr.param && *hdr.param, "*hdr.param");
    return (CAutoComplete *) *hdr.param;
}

} // namespace

int CtlEditAutoCompleteProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlEditProc;
            return 0;
        case FRAME_MSG_CREATE: {
            CTL_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
            CAutoComplete * ac = new CAutoComplete;
            ac->frameId        = hdr.frameId;
            ac->typed.Add(0);
            *hdr.param = ac;
            return 0;
        }
        case FRAME_MSG_DESTROY:
            delete AutoCompletePtr(hdr);
            *hdr.param = nullptr;
            return 0;
        case CTL_EDIT_MSG_AUTOCOMPLETE_SET_CANDIDATES:
            AutoCompleteSetCandidates(AutoCompletePtr(hdr), *(const CtlEditAutoCompleteCandidates *) msg);
            return 0;
        case FRAME_MSG_KEY_DOWN: {
            const uint32_t key = ((const FrameKeyMsg *) msg)->key;
            if (key == AUTOCOMPLETE_KEY_DOWN || key == AUTOCOMPLETE_KEY_UP) {
                AutoCompleteStep(hdr, AutoCompletePtr(hdr), key == AUTOCOMPLETE_KEY_DOWN);
                return 1;
            }
            break;
        }
        case FRAME_MSG_FOCUS:
            if (FrameMsgValue(msg) != 1)
                AutoCompleteCloseList(AutoCompletePtr(hdr));
            else if ((hdr.styles & CTL_EDIT_STYLE_AUTOCOMPLETE_EMPTY) && !AutoCompleteList(hdr.frameId))
                AutoCompleteOpenList(AutoCompletePtr(hdr));
            break;
        case FRAME_MSG_NOTIFY:
            if (((const FrameNotifyMsg *) msg)->notifyId == CTL_EDIT_NOTIFY_CHANGED)
                AutoCompleteRefresh(hdr, AutoCompletePtr(hdr));
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            AutoCompleteListNotify(hdr, AutoCompletePtr(hdr), *(const FrameNotifyMsg *) msg);
            break;
        case FRAME_MSG_RECT_CHANGED:
            AutoCompletePlace(hdr, ((const FrameMsgRectChanged *) msg)->window);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

void CtlEditAutoCompleteSetCandidates (FrameId frameId, const wchar_t strings[], unsigned chars) {
    CtlEditAutoCompleteCandidates msg = { strings, chars };
    FrameSendMsg(frameId, CTL_EDIT_MSG_AUTOCOMPLETE_SET_CANDIDATES, &msg, nullptr);
}
