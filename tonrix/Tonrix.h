// The four functions the game looks up by name; nothing else leaves the library.
#pragma once

#define TONRIX_API extern "C" __attribute__((visibility("default")))

// Opens the audio device. Nonzero when music can play.
TONRIX_API unsigned char initTonrix();
// Loads the named module (a name in the current folder, or a path) and loops it in place of
// whatever plays.
// Returns at once; a module that cannot be read leaves silence.
TONRIX_API void playModule(const char* fileName);
// Starts the named sound effect ("jump", "gem" ...) over the music. Returns at once; an
// unknown name does nothing.
TONRIX_API void playSound(const char* name);
// Stops the music and frees everything. Safe to call at any time, also twice.
TONRIX_API void shutdownTonrix();
