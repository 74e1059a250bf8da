#pragma once
// The store's pages as a player of the local world sees them: the world's
// content archive (its drawn UI art), its forms and its texts decoded, drawn
// by the real Direct3D 9 back end. One archive serves every capture of the
// program.

#include "client/ui/store/win32/tests/storecapture.h"
#include "client/ui/game/controls/win32/tests/gmcapstrings.h"

#include <algorithm>
#include <filesystem>

// The content archive as the world serves it, built by its content tool.
inline HArchive StoreWorldOpenContent () {
    return UiCapOpenWorldContent(L"storeworld.dat", UiCapWinPath(QV_CHECKOUTCAP_WORLD),
                                 UiCapWinPath(QV_CHECKOUTCAP_PORTAL));
}

class StoreWorldCapture : public StoreCaptureOver<StoreWorldOpenContent> {
protected:
    // The frame rect of a child, in capture pixels.
    UiCapRect ChildRect (FrameId parent, FrameChildCode code) {
        UiCapRect rect = {};
        In([&] {
            const MathRect at = FrameGetWindowRect(FrameGetChild(parent, code));
            rect = UiCapFromFrame({ at.x0, at.y0 }, { at.x1 - at.x0, at.y1 - at.y0 });
        });
        return rect;
    }
    // The store goes, and the strings file with it.
    void Close (FrameId store, const GmCapStrings & file) {
        In([&] {
            FrameDestroy(store);
            TextReleaseBuffers();
        });
        std::error_code ignored;
        std::filesystem::remove(file.path, ignored);
    }
    // Pixels that differ from the capture's black fill.
    unsigned Drawn (const UiCapRect & rect) const {
        unsigned drawn = 0;
        for (int y = std::max(rect.y0, 0); y < std::min(rect.y1, (int) s_uicapSize.y); ++y) {
            for (int x = std::max(rect.x0, 0); x < std::min(rect.x1, (int) s_uicapSize.x); ++x)
                drawn += (At(x, y) & 0xffffff) != 0;
        }
        return drawn;
    }
};

// The world's texts in a strings file of the capture's own, and its forms.
inline GmCapStrings StoreWorldStrings (const char name[]) {
    return GmCapWriteStrings(name, GmCapWorldStrings(UiCapWinPath(QV_CHECKOUTCAP_WORLD) + L"\\strings.txt"), 0);
}
inline void StoreWorldLoadForms () {
    FrameLoadForms((UiCapWinPath(QV_CHECKOUTCAP_WORLD) + L"\\forms.txt").c_str());
}
