// The cursor part: which cursor art shows, shown as the device's hardware
// cursor or, on a device without one, as a quad drawn after the interface;
// and the drag image frame that follows the pointer.
//
// The frame under the mouse decides the art (its own, else system art 0);
// with no frame under the mouse the non-client part's index decides. Cursor
// files are loaded once per name and kept while the frame system runs.

#include "engine/frame/frinputlocal.h"
#include "engine/frame/frparts.h"
#include "engine/gr/gr.h"
#include "engine/gr/grimage.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grtex.h"
#include "engine/gr/grxform.h"
#include "engine/gr/img/img.h"
#include "base/rtl/error.h"
#include "base/rtl/hash.h"
#include "base/rtl/mem.h"

#include <cstring>
#include <new>

struct FrameCursorArt {
    int         hotX     = 0;
    int         hotY     = 0;
    HGrMaterial material = nullptr;  // made when first needed
    HGrTexture  m_texture = nullptr;
    bool        dirty    = true;     // the hardware cursor must be uploaded again
};

namespace {

constexpr uint32_t       CURSOR_TEXTURE_FLAGS   = 68;
constexpr unsigned       CURSOR_TEX_OP          = 7;
constexpr uint32_t       CURSOR_MATERIAL_FLAGS  = 0x3e0;
constexpr unsigned       CURSOR_BLT_COMBINE     = 1;
constexpr unsigned       CURSOR_SORT            = 11;
constexpr unsigned       CURSOR_TEXELS          = 32;
constexpr uint32_t       CURSOR_CAP_HARDWARE    = 0x40;
constexpr FrameChildCode CURSOR_DRAG_CHILD_CODE = -2;

// The index words of the built-in arrow's DXT1 blocks, 8 blocks to a row
// from the top; every other block is transparent.
constexpr uint32_t CURSOR_TRANSPARENT = 0xffffffff;
constexpr uint32_t s_arrowRows[6][3] = {
    { 0x14c4f0fc, CURSOR_TRANSPARENT, CURSOR_TRANSPARENT },
    { 0x54545454, 0x15c5f1fc, CURSOR_TRANSPARENT },
    { 0x54545454, 0x15555555, 0x00c5f1fc },
    { 0xf0c41454, 0x53531414, 0xfcfcffff },
    { 0xfffffffc, 0x3f3f4f4f, 0xc5c5f1f1 },
    { 0xffffffff, 0xffffffff, 0xfffffff0 },
};

struct CursorTexEntry : THashKeyStrCopyI {
    explicit CursorTexEntry (const wchar_t name[]) : THashKeyStrCopyI(name) {}
    THashLink  link;
    HGrTexture texture = nullptr;
};

using CursorTexCache = THash<CursorTexEntry, THashKeyStrI>;

bool             s_cursorStarted;
HGrDevice        s_cursorDevice;
FrameCursorArt   s_sysArt[FRAME_CURSORS];
FrameCursorArt * s_activeArt;
FrameId          s_cursorFrame;  // the frame whose record chose the art, or 0
unsigned         s_sysCursor;
int              s_cursorShowCount;
CursorTexCache * s_cursorTextures;
HGrModel         s_swCursorModel;
FrameId          s_dragFrame;
MathVec2         s_dragGrab;

HGrTexture CursorDefaultTexture () {
    ImgLevelChain bits  = GrImageAlloc(GR_FORMAT_DXT1, { CURSOR_TEXELS, CURSOR_TEXELS }, 1, nullptr);
    uint8_t *     block = ImgLevels(bits)[0];
    for (unsigned row = 0; row < 8; ++row) {
        for (unsigned column = 0; column < 8; ++column, block += 8) {
            const uint32_t index = row < 6 && column < 3 ? s_arrowRows[row][column] : CURSOR_TRANSPARENT;
            const uint8_t  bytes[8] = { 0x00, 0x00, 0xff, 0xff, (uint8_t) index, (uint8_t) (index >> 8),
                                        (uint8_t) (index >> 16), (uint8_t) (index >> 24) };
            memcpy(block, bytes, sizeof(bytes));
        }
    }
    HGrTexture texture = GrTextureCreate(bits, GR_FORMAT_DXT1, { CURSOR_TEXELS, CURSOR_TEXELS }, 1,
                                         CURSOR_TEXTURE_FLAGS);
    GrImageFree(bits);
    return texture;
}

HGrTexture CursorFileTexture (const wchar_t filename[]) {
    if (!s_cursorTextures)
        s_cursorTextures = new (MEM_ALLOC(sizeof(CursorTexCache))) CursorTexCache(&CursorTexEntry::link);
    if (CursorTexEntry * entry = s_cursorTextures->Find(THashKeyStrI(filename)))
        return entry->texture;
    auto * entry   = new (MEM_ALLOC(sizeof(CursorTexEntry))) CursorTexEntry(filename);
    entry->texture = GrTextureLoad(filename, CURSOR_TEXTURE_FLAGS);
    s_cursorTextures->Add(entry);
    return entry->texture;
}

void CursorArtSetTexture (FrameCursorArt * art, HGrTexture texture) {
    if (art->material)
        HandleClose(art->material);
    if (art->m_texture)
        HandleClose(art->m_texture);
    art->material  = nullptr;
    art->m_texture = texture;
    art->dirty     = true;
}

void CursorArtFree (FrameCursorArt * art) {
    CursorArtSetTexture(art, nullptr);
}

HGrMaterial CursorMaterial (FrameCursorArt * art) {
    if (!art->material && art->m_texture) {
        const unsigned texOp      = CURSOR_TEX_OP;
        const uint32_t layerFlags = 0;
        art->material = GrMaterialCreate(1, &art->m_texture, &texOp, &layerFlags, nullptr, nullptr,
                                         CURSOR_MATERIAL_FLAGS, CURSOR_SORT);
    }
    return art->material;
}

float CursorSize () {
    return CURSOR_TEXELS * FrameGetPixelSize();
}

// The quad's corner relative to the pointer: the hot-spot texel's centre lies on it.
MathVec2 CursorOffset (const FrameCursorArt * art) {
    const float s = CursorSize();
    return { -(art->hotX + 0.5f) * s / CURSOR_TEXELS, -(s - (art->hotY + 0.5f) * s / CURSOR_TEXELS) };
}

void CursorPlaceModel () {
    if (!s_swCursorModel || !s_activeArt)
        return;
    MathVec2 point = { 0, 0 };
    FrameMouseGetPoint(&point);
    const MathVec2 offset = CursorOffset(s_activeArt);
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, { point.x + offset.x, point.y + offset.y, 0 });
    GrModelSetWorldTransform(s_swCursorModel, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}

void CursorBuildModel () {
    if (s_swCursorModel)
        HandleClose(s_swCursorModel);
    const float s   = CursorSize();
    s_swCursorModel = FrameModelBuildQuad({ 0, 0, s, s }, CursorMaterial(s_activeArt), { 0, 0 }, { 1, 1 });
    FrameContentBindView(FrameRectScreen(), 1, &s_swCursorModel);
    CursorPlaceModel();
}

void CursorActivate (FrameCursorArt * art) {
    if (art == s_activeArt)
        return;
    s_activeArt = art;
    if (s_swCursorModel) {
        GrModelSetSubmodelMaterial(s_swCursorModel, 0, CursorMaterial(art));
        CursorPlaceModel();
    } else {
        art->dirty = true;
    }
}

// The frame's art, made as a copy of system art 0 when missing; had tells
// whether it existed.
FrameCursorArt * CursorFrameArt (CFrame * frame, bool * had) {
    *had = frame->cursor.m_art != nullptr;
    if (!*had) {
        frame->cursor.m_art = new (MEM_ALLOC(sizeof(FrameCursorArt))) FrameCursorArt;
        frame->cursor.m_art->m_texture = s_sysArt[0].m_texture ? GrTextureClone(s_sysArt[0].m_texture) : nullptr;
    }
    return frame->cursor.m_art;
}

void CursorReselect (CFrame * frame, bool had) {
    if (s_cursorStarted && s_cursorFrame == frame->msg.m_id && !had)
        FrameCursorSelect(frame);
}

} // namespace

