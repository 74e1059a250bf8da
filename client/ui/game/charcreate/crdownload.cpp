// The download list beside the creation doll: "downloading" and one small
// picture per equipment slot whose model files are still on their way,
// sliding into place as the list changes. Each picture is a child image
// control of its own, so that it fades in and out by itself.

#include "client/ui/game/charcreate/crdoll_local.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"

namespace {

constexpr uint32_t        CR_DOWNLOAD_ART         = 122641;
constexpr unsigned        CR_DOWNLOAD_IMAGES      = 8;
constexpr uint32_t        CR_DOWNLOAD_TEXT        = 684;
constexpr uint32_t        CR_DOWNLOAD_TEXT_STYLE  = 0x22000;
constexpr float           CR_DOWNLOAD_FADE        = 0.5f;
constexpr FrameChildCode  CR_DOWNLOAD_CHILD_TEXT  = 0;
constexpr unsigned        s_crDownloadImage[CR_DOLL_EQUIP_SLOTS] = { 8, 8, 2, 3, 4, 5, 6, 2, 2 };

HFrameImageList s_crDownloadImages;

class CrDownloadList : public UiCtlInstance {
public:
    FrameId Text () const { return FrameGetChild(m_frameId, CR_DOWNLOAD_CHILD_TEXT); }
    FrameId Image (unsigned equipSlot) const { return FrameGetChild(m_frameId, CrDownloadImageChild(equipSlot)); }

    float TextWidth () const { return FrameGetPreferredSize(Text()).x; }

    int Find (unsigned equipSlot) const {
        for (unsigned i = 0; i < m_entries.Count(); ++i)
            if (m_entries[i].equipSlot == equipSlot)
                return (int) i;
        return -1;
    }

    void OnCreate (void *) override {
        const FrameId text = FrameCreate(m_frameId, CR_DOWNLOAD_TEXT_STYLE, CR_DOWNLOAD_CHILD_TEXT, CtlTextProc,
                                         (void *) TextEncode(CR_DOWNLOAD_TEXT), nullptr);
        FrameFadeOpacity(text, 0, 0, 0, 0);
        FrameRegisterMsg(m_frameId, FRAME_MSG_PRE_RENDER);
    }

    void OnResize (void * msg) override {
        m_size = ((const FrameMsgRectChanged *) msg)->clientSize;
        FrameSetRect(Text(), { 0, 0 }, { TextWidth(), m_size.y });
    }

    void Place (const CrDownloadEntry & entry) {
        FrameSetRect(Image(entry.equipSlot), { CrDownloadEntryX(entry), (m_size.y - CR_DOWNLOAD_IMAGE) / 2 },
                     { CR_DOWNLOAD_IMAGE, CR_DOWNLOAD_IMAGE });
    }

    void OnPreRender (void * msg) override {
        const float elapsed = ((const FrameMsgPreRender *) msg)->elapsed;
        for (CrDownloadEntry & entry : m_entries) {
            entry.progress = entry.progress + elapsed < 1 ? entry.progress + elapsed : 1;
            Place(entry);
        }
    }

    void Add (unsigned equipSlot) {
        if (CrDownloadImage(equipSlot) == CR_DOLL_NO_IMAGE || Find(equipSlot) >= 0)
            return;
        if (!m_entries.Count())
            FrameFadeOpacity(Text(), 0, 1, CR_DOWNLOAD_FADE, 0);
        m_entries.Add({ 0, 0, 0, equipSlot });
        // A picture fading out from an earlier wait gives way to the new one.
        CrDestroyChild(m_frameId, CrDownloadImageChild(equipSlot));
        const CtlImageListImage image   = { s_crDownloadImages, CrDownloadImage(equipSlot) };
        const FrameId           picture = FrameCreate(m_frameId, 0, CrDownloadImageChild(equipSlot),
                                                      CtlImageListProc, (void *) &image, nullptr);
        FrameFadeOpacity(picture, 0, 1, CR_DOWNLOAD_FADE, FRAME_FADE_FROM_SOURCE);
        CrDownloadLayout(TextWidth(), &m_entries);
        // A new picture appears in its place; the others slide.
        CrDownloadEntry & added = m_entries[m_entries.Count() - 1];
        added.from              = added.to;
        for (const CrDownloadEntry & entry : m_entries)
            Place(entry);
    }

    void Remove (unsigned equipSlot) {
        const int index = Find(equipSlot);
        if (index < 0)
            return;
        const FrameId picture = Image(equipSlot);
        FrameFadeOpacity(picture, FrameGetOpacity(picture), 0, CR_DOWNLOAD_FADE, 0);
        m_entries.DeleteOrdered((unsigned) index);
        CrDownloadLayout(TextWidth(), &m_entries);
        if (!m_entries.Count())
            FrameFadeOpacity(Text(), 1, 0, CR_DOWNLOAD_FADE, 0);
    }

    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        *result = 0;
        switch (hdr.msgId) {
            case CR_DOWNLOAD_MSG_ADD:
                Add((unsigned) FrameMsgValue(msg));
                return true;
            case CR_DOWNLOAD_MSG_REMOVE:
                Remove((unsigned) FrameMsgValue(msg));
                return true;
            case CR_DOWNLOAD_MSG_COUNT:
                *(uint32_t *) reply = m_entries.Count();
                return true;
        }
        return false;
    }

    MathVec2                m_size = { 0, 0 };
    TArray<CrDownloadEntry> m_entries{ 8 };
};

} // namespace

FrameChildCode CrDownloadImageChild (unsigned equipSlot) {
    return (FrameChildCode) equipSlot + CR_DOWNLOAD_CHILD_IMAGE_FIRST;
}

unsigned CrDownloadImage (unsigned equipSlot) {
    return equipSlot < CR_DOLL_EQUIP_SLOTS ? s_crDownloadImage[equipSlot] : CR_DOLL_NO_IMAGE;
}

float CrDownloadEntryX (const CrDownloadEntry & entry) {
    return entry.from + (entry.to - entry.from) * entry.progress;
}

void CrDownloadLayout (float textWidth, TArray<CrDownloadEntry> * entries) {
    float x = textWidth + CR_DOWNLOAD_FIRST;
    for (CrDownloadEntry & entry : *entries) {
        entry.from     = CrDownloadEntryX(entry);
        entry.to       = x;
        entry.progress = 0;
        x += CR_DOWNLOAD_STEP;
    }
}

int CrDownloadProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            UI_ASSERT_NAMED(!s_crDownloadImages, "!s_imageList");
            s_crDownloadImages = FrameImageListCreateFromArt(0, UI_ART_TEX_OP, UI_ART_LAYER_FLAGS, { 32, 32 },
                                                             { 128, 64 }, UiArtName(CR_DOWNLOAD_ART),
                                                             CR_DOWNLOAD_IMAGES);
            return 0;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(s_crDownloadImages);
            s_crDownloadImages = nullptr;
            return 0;
    }
    return UiCtlInstanceProc<CrDownloadList>(hdr, msg, reply);
}
