// The alert window base: controls, focus, pressing, hovering and painting.
#include "client/alert/win32/alertwin.h"

#include "base/os/osinput.h"
#include "base/rtl/error.h"

namespace {

constexpr int ALERT_FONT_HEIGHTS[] = { -15, -18, -22 };

enum : unsigned {
    KEY_TAB   = 22,
    KEY_DOWN  = 28,
    KEY_LEFT  = 29,
    KEY_UP    = 31,
};

} // namespace

CAlertWindow::CAlertWindow (const wchar_t title[], unsigned width, unsigned height, bool closable)
    : m_width((width + 3) & ~3u), m_height((height + 3) & ~3u) {
    OsWindowCreate(this, title, width, height, closable);
    unsigned font = 0;
    for (int fontHeight : ALERT_FONT_HEIGHTS) {
        m_fonts[font++] = OsWindowAddFont(this, fontHeight, false, false);
        m_fonts[font++] = OsWindowAddFont(this, fontHeight, true, false);
        m_fonts[font++] = OsWindowAddFont(this, fontHeight, false, true);
    }
}

CAlertWindow::~CAlertWindow () {
    ClearControls();
    OsWindowDestroy(this);
}

void CAlertWindow::AddControls (std::initializer_list<CAlertControl *> controls) {
    for (CAlertControl * control : controls)
        m_controls.Add(control);
    PlaceFocus(false, false);
}

void CAlertWindow::ClearControls () {
    for (unsigned i = m_controls.Count(); i > 0; --i)
        delete m_controls[i - 1];
    m_controls.SetCount(0);
    m_repaint = true;
}

CAlertControl * CAlertWindow::FindFlags (unsigned flags) const {
    for (CAlertControl * control : m_controls)
        if (control->Has(flags))
            return control;
    return nullptr;
}

CAlertControl * CAlertWindow::FindAt (int x, int y) const {
    for (unsigned i = m_controls.Count(); i > 0; --i) {
        CAlertControl * control = m_controls[i - 1];
        const OsWindowRect & rect = control->m_rect;
        if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom)
            return control;
    }
    return nullptr;
}

CAlertControl * CAlertWindow::FindId (unsigned id) const {
    for (CAlertControl * control : m_controls)
        if (control->m_id == id)
            return control;
    return nullptr;
}

void CAlertWindow::PlaceFocus (bool move, bool backward) {
    CAlertControl * defaultControl = nullptr;
    CAlertControl * first          = nullptr;
    CAlertControl * last           = nullptr;
    CAlertControl * focused        = nullptr;
    CAlertControl * before         = nullptr;  // the last focusable control before the focused one
    CAlertControl * after          = nullptr;  // the first focusable control after it
    for (CAlertControl * control : m_controls) {
        bool focusable = control->Has(ALERT_FLAG_TABSTOP);
        if (!defaultControl && control->Has(ALERT_FLAG_DEFAULT))
            defaultControl = control;
        if (!focused && control->Has(ALERT_FLAG_FOCUSED)) {
            focused = control;
        } else if (focusable) {
            if (!focused)
                before = control;
            else if (!after)
                after = control;
        }
        if (focusable) {
            if (!first)
                first = control;
            last = control;
        }
        control->SetFlags(0, ALERT_FLAG_FOCUSED | ALERT_FLAG_ACTIVE);
    }
    CAlertControl * target = !move ? focused : !focused ? nullptr : backward ? before : after;
    if (!target)
        target = backward ? last : first;
    if (target) {
        target->SetFlags(ALERT_FLAG_FOCUSED, ALERT_FLAG_FOCUSED);
        if (target->Has(ALERT_FLAG_KEYBOARD))
            target->SetFlags(ALERT_FLAG_ACTIVE, ALERT_FLAG_ACTIVE);
        else if (defaultControl)
            defaultControl->SetFlags(ALERT_FLAG_ACTIVE, ALERT_FLAG_ACTIVE);
    } else if (defaultControl) {
        defaultControl->SetFlags(ALERT_FLAG_ACTIVE, ALERT_FLAG_ACTIVE);
    }
    m_repaint = true;
}

