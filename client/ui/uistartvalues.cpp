#include "client/ui/uistartvalues.h"

const float UiStoreColorTable[UI_STORE_COLOR_VALUES] = {
    4,  16, 97, 95, 66, 22, 42, 41, 71, 4,  16, 97,
    0,  51, 153, 37, 75, 43, 0, 51, 153, 60, 25, 39, 77, 37, 26, 95, 66, 22, 37, 75, 43,
};

namespace {

const TokenEntry s_questKeywordEntries[] = { { L"{s}", UI_QUEST_KEYWORD_S }, { L"{sc}", UI_QUEST_KEYWORD_SC } };

struct QuestKeywords {
    QuestKeywords () { TokenTableBuild(&table, 2, s_questKeywordEntries); }
    TokenTable table;
};

} // namespace

const TokenTable & UiQuestKeywords () {
    static const QuestKeywords s_keywords;
    return s_keywords.table;
}
