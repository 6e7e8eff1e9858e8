// The music library built into the browser program: the same functions, found by name
// through the backend as the other builds find them in their library file.
#pragma once

// The function of that name, or nullptr.
void* TonrixSymbol(const char* symbol);
