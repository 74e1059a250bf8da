// The build template store. Loading a type only lists its folder tree; a
// template's file is read when the template is first asked for. Names come
// from the player and from other players' template links, and become paths
// below the type's folder once cleaned (AccountTemplateCleanName).

#include "client/account/acctcli_local.h"

#include "base/os/install.h"
#include "base/os/osstr.h"
#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/mem.h"
#include "base/rtl/path.h"
#include "base/rtl/str.h"
#include "base/rtl/textfile.h"
#include "base/services/bitio.h"
#include "client/const/constskill.h"
#include "engine/frame/frame.h"

#include <new>

namespace {

constexpr const wchar_t * ACCT_TEMPLATE_FOLDERS[ACCOUNT_TEMPLATE_TYPES] = {
    L"Templates/Skills",
    L"Templates/Equipment",
};
constexpr const wchar_t * ACCT_TEMPLATE_EXTENSION = L".txt";

// Iterations pass released ids, whose entries are empty.
void * AcctLive (const IdMgr & ids, unsigned id) {
    return ids.Has(id) ? ids.Get(id) : nullptr;
}

AccountTemplateStore * AcctStore () {
    return &AccountCliGetContext()->templates;
}

void AcctSetError (unsigned * error, unsigned code) {
    if (error)
        *error = code;
}

void AcctBroadcastId (unsigned msgId, unsigned id) {
    AcctBroadcast(msgId, FrameMsgFromValue(id));
}

void AcctFolderPath (unsigned type, wchar_t path[OS_MAX_PATH]) {
    ASSERT(type < ACCOUNT_TEMPLATE_TYPES);
    wchar_t userData[OS_MAX_PATH];
    InstallGetUserDataPath(userData, OS_MAX_PATH);
    PathCombine(path, userData, ACCT_TEMPLATE_FOLDERS[type], OS_MAX_PATH);
}

// False when the path would not fit.
bool AcctFilePath (unsigned type, const wchar_t name[], wchar_t path[OS_MAX_PATH]) {
    wchar_t folder[OS_MAX_PATH];
    AcctFolderPath(type, folder);
    if (StrLen(folder) + 1 + StrLen(name) + StrLen(ACCT_TEMPLATE_EXTENSION) >= OS_MAX_PATH)
        return false;
    wchar_t file[OS_MAX_PATH];
    StrPrintf(file, OS_MAX_PATH, L"%s%s", name, ACCT_TEMPLATE_EXTENSION);
    PathCombine(path, folder, file, OS_MAX_PATH);
    return true;
}

AccountTemplateRecord * AcctGetRecord (unsigned templateId) {
    const IdMgr & ids = AcctStore()->m_templateIdManager;
    if (!templateId || !ids.Has(templateId))
        ErrorAssert("m_templateIdManager.Validate(templateId)", __FILE__, __LINE__);
    return (AccountTemplateRecord *) ids.Get(templateId);
}

AccountTemplateDir * AcctGetDir (unsigned dirId) {
    const IdMgr & ids = AcctStore()->m_templateDirIdManager;
    if (!dirId || !ids.Has(dirId))
        ErrorAssert("m_templateDirIdManager.Validate(dirId)", __FILE__, __LINE__);
    return (AccountTemplateDir *) ids.Get(dirId);
}

AccountTemplateRecord * AcctFindRecord (const wchar_t name[], unsigned store, unsigned type) {
    const IdMgr & ids = AcctStore()->m_templateIdManager;
    for (unsigned id = 1; id < ids.Bound(); ++id) {
        AccountTemplateRecord * record = (AccountTemplateRecord *) AcctLive(ids, id);
        if (record && record->store == store && record->type == type && !StrCmpI(record->name, name))
            return record;
    }
    return nullptr;
}

bool AcctHasDir (const wchar_t name[], unsigned type) {
    const IdMgr & ids = AcctStore()->m_templateDirIdManager;
    for (unsigned id = 1; id < ids.Bound(); ++id) {
        const AccountTemplateDir * dir = (const AccountTemplateDir *) AcctLive(ids, id);
        if (dir && dir->type == type && !StrCmpI(dir->name, name))
            return true;
    }
    return false;
}

AccountTemplateRecord * AcctAddRecord (const wchar_t name[], unsigned store, unsigned type) {
    AccountTemplateRecord * record = new (MEM_ALLOC_ZERO(sizeof(AccountTemplateRecord))) AccountTemplateRecord();
    StrCopy(record->name, name, OS_MAX_PATH);
    record->store = store;
    record->type  = type;
    record->id    = AcctStore()->m_templateIdManager.New(record);
    return record;
}

void AcctDestroyRecord (AccountTemplateRecord * record, bool announce) {
    unsigned id = record->id;
    AcctStore()->m_templateIdManager.Delete(id);
    MemFree(record);
    if (announce)
        AcctBroadcastId(UI_MSG_TEMPLATE_CHANGED, id);
}

void AcctCheckStore (unsigned store) {
    ASSERT(store < ACCOUNT_TEMPLATE_STORES);
}

void AcctCheckType (const AccountTemplateRecord * record, unsigned type) {
    if (record->type == type)
        return;
    ErrorAssert(type == ACCOUNT_TEMPLATE_TYPE_SKILL ? "ACCOUNT_TEMPLATE_TYPE_SKILL == recordBase->type"
                                                    : "recordBase->type == ACCOUNT_TEMPLATE_TYPE_EQUIP",
                __FILE__, __LINE__);
}

// The entries below the type's folder, each with its path relative to the
// folder.
template <class F> void AcctScan (unsigned type, unsigned flags, F && onEntry) {
    wchar_t folder[OS_MAX_PATH];
    wchar_t pattern[OS_MAX_PATH];
    AcctFolderPath(type, folder);
    PathCombine(pattern, folder, L"*", OS_MAX_PATH);
    unsigned              prefix = StrLen(pattern) - 1;  // the folder and its backslash
    TArray<PathFindEntry> entries;
    PathFindFiles(&entries, pattern, flags);
    for (const PathFindEntry & entry : entries)
        if (!StrCmpI(entry.path, pattern, prefix))
            onEntry(entry.path + prefix);
}

void AcctScanDirs (unsigned type) {
    AcctScan(type, PATH_FIND_DIRS | PATH_FIND_RECURSE, [type] (const wchar_t relative[]) {
        wchar_t name[OS_MAX_PATH];
        AccountTemplateCleanName(name, relative);
        if (!name[0] || AcctHasDir(name, type))
            return;
        AccountTemplateDir * dir = new (MEM_ALLOC_ZERO(sizeof(AccountTemplateDir))) AccountTemplateDir();
        StrCopy(dir->name, name, OS_MAX_PATH);
        dir->type = type;
        dir->id   = AcctStore()->m_templateDirIdManager.New(dir);
    });
}

void AcctScanTemplates (unsigned type) {
    AcctScan(type, PATH_FIND_FILES | PATH_FIND_RECURSE, [type] (const wchar_t relative[]) {
        if (StrCmpI(PathGetExtension(relative), ACCT_TEMPLATE_EXTENSION))
            return;
        wchar_t bare[OS_MAX_PATH];
        wchar_t name[OS_MAX_PATH];
        StrCopy(bare, relative, OS_MAX_PATH);
        bare[PathGetExtension(relative) - relative] = 0;
        AccountTemplateCleanName(name, bare);
        if (name[0] && !AcctFindRecord(name, ACCOUNT_TEMPLATE_STORE_LOCAL, type))
            AcctAddRecord(name, ACCOUNT_TEMPLATE_STORE_LOCAL, type);
    });
}

// Reads the template's file into its data; the data stay zero on failure.
unsigned AcctReadFile (AccountTemplateRecord * record) {
    wchar_t path[OS_MAX_PATH];
    if (!AcctFilePath(record->type, record->name, path))
        return ACCOUNT_TEMPLATE_ERR_FILE;
    HFile file = FileOpen(path, FILE_OPEN_READ, nullptr);
    if (!file)
        return ACCOUNT_TEMPLATE_ERR_FILE;
    unsigned     bytes = 0;
    const void * data  = FileGetData(file, &bytes);
    TArray<char> text;
    text.SetCount(bytes + 1);
    if (data && bytes)
        MemCopy(text.Ptr(), data, bytes);
    text[bytes] = 0;
    if (data)
        FileReleaseData(file, data);
    HandleClose(file);

    TArray<uint8_t> code;
    TemplateCodeFromBase64(&code, text.Ptr());
    BitReader reader;
    BitReaderInitArray(&reader, code);
    bool valid = record->type == ACCOUNT_TEMPLATE_TYPE_SKILL
                     ? AccountTemplateReadSkillCode(&record->data.skill, &reader)
                     : AccountTemplateReadEquipCode(&record->data.equip, &reader);
    if (!valid) {
        MemZero(&record->data, sizeof(record->data));
        return ACCOUNT_TEMPLATE_ERR_CODE;
    }
    if (record->type == ACCOUNT_TEMPLATE_TYPE_SKILL) {
        for (uint32_t & skill : record->data.skill.skill)
            if (skill >= SKILLS || ConstSkillGetData(skill)->usable != 1)
                skill = 0;
    }
    return ACCOUNT_TEMPLATE_ERR_NONE;
}

// The record's data, read from its file the first time.
unsigned AcctEnsureRead (AccountTemplateRecord * record) {
    if (record->data.skill.profPrimary)
        return ACCOUNT_TEMPLATE_ERR_NONE;
    return AcctReadFile(record);
}

// The template of the type with its data read, or null with the error.
const AccountTemplateRecord * AcctGetRead (unsigned templateId, unsigned type, unsigned * error) {
    AccountTemplateRecord * record = AcctGetRecord(templateId);
    AcctCheckType(record, type);
    unsigned result = AcctEnsureRead(record);
    AcctSetError(error, result);
    return result == ACCOUNT_TEMPLATE_ERR_NONE ? record : nullptr;
}

bool AcctSave (unsigned store, unsigned type, const wchar_t name[], const AccountTemplateData & data,
               bool allowOverwrite, unsigned * error) {
    AcctCheckStore(store);
    ASSERT(name);
    AcctSetError(error, ACCOUNT_TEMPLATE_ERR_NONE);
    wchar_t clean[OS_MAX_PATH];
    AccountTemplateCleanName(clean, name);
    if (!clean[0]) {
        AcctSetError(error, ACCOUNT_TEMPLATE_ERR_NAME);
        return false;
    }
    TArray<wchar_t> code;
    if (type == ACCOUNT_TEMPLATE_TYPE_SKILL)
        AccountTemplateEncodeSkill(data.skill, &code);
    else
        AccountTemplateEncodeEquip(data.equip, &code);
    TArray<char> narrow;
    narrow.SetCount(code.Count());
    StrWideToAnsi(narrow.Ptr(), code.Ptr(), narrow.Count());

    wchar_t path[OS_MAX_PATH];
    wchar_t folder[OS_MAX_PATH];
    bool    written = AcctFilePath(type, clean, path);
    if (written) {
        PathRemoveFileName(folder, path, OS_MAX_PATH);
        written = PathCreateDirectory(folder, PATH_CREATE_PARENTS) == 0
               && (allowOverwrite || !OsFileExists(path))
               && TextFileSave(path, narrow.Ptr(), StrLenA(narrow.Ptr()));
    }
    if (!written) {
        AcctSetError(error, ACCOUNT_TEMPLATE_ERR_FILE);
        return false;
    }

    if (AccountTemplateRecord * record = AcctFindRecord(clean, store, type)) {
        record->data = data;
        AcctBroadcastId(UI_MSG_TEMPLATE_OVERWRITTEN, record->id);
        return true;
    }
    AccountTemplateRecord * record = AcctAddRecord(clean, store, type);
    record->data                   = data;
    AcctBroadcastId(UI_MSG_TEMPLATE_STORE_CHANGED, record->id);
    return true;
}

bool AcctNextMatching (const IdMgr & ids, unsigned * id, const wchar_t filterPath[],
                       bool (*accept)(const void * object, unsigned type), unsigned type,
                       const wchar_t * (*nameOf)(const void * object)) {
    ASSERT(id && filterPath);
    for (unsigned next = *id + 1; next < ids.Bound(); ++next) {
        const void * object = AcctLive(ids, next);
        if (!object || !accept(object, type))
            continue;
        const wchar_t * name = nameOf(object);
        const wchar_t * at   = StrStr(name, filterPath);
        if (at && !StrChr(at + StrLen(filterPath), L'\\')) {
            *id = next;
            return true;
        }
    }
    *id = 0;
    return false;
}

bool AcctDirAccept (const void * object, unsigned type) {
    return ((const AccountTemplateDir *) object)->type == type;
}

const wchar_t * AcctDirName (const void * object) {
    return ((const AccountTemplateDir *) object)->name;
}

bool AcctRecordAccept (const void * object, unsigned type) {
    const AccountTemplateRecord * record = (const AccountTemplateRecord *) object;
    return record->type == type && record->store == ACCOUNT_TEMPLATE_STORE_LOCAL;
}

const wchar_t * AcctRecordName (const void * object) {
    return ((const AccountTemplateRecord *) object)->name;
}

} // namespace

