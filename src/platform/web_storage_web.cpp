// The page's persistent folders, shared by the game's saves and the
// editor's levels: Emscripten's IDBFS under a mounted directory.
#include "platform/platform_web.h"

#include <emscripten.h>
#include <sys/stat.h>

namespace {

EM_ASYNC_JS(int, idb_mount_and_load, (const char* dir), {
    var path = UTF8ToString(dir);
    FS.mkdir(path);
    FS.mount(IDBFS, {}, path);
    return await new Promise(function(resolve) {
        FS.syncfs(true, function(error) { resolve(error ? 0 : 1); });
    });
});

EM_JS(void, idb_store, (), {
    if (Module.storageSyncBusy) {
        Module.storageSyncAgain = true;
        return;
    }
    Module.storageSyncBusy = true;
    FS.syncfs(false, function done(error) {
        if (error)
            err('Saving to the browser storage failed: ' + error);
        else
            Module.storageSyncs = (Module.storageSyncs || 0) + 1;
        if (Module.storageSyncAgain) {
            Module.storageSyncAgain = false;
            FS.syncfs(false, done);
        } else {
            Module.storageSyncBusy = false;
        }
    });
});

} // namespace

bool web_storage_mount(const char* dir)
{
    // Emscripten starts with a umask that clears every permission bit, so
    // files written with fopen's mode could not be read back.
    umask(022);
    return idb_mount_and_load(dir) != 0;
}

void web_storage_store()
{
    idb_store();
}
