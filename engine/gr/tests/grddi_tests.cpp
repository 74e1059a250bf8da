#include "engine/gr/tests/grtest.h"

#include <gtest/gtest-spi.h>

using GrQueues = GrTest;

namespace {

void QueueClear (HGrDevice device, unsigned queue, uint32_t flags) {
    auto * packet        = (DdiCmdClear *) GrDeviceAllocCommand(device, queue, sizeof(DdiCmdClear));
    packet->head.opcode  = DDI_CMD_CLEAR;
    packet->flags        = flags;
    packet->color        = 0;
}

} // namespace

TEST_F(GrQueues, ASendOfEmptyQueuesCallsNoEntry) {
    HGrDevice device = Create();
    DdiRecSetResult(DDI_CMD_CLEAR, DDI_ERR_NO_DEVICE);
    EXPECT_TRUE(GrDeviceSendCommands(device));
    EXPECT_TRUE(DdiRecCalls().empty());
}

TEST_F(GrQueues, QueuesGoOutInTheirOrderAndTheLastOneDecides) {
    HGrDevice device = Create();
    QueueClear(device, 2, 2);
    QueueClear(device, 1, 1);
    QueueClear(device, 0, 0);
    QueueClear(device, 2, 4);
    EXPECT_TRUE(GrDeviceSendCommands(device));
    EXPECT_EQ("CLEAR 0 0x00000000\nCLEAR 1 0x00000000\nCLEAR 2 0x00000000\nCLEAR 4 0x00000000\n", DdiRecTrace());
    ASSERT_EQ(3u, DdiRecCalls().size());
    EXPECT_EQ(DeviceId(device), DdiRecCalls()[2].deviceId);

    // A failure in an earlier queue does not count; the lost device does not fail.
    DdiRecClearTrace();
    DdiRecSetResult(DDI_CMD_CLEAR, DDI_ERR_NO_DEVICE);
    QueueClear(device, 0, 0);
    GrDeviceFlush(device);
    EXPECT_TRUE(GrDeviceSendCommands(device));
    QueueClear(device, 2, 0);
    EXPECT_FALSE(GrDeviceSendCommands(device));
    DdiRecSetResult(DDI_CMD_CLEAR, DDI_ERR_DEVICE_LOST);
    QueueClear(device, 2, 0);
    EXPECT_TRUE(GrDeviceSendCommands(device));
}

TEST_F(GrQueues, PacketsForTheQueueBeingSentMoveToTheNextQueue) {
    HGrDevice device = Create();
    unsigned  id     = DeviceId(device);
    // Written while queue 2 is sent: lands in queue 0, out with the next send.
    // Written while queue 0 is sent: lands in queue 1, out with this send.
    DdiRecSetHook(DDI_CMD_CLEAR, [id](unsigned, const DdiCommand * cmd) {
        uint32_t flags = ((const DdiCmdClear *) cmd)->flags;
        if (flags == 2 || flags == 0) {
            auto * packet = (DdiCmdValue *) GrDeviceAllocCommandById(id, flags, sizeof(DdiCmdValue));
            packet->head.opcode = DDI_CMD_PERF_HUD;
            packet->value       = flags;
        }
    });
    QueueClear(device, 2, 2);
    EXPECT_TRUE(GrDeviceSendCommands(device));
    EXPECT_EQ("CLEAR", DdiRecOps());
    QueueClear(device, 0, 0);
    EXPECT_TRUE(GrDeviceSendCommands(device));
    EXPECT_EQ("CLEAR | PERF_HUD CLEAR | PERF_HUD", DdiRecOps());
    EXPECT_EQ("PERF_HUD 0x2", DdiRecCalls()[1].packets[0]);
    EXPECT_EQ("PERF_HUD 0x0", DdiRecCalls()[2].packets[0]);
    EXPECT_ASSERT(GrDeviceAllocCommandById(id, GR_QUEUES, sizeof(DdiCmdValue)), "type < GR_QUEUES");
}

TEST_F(GrQueues, ASendFromWithinASendAsserts) {
    HGrDevice device = Create();
    DdiRecSetHook(DDI_CMD_CLEAR, [device](unsigned, const DdiCommand *) { GrDeviceSendCommands(device); });
    QueueClear(device, 2, 0);
    EXPECT_ASSERT(GrDeviceSendCommands(device), "m_queueFlushing == GR_QUEUES");
    DdiRecSetHook(DDI_CMD_CLEAR, nullptr);
}

TEST_F(GrQueues, QueuesKeepTheirStorageAcrossSends) {
    HGrDevice   device = Create();
    CGrDevice * ptr    = GrDeviceFromHandle(device);
    for (unsigned i = 0; i < 5000; ++i)
        QueueClear(device, 2, i);
    unsigned alloc = ptr->m_queues[2].Alloc();
    EXPECT_TRUE(GrDeviceSendCommands(device));
    EXPECT_EQ(5000u, DdiRecCalls()[0].packets.size());
    EXPECT_EQ(0u, ptr->m_queues[2].Count());
    EXPECT_EQ(alloc, ptr->m_queues[2].Alloc());
}