void AcctTemplateDestroyAll (AccountTemplateStore * store) {
    // The windows are gone with the context: nobody is told.
    for (unsigned id = 1; id < store->m_templateIdManager.Bound(); ++id)
        MemFree(AcctLive(store->m_templateIdManager, id));
    for (unsigned id = 1; id < store->m_templateDirIdManager.Bound(); ++id)
        MemFree(AcctLive(store->m_templateDirIdManager, id));
}

void AccountCliTemplateLoad (unsigned type) {
    ASSERT(type < ACCOUNT_TEMPLATE_TYPES);
    AccountTemplateStore * store = AcctStore();
    if (store->m_state[type] != ACCOUNT_TEMPLATE_NOT_LOADED)
        return;
    store->m_state[type] = ACCOUNT_TEMPLATE_LOADING;
    AcctScanDirs(type);
    AcctScanTemplates(type);
    store->m_state[type] = ACCOUNT_TEMPLATE_LOADED;
    AcctBroadcastId(UI_MSG_TEMPLATES_LOADED, type);
}

bool AccountCliTemplateIsReady (unsigned type) {
    ASSERT(type < ACCOUNT_TEMPLATE_TYPES);
    return AcctStore()->m_state[type] == ACCOUNT_TEMPLATE_LOADED;
}

