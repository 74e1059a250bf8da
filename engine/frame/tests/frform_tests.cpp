#include "engine/frame/tests/frgeotest.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"

#include <filesystem>
#include <fstream>

namespace {

// The lines logged while it lives.
class LogLines {
public:
    LogLines () : m_reader(LogQueueCreate(0)) {}
    ~LogLines () { LogQueueDestroy(m_reader); }
    std::vector<std::wstring> Take () {
        std::vector<std::wstring> lines;
        unsigned severity;
        while (const wchar_t * text = LogQueueRead(m_reader, &severity))
            lines.push_back(text);
        return lines;
    }
private:
    LogQueueReader * m_reader;
};

// A form file as the UI's tools write it: UTF-16LE with a byte-order mark.
std::wstring WriteForms (const std::string & name, const std::wstring & text) {
    std::filesystem::path path = std::filesystem::path(TestDataDir()) / name;
    std::ofstream out(path, std::ios::binary);
    std::wstring marked = L"\xFEFF" + text;
    for (wchar_t ch : marked) {
        out.put((char) (ch & 0xff));
        out.put((char) ((ch >> 8) & 0xff));
    }
    return path.wstring();
}

class FrameForm : public FrameGeoFixture {
protected:
    FrameId Parent (MathVec2 pos, MathVec2 size) {
        FrameId parent = Make("P");
        FrameSetRect(parent, pos, size);
        Pass();
        return parent;
    }
    FrameId Control (const wchar_t name[], FrameId parent, FrameChildCode code = 0) {
        return FrameCreate(parent, 0, code, FrameTestProc, nullptr, name);
    }
};

TEST_F(FrameForm, AFileFormPlacesNamedChildrenByItsLetters) {
    std::wstring path = WriteForms("forms_place.txt",
        L"; test forms\r\n"
        L"[PlaceForm]\r\n"
        L"DefSize=400,300\r\n"
        L"Fixed=10,20,100,30,lt\r\n"
        L"Stretched=10,20,100,30,LRTB\r\n"
        L"Centred=150,100,100,30,\r\n"
        L"Corner=10,20,100,30,RB,120,40\r\n"
        L"Measured=10,20,0,0,LRT\r\n"
        L"Late=10,60,100,30,LT\r\n");
    LogLines log;
    FrameLoadForms(path.c_str());
    EXPECT_TRUE(log.Take().empty());

    FrameId parent = Parent({ 0, 0 }, { 400, 300 });
    FrameId fixed = Control(L"fixed", parent);
    FrameId stretched = Control(L"Stretched", parent);
    FrameId centred = Control(L"Centred", parent);
    FrameId corner = Control(L"Corner", parent);
    FrameId measuredId = Control(L"Measured", parent);
    measured[measuredId] = { 60, 25 };
    FrameSetForm(parent, L"placeform");
    Pass();
    EXPECT_RECT(RelRect(fixed), 10, 250, 110, 280) << "y counts down from the parent's top";
    EXPECT_RECT(RelRect(centred), 150, 170, 250, 200) << "at its design place when the parent has DefSize";
    EXPECT_RECT(RelRect(measuredId), 10, 255, 70, 280) << "L and R with width 0 keep it for measuring";
    EXPECT_EQ(120, FrameGetDefaultSize(corner).width);
    EXPECT_EQ(40, FrameGetDefaultSize(corner).height);
    FrameId late = Control(L"Late", parent);
    Pass();
    EXPECT_RECT(RelRect(late), 10, 210, 110, 240) << "created after the binding, placed by it";

    FrameSetSize(parent, { 500, 400 });
    Pass();
    EXPECT_RECT(RelRect(fixed), 10, 350, 110, 380);
    EXPECT_RECT(RelRect(stretched), 10, 250, 210, 380) << "both letters stretch";
    EXPECT_RECT(RelRect(centred), 200, 220, 300, 250) << "the centre keeps its offset";
    EXPECT_RECT(RelRect(corner), 90, 250, 210, 290) << "design margins to the right and bottom kept, default size";
}

TEST_F(FrameForm, FileProblemsAreLoggedAndLoadingGoesOn) {
    ASSERT_EQ(StrHashI(L"Form27854"), StrHashI(L"Form73037"));
    std::wstring path = WriteForms("forms_bad.txt",
        L"[Form27854]\r\n"
        L"DefSize=100,100\r\n"
        L"A=1,2,3,4,LT\r\n"
        L"[Form73037]\r\n"
        L"DefSize=200,200\r\n"
        L"A=5,6,7,8,LT\r\n"
        L"[NoDefSize]\r\n"
        L"Plain=1,2,3,4,LT\r\n"
        L"Right=1,2,3,4,RT\r\n"
        L"Low=1,2,3,4,LB\r\n"
        L"Screen=1,2,3,4,SRB\r\n");
    LogLines log;
    FrameLoadForms(path.c_str());
    std::vector<std::wstring> expected = {
        L"Frame: Form 'Form73037' hashes to same value as an existing form.",
        L"Control 'Right' in form 'NoDefSize' requires a non-zero 'DefSize' width value",
        L"Control 'Low' in form 'NoDefSize' requires a non-zero 'DefSize' height value",
    };
    EXPECT_EQ(expected, log.Take());

    // The first of the two sections holds.
    FrameId parent = Parent({ 0, 0 }, { 100, 100 });
    FrameId a = Control(L"A", parent);
    FrameSetForm(parent, L"Form73037");
    Pass();
    EXPECT_RECT(RelRect(a), 1, 94, 4, 98);

    wchar_t archivePath[8];
    MakeArchiveFilePath(archivePath, 0x123456);
    FrameLoadForms(archivePath);
    FrameLoadForms(L"no such forms.txt");
    expected = { L"Frame: Failed to load form file 0x123456", L"Frame: Failed to load form file no such forms.txt" };
    EXPECT_EQ(expected, log.Take());
    EXPECT_ASSERT(FrameLoadForms(nullptr), "filename");
}

// A form that no file holds and a named child that the bound form does not
// place are each logged once, however often the form is bound; the
// children of a form registered from a table go by code, not by name.
TEST_F(FrameForm, WhatABindingDoesNotFindIsLoggedOnce) {
    std::wstring path = WriteForms("forms_missing.txt", L"[Found]\r\nDefSize=100,100\r\nPlaced=1,2,3,4,LT\r\n");
    FrameLoadForms(path.c_str());
    FrameId parent = Parent({ 0, 0 }, { 100, 100 });
    Control(L"Placed", parent);
    Control(L"Loose", parent);
    Control(nullptr, parent, 5);
    LogLines log;
    for (int i = 0; i < 2; ++i) {
        FrameSetForm(parent, L"Found");
        FrameSetForm(parent, L"Lost");
    }
    const std::vector<std::wstring> expected = { L"Frame: Form 'Found' has no control 'Loose'.",
                                                 L"Frame: No form 'Lost'." };
    EXPECT_EQ(expected, log.Take());
    const FrameFormControl controls[] = { { 5, 0, 0, 10, 10, FORM_FLAG_LEFT | FORM_FLAG_TOP, 0, 0 } };
    FrameRegisterForm(parent, L"Coded", { 100, 100 }, 1, controls);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(FrameForm, BindingTakesOnlyTheChildrenThatExist) {
    const FrameFormControl controls[] = {
        { 7, 10, 20, 100, 30, FORM_FLAG_LEFT | FORM_FLAG_TOP, 0, 0 },
    };
    FrameId parent = Parent({ 0, 0 }, { 400, 300 });
    FrameRegisterForm(parent, L"BindLater", { 400, 300 }, 1, controls);
    FrameId child = Make("c", parent, 0, 7);
    FrameSetPosition(child, { FRAME_ANCHOR_FORM, 0, 0, 0, 0 });
    measured[child] = { 5, 5 };
    Pass();
    EXPECT_RECT(RelRect(child), 0, 0, 5, 5) << "not bound: measured at the origin";

    const FrameFormControl other[] = { { 7, 50, 50, 10, 10, FORM_FLAG_LEFT | FORM_FLAG_TOP, 0, 0 } };
    FrameRegisterForm(parent, L"BindLater", { 10, 10 }, 1, other);
    Pass();
    EXPECT_RECT(RelRect(child), 10, 250, 110, 280) << "bound now, by the first table";
    EXPECT_ASSERT(FrameRegisterForm(parent, L"Empty", { 1, 1 }, 0, controls), "formControlCount");
}

TEST_F(FrameForm, AScreenControlLandsAtItsScreenPlace) {
    const FrameFormControl controls[] = {
        { 3, 100, 50, 40, 20, FORM_FLAG_LEFT | FORM_FLAG_TOP | FORM_FLAG_SCREEN, 0, 0 },
    };
    FrameId parent = Parent({ 200, 300 }, { 300, 200 });
    FrameId child = Make("c", parent, 0, 3);
    FrameRegisterForm(parent, L"ScreenForm", { 300, 200 }, 1, controls);
    Pass();
    // The screen is 792 x 594: 50 down from its top is y 544 at the top edge.
    EXPECT_RECT(FrameGetWindowRect(child), 100, 524, 140, 544);
}

} // namespace
