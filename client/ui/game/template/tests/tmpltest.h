#pragma once
// The template windows' bench: the game windows' bench (the own player 3
// controls agent 9 in an outpost) with hero 4 activated as agent 50 carrying
// inventory 8, professions given by the server's message 182, and the rule
// rows of our own: PvP item 1 needs profession 5, unlock 199 profession 6,
// every other item and unlock any (11); skill 3427 stands for 3428 on a bar.

#include "client/account/acctcli.h"
#include "client/char/chcli_local.h"
#include "client/char/chcliattrib_local.h"
#include "client/item/itcli.h"
#include "client/mission/mscli_local.h"
#include "client/ui/game/template/tmplhelpers.h"
#include "client/ui/game/tests/state/gmwindowtest.h"

#include "base/os/install.h"
#include "engine/gr/tests/grddirec.h"
#include "testing/qvtest.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class TemplateFixture : public GmWindowFixture {
protected:
    static constexpr uint32_t HERO_AGENT     = 50;
    static constexpr uint32_t HERO_INVENTORY = 8;
    static constexpr uint32_t OWN_INVENTORY  = 1;
    static constexpr uint32_t PVP_ITEM_PROF5 = 1;
    static constexpr uint32_t PVP_ITEM_ANY   = 2;
    static constexpr uint32_t UNLOCK_PROF6   = 199;
    static constexpr uint32_t UNLOCK_ANY     = 5;
    static constexpr uint32_t SKILL_PROF4    = 83;   // attribute 6
    static constexpr uint32_t SKILL_PROF6    = 180;  // attribute 12
    static constexpr uint32_t ATTRIB_PROF4   = 6;
    static constexpr uint32_t ATTRIB_PROF6   = 12;

    void SetUp () override {
        GmWindowFixture::SetUp();
        ASSERT_TRUE(Receive({ 114, 4, 20, 1, 2, 5, 6, 7, 0 }));
        ASSERT_TRUE(Receive({ 113, 4, HERO_AGENT, HERO_INVENTORY, 1 }));
        // Every test keeps its templates in a folder of its own.
        m_data = std::filesystem::path(TestDataDir()) /
                 ("tmpl_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::error_code ignored;
        std::filesystem::remove_all(m_data, ignored);
        std::filesystem::create_directories(m_data);
        InstallSetUserDataPath(m_data.wstring().c_str());
    }
    void TearDown () override {
        FrameDestroyChildren(m_root);
        if (m_device) {
            GrDeviceSendCommands(m_device);
            HandleClose(m_device);
        }
        InstallSetUserDataPath(nullptr);
        GmWindowFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(m_data, ignored);
    }

    // A skill template saved by the account client; its id.
    uint32_t SaveSkills (const wchar_t name[], const AccountTemplateDataSkill & data) {
        unsigned error = 0;
        EXPECT_TRUE(AccountCliTemplateSaveSkill(ACCOUNT_TEMPLATE_STORE_LOCAL, name, data, &error)) << error;
        return FindTemplate(name);
    }
    // The file of a skill template, by its name below the type's folder.
    std::filesystem::path SkillFile (const std::wstring & name) const {
        std::wstring path = name;
        for (wchar_t & ch : path)
            if (ch == L'\\')
                ch = L'/';
        return m_data / "Templates" / "Skills" / (path + L".txt");
    }
    void WriteSkillFile (const std::wstring & name, const std::string & text) const {
        std::filesystem::create_directories(SkillFile(name).parent_path());
        std::ofstream(SkillFile(name), std::ios::binary) << text;
    }
    // The id of the loaded skill template of that whole name, 0 if none.
    static uint32_t FindTemplate (const wchar_t name[]) {
        std::wstring whole = name;
        std::wstring folder = whole.substr(0, whole.rfind(L'\\') + 1);
        std::wstring last   = whole.substr(folder.size());
        for (unsigned id = 0; AccountCliTemplateNextInDir(ACCOUNT_TEMPLATE_TYPE_SKILL, folder.c_str(), &id);)
            if (last == AccountCliTemplateGetName(id))
                return id;
        return 0;
    }

    // The server gives professions to agents with attributes.
    void Professions (uint32_t agent, uint32_t primary, uint32_t secondary = 0) {
        if (!AttribStateFind(agent))
            ASSERT_TRUE(Receive({ 55, agent, 0, 0 }));
        ASSERT_TRUE(Receive({ 182, agent, primary, secondary, 0 }));
    }
    void SecondaryBits (uint32_t agent, uint32_t bits) {
        ASSERT_TRUE(Receive({ 181, agent, bits }));
    }
    static void OwnFlag800 (bool on) {
        CharCliContext * context = CharCliContextGet();
        context->ownPlayerId     = OWN_PLAYER;
        uint32_t & flags = CharCliPlayerGrow(context, OWN_PLAYER, "bench")->summary.word[CHAR_CLASS_WORD_FLAGS];
        flags            = on ? flags | CHAR_CLASS_FLAG_ALT_CHAPTER : flags & ~CHAR_CLASS_FLAG_ALT_CHAPTER;
    }
    static void Observe (bool on) {
        uint32_t & flags = MissionCliGetContext()->playerFlags;
        flags            = on ? flags | PLAYER_FLAG_OBSERVER : flags & ~PLAYER_FLAG_OBSERVER;
    }

    // An inventory with its equipment bag (bag id 200 + inventory).
    void Inventory (uint32_t inventory) {
        ASSERT_TRUE(Receive({ 323, inventory, 0 }));
        ASSERT_TRUE(Receive({ 318, inventory, 2, 0, 200 + inventory, ITEM_EQUIP_SLOTS, 0 }));
    }
    // A detailed item, PvP (with its PvP item index) or not, worn in a slot.
    void Wear (uint32_t inventory, uint32_t item, unsigned slot, uint32_t pvpIndex, bool pvp) {
        ASSERT_TRUE(Receive({ 349, item, 0x1000u + item, 4, 0, 0, 0, 0, pvp ? (uint32_t) ITEM_FLAG_PVP : 0u, 10 }));
        const uint32_t code = ((uint32_t) ITEM_MOD_PVP_ITEM << 20) | pvpIndex;
        ASSERT_TRUE(Receive({ 351, item, 0, 1, (uintptr_t) L"", 1, code }));
        ASSERT_TRUE(Receive({ 317, inventory, item, 200 + inventory, slot }));
    }

    static AccountTemplateItem Piece (uint32_t slot, uint32_t pvpItem, std::vector<uint32_t> upgrades = {},
                                      uint32_t color = 0) {
        AccountTemplateItem item = {};
        item.slot                = slot;
        item.pvpItem             = pvpItem;
        item.upgradeCount        = (uint32_t) upgrades.size();
        for (size_t u = 0; u < upgrades.size() && u < TEMPLATE_UPGRADES; ++u)
            item.upgrade[u] = upgrades[u];
        item.color = color;
        return item;
    }
    static AccountTemplateDataEquip Equip (std::vector<AccountTemplateItem> items) {
        AccountTemplateDataEquip data = {};
        data.itemCount                = (uint32_t) items.size();
        for (size_t i = 0; i < items.size() && i < TEMPLATE_ITEMS; ++i)
            data.item[i] = items[i];
        return data;
    }
    static AccountTemplateDataSkill Skills (uint32_t primary, uint32_t secondary, std::vector<uint32_t> skills,
                                            std::vector<std::pair<uint32_t, uint32_t>> attribs = {}) {
        AccountTemplateDataSkill data = {};
        data.profPrimary              = primary;
        data.profSecondary            = secondary;
        for (size_t i = 0; i < skills.size() && i < TEMPLATE_SKILLS; ++i)
            data.skill[i] = skills[i];
        for (const auto & [id, rank] : attribs) {
            data.attrib[data.attribCount]      = id;
            data.attribValue[data.attribCount] = rank;
            ++data.attribCount;
        }
        return data;
    }

    // The image controls of a build draw on a device: the recording back
    // end's.
    void OpenDevice () {
        DdiRecReset();
        m_device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
        ASSERT_TRUE(m_device);
        ASSERT_EQ(1u, GrDeviceValidate(m_device));
        GrDeviceSetDefault(m_device);
    }

    std::filesystem::path m_data;
    HGrDevice             m_device = nullptr;

    static std::wstring Str (CodedText text) {
        return text ? text : L"(none)";
    }
};
