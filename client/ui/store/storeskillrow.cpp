// The skill list's items: a profession's header, and rows of two skills
// with their icons (framed, elite marked) and names. A row waits for icon
// files still downloading and draws them once they are there.

#include "client/ui/store/storeui.h"

#include "client/const/constskill.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/uiapi.h"
#include "client/ui/uiart.h"
#include "client/ui/uiicon.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frtext.h"
#include "base/rtl/handle.h"

namespace {

constexpr unsigned s_headerTexts[] = { 57818, 2041, 2042, 2043, 2044, 2045, 2046, 2047, 2048, 31548, 31549 };
constexpr unsigned SKHEADER_TEXT_STYLE = 8;
constexpr MathVec2 SKHEADER_ICON_SIZE  = { 16, 16 };

enum : FrameChildCode {
    SKHEADER_TEXT = 0,
    SKHEADER_ICON = 1,
};

constexpr unsigned SKROW_CELLS        = 2;
constexpr float    SKROW_ICON_SIZE    = 32;
constexpr unsigned SKROW_ICON_LAYER   = 4;
constexpr uint32_t SKROW_ICON_FLAGS   = 48;
constexpr Argb     SKROW_NAME_COLOR   = 0xFFF0F0F0;
constexpr uint32_t SKROW_OVERLAY_ART  = 104946;
constexpr Coord2u  SKROW_OVERLAY_DIMS = { 256, 128 };
constexpr Coord2u  SKROW_IMAGE_DIMS   = { 56, 56 };
constexpr unsigned SKROW_OVERLAYS     = 5;
constexpr unsigned SKROW_OVERLAY_FRAME = 0;
constexpr unsigned SKROW_OVERLAY_ELITE = 2;
constexpr uint32_t SKROW_COPY_OVER    = 2;
constexpr uint32_t SKROW_COPY_BLEND   = 3;
constexpr int      SKROW_IMAGE_FORMAT = 0;
constexpr unsigned SKROW_IMAGE_TEX_OP = 7;
constexpr uint32_t SKROW_IMAGE_LAYER_FLAGS = 18;

class StoreSkillHeader final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override {
        const unsigned profession = (unsigned) (uintptr_t) *(void **) msg;
        const unsigned textId     = profession < std::size(s_headerTexts) ? s_headerTexts[profession] : s_headerTexts[0];
        const FrameId  text = FrameCreate(m_frameId, 0, SKHEADER_TEXT, CtlTextProc, (void *) TextEncode(textId), nullptr);
        FrameSetTextStyle(text, SKHEADER_TEXT_STYLE);
        StoreCreateIcon(m_frameId, SKHEADER_ICON);
    }
    void OnResize (void *) override { Layout(nullptr); }
    void OnMeasure (void * msg) override {
        const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
        *measure.answer = { measure.availableWidth, 0 };
        Layout(measure.answer);
    }

private:
    // The text one line below the top, the icon under it.
    void Layout (MathVec2 * dims) {
        MathRect margins = StoreLocalRect(m_frameId);
        if (dims)
            margins = { 0, 0, dims->x, 1e6f };
        const float top = margins.y1;
        FrameMarginsShrink(FrameGetTextHeight(m_frameId), FRAME_EDGE_TOP, &margins);
        FrameMarginsParams icon = {};
        icon.inputMask = FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN;
        icon.width     = SKHEADER_ICON_SIZE.x;
        icon.height    = SKHEADER_ICON_SIZE.y;
        const uint32_t textFlags = FRAME_PLACE_TOP | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H;
        const uint32_t iconFlags = FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_H;
        if (dims) {
            MathVec2 used = {};
            FrameMeasureInMargins(FrameGetChild(m_frameId, SKHEADER_TEXT), textFlags, &margins, &used, nullptr);
            FrameMeasureInMargins(FrameGetChild(m_frameId, SKHEADER_ICON), iconFlags, &margins, &used, &icon);
            dims->y = top - margins.y1;
            return;
        }
        FramePlaceInMargins(FrameGetChild(m_frameId, SKHEADER_TEXT), textFlags, &margins, nullptr);
        FramePlaceInMargins(FrameGetChild(m_frameId, SKHEADER_ICON), iconFlags, &margins, &icon);
    }
};

// One image list for every row's cells, and the frame overlays copied into
// them, while any row exists.
HFrameImageList s_overlaysSkills;
HFrameImageList s_cellImages;

class StoreSkillRow final : public UiCtlInstance {
public:
    static void ClassInit () {
        s_overlaysSkills = FrameImageListCreateFromArt(SKROW_IMAGE_FORMAT, SKROW_IMAGE_TEX_OP, SKROW_IMAGE_LAYER_FLAGS,
                                                       SKROW_IMAGE_DIMS, SKROW_OVERLAY_DIMS, UiArtName(SKROW_OVERLAY_ART),
                                                       SKROW_OVERLAYS);
        s_cellImages = UiIconCreateSkillImage(0, 1);
    }
    static void ClassShutdown () {
        HandleCloseSafe(s_overlaysSkills);
        HandleCloseSafe(s_cellImages);
        s_overlaysSkills = nullptr;
        s_cellImages     = nullptr;
    }

