// Expected digests computed with Python's hashlib (each 4-byte group of the
// standard digest reversed, as the SHA-1 routine stores its words).

#include "net/gamelib/credential.h"
#include "testing/qvtest.h"

#include <cstring>
#include <string>

namespace {

std::string Hex (const uint8_t * bytes, unsigned count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

std::string Digest (const wchar_t * account, const wchar_t * password) {
    uint8_t digest[CREDENTIAL_DIGEST_BYTES];
    CredentialHash(account, password, digest);
    return Hex(digest, sizeof(digest));
}

// The stack below a frame keeps what the calls made from it left there. The
// calls under test run below a pad, so that the scan's own frame, just
// below the test's, stays above the bytes it reads.
constexpr size_t STACK_PAD_BYTES  = 4096;
constexpr size_t STACK_SCAN_BYTES = 16384;

// Commits and clears the stack to be scanned.
__attribute__((noinline)) void ClearStack () {
    volatile uint8_t pad[STACK_PAD_BYTES + STACK_SCAN_BYTES + 4096];
    for (size_t i = 0; i < sizeof(pad); ++i)
        pad[i] = 0;
}

template <class F>
__attribute__((noinline)) void CallBelowPad (F call) {
    volatile uint8_t pad[STACK_PAD_BYTES];
    pad[0] = 0;
    call();
    pad[STACK_PAD_BYTES - 1] = pad[0];
}

// A copy left behind, as the hash once did: proves the scan sees one.
__attribute__((noinline)) void CopyAndLeave (const wchar_t * password) {
    volatile uint8_t copy[64];
    for (size_t i = 0; i < 2 * wcslen(password) && i < sizeof(copy); ++i)
        copy[i] = (uint8_t)(password[i / 2] >> (8 * (i % 2)));
}

__attribute__((noinline)) bool StackBelowHolds (const uint8_t * frame, const wchar_t * password) {
    std::string needle;
    for (const wchar_t * ch = password; *ch; ++ch) {
        needle += (char)(*ch & 0xFF);
        needle += (char)(*ch >> 8);
    }
    const volatile uint8_t * low = frame - STACK_PAD_BYTES - STACK_SCAN_BYTES;
    for (size_t at = 0; at + needle.size() <= STACK_SCAN_BYTES; ++at) {
        size_t i = 0;
        while (i < needle.size() && low[at + i] == (uint8_t)needle[i])
            ++i;
        if (i == needle.size())
            return true;
    }
    return false;
}

} // namespace

TEST(Credential, PasswordLeavesNoCopyOnTheStack) {
    static const wchar_t password[] = L"Qz7#pass-Word!";
    const uint8_t * frame = (const uint8_t *)__builtin_frame_address(0);
    ClearStack();
    CallBelowPad([] { CopyAndLeave(password); });
    ASSERT_TRUE(StackBelowHolds(frame, password)) << "the scan finds a copy left behind";

    ClearStack();
    uint8_t digest[CREDENTIAL_DIGEST_BYTES];
    CallBelowPad([&digest] { CredentialHash(L"player", password, digest); });
    EXPECT_FALSE(StackBelowHolds(frame, password));
    EXPECT_EQ(Hex(digest, sizeof(digest)), Digest(L"player", password));
}

TEST(Credential, EmptyPasswordAndName) {
    uint8_t digest[CREDENTIAL_DIGEST_BYTES];
    CredentialHash(L"", L"", digest);
    EXPECT_EQ(digest[0], 0xEE);
    EXPECT_EQ(digest[1], 0xA3);
    EXPECT_EQ(digest[2], 0x39);
    EXPECT_EQ(digest[3], 0xDA);
    EXPECT_EQ(Hex(digest, sizeof(digest)), "eea339da0d4b6b5eefbf5532901860950907d8af");
}

TEST(Credential, PasswordThenLowerCasedName) {
    EXPECT_EQ(Digest(L"player", L"Secret1"), "7c79ff0faf16c388bd720a44096619973b0900db");
    EXPECT_EQ(Digest(L"PlAyEr", L"Secret1"), Digest(L"player", L"Secret1"));
    // The password keeps its case; a non-ASCII letter of the name is kept.
    EXPECT_NE(Digest(L"player", L"secret1"), Digest(L"player", L"Secret1"));
    EXPECT_NE(Digest(L"\u00C9mile", L"x"), Digest(L"\u00E9mile", L"x"));
}

TEST(Credential, LongTextsAreCut) {
    std::wstring password(150, L'p');
    std::wstring account(70, L'a');
    EXPECT_EQ(Digest(account.c_str(), password.c_str()),
              Digest(account.substr(0, 63).c_str(), password.substr(0, 100).c_str()));
    EXPECT_NE(Digest(account.substr(0, 62).c_str(), password.c_str()), Digest(account.c_str(), password.c_str()));
    EXPECT_NE(Digest(account.c_str(), password.substr(0, 99).c_str()), Digest(account.c_str(), password.c_str()));
}

TEST(Credential, Proof) {
    uint8_t digest[CREDENTIAL_DIGEST_BYTES];
    CredentialHash(L"player", L"Secret1", digest);
    uint8_t proof[CREDENTIAL_DIGEST_BYTES];
    CredentialProof(0x01020304, 0xA0B0C0D0, digest, proof);
    EXPECT_EQ(Hex(proof, sizeof(proof)), "4d89be28b3a9d462f2fd67d01b00b4e08bbd73f1");
}

TEST(AccessFlags, CompletedByAccountType) {
    const uint64_t BIT62 = 1ull << 62;
    struct Case { uint64_t access, features; unsigned type; uint64_t accessOut, featuresOut; } cases[] = {
        { 0, 0, 0, 0, 0 },
        { 0x100, 0x5, 10, 0x100, 0x5 },
        { 0x100, 0x5, 3, 0x100, 0x5 },
        { BIT62, 0, 10, BIT62 | 0x2D, 0 },
        { BIT62, 0x7, 12, BIT62 | 0x2D, 0x7 },
        { BIT62 | 0x40, 0, 0, BIT62 | 0x7F, 0x100020000ull },
        { BIT62, 0x1, 11, BIT62 | 0x3F, 0x100020001ull },
    };
    for (const Case & c : cases) {
        uint64_t access = c.access;
        uint64_t features = c.features;
        AccessFlagsAdjust(&access, &features, c.type);
        EXPECT_EQ(access, c.accessOut) << c.type;
        EXPECT_EQ(features, c.featuresOut) << c.type;
    }
}