// ---------------------------------------------------------------------------
// Hooks
// ---------------------------------------------------------------------------

void FrameCursorInit (HGrDevice device) {
    ASSERT(!s_cursorStarted);
    s_cursorDevice = device;
    for (FrameCursorArt & art : s_sysArt) {
        art      = FrameCursorArt();
        art.m_texture = CursorDefaultTexture();
    }
    s_cursorStarted   = true;
    s_cursorFrame     = 0;
    s_sysCursor       = 0;
    s_activeArt       = &s_sysArt[s_sysCursor];
    uint32_t caps = 0, vidMem = 0;
    wchar_t  desc[1];
    GrDeviceQueryAdapter(GrDeviceGetInterface(device), 0, 0, desc, &caps, &vidMem);
    if (!(caps & CURSOR_CAP_HARDWARE))
        CursorBuildModel();
}

void FrameCursorShutdown () {
    if (!s_cursorStarted)
        return;
    FrameDragFrameDestroy();
    if (s_swCursorModel)
        HandleClose(s_swCursorModel);
    s_swCursorModel = nullptr;
    for (FrameCursorArt & art : s_sysArt)
        CursorArtFree(&art);
    if (s_cursorTextures) {
        while (CursorTexEntry * entry = s_cursorTextures->Head()) {
            s_cursorTextures->Remove(entry);
            HandleClose(entry->texture);
            entry->~CursorTexEntry();
            MemFree(entry);
        }
        s_cursorTextures->~CursorTexCache();
        MemFree(s_cursorTextures);
        s_cursorTextures = nullptr;
    }
    s_activeArt       = nullptr;
    s_cursorShowCount = 0;
    s_cursorDevice    = nullptr;
    s_cursorStarted   = false;
}