    void OnCreate (void *) override {
        for (FrameChildCode code = 0; code < SKROW_CELLS; ++code) {
            FrameCreate(m_frameId, 0, code, CtlTextProc, nullptr, nullptr);
            m_cells[code].slot = FrameImageListAlloc(s_cellImages);
        }
    }
    void OnDestroy () override {
        for (const Cell & cell : m_cells)
            FrameImageListFree(s_cellImages, cell.slot);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        if (hdr.msgId != STORE_SKILL_ROW_MSG_SET)
            return false;
        *result = 1;
        Set((const StoreSkillRecord *) msg);
        return true;
    }
    void OnTick (void *) override {
        bool waiting = false;
        for (Cell & cell : m_cells) {
            if (cell.skillId && cell.fileId && !cell.present) {
                cell.present = StoreFilePrefetch(cell.fileId, true) == 1;
                if (cell.present)
                    FrameInvalidate(m_frameId);
                waiting |= !cell.present;
            }
        }
        if (!waiting)
            Poll(false);
    }
    void OnNcDraw (void * msg) override {
        const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
        if (!(paint.layerMask & 1u << SKROW_ICON_LAYER))
            return;
        const float half = FrameGetTextHeight(m_frameId) / 2;
        for (unsigned i = 0; i < SKROW_CELLS; ++i) {
            Cell & cell = m_cells[i];
            if (!cell.skillId || !cell.present)
                continue;
            if (!cell.composed)
                Compose(cell);
            const float    x    = paint.width * (float) i * 0.5f;
            const MathRect rect = { x, half, x + SKROW_ICON_SIZE, half + SKROW_ICON_SIZE };
            FrameDrawImage(m_frameId, rect, s_cellImages, cell.slot, SKROW_ICON_LAYER, nullptr);
        }
    }
    // Two equal columns, each the icon at its left and the name beside it.
    void OnResize (void *) override {
        const MathRect area  = StoreLocalRect(m_frameId);
        const float    half  = FrameGetTextHeight(m_frameId) / 2;
        const float    width = (area.x1 - area.x0) / 2;
        for (FrameChildCode code = 0; code < SKROW_CELLS; ++code) {
            const FrameId  name = FrameGetChild(m_frameId, code);
            const float    left = area.x0 + width * (float) code + SKROW_ICON_SIZE + half;
            const MathVec2 size = FrameMeasure(name, { width - SKROW_ICON_SIZE - half, 0 });
            FrameSetRect(name, { left, half + (SKROW_ICON_SIZE - size.y) / 2 }, { width - SKROW_ICON_SIZE - half, size.y });
        }
    }
    void OnMeasure (void * msg) override {
        const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
        const float             line    = FrameGetTextHeight(m_frameId);
        *measure.answer = { measure.availableWidth, (SKROW_ICON_SIZE > line ? SKROW_ICON_SIZE : line) + line };
    }

private:
    struct Cell {
        unsigned skillId;
        uint32_t fileId;
        bool     present;
        bool     composed;
        unsigned slot;
    };

    void Set (const StoreSkillRecord pair[SKROW_CELLS]) {
        bool waiting = false;
        for (FrameChildCode code = 0; code < SKROW_CELLS; ++code) {
            const StoreSkillRecord & record = pair[code];
            Cell &                   cell   = m_cells[code];
            const FrameId            name   = FrameGetChild(m_frameId, code);
            cell.skillId  = record.skillId;
            cell.fileId   = record.skillId ? UiGetSkillIconFileId(record.skillId) : 0;
            cell.present  = cell.fileId && StoreFilePrefetch(cell.fileId, true) == 1;
            cell.composed = false;
            waiting |= cell.fileId && !cell.present;
            CtlTextSetText(name, record.skillId ? record.name : L"");
            CtlTextSetColor(name, record.skillId && Elite(record.skillId) ? STORE_SKILL_ELITE_COLOR : SKROW_NAME_COLOR);
        }
        Poll(waiting);
        FrameInvalidate(m_frameId);
        FrameInvalidateLayout(m_frameId);
    }
    void Poll (bool on) {
        if (on == m_polling)
            return;
        m_polling = on;
        if (on)
            FrameRegisterMsg(m_frameId, FRAME_MSG_TICK);
        else
            FrameUnregisterMsg(m_frameId, FRAME_MSG_TICK);
    }
    // The icon under the skill frame, and the elite mark over both.
    void Compose (Cell & cell) {
        HGrTexture icon = GrTextureLoad(UiArtName(cell.fileId), SKROW_ICON_FLAGS);
        FrameImageListBltFrom(s_cellImages, cell.slot, icon, { 0, 0 }, 0, 0);
        HandleClose(icon);
        FrameImageListCopy(s_cellImages, cell.slot, s_overlaysSkills, SKROW_OVERLAY_FRAME, SKROW_COPY_OVER);
        if (Elite(cell.skillId))
            FrameImageListCopy(s_cellImages, cell.slot, s_overlaysSkills, SKROW_OVERLAY_ELITE, SKROW_COPY_BLEND);
        cell.composed = true;
    }
    static bool Elite (unsigned skillId) { return (ConstSkillGetData(skillId)->flags & SKILLFLAG_ELITE) != 0; }

    Cell m_cells[SKROW_CELLS] = {};
    bool m_polling = false;
};

} // namespace

int StoreSkillHeaderProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StoreSkillHeader>(hdr, msg, reply);
}

int StoreSkillRowProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_INIT) {
        StoreSkillRow::ClassInit();
        return 0;
    }
    if (hdr.msgId == FRAME_MSG_CLASS_SHUTDOWN) {
        StoreSkillRow::ClassShutdown();
        return 0;
    }
    return UiCtlInstanceProc<StoreSkillRow>(hdr, msg, reply);
}
