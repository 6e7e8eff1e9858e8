// A level file as anyone may hand it over, loaded, set up and played with random keys.
// Input: one byte n, then the file (n % 3 + 1 records, or less when the input ends early),
// then one byte a tick for the play, which starts on level n / 3 % 3 + 1.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "game/play/MainUnit.h"
#include "game/shell/GameParts.h"
#include "tests/fuzz/PlayInput.h"
#include "toolkit/headless/HeadlessBackend.h"

namespace {

constexpr int kTicks = 300;
char folder[] = "/tmp/vorpa-fuzz-XXXXXX";

void RemoveFolder() {
  std::remove("vorpa.dat");
  rmdir(folder);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The level file lives in a folder of this process's own, gone when the process ends.
  if (!mkdtemp(folder) || chdir(folder) != 0) abort();
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t records = data[0] % 3 + 1;
  std::size_t fileBytes = size - 1 < records * vorpa::kCells ? size - 1 : records * vorpa::kCells;
  std::FILE* file = std::fopen("vorpa.dat", "wb");
  if (!file) abort();
  std::fwrite(data + 1, 1, fileBytes, file);
  std::fclose(file);
  const std::uint8_t* keys = data + 1 + fileBytes;
  const std::size_t keyCount = size - 1 - fileBytes;

  tk::HeadlessBackend backend;
  tk::Application app(backend);
  vorpa::TForm1 form(app, vorpa::GameStartup());
  form.BackBuffer.bitmap.Resize(vorpa::kClientWidth, vorpa::kClientHeight);
  form.BackBuffer.Width = vorpa::kClientWidth;
  form.BackBuffer.Height = vorpa::kClientHeight;
  app.SetActiveForm(&form);
  // F2 for an odd first key, F1 otherwise: both games' set-up of level 1.
  form.FormKeyDown(keyCount > 0 && (keys[0] & 1) ? tk::vk::F2 : tk::vk::F1);
  // As vorpa-sim's goto: any of the records, also one the file holds only in part or not at all.
  form.Level = static_cast<std::uint8_t>(data[0] / 3 % 3 + 1);
  form.LoadLevel();
  form.SetupLevel();
  form.FormPaint();
  for (int t = 0; t < kTicks; ++t) {
    if (static_cast<std::size_t>(t) < keyCount) vorpa::fuzz::PlayByte(form, backend, keys[t]);
    vorpa::fuzz::Tick(form);
  }
  return 0;
}