void AccountCliTemplateClear (unsigned type) {
    ASSERT(type < ACCOUNT_TEMPLATE_TYPES);
    AccountTemplateStore * store = AcctStore();
    for (unsigned id = 1; id < store->m_templateDirIdManager.Bound(); ++id) {
        AccountTemplateDir * dir = (AccountTemplateDir *) AcctLive(store->m_templateDirIdManager, id);
        if (dir && dir->type == type) {
            store->m_templateDirIdManager.Delete(id);
            MemFree(dir);
        }
    }
    for (unsigned id = 1; id < store->m_templateIdManager.Bound(); ++id) {
        AccountTemplateRecord * record = (AccountTemplateRecord *) AcctLive(store->m_templateIdManager, id);
        if (record && AcctRecordAccept(record, type))
            AcctDestroyRecord(record, true);
    }
    store->m_state[type] = ACCOUNT_TEMPLATE_NOT_LOADED;
}

bool AccountCliTemplateDirNext (unsigned type, const wchar_t filterPath[], unsigned * dirId) {
    return AcctNextMatching(AcctStore()->m_templateDirIdManager, dirId, filterPath, AcctDirAccept, type,
                            AcctDirName);
}

bool AccountCliTemplateNextInDir (unsigned type, const wchar_t filterPath[], unsigned * templateId) {
    return AcctNextMatching(AcctStore()->m_templateIdManager, templateId, filterPath, AcctRecordAccept, type,
                            AcctRecordName);
}

