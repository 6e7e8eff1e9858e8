// The Windows API for toolkit/win32/ only, without the macros that would rename the toolkit's
// own CreateWindow, MessageBox, LoadLibrary and DrawText.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef CreateWindow
#undef MessageBox
#undef LoadLibrary
#undef DrawText
#undef DeleteFile
