// The install-folder dialog: an edit field with the folder and a tree of the
// shell's namespace, filled as the user opens it.

#include "base/os/win32/install/inlocal.h"
#include "base/os/win32/install/inresource.h"
#include "base/os/osansi.h"
#include "base/os/osstr.h"
#include "base/os/oswindow.h"
#include "base/os/win32/osansi.h"
#include "base/rtl/error.h"
#include "base/rtl/path.h"
#include "base/rtl/str.h"

#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>

namespace {

// Attributes asked of every child, and those that keep it out of the tree.
constexpr ULONG ASKED_ATTRIBUTES  = 0xF4090000;
constexpr ULONG HIDING_ATTRIBUTES = SFGAO_COMPRESSED | SFGAO_HIDDEN;
constexpr ULONG PATH_ATTRIBUTES   = SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR;

struct FolderDialog {
    static void * operator new (size_t bytes) { return MemAlloc(bytes, MEM_FLAG_ZERO, __FILE__, __LINE__); }
    static void operator delete (void * block) { MemFree(block); }

    HWND           dialog;
    HWND           tree;
    HWND           edit;
    HFONT          font;
    bool           ownsFont;
    wchar_t *      path;  // the caller's
    unsigned       chars;
    wchar_t        start[OS_MAX_PATH];
    IMalloc *      allocator;
    IShellFolder * desktop;
};

struct FolderItem {
    LPITEMIDLIST   ids;     // absolute, from the shell allocator
    IShellFolder * parent;  // one reference held
};

FolderDialog * GetState (HWND dialog) {
    return (FolderDialog *) GetWindowLongPtrW(dialog, DWLP_USER);
}

FolderItem * GetItem (FolderDialog * state, HTREEITEM item) {
    TVITEMA data = {};
    data.mask  = TVIF_PARAM;
    data.hItem = item;
    if (!SendMessageA(state->tree, TVM_GETITEMA, 0, (LPARAM) &data))
        return nullptr;
    return (FolderItem *) data.lParam;
}

unsigned IdListBytes (LPCITEMIDLIST ids) {
    unsigned bytes = 0;
    for (auto id = (const uint8_t *) ids; *(const USHORT *) (id + bytes);)
        bytes += *(const USHORT *) (id + bytes);
    return bytes;
}

LPITEMIDLIST JoinIdLists (IMalloc * allocator, LPCITEMIDLIST parent, LPCITEMIDLIST child) {
    unsigned parentBytes = parent ? IdListBytes(parent) : 0;
    unsigned childBytes  = IdListBytes(child);
    auto joined = (uint8_t *) allocator->Alloc(parentBytes + childBytes + sizeof(USHORT));
    if (!joined)
        return nullptr;
    if (parentBytes)
        MemCopy(joined, parent, parentBytes);
    MemCopy(joined + parentBytes, child, childBytes);
    MemZero(joined + parentBytes + childBytes, sizeof(USHORT));
    return (LPITEMIDLIST) joined;
}

LPCITEMIDLIST LastId (LPCITEMIDLIST ids) {
    auto last = (const uint8_t *) ids;
    for (auto id = last; *(const USHORT *) id; id += *(const USHORT *) id)
        last = id;
    return (LPCITEMIDLIST) last;
}

// The shell's answer in whichever of its three forms it came.
bool DisplayName (STRRET * name, LPCITEMIDLIST child, char text[], unsigned chars) {
    switch (name->uType) {
        case STRRET_WSTR:
            StrWideToAnsi(text, name->pOleStr, chars);
            CoTaskMemFree(name->pOleStr);
            return true;
        case STRRET_OFFSET:
            StrCopyA(text, (const char *) child + name->uOffset, chars);
            return true;
        case STRRET_CSTR:
            StrCopyA(text, name->cStr, chars);
            return true;
    }
    return false;
}

int SystemIcon (LPCITEMIDLIST ids, UINT flags) {
    SHFILEINFOA info = {};
    SHGetFileInfoA((LPCSTR) ids, 0, &info, sizeof(info), SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | flags);
    return info.iIcon;
}

// Removable, floppy, CD-ROM and network entries stay out of the tree.
bool IsShownDrive (IShellFolder * parent, LPCITEMIDLIST child) {
    SHDESCRIPTIONID description = {};
    if (FAILED(SHGetDataFromIDListA(parent, child, SHGDFIL_DESCRIPTIONID, &description, sizeof(description))))
        return true;
    DWORD id = description.dwDescriptionId;
    return id < SHDID_COMPUTER_DRIVE35 || id > SHDID_NET_OTHER || id == SHDID_COMPUTER_FIXED ||
           id == SHDID_COMPUTER_RAMDISK || id == SHDID_COMPUTER_OTHER;
}

HTREEITEM InsertItem (FolderDialog * state, HTREEITEM parentItem, FolderItem * data, const char text[], int image,
                      int selectedImage, int children) {
    TVINSERTSTRUCTA insert = {};
    insert.hParent             = parentItem;
    insert.hInsertAfter        = TVI_LAST;
    insert.item.mask           = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
    insert.item.pszText        = (char *) text;
    insert.item.iImage         = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.cChildren      = children;
    insert.item.lParam         = (LPARAM) data;
    return (HTREEITEM) SendMessageA(state->tree, TVM_INSERTITEMA, 0, (LPARAM) &insert);
}

void FreeItem (FolderDialog * state, FolderItem * data) {
    if (!data)
        return;
    state->allocator->Free(data->ids);
    if (data->parent)
        data->parent->Release();
    MemFree(data);
}

bool FolderTreeAddItem (FolderDialog * state, HTREEITEM parentItem, IShellFolder * parent, LPCITEMIDLIST parentIds,
                        LPCITEMIDLIST child) {
    ULONG attributes = ASKED_ATTRIBUTES;
    if (FAILED(parent->GetAttributesOf(1, &child, &attributes)))
        return false;
    if ((attributes & HIDING_ATTRIBUTES) || !(attributes & PATH_ATTRIBUTES) || !IsShownDrive(parent, child))
        return false;
    STRRET name;
    char text[OS_MAX_PATH];
    if (FAILED(parent->GetDisplayNameOf(child, SHGDN_INFOLDER, &name)) ||
        !DisplayName(&name, child, text, sizeof(text)))
        return false;
    LPITEMIDLIST ids = JoinIdLists(state->allocator, parentIds, child);
    if (!ids)
        return false;

    auto data    = (FolderItem *) MEM_ALLOC_ZERO(sizeof(FolderItem));
    data->ids    = ids;
    data->parent = parent;
    parent->AddRef();
    bool folder   = (attributes & SFGAO_FOLDER) != 0;
    int  image    = SystemIcon(ids, (attributes & SFGAO_LINK) ? SHGFI_LINKOVERLAY : 0);
    int  selected = folder ? SystemIcon(ids, SHGFI_OPENICON) : image;
    int  children = folder && (attributes & SFGAO_HASSUBFOLDER) ? 1 : 0;
    if (InsertItem(state, parentItem, data, text, image, selected, children))
        return true;
    FreeItem(state, data);
    return false;
}

int CALLBACK FolderTreeCompare (LPARAM first, LPARAM second, LPARAM folder) {
    auto a = (const FolderItem *) first;
    auto b = (const FolderItem *) second;
    HRESULT result = ((IShellFolder *) folder)->CompareIDs(0, LastId(a->ids), LastId(b->ids));
    if (FAILED(result))
        return 0;
    short order = (short) HRESULT_CODE(result);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void FolderTreeExpand (FolderDialog * state, HTREEITEM item) {
    FolderItem * data = GetItem(state, item);
    if (!data)
        return;
    IShellFolder * folder = nullptr;
    if (!IdListBytes(data->ids)) {
        folder = state->desktop;
        folder->AddRef();
    } else if (FAILED(state->desktop->BindToObject(data->ids, nullptr, IID_IShellFolder, (void **) &folder))) {
        folder = nullptr;
    }

    unsigned added = 0;
    IEnumIDList * children = nullptr;
    if (folder && folder->EnumObjects(state->dialog, SHCONTF_FOLDERS, &children) == S_OK && children) {
        LPITEMIDLIST child = nullptr;
        while (children->Next(1, &child, nullptr) == S_OK) {
            added += FolderTreeAddItem(state, item, folder, data->ids, child);
            state->allocator->Free(child);
        }
        children->Release();
    }
    if (added) {
        TVSORTCB sort = {item, FolderTreeCompare, (LPARAM) folder};
        SendMessageA(state->tree, TVM_SORTCHILDRENCB, 0, (LPARAM) &sort);
    } else {
        TVITEMA update = {};
        update.mask      = TVIF_CHILDREN;
        update.hItem     = item;
        update.cChildren = 0;
        SendMessageA(state->tree, TVM_SETITEMA, 0, (LPARAM) &update);
    }
    if (folder)
        folder->Release();
}

void FolderTreeSelected (FolderDialog * state, const FolderItem * data) {
    char narrow[MAX_PATH];
    wchar_t folder[OS_MAX_PATH];
    if (data && SHGetPathFromIDListA(data->ids, narrow) && narrow[0]) {
        StrAnsiToWide(folder, narrow, OS_MAX_PATH);
        PathCombine(folder, folder, IInStrGetLocalizedGameName(), OS_MAX_PATH);
        OsSetWindowText(state->edit, folder);
    } else {
        OsSetWindowText(state->edit, state->start);
    }
}

void AddDesktop (FolderDialog * state) {
    LPITEMIDLIST ids = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(state->dialog, CSIDL_DESKTOP, &ids)) || !ids)
        return;
    SHFILEINFOA info = {};
    SHGetFileInfoA((LPCSTR) ids, 0, &info, sizeof(info),
                   SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_DISPLAYNAME);
    auto data = (FolderItem *) MEM_ALLOC_ZERO(sizeof(FolderItem));
    data->ids = ids;
    if (!InsertItem(state, TVI_ROOT, data, info.szDisplayName, info.iIcon, info.iIcon, 1))
        FreeItem(state, data);
}