void FrameCursorSelect (CFrame * frame) {
    if (!s_cursorStarted)
        return;
    if (frame)
        CursorActivate(frame->cursor.m_art ? frame->cursor.m_art : &s_sysArt[0]);
    else
        CursorActivate(&s_sysArt[s_sysCursor]);
    s_cursorFrame = frame ? frame->msg.m_id : 0;
}

void FrameCursorSetSystemIndex (unsigned cursor) {
    ASSERT(cursor < FRAME_CURSORS);
    s_sysCursor = cursor;
    if (s_cursorStarted && !s_cursorFrame)
        CursorActivate(&s_sysArt[cursor]);
}

unsigned FrameCursorGetSystemIndex () {
    return s_sysCursor;
}

void FrameCursorPointerMoved () {
    CursorPlaceModel();
    if (!FrameIsValid(s_dragFrame))
        return;
    MathVec2 point;
    if (!FrameMouseGetPoint(&point))
        return;
    const CFrame * frame = FrameLookup(s_dragFrame);
    FrameSetRect(s_dragFrame, { point.x - s_dragGrab.x, point.y - s_dragGrab.y }, FrameRectSize(frame->rect.m_window));
}

void FrameCursorUpload () {
    if (!s_cursorStarted || s_swCursorModel || s_cursorShowCount < 0 || !s_activeArt->dirty)
        return;
    if (!s_activeArt->m_texture)
        ErrorAssert("m_texture", __FILE__, __LINE__);
    GrDeviceSetCursor(s_cursorDevice, s_activeArt->m_texture, s_activeArt->hotX, s_activeArt->hotY);
    s_activeArt->dirty = false;
}

void FrameCursorDraw () {
    if (s_cursorStarted && s_swCursorModel && s_cursorShowCount >= 0)
        GrDeviceRenderModels(nullptr, 1, &s_swCursorModel, 0);
}

void FrameCursorResize () {
    if (s_cursorStarted && s_swCursorModel)
        CursorBuildModel();
}

void FrameCursorDragEnded () {
    FrameDragFrameDestroy();
}

HGrTexture FrameCursorSystemTexture (unsigned cursor) {
    ASSERT(cursor < FRAME_CURSORS);
    return s_sysArt[cursor].m_texture;
}

HGrModel FrameCursorSoftwareModel () {
    return s_swCursorModel;
}

