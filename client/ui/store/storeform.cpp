// What the checkout forms share: their labelled edits and drop lists, the
// rows of their layout, and the order of the country and state lists.

#include "client/ui/store/storecheckout.h"
#include "client/ui/store/storeui.h"

#include "client/const/constchar.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlimage.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "base/rtl/handle.h"
#include "base/rtl/str.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr float    STORE_FORM_LIST_HEIGHT  = 160;
constexpr unsigned STORE_TEXT_NO_COUNTRY   = 79;
constexpr uint32_t STORE_FORM_PANEL_STYLES = 0x300;
constexpr int      STORE_FORM_PANEL_LAYER  = -1;
constexpr uint32_t STORE_NO_COUNTRY        = StoreCodePack(L"__");
constexpr unsigned STORE_LIST_FALLBACK_ITEM    = 1;

void StoreFormSelectValue (FrameId list, uint32_t value, unsigned fallback) {
    const unsigned count = CtlDropListGetCount(list);
    for (unsigned i = 0; i < count; ++i)
        if (CtlDropListGetItemValue(list, i) == value) {
            CtlDropListSetSelection(list, (int32_t) i);
            return;
        }
    CtlDropListSetSelection(list, (int32_t) fallback);
}

// The codes listed first, in this order.
const wchar_t * const s_storeFirstCodes[] = { L"__", L"CA", L"FR", L"DE", L"IT", L"ES", L"GB", L"US" };

} // namespace

void StoreCodeUnpack (uint32_t value, wchar_t code[3]) {
    code[0] = (wchar_t) (value & 0xFFFF);
    code[1] = (wchar_t) (value >> 16);
    code[2] = 0;
}

int StoreCountryOrder (const wchar_t textA[], uint32_t codeA, const wchar_t textB[], uint32_t codeB) {
    for (const wchar_t * first : s_storeFirstCodes) {
        const uint32_t code = StoreCodePack(first);
        const bool     isA  = codeA == code, isB = codeB == code;
        if (isA != isB)
            return isB;
        if (isA)
            break;
    }
    return StrCmpI(textA, textB) > 0;
}

FrameId StoreFormCreateEdit (FrameId parent, const StoreFormEdit & def) {
    const UiCtlLabelEditParam param = { def.styles, TextEncode(def.label) };
    const FrameId edit = FrameCreate(parent, 0, def.code, UiCtlLabelEditProc, (void *) &param, nullptr);
    CtlEditSetMaxChars(edit, def.maxChars + 1);
    FrameSubclass(FrameGetChild(edit, UI_CTL_LABEL_EDIT_CHILD_EDIT), StoreEditFilterProc, 0);
    return edit;
}

FrameId StoreFormCreateList (FrameId parent, FrameChildCode code, uint32_t styles) {
    const FrameId list = FrameCreate(parent, styles, code, UiCtlDropListProc, nullptr, nullptr);
    CtlDropListSetListHeight(list, STORE_FORM_LIST_HEIGHT);
    return list;
}

void StoreFormFillLists (FrameId countries, FrameId states) {
    for (FrameId list : { countries, states }) {
        CtlDropListClear(list);
        CtlDropListSetSortFunc(list, StoreCountryOrder);
    }
    CtlDropListAddItem(countries, TextEncode(STORE_TEXT_NO_COUNTRY), STORE_NO_COUNTRY);
    for (unsigned i = 0; const CodedText name = ConstCharGetCountryNameTextId(i); ++i)
        CtlDropListAddItem(countries, name, StoreCodePack(ConstCharGetCountryCode(i)));
    for (unsigned i = 0; const CodedText name = ConstCharGetStateName(i); ++i)
        CtlDropListAddItem(states, name, StoreCodePack(ConstCharGetStateCode(i)));
}

void StoreFormRefillLists (FrameId countries, FrameId states) {
    const uint32_t country = StoreFormListValue(countries);
    const uint32_t state   = StoreFormListValue(states);
    StoreFormFillLists(countries, states);
    StoreFormSelectValue(countries, country, STORE_LIST_FALLBACK_ITEM);
    StoreFormSelectValue(states, state, STORE_LIST_FALLBACK_ITEM);
}

uint32_t StoreFormListValue (FrameId list) {
    const int32_t selection = CtlDropListGetSelection(list);
    return selection < 0 ? 0 : CtlDropListGetItemValue(list, (unsigned) selection);
}

