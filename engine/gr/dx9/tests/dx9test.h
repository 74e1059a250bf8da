#pragma once
// What the back end's tests share: packets built on the stack, a callback
// table of the core's shape, and a fixture that destroys every device a test
// left, so that the binding is released before the next test.

#include "testing/qvtest.h"
#include "engine/gr/dx9/dx9local.h"
#include "base/rtl/prop.h"
#include "engine/gr/gr.h"
#include "engine/gr/grlocal.h"

#include <cstdlib>
#include <cstring>
#include <vector>

inline const char * TestDeviceTitle (unsigned) {
    return "Back end test";
}

inline const DdiCallbacks * TestCallbacks () {
    static DdiCallbacks callbacks = [] {
        DdiCallbacks table = {};
        table.DdiDeviceGetTitle = TestDeviceTitle;
        return table;
    }();
    return &callbacks;
}

// Packets laid back to back as the core lays them; the heap block is aligned
// for their pointer fields.
class PacketBlock {
public:
    template <class T> T * Add (uint32_t opcode, uint32_t bytes = sizeof(T)) {
        size_t offset = m_bytes.size();
        m_bytes.resize(offset + bytes);
        T * packet = (T *) (m_bytes.data() + offset);
        packet->head.size   = bytes;
        packet->head.opcode = opcode;
        return packet;
    }
    DdiCmdEmpty * AddEmpty (uint32_t opcode) { return Add<DdiCmdEmpty>(opcode); }

    unsigned     Bytes () const { return (unsigned) m_bytes.size(); }
    const void * Data () const { return m_bytes.data(); }
    unsigned     Send (unsigned deviceId) const { return DdiEntry(deviceId, Bytes(), Data()); }

private:
    // Reserved so that packets handed out stay in place while more are added.
    std::vector<uint8_t> m_bytes = [] { std::vector<uint8_t> bytes; bytes.reserve(4096); return bytes; }();
};

inline unsigned SendOne (unsigned deviceId, uint32_t opcode) {
    PacketBlock block;
    block.AddEmpty(opcode);
    return block.Send(deviceId);
}

inline unsigned CreateDevice (unsigned deviceId, unsigned adapter = 0) {
    PacketBlock block;
    auto * cmd      = block.Add<DdiCmdCreateDevice>(DDI_CMD_CREATE_DEVICE);
    cmd->adapter    = adapter;
    cmd->callbacks  = TestCallbacks();
    return block.Send(deviceId);
}

inline unsigned DestroyDevice (unsigned deviceId) {
    return SendOne(deviceId, DDI_CMD_DESTROY_DEVICE);
}

struct AdapterAnswer {
    wchar_t  description[128];
    uint32_t caps;
    uint32_t vidMem;
};

inline DdiCmdQueryAdapter * AddQueryAdapter (PacketBlock * block, AdapterAnswer * answer, unsigned adapter = 0) {
    *answer = {};
    answer->caps       = 0xDEADBEEF;
    auto * cmd         = block->Add<DdiCmdQueryAdapter>(DDI_CMD_QUERY_ADAPTER);
    cmd->adapter       = adapter;
    cmd->capacity      = arrsize(answer->description);
    cmd->description   = answer->description;
    cmd->caps          = &answer->caps;
    cmd->vidMem        = &answer->vidMem;
    return cmd;
}

// Command 26 on adapter 0 with nothing to fill: the core's interface probe.
inline unsigned Probe (unsigned deviceId) {
    PacketBlock block;
    block.Add<DdiCmdQueryAdapter>(DDI_CMD_QUERY_ADAPTER);
    return block.Send(deviceId);
}

class Dx9Test : public ::testing::Test {
protected:
    void TearDown () override {
        for (unsigned id = Dx9DeviceTableCount(); id-- > 0;) {
            if (Dx9DeviceTableGet(id))
                DestroyDevice(id);
        }
        // Walks on a device id without a context leave null entries; a
        // probe drops them and releases the thread binding.
        if (Dx9DeviceTableCount())
            Probe(0);
        EXPECT_EQ(0u, Dx9DeviceTableCount());
        EXPECT_EQ(0u, Dx9BindRefCount());
    }
};

// A windowed core device of the size on the real back end, made through the
// core so that every callback is the core's own.
class Dx9CoreDeviceTest : public Dx9Test {
protected:
    void OpenDevice (int width, int height) {
        m_prop = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
        PropContextSet(m_prop);
        m_device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
        ASSERT_TRUE(m_device);
        GrDeviceSetMode(m_device, GR_MODE_WINDOWED);
        GrDeviceSetModeMetric(m_device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CX, width);
        GrDeviceSetModeMetric(m_device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CY, height);
        ASSERT_EQ(1u, GrDeviceValidate(m_device));
        m_context = Dx9DeviceTableGet(DeviceId());
        ASSERT_TRUE(m_context && m_context->device);
    }
    void TearDown () override {
        if (m_device && !m_handles.empty())
            GrDeviceSendCommands(m_device);
        for (void * handle : m_handles)
            HandleClose(handle);
        if (m_device)
            HandleClose(m_device);
        PropContextSet(nullptr);
        if (m_prop)
            PropContextDestroy(m_prop);
        Dx9Test::TearDown();
    }
    unsigned DeviceId () const { return GrDeviceFromHandle(m_device)->GetId(); }
    // A handle the test closes at its end, after the queued commands and
    // before the device.
    template <class H>
    H Keep (H handle) {
        m_handles.push_back(handle);
        return handle;
    }

    std::vector<void *> m_handles;
    PropContext *     m_prop    = nullptr;
    HGrDevice         m_device  = nullptr;
    IDx9::DxContext * m_context = nullptr;
};
