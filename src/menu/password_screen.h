// Typing a level password or one of the codes that change the next games.
#pragma once

void password_screen();
