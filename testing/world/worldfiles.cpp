// The file server: the content archive's files, announced by its dependency
// table, and a hello naming this build's own executable, so that the client
// finds itself current and fetches only data.

#include "testing/world/world.h"
#include "testing/world/worldarchive.h"
#include "testing/world/worldbursts.h"
#include "testing/world/worldcontent.h"

#include "base/rtl/handle.h"
#include "client/const/constmanifest.h"
#include "net/msg/tests/filesrvtestpeer.h"

#include <algorithm>

bool WorldFilesSetUp (CFileSrvTestPeer & files, HArchive content, const std::vector<uint32_t> & spoiltFiles) {
    CFileSrvTestPeer::HelloWords hello;
    hello.exeFileId      = ConstGetBuildId();
    hello.depTableFileId = WORLD_FILE_DEP_TABLE;
    files.SetHello(hello);
    files.OnRecord([] (CFileSrvTestPeer &, const CFileSrvTestPeer::Record & record) {
        if (record.type == 0)
            WorldPrint(L"file: greeting and hello");
        for (size_t at = 0; record.type == 3 && at + 8 <= record.body.size(); at += 8)
            WorldPrint(L"file: request %#x", record.Word((unsigned) (at / 4)));
        return true;
    });

    std::vector<uint8_t> table = WorldArchiveRead(content, WORLD_FILE_DEP_TABLE);
    bool                 good  = table.size() >= 4 && !WorldArchiveWord(table, 0);
    unsigned             count = 0;
    // Entries: file id, base id, the base ids it needs, 0.
    for (size_t at = 4; good && at < table.size();) {
        good = at + 8 <= table.size();
        if (!good)
            break;
        uint32_t fileId = WorldArchiveWord(table, at);
        at += 8;
        while (at + 4 <= table.size() && WorldArchiveWord(table, at))
            at += 4;
        at += 4;
        std::vector<uint8_t> data = WorldArchiveRead(content, fileId);
        good = at <= table.size() && !data.empty();
        // The chunk container's type byte of a server map.
        if (good && data.size() > 4 && std::find(spoiltFiles.begin(), spoiltFiles.end(), fileId) != spoiltFiles.end()) {
            data[4] = 1;
            WorldPrint(L"file: %#x served as a server map", fileId);
        }
        if (good) {
            files.AddFile(fileId, std::move(data));
            ++count;
        }
    }
    if (!good) {
        WorldPrint(L"world: the content archive's dependency table or files cannot be read");
        return false;
    }
    files.AddFile(WORLD_FILE_DEP_TABLE, std::move(table));
    WorldBurstsServeFiles(files, WORLD_FILE_DEP_TABLE);
    WorldPrint(L"world: %u content files", count);
    return true;
}
