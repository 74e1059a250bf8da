#pragma once
// The character info panel of the character-select page: lines about the
// selected character (name, chapter or PvP status, level, professions, last
// location) from its summary in the account's character list. The create
// parameter is the first character's name (const wchar_t *, may be null).
// The page asks it about the shown character with the messages below, each
// answered in a uint32_t reply.

#include "client/ui/char/uichar.h"
#include "client/ui/controls/uictlinstance.h"

enum : unsigned {
    UI_CHAR_INFO_MSG_CHAPTER          = FRAME_MSG_EX,      // UI_CHAR_INFO_CHAPTER_UNKNOWN without a valid summary
    UI_CHAR_INFO_MSG_IS_PVP           = FRAME_MSG_EX + 1,
    UI_CHAR_INFO_MSG_PROF_PRIMARY     = FRAME_MSG_EX + 2,  // UI_CHAR_INFO_PROFESSION_NONE: none
    UI_CHAR_INFO_MSG_PROF_SECONDARY   = FRAME_MSG_EX + 3,
    UI_CHAR_INFO_MSG_SUMMARY_IS_VALID = FRAME_MSG_EX + 4,
    UI_CHAR_INFO_MSG_SHOW             = FRAME_MSG_EX + 5,  // msg: the character's name
};

constexpr uint32_t UI_CHAR_INFO_CHAPTER_UNKNOWN = 0xFFFFFFFF;
constexpr uint32_t UI_CHAR_INFO_PROFESSION_NONE = 11;

// The page's child code of the panel.
constexpr FrameChildCode UI_CHAR_CHILD_INFO = 14;

enum : FrameChildCode {
    UI_CHAR_INFO_CHILD_CHAPTER     = 0,
    UI_CHAR_INFO_CHILD_LEVEL       = 1,
    UI_CHAR_INFO_CHILD_LOCATION    = 2,
    UI_CHAR_INFO_CHILD_NAME        = 3,
    UI_CHAR_INFO_CHILD_PROFESSIONS = 4,
    UI_CHAR_INFO_CHILD_INVALID     = 5,  // shown only for a summary that does not parse
    UI_CHAR_INFO_CHILD_KIND        = 6,
};

// infoFlags bits.
enum : uint32_t {
    UI_CHAR_INFO_PVP     = 0x1,
    UI_CHAR_INFO_VALID   = 0x2,
    UI_CHAR_INFO_COSTUME = 0x4,
};

class UiCharInfo : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

    wchar_t  m_characterName[UI_CHAR_NAME_CHARS] = {};
    uint32_t chapter       = UI_CHAR_INFO_CHAPTER_UNKNOWN;
    uint32_t infoFlags     = 0;
    uint32_t profPrimary   = UI_CHAR_INFO_PROFESSION_NONE;
    uint32_t profSecondary = UI_CHAR_INFO_PROFESSION_NONE;

private:
    void Show (const wchar_t name[]);
    void SetLine (FrameChildCode code, const wchar_t coded[]);
    // Placing and measuring share the steps; with measured the children are
    // only measured.
    void Layout (const MathVec2 & size, MathVec2 * measured) const;
};

inline int UiCharInfoProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<UiCharInfo>(hdr, msg, reply);
}
