/*
 * Saves here always wait for the disk before counting as written.
 */
#include "data/save_durability.h"

bool saves_wait_for_disk()
{
    return true;
}
