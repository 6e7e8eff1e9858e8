// The network game's options, which may stand anywhere on the command line:
// --host (or --host=PORT) waits for one other player, --join=HOST[:PORT] joins one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/play/NetGame.h"

namespace vorpa {

struct NetOptions {
  bool host = false;
  bool join = false;
  std::string hostName;  // the host to join
  std::uint16_t port = kNetDefaultPort;
};

// From argv[1..argc-1]; false with error for a malformed or repeated option.
bool ParseNetOptions(int argc, const char* const* argv, NetOptions& options, std::string& error);

// The network game the options ask for: nullptr with error empty when they ask for none, or
// with error set when it cannot start.
std::unique_ptr<NetGame> OpenNetGame(const NetOptions& options, std::string& error);

}  // namespace vorpa
