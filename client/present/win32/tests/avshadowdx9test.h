#pragma once
// What the shadows' device tests share: an upright triangle standing across
// the sun's way (along y) on the point, lit from -x, written as a model file
// in the test's folder.

#include "engine/model/model.h"
#include "engine/model/tests/mdltriangletest.h"
#include "testing/qvtest.h"

#include <filesystem>
#include <string>

inline HModel AvShadowTestUpright (const char folder[], const MathVec3 & foot, int halfWidth, int height) {
    const float w = (float) halfWidth, h = (float) height;
    const float corners[18] = { 0, -w, 0, -1, 0, 0, 0, w, 0, -1, 0, 0, 0, 0, -h, -1, 0, 0 };
    const std::string  bound = "radius=" + std::to_string(halfWidth) + " top=" + std::to_string(height) + " bottom=0";
    const std::wstring path =
        MdlTestWriteTriangle(std::filesystem::path(TestDataDir()) / folder / "upright.mdl", corners, bound);
    HModel model = ModelCreate(path.c_str(), foot, 0, nullptr);
    EXPECT_EQ(1, ModelIsLoaded(model));
    ModelSetPosition(model, foot, { 0, 1, 0 }, { 0, 0, -1 });
    return model;
}
