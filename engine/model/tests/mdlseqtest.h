#pragma once
// For the tests of the model's callers: a model file on disk whose skeleton
// carries the sequences given, and the sequence a model plays.

#include "testing/qvtest.h"
#include "engine/model/mdlintern.h"
#include "testing/world/worldmodel.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

struct MdlTestSequence {
    uint32_t id;
    uint32_t ticks;  // the length
    float    value = 0;
    // {event kind, ticks from the sequence's start}
    std::vector<std::pair<uint32_t, uint32_t>> events = {};
};

// The file's path; sequences lie one after the other, ids ascending as
// model files keep them; extra lines (deformers, attach points) follow
// them. Each distinct name is a distinct cached model.
inline std::wstring MdlTestSequenceFile (const char name[], std::initializer_list<MdlTestSequence> sequences,
                                         const std::string & extra = {}) {
    std::string text = "texture skin.dds\ngeometry\nlayered\nlayer\ngeoset vertices=3 lod1=0,1,2\nskeleton\nbone\n";
    uint32_t    start = 0, events = 0;
    for (const MdlTestSequence & seq : sequences) {
        for (const auto & [kind, ticks] : seq.events)
            text += "event time=" + std::to_string(ticks) + " kind=" + std::to_string(kind) + "\n";
        text += "sequence id=" + std::to_string(seq.id) + " start=" + std::to_string(start) + " end="
                + std::to_string(start + seq.ticks) + " value=" + std::to_string(seq.value)
                + " first=" + std::to_string(events) + " last=" + std::to_string(events + seq.events.size()) + "\n";
        start += seq.ticks;
        events += (uint32_t) seq.events.size();
    }
    text += extra;
    std::vector<uint8_t> model, collision;
    std::string          error;
    EXPECT_TRUE(WorldModelWrite(text, &model, &collision, &error)) << error;
    const std::filesystem::path dir = std::filesystem::path(TestDataDir()) / "mdlseq";
    std::filesystem::create_directories(dir);
    const std::filesystem::path path = dir / (std::string(name) + ".mdl");
    std::ofstream(path, std::ios::binary).write((const char *) model.data(), (std::streamsize) model.size());
    return path.wstring();
}

// The index of the main sequence in the model's skeleton; flags get its
// play flags when not null.
inline unsigned MdlTestPlaying (HModel model, unsigned * flags = nullptr) {
    const ModelInstance * inst = ModelResolve(model, "iModel");
    if (flags)
        *flags = inst->m_seq.m_mainSeq.flags;
    return inst->m_seq.m_mainSeq.seq ? (unsigned) (inst->m_seq.m_mainSeq.seq - inst->m_skel->m_seqs) : ~0u;
}
