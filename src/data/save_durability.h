// Whether a save waits for the disk (fsync of the file and its folder)
// before it counts as written: on the desktop it does; in the browser the
// files live in memory and the page hands them to IndexedDB itself.
#pragma once

bool saves_wait_for_disk();