void OnInitDialog (HWND dialog, FolderDialog * state) {
    OsWindowCenter(dialog);
    state->dialog = dialog;
    state->tree   = GetDlgItem(dialog, IDC_INSTALL_FOLDER_TREE);
    state->edit   = GetDlgItem(dialog, IDC_INSTALL_FOLDER_EDIT);
    SetWindowLongPtrW(dialog, DWLP_USER, (LONG_PTR) state);

    const unsigned controls[] = {0, IDOK, IDCANCEL, IDC_INSTALL_LOCATION_LABEL, IDC_INSTALL_FOLDERS_LABEL};
    const unsigned texts[]    = {INSTR_DIALOG_CAPTION, INSTR_OK, INSTR_CANCEL, INSTR_LOCATION_LABEL,
                                 INSTR_FOLDERS_LABEL};
    InStrSetDialogTexts(dialog, arrsize(controls), controls, texts);
    if (InstallGetSystem()->isWin9x()) {
        state->font = (HFONT) GetStockObject(DEFAULT_GUI_FONT);
    } else {
        state->font     = CreateFontA(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS,
                                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS | VARIABLE_PITCH, "MS Shell Dlg");
        state->ownsFont = state->font != nullptr;
    }
    const int fontControls[] = {IDC_INSTALL_FOLDER_EDIT, IDC_INSTALL_LOCATION_LABEL, IDC_INSTALL_FOLDERS_LABEL, IDOK,
                                IDCANCEL};
    for (int control : fontControls)
        SendDlgItemMessageA(dialog, control, WM_SETFONT, (WPARAM) state->font, TRUE);
    OsSetWindowText(state->edit, state->start);

    if (FAILED(SHGetDesktopFolder(&state->desktop)))
        state->desktop = nullptr;
    if (FAILED(SHGetMalloc(&state->allocator)))
        state->allocator = nullptr;
    if (!state->desktop || !state->allocator)
        return;
    LPITEMIDLIST desktopIds = nullptr;
    if (SUCCEEDED(SHGetSpecialFolderLocation(dialog, CSIDL_DESKTOP, &desktopIds)) && desktopIds) {
        SHFILEINFOA info = {};
        auto images = (HIMAGELIST) SHGetFileInfoA((LPCSTR) desktopIds, 0, &info, sizeof(info),
                                                  SHGFI_SYSICONINDEX | SHGFI_PIDL | SHGFI_SMALLICON);
        SendMessageA(state->tree, TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM) images);
        state->allocator->Free(desktopIds);
    }
    AddDesktop(state);
}

