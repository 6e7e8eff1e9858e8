/*
 * Provides IPv4 datagram sockets and host lookup on POSIX systems. OpenDatagramSocket makes a
 * non-blocking socket bound on every local address and wraps it in a PosixSocket, whose
 * WaitReadable does the waiting.
 */
#include "toolkit/Net.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "toolkit/SocketAddress.h"

namespace tk {
namespace {

void CloseSocket(int fd) { close(fd); }

// A refused earlier send shows up in a read on some systems; it is no datagram.
int ReadError(std::size_t) { return errno == EINTR || errno == ECONNREFUSED ? kTryAgain : -1; }

class PosixSocket final : public SystemSocket<int, CloseSocket, ReadError> {
 public:
  using SystemSocket::SystemSocket;

  bool WaitReadable(int ms) override {
    pollfd p{handle_, POLLIN, 0};
    // A negative time would make poll wait without end, so it becomes 0. A timeout and a failed
    // poll both give false.
    return poll(&p, 1, ms < 0 ? 0 : ms) > 0;
  }
};

}  // namespace

std::unique_ptr<DatagramSocket> OpenDatagramSocket(std::uint16_t port, std::string& error) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  const sockaddr_in a = ToSockaddr({INADDR_ANY, port});
  if (bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) != 0) {
    // Read before close, which may change errno.
    error = std::strerror(errno);
    close(fd);
    return nullptr;
  }
  return std::make_unique<PosixSocket>(fd);
}

bool ResolveHost(const std::string& host, std::uint32_t& ip) { return LookUpIpv4(host, ip); }

}  // namespace tk
