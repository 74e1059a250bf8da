#include "engine/gr/dx9/tests/dx9test.h"

#include "base/rtl/log.h"

#include <string>
#include <thread>

using Dx9Walk     = Dx9Test;
using Dx9Contexts = Dx9Test;

namespace {

// The log lines written while the reader lived.
std::string ReadLog (LogQueueReader * reader) {
    std::string text;
    unsigned    severity;
    while (const wchar_t * line = LogQueueRead(reader, &severity)) {
        for (; *line; ++line)
            text += (char) *line;
        text += '\n';
    }
    return text;
}

DdiCmdDrawBatch * AddBatch (PacketBlock * block, unsigned innerPackets) {
    auto * batch = block->Add<DdiCmdDrawBatch>(DDI_CMD_DRAW_BATCH);
    unsigned start = block->Bytes() - sizeof(DdiCmdDrawBatch);
    // Inner packets that would be fatal if the walk met them at top level.
    for (unsigned i = 0; i < innerPackets; ++i)
        block->Add<DdiCmdBatchDraw>(DDI_CMD_BATCH_DRAW_GEOSET);
    batch = (DdiCmdDrawBatch *) ((const uint8_t *) block->Data() + start);
    batch->batchBytes = block->Bytes() - start;
    return batch;
}

void CallWhileAnotherThreadHoldsADevice () {
    std::thread holder([] { CreateDevice(0); });
    holder.join();
    Probe(0);
}

} // namespace

TEST_F(Dx9Walk, OpcodesWithoutHandlerAnswerErrorAndTheWalkGoesOn) {
    for (uint32_t opcode : { 19u, 25u, 31u, 40u }) {
        SCOPED_TRACE(opcode);
        PacketBlock   block;
        AdapterAnswer answer;
        block.AddEmpty(opcode);
        AddQueryAdapter(&block, &answer);
        EXPECT_EQ(DDI_OK, block.Send(0));
        EXPECT_NE(0xDEADBEEFu, answer.caps) << "the packet after it ran";

        PacketBlock last;
        AddQueryAdapter(&last, &answer);
        last.AddEmpty(opcode);
        EXPECT_EQ(DDI_ERR_UNKNOWN_COMMAND, last.Send(0)) << "the last packet decides";
    }
}

TEST_F(Dx9Walk, AByteCountOfZeroRunsNothing) {
    PacketBlock   block;
    AdapterAnswer answer;
    AddQueryAdapter(&block, &answer);
    EXPECT_EQ(DDI_OK, DdiEntry(0, 0, block.Data()));
    EXPECT_EQ(0xDEADBEEFu, answer.caps);
    EXPECT_EQ(DDI_ERR_NULL_INTERFACE, DdiNullEntry(0, block.Bytes(), block.Data()));
}

TEST_F(Dx9Walk, ALostDeviceIsNotTheCallersFailure) {
    ASSERT_EQ(DDI_OK, CreateDevice(0));
    IDx9::DxContext * context = Dx9DeviceTableGet(0);
    context->devLost = 1;

    PacketBlock block;
    block.Add<DdiCmdId>(DDI_CMD_VALIDATE_SHADER);
    unsigned consumed = 0;
    EXPECT_EQ(DDI_ERR_DEVICE_LOST, DdiDispatchCommand(0, context, (const DdiCommand *) block.Data(), &consumed));
    EXPECT_EQ(sizeof(DdiCmdId), consumed);
    EXPECT_EQ(DDI_OK, block.Send(0));
    EXPECT_EQ(DDI_ERR_NO_DEVICE, DdiDispatchCommand(0, nullptr, (const DdiCommand *) block.Data(), &consumed));
}

TEST_F(Dx9Walk, ABatchIsConsumedWholeAndSkippedWhileLostInAScene) {
    ASSERT_EQ(DDI_OK, CreateDevice(0));
    IDx9::DxContext * context = Dx9DeviceTableGet(0);

    struct Case {
        uint32_t devLost, needsReset, inScene;
        bool     skipped;
    };
    const Case cases[] = {
        { 1, 0, 1, true },
        { 0, 1, 1, true },
        { 0, 0, 0, false },  // the batch runs and opens the scene
        { 0, 0, 1, false },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(testing::Message() << c.devLost << c.needsReset << c.inScene);
        context->devLost    = c.devLost;
        context->needsReset = c.needsReset;
        context->inScene    = c.inScene;

        // A batch that runs draws: its items must then be real, so it has none.
        PacketBlock block;
        AddBatch(&block, c.skipped ? 3 : 0);
        unsigned consumed = 0;
        unsigned result   = DdiDispatchCommand(0, context, (const DdiCommand *) block.Data(), &consumed);
        if (c.skipped) {
            EXPECT_EQ(DDI_OK, result);
        }
        EXPECT_EQ(block.Bytes(), consumed);

        AdapterAnswer answer;
        AddQueryAdapter(&block, &answer);
        EXPECT_EQ(DDI_OK, block.Send(0));
        EXPECT_NE(0xDEADBEEFu, answer.caps) << "the packet after the batch ran";
    }
    context->devLost = context->needsReset = context->inScene = 0;
}