void OnOk (FolderDialog * state) {
    wchar_t folder[OS_MAX_PATH];
    OsGetWindowText(state->edit, folder, OS_MAX_PATH);
    if (!InstallCheckFolder(state->dialog, OS_MAX_PATH, folder))
        return;
    StrCopy(state->path, folder, state->chars);
    EndDialog(state->dialog, IDOK);
}

void OnDestroy (FolderDialog * state) {
    if (state->ownsFont)
        DeleteObject(state->font);
    if (state->allocator)
        SendMessageA(state->tree, TVM_DELETEITEM, 0, (LPARAM) TVI_ROOT);
    if (state->desktop)
        state->desktop->Release();
    if (state->allocator)
        state->allocator->Release();
    SetWindowLongPtrW(state->dialog, DWLP_USER, 0);
    delete state;
}

bool OnNotify (FolderDialog * state, const NMHDR * header) {
    if (header->idFrom != IDC_INSTALL_FOLDER_TREE)
        return false;
    auto view = (const NMTREEVIEWA *) header;
    switch (header->code) {
        case TVN_ITEMEXPANDINGA:
            if ((view->action & TVE_EXPAND) &&
                !SendMessageA(state->tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM) view->itemNew.hItem))
                FolderTreeExpand(state, view->itemNew.hItem);
            return true;
        case TVN_SELCHANGEDA:
            FolderTreeSelected(state, (const FolderItem *) view->itemNew.lParam);
            return true;
        case TVN_DELETEITEMA:
            FreeItem(state, (FolderItem *) view->itemOld.lParam);
            return true;
    }
    return false;
}

