#include "Memory_reserve.h"

#include <cstddef>
#include <memory>

namespace memory_reserve {

namespace {

constexpr std::size_t reserve_size = 10000;

// The allocator's out-of-memory hook is a plain function, so the reserve it releases lives here.
std::unique_ptr<char[]> reserve;

void allocation_failed() {
  release();
  throw out_of_memory();
}

}  // namespace

void install() {
  if (!reserve) reserve = std::make_unique<char[]>(reserve_size);
  std::set_new_handler(allocation_failed);
}

void release() {
  reserve.reset();
}

bool held() {
  return reserve != nullptr;
}

}  // namespace memory_reserve