TEST_F(Dx9Walk, DrawCommandsOutsideABatchAreFatal) {
    for (uint32_t opcode : { 22u, 23u, 24u }) {
        SCOPED_TRACE(opcode);
        EXPECT_ASSERT(SendOne(0, opcode), "Encountered draw command outside of draw batch");
    }
}

TEST_F(Dx9Walk, DestroyIdKnowsFourKinds) {
    for (uint32_t kind : { 4u, 6u, 7u, 10u }) {
        PacketBlock block;
        block.Add<DdiCmdDestroyId>(DDI_CMD_DESTROY_ID)->type = kind;
        EXPECT_EQ(DDI_OK, block.Send(0)) << kind;
    }
    for (uint32_t kind : { 5u, 8u, 9u }) {
        SCOPED_TRACE(kind);
        PacketBlock block;
        block.Add<DdiCmdDestroyId>(DDI_CMD_DESTROY_ID)->type = kind;
        EXPECT_ASSERT(block.Send(0), "No valid case for switch variable 'cmd.type'");
    }
}

TEST_F(Dx9Walk, SizeWordsThatCannotBeWalkedEndTheWalk) {
    struct Case {
        const char * name;
        uint32_t     sizeWord;   // of the first packet
        uint32_t     batchBytes; // 0: not a batch
        unsigned     bytes;      // handed to the entry
    };
    const Case cases[] = {
        { "size 0", 0, 0, 24 },
        { "size below the head", 4, 0, 24 },
        { "size past the block", 64, 0, 24 },
        { "block shorter than a head", 8, 0, 4 },
        { "batch past the block", 16, 200, 24 },
        { "batch shorter than its head", 16, 8, 24 },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.name);
        uint64_t words[4] = {};
        auto *   batch    = (DdiCmdDrawBatch *) words;
        batch->head.size   = c.sizeWord;
        batch->head.opcode = c.batchBytes ? DDI_CMD_DRAW_BATCH : DDI_CMD_PERF_HUD;
        batch->batchBytes  = c.batchBytes;

        LogQueueReader * reader = LogQueueCreate(0);
        EXPECT_EQ(DDI_ERR_UNKNOWN_COMMAND, DdiEntry(0, c.bytes, words));
        EXPECT_THAT(ReadLog(reader), testing::HasSubstr("DdiEntry: bad packet size at byte 0"));
        LogQueueDestroy(reader);
    }
}

TEST_F(Dx9Walk, TheFirstCallerIsTheRenderThreadUntilTheTableEmpties) {
    ASSERT_EQ(DDI_OK, CreateDevice(3));
    EXPECT_EQ(4u, Dx9DeviceTableCount());
    EXPECT_EQ(DDI_OK, DestroyDevice(3));
    EXPECT_EQ(0u, Dx9DeviceTableCount());

    unsigned      otherResult = ~0u;
    AdapterAnswer answer;
    std::thread other([&] {
        PacketBlock block;
        AddQueryAdapter(&block, &answer);
        otherResult = block.Send(0);
    });
    other.join();
    EXPECT_EQ(DDI_OK, otherResult);
    EXPECT_EQ(0u, Dx9DeviceTableCount()) << "the probe grew the table by one null entry and shrank it back";

    // The probe left nothing bound; a device made on another thread binds it
    // there, and this thread is refused.
    EXPECT_ASSERT(CallWhileAnotherThreadHoldsADevice(), "s_threadId == threadId");
}

