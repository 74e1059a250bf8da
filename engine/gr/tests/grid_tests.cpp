#include "engine/gr/tests/grtest.h"

#include <cstdio>

using GrIds = GrTest;

TEST_F(GrIds, TheFirstIdOfATypeIsOneAndComesBackAfterRelease) {
    EXPECT_AT_PROGRAM_START([] {
        HGrTexture first  = TestTextureCreate();
        HGrTexture second = TestTextureCreate();
        bool       ok     = TestTextureId(first) == 1 && TestTextureId(second) == 2;
        HandleClose(first);
        HGrTexture third = TestTextureCreate();
        ok = ok && TestTextureId(third) == 1;
        return ok;
    }());
}

TEST_F(GrIds, DerefChecksTheObjectAndItsType) {
    HGrTexture texture = (HGrTexture) HandleCreate(new CTestTexture, "HGrTexture", GR_TEXTURE_KEY, nullptr, nullptr);
    unsigned   id      = GrIdDerefHandle(texture, GR_TEXTURE_KEY, DDI_ID_TEXTURE)->GetId();
    EXPECT_EQ(GrIdDerefHandle(texture, GR_TEXTURE_KEY, DDI_ID_TEXTURE), GrIdDeref(DDI_ID_TEXTURE, id));
    EXPECT_EQ(nullptr, GrIdDerefHandle(nullptr, GR_TEXTURE_KEY, DDI_ID_TEXTURE));
    EXPECT_ASSERT(GrIdDeref(DDI_ID_TEXTURE, 0), "ptr");
    EXPECT_ASSERT(GrIdDeref(DDI_ID_TEXTURE, 100000), "index < m_refArray.Count()");
    // A texture behind a device's access key.
    auto * wrong = (HGrDevice) HandleCreate(new CTestTexture, "HGrDevice", GR_DEVICE_KEY, nullptr, nullptr);
    EXPECT_ASSERT(GrDeviceFlush(wrong), "ptr->m_type == type");
    HandleClose(wrong);
    HandleClose(texture);
    EXPECT_FALSE(GrIdExists(DDI_ID_TEXTURE, id));
}

TEST_F(GrIds, DestroyingAnObjectNoDeviceMarkedQueuesNothing) {
    HGrDevice  device  = Create();
    HGrTexture texture = TestTextureCreate();
    HandleClose(texture);
    EXPECT_TRUE(GrDeviceSendCommands(device));
    EXPECT_TRUE(DdiRecCalls().empty());
}

TEST_F(GrIds, AnObjectMarkedOnTwoDevicesIsDestroyedOnEach) {
    HGrDevice  a       = Create();
    HGrDevice  b       = Create();
    HGrTexture texture = TestTextureCreate();
    unsigned   id      = TestTextureId(texture);
    GrDeviceSetCursor(a, texture, 0, 0);
    GrDeviceSetCursor(b, texture, 0, 0);
    GrDeviceSetCursor(a, nullptr, 0, 0);
    GrDeviceSetCursor(b, nullptr, 0, 0);
    GrDeviceSendCommands(a);
    GrDeviceSendCommands(b);
    DdiRecClearTrace();
    HandleClose(texture);
    GrDeviceSendCommands(b);
    GrDeviceSendCommands(a);
    char expected[64];
    snprintf(expected, sizeof(expected), "DESTROY_ID 10 %u\n", id);
    EXPECT_EQ(std::string(expected) + expected, DdiRecTrace());
    ASSERT_EQ(2u, DdiRecCalls().size());
    EXPECT_EQ(DeviceId(b), DdiRecCalls()[0].deviceId);
    EXPECT_EQ(DeviceId(a), DdiRecCalls()[1].deviceId);
    EXPECT_ASSERT(DdiIdMarkDevice(DeviceId(a), DDI_IDS, 1), "type < DDI_IDS");
}

TEST_F(GrIds, MarkingThirtyTwoOrMoreTexturesIgnoresTheMask) {
    HGrDevice device = Create();
    unsigned  ids[40];
    for (unsigned i = 0; i < 40; ++i)
        ids[i] = i + 1;
    ids[3] = DDI_INVALID_ID;
    GrIdMarkPreload(DeviceId(device), 31, ids, 0x5, 2.5f);
    GrDeviceSendCommands(device);
    GrIdMarkPreload(DeviceId(device), 32, ids, 0x1, 0);
    GrDeviceSendCommands(device);
    GrDeviceSendCommands(device);
    // Ids 1 and 3; then 1 to 32 less id 4.
    EXPECT_EQ("PRELOAD_TEXTURES 1 0xa\nPRELOAD_TEXTURES 2 0xffffffee 0x1\n", DdiRecTrace());
    EXPECT_ASSERT(GrIdMarkPreload(DeviceId(device), 1, ids, 1, -1), "depth >= 0");
}

TEST_F(GrIds, PreloadingTexturesPutsTheSetAheadOfTheQueuedWork) {
    HGrDevice  device     = Create();
    HGrTexture textures[] = { TestTextureCreate(), TestTextureCreate() };
    GrDeviceClear(device, 0, nullptr);
    EXPECT_TRUE(GrDevicePreloadTextures(device, 2, textures));
    EXPECT_EQ("PRELOAD_TEXTURES | CLEAR", DdiRecOps());
    uint32_t expected = (1u << TestTextureId(textures[0])) | (1u << TestTextureId(textures[1]));
    char     line[64];
    snprintf(line, sizeof(line), "PRELOAD_TEXTURES 1 0x%x", expected);
    EXPECT_EQ(line, DdiRecCalls()[0].packets[0]);
    for (HGrTexture texture : textures)
        HandleClose(texture);
}

TEST_F(GrIds, TextureRectsGoToTheDevicesThatHoldTheTexture) {
    HGrDevice  a       = Create();
    HGrDevice  b       = Create();
    HGrTexture texture = TestTextureCreate();
    unsigned   id      = TestTextureId(texture);
    GrDeviceSetCursor(b, texture, 0, 0);
    GrDeviceSendCommands(b);
    DdiRecClearTrace();
    const int32_t rect[4] = { 1, 2, 3, 4 };
    GrIdQueueTextureRect(id, rect);
    GrDeviceSendCommands(a);
    GrDeviceSendCommands(b);
    char line[64];
    snprintf(line, sizeof(line), "UPDATE_TEXTURE_RECT %u 1 2 3 4\n", id);
    EXPECT_EQ(line, DdiRecTrace());
    EXPECT_EQ(DeviceId(b), DdiRecCalls()[0].deviceId);
    GrDeviceSetCursor(b, nullptr, 0, 0);
    HandleClose(texture);
}
