// An appearance picker: a grid of up to sixteen doll cells, one per choice
// of its property, four to a row from the bottom. Only the open picker (the
// one holding the focus) shows every choice; a closed one shows the chosen
// one in its selection, and a click on it opens it. The cells load one per
// timer step so that opening a picker does not build sixteen characters in
// one frame.

#include "client/ui/game/charcreate/crappearance_local.h"
#include "client/ui/controls/uictlanimselection.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmdoll.h"
#include "base/rtl/random.h"
#include "client/char/charcli.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frtext.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"

#include <cmath>

namespace {

constexpr float    CR_PICK_CELL_STEP     = 73;
constexpr float    CR_PICK_CELL_X        = 8;
constexpr float    CR_PICK_CELL_Y        = 23;
constexpr float    CR_PICK_WIDTH         = 308;
constexpr float    CR_PICK_PADDING       = 27;  // 32 less 5
constexpr MathVec2 CR_PICK_SELECTION_OFF = { 8.099999f, 7.0999994f };
constexpr float    CR_PICK_SELECTION     = 85.1f;
constexpr float    CR_PICK_LOAD_SECONDS  = 0.03125f;
constexpr float    CR_PICK_FADE_SECONDS  = 0.5f;
constexpr uint32_t CR_PICK_CELL_STYLE    = 0x18200;
constexpr uint32_t CR_PICK_TIMER_LOAD    = 0;
constexpr int      CR_PICK_TITLE_STYLE   = 8;
constexpr Argb     CR_PICK_TITLE_COLOR   = 0xffffeab8;
constexpr int      CR_PICK_DOLL_VALUE    = -16;
constexpr uint32_t CR_BODY_SCALE_ALL     = 0x1e;  // the four body scale bits

unsigned CrPickTitle (unsigned property) {
    switch (property) {
        case CHAR_APPEARANCE_FACE:       return 419;
        case CHAR_APPEARANCE_HAIR_COLOR: return 416;
        case CHAR_APPEARANCE_HAIR_STYLE: return 415;
        default:                         return 417;
    }
}

} // namespace

unsigned CrPickMove (unsigned index, unsigned count, unsigned key) {
    if (!count)
        return 0;
    unsigned next = index;
    switch (key) {
        case CR_KEY_DOWN:
            next = index + CR_PICK_COLUMNS;
            if (next >= count)
                next = index % CR_PICK_COLUMNS;
            break;
        case CR_KEY_LEFT:
            next = index ? index - 1 : count - 1;
            break;
        case CR_KEY_RIGHT:
            next = index + 1 < count ? index + 1 : 0;
            break;
        case CR_KEY_UP:
            if (index >= CR_PICK_COLUMNS) {
                next = index - CR_PICK_COLUMNS;
            } else {
                const unsigned rounded = (count + CR_PICK_COLUMNS - 1) / CR_PICK_COLUMNS * CR_PICK_COLUMNS;
                next                   = index + rounded - CR_PICK_COLUMNS;
                if (next >= count)
                    next -= CR_PICK_COLUMNS;
            }
            break;
    }
    UI_ASSERT_NAMED(next < count, "selection < count");
    return next;
}

MathVec2 CrPickCellPos (unsigned index, float height) {
    return { (float) (index & 3) * CR_PICK_CELL_STEP + CR_PICK_CELL_X,
             height - (float) ((index >> 2) + 1) * CR_PICK_CELL_STEP - CR_PICK_CELL_Y };
}

float CrPickHeight (unsigned count) {
    return std::ceil((float) count / CR_PICK_COLUMNS) * CR_PICK_CELL_STEP + CR_PICK_PADDING;
}

// ---------------------------------------------------------------------------
// Picker
// ---------------------------------------------------------------------------

unsigned CrPicker::Count () const {
    const unsigned count = CharCreateChoiceCount(m_property, m_context->GetRace(), m_context->GetSex(),
                                                 m_context->GetProfession());
    return count < CR_PICK_CELLS ? count : CR_PICK_CELLS;
}

unsigned CrPicker::Selected () const {
    return CharCreateChoiceOf(m_property, m_context->GetAppearance());
}

FrameId CrPicker::Cell (unsigned index) const {
    return FrameGetChild(m_frameId, CR_PICK_CHILD_CELL + index);
}

uint32_t CrPicker::Preview (unsigned choice) const {
    const uint32_t value = CharCreateChoiceValue(m_property, m_context->GetRace(), m_context->GetSex(),
                                                 m_context->GetProfession(), choice);
    const uint32_t mask  = CharCliAppearanceSlotPack(m_property, 0xffffffffu);
    return ((m_context->GetAppearance() & ~mask) | CharCliAppearanceSlotPack(m_property, value)) | CR_BODY_SCALE_ALL;
}

