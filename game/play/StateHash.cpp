#include "game/play/StateHash.h"

#include <type_traits>

namespace vorpa {
namespace {

// FNV-1a over each value's bytes in little-endian order, so every machine gets the same.
class Hasher {
 public:
  template <class T>
  requires std::is_integral_v<T>
  void Add(T v) {
    auto u = static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(v));
    for (std::size_t i = 0; i < sizeof(T); ++i) {
      h_ = (h_ ^ (u & 0xFF)) * 0x100000001B3ULL;
      u >>= 8;
    }
  }
  void Add(bool v) { Add<std::uint8_t>(v ? 1 : 0); }
  void Add(const TEnemy& e) {
#define VORPA_HASH_ENEMY(name, range) Add(e.name);
    VORPA_ENEMY_FIELDS(VORPA_HASH_ENEMY)
#undef VORPA_HASH_ENEMY
  }
  template <class T, int N, int First>
  void Add(const IndexedArray<T, N, First>& items) {
    for (int i = First; i < First + N; ++i) Add(items[i]);
  }
  template <class T, std::size_t N>
  void Add(const std::array<T, N>& items) {
    for (const T& v : items) Add(v);
  }
  std::uint64_t Value() const { return h_; }

 private:
  std::uint64_t h_ = 0xCBF29CE484222325ULL;
};

// Only a Rules field counts; the others are never hashed, whatever their type.
template <Role R, class T>
void AddField(Hasher& h, const T& value) {
  if constexpr (R == Role::Rules) h.Add(value);
}

}  // namespace

std::uint64_t RulesHash(const TGameState& state) {
  Hasher h;
  // Every Rules field of the table, in its order; the others are left out.
#define VORPA_HASH_FIELD(type, name, start, role, range) AddField<Role::role>(h, state.name);
  VORPA_GAME_STATE(VORPA_HASH_FIELD)
#undef VORPA_HASH_FIELD
  return h.Value();
}

}  // namespace vorpa
