#pragma once
// What the two rename dialogs share: the old name, the request and its
// posted result, the wait dialog, and the stacked layout. Each kind adds its
// children, its button rule and its request.

#include "client/ui/char/uichar.h"
#include "client/ui/controls/uictlinstance.h"
#include "engine/controls/ctllayout.h"
#include "engine/text/text.h"

class CUiCharRenameBase : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnEnable (void * msg) override;
    void OnPostedEvent (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;

protected:
    ~CUiCharRenameBase () = default;

    virtual void    CreateChildren () = 0;
    virtual void    BuildLayout (float gap) = 0;
    virtual FrameId GetNameCreator () const = 0;
    // Whether Rename may be pressed for the entered name, which is valid and
    // differs from the old one.
    virtual bool    MayRename () const { return true; }
    // Rename was pressed; the paid rename confirms first.
    virtual void    OnRenamePressed () { Send(); }
    virtual void    OnNameFieldChanged () {}
    virtual void    SendRequest () = 0;
    virtual unsigned GetResultCode () const = 0;
    virtual void    OnRenamed () {}

    void UpdateButtons ();
    void Send ();
    // The name entry's valid name, or false.
    bool GetNewName (wchar_t name[UI_CHAR_NAME_CHARS]) const;

    FrameId CreateButton (FrameChildCode code, uint32_t styles, unsigned textId);
    FrameId CreateText (FrameChildCode code, uint32_t styles, const wchar_t coded[]);

    wchar_t     m_oldCharacterName[UI_CHAR_NAME_CHARS] = {};
    wchar_t     m_newCharacterName[UI_CHAR_NAME_CHARS] = {};
    Ui::CLayout m_layout;

private:
    void OnResult (const void * data, unsigned bytes);
};

// The stacked layout's pieces.
void UiCharLayoutButtons (Ui::CLayout * layout);
