// The colour pick builds one tinted picture per colour into its own image
// list once per colour set; the swatches draw from that list and the
// class-wide frame sheet, by handle, so a new colour set needs no new
// swatches.

#include "client/ui/game/controls/gmctlcolorpick.h"

#include "client/ui/game/controls/gmctlcolorpick_local.h"
#include "client/const/constcolor.h"
#include "client/ui/uiart.h"
#include "client/ui/controls/uictlinstance.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctllayout.h"
#include "engine/gr/grtex.h"

#include <algorithm>

namespace {

constexpr uint32_t GM_COLOR_PICK_SHEET_ART    = 175123;
constexpr Coord2u  GM_COLOR_PICK_SHEET_DIMS   = { 128, 32 };
constexpr unsigned GM_COLOR_PICK_SHEET_IMAGES = 4;
constexpr unsigned GM_COLOR_PICK_SIDE         = 32;
constexpr Coord2u  GM_COLOR_PICK_IMAGE_DIMS   = { GM_COLOR_PICK_SIDE, GM_COLOR_PICK_SIDE };
constexpr int      GM_COLOR_PICK_FORMAT       = 17;
constexpr unsigned GM_COLOR_PICK_TEX_OP       = 7;
constexpr uint32_t GM_COLOR_PICK_LAYER_FLAGS  = 0x192;
constexpr uint32_t GM_COLOR_PICK_BASE_FLAGS   = 0x20;

HFrameImageList s_gmColorPickSheet;

class CGmColorPick : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnDestroy () override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    void BuildPictures (const uint32_t colors[], int selection);
    void BuildLayout ();

    int             m_selection  = -1;
    unsigned        m_colorCount = 0;
    HFrameImageList m_swatches   = nullptr;
    bool            m_noColorFirst = false;
    bool            m_guildPalette = false;
    unsigned        m_rows       = 1;
    Ui::CLayout     m_layout;
};

// The white picture of the sheet, copied into a texture that clones can tint.
HGrTexture GmColorPickBaseTexture () {
    HGrTexture base = GrTextureCreateEmpty(GM_COLOR_PICK_FORMAT, GM_COLOR_PICK_IMAGE_DIMS, 0, GM_COLOR_PICK_BASE_FLAGS);
    MathVec2   texDims, texPos;
    HGrTexture picture = FrameImageListExtract(s_gmColorPickSheet, GM_CTL_COLOR_SHEET_PICTURE, &texDims, &texPos);
    const unsigned x   = (unsigned) (texPos.x * GM_COLOR_PICK_SIDE);
    const unsigned y   = (unsigned) (texPos.y * GM_COLOR_PICK_SIDE);
    GrTextureBlt(base, { 0, 0 }, picture, { x, y, x + GM_COLOR_PICK_SIDE, y + GM_COLOR_PICK_SIDE }, 0, 0);
    HandleClose(picture);
    return base;
}

void CGmColorPick::BuildPictures (const uint32_t colors[], int selection) {
    HGrTexture base = GmColorPickBaseTexture();
    if (m_selection >= 0)
        CtlBtnSetChecked(FrameGetChild(m_frameId, (FrameChildCode) m_selection), false);
    for (unsigned i = 0; i < m_colorCount; ++i) {
        HGrTexture clone = GrTextureClone(base);
        ColorTint  tint = { 0, 1, 0, 1, 1 };
        if (m_guildPalette)
            ConstColorGuildPackedGetTint(colors[i], &tint);
        else if (!ConstItemColorIsIdentity(colors[i], ITEM_FLAG_COLOR_MIX))
            ConstItemColorGetTint(colors[i], ITEM_FLAG_COLOR_MIX, 0, &tint);
        GrTextureAdjustColor(clone, tint.offset, tint.scale, tint.hue, tint.saturation, tint.lightness);
        FrameImageListBlt(m_swatches, i, { 0, 0 }, clone, { 0, 0, GM_COLOR_PICK_SIDE, GM_COLOR_PICK_SIDE }, 0, 0);
        HandleClose(clone);
        const FrameId               swatch = FrameGetChild(m_frameId, (FrameChildCode) i);
        const GmCtlColorSwatchLists lists  = { &s_gmColorPickSheet, 0, &m_swatches, i == 0 && m_noColorFirst };
        FrameSendMsg(swatch, GM_CTL_COLOR_SWATCH_MSG_SET_LISTS, (void *) &lists, nullptr);
        if ((int) i == selection)
            CtlBtnSetChecked(swatch, true);
    }
    m_selection = selection;
    HandleClose(base);
}

