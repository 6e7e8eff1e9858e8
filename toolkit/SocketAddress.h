// What the POSIX and Winsock datagram sockets share: NetAddress to and from sockaddr_in, the
// bound port and the name lookup. For toolkit/posix/Net.cpp and toolkit/win32/Net.cpp alone.
#pragma once

#ifdef _WIN32
#include "toolkit/win32/WinApi.h"
// After windows.h, which WIN32_LEAN_AND_MEAN keeps from the old winsock.h.
#include <winsock2.h>
#include <ws2tcpip.h>
using SocketLength = int;
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
using SocketLength = socklen_t;
#endif

#include <string>

#include "toolkit/Net.h"

namespace tk {

inline sockaddr_in ToSockaddr(const NetAddress& address) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(address.ip);
  a.sin_port = htons(address.port);
  return a;
}

inline NetAddress FromSockaddr(const sockaddr_in& a) {
  return {ntohl(a.sin_addr.s_addr), ntohs(a.sin_port)};
}

// One datagram to `to`; false when the system did not take all of it.
template <class Handle>
bool SendDatagram(Handle socket, const NetAddress& to, const std::uint8_t* data, std::size_t size) {
  const sockaddr_in a = ToSockaddr(to);
  const auto sent = sendto(socket, reinterpret_cast<const char*>(data), static_cast<int>(size), 0,
                           reinterpret_cast<const sockaddr*>(&a), sizeof(a));
  return sent == static_cast<decltype(sent)>(size);
}

// One recvfrom into buffer: the system's result, from set when it is a datagram.
template <class Handle>
auto ReceiveFrom(Handle socket, NetAddress& from, std::uint8_t* buffer, std::size_t capacity) {
  sockaddr_in a{};
  SocketLength length = sizeof(a);
  const auto n = recvfrom(socket, reinterpret_cast<char*>(buffer), static_cast<int>(capacity), 0,
                          reinterpret_cast<sockaddr*>(&a), &length);
  from = FromSockaddr(a);
  return n;
}

// The port a socket is bound to; 0 when the system cannot tell.
template <class Handle>
std::uint16_t BoundPort(Handle socket) {
  sockaddr_in a{};
  SocketLength length = sizeof(a);
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&a), &length) != 0) return 0;
  return ntohs(a.sin_port);
}

// A dotted address as it is, a name through the system's resolver.
inline bool LookUpIpv4(const std::string& host, std::uint32_t& ip) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  ip = FromSockaddr(*reinterpret_cast<const sockaddr_in*>(found->ai_addr)).ip;
  freeaddrinfo(found);
  return true;
}

// What ReadError answers for a failed read that is no datagram (a signal, or an earlier
// send refused) and is tried again.
constexpr int kTryAgain = -2;

// A datagram socket on a system handle: what both systems do alike. ReadError tells a failed
// read by the system's error: -1 nothing waits, kTryAgain, or the capacity for a cut datagram.
// Each system adds the wait.
template <class Handle, void (*Close)(Handle), int (*ReadError)(std::size_t capacity)>
class SystemSocket : public DatagramSocket {
 public:
  explicit SystemSocket(Handle handle) : handle_(handle) {}
  ~SystemSocket() override { Close(handle_); }
  bool Send(const NetAddress& to, const std::uint8_t* data, std::size_t size) override {
    return SendDatagram(handle_, to, data, size);
  }
  int Receive(NetAddress& from, std::uint8_t* buffer, std::size_t capacity) override {
    // Bounded: a system that keeps failing this way is taken to have nothing.
    for (int i = 0; i < 64; ++i) {
      const auto n = ReceiveFrom(handle_, from, buffer, capacity);
      if (n >= 0) return static_cast<int>(n);
      const int failed = ReadError(capacity);
      if (failed != kTryAgain) return failed;
    }
    return -1;
  }
  std::uint16_t LocalPort() const override { return BoundPort(handle_); }

 protected:
  Handle handle_;
};

}  // namespace tk
