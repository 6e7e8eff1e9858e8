// Modal message boxes.
#pragma once

namespace tk {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, YesNo };
enum class MsgResult { Ok, Yes, No };

}  // namespace tk