// Rows from the bottom up, as the grid places them.
void CGmColorPick::BuildLayout () {
    const unsigned columns = (m_colorCount + m_rows - 1) / m_rows;
    m_layout.SetFrame(m_frameId);
    m_layout.BeginColumn(Ui::CLayout::H_LEFT, Ui::CLayout::V_BOTTOM, true);
    for (unsigned row = m_rows; row-- > 0;) {
        m_layout.BeginRow(Ui::CLayout::H_LEFT, Ui::CLayout::V_TOP, true);
        for (unsigned i = row * columns; i < std::min(m_colorCount, (row + 1) * columns); ++i)
            m_layout.AddChild((FrameChildCode) i, Ui::CLayout::H_LEFT, Ui::CLayout::V_TOP, true)
                ->SetSize({ (float) GM_COLOR_PICK_SIDE, (float) GM_COLOR_PICK_SIDE }, Ui::CLayout::DIMS_FIXED);
        m_layout.End();
    }
    m_layout.End();
}

void CGmColorPick::OnCreate (void * msg) {
    const auto & create = **(const GmCtlColorPickCreate * const *) msg;
    UI_ASSERT_NAMED(create.rows, "rows");
    m_colorCount   = create.count;
    m_noColorFirst = create.noColorFirst != 0;
    m_guildPalette = create.guildPalette != 0;
    m_rows         = create.rows;
    m_swatches     = FrameImageListCreate(GM_COLOR_PICK_FORMAT, GM_COLOR_PICK_TEX_OP, GM_COLOR_PICK_LAYER_FLAGS,
                                          GM_COLOR_PICK_IMAGE_DIMS);
    for (unsigned i = 0; i < m_colorCount; ++i)
        FrameCreate(m_frameId, 0, (FrameChildCode) i, GmCtlColorSwatchProc,
                    (void *) (uintptr_t) FrameImageListAlloc(m_swatches), nullptr);
    BuildLayout();
    BuildPictures(create.colors, create.selection);
}

void CGmColorPick::OnDestroy () {
    HandleCloseSafe(m_swatches);
    m_swatches = nullptr;
    m_layout.Clear();
}

void CGmColorPick::OnChildNotify (void * msg) {
    const auto & note = *(const FrameNotifyMsg *) msg;
    if (note.notifyId != CTL_NOTIFY_CLICKED)
        return;
    m_selection = (int) note.childCode;
    FrameNotify(m_frameId, GM_CTL_COLOR_PICK_NOTIFY_PICKED, (uintptr_t) note.childCode, nullptr);
}

// No spacing: columns of side s from the left, the first row at the bottom.
void CGmColorPick::OnResize (void * msg) {
    const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
    if (size.x <= 0 || size.y <= 0 || !m_colorCount)
        return;
    const unsigned columns = (m_colorCount + m_rows - 1) / m_rows;
    const float    side    = std::min(size.x / (float) columns, size.y);
    float          y       = size.y - side;
    for (unsigned i = 0; i < m_colorCount; ++i) {
        if (i && !(i % columns))
            y -= side;
        FrameSetRect(FrameGetChild(m_frameId, (FrameChildCode) i), { (float) (i % columns) * side, y },
                     { side, side });
    }
}

void CGmColorPick::OnMeasure (void * msg) {
    const auto & measure = *(const FrameMsgMeasure *) msg;
    *measure.answer      = m_layout.Measure({ measure.availableWidth, measure.availableHeight });
}

bool CGmColorPick::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    *result = 0;
    switch (hdr.msgId) {
        case GM_CTL_COLOR_PICK_MSG_GET_SELECTION:
            *(int32_t *) reply = m_selection;
            return true;
        case GM_CTL_COLOR_PICK_MSG_SELECT: {
            const unsigned colorIndex = (unsigned) FrameMsgValue(msg);
            UI_ASSERT_NAMED(colorIndex < m_colorCount, "colorIndex < m_colorCount");
            FrameSendMsg(FrameGetChild(m_frameId, (FrameChildCode) colorIndex), CTL_BTN_MSG_CLICK, nullptr, nullptr);
            m_selection = (int) colorIndex;
            return true;
        }
        case GM_CTL_COLOR_PICK_MSG_SET_COLORS: {
            const auto & colors = *(const GmCtlColorPickColors *) msg;
            BuildPictures(colors.colors, colors.selection);
            return true;
        }
    }
    return false;
}

} // namespace

int GmCtlColorPickProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            s_gmColorPickSheet = FrameImageListCreateFromArt(GM_COLOR_PICK_FORMAT, GM_COLOR_PICK_TEX_OP,
                                                             GM_COLOR_PICK_LAYER_FLAGS, GM_COLOR_PICK_IMAGE_DIMS,
                                                             GM_COLOR_PICK_SHEET_DIMS,
                                                             UiArtName(GM_COLOR_PICK_SHEET_ART),
                                                             GM_COLOR_PICK_SHEET_IMAGES);
            return 0;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(s_gmColorPickSheet);
            s_gmColorPickSheet = nullptr;
            return 0;
    }
    return UiCtlInstanceProc<CGmColorPick>(hdr, msg, reply);
}
