#pragma once
// What the game UI's tests share: readers of the art a frame's models draw,
// by archive file id, on the control fixture (recording back end).

#include "engine/controls/tests/ctltest.h"
#include "engine/gr/grmatlocal.h"
#include "engine/gr/grtexlocal.h"

#include <functional>
#include <map>
#include <vector>

// The archive file id of the art a model's first texture was loaded from,
// or 0 for a texture without a file (an image-list page, a solid colour).
inline uint32_t UiTestArtId (HGrModel model) {
    const CGrMaterial * material = GrModelFromHandle(model)->m_submodel[0].material;
    if (!material || !material->m_textureSet || !material->m_textureSet->Count())
        return 0;
    const GrTextureData * data = IGrTextureGetData(material->m_textureSet->m_textures[0]);
    if (!data || !data->m_file)
        return 0;
    const wchar_t * path = data->m_file->Name();
    if (!path[0] || !path[1] || path[2])
        return 0;
    return (uint32_t) (path[1] - 0x100) * 0xFF00 + (uint32_t) (path[0] - 0x100) + 1;
}

// The art ids of the models on a layer, in the order they were added.
inline std::vector<uint32_t> UiTestLayerArt (FrameId frameId, unsigned layer) {
    std::vector<uint32_t> ids;
    const TArray<HGrModel> & models = FrameLookup(frameId)->content.m_layers[layer];
    for (unsigned i = 0; i < models.Count(); ++i)
        ids.push_back(UiTestArtId(models[i]));
    return ids;
}

// The texture rect of an image of a list made from art as a look makes it.
inline MathRect UiTestImageTexRect (uint32_t layerFlags, uint32_t artId, Coord2u imgDims, Coord2u artDims,
                                    unsigned count, unsigned index) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, artId);
    HFrameImageList list = FrameImageListCreateFromArt(17, 7, layerFlags, imgDims, artDims, path, count);
    MathVec2        dims, pos;
    HGrMaterial     material = FrameImageListGetImage(list, index, &dims, &pos);
    HandleClose(material);
    HandleClose(list);
    return { pos.x, pos.y, pos.x + dims.x, pos.y + dims.y };
}

inline Argb UiTestColor (HGrModel model) {
    return GrModelFromHandle(model)->m_submodel[0].color;
}

// The control fixture with scripted paints: a recording frame (FrameTestProc
// at the bottom of its stack) runs its painter inside its own paint, where
// drawing calls are allowed.
class UiFixture : public CtlFixture {
protected:
    void SetUp () override {
        CtlFixture::SetUp();
        if (HasFatalFailure())
            return;
        auto inner  = log.handler;
        log.handler = [this, inner](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            auto found = m_painters.find(hdr.frameId);
            if (hdr.msgId == FRAME_MSG_PAINT && found != m_painters.end())
                found->second();
            return inner(hdr, msg, reply, result);
        };
    }
    // Runs draw in the frame's next paint, which happens now.
    void Paint (FrameId frameId, std::function<void ()> draw) {
        m_painters[frameId] = std::move(draw);
        FrameInvalidate(frameId);
        Step();
        m_painters.erase(frameId);
    }

private:
    std::map<FrameId, std::function<void ()>> m_painters;
};
