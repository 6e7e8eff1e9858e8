#include "toolkit/Net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tk {
namespace {

class PosixSocket final : public DatagramSocket {
 public:
  explicit PosixSocket(int fd) : fd_(fd) {}
  ~PosixSocket() override { close(fd_); }
  PosixSocket(const PosixSocket&) = delete;
  PosixSocket& operator=(const PosixSocket&) = delete;

  bool Send(const NetAddress& to, const std::uint8_t* data, std::size_t size) override {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(to.ip);
    a.sin_port = htons(to.port);
    return sendto(fd_, data, size, 0, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) ==
           static_cast<ssize_t>(size);
  }

  int Receive(NetAddress& from, std::uint8_t* buffer, std::size_t capacity) override {
    for (;;) {
      sockaddr_in a{};
      socklen_t length = sizeof(a);
      const ssize_t n =
          recvfrom(fd_, buffer, capacity, 0, reinterpret_cast<sockaddr*>(&a), &length);
      if (n < 0 && errno == EINTR) continue;
      // A refused earlier send shows up here on some systems; it is no datagram.
      if (n < 0 && errno == ECONNREFUSED) continue;
      if (n < 0) return -1;
      from.ip = ntohl(a.sin_addr.s_addr);
      from.port = ntohs(a.sin_port);
      return static_cast<int>(n);
    }
  }

  bool WaitReadable(int ms) override {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, ms < 0 ? 0 : ms) > 0;
  }

  std::uint16_t LocalPort() const override {
    sockaddr_in a{};
    socklen_t length = sizeof(a);
    if (getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length) != 0) return 0;
    return ntohs(a.sin_port);
  }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<DatagramSocket> OpenDatagramSocket(std::uint16_t port, std::string& error) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  a.sin_port = htons(port);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) != 0) {
    error = std::strerror(errno);
    close(fd);
    return nullptr;
  }
  return std::make_unique<PosixSocket>(fd);
}

bool ResolveHost(const std::string& host, std::uint32_t& ip) {
  in_addr numeric{};
  if (inet_pton(AF_INET, host.c_str(), &numeric) == 1) {
    ip = ntohl(numeric.s_addr);
    return true;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  ip = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(found);
  return true;
}

}  // namespace tk
