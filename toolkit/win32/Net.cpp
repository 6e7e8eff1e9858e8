// Datagrams on Winsock.
#include "toolkit/Net.h"

#include "toolkit/SocketAddress.h"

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

void CloseSocket(SOCKET s) { closesocket(s); }

// An earlier send to a closed port is no datagram; a longer one than the buffer is cut.
int ReadError(std::size_t capacity) {
  const int error = WSAGetLastError();
  if (error == WSAEMSGSIZE) return static_cast<int>(capacity);
  return error == WSAECONNRESET ? kTryAgain : -1;
}

class WinsockSocket final : public SystemSocket<SOCKET, CloseSocket, ReadError> {
 public:
  using SystemSocket::SystemSocket;

  bool WaitReadable(int ms) override {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(handle_, &readable);
    timeval wait{ms / 1000, (ms % 1000) * 1000};
    return select(0, &readable, nullptr, nullptr, &wait) > 0;
  }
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
  const sockaddr_in a = ToSockaddr({INADDR_ANY, port});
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
  return StartWinsock(error) && LookUpIpv4(host, ip);
}

}  // namespace tk
