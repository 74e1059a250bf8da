#include "client/ui/dialog/dlgoptlocal.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctlslider.h"
#include "engine/controls/ctltext.h"
#include "engine/text/text.h"

FrameId DlgOptCreateText (FrameId parent, uint32_t styles, FrameChildCode code, unsigned textId,
                          const wchar_t formName[]) {
    const FrameId text = FrameCreate(parent, styles, code, UiCtlTextProc, nullptr, formName);
    CtlTextSetCodedText(text, TextEncode(textId));
    return text;
}

FrameId DlgOptCreateLabelled (FrameId parent, uint32_t labelStyles, const DlgOptLabelled & row, FrameProc proc) {
    DlgOptCreateText(parent, labelStyles, row.label, row.textId, row.labelName);
    return FrameCreate(parent, 0, row.control, proc, nullptr, row.controlName);
}

void DlgOptAddLabelledRow (Ui::CLayout * layout, FrameChildCode label, FrameChildCode control, float labelWidth,
                           float margin) {
    using L = Ui::CLayout;
    layout->AddMargin(margin, L::H_LEFT, L::V_TOP);
    layout->BeginRow(L::H_FILL, L::V_TOP, true);
    layout->AddChild(label, L::H_LEFT, L::V_FILL, true)->SetSize({ labelWidth, 0 }, L::DIMS_FIXED);
    layout->AddChild(control, L::H_FILL, L::V_TOP, true);
    layout->End();
}

FrameId DlgOptCreateButton (FrameId parent, uint32_t styles, FrameChildCode code, unsigned textId,
                           const wchar_t formName[]) {
    const FrameId button = FrameCreate(parent, styles, code, UiCtlBtnProc, nullptr, formName);
    CtlBtnSetText(button, TextEncode(textId));
    return button;
}

FrameId DlgOptCreateSlider (FrameId parent, uint32_t styles, FrameChildCode code, int32_t min, int32_t max,
                            const wchar_t formName[]) {
    const FrameId        slider = FrameCreate(parent, styles, code, UiCtlSliderProc, nullptr, formName);
    const CtlSliderRange range  = { min, max };
    FrameSendMsg(slider, CTL_SLIDER_MSG_SET_RANGE, (void *) &range, nullptr);
    return slider;
}

int DlgOptFindValue (FrameId list, uint32_t value) {
    const unsigned count = CtlDropListGetCount(list);
    for (unsigned index = 0; index < count; ++index)
        if (CtlDropListGetItemValue(list, index) == value)
            return (int) index;
    return -1;
}
