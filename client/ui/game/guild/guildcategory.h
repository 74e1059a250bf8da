#pragma once
// What the roster and the alliance page share: a scrolling list of
// collapsible categories, each a header over its lines, where one line of
// all the categories is selected at a time.
//
// A category tells its list of its lines with its own notifications:
// CTL_FRAMELIST_ITEM_NOTIFY_SELECT asks the list to select the category
// (the list then clears the other categories' selections through
// CTL_FRAMELIST_ITEM_MSG_DESELECTED), GUILD_CATEGORY_NOTIFY_SELECTED names
// the selected line's code, GUILD_CATEGORY_NOTIFY_DOUBLE_CLICK passes a line's
// double click on. The list tells its parent with GUILD_LIST_NOTIFY_*.

#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/guild/guild.h"
#include "client/ui/game/guild/guildlocal.h"
#include "engine/controls/ctlframelist.h"
#include "engine/text/text.h"

#include <cstdint>

enum : unsigned {
    GUILD_LIST_NOTIFY_DOUBLE_CLICK     = FRAME_NOTIFY_EX,      // value 0
    GUILD_LIST_NOTIFY_SELECTED         = FRAME_NOTIFY_EX + 1,  // value: the selected code, 0 for none
    GUILD_CATEGORY_NOTIFY_DOUBLE_CLICK = FRAME_NOTIFY_EX + 2,  // value 0
    GUILD_CATEGORY_NOTIFY_SELECTED     = FRAME_NOTIFY_EX + 3,  // value: the line's code
};

// The categories' messages the list sends, by the kind of category.
struct GuildCategoryMsgs {
    unsigned isEmpty;      // reply: uint32_t
    unsigned remove;       // value: the line's code; reply: uint32_t removed
    unsigned selectFirst;  // reply: FrameChildCode, 0 when empty (0: lines coded from 1 only)
};

class GuildCategoryList : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;

protected:
    explicit GuildCategoryList (const GuildCategoryMsgs & msgs) : m_msgs(msgs) {}

    FrameId List () const;
    // The category of that code, made when asked with its procedure (create
    // param: the code) and placed by its sort key.
    FrameId Category (FrameChildCode code, FrameProc proc, unsigned sortKey);
    FrameId Category (FrameChildCode code) const { return CtlFrameListGetItemFrameId(List(), code); }
    void    SendAll (unsigned msgId, void * msg) const;
    // Removes the line from whichever category holds it; the category goes
    // when it empties, unless keep says it stays. False when none held it.
    bool    RemoveLine (FrameChildCode line, bool (*keep)(FrameChildCode category, uint32_t flags));
    void    RemoveIfEmpty (FrameChildCode code);
    void    RemoveAll ();
    // Selects the first line of the first opened category that has one; its
    // code, 0 for none.
    FrameChildCode SelectFirst ();

    uint32_t m_selected = 0;  // the selected line's code
    uint32_t m_flags    = 0;  // bit 0: management mode

private:
    GuildCategoryMsgs m_msgs;
};

// A category: the header (child GUILD_CATEGORY_CHILD_HEADER) over the
// information text, the invite edit and the lines, with the children codes
// of guildlocal.h. Its collapsed state is a bit of the guild context.
class GuildCategory : public UiCtlInstance {
public:
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;

protected:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId List () const { return Child(GUILD_CATEGORY_CHILD_LIST); }
    // The header and the line list sorted by sortAfter; collapsed by the
    // code's bit of that context field.
    void    Create (uint32_t code, uint32_t GuildContext::*collapsed, CtlFrameListSortFunc sortAfter);
    // After the extras: the collapsed state hides what opened shows.
    void    ApplyCollapsed ();
    void    SetTitle (CodedText title);
    // The information text (0 for none) and the invite edit of that kind
    // (none when inviteKind is GUILD_INVITATION_KINDS).
    void    SetExtras (unsigned infoTextId, uint32_t inviteKind);
    FrameChildCode SelectFirst ();

    uint32_t GuildContext::*m_collapsed = nullptr;
    uint32_t                m_code      = 0;

private:
    void Column (MathRect * rect, MathVec2 * occupied) const;
    void Open (bool opened);
};

// A line's text in the lines' font effect.
FrameId GuildLineTextCreate (FrameId parent, uint32_t styles, FrameChildCode code, const wchar_t name[]);
