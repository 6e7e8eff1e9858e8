// Switching the screen to 480 x 360 at 16 bits and back.
#pragma once

namespace vorpa {

class TForm1;

void SetFullScreen(TForm1& form, bool on);

}  // namespace vorpa