TEST_F(Dx9Contexts, CreationSetsTheInitialState) {
    ASSERT_EQ(DDI_OK, CreateDevice(2));
    IDx9::DxContext * context = Dx9DeviceTableGet(2);
    ASSERT_NE(nullptr, context);
    EXPECT_EQ(2u, context->deviceIndex);
    EXPECT_EQ(0.0f, context->viewport[0]);
    EXPECT_EQ(0.0f, context->viewport[1]);
    EXPECT_EQ(1.0f, context->viewport[2]);
    EXPECT_EQ(1.0f, context->viewport[3]);
    EXPECT_EQ(DDI_INVALID_ID, context->devRenderTarget);
    EXPECT_EQ(DDI_INVALID_ID, context->cursorTexture);
    EXPECT_EQ(DDI_INVALID_ID, context->frustumId);
    EXPECT_EQ(1u, context->frameCounter);
    EXPECT_EQ(nullptr, context->device);
    EXPECT_EQ((unsigned) GR_MODE_WINDOWED, context->devMode);
    EXPECT_EQ(67u, context->maxGroupMatrices) << "256 vertex-shader constants under Wine";
    EXPECT_EQ(1u, Dx9BindRefCount());
    EXPECT_EQ(1u, Dx9VisibleDeviceCount());

    HWND window = context->devWindow;
    ASSERT_NE(nullptr, window);
    wchar_t title[64] = {};
    GetWindowTextW(window, title, arrsize(title));
    EXPECT_STREQ(L"Back end test", title);

    EXPECT_EQ(DDI_OK, DestroyDevice(2));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(0u, Dx9VisibleDeviceCount());
    EXPECT_EQ(0u, Dx9BindRefCount());
    EXPECT_FALSE(Dx9BindIsLoaded());
}

TEST_F(Dx9Contexts, GroupMatricesFollowTheVertexShaderConstants) {
    struct Case {
        uint32_t devCaps, maxVsConsts;
        unsigned expected;
    };
    const Case cases[] = {
        { DX9_CAP_VERTEX_SHADER_11, 256, 67 },
        { DX9_CAP_VERTEX_SHADER_11, 96, 14 },
        { 0, 0, 0 },
    };
    for (const Case & c : cases) {
        IDx9::DxDeviceInfo device = {};
        device.devCaps     = c.devCaps;
        device.maxVsConsts = c.maxVsConsts;
        EXPECT_EQ(c.expected, Dx9MaxGroupMatrices(device)) << c.maxVsConsts;
    }
}

TEST_F(Dx9Contexts, AnAdapterBeyondTheListFailsAndLeavesNothing) {
    ASSERT_NE(nullptr, Dx9GetDirect3D());
    unsigned count = Dx9AdapterCount();
    ASSERT_LT(0u, count);
    EXPECT_EQ(DDI_ERR_NO_DEVICE, CreateDevice(0, count));
    IDx9::DxContext * context = Dx9DeviceTableGet(0);
    ASSERT_NE(nullptr, context);
    EXPECT_EQ(nullptr, context->devWindow);
    EXPECT_EQ((unsigned) GR_MODE_HIDDEN, context->devMode);
    EXPECT_EQ(1u, Dx9BindRefCount());
    EXPECT_EQ(DDI_OK, DestroyDevice(0));
    EXPECT_EQ(0u, Dx9BindRefCount());
    EXPECT_EQ(0u, Dx9VisibleDeviceCount());
}

// Run by its own CTest entry, in a process started with d3d9.dll disabled
// as on a machine without it; Wine takes the override only at start-up.
using Dx9WithoutD3d9 = Dx9Test;
TEST_F(Dx9WithoutD3d9, DISABLED_CreationAnswersNoDirect3DAndLeavesNothing) {
    EXPECT_EQ(DDI_ERR_NO_DIRECT3D, CreateDevice(1));
    IDx9::DxContext * context = Dx9DeviceTableGet(1);
    ASSERT_NE(nullptr, context);
    EXPECT_EQ(nullptr, context->devWindow);
    EXPECT_EQ((unsigned) GR_MODE_HIDDEN, context->devMode);
    EXPECT_EQ(1u, Dx9BindRefCount());
    EXPECT_EQ(DDI_OK, DestroyDevice(1));
    EXPECT_EQ(0u, Dx9BindRefCount());
    EXPECT_FALSE(Dx9BindIsLoaded());
    EXPECT_EQ(nullptr, GetModuleHandleA("d3d9.dll"));
    EXPECT_EQ(0u, Dx9VisibleDeviceCount());

    PacketBlock   block;
    AdapterAnswer answer;
    AddQueryAdapter(&block, &answer);
    EXPECT_EQ(DDI_ERR_NO_DIRECT3D, block.Send(0));
    EXPECT_EQ(0xDEADBEEFu, answer.caps);
    EXPECT_EQ(nullptr, Dx9GetDirect3D());
}