const wchar_t * AccountCliTemplateDirGetName (unsigned dirId) {
    return AcctGetDir(dirId)->name;
}

const wchar_t * AccountCliTemplateGetName (unsigned templateId) {
    const wchar_t * name      = AcctGetRecord(templateId)->name;
    const wchar_t * backslash = StrRChr(name, L'\\');
    return backslash ? backslash + 1 : name;
}

unsigned AccountCliTemplateGetStore (unsigned templateId) {
    return AcctGetRecord(templateId)->store;
}

unsigned AccountCliTemplateGetType (unsigned templateId) {
    return AcctGetRecord(templateId)->type;
}

void AccountCliTemplateGetFolderPath (unsigned type, unsigned, wchar_t outPath[]) {
    ASSERT(outPath);
    AcctFolderPath(type, outPath);
}

unsigned AccountCliTemplateGetCodeType (const wchar_t codeText[]) {
    ASSERT(codeText);
    TArray<char> narrow;
    narrow.SetCount(2 * StrLen(codeText) + 1);
    StrWideToAnsi(narrow.Ptr(), codeText, narrow.Count());
    TArray<uint8_t> code;
    TemplateCodeFromBase64(&code, narrow.Ptr());
    BitReader reader;
    BitReaderInitArray(&reader, code);
    AccountTemplateDataSkill skill;
    AccountTemplateDataEquip equip;
    return AccountTemplateReadCode(&reader, &skill, &equip);
}

