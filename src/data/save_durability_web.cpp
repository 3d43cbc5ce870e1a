#include "data/save_durability.h"

// An fsync on the page's storage would wait for IndexedDB, which a save
// from the page's own event handlers (the tab being hidden) cannot do: the
// wait resumed the game in the middle of an audio callback and broke it.
bool saves_wait_for_disk()
{
    return false;
}