INT_PTR CALLBACK FolderDialogProc (HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto state   = new FolderDialog;
        auto request = (const FolderDialog *) lParam;
        state->path  = request->path;
        state->chars = request->chars;
        StrCopy(state->start, request->path, OS_MAX_PATH);
        OnInitDialog(dialog, state);
        return TRUE;
    }
    FolderDialog * state = GetState(dialog);
    if (!state)
        return FALSE;
    switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                OnOk(state);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, 0);
                return TRUE;
            }
            return FALSE;
        case WM_NOTIFY:
            return OnNotify(state, (const NMHDR *) lParam);
        case WM_DESTROY:
            OnDestroy(state);
            return TRUE;
    }
    return FALSE;
}

} // namespace

bool InstallFolderDialog (unsigned chars, wchar_t path[]) {
    ASSERT(chars);
    ASSERT(path);
    OsWindowLoadCommonControls();
    FolderDialog request = {};
    request.path  = path;
    request.chars = chars;
    // The narrow dialog makes the tree send the narrow notifications.
    INT_PTR result = DialogBoxParamA(GetModuleHandleW(nullptr), MAKEINTRESOURCEA(IDD_INSTALL_FOLDER),
                                     (HWND) OsWindowGetCurrent(), FolderDialogProc, (LPARAM) &request);
    ASSERT(result != -1);
    return result == IDOK;
}
