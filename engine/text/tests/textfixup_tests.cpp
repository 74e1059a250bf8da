#include "engine/text/tests/texttest.h"

#include "base/rtl/str.h"

namespace {

using TextFixupTest = TextTest;

std::wstring Fixup (unsigned language, const std::wstring & source, unsigned option = 0) {
    TArray<wchar_t> dest;
    TextFixup(&dest, source.c_str(), language, option);
    EXPECT_TRUE(dest.Count() && !dest[dest.Count() - 1]);
    return dest.Ptr();
}

struct FixupCase {
    unsigned        language;
    const wchar_t * source;
    const wchar_t * expected;
};

TEST_F(TextFixupTest, TagsResolveForTheLanguage) {
    const FixupCase cases[] = {
        // Numbers and plurals.
        { TEXT_LANGUAGE_ENGLISH, L"1[sep]234[plur]", L"1,234" },
        { TEXT_LANGUAGE_GERMAN, L"1[sep]234[plur]", L"1.234" },
        { TEXT_LANGUAGE_KOREAN, L"1[sep]234[plur]", L"1,234" },
        { TEXT_LANGUAGE_ENGLISH, L"[nosep]1[sep]234[plur]", L"1234" },
        { TEXT_LANGUAGE_ENGLISH, L"[nosep] 1[sep]234[plur]", L" 1,234" },
        { TEXT_LANGUAGE_ENGLISH, L"5[plur] sword[s]", L"5 swords" },
        { TEXT_LANGUAGE_ENGLISH, L"1[sing] sword[s]", L"1 sword" },
        { TEXT_LANGUAGE_ENGLISH, L"sword[s]", L"sword" },
        { TEXT_LANGUAGE_ENGLISH, L"5[plur][b] sword[s]", L"5 sword" },
        { TEXT_LANGUAGE_ENGLISH, L"2[plur] mouse[pl:\"mice\"]", L"2 mice" },
        { TEXT_LANGUAGE_ENGLISH, L"1[sing] mouse[\"mice\"]", L"1 mouse" },
        { TEXT_LANGUAGE_ENGLISH, L"[p]sheep[\"flock\"]", L"flock" },
        // English articles.
        { TEXT_LANGUAGE_ENGLISH, L"[an] apple", L"an apple" },
        { TEXT_LANGUAGE_ENGLISH, L"[an] 8", L"an 8" },
        { TEXT_LANGUAGE_ENGLISH, L"[an] Orange", L"an Orange" },
        { TEXT_LANGUAGE_ENGLISH, L"[an] pear", L"a pear" },
        { TEXT_LANGUAGE_ENGLISH, L"[an]", L"a(n)" },
        { TEXT_LANGUAGE_ENGLISH, L"[the] [proper]Name", L"Name" },
        { TEXT_LANGUAGE_ENGLISH, L"[an] [u]gold", L"gold" },
        { TEXT_LANGUAGE_ENGLISH, L"[the] sword", L"the sword" },
        { TEXT_LANGUAGE_JAPANESE, L"[an] apple", L"an apple" },  // falls back to English
        // Escapes, structure words and markup.
        { TEXT_LANGUAGE_ENGLISH, L"\\[sep] a\\\\b", L"[sep] a\\b" },
        { TEXT_LANGUAGE_ENGLISH, L"[lbracket]x[rbracket][null]", L"[x]" },
        { TEXT_LANGUAGE_ENGLISH, L"\x03" L"a\x01\x03" L"b\x01", L"ab" },
        { TEXT_LANGUAGE_ENGLISH, L"<b>[an]</b> egg", L"<b>an</b> egg" },
        { TEXT_LANGUAGE_ENGLISH, L"a[b c", L"a[b c" },
        // German.
        { TEXT_LANGUAGE_GERMAN, L"[der] Schwert [n]", L"das Schwert " },
        { TEXT_LANGUAGE_GERMAN, L"[der] Mann [m]", L"der Mann " },
        { TEXT_LANGUAGE_GERMAN, L"[der] 2[plur] Frauen [f]", L"die 2 Frauen " },
        { TEXT_LANGUAGE_GERMAN, L"[ein] Frau [f]", L"eine Frau " },
        { TEXT_LANGUAGE_GERMAN, L"[einen] 2[plur] Schwerter", L"2 Schwerter" },
        { TEXT_LANGUAGE_GERMAN, L"[einen] Hund [m]", L"einen Hund " },
        { TEXT_LANGUAGE_GERMAN, L"[einem] Frau [f]", L"einer Frau " },
        { TEXT_LANGUAGE_GERMAN, L"[ein] [proper]Hans [m]", L"der Hans " },
        { TEXT_LANGUAGE_GERMAN, L"[eines] [proper]Kind [n]", L"des Kind " },
        { TEXT_LANGUAGE_GERMAN, L"[dem] Frau [f]", L"der Frau " },
        { TEXT_LANGUAGE_GERMAN, L"[den] [u]Wasser", L"Wasser" },
        { TEXT_LANGUAGE_GERMAN, L"2[plur] Schwert[er]", L"2 Schwerter" },
        { TEXT_LANGUAGE_GERMAN, L"1[sing] Schwert[er]", L"1 Schwert" },
        // French.
        { TEXT_LANGUAGE_FRENCH, L"[le] arbre", L"l'arbre" },
        { TEXT_LANGUAGE_FRENCH, L"[le] table [f]", L"la table " },
        { TEXT_LANGUAGE_FRENCH, L"[le] livre [m]", L"le livre " },
        { TEXT_LANGUAGE_FRENCH, L"[le] livre", L"le(la) livre" },
        { TEXT_LANGUAGE_FRENCH, L"[le] 2[plur] livres", L"les 2 livres" },
        { TEXT_LANGUAGE_FRENCH, L"[un] lettre [f]", L"une lettre " },
        { TEXT_LANGUAGE_FRENCH, L"[un] [proper]Paris [m]", L"le Paris " },
        { TEXT_LANGUAGE_FRENCH, L"[un] 3[plur] pommes", L"des 3 pommes" },
        { TEXT_LANGUAGE_FRENCH, L"2[plur] cheval[al]", L"2 chevaux" },
        { TEXT_LANGUAGE_FRENCH, L"2[plur] jeu[x]", L"2 jeux" },
        // Italian.
        { TEXT_LANGUAGE_ITALIAN, L"[il] studente [m]", L"lo studente " },
        { TEXT_LANGUAGE_ITALIAN, L"[un] amica [f]", L"un'amica " },
        { TEXT_LANGUAGE_ITALIAN, L"[il] libro", L"il libro" },
        { TEXT_LANGUAGE_ITALIAN, L"[il] amico", L"l'amico" },
        { TEXT_LANGUAGE_ITALIAN, L"[il] amici [pm]", L"gli amici " },
        { TEXT_LANGUAGE_ITALIAN, L"[un] gnomo [m]", L"uno gnomo " },
        { TEXT_LANGUAGE_ITALIAN, L"[un] ieri", L"uno ieri" },
        { TEXT_LANGUAGE_ITALIAN, L"[il] case [pf]", L"le case " },
        { TEXT_LANGUAGE_ITALIAN, L"[un] libri [m][p]", L"dei libri " },
        { TEXT_LANGUAGE_ITALIAN, L"[il]", L"" },
        { TEXT_LANGUAGE_ITALIAN, L"2[plur] libro[i]", L"2 libri" },
        { TEXT_LANGUAGE_ITALIAN, L"2[plur] amica[_]", L"2 amic" },
        { TEXT_LANGUAGE_ITALIAN, L"2[plur] bar[i]", L"2 bar" },
        // Spanish.
        { TEXT_LANGUAGE_SPANISH, L"[el] casa [f]", L"la casa " },
        { TEXT_LANGUAGE_SPANISH, L"[un] libros [pm]", L"unos libros " },
        { TEXT_LANGUAGE_SPANISH, L"[un] [proper]Juan", L"el Juan" },
        { TEXT_LANGUAGE_SPANISH, L"2[plur] casa[s]", L"2 casas" },
        { TEXT_LANGUAGE_SPANISH, L"2[plur] flor[es]", L"2 flores" },
        // Korean particles, by the final sound of the word before.
        { TEXT_LANGUAGE_KOREAN, L"\uCC45[\uC740\uB294]", L"\uCC45\uC740" },
        { TEXT_LANGUAGE_KOREAN, L"\uB098[\uC740\uB294]", L"\uB098\uB294" },
        { TEXT_LANGUAGE_KOREAN, L"book[\uC740\uB294]", L"book\uC740(\uB294)" },
        { TEXT_LANGUAGE_KOREAN, L"3[\uC744\uB97C]", L"3\uC744" },
        { TEXT_LANGUAGE_KOREAN, L"2 [\uC774\uAC00]", L"2 \uAC00" },
        { TEXT_LANGUAGE_KOREAN, L"\uC11C\uC6B8[\uC73C\uB85C\uB85C]", L"\uC11C\uC6B8\uC73C\uB85C" },
        { TEXT_LANGUAGE_KOREAN, L"[\uACFC\uC640]", L"\uACFC(\uC640)" },
    };
    for (const FixupCase & c : cases)
        EXPECT_EQ(Fixup(c.language, c.source), c.expected) << "language " << c.language << ": " << Hex(c.source);
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(TextFixupTest, FeminineVariantsFollowTheSubjectOrTheOption) {
    EXPECT_EQ(Fixup(TEXT_LANGUAGE_ENGLISH, L"actor[f:\"actress\"]", 0), L"actor");
    EXPECT_EQ(Fixup(TEXT_LANGUAGE_ENGLISH, L"actor[f:\"actress\"]", 1), L"actress");
    // The masculine-subject marker (known only by its hash, which this name
    // shares) blocks the variant whatever the option.
    EXPECT_EQ(Fixup(TEXT_LANGUAGE_ENGLISH, L"[5LCE86]actor[f:\"actress\"]", 1), L"actor");
}

TEST_F(TextFixupTest, UnknownTagsAreShownAsWrittenAndLogged) {
    EXPECT_EQ(Fixup(TEXT_LANGUAGE_GERMAN, L"a [xyz]"), L"a [xyz]");
    wchar_t line[128];
    StrPrintf(line, arrsize(line), L"Invalid text fixup [xyz] hash %u language 3 position 1", StrHashI(L"xyz"));
    EXPECT_EQ(LogLines(), (std::vector<std::wstring>{ line, L"in text string \"a [xyz]\"" }));
    // The log shows at most 15 characters of the tag.
    Fixup(TEXT_LANGUAGE_ENGLISH, L"[abcdefghijklmnopqrstuvwxyz]");
    EXPECT_THAT(LogLines().at(0), ::testing::StartsWith(L"Invalid text fixup [abcdefghijklmn hash"));
    // A tag in the wrong position is unknown there.
    EXPECT_EQ(Fixup(TEXT_LANGUAGE_ENGLISH, L"a [s]"), L"a [s]");
    EXPECT_EQ(LogLines().size(), 2u);
}

TEST_F(TextFixupTest, TagNamesHashToTheirEntries) {
    struct Name {
        const wchar_t * name;
        uint32_t        hash;
        unsigned        language;
        unsigned        position;
    };
    const Name names[] = {
        { L"m", 0x0B81B762, FIXUP_LANGUAGE_ANY, FIXUP_POS_NOT_AFTER_WORD },
        { L"sep", 0x782D2CF2, FIXUP_LANGUAGE_ANY, FIXUP_POS_ANY },
        { L"the", 0xC067241E, TEXT_LANGUAGE_ENGLISH, FIXUP_POS_ANY },
        { L"f:\"", 0x81FF8DB2, FIXUP_LANGUAGE_ANY, FIXUP_POS_AFTER_WORD },
        { L"\"", 0xE87B47C7, FIXUP_LANGUAGE_ANY, FIXUP_POS_AFTER_WORD },
        { L"pl:\"", 0xF327AD12, FIXUP_LANGUAGE_ANY, FIXUP_POS_AFTER_WORD },
        { L"b", 0xE87B47E7, FIXUP_LANGUAGE_ANY, FIXUP_POS_ANY },
        { L"e", 0x0EE05432, TEXT_LANGUAGE_GERMAN, FIXUP_POS_AFTER_WORD },
        { L"n", 0x9BB7CEB3, TEXT_LANGUAGE_GERMAN, FIXUP_POS_AFTER_WORD },
        { L"N", 0x9BB7CEB3, FIXUP_LANGUAGE_ANY, FIXUP_POS_NOT_AFTER_WORD },
        { L"un", 0x47988080, TEXT_LANGUAGE_ITALIAN, FIXUP_POS_ANY },
        { L"x", 0xF86832CC, TEXT_LANGUAGE_FRENCH, FIXUP_POS_AFTER_WORD },
    };
    for (const Name & n : names) {
        EXPECT_EQ(StrHashI(n.name), n.hash) << Hex(n.name);
        const TextFixupEntry * entry = TextFixupFind(n.hash, n.language == FIXUP_LANGUAGE_ANY ? 0 : n.language,
                                                     n.position);
        ASSERT_TRUE(entry) << Hex(n.name);
        EXPECT_EQ(entry->hash, n.hash);
        EXPECT_EQ(entry->language, n.language);
    }
    // Entries of another language or position do not answer.
    EXPECT_FALSE(TextFixupFind(0xC067241E, TEXT_LANGUAGE_GERMAN, FIXUP_POS_ANY));
    EXPECT_FALSE(TextFixupFind(0x0B81B762, TEXT_LANGUAGE_ENGLISH, FIXUP_POS_AFTER_WORD));
    EXPECT_FALSE(TextFixupFind(0x12345678, TEXT_LANGUAGE_ENGLISH, FIXUP_POS_ANY));
}

} // namespace
