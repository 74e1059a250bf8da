#pragma once
// What the control tests share: the input fixture (a real event context fed
// keys and mouse records, stepped by hand) with a parent frame whose
// controls' notifications are kept as "<child> <notify id>[ <value>]" (the
// value when it is not 0), recording frames of a size that the test sets,
// and readers of the models a frame holds.

#include "engine/frame/tests/frinputtest.h"
#include "engine/frame/frdraw.h"
#include "engine/gr/grmodellocal.h"
#include "engine/text/text.h"
#include "base/rtl/prop.h"
#include "testing/qvtest.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

class CtlFixture : public FrameInputFixture {
protected:
    void SetUp () override {
        FrameInputFixture::SetUp();
        if (HasFatalFailure())
            return;
        parent = Make("P", { 0, 0 }, { 640, 480 });
        auto inner  = log.handler;
        log.handler = [this, inner](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            auto sized = sizes.find(hdr.frameId);
            if (hdr.msgId == FRAME_MSG_MEASURE && sized != sizes.end()) {
                *((const FrameMsgMeasure *) msg)->answer = sized->second;
                *result = 0;
                return true;
            }
            if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY) {
                const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
                if (note.notifyId >= FRAME_NOTIFY_EX) {
                    std::string entry = log.NameOf(note.childId) + " " + std::to_string(note.notifyId);
                    if (note.value)
                        entry += " " + std::to_string((intptr_t) note.value);
                    notes.push_back(entry);
                    if (onNote)
                        onNote(note);
                }
            }
            return inner(hdr, msg, reply, result);
        };
    }

    // A control of the procedure, laid out at pos with size in the parent.
    FrameId Control (const std::string & name, FrameProc proc, uint32_t styles, MathVec2 pos, MathVec2 size,
                     const void * createParam = nullptr) {
        log.NameNext(name);
        FrameId id = FrameCreate(parent, styles, 0, proc, (void *) createParam, nullptr);
        log.Name(id, name);
        FrameSetRect(id, pos, size);
        FrameRectLayoutPass();
        return id;
    }

    // The notifications so far, joined with ", ", then forgotten.
    std::string Notes () {
        std::string joined;
        for (const std::string & note : notes)
            joined += (joined.empty() ? "" : ", ") + note;
        notes.clear();
        return joined;
    }

    // Steps the context for a while, ms milliseconds a step.
    void Run (unsigned totalMs, unsigned ms = 10) {
        for (unsigned done = 0; done < totalMs; done += ms)
            Step(ms);
    }

    static const TArray<HGrModel> & Layer (FrameId frameId, unsigned layer) {
        return FrameLookup(frameId)->content.m_layers[layer];
    }
    // The bounds of a quad model's vertices (UI units from the frame's corner).
    static MathRect Bounds (HGrModel model) {
        const GrGeosetData * data = GrModelFromHandle(model)->m_submodel[0].geoset->m_data;
        const float *        v    = (const float *) data->vertices.Ptr();
        MathRect             box  = { v[0], v[1], v[0], v[1] };
        for (unsigned i = 1; i < data->vertexCount; ++i) {
            const float x = v[i * 5], y = v[i * 5 + 1];
            box = { std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y) };
        }
        return box;
    }

    // The bounds of its texture coordinates.
    static MathRect TexBounds (HGrModel model) {
        const GrGeosetData * data = GrModelFromHandle(model)->m_submodel[0].geoset->m_data;
        const float *        v    = (const float *) data->vertices.Ptr();
        MathRect             box  = { v[3], v[4], v[3], v[4] };
        for (unsigned i = 1; i < data->vertexCount; ++i) {
            const float x = v[i * 5 + 3], y = v[i * 5 + 4];
            box = { std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y) };
        }
        return box;
    }

    // "x0 y0 x1 y1" and "x y", to two decimals.
    static std::string Text (const MathRect & r) {
        return Text(MathVec2{ r.x0, r.y0 }) + " " + Text(MathVec2{ r.x1, r.y1 });
    }
    static std::string Text (const MathVec2 & v) {
        char text[64];
        snprintf(text, sizeof(text), "%g %g", std::round(v.x * 100) / 100 + 0.0, std::round(v.y * 100) / 100 + 0.0);
        return text;
    }

    FrameId                  parent = 0;
    // Recording frames listed here answer FRAME_MSG_MEASURE with their size.
    std::map<FrameId, MathVec2> sizes;
    // Called for each notification kept, as the parent's answer.
    std::function<void (const FrameNotifyMsg & note)> onNote;
    std::vector<std::string> notes;
};

// Controls whose coded texts must wait: strings come from a file that never
// arrives.
class CtlTextFixture : public CtlFixture {
protected:
    void SetUp () override {
        CtlFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_strings = (std::filesystem::path(TestDataDir()) / L"missing.dat").wstring();
        if (m_literals)
            WriteLiteralFile();
        InText([&] {
            const wchar_t * files[] = { m_literals ? m_literal.c_str() : m_strings.c_str(), m_strings.c_str() };
            TextSetDownloadFunc(nullptr, m_stringsPerFile);
            TextSetLanguageFiles(TEXT_LANGUAGE_ENGLISH, m_literals ? 2 : 1, files);
        });
    }
    void TearDown () override {
        // Frames still waiting for their text cancel the request as they go.
        InText([&] {
            FrameDestroyChildren(parent);
            TextReleaseBuffers();
        });
        CtlFixture::TearDown();
    }
    // Text calls outside a delivered event need the context's properties.
    template <class Call>
    void InText (Call call) {
        PropContextSet(m_context->prop);
        call();
        PropContextSet(nullptr);
    }
    // With m_literals set before SetUp, string 0 is "%str1%", so Literal(text)
    // decodes to text, and Waiting() (string 2) lies in the file that never arrives.
    std::wstring Literal (const wchar_t text[]) {
        std::wstring coded;
        InText([&] { coded = TextEncodeParams(0, { { TEXT_PARAM_LITERAL_FIRST, text } }); });
        return coded;
    }
    std::wstring Waiting () {
        std::wstring coded;
        InText([&] { coded = TextEncode(2); });
        return coded;
    }
    // Steps until done() holds: the strings file is read on another thread.
    void Arrive (const std::function<bool ()> & done) {
        for (unsigned step = 0; step < 20000 && !done(); ++step) {
            InText([&] { TextUpdate(32); });
            Step();
            std::this_thread::yield();
        }
        ASSERT_TRUE(done());
        Step();
    }

    std::wstring m_strings;
    std::wstring m_literal;
    bool         m_literals = false;
    // Set before SetUp: strings per file, so the ids that a test may encode.
    unsigned     m_stringsPerFile = 2;

private:
    void WriteLiteralFile () {
        const char16_t       placeholder[] = u"%str1%";
        std::vector<uint8_t> record        = { 4 + 2 + 12, 0, 0, 0, 16, 0 };
        for (unsigned i = 0; i < 6; ++i) {
            record.push_back((uint8_t) placeholder[i]);
            record.push_back(0);
        }
        record.insert(record.end(), { 6, 0, 0, 0, 16, 0 });  // string 1, empty
        // Each test its own file: the cache may still be closing the previous test's.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_literal = (std::filesystem::path(TestDataDir()) / ("literal" + test + ".dat")).wstring();
        FILE * file = _wfopen(m_literal.c_str(), L"wb");
        ASSERT_TRUE(file);
        fwrite(record.data(), 1, record.size(), file);
        fclose(file);
    }
};

// Controls whose coded texts arrive.
class CtlDecodeFixture : public CtlTextFixture {
protected:
    CtlDecodeFixture () { m_literals = true; }
};


