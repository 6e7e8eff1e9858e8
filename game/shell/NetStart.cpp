/*
 * Reads the network options from the command line, then turns them into a game that owns an open
 * datagram socket. The options must be parsed first, since the second step relies on at most one
 * role being set.
 */
#include "game/shell/NetStart.h"

#include <charconv>
#include <string_view>

namespace vorpa {
namespace {

// The whole text must be a number: "80x" stops early and "70000" exceeds 65535, so both fail and
// leave port unchanged.
bool ParsePort(std::string_view text, std::uint16_t& port) {
  unsigned value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value == 0 ||
      value > 65535) {
    return false;
  }
  port = static_cast<std::uint16_t>(value);
  return true;
}

}  // namespace

bool ParseNetOptions(int argc, const char* const* argv, NetOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const bool host = a == "--host" || a.starts_with("--host=");
    // The bare prefix is matched so that "--join" without a host reaches the error below instead
    // of being passed over.
    const bool join = a.starts_with("--join");
    if (!host && !join) continue;
    if (options.host || options.join) {
      error = "only one of --host and --join, once";
      return false;
    }
    if (host) {
      options.host = true;
      // Seven is the length of "--host="; a bare "--host" keeps the port already in options.
      if (a != "--host" && !ParsePort(a.substr(7), options.port)) {
        error = "--host=PORT takes a port 1..65535";
        return false;
      }
      continue;
    }
    options.join = true;
    if (!a.starts_with("--join=")) {
      error = "--join=HOST[:PORT] needs a host";
      return false;
    }
    std::string_view where = a.substr(7);
    const std::size_t colon = where.rfind(':');
    if (colon != std::string_view::npos) {
      if (!ParsePort(where.substr(colon + 1), options.port)) {
        error = "--join=HOST:PORT takes a port 1..65535";
        return false;
      }
      where = where.substr(0, colon);
    }
    if (where.empty()) {
      error = "--join=HOST[:PORT] needs a host";
      return false;
    }
    options.hostName = std::string(where);
  }
  return true;
}

std::unique_ptr<NetGame> OpenNetGame(const NetOptions& options, std::string& error) {
  error.clear();
  if (!options.host && !options.join) return nullptr;
  tk::NetAddress host;
  if (options.join) {
    if (!tk::ResolveHost(options.hostName, host.ip)) {
      error = "cannot find the host " + options.hostName;
      return nullptr;
    }
    host.port = options.port;
  }
  // A joining player passes 0 here, because options.port then names the host's port.
  auto socket = tk::OpenDatagramSocket(options.host ? options.port : 0, error);
  if (!socket) {
    // The right side is built before the assignment, so the socket's own reason survives behind
    // the prefix.
    error = "cannot open the network port: " + error;
    return nullptr;
  }
  return std::make_unique<NetGame>(std::move(socket), options.host ? NetRole::Host : NetRole::Join,
                                   host, VORPA_VERSION);
}

}  // namespace vorpa