void CrPicker::OnCreate (void * msg) {
    const auto & param = **(const CrPickParam **) msg;
    m_context          = param.context;
    m_property         = param.property;
    m_state            = m_context->GetState();
    const FrameId title = FrameCreate(m_frameId, 0, CR_PICK_CHILD_TITLE, CrPickTitleProc,
                                      (void *) TextEncode(CrPickTitle(m_property)), L"Title");
    FrameSetLayer(title, 1);  // over the background
    FrameSetTextStyle(title, CR_PICK_TITLE_STYLE);
    CtlTextSetColor(title, CR_PICK_TITLE_COLOR);
    wchar_t name[16];
    for (unsigned i = 0; i < CR_PICK_CELLS; ++i) {
        CrCellParam cellParam = { m_context, m_property, i };
        StrPrintf(name, 16, L"Face%d", i + 1);
        const FrameId cell = FrameCreate(m_frameId, CR_PICK_CELL_STYLE | FRAME_STYLE_HIDDEN, CR_PICK_CHILD_CELL + i,
                                         CrCellProc, &cellParam, name);
        FrameSetLayer(cell, 1);
        GmDollView   view   = { param.dollView, 1 };
        GmDollCamera camera = { 0, 0, param.dollView };
        FrameSendMsg(cell, GM_DOLL_MSG_SET_VIEW, &view, nullptr);
        FrameSendMsg(cell, GM_DOLL_MSG_SET_VALUE, FrameMsgFromValue((uintptr_t) (intptr_t) CR_PICK_DOLL_VALUE), nullptr);
        FrameSendMsg(cell, GM_DOLL_MSG_SET_CAMERA, &camera, nullptr);
    }
    const FrameId background = FrameCreate(m_frameId, 0, CR_PICK_CHILD_BACKGROUND, CrPickBackgroundProc, nullptr,
                                           L"Background");
    FrameSetLayer(background, 0);
    const FrameId selection = FrameCreate(m_frameId, 0, CR_PICK_CHILD_SELECTION, UiCtlAnimSelectionProc, nullptr,
                                          L"Selection");
    FrameSetLayer(selection, 4);
    FrameSetForm(m_frameId, L"CharCreate-AppearancePick");
    FrameSendMsg(Cell(0), CR_CELL_MSG_SELECT, FrameMsgFromValue(1), nullptr);
    for (uint32_t key = CR_KEY_DOWN; key <= CR_KEY_UP; ++key)
        FrameRegisterKey(m_frameId, key, FRAME_KEY_IGNORE_MODIFIERS);
    for (unsigned id : { UI_MSG_CHAR_CREATE_APPEARANCE, UI_MSG_CHAR_CREATE_SEX, UI_MSG_CHAR_CREATE_CHAPTER,
                         UI_MSG_CHAR_CREATE_PROFESSION, UI_MSG_CHAR_CREATE_STATE })
        FrameRegisterMsg(m_frameId, id);
    m_rebuild = true;
}

void CrPicker::OnKey (void * msg) {
    if (!m_open)
        return;
    const unsigned count = Count();
    if (!count)
        return;
    const unsigned current = Selected();
    m_context->SetProperty(m_property, CrPickMove(current < count ? current : 0, count,
                                                  ((const FrameKeyMsg *) msg)->key));
}

void CrPicker::OnResize (void * msg) {
    const float    height = ((const FrameMsgRectChanged *) msg)->clientSize.y;
    const MathVec2 cell   = CrPickCellPos(Selected(), height);
    FrameSetRect(FrameGetChild(m_frameId, CR_PICK_CHILD_SELECTION),
                 { cell.x - CR_PICK_SELECTION_OFF.x, cell.y - CR_PICK_SELECTION_OFF.y },
                 { CR_PICK_SELECTION, CR_PICK_SELECTION });
}

void CrPicker::OnMeasure (void * msg) {
    const MathVec2 size = { CR_PICK_WIDTH, CrPickHeight(Count()) };
    *((const FrameMsgMeasure *) msg)->answer = size;
    FrameSetRect(FrameGetChild(m_frameId, CR_PICK_CHILD_BACKGROUND), { 0, 0 }, size);
}

void CrPicker::OnTimer (void * msg) {
    if (((const FrameMsgTimer *) msg)->code == CR_PICK_TIMER_LOAD)
        LoadNext();
}

void CrPicker::LoadNext () {
    const unsigned count = Count();
    if (m_nextCell >= count) {
        m_dirty = false;
        return;
    }
    const uint32_t appearance = Preview(m_nextCell);
    FrameSendMsg(Cell(m_nextCell), GM_DOLL_MSG_SET_APPEARANCE, (void *) &appearance, nullptr);
    if (++m_nextCell < count)
        FrameSetTimer(m_frameId, CR_PICK_TIMER_LOAD, CR_PICK_LOAD_SECONDS);
    else
        m_dirty = false;
}

void CrPicker::RestartLoading () {
    FrameKillTimer(m_frameId, CR_PICK_TIMER_LOAD);
    m_nextCell = 0;
    m_dirty    = true;
    LoadNext();
}

