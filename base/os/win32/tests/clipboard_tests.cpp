#include "testing/qvtest.h"
#include "base/os/osclipboard.h"
#include "base/rtl/array.h"

#include <windows.h>

#include <string>

namespace {

std::wstring ReadClipboard (unsigned maxChars, unsigned * count) {
    TArray<wchar_t> text;
    ClipboardGetText(maxChars, &text);
    *count = text.Count();
    if (!text.Count() || text[text.Count() - 1])
        return L"<unterminated>";
    return std::wstring(text.Ptr());
}

TEST(Clipboard, ReadsAtMostOneUnitLessThanItsRoom) {
    ClipboardSetText(L"0123456789");
    unsigned count = 0;
    EXPECT_EQ(L"0123", ReadClipboard(5, &count));
    EXPECT_EQ(5u, count) << "four characters and the terminator";
    EXPECT_EQ(L"0123456789", ReadClipboard(100, &count));
    EXPECT_EQ(11u, count);
    EXPECT_EQ(L"", ReadClipboard(1, &count));
    EXPECT_EQ(1u, count);
}

TEST(Clipboard, EmptyTextAndEmptyClipboard) {
    ClipboardSetText(L"");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT)) << "an empty string is still text";
    unsigned count = 0;
    EXPECT_EQ(L"", ReadClipboard(10, &count));
    EXPECT_EQ(1u, count);

    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(L"", ReadClipboard(10, &count));
    EXPECT_EQ(1u, count);
}

TEST(Clipboard, ReadingNeedsAnEmptyArray) {
    TArray<wchar_t> text;
    text.Add(L'a');
    EXPECT_ASSERT(ClipboardGetText(10, &text), "!text->Count()");
}

} // namespace
