#pragma once
// What the template dialogs share: their buttons, the folder button that
// stands in for the action button while a folder is selected, the warning
// laid over a dialog whose hero left, the build of an equipment list, and
// the chat line of a result.

#include "client/account/accttemplate.h"
#include "client/ui/game/template/tmpllist.h"
#include "engine/text/text.h"

constexpr uint32_t TEMPLATES_DLG_BUTTON_STYLES = 0x20100;
constexpr uint32_t TEMPLATES_DLG_EDIT_STYLES   = 0x20100;
constexpr uint32_t TEMPLATES_DLG_PLACE_BUTTON  = 0x89;
constexpr uint32_t TEMPLATES_DLG_PLACE_RELOAD  = 0x85;
constexpr uint32_t TEMPLATES_DLG_PLACE_FILL    = 0x60;
constexpr float    TEMPLATES_DLG_BUTTON_WIDTH  = 100;
constexpr float    TEMPLATES_DLG_LIST_HEIGHT   = 120;
// The width a summary is measured at for a default height: at no width at
// all its lines would wrap a character at a time.
constexpr float    TEMPLATES_DLG_MEASURE_WIDTH = 370;
constexpr unsigned TEMPLATES_DLG_NAME_CHARS    = 260;

enum : unsigned {
    TEMPLATES_TEXT_BACK      = 27,
    TEMPLATES_TEXT_CLOSE     = 24,
    TEMPLATES_TEXT_NOTHING   = 3,
    TEMPLATES_TEXT_LITERAL   = 8,
    TEMPLATES_TEXT_LOAD      = 50491,
    TEMPLATES_TEXT_SAVE      = 50492,
    TEMPLATES_TEXT_NAME      = 50801,
    TEMPLATES_TEXT_OPEN_DIR  = 59775,
    TEMPLATES_TEXT_RELOAD    = 59046,
    TEMPLATES_TEXT_OF_EQUIP  = 58903,
    TEMPLATES_TEXT_OF_SKILLS = 58904,
};

// The chat channel of every template result.
constexpr uint32_t TEMPLATES_CHAT_CHANNEL = 10;

FrameId TemplatesDialogButton (FrameId parent, FrameChildCode code, unsigned textId, const wchar_t name[]);
// The list's selection; {0, 1} when nothing is selected.
TemplateListSelectMsg TemplatesDialogSelection (FrameId list);
// A folder or ".." selected: the action button hides and the folder button
// shows, labelled for the selection; true. Otherwise the other way round.
bool TemplatesDialogShowFolderButton (FrameId actionButton, FrameId folderButton, const TemplateListSelectMsg & select);
// The red line over a dialog whose hero left: text with parameter 10 = name.
void TemplatesDialogWarn (FrameId dialog, FrameChildCode code, unsigned textId, CodedText name);
// Over the middle of the dialog, when there is one.
void TemplatesDialogPlaceWarning (FrameId warning, MathVec2 clientSize);
// The title of a build of an agent, by type.
CodedText TemplatesDialogAgentTitle (unsigned templateType, CodedText agentName);
// The close button, the shown one of the action and folder buttons and the
// reload button along the bottom; the margins lose their height and gap more.
void TemplatesDialogPlaceButtons (FrameId close, FrameId action, FrameId folder, FrameId reload, float gap,
                                  MathRect * margins);
float TemplatesDialogButtonHeight (FrameId button);

// Asks the server for the agent's equipment list; an agent whose inventory
// has not arrived gets none, with a log line, and its build never loads.
void TemplatesRequestEquipSpec (uint32_t agentId);
// The equipment an agent's list holds, without the slots no template keeps;
// false (with a log line) when the inventory has no valid list.
bool TemplatesEquipFromSpec (uint32_t inventoryId, AccountTemplateDataEquip * equip);

void TemplatesPostResult (CodedText text);

// A copy of a text that outlives the encoder's buffers; null copies as "".
void TemplatesDialogCopy (TArray<wchar_t> * copy, const wchar_t text[]);
