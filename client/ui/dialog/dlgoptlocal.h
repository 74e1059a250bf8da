#pragma once
// What the options pages share inside the dialog folder.

#include "engine/controls/ctlinstance.h"
#include "engine/frame/frame.h"

constexpr int DLG_OPT_HEADER_TEXT_STYLE = 8;

// Preference flags of the sound page.
enum : unsigned {
    DLG_OPT_FLAG_SOUND_REVERB     = 54,
    DLG_OPT_FLAG_SOUND_BACKGROUND = 55,  // set: silent while the program is in the background
    DLG_OPT_FLAG_SOUND_HW_ACCEL   = 56,
    DLG_OPT_FLAG_SOUND_STEREO     = 78,
};

// A label (a text control showing textId) and the control it names.
struct DlgOptLabelled {
    FrameChildCode  label;
    unsigned        textId;
    const wchar_t * labelName;
    FrameChildCode  control;
    const wchar_t * controlName;
};
// Creates the label with labelStyles, then the control with proc.
FrameId DlgOptCreateLabelled (FrameId parent, uint32_t labelStyles, const DlgOptLabelled & row, FrameProc proc);

// A game text control showing the text id.
FrameId DlgOptCreateText (FrameId parent, uint32_t styles, FrameChildCode code, unsigned textId,
                          const wchar_t formName[] = nullptr);
// A game button or check box labelled with the text id.
FrameId DlgOptCreateButton (FrameId parent, uint32_t styles, FrameChildCode code, unsigned textId,
                           const wchar_t formName[] = nullptr);
// A game slider over [min, max].
FrameId DlgOptCreateSlider (FrameId parent, uint32_t styles, FrameChildCode code, int32_t min, int32_t max,
                            const wchar_t formName[] = nullptr);

// The index of the drop list's first item with the value, or -1.
int DlgOptFindValue (FrameId list, uint32_t value);

// The adaptive-music status icon of the sound page, with its tooltip; empty
// and without size when the module is absent.
int DlgOptSoundStatusProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// An options page whose layout follows its children's sizes: a burst of size
// changes costs one layout, on the next timer tick. T supplies BuildLayout.
template <class T>
class CDlgOptPage : public CtlInstance::CBase {
protected:
    // True when the note was a size change; children first to last count.
    bool RelayoutOnRect (const FrameNotifyMsg & note, FrameChildCode first, FrameChildCode last) {
        if (note.notifyId != FRAME_NOTIFY_RECT)
            return false;
        if (note.childCode >= first && note.childCode <= last && !m_relayoutPending) {
            m_relayoutPending = true;
            FrameSetTimer(m_frameId, 0, 0);
        }
        return true;
    }
    void OnRelayoutTimer () {
        Relayout();
        m_relayoutPending = false;
    }
    void Relayout () {
        m_layout.Clear();
        static_cast<T *>(this)->BuildLayout(&m_layout);
        FrameInvalidateLayout(m_frameId);
        FrameSizeChanged(m_frameId);
    }

private:
    bool m_relayoutPending = false;
};

// One labelled row after a margin: the label at labelWidth, the control filling the rest.
void DlgOptAddLabelledRow (Ui::CLayout * layout, FrameChildCode label, FrameChildCode control, float labelWidth,
                           float margin);
