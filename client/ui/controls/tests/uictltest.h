#pragma once
// What the frame base tests share: the control fixture with decoded texts,
// the preferences initialised in the test's context, which art file a drawn
// model shows, and a non-client hit test sent straight to a base procedure.

#include "engine/controls/tests/ctltest.h"
#include "engine/gr/grmatlocal.h"
#include "client/pref/pref.h"
#include "client/param/param.h"
#include "base/rtl/file.h"

#include <initializer_list>

class UiCtlFixture : public CtlDecodeFixture {
protected:
    void SetUp () override {
        CtlDecodeFixture::SetUp();
        if (HasFatalFailure())
            return;
        InText([&] {
            ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
            PrefInit();
        });
        s_probeIds = nullptr;
    }

    // The art file among ids whose texture the model samples; 0 for none.
    uint32_t ArtOf (HGrModel model, std::initializer_list<uint32_t> ids) {
        std::vector<uint32_t> wanted(ids);
        std::map<uint32_t, const void *> textures;
        s_probeIds      = &wanted;
        s_probeTextures = &textures;
        FrameId probe   = Make("probe", { 0, 0 }, { 16, 16 }, 0, 0, UiCtlProbeProc);
        Step();
        FrameDestroy(probe);
        s_probeIds = nullptr;
        const void * texture = TextureOf(model);
        for (const auto & [id, probed] : textures) {
            if (probed == texture)
                return id;
        }
        return 0;
    }

    // The element a base procedure answers for the point (window units).
    static unsigned Hit (FrameProc proc, FrameId frameId, uint32_t classFlags, MathVec2 point, MathVec2 size) {
        unsigned        element = 99;
        void *          slot    = nullptr;
        FrameMsgHitTest hit     = { point, size, &element };
        const FrameMsgHdr hdr   = { frameId, FRAME_MSG_NC_HIT_TEST, &slot, 0, classFlags, 0 };
        proc(hdr, &hit, nullptr);
        return element;
    }

    static const void * TextureOf (HGrModel model) {
        const CGrMaterial * material = GrModelFromHandle(model)->m_submodel[0].material;
        return material->m_textureSet->m_textures[0];
    }

private:
    // Draws each wanted art once and keeps the texture the art cache gave it.
    static int UiCtlProbeProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
        if (hdr.msgId == FRAME_MSG_PAINT && s_probeIds) {
            for (uint32_t id : *s_probeIds) {
                wchar_t path[FILE_ID_MAX_PATH];
                MakeArchiveFilePath(path, id);
                HGrModel model = nullptr;
                FrameDrawArt(hdr.frameId, { 0, 0, 16, 16 }, path, { 16, 16 }, { 0, 0 }, { 16, 16 }, 7, 0, 0, &model);
                (*s_probeTextures)[id] = TextureOf(model);
                HandleClose(model);
            }
        }
        return FrameTestProc(hdr, msg, reply);
    }

    static inline std::vector<uint32_t> *           s_probeIds      = nullptr;
    static inline std::map<uint32_t, const void *> * s_probeTextures = nullptr;
};
