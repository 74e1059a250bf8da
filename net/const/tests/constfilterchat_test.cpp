#include "net/const/constfilterchat_local.h"
#include "testing/qvtest.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Word {
    std::wstring text;
    uint8_t      actions[CONST_FILTER_LEVELS];
};

// Lays out a trie the way the program's table is stored: the children of a
// node consecutive and sorted, breadth first from the root.
class CTestTrie {
public:
    explicit CTestTrie (const std::vector<Word> & words) {
        for (const Word & word : words) {
            Node * node = &m_root;
            for (wchar_t ch : word.text) {
                std::unique_ptr<Node> & child = node->children[(uint16_t) ch];
                if (!child)
                    child = std::make_unique<Node>();
                node = child.get();
            }
            for (unsigned level = 0; level < CONST_FILTER_LEVELS; ++level)
                node->actions[level] = word.actions[level];
        }
        std::vector<const Node *> order;
        Place(m_root, order);
        for (size_t i = 0; i < order.size(); ++i)
            Place(*order[i], order);
        m_table = { m_recs.data(), (unsigned) m_recs.size(), (unsigned) m_root.children.size() };
    }

    const FilterTable & Table () const { return m_table; }

private:
    struct Node {
        std::map<uint16_t, std::unique_ptr<Node>> children;
        uint8_t  actions[CONST_FILTER_LEVELS] = {};
        unsigned index = 0;
    };

    // Appends the children of node and links node's record to them.
    void Place (const Node & node, std::vector<const Node *> & order) {
        unsigned first = (unsigned) m_recs.size();
        for (const auto & [ch, child] : node.children) {
            child->index = (unsigned) m_recs.size();
            m_recs.push_back({ ch, 0, 0, { child->actions[0], child->actions[1], child->actions[2] }, 0 });
            order.push_back(child.get());
        }
        if (&node != &m_root) {
            m_recs[node.index].firstChild = (uint16_t) first;
            m_recs[node.index].childCount = (uint16_t) node.children.size();
        }
    }

    Node                   m_root;
    std::vector<FilterRec> m_recs;
    FilterTable            m_table = {};
};

std::wstring Filter (const CTestTrie & trie, const std::wstring & text, unsigned level = 1) {
    std::vector<wchar_t> buffer(text.begin(), text.end());
    buffer.push_back(0);
    ConstFilterChatWithTable(buffer.data(), level, trie.Table());
    return buffer.data();
}

// One word per action, the same at every level, plus words that differ by
// level and words that share a prefix.
const CTestTrie & Trie () {
    static const CTestTrie trie({
        { L"cat", { FILTER_ACTION_WHOLE_WORD, FILTER_ACTION_WHOLE_WORD, FILTER_ACTION_WHOLE_WORD } },
        { L"dog", { FILTER_ACTION_SPACED, FILTER_ACTION_SPACED, FILTER_ACTION_SPACED } },
        { L"rat", { FILTER_ACTION_JOINED, FILTER_ACTION_JOINED, FILTER_ACTION_JOINED } },
        { L"bug", { FILTER_ACTION_WORD_START, FILTER_ACTION_WORD_START, FILTER_ACTION_WORD_START } },
        { L"toad", { FILTER_ACTION_NONE, FILTER_ACTION_JOINED, FILTER_ACTION_JOINED } },
        { L"frog", { FILTER_ACTION_NONE, FILTER_ACTION_NONE, FILTER_ACTION_JOINED } },
        { L"ant", { FILTER_ACTION_JOINED, FILTER_ACTION_JOINED, FILTER_ACTION_JOINED } },
        { L"anteater", { FILTER_ACTION_JOINED, FILTER_ACTION_JOINED, FILTER_ACTION_JOINED } },
        { L"\u3042\u3044", { FILTER_ACTION_JOINED, FILTER_ACTION_JOINED, FILTER_ACTION_JOINED } },
    });
    return trie;
}

} // namespace

TEST(ConstFilterChat, ActionsMaskWordsWhereTheyCount) {
    const struct {
        const wchar_t * text;
        const wchar_t * filtered;
    } cases[] = {
        // Whole word: alone or between spaces, not inside a longer word, not spaced.
        { L"cat", L"---" },
        { L"a cat here", L"a --- here" },
        { L"cat.", L"---." },
        { L"concatenate", L"concatenate" },
        { L"cats", L"cats" },
        { L"c a t", L"c a t" },
        // Spaced: also with spaces between the letters, which stay.
        { L"dog", L"---" },
        { L"d o g", L"- - -" },
        { L"d.o-g", L"-.---" },
        { L"hotdogs", L"hot---s" },
        // Joined: anywhere, but not spaced.
        { L"pirate", L"pi---e" },
        { L"r at", L"r at" },
        // Word start: at the start of a word, also inside a longer one's start.
        { L"bugs", L"---s" },
        { L"debug", L"debug" },
        { L"b ug", L"b ug" },
        // The longest word that ends before the walk fails.
        { L"anteater", L"--------" },
        { L"anteat", L"---eat" },
        { L"", L"" },
    };
    for (const auto & c : cases)
        EXPECT_EQ(Filter(Trie(), c.text), c.filtered) << std::wstring(c.text);
}

TEST(ConstFilterChat, FoldedFormsMatch) {
    EXPECT_EQ(Filter(Trie(), L"CAT"), L"---");
    EXPECT_EQ(Filter(Trie(), L"\uFF23\uFF41\uFF54"), L"---");   // full-width
    EXPECT_EQ(Filter(Trie(), L"x \uFF24\uFF4F\uFF27!"), L"x ---!");
    EXPECT_EQ(Filter(Trie(), L"\u3042\u3044"), L"--");
    EXPECT_EQ(Filter(Trie(), L"\u30A2\u30A4"), L"--");           // katakana
    EXPECT_EQ(Filter(Trie(), L"\uFF71\uFF72"), L"--");           // half-width katakana
    EXPECT_EQ(Filter(Trie(), L"\u3042\u3000\u3044"), L"\u3042\u3000\u3044");
}

TEST(ConstFilterChat, LevelsChooseTheActions) {
    EXPECT_EQ(Filter(Trie(), L"toad frog", 1), L"toad frog");
    EXPECT_EQ(Filter(Trie(), L"toad frog", 2), L"---- frog");
    EXPECT_EQ(Filter(Trie(), L"toad frog", 3), L"---- ----");
    EXPECT_EQ(Filter(Trie(), L"cat dog", 0), L"cat dog");
    EXPECT_EQ(Filter(Trie(), L"cat dog", 4), L"cat dog");
}

TEST(ConstFilterChat, OverlappingAndRepeatedMatches) {
    EXPECT_EQ(Filter(Trie(), L"ratrat"), L"------");
    EXPECT_EQ(Filter(Trie(), L"dogcat dog"), L"---cat ---");
    // More starts than the ring has slots: every one still counts.
    std::wstring many;
    std::wstring masked;
    for (int i = 0; i < 12; ++i) {
        many += L"rat";
        masked += L"---";
    }
    EXPECT_EQ(Filter(Trie(), many), masked);
}
