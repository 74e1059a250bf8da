#pragma once
// The inventory bench with a controlled player composite of the doll's test
// body in a given look, for the windows that show the own character.

#include "client/present/cps.h"
#include "client/ui/game/tests/gmdolltest.h"
#include "client/ui/game/tests/state/invtest.h"
#include "testing/cpsplayertest.h"

#include <filesystem>
#include <fstream>
#include <memory>

class GmPlayerFixture : public InvFixture {
protected:
    GmPlayerFixture (uint32_t profession, uint32_t look) : m_profession(profession), m_look(look) {}
    void SetUp () override {
        InvFixture::SetUp();
        const std::filesystem::path path = std::filesystem::path(TestDataDir()) / "gmplayer_body.mdl";
        std::vector<uint8_t>        model, collision;
        std::string                 error;
        ASSERT_TRUE(WorldModelWrite(GM_DOLL_TEST_SKELETON, &model, &collision, &error)) << error;
        std::ofstream(path, std::ios::binary).write((const char *) model.data(), (std::streamsize) model.size());
        m_body = std::make_unique<CpsTestPlayerBody>(0, m_profession, path.wstring());
        ASSERT_TRUE(m_body->Ready());
        ASSERT_TRUE(GmDollTestWriteParts(nullptr));
        m_player = CpsCreatePlayer(0, 0, m_look, { 0, 0, 0 }, nullptr, nullptr);
        ASSERT_TRUE(m_player);
        CpsSetControlledPlayer(m_player);
    }
    void TearDown () override {
        CpsSetControlledPlayer(nullptr);
        HandleClose(m_player);
        InvFixture::TearDown();
        m_body.reset();
    }

    const uint32_t                     m_profession;
    const uint32_t                     m_look;
    std::unique_ptr<CpsTestPlayerBody> m_body;
    HCompositePlayer                   m_player = nullptr;
};