FrameId StoreFormCreateImage (FrameId parent, FrameChildCode code, uint32_t styles, uint32_t art, const MathVec2 & size,
                              const MathVec2 & tex, const MathVec2 & texPos) {
    const FrameId     image    = FrameCreate(parent, styles, code, CtlImgProc, nullptr, nullptr);
    const HGrMaterial material = StoreArtMaterial(UiArtName(art), false);
    CtlImgSetImage(image, material, size, tex, texPos);
    HandleClose(material);
    return image;
}

FrameId StoreFormCreatePanel (FrameId parent, FrameChildCode code) {
    const FrameId panel = FrameCreate(parent, STORE_FORM_PANEL_STYLES, code, UiCtlPanelProc, nullptr, nullptr);
    FrameSetMouseFlags(panel, 0, FRAME_MOUSE_DEFAULT);
    FrameSetLayer(panel, STORE_FORM_PANEL_LAYER);
    return panel;
}

void StoreFormShow (FrameId parent, FrameChildCode code, bool show) {
    FrameShow(FrameGetChild(parent, code), show);
}

bool StoreFormEditEmpty (FrameId parent, FrameChildCode code) {
    return CtlEditGetTextLength(FrameGetChild(parent, code)) == 0;
}

float StoreFormLayout (FrameId form, const StoreFormRow rows[], unsigned count, bool place) {
    const float half   = FrameGetTextHeight(form) / 2;
    MathRect    client = StoreLocalRect(form);
    auto measure = [&client] (FrameId child) {
        MathRect margins = client;
        MathVec2 dims    = {};
        FrameMeasureInMargins(child, FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_H, &margins, &dims,
                              nullptr);
        return dims;
    };
    // The label column: the row labels and the labelled edits' own labels.
    float labelWidth = 0;
    for (unsigned r = 0; r < count; ++r) {
        if (rows[r].label >= 0)
            labelWidth = std::max(labelWidth, measure(FrameGetChild(form, rows[r].label)).x);
        else if (rows[r].label == STORE_FORM_PAIRED)
            labelWidth = std::max(labelWidth, UiCtlGetPair(FrameGetChild(form, rows[r].controls[0])).x);
    }
    // The mark column at the right.
    float markWidth = 0;
    for (unsigned r = 0; r < count; ++r)
        if (rows[r].mark != STORE_FORM_NONE)
            markWidth = std::max(markWidth, measure(FrameGetChild(form, rows[r].mark)).x);
    const float right = markWidth > 0 ? client.x1 - markWidth - half : client.x1;
    // y runs up: the rows go down from the client's top edge.
    float top = client.y1 - half;
    for (unsigned r = 0; r < count; ++r) {
        const StoreFormRow & row = rows[r];
        if (!FrameIsShown(FrameGetChild(form, row.controls[0])))
            continue;
        float    height = 0;
        unsigned shown  = 0;
        for (unsigned c = 0; c < row.count; ++c) {
            const FrameId child = FrameGetChild(form, row.controls[c]);
            if (FrameIsShown(child)) {
                height = std::max(height, measure(child).y);
                ++shown;
            }
        }
        const FrameId mark = row.mark != STORE_FORM_NONE ? FrameGetChild(form, row.mark) : 0;
        if (mark) {
            height = std::max(height, measure(mark).y);
            if (place) {
                MathRect cell = { right + half, top - height, client.x1, top };
                FramePlaceInMargins(mark, FRAME_PLACE_LEFT | FRAME_PLACE_CENTER, &cell, nullptr);
            }
        }
        float x = client.x0;
        if (row.label >= 0) {
            const FrameId label = FrameGetChild(form, row.label);
            height              = std::max(height, measure(label).y);
            if (place) {
                MathRect cell = { x, top - height, x + labelWidth, top };
                FramePlaceInMargins(label, FRAME_PLACE_RIGHT | FRAME_PLACE_CENTER, &cell, nullptr);
            }
            x += labelWidth + half;
        }
        else if (row.label == STORE_FORM_PAIRED) {
            // The edit keeps half a line after its own label, as the column does.
            x += labelWidth - UiCtlGetPair(FrameGetChild(form, row.controls[0])).x;
        }
        if (place) {
            const float width = std::max(0.0f, (right - x - half * (float) (shown - 1)) / (float) shown);
            for (unsigned c = 0; c < row.count; ++c) {
                const FrameId child = FrameGetChild(form, row.controls[c]);
                if (!FrameIsShown(child))
                    continue;
                MathRect cell = { x, top - height, x + width, top };
                FramePlaceInMargins(child, FRAME_PLACE_TOP | FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &cell,
                                    nullptr);
                x += width + half;
            }
        }
        top -= height + half;
    }
    return client.y1 - top;
}
