#pragma once
// What the drawing tests share: the geometry fixture with a device on the
// recording back end, frames whose paint a test scripts, and readers of the
// models the frames hold.

#include "engine/frame/tests/frgeotest.h"
#include "engine/frame/frdraw.h"
#include "engine/gr/gr.h"
#include "engine/gr/grmodellocal.h"
#include "engine/gr/tests/grddirec.h"
#include "base/rtl/prop.h"

#include <functional>
#include <sstream>

struct FrameDrawVertex {
    float x, y, z, u, v;
};

class FrameDrawFixture : public FrameGeoFixture {
protected:
    using Painter = std::function<void (FrameId frameId, const FrameMsgPaint & paint)>;

    void SetUp () override {
        m_context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
        PropContextSet(m_context);
        DdiRecReset();
        m_device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
        ASSERT_TRUE(m_device);
        GrDeviceValidate(m_device);
        FrameGeoFixture::SetUp();
        auto measure = log.handler;
        log.handler = [this, measure](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            if (hdr.msgId == FRAME_MSG_PAINT) {
                ++paints[hdr.frameId];
                auto found = painters.find(hdr.frameId);
                if (found != painters.end())
                    found->second(hdr.frameId, *(const FrameMsgPaint *) msg);
                *result = 0;
                return true;
            }
            return measure(hdr, msg, reply, result);
        };
    }
    void TearDown () override {
        GrDeviceSendCommands(m_device);
        FrameGeoFixture::TearDown();
        FrameFreeModelCache();
        HandleClose(m_device);
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }

    // A frame at pos with size (UI units), laid out.
    FrameId Placed (const std::string & name, MathVec2 pos, MathVec2 size, FrameId parentId = 0, uint32_t styles = 0) {
        FrameId id = Make(name, parentId, styles);
        FrameSetRect(id, pos, size);
        Pass();
        return id;
    }
    void Update (float seconds = 0.016f) { FrameContentUpdate(seconds); }
    // Renders and sends; the trace holds this frame's packets only.
    std::string Render () {
        DdiRecClearTrace();
        FrameCacheRender(0.016f);
        GrDeviceSendCommands(m_device);
        return DdiRecTrace();
    }

    static const TArray<HGrModel> & Layer (FrameId frameId, unsigned layer) {
        return FrameLookup(frameId)->content.m_layers[layer];
    }
    static std::vector<FrameDrawVertex> Vertices (HGrModel model) {
        const GrGeosetData * data = GrModelFromHandle(model)->m_submodel[0].geoset->m_data;
        EXPECT_EQ(0x101u, data->fvf);
        std::vector<FrameDrawVertex> vertices(data->vertexCount);
        memcpy(vertices.data(), data->vertices.Ptr(), vertices.size() * sizeof(FrameDrawVertex));
        return vertices;
    }
    static std::vector<uint16_t> Indices (HGrModel model) {
        const GrGeosetData * data = GrModelFromHandle(model)->m_submodel[0].geoset->m_data;
        return { data->indices.begin(), data->indices.end() };
    }
    static uint8_t Alpha (HGrModel model) { return GrModelFromHandle(model)->m_submodel[0].color >> 24; }
    static Argb Color (HGrModel model) { return GrModelFromHandle(model)->m_submodel[0].color; }
    static const CGrMaterial * Material (HGrModel model) { return GrModelFromHandle(model)->m_submodel[0].material; }
    static unsigned ModelId (HGrModel model) { return GrModelFromHandle(model)->GetId(); }

    // The trace's lines that start with op.
    static std::vector<std::string> Lines (const std::string & trace, const std::string & op) {
        std::vector<std::string> lines;
        std::istringstream       in(trace);
        for (std::string line; std::getline(in, line);) {
            size_t start = line.find_first_not_of(' ');
            if (start != std::string::npos && line.compare(start, op.size(), op) == 0)
                lines.push_back(line.substr(start));
        }
        return lines;
    }

    PropContext *                 m_context = nullptr;
    HGrDevice                     m_device  = nullptr;
    std::map<FrameId, Painter>    painters;
    std::map<FrameId, int>        paints;
};
