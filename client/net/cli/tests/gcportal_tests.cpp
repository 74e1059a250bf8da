#include "client/net/cli/tests/gctest.h"
#include "client/net/cli/gcportal.h"

#include "base/rtl/program.h"
#include "base/services/codesign.h"

#include <chrono>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::filesystem::path LibraryPath () {
    return std::filesystem::path(ExecutableFolder() + GC_PORTAL_FILE_NAME);
}

std::vector<uint8_t> ReadLibraryFile () {
    std::ifstream in(LibraryPath(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class NetCliPortal : public NetCli {
protected:
    void SetUp () override {
        NetCli::SetUp();
        std::error_code ignored;
        std::filesystem::remove(LibraryPath(), ignored);
    }

    void TearDown () override {
        GcApiPortalUnload();
        NetCli::TearDown();
    }

    bool Load (const wchar_t option[] = L"") {
        bool needsElevation = true;
        bool loaded = GcApiPortalLoad(option, &needsElevation);
        EXPECT_FALSE(needsElevation);
        EXPECT_EQ(loaded, GcPortalGet() != nullptr);
        return loaded;
    }
};

} // namespace

TEST_F(NetCliPortal, MissingArchiveFileLoadsNothing) {
    EXPECT_FALSE(Load());
    EXPECT_FALSE(std::filesystem::exists(LibraryPath()));
}

TEST_F(NetCliPortal, SignedLibraryIsWrittenBesideTheExecutableOnceAndLoaded) {
    std::vector<uint8_t> image = SignedPortalImage();
    ASSERT_GT(image.size(), (size_t) CODESIGN_TRAILER_BYTES);
    WritePortalFile(image);
    ASSERT_TRUE(Load());
    EXPECT_EQ(ReadLibraryFile(), image);
    GcApiPortalUnload();

    // The same bytes on disk are loaded as they are.
    auto old = std::filesystem::last_write_time(LibraryPath()) - std::chrono::hours(24);
    std::filesystem::last_write_time(LibraryPath(), old);
    ASSERT_TRUE(Load());
    EXPECT_EQ(std::filesystem::last_write_time(LibraryPath()), old);
    GcApiPortalUnload();

    // Other bytes are replaced.
    std::ofstream(LibraryPath(), std::ios::binary | std::ios::trunc) << "stale";
    ASSERT_TRUE(Load());
    EXPECT_EQ(ReadLibraryFile(), image);
}

TEST_F(NetCliPortal, UnsignedOrAlteredLibraryIsNeitherWrittenNorLoaded) {
    std::vector<uint8_t> signedImage = SignedPortalImage();
    ASSERT_GT(signedImage.size(), (size_t) CODESIGN_TRAILER_BYTES);
    std::vector<uint8_t> unsignedImage(signedImage.begin(), signedImage.end() - CODESIGN_TRAILER_BYTES);
    std::vector<uint8_t> altered = signedImage;
    altered[altered.size() / 2] ^= 0x01;
    std::vector<uint8_t> badSignature = signedImage;
    badSignature[badSignature.size() - 20] ^= 0x80;

    for (const std::vector<uint8_t> * image : { &unsignedImage, &altered, &badSignature }) {
        CLogCapture log;
        WritePortalFile(*image);
        EXPECT_FALSE(Load());
        EXPECT_FALSE(std::filesystem::exists(LibraryPath()));
        EXPECT_EQ(log.Count(L"Portal library signature check failed"), 1u);
    }
}

TEST_F(NetCliPortal, AnotherKeyRejectsOurLibrary) {
    uint8_t otherModulus[CODESIGN_MODULUS_BYTES];
    for (unsigned i = 0; i < sizeof(otherModulus); ++i)
        otherModulus[i] = (uint8_t) (0xFF - i);
    CodeSignSetPublicKey(otherModulus, 65537);
    WritePortalFile(SignedPortalImage());
    EXPECT_FALSE(Load());
    CodeSignSetPublicKey(nullptr, 0);
    EXPECT_TRUE(Load());
}

TEST_F(NetCliPortal, MissingExportLeavesTheLibraryUnloaded) {
    WritePortalFile(SignedPortalImage(L"QvPortalPartial.signed"));
    CLogCapture log;
    EXPECT_FALSE(Load());
    EXPECT_EQ(log.Count(L"Portal function PortalInitializeWithParams not found in DLL"), 1u);
}

TEST_F(NetCliPortal, PortalOptionNamesTheServiceAndIsLogged) {
    WritePortalFile(SignedPortalImage());
    CLogCapture log;
    ASSERT_TRUE(Load(L"127.0.0.1:7000"));
    std::wstring expected = std::wstring(L"Using Portal DLL ") + ExecutableFolder() + GC_PORTAL_FILE_NAME
                          + L" with 1, 6600, " + ProgramGetTag();
    EXPECT_EQ(log.Count(expected.c_str()), 1u);
}