bool AccountCliTemplateGetSkill (unsigned templateId, AccountTemplateDataSkill * out, unsigned * error) {
    ASSERT(out);
    MemZero(out, sizeof(*out));
    const AccountTemplateRecord * record = AcctGetRead(templateId, ACCOUNT_TEMPLATE_TYPE_SKILL, error);
    if (record)
        *out = record->data.skill;
    return record != nullptr;
}

bool AccountCliTemplateGetEquip (unsigned templateId, AccountTemplateDataEquip * out, unsigned * error) {
    ASSERT(out);
    MemZero(out, sizeof(*out));
    const AccountTemplateRecord * record = AcctGetRead(templateId, ACCOUNT_TEMPLATE_TYPE_EQUIP, error);
    if (record)
        *out = record->data.equip;
    return record != nullptr;
}

bool AccountCliTemplateSaveSkill (unsigned store, const wchar_t name[], const AccountTemplateDataSkill & data,
                                  unsigned * error) {
    AccountTemplateData copy = {};
    copy.skill               = data;
    return AcctSave(store, ACCOUNT_TEMPLATE_TYPE_SKILL, name, copy, true, error);
}

bool AccountCliTemplateSaveEquip (unsigned store, const wchar_t name[], const AccountTemplateDataEquip & data,
                                  unsigned * error) {
    AccountTemplateData copy = {};
    copy.equip               = data;
    return AcctSave(store, ACCOUNT_TEMPLATE_TYPE_EQUIP, name, copy, true, error);
}

bool AccountCliTemplateDelete (unsigned templateId, unsigned * error) {
    AccountTemplateRecord * record = AcctGetRecord(templateId);
    AcctSetError(error, ACCOUNT_TEMPLATE_ERR_NONE);
    if (record->store == ACCOUNT_TEMPLATE_STORE_LOCAL) {
        wchar_t path[OS_MAX_PATH];
        if (!AcctFilePath(record->type, record->name, path) || !FileDelete(path, nullptr)) {
            AcctSetError(error, ACCOUNT_TEMPLATE_ERR_FILE);
            return false;
        }
    }
    AcctDestroyRecord(record, true);
    return true;
}

bool AccountCliTemplateRename (unsigned templateId, const wchar_t newName[], unsigned * error) {
    ASSERT(newName);
    AccountTemplateRecord * record = AcctGetRecord(templateId);
    AcctSetError(error, ACCOUNT_TEMPLATE_ERR_NONE);
    // A template never read would be saved as zeros and its file deleted.
    unsigned result = AcctEnsureRead(record);
    if (result != ACCOUNT_TEMPLATE_ERR_NONE) {
        AcctSetError(error, result);
        return false;
    }
    if (!AcctSave(ACCOUNT_TEMPLATE_STORE_LOCAL, record->type, newName, record->data, false, error))
        return false;
    return AccountCliTemplateDelete(templateId, error);
}

void AccountCliTemplateEncodeSkill (const AccountTemplateDataSkill & data, TArray<wchar_t> * code) {
    AccountTemplateEncodeSkill(data, code);
}

void AccountCliTemplateEncodeEquip (const AccountTemplateDataEquip & data, TArray<wchar_t> * code) {
    AccountTemplateEncodeEquip(data, code);
}

bool AccountCliTemplateDecodeSkill (const wchar_t code[], AccountTemplateDataSkill * data, unsigned * error) {
    unsigned ignored;
    return AccountTemplateDecodeSkill(code, data, error ? error : &ignored);
}

bool AccountCliTemplateDecodeEquip (const wchar_t code[], AccountTemplateDataEquip * data, unsigned * error) {
    unsigned ignored;
    return AccountTemplateDecodeEquip(code, data, error ? error : &ignored);
}

bool AccountCliTemplateUsesSecondaryProfession (const AccountTemplateDataSkill & data) {
    return AccountTemplateUsesSecondaryProfession(data);
}

void AccountCliTemplateFixSecondaryProfession (AccountTemplateDataSkill * data) {
    AccountTemplateFixSecondaryProfession(data);
}
