// The quest log's reads of the character client. The client's challenge
// record keeps the category and the name as its first two texts, and the
// details (description, objectives, origin, map) as its description record;
// the mission objectives are its quest entries.

#include "client/ui/game/quest/quest_local.h"

#include "base/rtl/log.h"
#include "client/char/charquest.h"
#include "client/const/constmission.h"

bool QuestChallengeHeld (uint32_t code) {
    unsigned cursor = 0;
    for (uint32_t id; (id = CharCliEnumChallenges(&cursor)) != CHAR_CHALLENGE_NONE;)
        if (id == code)
            return true;
    return false;
}

QuestChallengeInfo QuestGetChallengeInfo (uint32_t code) {
    CharCliChallengeInfo info = {};
    CharCliGetChallengeInfo(code, &info);
    return { info.name, info.description, info.flags };
}

bool QuestGetChallengeDetails (uint32_t code, QuestChallengeDetails * out) {
    CharCliChallengeDescription details = {};
    if (!CharCliGetChallengeDescription(code, &details))
        return false;
    *out = { details.descriptionA, details.descriptionB, details.summary, details.value };
    return true;
}

bool QuestHasObjectives () {
    unsigned cursor = 0;
    return CharCliEnumQuestEntries(&cursor) != 0xFFFFFFFF;
}

CodedText QuestMapName (uint32_t missionId) {
    if (missionId == MISSIONS)
        return nullptr;
    if (missionId > MISSIONS) {
        LogPrintf(LOG_ERROR, "Quest log: map %u unknown, no name", missionId);
        return nullptr;
    }
    return TextEncode(ConstMissionGetClientData(missionId).nameTextId);
}

uint32_t QuestEntryCode (const QuestTag & tag) {
    switch (tag.questType) {
        case QUEST_TYPE_MISSION:
            return 0;
        case QUEST_TYPE_CHALLENGE:
            UI_ASSERT_NAMED(QuestCodeListable(tag.challengeCode),
                            "questTag.challengeCode < (ITEM_CODE_CHALLENGE_TERM - ITEM_CODE_CHALLENGE_FIRST)");
            return ITEM_CODE_CHALLENGE_FIRST + tag.challengeCode;
    }
    UI_ASSERT_NAMED(false, "No valid case for switch variable 'questTag.questType'");
    return 0;
}

bool QuestCodeListable (uint32_t code) {
    return code < ITEM_CODE_CHALLENGE_TERM - ITEM_CODE_CHALLENGE_FIRST;
}

const QuestTag & QuestNotifiedTag (const FrameNotifyMsg & notify) {
    UI_ASSERT_NAMED(notify.param, "questTag");
    return *(const QuestTag *) notify.param;
}

const QuestTag & QuestCreateTag (void * createMsg) {
    const QuestTag * tag = *(const QuestTag **) createMsg;
    UI_ASSERT_NAMED(tag, "questTag");
    return *tag;
}
