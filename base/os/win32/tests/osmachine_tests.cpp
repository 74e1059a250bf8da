#include "testing/qvtest.h"
#include "base/os/osmachine.h"

#include <windows.h>
#include <aclapi.h>
#include <cstring>
#include <filesystem>
#include <fstream>

TEST(OsMachine, GuidsAreMadeAndDiffer) {
    unsigned char a[16], b[16];
    const unsigned char zero[16] = {};
    ASSERT_TRUE(OsCreateGuid(a));
    ASSERT_TRUE(OsCreateGuid(b));
    EXPECT_NE(0, memcmp(a, zero, 16));
    EXPECT_NE(0, memcmp(a, b, 16));
}

TEST(OsMachine, NamesAreCutToTheBuffer) {
    wchar_t computer[64], user[64], tiny[3];
    OsGetComputerName(computer, 64);
    OsGetUserName(user, 64);
    EXPECT_NE(0u, wcslen(computer));
    EXPECT_NE(0u, wcslen(user));
    OsGetUserName(tiny, 3);
    EXPECT_LE(wcslen(tiny), 2u);
}

TEST(OsMachine, GrantedFileIsNotOpenToEveryone) {
    std::filesystem::path path = std::filesystem::path(TestDataDir()) / L"granted.dat";
    std::ofstream(path) << "data";
    OsGrantFileAccess(path.wstring().c_str());

    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ((DWORD) ERROR_SUCCESS, GetNamedSecurityInfoW(path.wstring().c_str(), SE_FILE_OBJECT,
                                                           DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                                           nullptr, &descriptor));
    ASSERT_TRUE(dacl) << "a null access list lets every user in";
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
    HANDLE token;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    char userBytes[256];
    DWORD bytes;
    ASSERT_TRUE(GetTokenInformation(token, TokenUser, userBytes, sizeof(userBytes), &bytes));
    CloseHandle(token);
    PSID user = ((TOKEN_USER *) userBytes)->User.Sid;

    bool userHasAll = false;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE * ace;
        ASSERT_TRUE(GetAce(dacl, i, (void **) &ace));
        if (ace->Header.AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        PSID sid = (PSID) &ace->SidStart;
        if (EqualSid(sid, everyone)) {
            EXPECT_EQ(0u, ace->Mask & (FILE_WRITE_DATA | GENERIC_WRITE | GENERIC_ALL)) << "everyone may write";
        }
        if (EqualSid(sid, user) && ((ace->Mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS || (ace->Mask & GENERIC_ALL)))
            userHasAll = true;
    }
    EXPECT_TRUE(userHasAll);
    FreeSid(everyone);
    LocalFree(descriptor);
}
