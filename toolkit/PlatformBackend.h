// The backend the programs run on: the platform's own windows, chosen at build time
// (toolkit/CMakeLists.txt, vorpa_toolkit_platform). Each has Ok() and Error() for a start that
// found no screen.
#pragma once

#if defined(_WIN32)
#include "toolkit/win32/Win32Backend.h"
namespace tk {
using PlatformBackend = Win32Backend;
}
#elif defined(VORPA_BACKEND_SDL)
#include "toolkit/sdl/SdlBackend.h"
namespace tk {
using PlatformBackend = SdlBackend;
}
#else
#include "toolkit/x11/X11Backend.h"
namespace tk {
using PlatformBackend = X11Backend;
}
#endif