TEST(GrDdi, TheNullEntryAnswersEveryPacketWithItsCode) {
    DdiCmdEmpty packet = { { sizeof(packet), DDI_CMD_DESTROY_DEVICE } };
    EXPECT_EQ(DDI_ERR_NULL_INTERFACE, DdiNullEntry(1, sizeof(packet), &packet));
    EXPECT_EQ(DDI_ERR_NULL_INTERFACE, DdiNullEntry(0, 0, nullptr));
    EXPECT_ASSERT(GrDdiCall(3, 0, sizeof(packet), &packet), "No valid case for switch variable 'interfaceId'");
}

TEST(GrDdi, TheCoreFillsTheSlotsOfTheDeviceIdsAndPerformance) {
    const DdiCallbacks * table = GrDdiGetCallbacks();
    EXPECT_TRUE(table->DdiReserved1);
    for (auto slot : { (void (*)()) table->DdiDeviceGetConstants, (void (*)()) table->DdiDeviceNotifyReset,
                       (void (*)()) table->DdiIdMarkDevice, (void (*)()) table->GrPerfAddCounter,
                       (void (*)()) table->DdiPerfGraphGetData, (void (*)()) table->DdiPerfGraphSetToggle })
        EXPECT_TRUE(slot);
}

// The recording back end itself: later modules' tests rely on its decoding.
TEST_F(GrQueues, TheRecorderDecodesABatchAndMarksItsShadersAndGeosets) {
    HGrDevice   device = Create();
    CGrDevice * ptr    = GrDeviceFromHandle(device);
    auto *      batch  = ptr->Alloc<DdiCmdDrawBatch>(2, DDI_CMD_DRAW_BATCH);
    batch->ambient     = 0xff202020;
    unsigned start     = ptr->m_queues[2].Count() - sizeof(DdiCmdDrawBatch);
    auto * shader        = ptr->Alloc<DdiCmdBatchShader>(2, DDI_CMD_BATCH_SHADER);
    shader->shaderId     = 3;
    shader->shaderFlags  = 0x80000;
    auto * material        = ptr->Alloc<DdiCmdBatchMaterial>(2, DDI_CMD_BATCH_MATERIAL);
    material->materialId   = 2;
    material->nearestDepth = 1.5f;
    static const DdiConstant constants[] = { { 4, { 1, 2, 3, 4 } } };
    for (uint32_t opcode : { DDI_CMD_BATCH_DRAW_GEOSET, DDI_CMD_BATCH_DRAW_GEOMETRY }) {
        auto * draw = ptr->Alloc<DdiCmdBatchDraw>(2, opcode);
        *draw = { draw->head, 7, 1, 9, 5, 0x2000, 0x7f7f7f7f, opcode, 0x3, constants, 1 };
    }
    ((DdiCmdDrawBatch *) (ptr->m_queues[2].Ptr() + start))->batchBytes = ptr->m_queues[2].Count() - start;
    QueueClear(device, 2, 1);
    EXPECT_TRUE(GrDeviceSendCommands(device));
    EXPECT_EQ("DRAW_BATCH 0xff202020\n"
              "  BATCH_SHADER 3 0x80000\n"
              "  BATCH_MATERIAL 2 1.5\n"
              "  BATCH_DRAW_GEOSET 7 1 9 5 0x2000 0x7f7f7f7f 24 0x3 c4=[1 2 3 4]\n"
              "  BATCH_DRAW_GEOMETRY 7 1 9 5 0x2000 0x7f7f7f7f 23 0x3 c4=[1 2 3 4]\n"
              "CLEAR 1 0x00000000\n",
              DdiRecTrace());
    // The back end made its copies of the shader and the geoset.
    DdiRecClearTrace();
    GrIdDestroy(DDI_ID_SHADER, 3);
    GrIdDestroy(DDI_ID_GEOSET, 9);
    GrIdDestroy(DDI_ID_GEOSET, 7);
    EXPECT_TRUE(GrDeviceSendCommands(device));
    EXPECT_EQ("DESTROY_ID 7 3\nDESTROY_ID 4 9\n", DdiRecTrace());
}

TEST_F(GrQueues, TheRecorderFailsTheTestOnAPacketOfTheWrongSize) {
    HGrDevice device = Create();
    auto *    packet = (DdiCmdValue *) GrDeviceAllocCommand(device, 2, sizeof(DdiCmdSetFog));
    packet->head.opcode = DDI_CMD_PRESENT;
    EXPECT_NONFATAL_FAILURE(GrDeviceSendCommands(device), "packet 15 has");
}
