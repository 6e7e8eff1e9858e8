// Datagrams on Winsock.
#include "toolkit/Net.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
#include <ws2tcpip.h>

namespace tk {
namespace {

// Winsock is started once, at the first socket, and left running until the program ends.
bool StartWinsock(std::string& error) {
  static const int started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data);
  }();
  if (started != 0) error = "Winsock cannot start (error " + std::to_string(started) + ")";
  return started == 0;
}

class WinsockSocket final : public DatagramSocket {
 public:
  explicit WinsockSocket(SOCKET s) : s_(s) {}
  ~WinsockSocket() override { closesocket(s_); }
  WinsockSocket(const WinsockSocket&) = delete;
  WinsockSocket& operator=(const WinsockSocket&) = delete;

  bool Send(const NetAddress& to, const std::uint8_t* data, std::size_t size) override {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(to.ip);
    a.sin_port = htons(to.port);
    return sendto(s_, reinterpret_cast<const char*>(data), static_cast<int>(size), 0,
                  reinterpret_cast<const sockaddr*>(&a), sizeof(a)) == static_cast<int>(size);
  }

  int Receive(NetAddress& from, std::uint8_t* buffer, std::size_t capacity) override {
    for (;;) {
      sockaddr_in a{};
      int length = sizeof(a);
      const int n = recvfrom(s_, reinterpret_cast<char*>(buffer), static_cast<int>(capacity), 0,
                             reinterpret_cast<sockaddr*>(&a), &length);
      if (n == SOCKET_ERROR) {
        const int error = WSAGetLastError();
        // An earlier send to a closed port, or a datagram longer than the buffer (cut).
        if (error == WSAECONNRESET) continue;
        if (error == WSAEMSGSIZE) {
          from.ip = ntohl(a.sin_addr.s_addr);
          from.port = ntohs(a.sin_port);
          return static_cast<int>(capacity);
        }
        return -1;
      }
      from.ip = ntohl(a.sin_addr.s_addr);
      from.port = ntohs(a.sin_port);
      return n;
    }
  }

  bool WaitReadable(int ms) override {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s_, &readable);
    timeval wait{ms / 1000, (ms % 1000) * 1000};
    return select(0, &readable, nullptr, nullptr, &wait) > 0;
  }

  std::uint16_t LocalPort() const override {
    sockaddr_in a{};
    int length = sizeof(a);
    if (getsockname(s_, reinterpret_cast<sockaddr*>(&a), &length) != 0) return 0;
    return ntohs(a.sin_port);
  }

 private:
  SOCKET s_;
};

}  // namespace

std::unique_ptr<DatagramSocket> OpenDatagramSocket(std::uint16_t port, std::string& error) {
  if (!StartWinsock(error)) return nullptr;
  const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (s == INVALID_SOCKET) {
    error = "no socket (error " + std::to_string(WSAGetLastError()) + ")";
    return nullptr;
  }
  u_long nonBlocking = 1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  a.sin_port = htons(port);
  if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0 ||
      bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) != 0) {
    error = "port " + std::to_string(port) + " (error " + std::to_string(WSAGetLastError()) + ")";
    closesocket(s);
    return nullptr;
  }
  return std::make_unique<WinsockSocket>(s);
}

bool ResolveHost(const std::string& host, std::uint32_t& ip) {
  std::string error;
  if (!StartWinsock(error)) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  // Numeric addresses are taken as they are, names looked up.
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  ip = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(found);
  return true;
}

}  // namespace tk
