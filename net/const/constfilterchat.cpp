// Every non-space character may begin a listed word, so a match starts at
// each one; up to 17 candidates walk the trie side by side (one more than the
// longest word), and a candidate masks the longest word it recorded when its
// walk fails. The text is normalized one character at a time as it is read:
// masking only touches characters already behind the walk, and a masked '-'
// normalizes to a space just as a space does, so no copy is needed.

#include "net/const/constfilterchat_local.h"

#include "base/rtl/error.h"

#include <iterator>

namespace {

constexpr unsigned FILTER_MATCH_STATES = 17;
constexpr wchar_t  FILTER_MASK = L'-';

// Half-width katakana U+FF66 to U+FF9F as hiragana of the same sound.
constexpr uint16_t HALF_WIDTH_KANA[] = {
    0x3092, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3083, 0x3085, 0x3087, 0x3063,
    0x309C, 0x3042, 0x3044, 0x3046, 0x3048, 0x304A, 0x304B, 0x304D, 0x304F, 0x3051,
    0x3053, 0x3055, 0x3057, 0x3059, 0x305B, 0x305D, 0x305F, 0x3061, 0x3064, 0x3066,
    0x3068, 0x306A, 0x306B, 0x306C, 0x306D, 0x306E, 0x306F, 0x3072, 0x3075, 0x3078,
    0x307B, 0x307E, 0x307F, 0x3080, 0x3081, 0x3082, 0x3084, 0x3086, 0x3088, 0x3089,
    0x308A, 0x308B, 0x308C, 0x308D, 0x308F, 0x3093, 0x309B, 0x309C,
};
static_assert(std::size(HALF_WIDTH_KANA) == 0xFF9F - 0xFF66 + 1);

// The words of the list, with their actions per level, are data delivered
// with the program; none are compiled in yet.
constexpr FilterTable s_builtInTable = { nullptr, 0, 0 };

inline bool InRange (unsigned c, unsigned low, unsigned high) {
    return c >= low && c <= high;
}

// Full-width forms, case, punctuation and the kana scripts are folded so
// that one listed form matches them all.
unsigned Normalize (wchar_t ch) {
    unsigned c = (uint16_t) ch;
    if (InRange(c, 0xFF01, 0xFF5E))
        c -= 0xFEE0;
    if (InRange(c, 'A', 'Z'))
        return c + 32;
    if (InRange(c, 0x0020, 0x002F) || InRange(c, 0x003A, 0x0040) || InRange(c, 0x005B, 0x0060)
        || InRange(c, 0x007B, 0x00BF) || InRange(c, 0x2010, 0x2670) || InRange(c, 0x3000, 0x301F)
        || InRange(c, 0xFF61, 0xFF65))
        return ' ';
    if (InRange(c, 0x30A1, 0x30F6))
        return c - 0x60;
    if (InRange(c, 0xFF66, 0xFF9F))
        return HALF_WIDTH_KANA[c - 0xFF66];
    return c;
}

struct MatchState {
    bool     active;
    bool     hasEnd;
    bool     atWordStart;
    unsigned start;
    unsigned end;
    unsigned spacesAtStart;  // spaces passed before the match began
    unsigned first;          // current child range in the trie
    unsigned count;
};

class CFilterWalk {
public:
    CFilterWalk (wchar_t text[], unsigned levelIndex, const FilterTable & table)
        : m_text(text), m_levelIndex(levelIndex), m_table(table) {}

    void Run ();

private:
    void Start (unsigned pos, bool atWordStart);
    void Feed (MatchState & state, unsigned ch, unsigned pos);
    void Finish (MatchState & state);
    const FilterRec * FindChild (const MatchState & state, unsigned ch) const;

    wchar_t *           m_text;
    unsigned            m_levelIndex;
    const FilterTable & m_table;
    MatchState          m_states[FILTER_MATCH_STATES] = {};
    unsigned            m_nextState = 0;
    unsigned            m_spaces = 0;
};

void CFilterWalk::Run () {
    bool atWordStart = true;
    for (unsigned pos = 0;; ++pos) {
        unsigned ch = m_text[pos] ? Normalize(m_text[pos]) : 0;
        if (ch == ' ') {
            atWordStart = true;
            ++m_spaces;
            continue;
        }
        if (ch)
            Start(pos, atWordStart);
        for (MatchState & state : m_states)
            if (state.active)
                Feed(state, ch, pos);
        if (!ch)
            break;
        atWordStart = false;
    }
}

void CFilterWalk::Start (unsigned pos, bool atWordStart) {
    MatchState & state = m_states[m_nextState];
    m_nextState = (m_nextState + 1) % FILTER_MATCH_STATES;
    if (state.active)
        Finish(state);
    state = { true, false, atWordStart, pos, 0, m_spaces, 0, m_table.rootCount };
}

const FilterRec * CFilterWalk::FindChild (const MatchState & state, unsigned ch) const {
    unsigned low = state.first;
    unsigned high = state.first + state.count;
    while (low < high) {
        unsigned mid = (low + high) / 2;
        unsigned midCh = m_table.nodes[mid].ch;
        if (midCh == ch)
            return &m_table.nodes[mid];
        if (midCh < ch)
            low = mid + 1;
        else
            high = mid;
    }
    return nullptr;
}

void CFilterWalk::Feed (MatchState & state, unsigned ch, unsigned pos) {
    const FilterRec * node = ch ? FindChild(state, ch) : nullptr;
    if (!node) {
        Finish(state);
        return;
    }
    state.first = node->firstChild;
    state.count = node->childCount;

    bool joined = m_spaces == state.spacesAtStart;
    bool counts;
    switch (node->level[m_levelIndex]) {
        case FILTER_ACTION_NONE:       counts = false; break;
        case FILTER_ACTION_JOINED:     counts = joined; break;
        case FILTER_ACTION_SPACED:     counts = true; break;
        case FILTER_ACTION_WORD_START: counts = joined && state.atWordStart; break;
        case FILTER_ACTION_WHOLE_WORD: {
            unsigned next = m_text[pos + 1] ? Normalize(m_text[pos + 1]) : 0;
            counts = joined && state.atWordStart && (next == ' ' || next == 0);
            break;
        }
        default:                       counts = false; break;
    }
    if (counts) {
        state.hasEnd = true;
        state.end = pos + 1;
    }
}

void CFilterWalk::Finish (MatchState & state) {
    if (state.hasEnd)
        for (unsigned i = state.start; i < state.end; ++i)
            if (Normalize(m_text[i]) != ' ')
                m_text[i] = FILTER_MASK;
    state.active = false;
}

} // namespace

const FilterTable & ConstFilterChatGetTable () {
    return s_builtInTable;
}

void ConstFilterChatWithTable (wchar_t text[], unsigned level, const FilterTable & table) {
    ASSERT(text);
    if (!level || level > CONST_FILTER_LEVELS || !table.rootCount)
        return;
    CFilterWalk(text, level - 1, table).Run();
}

void ConstFilterChat (wchar_t text[], unsigned level) {
    ConstFilterChatWithTable(text, level, s_builtInTable);
}