void CAlertWindow::Press (CAlertControl * control) {
    control->SetFlags(ALERT_FLAG_PRESSED, ALERT_FLAG_PRESSED);
    m_repaint = true;
}

void CAlertWindow::Activate (CAlertControl * control) {
    if (control && control->Has(ALERT_FLAG_PRESSED) && control->m_id)
        Command(control->m_id);
    for (CAlertControl * each : m_controls)
        each->SetFlags(0, ALERT_FLAG_PRESSED);
    m_repaint = true;
}

void CAlertWindow::Idle () {
    if (!m_repaint)
        return;
    m_repaint = false;
    OsWindowRepaint(this);
}

void CAlertWindow::Paint (uint8_t * bits, unsigned width) {
    m_bits      = bits;
    m_rowPixels = width;
    for (CAlertControl * control : m_controls)
        control->Paint(this);
    m_bits = nullptr;
}

void CAlertWindow::Input (const OsMsg & osMsg) {
    HandleInput(osMsg);
}

void CAlertWindow::HandleInput (const OsMsg & osMsg) {
    switch (osMsg.type) {
        case OS_MSG_KEY_DOWN: {
            unsigned key = osMsg.value;
            if (key == KEY_ENTER || key == KEY_SPACE) {
                OsWindowKillTimer(this);
                CAlertControl * control = FindFlags(ALERT_FLAG_FOCUSED | ALERT_FLAG_KEYBOARD);
                if (!control && key == KEY_ENTER)
                    control = FindFlags(ALERT_FLAG_ACTIVE | ALERT_FLAG_KEYBOARD);
                if (control)
                    Press(control);
            } else if (key == KEY_TAB || (key >= KEY_DOWN && key <= KEY_UP)) {
                OsWindowKillTimer(this);
                if (FindFlags(ALERT_FLAG_PRESSED))
                    break;
                bool backward = key == KEY_LEFT || key == KEY_UP || (key == KEY_TAB && InputIsKeyDown(KEY_SHIFT));
                PlaceFocus(true, backward);
            }
            break;
        }
        case OS_MSG_KEY_UP:
            if (osMsg.value == KEY_ENTER || osMsg.value == KEY_SPACE) {
                if (CAlertControl * control = FindFlags(ALERT_FLAG_PRESSED | ALERT_FLAG_KEYBOARD))
                    Activate(control);
            }
            break;
        case OS_MSG_BUTTON_DOWN:
            OsWindowKillTimer(this);
            if (CAlertControl * control = FindAt(osMsg.x, osMsg.y))
                Press(control);
            break;
        case OS_MSG_BUTTON_UP:
            Activate(FindAt(osMsg.x, osMsg.y));
            break;
        case OS_MSG_MOUSE_MOVE: {
            CAlertControl * under = FindAt(osMsg.x, osMsg.y);
            if (under && !under->Has(ALERT_FLAG_HOVER))
                under = nullptr;
            CAlertControl * hovered = FindFlags(ALERT_FLAG_HOVERED);
            if (under != hovered) {
                if (hovered)
                    hovered->SetFlags(0, ALERT_FLAG_HOVERED);
                if (under) {
                    under->SetFlags(ALERT_FLAG_HOVERED, ALERT_FLAG_HOVERED);
                    OsWindowSetTimer(this, ALERT_HOVER_DELAY_MS);
                } else {
                    OsWindowKillTimer(this);
                }
            }
            m_repaint = true;
            break;
        }
        case OS_MSG_TIMER: {
            CAlertControl * hovered = FindFlags(ALERT_FLAG_HOVERED);
            if (hovered && !hovered->Has(ALERT_FLAG_FOCUSED)) {
                for (CAlertControl * control : m_controls)
                    control->SetFlags(0, ALERT_FLAG_FOCUSED);
                hovered->SetFlags(ALERT_FLAG_FOCUSED, ALERT_FLAG_FOCUSED);
                m_repaint = true;
            }
            break;
        }
    }
}