void FramePartCursorDestroy (CFrame * frame) {
    const FrameId id = frame->msg.m_id;
    if (id == s_dragFrame)
        s_dragFrame = 0;
    if (s_cursorStarted && s_cursorFrame == id)
        FrameCursorSelect(nullptr);
    if (FrameCursorArt * art = frame->cursor.m_art) {
        if (art == s_activeArt)
            s_activeArt = &s_sysArt[s_sysCursor];
        CursorArtFree(art);
        art->~FrameCursorArt();
        MemFree(art);
        frame->cursor.m_art = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------

void FrameLoadSystemCursor (unsigned cursor, const wchar_t filename[], const FrameHotSpot & hotSpot) {
    if (cursor >= FRAME_CURSORS)
        ErrorAssert("cursor < FRAME_CURSORS", __FILE__, __LINE__);
    if (!filename)
        ErrorAssert("filename", __FILE__, __LINE__);
    ASSERT(s_cursorStarted);
    FrameCursorArt & art = s_sysArt[cursor];
    HGrTexture texture = CursorFileTexture(filename);
    if (art.m_texture)
        GrTextureBltAll(art.m_texture, { 0, 0 }, texture, 0);
    else
        art.m_texture = GrTextureClone(texture);
    art.hotX  = hotSpot.x;
    art.hotY  = hotSpot.y;
    art.dirty = true;
    if (s_activeArt == &art)
        CursorPlaceModel();
}

void FrameSetSystemCursor (FrameId frameId, unsigned cursor) {
    CFrame * frame = FrameGet(frameId);
    ASSERT(cursor < FRAME_CURSORS);
    bool             had;
    FrameCursorArt * art = CursorFrameArt(frame, &had);
    const FrameCursorArt & source = s_sysArt[cursor];
    CursorArtSetTexture(art, source.m_texture ? GrTextureClone(source.m_texture) : nullptr);
    art->hotX = source.hotX;
    art->hotY = source.hotY;
    CursorReselect(frame, had);
}

void FrameSetCursorArt (FrameId frameId, const wchar_t filename[], const FrameHotSpot & hotSpot) {
    CFrame * frame = FrameGet(frameId);
    ASSERT(filename);
    bool             had;
    FrameCursorArt * art = CursorFrameArt(frame, &had);
    CursorArtSetTexture(art, GrTextureClone(CursorFileTexture(filename)));
    art->hotX = hotSpot.x;
    art->hotY = hotSpot.y;
    if (!s_cursorStarted)
        return;
    if (art == s_activeArt)
        s_activeArt = nullptr;  // its material changed: activate it anew
    CursorActivate(art);
    s_cursorFrame = frameId;
}

void FrameSetCursorTexture (FrameId frameId, HGrTexture texture) {
    if (!frameId)
        ErrorAssert("frameId", __FILE__, __LINE__);
    if (!texture)
        ErrorAssert("texture", __FILE__, __LINE__);
    CFrame *         frame = FrameGet(frameId);
    bool             had;
    FrameCursorArt * art = CursorFrameArt(frame, &had);
    if (art->m_texture)
        GrTextureBltAll(art->m_texture, { 0, 0 }, texture, had ? 0 : CURSOR_BLT_COMBINE);
    art->dirty = true;
    CursorReselect(frame, had);
}

void FrameSetCursorFile (FrameId frameId, const wchar_t filename[]) {
    if (!frameId)
        ErrorAssert("frameId", __FILE__, __LINE__);
    if (!filename)
        ErrorAssert("filename", __FILE__, __LINE__);
    FrameSetCursorTexture(frameId, CursorFileTexture(filename));
}

void FrameClearCursor (FrameId frameId) {
    CFrame * frame = FrameGet(frameId);
    FrameCursorArt * art = frame->cursor.m_art;
    if (!art)
        return;
    frame->cursor.m_art = nullptr;
    if (s_cursorStarted && s_cursorFrame == frameId)
        FrameCursorSelect(frame);
    if (s_activeArt == art)
        s_activeArt = nullptr;
    CursorArtFree(art);
    art->~FrameCursorArt();
    MemFree(art);
}

void FrameShowCursor (bool show) {
    const bool wasShown = s_cursorShowCount >= 0;
    s_cursorShowCount += show ? 1 : -1;
    if (!s_cursorStarted || s_swCursorModel)
        return;
    if (show && !wasShown && s_activeArt)
        s_activeArt->dirty = true;
    else if (!show && wasShown)
        GrDeviceSetCursor(s_cursorDevice, nullptr, 0, 0);
}

FrameId FrameDragFrameCreate (uint32_t styles, FrameProc frameProc, void * createParam, const MathVec2 & size,
                              const MathVec2 & grab) {
    if (!frameProc || FrameIsValid(s_dragFrame))
        ErrorAssert("frameProc && !s_dragFrame", __FILE__, __LINE__);
    const FrameId id = FrameCreate(0, styles | FRAME_STYLE_POPUP, CURSOR_DRAG_CHILD_CODE, frameProc, createParam,
                                   nullptr);
    if (!FrameIsValid(id))
        return 0;
    s_dragFrame = id;
    s_dragGrab  = grab;
    FrameSetMouseFlags(id, 0, 0xffffffff);
    MathVec2 point = { 0, 0 };
    FrameMouseGetPoint(&point);
    FrameSetRect(id, { point.x - grab.x, point.y - grab.y }, size);
    return id;
}

void FrameDragFrameDestroy () {
    const FrameId id = s_dragFrame;
    s_dragFrame      = 0;
    if (FrameIsValid(id))
        FrameClose(id);
}
