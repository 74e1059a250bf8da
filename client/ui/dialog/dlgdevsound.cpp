// The 3D sound tuning dialog. Its values are module statics so that a
// developer who closes and reopens it finds the last ones; the sound system
// hears of them only once a distance slider moves.

#include "client/ui/dialog/dlgdev.h"

#include "base/rtl/str.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictltip.h"
#include "engine/controls/ctlslider.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/sound/snd.h"
#include "engine/text/text.h"

namespace {

constexpr unsigned DEV_TEXT_LITERAL     = 8;  // "%str1%": a literal as a coded text
constexpr uint32_t DEV_FIRST_LABEL_STYLE = 0xa0000;
constexpr int32_t  DEV_CATEGORY_MIN     = -4000;
constexpr int32_t  DEV_CATEGORY_MAX     = 0;
constexpr int      DEV_COLUMN_X[]       = { 20, 84, 340 };
constexpr int      DEV_COLUMN_WIDTH[]   = { 64, 256, 64 };
constexpr int      DEV_ROW_HEIGHT       = 24;
constexpr int      DEV_FIRST_ROW_Y      = 24;
constexpr int      DEV_DERIVED_WIDTH    = 192;
constexpr int      DEV_DIALOG_WIDTH     = 404;
constexpr unsigned DEV_ROWS             = 6 + DLG_DEV_SOUND_CATEGORIES;
constexpr int      DEV_DIALOG_HEIGHT    = DEV_FIRST_ROW_Y * 2 + DEV_ROW_HEIGHT * (int) DEV_ROWS;
constexpr float    DEV_FEET_PER_UNIT    = 12;
constexpr unsigned DEV_VALUE_CHARS      = 64;
constexpr wchar_t  DEV_FORM_NAME[]      = L"GmView-DlgDevSound";

// The four tuned values: roll-off x 100, the distances in percent of the
// default one, the default distance in feet.
struct DevSetting {
    FrameChildCode  slider;
    const wchar_t * label;
    int32_t         min;
    int32_t         max;
    int32_t         value;
    const wchar_t * format;
};

DevSetting s_devSettings[] = {
    { DLG_DEV_SOUND_CHILD_ROLL_OFF, L"FallOff", 0, 1000, 100, nullptr },
    { DLG_DEV_SOUND_CHILD_MIN_DISTANCE, L"MinDist", 0, 100, 30, L"%u%%" },
    { DLG_DEV_SOUND_CHILD_MAX_DISTANCE, L"MaxDist", 1, 10000, 1200, L"%u%%" },
    { DLG_DEV_SOUND_CHILD_DEF_DISTANCE, L"DefDist", 1, 500, 90, L"%u'" },
};
enum : unsigned { DEV_ROLL_OFF, DEV_MIN, DEV_MAX, DEV_DEFAULT, DEV_SETTINGS };

struct DevCategory {
    const wchar_t * name;
    int32_t         value;
};

DevCategory s_devCategories[DLG_DEV_SOUND_CATEGORIES] = {
    { L"default", 0 }, { L"fires", 0 },   { L"watfall", 0 }, { L"shrine", 0 },  { L"skillb", 0 },
    { L"skills", 0 },  { L"skillw", 0 },  { L"axehit", 0 },  { L"hamhit", 0 },  { L"swohit", 0 },
    { L"arrhit", 0 },  { L"maghit", 0 },  { L"woosh", 0 },   { L"plyvoc", 0 },  { L"monvoc", 0 },
    { L"ambloop", 0 }, { L"ambone", 0 },  { L"feet", 0 },    { L"chamhit", 0 }, { L"caxehit", 0 },
    { L"cmaghit", 0 }, { L"carrhit", 0 }, { L"speech", 0 },
};

unsigned s_devInstance;

CodedText DevLiteral (const wchar_t text[]) {
    return TextEncodeParams(DEV_TEXT_LITERAL, { { TEXT_PARAM_LITERAL_FIRST, text } });
}

void DevSetText (FrameId dialog, FrameChildCode code, const wchar_t text[]) {
    CtlTextSetCodedText(FrameGetChild(dialog, code), DevLiteral(text));
}

void DevShowSetting (FrameId dialog, const DevSetting & setting) {
    wchar_t text[DEV_VALUE_CHARS];
    if (setting.format)
        StrPrintf(text, DEV_VALUE_CHARS, setting.format, (unsigned) setting.value);
    else
        StrPrintf(text, DEV_VALUE_CHARS, L"%.2f", setting.value / 100.0);
    DevSetText(dialog, setting.slider + 1, text);
}

void DevShowDerived (FrameId dialog) {
    const double defaultFeet = s_devSettings[DEV_DEFAULT].value;
    wchar_t      text[DEV_VALUE_CHARS];
    StrPrintf(text, DEV_VALUE_CHARS, L"DefMinDist: %.2f'", s_devSettings[DEV_MIN].value * defaultFeet / 100);
    DevSetText(dialog, DLG_DEV_SOUND_CHILD_DEF_MIN, text);
    StrPrintf(text, DEV_VALUE_CHARS, L"DefMaxDist: %.2f'", s_devSettings[DEV_MAX].value * defaultFeet / 100);
    DevSetText(dialog, DLG_DEV_SOUND_CHILD_DEF_MAX, text);
}

void DevShowCategory (FrameId dialog, unsigned category) {
    wchar_t text[DEV_VALUE_CHARS];
    StrPrintf(text, DEV_VALUE_CHARS, L"%d", s_devCategories[category].value);
    DevSetText(dialog, DLG_DEV_SOUND_CHILD_CATEGORY_FIRST + 3 * (FrameChildCode) category + 2, text);
}

void DevInitSlider (FrameId dialog, FrameChildCode code, int32_t min, int32_t max, int32_t value) {
    const FrameId        slider = FrameGetChild(dialog, code);
    const CtlSliderRange range  = { min, max };
    FrameSendMsg(slider, CTL_SLIDER_MSG_SET_RANGE, (void *) &range, nullptr);
    FrameSendMsg(slider, CTL_SLIDER_MSG_SET_VALUE, FrameMsgFromValue((uintptr_t) value), nullptr);
}

// A row of label, slider and value text, placed by the form.
void DevCreateRow (FrameId dialog, FrameChildCode label, const wchar_t name[], uint32_t labelStyles,
                   FrameFormControl * form, unsigned row) {
    CtlTextSetCodedText(FrameCreate(dialog, labelStyles, label, UiCtlTextProc, nullptr, nullptr), DevLiteral(name));
    FrameCreate(dialog, 0, label + 1, UiCtlSliderProc, nullptr, nullptr);
    FrameCreate(dialog, 0, label + 2, UiCtlTextProc, nullptr, nullptr);
    for (unsigned column = 0; column < 3; ++column)
        form[column] = { label + (FrameChildCode) column, DEV_COLUMN_X[column], DEV_FIRST_ROW_Y + DEV_ROW_HEIGHT * (int) row,
                         DEV_COLUMN_WIDTH[column], DEV_ROW_HEIGHT, FORM_FLAG_LEFT | FORM_FLAG_TOP, 0, 0 };
}

void DevCreate (FrameId dialog) {
    UI_ASSERT_NAMED(!s_devInstance++, "!s_instance++");
    FrameSetTitle(dialog, DevLiteral(L"DlgDevSound"));
    FrameFormControl form[DLG_DEV_SOUND_CONTROLS];
    unsigned         row = 0;
    for (const DevSetting & setting : s_devSettings) {
        DevCreateRow(dialog, setting.slider - 1, setting.label, row ? 0 : DEV_FIRST_LABEL_STYLE,
                     &form[setting.slider - 1], row);
        ++row;
    }
    for (FrameChildCode code : { DLG_DEV_SOUND_CHILD_DEF_MIN, DLG_DEV_SOUND_CHILD_DEF_MAX }) {
        FrameCreate(dialog, 0, code, UiCtlTextProc, nullptr, nullptr);
        form[code] = { code, DEV_COLUMN_X[0], DEV_FIRST_ROW_Y + DEV_ROW_HEIGHT * (int) row, DEV_DERIVED_WIDTH,
                       DEV_ROW_HEIGHT, FORM_FLAG_LEFT | FORM_FLAG_TOP, 0, 0 };
        ++row;
    }
    for (unsigned k = 0; k < DLG_DEV_SOUND_CATEGORIES; ++k, ++row) {
        const FrameChildCode label = DLG_DEV_SOUND_CHILD_CATEGORY_FIRST + 3 * (FrameChildCode) k;
        DevCreateRow(dialog, label, s_devCategories[k].name, 0, &form[label], row);
    }
    FrameRegisterForm(dialog, DEV_FORM_NAME, { DEV_DIALOG_WIDTH, DEV_DIALOG_HEIGHT }, DLG_DEV_SOUND_CONTROLS, form);
    FrameSetDefaultSize(dialog, { DEV_DIALOG_WIDTH, DEV_DIALOG_HEIGHT });

    for (const DevSetting & setting : s_devSettings) {
        DevInitSlider(dialog, setting.slider, setting.min, setting.max, setting.value);
        DevShowSetting(dialog, setting);
    }
    DevShowDerived(dialog);
    for (unsigned k = 0; k < DLG_DEV_SOUND_CATEGORIES; ++k) {
        s_devCategories[k].value = 0;
        DevInitSlider(dialog, DLG_DEV_SOUND_CHILD_CATEGORY_FIRST + 3 * (FrameChildCode) k + 1, DEV_CATEGORY_MIN,
                      DEV_CATEGORY_MAX, 0);
        DevShowCategory(dialog, k);
    }
}

void DevOnSliderChanged (FrameId dialog, FrameChildCode code, int32_t value) {
    if (code >= DLG_DEV_SOUND_CHILD_CATEGORY_FIRST) {
        const unsigned offset = (unsigned) (code - DLG_DEV_SOUND_CHILD_CATEGORY_FIRST);
        if (offset % 3 != 1 || offset / 3 >= DLG_DEV_SOUND_CATEGORIES)
            return;
        s_devCategories[offset / 3].value = value;
        DevShowCategory(dialog, offset / 3);
        return;
    }
    for (DevSetting & setting : s_devSettings) {
        if (setting.slider != code)
            continue;
        setting.value = value;
        DevShowSetting(dialog, setting);
        DevShowDerived(dialog);
        SndSet3dSettings(s_devSettings[DEV_ROLL_OFF].value / 100.0f, s_devSettings[DEV_MIN].value / 100.0f,
                         s_devSettings[DEV_MAX].value / 100.0f, s_devSettings[DEV_DEFAULT].value * DEV_FEET_PER_UNIT);
        return;
    }
}

} // namespace

int DlgDevSoundProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            auto * query = (FrameClassBaseQuery *) msg;
            *query->styles |= FRAME_STYLE_POPUP;
            query->baseProc = UiCtlTipProc;
            break;
        }
        case FRAME_MSG_CREATE:
            DevCreate(hdr.frameId);
            break;
        case FRAME_MSG_DESTROY:
            UI_ASSERT_NAMED(!--s_devInstance, "!--s_instance");
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.notifyId == CTL_SLIDER_NOTIFY_CHANGED)
                DevOnSliderChanged(hdr.frameId, note.childCode, (int32_t) note.value);
            break;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}
