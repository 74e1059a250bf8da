// UI models' pictures: from the compressed stream to streams 1 and 12.

#include "engine/model/tests/mdltest.h"
#include "engine/model/mdldecomp.h"

namespace {

class UiPictures : public ModelLoadTest {
protected:
    // The saved container with the given chunks, as stream 0 of fileId.
    void Compressed (uint32_t fileId, const std::vector<std::pair<uint32_t, MdlBytes>> & chunks) {
        HRiff riff = RiffCreate(5);
        for (const auto & [id, bytes] : chunks) {
            TArray<uint8_t> * out = RiffChunkWriteLock(riff, id);
            for (uint8_t b : bytes)
                out->Add(b);
            RiffChunkWriteUnlock(riff, id);
        }
        TArray<uint8_t> saved;
        RiffSave(riff, &saved);
        HandleClose(riff);
        Archive(fileId, MODEL_STREAM_COMPRESSED, MdlBytes(saved.Ptr(), saved.Ptr() + saved.Count()));
    }
};

TEST_F(UiPictures, BothPicturesReachTheirStreams) {
    Compressed(0x5100, { { MODEL_CHUNK_UI_IMPOSTOR, { 1, 2, 3 } }, { MODEL_CHUNK_UI_IMPOSTOR_2, { 4 } } });
    EXPECT_TRUE(IMdlDecompUnpackUiImpostor(0x5100));
    EXPECT_EQ((MdlBytes{ 1, 2, 3 }), MdlStream(0x5100, MODEL_STREAM_UI_IMPOSTOR));
    EXPECT_EQ((MdlBytes{ 4 }), MdlStream(0x5100, MODEL_STREAM_UI_IMPOSTOR_2));
}

TEST_F(UiPictures, WithoutTheFirstPictureTheAnswerIsFalse) {
    Compressed(0x5101, { { MODEL_CHUNK_UI_IMPOSTOR_2, { 4 } } });
    EXPECT_FALSE(IMdlDecompUnpackUiImpostor(0x5101));
    bool exists = true;
    MdlStream(0x5101, MODEL_STREAM_UI_IMPOSTOR, &exists);
    EXPECT_FALSE(exists);
    EXPECT_EQ((MdlBytes{ 4 }), MdlStream(0x5101, MODEL_STREAM_UI_IMPOSTOR_2));
}

TEST_F(UiPictures, UnreadableDownloads) {
    Log();
    EXPECT_FALSE(IMdlDecompUnpackUiImpostor(0x5102)) << "no stream 0";
    Archive(0x5103, MODEL_STREAM_COMPRESSED, {});
    EXPECT_FALSE(IMdlDecompUnpackUiImpostor(0x5103));
    EXPECT_EQ(std::vector<std::wstring>{ L"IMdlDecompUnpackUiImpostor: unable to lock file 5103" }, Log());
    Archive(0x5104, MODEL_STREAM_COMPRESSED, { 1, 2, 3, 4, 5, 6 });
    EXPECT_FALSE(IMdlDecompUnpackUiImpostor(0x5104)) << "not a container";
}

} // namespace
