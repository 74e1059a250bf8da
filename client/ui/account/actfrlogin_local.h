#pragma once
// What the login frame's files share: the frame's state record and its art
// (bottom banner, logo, rating marks).

#include "client/ui/account/actlogin.h"
#include "client/ui/account/actlocal.h"
#include "client/ui/account/actsteps.h"
#include "client/ui/controls/uictlinstance.h"
#include "engine/frame/frdraw.h"

// The frame's message boxes after a way back (changed e-mail, mail sent).
constexpr FrameChildCode LOGIN_FRAME_CHILD_BOX = 6;

class CLoginFrame final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnNcDraw (void * msg) override;
    void OnTextScale (void *) override { FrameInvalidate(m_frameId); }
    void OnShow (void * msg) override {
        if (FrameMsgValue(msg))
            ShowLogin();
    }
    void OnPostedEvent (void * msg) override;
    void OnChildNotify (void * msg) override;

private:
    void    OpenDialog (unsigned dialog, void * createParam);
    FrameId Dialog (unsigned dialog) const;
    void    DestroyDialog (unsigned dialog);
    void    HideLogin (bool hideMotd);
    void    ShowLogin ();
    void    ShowMotd ();
    void    OnLoginDone (const LoginDone & done);
    void    CheckEula ();
    void    CheckMatrixCard ();
    void    Complete ();
    void    OnMatrixCardResult (int32_t error);
    void    OnLoginNotify (const FrameNotifyMsg & note);
    void    OnChangeEmailNotify (const FrameNotifyMsg & note);
    void    OnValidationNotify (const FrameNotifyMsg & note);
    // The server's territory once reported, else the region.
    int32_t GetTerritory () const;

    int32_t               m_serverTerritory = -1;
    int32_t               m_region          = 0;
    GcLoginResult         m_result          = {};
    int32_t               m_emailStatus     = 0;
    LoginDone             m_done            = {};
    uint32_t              m_matrixCells[3]  = {};
    const GcLoginResult * m_resultSlot      = nullptr;
};

// The bottom banner, child 0 behind the others.
void LoginFrameCreateBottomBar (FrameId frameId);
// The age-rating marks shown for territory 1 only; kept while they show the
// territory already.
void LoginFrameUpdateRating (FrameId frameId, int32_t territory);
