#include "engine/text/tests/texttest.h"
#include "base/rtl/str.h"

namespace {

using TextSubstituteTest      = TextTest;
using TextSubstituteDeathTest = TextTest;

std::vector<unsigned> Chars (const wchar_t text[]) {
    return std::vector<unsigned>(text, text + StrLen(text));
}

std::vector<unsigned> Join (std::initializer_list<std::vector<unsigned>> pieces) {
    std::vector<unsigned> words;
    for (const std::vector<unsigned> & piece : pieces)
        words.insert(words.end(), piece.begin(), piece.end());
    return words;
}

// The template filled from the parameters of a text that is one reference
// with a one-word id.
std::wstring Fill (CodedText text, const wchar_t templ[]) {
    TArray<wchar_t> out;
    const wchar_t * paramsTerm = text + StrLen(text);
    EXPECT_EQ(CParser::FillTemplate(text + 1, paramsTerm, true, templ, &out), paramsTerm);
    return std::wstring(out.begin(), out.end());
}

TEST_F(TextSubstituteTest, TemplatesTakeTheirPlaceholdersFromTheParameters) {
    EXPECT_EQ(Fill(TextEncodeParams(5, { { 1, 1 } }), L"%num1% item[s]"), L"1[sing] item[s]");
    EXPECT_EQ(Fill(TextEncodeParams(5, { { 1, 12000 } }), L"%num1% item[s]"), L"12[sep]000[plur] item[s]");
    EXPECT_EQ(Fill(TextEncodeParams(5, { { 1, 1234567 } }), L"%num1%"), L"1[sep]234[sep]567[plur]");
    EXPECT_EQ(Fill(TextEncodeParams(5, { { 6, 0 } }), L"%num6%"), L"0[plur]");
    EXPECT_EQ(Fill(TextEncodeParams(5, { { 1, 5 }, { 2, 7 }, { 2, 8 } }), L"<%NUM2%>"), L"<7[plur]>");
    EXPECT_EQ(Fill(TextEncode(5), L"100%% sure"), L"100% sure");
    EXPECT_EQ(Fill(TextEncodeParams(5, { { 1, 5 } }), L"a %num1"), L"a ");
    EXPECT_EQ(Fill(TextEncodeParams(5, { { 1, 5 } }), L"x %abcd% y"), L"x  y");
    EXPECT_EQ(Fill(TextEncodeParams(5, { { 1, 5 } }), L"[%num3%]"), L"[]");
    EXPECT_EQ(Fill(TextEncodeParams(5, { { 13, 5 } }), L"[%num1%]"), L"[]");

    // Literals keep their escapes; nested texts give their literal parts.
    const wchar_t literalParts[] = { CONCAT_LITERAL, L'c', TERM_INTERMEDIATE, CONCAT_LITERAL, L'd', TERM_INTERMEDIATE,
                                     TERM_FINAL };
    CodedText text = TextEncodeParams(5, { { 11, literalParts }, { 7, L"a[b" }, { 1, 2 } });
    EXPECT_EQ(Fill(text, L"%str1% and %str2% (%num1%)"), L"a\\[b and cd (2[plur])");
}

struct SubstituteCase {
    std::vector<unsigned> words;
    const wchar_t *       templ;
    std::vector<unsigned> rewritten;
    std::vector<unsigned> ids;
};

TEST_F(TextSubstituteTest, ReadyReferencesBecomeLiteralParts) {
    const SubstituteCase cases[] = {
        { { 0x0105, 0x0101, 0x0164, 0x0000 }, L"%num1% x",
          Join({ { 0x0003 }, Chars(L"100[plur] x"), { 0x0001, 0x0000 } }), {} },
        // The key goes with the reference.
        { { 0x0105, 0x8101, 0x0100, 0x0000 }, L"n", { 0x0003, L'n', 0x0001, 0x0000 }, {} },
        // CONCAT_CODED gives way to CONCAT_LITERAL.
        { { 0x0106, 0x0002, 0x0105, 0x0000 }, L"b", { 0x0106, 0x0003, L'b', 0x0001, 0x0000 }, {} },
        // 7 becomes ready once its only nested reference is substituted.
        { { 0x0107, 0x010A, 0x0105, 0x0001, 0x0002, 0x0105, 0x0000 }, L"n",
          { 0x0107, 0x010A, 0x0003, L'n', 0x0001, 0x0001, 0x0003, L'n', 0x0001, 0x0000 }, { 7 } },
        // 6 is left in 7's nested text, so 7 is not ready.
        { { 0x0107, 0x010A, 0x0105, 0x0002, 0x0106, 0x0001, 0x0000 }, L"n",
          { 0x0107, 0x010A, 0x0003, L'n', 0x0001, 0x0002, 0x0106, 0x0001, 0x0000 }, {} },
        // 5 waits for the 6 inside it.
        { { 0x0105, 0x010A, 0x0106, 0x0001, 0x0000 }, L"n", { 0x0105, 0x010A, 0x0106, 0x0001, 0x0000 }, {} },
        // A nested text of literal parts fills %str1%; the literal part after 5 stays.
        { { 0x0105, 0x010A, 0x0003, L'q', 0x0001, 0x0001, 0x0003, L'z', 0x0001, 0x0000 }, L"<%str1%>",
          { 0x0003, L'<', L'q', L'>', 0x0001, 0x0003, L'z', 0x0001, 0x0000 }, {} },
    };
    for (const SubstituteCase & test : cases) {
        std::vector<wchar_t> words = Words(test.words);
        const wchar_t *      term  = words.data() + words.size();
        TArray<wchar_t>      out;
        TArray<unsigned>     ids;
        EXPECT_EQ(CParser::Substitute(words.data(), term, true, 5, test.templ, &out, &ids), term);
        EXPECT_EQ(Hex(out), Hex(test.rewritten)) << Hex(test.words);
        EXPECT_EQ(std::vector<unsigned>(ids.begin(), ids.end()), test.ids) << Hex(test.words);
        EXPECT_EQ(CParser::Validate(out.Ptr(), out.end(), true), out.end());
    }

    const std::vector<wchar_t> broken = Words({ 0x0105, 0x0150, 0x0000 });
    TArray<wchar_t>  out;
    TArray<unsigned> ids;
    EXPECT_EQ(CParser::Substitute(broken.data(), broken.data() + broken.size(), false, 5, L"n", &out, &ids), nullptr);
}

TEST_F(TextSubstituteDeathTest, StrictViolationsDumpTheTemplateToo) {
    const std::vector<wchar_t> broken = Words({ 0x0105, 0x0150, 0x0000 });
    TArray<wchar_t>  out;
    TArray<unsigned> ids;
    EXPECT_ASSERT(CParser::Substitute(broken.data(), broken.data() + broken.size(), true, 5, L"AB", &out, &ids),
                  "IsParam(data)");
    std::string report = TestReadCrashLog();
    EXPECT_THAT(report, ::testing::HasSubstr("Text parser substitute string 5:"));
    EXPECT_THAT(report, ::testing::HasSubstr("0041 0042 "));

    // A nested parameter that still holds a reference cannot fill a template.
    const std::vector<wchar_t> params = Words({ 0x010A, 0x0106, 0x0001 });
    EXPECT_ASSERT(CParser::FillTemplate(params.data(), params.data() + params.size(), true, L"%str1%", &out),
                  "*data == CONCAT_LITERAL");
}

} // namespace
