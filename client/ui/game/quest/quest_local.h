#pragma once
// What the quest log's pieces tell each other: the tag that names an entry,
// the messages and notifications between the log, its list, the groups, the
// entries, the pages and the task lines, and the reads of the character
// client's quest data they share.

#include "client/ui/controls/uictlinstance.h"
#include "engine/frame/frame.h"
#include "engine/frame/frdraw.h"
#include "engine/text/text.h"

#include <cstdint>

enum : uint32_t {
    QUEST_TYPE_CHALLENGE = 0,
    QUEST_TYPE_MISSION   = 1,
    QUEST_TYPE_NONE      = 2,
};

constexpr uint32_t QUEST_CODE_NONE = 0xFFFFFFFF;

// An entry of the log: a challenge by id, the mission entry, or nothing.
struct QuestTag {
    uint32_t questType;
    uint32_t challengeCode;
    bool operator== (const QuestTag &) const = default;
};

constexpr QuestTag QUEST_TAG_NONE    = { QUEST_TYPE_NONE, QUEST_CODE_NONE };
constexpr QuestTag QUEST_TAG_MISSION = { QUEST_TYPE_MISSION, QUEST_CODE_NONE };

// Challenge flags from the server that the log reads.
enum : uint32_t {
    QUEST_FLAG_ALT_NAME        = 0x02,
    QUEST_FLAG_GUIDE           = 0x04,
    QUEST_FLAG_NO_ABANDON      = 0x08,
    QUEST_FLAG_LOCAL           = 0x10,
    QUEST_FLAG_PRIMARY_GROUP   = 0x20,
    QUEST_FLAG_SECONDARY_GROUP = 0x40,
};

// A mission objective with this flag shows a bullet.
constexpr uint32_t QUEST_OBJECTIVE_FLAG_BULLET = 0x01;

// Entry codes inside a group: 0 the mission entry, challenges from here.
constexpr uint32_t ITEM_CODE_CHALLENGE_FIRST = 0x80000000;
constexpr uint32_t ITEM_CODE_CHALLENGE_TERM  = 0xFFFFFFFF;

// The empty text: what stands in for a name or description the server left empty.
constexpr unsigned QUEST_TEXT_EMPTY = 1;

constexpr Argb QUEST_COLOR_NORMAL  = 0xFFF0F0F0;
constexpr Argb QUEST_COLOR_HEADING = 0xFFFFEAB8;
constexpr Argb QUEST_COLOR_DONE    = 0xFFA0A0A0;

// The list (through the list view).
enum : unsigned {
    QUEST_LIST_MSG_ADD      = 70,  // const QuestTag *
    QUEST_LIST_MSG_SELECTED = 71,  // reply: QuestTag
    QUEST_LIST_MSG_REMOVE   = 72,  // const QuestTag *
    QUEST_LIST_MSG_SELECT   = 73,  // const QuestTag *
};
// Notifications of the list, param: const QuestTag *.
enum : unsigned {
    QUEST_LIST_NOTIFY_LOST     = 6,
    QUEST_LIST_NOTIFY_SELECTED = 7,
};

// A group; 70 and 71 are the selection subclass's deselected and selected.
enum : unsigned {
    QUEST_GROUP_MSG_DESELECTED = 70,
    QUEST_GROUP_MSG_SELECTED   = 71,
    QUEST_GROUP_MSG_ADD        = 72,  // const QuestTag *
    QUEST_GROUP_MSG_IS_EMPTY   = 73,  // reply: uint32_t
    QUEST_GROUP_MSG_GET_NAME   = 74,  // reply: TArray<wchar_t>, the decoded name
    QUEST_GROUP_MSG_SELECTED_TAG = 75,  // reply: QuestTag
    QUEST_GROUP_MSG_SORT_CODE  = 76,  // reply: uint32_t
    QUEST_GROUP_MSG_REMOVE     = 77,  // const QuestTag *
    QUEST_GROUP_MSG_SELECT     = 78,  // const QuestTag *
};
// Notifications of a group: 7 asks the selection subclass to select it.
enum : unsigned {
    QUEST_GROUP_NOTIFY_SELECT_ME = 7,
    QUEST_GROUP_NOTIFY_LOST      = 8,   // param: const QuestTag *
    QUEST_GROUP_NOTIFY_SELECTED  = 9,   // param: const QuestTag *
    QUEST_GROUP_NOTIFY_RESORT    = 10,  // its name was decoded
};

struct QuestGroupCreate {
    const wchar_t * name;  // coded
    uint32_t        sortCode;
};

