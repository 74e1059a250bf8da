// The equipment view of the template summary: per piece its PvP item over
// its upgrades, and the profession the armour needs.

#include "client/ui/game/template/tmplsummary_local.h"

#include <cstring>

#include "base/rtl/mem.h"
#include "client/account/accttemplate.h"
#include "client/char/charcli.h"
#include "client/ui/game/controls/gmctlitemimage.h"
#include "client/ui/game/template/tmplhelpers.h"
#include "engine/controls/ctltextml.h"

namespace {

constexpr FrameChildCode TMPL_EQUIP_CHILD_PROFESSION = 0;
constexpr FrameChildCode TMPL_EQUIP_UPGRADE_CODES[TEMPLATE_UPGRADES] = { 11, 21, 31 };
constexpr uint32_t       TMPL_EQUIP_TEXT_STYLES      = 0x300;
constexpr uint32_t       TMPL_EQUIP_ANY_PROFESSION   = 11;
constexpr float          TMPL_EQUIP_CELL             = 36;
constexpr float          TMPL_EQUIP_COLUMN_STEP      = 29.25f;
constexpr float          TMPL_EQUIP_GAP              = 2;
constexpr uint32_t       TMPL_EQUIP_PLACE            = 0x114;
// Slots 7 and 8 are not shown.
constexpr unsigned       TMPL_EQUIP_HIDDEN_SLOT_A    = 7;
constexpr unsigned       TMPL_EQUIP_HIDDEN_SLOT_B    = 8;

FrameChildCode TemplatesItemCode (unsigned position) {
    return (FrameChildCode) (position + 1);
}

FrameChildCode TemplatesUpgradeCode (unsigned position, unsigned upgrade) {
    return (FrameChildCode) (position + TMPL_EQUIP_UPGRADE_CODES[upgrade]);
}

class TemplatesSummaryEquip final : public TemplatesSummaryView<AccountTemplateDataEquip> {
public:
    void OnCreate (void *) override {
        FrameCreate(m_frameId, TMPL_EQUIP_TEXT_STYLES, TMPL_EQUIP_CHILD_PROFESSION, CtlTextMlProc, nullptr,
                    L"Profession");
        const MathVec2 cell = { TMPL_EQUIP_CELL, TMPL_EQUIP_CELL };
        for (unsigned i = 0; i < TEMPLATE_ITEMS; ++i) {
            MakeImage(TemplatesItemCode(i), cell);
            for (unsigned u = 0; u < TEMPLATE_UPGRADES; ++u)
                MakeImage(TemplatesUpgradeCode(i, u), cell);
        }
    }
private:
    void MakeImage (FrameChildCode code, const MathVec2 & cell) {
        const GmCtlItemImageCreate create = { 0, 0, 0, GM_CTL_ITEM_PVP_ITEM };
        const FrameId image = FrameCreate(m_frameId, FRAME_STYLE_HIDDEN | 0x300, code, GmCtlItemImageProc,
                                          (void *) &create, nullptr);
        FrameSendMsg(image, GM_CTL_ITEM_IMAGE_MSG_SET_SIZE, (void *) &cell, nullptr);
    }
    void Show (FrameChildCode code, bool show) { FrameShow(FrameGetChild(m_frameId, code), show); }
    void ShowItem (FrameChildCode code, uint32_t variant, uint32_t id, uint32_t type) {
        const GmCtlItemImageItem item = { variant, id, type };
        const FrameId            image = FrameGetChild(m_frameId, code);
        FrameSendMsg(image, GM_CTL_ITEM_IMAGE_MSG_SET_ITEM, (void *) &item, nullptr);
        FrameShow(image, true);
    }

    void Recheck () override {
        const uint32_t agent      = m_targetAgentId ? m_targetAgentId : CharCliAgentGetControlled();
        uint32_t       flags      = 0;
        uint32_t       profession = TMPL_EQUIP_ANY_PROFESSION;
        if (agent) {
            const bool canApply = TemplatesEquipmentCanApply(agent, m_data, &flags, &profession);
            UI_ASSERT_NAMED(!(canApply && flags), "!(canApply && canApplyErrorFlags)");
        }
        const FrameId   line = FrameGetChild(m_frameId, TMPL_EQUIP_CHILD_PROFESSION);
        const CodedText name = TemplatesProfessionText(profession);
        FrameShow(line, name != nullptr);
        if (name)
            CtlTextMlSetCodedText(line, (flags & TEMPLATE_APPLY_ERROR_PROFESSION) ? TemplatesSummaryWarningText(name)
                                                                                   : name);
    }