void CrPicker::Rebuild () {
    m_rebuild              = false;
    const unsigned count   = Count();
    const unsigned current = Selected();
    for (unsigned i = 0; i < CR_PICK_CELLS; ++i) {
        const FrameId cell = Cell(i);
        if (i >= count) {
            FrameShow(cell, false);
            continue;
        }
        const uint32_t appearance = Preview(i);
        FrameSendMsg(cell, GM_DOLL_MSG_SET_APPEARANCE, (void *) &appearance, nullptr);
        FrameSendMsg(cell, CR_CELL_MSG_SELECT, FrameMsgFromValue(i == current), nullptr);
    }
    FrameInvalidateLayout(m_frameId);
}

void CrPicker::RefreshSelection () {
    const unsigned count   = Count();
    const unsigned current = Selected();
    for (unsigned i = 0; i < count; ++i)
        FrameSendMsg(Cell(i), CR_CELL_MSG_SELECT, FrameMsgFromValue(i == current), nullptr);
    FrameInvalidateLayout(m_frameId);
}

void CrPicker::Open (bool open) {
    m_open = open;
    if (m_state != CHAR_CREATE_STATE_APPEARANCE)
        return;
    const unsigned count   = Count();
    const unsigned current = Selected();
    for (unsigned i = 0; i < CR_PICK_CELLS; ++i) {
        const FrameId cell = Cell(i);
        if (i >= count) {
            FrameShow(cell, false);
            continue;
        }
        const bool shown = open || i == current;
        CrCellFade fade  = { open ? 0.0f : 1.0f, shown ? 1.0f : 0.0f, CR_PICK_FADE_SECONDS };
        FrameSendMsg(cell, CR_CELL_MSG_FADE, &fade, nullptr);
        if (shown && (open || !FrameIsShown(cell))) {
            FrameShow(cell, true);
            float start = RandomFloatRange(0, 2);
            FrameSendMsg(cell, CR_CELL_MSG_START, &start, nullptr);
        }
    }
    if (!open) {
        // Only the chosen cell shows, in the look as it is now; the other
        // cells take theirs at the next opening.
        if (current < count) {
            const uint32_t appearance = Preview(current);
            FrameSendMsg(Cell(current), GM_DOLL_MSG_SET_APPEARANCE, (void *) &appearance, nullptr);
        }
        return;
    }
    if (m_rebuild)
        Rebuild();
    if (m_dirty)
        RestartLoading();
    FrameFadeOpacity(FrameGetChild(m_frameId, CR_PICK_CHILD_BACKGROUND), 0, 1, 0, 0);
    FrameFadeOpacity(FrameGetChild(m_frameId, CR_PICK_CHILD_SELECTION), 0, 1, 0, 0);
    FrameSetFocus(m_frameId);
}

bool CrPicker::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    *result = 0;
    switch (hdr.msgId) {
        case CR_PICK_MSG_OPEN:
            Open(FrameMsgValue(msg) != 0);
            return true;
        case CR_PICK_MSG_GET_STATE:
            *(CrPickState *) reply = { m_open, Count(), Selected() };
            return true;
        case UI_MSG_CHAR_CREATE_APPEARANCE: {
            const unsigned property = (unsigned) FrameMsgValue(msg);
            if (property == m_property) {
                RefreshSelection();
            } else if (property != CHAR_APPEARANCE_BODY_SCALE && property != CHAR_APPEARANCE_PROFESSION) {
                m_dirty = true;
                if (m_open)
                    RestartLoading();
            }
            if (!m_open && property != CHAR_APPEARANCE_BODY_SCALE)
                Open(false);
            return true;
        }
        case UI_MSG_CHAR_CREATE_SEX:
        case UI_MSG_CHAR_CREATE_PROFESSION:
            m_rebuild = true;
            FrameSizeChanged(m_frameId);
            if (m_open)
                Rebuild();
            else
                Open(false);
            return true;
        case UI_MSG_CHAR_CREATE_CHAPTER:
            m_rebuild = true;
            return true;
        case UI_MSG_CHAR_CREATE_STATE:
            m_state = m_context->GetState();
            if (m_state == CHAR_CREATE_STATE_APPEARANCE) {
                Open(m_open);
                RefreshSelection();
                for (unsigned i = 0; i < CR_PICK_CELLS; ++i)
                    FrameInvalidateLayout(Cell(i));
            }
            return true;
    }
    return false;
}

void CrPicker::OnChildNotify (void * msg) {
    const auto & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode >= CR_PICK_CHILD_CELL && note.notifyId == CR_CELL_NOTIFY_CLICK)
        FrameSetFocus(m_frameId);
}

void CrPicker::OnFocus (bool gained) {
    if (gained)
        FrameNotify(m_frameId, CR_PICK_NOTIFY_FOCUS, 0, nullptr);
}

CrPickState CrPickGetState (FrameId picker) {
    CrPickState state = {};
    FrameSendMsg(picker, CR_PICK_MSG_GET_STATE, nullptr, &state);
    return state;
}

int CrPickProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_FOCUS && hdr.param && *hdr.param)
        static_cast<CrPicker *>(UiCtlInstance::Ptr(hdr))->OnFocus(FrameMsgValue(msg) != 0);
    return UiCtlInstanceProc<CrPicker>(hdr, msg, reply);
}