// Entries; the base answers 70 to 73 and 75, the classes above it 74, 76, 77.
enum : unsigned {
    QUEST_ENTRY_MSG_DESELECTED   = 70,
    QUEST_ENTRY_MSG_SELECTED     = 71,
    QUEST_ENTRY_MSG_IS_GUIDE     = 72,  // reply: uint32_t
    QUEST_ENTRY_MSG_GET_NAME     = 73,  // reply: TArray<wchar_t>, the decoded name
    QUEST_ENTRY_MSG_GET_TAG      = 74,  // reply: QuestTag
    QUEST_ENTRY_MSG_REFRESH      = 75,
    QUEST_ENTRY_MSG_CODED_NAME   = 76,  // reply: CodedText
    QUEST_ENTRY_MSG_GUIDE_FLAG   = 77,  // reply: uint32_t
};
enum : unsigned {
    QUEST_ENTRY_NOTIFY_SELECT_ME = 7,
    QUEST_ENTRY_NOTIFY_RESORT    = 8,  // its name was decoded
};

// Pages answer their tag; a view without a page leaves the reply alone.
constexpr unsigned QUEST_PAGE_MSG_GET_TAG = 70;  // reply: QuestTag

// Task lines.
enum : unsigned {
    QUEST_TASK_MSG_SET_DONE = 70,  // value: the done flag
    QUEST_TASK_MSG_SET_TEXT = 71,  // coded text, not empty
};
constexpr uint32_t QUEST_TASK_STYLE_NO_BULLET = 0x1000;

struct QuestTaskParam {
    const wchar_t * codedText;
    uint32_t        done;
};

enum : FrameChildCode {
    QUEST_TASK_CHILD_BULLET = 0,
    QUEST_TASK_CHILD_TEXT   = 1,
};

enum : FrameChildCode {
    QUEST_CHALLENGE_PAGE_CHILD_TASKS       = 0,
    QUEST_CHALLENGE_PAGE_CHILD_DESCRIPTION = 1,
    QUEST_CHALLENGE_PAGE_CHILD_LOCATION    = 2,
};

enum : FrameChildCode {
    QUEST_ENTRY_CHILD_SELECTION = 0,
    QUEST_ENTRY_CHILD_NAME      = 1,
};

enum : FrameChildCode {
    QUEST_GROUP_CHILD_HEADER  = 0,
    QUEST_GROUP_CHILD_ENTRIES = 1,
};

constexpr FrameChildCode QUEST_LIST_CHILD_GROUPS = 0;

// A window laid out top to bottom by one pass that places its children in
// the margins, or only measures them: the height it used.
class QuestLaidOut : public UiCtlInstance {
public:
    void OnResize (void * msg) override {
        const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
        Layout({ 0, 0, size.x, size.y }, false);
    }
    void OnMeasure (void * msg) override {
        const auto & measure = *(const FrameMsgMeasure *) msg;
        *measure.answer      = { measure.availableWidth,
                                 Layout({ 0, 0, measure.availableWidth, measure.availableHeight }, true) };
    }

protected:
    ~QuestLaidOut () = default;
    virtual float Layout (MathRect margins, bool measuring) = 0;
};

// The character client's challenge record as the log reads it: a category
// (may be empty) and a name, both coded.
struct QuestChallengeInfo {
    const wchar_t * category;
    const wchar_t * name;
    uint32_t        flags;
};

// The details the server sends on request; mission 877 is none.
struct QuestChallengeDetails {
    const wchar_t * description;
    const wchar_t * objectives;
    const wchar_t * origin;
    uint32_t        missionId;
};

// Whether the character client holds the challenge.
bool     QuestChallengeHeld (uint32_t code);
// The challenge must be held.
QuestChallengeInfo QuestGetChallengeInfo (uint32_t code);
// False until the details arrived.
bool     QuestGetChallengeDetails (uint32_t code, QuestChallengeDetails * out);
// Whether the mission has objectives.
bool     QuestHasObjectives ();
// The coded name of a map, or null for none or a map the rules do not know.
CodedText QuestMapName (uint32_t missionId);

// Item code of the tag inside its group.
uint32_t QuestEntryCode (const QuestTag & tag);
// True for a challenge id the entry codes can carry.
bool     QuestCodeListable (uint32_t code);

// The tag that rides in a notification's param.
const QuestTag & QuestNotifiedTag (const FrameNotifyMsg & notify);
// The tag a page was created with.
const QuestTag & QuestCreateTag (void * createMsg);

int QuestListProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int QuestEntryGroupProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int QuestEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int QuestChallengeEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int QuestMissionEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int QuestChallengePageProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int QuestMissionPageProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int QuestTaskProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The drop button for the selected entry: hidden but for a challenge not of
// the current map; enabled in an outpost for a quest that may be dropped,
// else disabled with the tooltip that says why.
struct QuestDropState {
    bool     shown;
    bool     enabled;
    unsigned tipTextId;  // 0: no tooltip
};
QuestDropState QuestDropStateOf (const QuestTag & selected, uint32_t flags, unsigned map);

// The task lines of a decoded objectives text, added to the list (emptied
// first): each "{s}" or "{sc}" marker (any case) starts an open or a done
// line; text before the first marker is an open line.
void QuestTaskSplit (FrameId list, const wchar_t decoded[]);
