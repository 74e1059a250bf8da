#pragma once
// A composited player body for the doll's tests: a skeleton whose one bone
// carries the parts' attach points (z down: the hips at 40, the head at 40
// too, the hands at 30, the feet at 2) and body parts that are each an
// upright board, 30 wide and 70 tall, facing both ways.

#include "base/rtl/file.h"
#include "testing/cpsdatatest.h"
#include "testing/world/worldmodel.h"

#include <string>
#include <vector>

constexpr uint32_t GM_DOLL_TEST_SKELETON_FILE = 900;
constexpr unsigned GM_DOLL_TEST_MODEL_STREAM  = 2;  // the expanded model, which models load
constexpr uint32_t GM_DOLL_TEST_APPEARANCE    = 3u << 20;  // race 0, profession 3

const char GM_DOLL_TEST_SKELETON[] =
    "skeleton flags=0x1 skelsig=9\nbone flags=0x600\nsequence id=1 start=0 end=100000\n"
    "cylinder level=0 radius=12 top=0 bottom=-70\n"
    "cylinder level=1 radius=8 top=70 bottom=0\n"
    "attach key=36543 position=0,0,-40\n"
    "attach key=39456 position=0,0,-40\n"
    "attach key=2393036 position=0,0,-34\n"
    "attach key=1595533979 position=10,2,-30\n"
    "attach key=154318968 position=-10,2,-30\n"
    "attach key=154313745 position=0,0,-2\n";

const char GM_DOLL_TEST_PART[] =
    "texture skin.dds\ngeometry skelsig=9\nlayered\nlayer name=0\n"
    "geoset fvf=0x17 material=0 vertices=4 "
    "vdata=-15,0,0,0,1,0,0,1,15,0,0,0,1,0,1,1,-15,0,-70,0,1,0,0,0,15,0,-70,0,1,0,1,0 "
    "vgroups=0,0,0,0 lod1=0,1,2,2,1,3,0,2,1,2,3,1 transforms=0\n"
    "skeleton\nbone\n";

// The model file of the text (null archive: the default one).
inline bool GmDollTestWriteModel (HArchive archive, uint32_t fileId, const char text[]) {
    std::vector<uint8_t> model, collision;
    std::string          error;
    if (!WorldModelWrite(text, &model, &collision, &error))
        return false;
    HFile file = ArchiveOpenFile(archive, fileId, GM_DOLL_TEST_MODEL_STREAM, FILE_OPEN_WRITE, nullptr);
    if (!file)
        return false;
    FileWrite(file, model.data(), (unsigned) model.size());
    HandleClose(file);
    return true;
}

// The body part files that CpsTestDataFile::AddPlayerAssets lists.
inline bool GmDollTestWriteParts (HArchive archive) {
    bool written = true;
    for (uint32_t type : { 3u, 4u, 5u, 6u, 10u, 11u, 12u, 13u })
        written = written && GmDollTestWriteModel(archive, 1000 + type, GM_DOLL_TEST_PART);
    return written;
}
