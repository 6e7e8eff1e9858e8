// Datagrams between two machines: one small interface, implemented on POSIX sockets
// (toolkit/posix) and on Winsock (toolkit/win32). IPv4 only.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tk {

struct NetAddress {
  std::uint32_t ip = 0;  // host order: 127.0.0.1 is 0x7F000001
  std::uint16_t port = 0;
  friend bool operator==(const NetAddress&, const NetAddress&) = default;
};

// Owns its system socket, so it is never copied.
class DatagramSocket {
 public:
  DatagramSocket() = default;
  DatagramSocket(const DatagramSocket&) = delete;
  DatagramSocket& operator=(const DatagramSocket&) = delete;
  virtual ~DatagramSocket() = default;
  // false when the datagram could not be handed to the system.
  virtual bool Send(const NetAddress& to, const std::uint8_t* data, std::size_t size) = 0;
  // The next waiting datagram into buffer (cut to capacity); -1 when none waits.
  virtual int Receive(NetAddress& from, std::uint8_t* buffer, std::size_t capacity) = 0;
  // Waits up to ms milliseconds for a datagram; true when one waits.
  virtual bool WaitReadable(int ms) = 0;
  // The port it is bound to.
  virtual std::uint16_t LocalPort() const = 0;
};

// A socket bound to port on every interface (0: any free port); nullptr with error set when
// it cannot be opened.
std::unique_ptr<DatagramSocket> OpenDatagramSocket(std::uint16_t port, std::string& error);

// "127.0.0.1", "localhost" or a name the system resolves, to an IPv4 address.
bool ResolveHost(const std::string& host, std::uint32_t& ip);

// A clock in milliseconds that only goes forward, for time-outs across machines.
inline std::int64_t MonotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace tk
