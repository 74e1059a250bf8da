// The fix-up pass: the bracketed tags that the number formatter and the
// translators leave in a decoded text (digit separators, plural markers,
// articles, plural endings, gender variants, Korean particles) are resolved
// for the request's language. Tags are named by the StrHashI of their names,
// so the string data decides what they are called; a few have no name we
// know and are known only by hash.

#include "engine/text/textlocal.h"

#include "base/rtl/log.h"
#include "base/rtl/str.h"

#include <algorithm>
#include <iterator>

namespace {

enum : uint32_t {
    HASH_SUBJECT_MASCULINE = 0x0477E01A,
    HASH_M                 = 0x0B81B762,
    HASH_PROPER            = 0x0C5AEFEC,
    HASH_U                 = 0x0EE05402,
    HASH_E                 = 0x0EE05432,
    HASH_PARTICLE_GWA      = 0x0F42F2A2,
    HASH_EINEM             = 0x16B35BF5,
    HASH_PN                = 0x1BFFDE88,
    HASH_PF                = 0x25A194EB,
    HASH_DEN               = 0x2BF9BD5E,
    HASH_AN                = 0x2D1887E4,
    HASH_NOSEP             = 0x2F8DE7BE,
    HASH_S                 = 0x33A5EAC2,
    HASH_DROP_VOWEL        = 0x37CA9163,
    HASH_F                 = 0x41CD9892,
    HASH_RBRACKET          = 0x45FB21B0,
    HASH_PARTICLE_EUN      = 0x46E6B73D,
    HASH_EN                = 0x47988030,
    HASH_UN                = 0x47988080,
    HASH_PLUR              = 0x48D633B8,
    HASH_A                 = 0x5B0236BF,
    HASH_EINES             = 0x5EAF9055,
    HASH_EL                = 0x66DDF346,
    HASH_LBRACKET          = 0x69D5F712,
    HASH_HI                = 0x6E0D3F25,
    HASH_I                 = 0x6F0D9D1D,
    HASH_PARTICLE_EURO     = 0x733972C1,
    HASH_ER                = 0x7754090C,
    HASH_SEP               = 0x782D2CF2,
    HASH_DER               = 0x7A253792,
    HASH_SUBJECT_FEMININE  = 0x7E23DCAA,
    HASH_FEMININE_FORM     = 0x81FF8DB2,  // f:" with an argument
    HASH_DES               = 0x820B988D,
    HASH_EINEN             = 0x86A175A2,
    HASH_NULL              = 0x9439A742,
    HASH_N                 = 0x9BB7CEB3,
    HASH_SING              = 0x9F439ECD,
    HASH_LE                = 0x9FAFBBCC,
    HASH_P                 = 0x9FFDDB59,
    HASH_ES                = 0xAF66AC63,
    HASH_EIN               = 0xB3910700,
    HASH_THE               = 0xC067241E,
    HASH_AL                = 0xCFDDB272,
    HASH_PM                = 0xD2D31168,
    HASH_DEM               = 0xDBEFE72D,
    HASH_PARTICLE_I        = 0xE55CD33A,
    HASH_IL                = 0xE7DD7DAA,
    HASH_PLURAL_FORM       = 0xE87B47C7,  // " with an argument
    HASH_BOUNDARY          = 0xE87B47E7,
    HASH_PARTICLE_EUL      = 0xF29C088E,
    HASH_PLURAL_FORM_PL    = 0xF327AD12,  // pl:" with an argument
    HASH_X                 = 0xF86832CC,
};

constexpr unsigned ANY  = FIXUP_LANGUAGE_ANY;
constexpr unsigned EN   = TEXT_LANGUAGE_ENGLISH;
constexpr unsigned KO   = TEXT_LANGUAGE_KOREAN;
constexpr unsigned FR   = TEXT_LANGUAGE_FRENCH;
constexpr unsigned DE   = TEXT_LANGUAGE_GERMAN;
constexpr unsigned IT   = TEXT_LANGUAGE_ITALIAN;
constexpr unsigned ES   = TEXT_LANGUAGE_SPANISH;
constexpr unsigned WORD = FIXUP_POS_AFTER_WORD;
constexpr unsigned FREE = FIXUP_POS_NOT_AFTER_WORD;
constexpr unsigned POS  = FIXUP_POS_ANY;

// Sorted by hash; entries of one hash are tried in this order.
const TextFixupEntry s_fixups[] = {
    { ANY, FIXUP_TYPE_ATTRIBUTE, HASH_SUBJECT_MASCULINE, FREE },
    { ANY, FIXUP_TYPE_ATTRIBUTE, HASH_M, FREE },
    { ANY, FIXUP_TYPE_ATTRIBUTE, HASH_PROPER, FREE },
    { ANY, FIXUP_TYPE_ATTRIBUTE, HASH_U, FREE },
    { IT, FIXUP_TYPE_PLURAL, HASH_E, WORD },
    { DE, FIXUP_TYPE_PLURAL, HASH_E, WORD },
    { KO, FIXUP_TYPE_PARTICLE, HASH_PARTICLE_GWA, POS },
    { DE, FIXUP_TYPE_ARTICLE, HASH_EINEM, POS },
    { ANY, FIXUP_TYPE_ATTRIBUTE, HASH_PN, FREE },
    { ANY, FIXUP_TYPE_ATTRIBUTE, HASH_PF, FREE },
    { DE, FIXUP_TYPE_ARTICLE, HASH_DEN, POS },
    { EN, FIXUP_TYPE_ARTICLE, HASH_AN, POS },
    { ANY, FIXUP_TYPE_ATTRIBUTE, HASH_NOSEP, FREE },
    { ES, FIXUP_TYPE_PLURAL, HASH_S, WORD },
    { EN, FIXUP_TYPE_PLURAL, HASH_S, WORD },
    { FR, FIXUP_TYPE_PLURAL, HASH_S, WORD },
    { DE, FIXUP_TYPE_PLURAL, HASH_S, WORD },
    { IT, FIXUP_TYPE_PLURAL, HASH_DROP_VOWEL, WORD },
    { ANY, FIXUP_TYPE_ATTRIBUTE, HASH_F, FREE },
    { ANY, FIXUP_TYPE_ESCAPE, HASH_RBRACKET, POS },
    { KO, FIXUP_TYPE_PARTICLE, HASH_PARTICLE_EUN, POS },
    { DE, FIXUP_TYPE_PLURAL, HASH_EN, WORD },
    { ES, FIXUP_TYPE_ARTICLE, HASH_UN, POS },
    { FR, FIXUP_TYPE_ARTICLE, HASH_UN, POS },
    { IT, FIXUP_TYPE_ARTICLE, HASH_UN, POS },
    { ANY, FIXUP_TYPE_ATTRIBUTE, HASH_PLUR, POS },
    { IT, FIXUP_TYPE_PLURAL, HASH_A, WORD },
    { DE, FIXUP_TYPE_ARTICLE, HASH_EINES, POS },
    { ES, FIXUP_TYPE_ARTICLE, HASH_EL, POS },
    { ANY, FIXUP_TYPE_ESCAPE, HASH_LBRACKET, POS },
    { IT, FIXUP_TYPE_PLURAL, HASH_HI, WORD },
    { IT, FIXUP_TYPE_PLURAL, HASH_I, WORD },
    { KO, FIXUP_TYPE_PARTICLE, HASH_PARTICLE_EURO, POS },
    { DE, FIXUP_TYPE_PLURAL, HASH_ER, WORD },
    { ANY, FIXUP_TYPE_ESCAPE, HASH_SEP, POS },
    { DE, FIXUP_TYPE_ARTICLE, HASH_DER, POS },
    { ANY, FIXUP_TYPE_ATTRIBUTE, HASH_SUBJECT_FEMININE, FREE },
    { ANY, FIXUP_TYPE_GENDER, HASH_FEMININE_FORM, WORD },
    { DE, FIXUP_TYPE_ARTICLE, HASH_DES, POS },
    { DE, FIXUP_TYPE_ARTICLE, HASH_EINEN, POS },
    { ANY, FIXUP_TYPE_ESCAPE, HASH_NULL, POS },
    { DE, FIXUP_TYPE_PLURAL, HASH_N, WORD },
    { ANY, FIXUP_TYPE_ATTRIBUTE, HASH_N, FREE },
    { ANY, FIXUP_TYPE_ATTRIBUTE, HASH_SING, POS },
    { FR, FIXUP_TYPE_ARTICLE, HASH_LE, POS },
    { ANY, FIXUP_TYPE_ATTRIBUTE, HASH_P, FREE },
    { ES, FIXUP_TYPE_PLURAL, HASH_ES, WORD },
    { DE, FIXUP_TYPE_ARTICLE, HASH_EIN, POS },
    { EN, FIXUP_TYPE_ARTICLE, HASH_THE, POS },
    { FR, FIXUP_TYPE_PLURAL, HASH_AL, WORD },
    { ANY, FIXUP_TYPE_ATTRIBUTE, HASH_PM, FREE },
    { DE, FIXUP_TYPE_ARTICLE, HASH_DEM, POS },
    { KO, FIXUP_TYPE_PARTICLE, HASH_PARTICLE_I, POS },
    { IT, FIXUP_TYPE_ARTICLE, HASH_IL, POS },
    { ANY, FIXUP_TYPE_PLURAL, HASH_PLURAL_FORM, WORD },
    { ANY, FIXUP_TYPE_BOUNDARY, HASH_BOUNDARY, POS },
    { KO, FIXUP_TYPE_PARTICLE, HASH_PARTICLE_EUL, POS },
    { ANY, FIXUP_TYPE_PLURAL, HASH_PLURAL_FORM_PL, WORD },
    { FR, FIXUP_TYPE_PLURAL, HASH_X, WORD },
};
STATIC_ASSERT(arrsize(s_fixups) == 59);

constexpr unsigned FIXUP_LOG_CHARS = 15;

enum EGender { GENDER_M, GENDER_F, GENDER_N, GENDER_PM, GENDER_PF, GENDER_PN };

bool IsWordChar (unsigned ch) {
    return (ch >= L'0' && ch <= L'9') || (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z') || ch >= 192;
}

bool IsItalianVowel (wchar_t ch) {
    return StrChr(L"aeiou\u00E0\u00E4\u00E8\u00EB\u00EC\u00EF\u00F2\u00F6\u00F9\u00FC", ch) && ch;
}

// One pass over one source text.
class CFixup {
public:
    CFixup (TArray<wchar_t> * dest, const wchar_t source[], unsigned language, unsigned option)
        : m_dest(dest), m_source(source), m_language(language), m_option(option),
          m_spans(TextGetContext()->m_spanArray) {}

    void Run ();

private:
    void Split ();
    void AddChar (unsigned index, unsigned type);
    void Lookup ();
    void CopySpan (const TextFixupSpan & span, unsigned first);
    void Apply (unsigned s);
    void Write (const wchar_t text[]) {
        for (; *text; ++text)
            m_dest->Add(*text);
    }
    void DropArticle () { m_skipSpace = true; }
    void RemoveWordBefore () {
        unsigned count = m_dest->Count();
        while (count && IsWordChar((*m_dest)[count - 1]))
            --count;
        m_dest->ShrinkCount(count);
    }
    bool OutputEndsWith (bool (*test) (wchar_t)) const {
        return m_dest->Count() && test((*m_dest)[m_dest->Count() - 1]);
    }

    const TextFixupEntry * EntryAt (unsigned s) const {
        return m_spans[s].spanType == SPAN_TYPE_FIXUP ? m_spans[s].fixupData : nullptr;
    }
    static bool IsAttr (const TextFixupEntry * e, uint32_t hash) {
        return e && e->type == FIXUP_TYPE_ATTRIBUTE && e->hash == hash;
    }
    static bool EndsReach (const TextFixupEntry * e) {
        return e && (e->type == FIXUP_TYPE_BOUNDARY || e->type == FIXUP_TYPE_ARTICLE);
    }
    bool    WordStartsNonDigit (unsigned s) const {
        wchar_t ch = m_source[m_spans[s].first];
        return m_spans[s].spanType == SPAN_TYPE_WORD && !(ch >= L'0' && ch <= L'9');
    }

    bool    PluralBefore (unsigned s) const;
    bool    PluralAfter (unsigned s) const;
    EGender GenderAfter (unsigned s) const;
    EGender GenderNumberAfter (unsigned s) const;
    bool    AttributeAfter (unsigned s, uint32_t hash) const;
    wchar_t NextWordChar (unsigned s, unsigned offset) const;
    wchar_t LastWordChar (unsigned s) const;
    bool    SeparatorSuppressed (unsigned s) const;
    bool    FeminineApplies () const;

    void ApplyEnglish (unsigned s, uint32_t hash);
    void ApplyFrench (unsigned s, uint32_t hash);
    void ApplyGerman (unsigned s, uint32_t hash);
    void ApplyItalian (unsigned s, uint32_t hash);
    void ApplySpanish (unsigned s, uint32_t hash);
    void ApplyKorean (unsigned s, uint32_t hash);

    TArray<wchar_t> *       m_dest;
    const wchar_t *         m_source;
    unsigned                m_language;
    unsigned                m_option;
    TArray<TextFixupSpan> & m_spans;
    bool                    m_skipSpace = false;
};

void CFixup::AddChar (unsigned index, unsigned type) {
    if (m_spans.Count()) {
        TextFixupSpan & last = m_spans[m_spans.Count() - 1];
        if (last.spanType == type && last.end == index) {
            last.end = index + 1;
            return;
        }
    }
    m_spans.Add({ index, index + 1, type, nullptr });
}

void CFixup::Split () {
    const wchar_t * src = m_source;
    for (unsigned i = 0; src[i];) {
        wchar_t ch = src[i];
        if (ch == L'\\') {
            AddChar(i++, SPAN_TYPE_TEXT);
            if (src[i])
                AddChar(i++, SPAN_TYPE_TEXT);
            continue;
        }
        wchar_t close = ch == L'[' ? L']' : ch == L'<' ? L'>' : 0;
        if (close) {
            unsigned end = i + 1;
            while (src[end] && src[end] != close && !(close == L']' && src[end] == L'['))
                ++end;
            if (src[end] == close) {
                m_spans.Add({ i, end + 1, close == L']' ? SPAN_TYPE_FIXUP : SPAN_TYPE_MARKUP, nullptr });
                i = end + 1;
                continue;
            }
        }
        AddChar(i++, ch >= STRING_CHAR_FIRST && IsWordChar(ch) ? SPAN_TYPE_WORD : SPAN_TYPE_TEXT);
    }
}

void CFixup::Lookup () {
    unsigned position = FIXUP_POS_NOT_AFTER_WORD;
    for (TextFixupSpan & span : m_spans) {
        if (span.spanType == SPAN_TYPE_WORD) {
            position = FIXUP_POS_AFTER_WORD;
            continue;
        }
        if (span.spanType != SPAN_TYPE_FIXUP) {
            position = FIXUP_POS_NOT_AFTER_WORD;
            continue;
        }
        const wchar_t * name   = m_source + span.first + 1;
        unsigned        length = span.end - span.first - 2;
        if (length >= 2 && name[length - 1] == L'"')
            length = (unsigned) (StrChr(name, L'"') - name) + 1;
        uint32_t hash = StrHashI(name, length);
        span.fixupData = TextFixupFind(hash, m_language, position);
        if (!span.fixupData && m_language != TEXT_LANGUAGE_ENGLISH)
            span.fixupData = TextFixupFind(hash, TEXT_LANGUAGE_ENGLISH, position);
        if (!span.fixupData) {
            wchar_t shown[FIXUP_LOG_CHARS + 1];
            StrCopy(shown, m_source + span.first, std::min(span.end - span.first, FIXUP_LOG_CHARS) + 1);
            LogPrintf(LOG_ERROR, "Invalid text fixup %S hash %u language %u position %u", shown, hash, m_language,
                      position);
            LogPrintf(LOG_ERROR, "in text string \"%S\"", m_source);
            span.spanType = SPAN_TYPE_TEXT;
            position      = FIXUP_POS_NOT_AFTER_WORD;
        }
    }
}

// From first on, without structure words, escapes resolved.
void CFixup::CopySpan (const TextFixupSpan & span, unsigned first) {
    for (unsigned i = first; i < span.end; ++i) {
        wchar_t ch = m_source[i];
        if (ch == TERM_INTERMEDIATE || ch == CONCAT_LITERAL)
            continue;
        if (ch == L'\\' && i + 1 < span.end)
            ch = m_source[++i];
        m_dest->Add(ch);
    }
}

bool CFixup::PluralBefore (unsigned s) const {
    while (s--) {
        const TextFixupEntry * e = EntryAt(s);
        if (EndsReach(e) || IsAttr(e, HASH_SING))
            return false;
        if (IsAttr(e, HASH_PN) || IsAttr(e, HASH_PF) || IsAttr(e, HASH_PLUR) || IsAttr(e, HASH_P) ||
            IsAttr(e, HASH_PM))
            return true;
    }
    return false;
}

bool CFixup::PluralAfter (unsigned s) const {
    bool passedWord = false;
    for (++s; s < m_spans.Count(); ++s) {
        const TextFixupEntry * e = EntryAt(s);
        passedWord = passedWord || WordStartsNonDigit(s);
        if (EndsReach(e) || IsAttr(e, HASH_SING))
            return false;
        if (IsAttr(e, HASH_PN) || IsAttr(e, HASH_PF) || IsAttr(e, HASH_P) || IsAttr(e, HASH_PM))
            return true;
        if (IsAttr(e, HASH_PLUR))
            return !passedWord;
    }
    return false;
}

EGender CFixup::GenderAfter (unsigned s) const {
    for (++s; s < m_spans.Count(); ++s) {
        const TextFixupEntry * e = EntryAt(s);
        if (EndsReach(e))
            break;
        if (IsAttr(e, HASH_M) || IsAttr(e, HASH_PM))
            return GENDER_M;
        if (IsAttr(e, HASH_F) || IsAttr(e, HASH_PF))
            return GENDER_F;
        if (IsAttr(e, HASH_N) || IsAttr(e, HASH_PN))
            return GENDER_N;
    }
    return GENDER_N;
}

EGender CFixup::GenderNumberAfter (unsigned s) const {
    static const uint32_t s_genders[] = { HASH_M, HASH_F, HASH_N, HASH_PM, HASH_PF, HASH_PN };
    bool    found      = false;
    bool    plural     = false;
    bool    passedWord = false;
    EGender gender     = GENDER_N;
    for (++s; s < m_spans.Count(); ++s) {
        const TextFixupEntry * e = EntryAt(s);
        passedWord = passedWord || WordStartsNonDigit(s);
        if (EndsReach(e))
            break;
        for (unsigned g = 0; g < arrsize(s_genders) && !found; ++g) {
            if (IsAttr(e, s_genders[g])) {
                found  = true;
                gender = (EGender) g;
            }
        }
        if (IsAttr(e, HASH_P) || (IsAttr(e, HASH_PLUR) && !passedWord))
            plural = true;
        if (IsAttr(e, HASH_SING))
            plural = false;
    }
    if (plural && gender <= GENDER_N)
        gender = (EGender) (gender + GENDER_PM);
    return gender;
}

bool CFixup::AttributeAfter (unsigned s, uint32_t hash) const {
    for (++s; s < m_spans.Count(); ++s) {
        const TextFixupEntry * e = EntryAt(s);
        if (EndsReach(e))
            return false;
        if (IsAttr(e, hash))
            return true;
    }
    return false;
}

// A character of the next word span, lower-cased; 0 past its end or when
// there is none.
wchar_t CFixup::NextWordChar (unsigned s, unsigned offset) const {
    for (++s; s < m_spans.Count(); ++s) {
        const TextFixupSpan & span = m_spans[s];
        if (span.spanType == SPAN_TYPE_WORD)
            return span.first + offset < span.end ? CharToLower(m_source[span.first + offset]) : 0;
    }
    return 0;
}

wchar_t CFixup::LastWordChar (unsigned s) const {
    for (unsigned k = s + 1; k--;) {
        if (m_spans[k].spanType == SPAN_TYPE_WORD)
            return m_source[m_spans[k].end - 1];
    }
    return 0;
}

bool CFixup::SeparatorSuppressed (unsigned s) const {
    while (s--) {
        if (m_spans[s].spanType == SPAN_TYPE_TEXT)
            return false;
        const TextFixupEntry * e = EntryAt(s);
        if (e && e->type == FIXUP_TYPE_BOUNDARY)
            return false;
        if (IsAttr(e, HASH_NOSEP))
            return true;
    }
    return false;
}

bool CFixup::FeminineApplies () const {
    for (unsigned s = 0; s < m_spans.Count(); ++s) {
        const TextFixupEntry * e = EntryAt(s);
        if (IsAttr(e, HASH_SUBJECT_FEMININE))
            return true;
        if (IsAttr(e, HASH_SUBJECT_MASCULINE))
            return false;
    }
    return m_option != 0;
}

void CFixup::ApplyEnglish (unsigned s, uint32_t hash) {
    if (hash == HASH_S) {
        if (PluralBefore(s))
            Write(L"s");
        return;
    }
    if (AttributeAfter(s, HASH_PROPER) || AttributeAfter(s, HASH_U)) {
        DropArticle();
        return;
    }
    if (hash == HASH_THE) {
        Write(L"the");
        return;
    }
    wchar_t next = NextWordChar(s, 0);
    if (!next)
        Write(L"a(n)");
    else
        Write(StrChr(L"8aeiou", next) ? L"an" : L"a");
}

void CFixup::ApplyFrench (unsigned s, uint32_t hash) {
    static const wchar_t * const s_un[3] = { L"un", L"une", L"un(e)" };
    static const wchar_t * const s_le[3] = { L"le", L"la", L"le(la)" };
    if (hash == HASH_S || hash == HASH_X || hash == HASH_AL) {
        if (!PluralBefore(s))
            return;
        if (hash == HASH_AL) {
            // The plural of a word in -al ends in -aux.
            if (OutputEndsWith([] (wchar_t ch) { return ch == L'l'; })) {
                m_dest->ShrinkCount(m_dest->Count() - 1);
                Write(L"ux");
            }
            return;
        }
        Write(hash == HASH_S ? L"s" : L"x");
        return;
    }
    if (AttributeAfter(s, HASH_U)) {
        DropArticle();
        return;
    }
    if (hash == HASH_UN && !AttributeAfter(s, HASH_PROPER)) {
        if (PluralAfter(s))
            Write(L"des");
        else
            Write(s_un[GenderAfter(s)]);
        return;
    }
    if (PluralAfter(s)) {
        Write(L"les");
        return;
    }
    wchar_t next = NextWordChar(s, 0);
    if (next && StrChr(L"aeiouy", next)) {
        Write(L"l'");
        DropArticle();
        return;
    }
    Write(s_le[GenderAfter(s)]);
}

void CFixup::ApplyGerman (unsigned s, uint32_t hash) {
    static const struct {
        uint32_t        hash;
        uint32_t        definite;  // the article a proper noun takes instead
        const wchar_t * forms[3];  // masculine, feminine, neuter
        const wchar_t * plural;
    } s_articles[] = {
        { HASH_EIN, HASH_DER, { L"ein", L"eine", L"ein" }, nullptr },
        { HASH_EINEN, HASH_DEN, { L"einen", L"eine", L"ein" }, nullptr },
        { HASH_EINEM, HASH_DEM, { L"einem", L"einer", L"einem" }, nullptr },
        { HASH_EINES, HASH_DES, { L"eines", L"einer", L"eines" }, nullptr },
        { HASH_DER, 0, { L"der", L"die", L"das" }, L"die" },
        { HASH_DEN, 0, { L"den", L"die", L"das" }, L"die" },
        { HASH_DEM, 0, { L"dem", L"der", L"dem" }, L"den" },
        { HASH_DES, 0, { L"des", L"der", L"des" }, L"der" },
    };
    if (hash == HASH_E || hash == HASH_S || hash == HASH_EN || hash == HASH_ER || hash == HASH_N) {
        if (PluralBefore(s))
            Write(hash == HASH_E ? L"e" : hash == HASH_S ? L"s" : hash == HASH_EN ? L"en" : hash == HASH_ER ? L"er" : L"n");
        return;
    }
    if (AttributeAfter(s, HASH_U)) {
        DropArticle();
        return;
    }
    unsigned a = 0;
    while (s_articles[a].hash != hash)
        ++a;
    if (s_articles[a].definite) {
        if (PluralAfter(s)) {
            DropArticle();
            return;
        }
        if (AttributeAfter(s, HASH_PROPER)) {
            uint32_t definite = s_articles[a].definite;
            a = 0;
            while (s_articles[a].hash != definite)
                ++a;
        }
    }
    if (s_articles[a].plural && PluralAfter(s))
        Write(s_articles[a].plural);
    else
        Write(s_articles[a].forms[GenderAfter(s)]);
}

void CFixup::ApplyItalian (unsigned s, uint32_t hash) {
    if (hash != HASH_UN && hash != HASH_IL) {
        if (!PluralBefore(s) || !OutputEndsWith(IsItalianVowel))
            return;
        m_dest->ShrinkCount(m_dest->Count() - 1);
        Write(hash == HASH_E ? L"e" : hash == HASH_A ? L"a" : hash == HASH_HI ? L"hi" : hash == HASH_I ? L"i" : L"");
        return;
    }
    if (AttributeAfter(s, HASH_U)) {
        DropArticle();
        return;
    }
    if (hash == HASH_UN && AttributeAfter(s, HASH_PROPER))
        hash = HASH_IL;

    enum { CLASS_CONSONANT, CLASS_VOWEL, CLASS_S } initial;
    wchar_t c0 = NextWordChar(s, 0);
    wchar_t c1 = NextWordChar(s, 1);
    if (!c0)
        return;
    bool vowel1 = c1 && IsItalianVowel(c1);
    if ((c0 == L'i' || c0 == L'\u00EC' || c0 == L'\u00EF') && vowel1)
        initial = CLASS_S;
    else if (IsItalianVowel(c0) || c0 == L'h' || c0 == L'y')
        initial = CLASS_VOWEL;
    else if (c0 == L'x' || c0 == L'z' || (c0 == L's' && !vowel1) || (c0 == L'g' && c1 == L'n') ||
             (c0 == L'p' && (c1 == L'n' || c1 == L's')))
        initial = CLASS_S;
    else
        initial = CLASS_CONSONANT;

    // Forms by gender M, F, N, PM, PF, PN, for each initial class.
    static const wchar_t * const s_un[3][6] = {
        { L"un", L"una", L"un", L"dei", L"delle", L"un" },
        { L"un", L"un'", L"un", L"degli", L"delle", L"un" },
        { L"uno", L"una", L"uno", L"degli", L"delle", L"uno" },
    };
    static const wchar_t * const s_il[3][6] = {
        { L"il", L"la", L"il", L"i", L"le", L"il" },
        { L"l'", L"l'", L"l'", L"gli", L"le", L"l'" },
        { L"lo", L"la", L"lo", L"gli", L"le", L"lo" },
    };
    const wchar_t * form = (hash == HASH_UN ? s_un : s_il)[initial][GenderNumberAfter(s)];
    Write(form);
    if (form[StrLen(form) - 1] == L'\'')
        DropArticle();
}

void CFixup::ApplySpanish (unsigned s, uint32_t hash) {
    if (hash == HASH_S || hash == HASH_ES) {
        if (PluralBefore(s))
            Write(hash == HASH_S ? L"s" : L"es");
        return;
    }
    if (AttributeAfter(s, HASH_U)) {
        DropArticle();
        return;
    }
    if (hash == HASH_UN && AttributeAfter(s, HASH_PROPER))
        hash = HASH_EL;
    static const wchar_t * const s_un[6] = { L"un", L"una", L"un", L"unos", L"unas", L"un" };
    static const wchar_t * const s_el[6] = { L"el", L"la", L"el", L"los", L"las", L"el" };
    Write((hash == HASH_UN ? s_un : s_el)[GenderNumberAfter(s)]);
}

void CFixup::ApplyKorean (unsigned s, uint32_t hash) {
    static const struct {
        uint32_t        hash;
        const wchar_t * forms[3];  // after a consonant, after a vowel, unknown
    } s_particles[] = {
        { HASH_PARTICLE_GWA, { L"\uACFC", L"\uC640", L"\uACFC(\uC640)" } },
        { HASH_PARTICLE_EUN, { L"\uC740", L"\uB294", L"\uC740(\uB294)" } },
        { HASH_PARTICLE_EURO, { L"\uC73C\uB85C", L"\uB85C", L"(\uC73C)\uB85C" } },
        { HASH_PARTICLE_I, { L"\uC774", L"\uAC00", L"\uC774(\uAC00)" } },
        { HASH_PARTICLE_EUL, { L"\uC744", L"\uB97C", L"\uC744(\uB97C)" } },
    };
    wchar_t  c     = LastWordChar(s);
    unsigned sound = 2;
    if (c >= 0xAC00 && c <= 0xD7A3)
        sound = (c - 0xAC00) % 28 ? 0 : 1;
    else if (c >= L'0' && c <= L'9')
        sound = StrChr(L"013678", c) ? 0 : 1;
    for (const auto & particle : s_particles) {
        if (particle.hash == hash)
            Write(particle.forms[sound]);
    }
}

void CFixup::Apply (unsigned s) {
    const TextFixupSpan &  span = m_spans[s];
    const TextFixupEntry * e    = span.fixupData;
    switch (e->hash) {
        case HASH_LBRACKET: Write(L"["); return;
        case HASH_RBRACKET: Write(L"]"); return;
        case HASH_SEP:
            if (!SeparatorSuppressed(s))
                Write(m_language >= TEXT_LANGUAGE_FRENCH && m_language <= TEXT_LANGUAGE_SPANISH ? L"." : L",");
            return;
        case HASH_FEMININE_FORM:
        case HASH_PLURAL_FORM:
        case HASH_PLURAL_FORM_PL: {
            if (e->hash == HASH_FEMININE_FORM ? !FeminineApplies() : !PluralBefore(s))
                return;
            RemoveWordBefore();
            // The argument runs from the name's quote to the closing one.
            unsigned first = (unsigned) (StrChr(m_source + span.first, L'"') - m_source) + 1;
            CopySpan({ first, span.end - 2, SPAN_TYPE_TEXT, nullptr }, first);
            return;
        }
    }
    switch (e->language) {
        case TEXT_LANGUAGE_ENGLISH: ApplyEnglish(s, e->hash); break;
        case TEXT_LANGUAGE_KOREAN: ApplyKorean(s, e->hash); break;
        case TEXT_LANGUAGE_FRENCH: ApplyFrench(s, e->hash); break;
        case TEXT_LANGUAGE_GERMAN: ApplyGerman(s, e->hash); break;
        case TEXT_LANGUAGE_ITALIAN: ApplyItalian(s, e->hash); break;
        case TEXT_LANGUAGE_SPANISH: ApplySpanish(s, e->hash); break;
        default: break;  // attributes, the boundary and null write nothing
    }
}

void CFixup::Run () {
    m_spans.ShrinkCount(0);
    Split();
    Lookup();
    for (unsigned s = 0; s < m_spans.Count(); ++s) {
        const TextFixupSpan & span  = m_spans[s];
        bool                  skip  = m_skipSpace;
        m_skipSpace                 = false;
        if (span.spanType == SPAN_TYPE_FIXUP) {
            Apply(s);
            continue;
        }
        unsigned first = span.first;
        // A dropped article takes the space after it along.
        if (skip && span.spanType == SPAN_TYPE_TEXT) {
            while (first < span.end && (m_source[first] == TERM_INTERMEDIATE || m_source[first] == CONCAT_LITERAL))
                ++first;
            if (first < span.end && m_source[first] == L' ')
                ++first;
        }
        CopySpan(span, first);
    }
    m_dest->Add(0);
    m_spans.ShrinkCount(0);
}

} // namespace

const TextFixupEntry * TextFixupFind (uint32_t hash, unsigned language, unsigned position) {
    const TextFixupEntry * entry = std::lower_bound(std::begin(s_fixups), std::end(s_fixups), hash,
                                                    [] (const TextFixupEntry & e, uint32_t h) { return e.hash < h; });
    for (; entry != std::end(s_fixups) && entry->hash == hash; ++entry) {
        bool languageMatches = entry->language == language || entry->language == FIXUP_LANGUAGE_ANY ||
                               language == FIXUP_LANGUAGE_ANY;
        bool positionMatches = entry->position == position || entry->position == FIXUP_POS_ANY ||
                               position == FIXUP_POS_ANY;
        if (languageMatches && positionMatches)
            return entry;
    }
    return nullptr;
}

void TextFixup (TArray<wchar_t> * dest, const wchar_t source[], unsigned language, unsigned option) {
    ASSERT(dest && source);
    CFixup(dest, source, language, option).Run();
}