    // Ids outside the tables are left out: the data may come from a code.
    void SetData (const AccountTemplateDataEquip & data) override {
        if (!memcmp(&data, &m_data, sizeof(data)))
            return;
        m_data = data;
        Recheck();
        const unsigned count = m_data.itemCount < TEMPLATE_ITEMS ? m_data.itemCount : TEMPLATE_ITEMS;
        for (unsigned i = 0; i < TEMPLATE_ITEMS; ++i) {
            const AccountTemplateItem & item = m_data.item[i];
            if (i < count && (item.slot == TMPL_EQUIP_HIDDEN_SLOT_A || item.slot == TMPL_EQUIP_HIDDEN_SLOT_B))
                continue;
            const bool shown = i < count && item.pvpItem && item.pvpItem < TEMPLATE_PVP_ITEMS;
            if (shown)
                ShowItem(TemplatesItemCode(i), item.color < TEMPLATE_COLORS ? item.color : 0, item.pvpItem,
                         GM_CTL_ITEM_PVP_ITEM);
            else
                Show(TemplatesItemCode(i), false);
            for (unsigned u = 0; u < TEMPLATE_UPGRADES; ++u) {
                if (shown && u < item.upgradeCount && item.upgrade[u] < TEMPLATE_PVP_UNLOCKS)
                    ShowItem(TemplatesUpgradeCode(i, u), 0, item.upgrade[u], GM_CTL_ITEM_PVP_UNLOCK);
                else
                    Show(TemplatesUpgradeCode(i, u), false);
            }
        }
        FrameInvalidateLayout(m_frameId);
    }

    // The profession line over one column of images per shown piece.
    void Place (MathRect margins, MathVec2 * occupied) override {
        const FrameId line = FrameGetChild(m_frameId, TMPL_EQUIP_CHILD_PROFESSION);
        float         textHeight = 0;
        if (FrameIsShown(line)) {
            textHeight = FrameMeasure(line, { margins.x1 - margins.x0, 0 }).y + TMPL_EQUIP_GAP;
            if (!occupied)
                FramePlaceInMargins(line, TMPL_EQUIP_PLACE, &margins, nullptr);
            FrameMarginsShrink(TMPL_EQUIP_GAP, FRAME_EDGE_TOP, &margins);
        }
        unsigned columns = 0;
        unsigned tallest = 0;
        for (unsigned i = 0; i < TEMPLATE_ITEMS; ++i) {
            if (!FrameIsShown(FrameGetChild(m_frameId, TemplatesItemCode(i))))
                continue;
            MathRect column = margins;
            column.x0       = margins.x0 + TMPL_EQUIP_COLUMN_STEP * (float) columns;
            column.x1       = column.x0 + TMPL_EQUIP_CELL;
            unsigned cells  = 0;
            for (FrameChildCode code : { TemplatesItemCode(i), TemplatesUpgradeCode(i, 0), TemplatesUpgradeCode(i, 1),
                                         TemplatesUpgradeCode(i, 2) }) {
                const FrameId image = FrameGetChild(m_frameId, code);
                if (!FrameIsShown(image))
                    continue;
                if (!occupied)
                    FramePlaceInMargins(image, TMPL_EQUIP_PLACE, &column, nullptr);
                ++cells;
            }
            tallest = cells > tallest ? cells : tallest;
            ++columns;
        }
        if (occupied)
            *occupied = { TMPL_EQUIP_CELL * (float) columns, TMPL_EQUIP_CELL * (float) tallest + textHeight };
    }

    AccountTemplateDataEquip m_data = {};
};

} // namespace

int TemplatesSummaryEquipProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<TemplatesSummaryEquip>(hdr, msg, reply);
}
