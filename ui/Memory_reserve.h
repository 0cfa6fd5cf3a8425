// A reserve of memory that is given back when an allocation fails, so that the error report
// window can still be shown, and the exception that reports the failure.
#pragma once

#include <new>

namespace memory_reserve {

inline constexpr const char* out_of_memory_text = "Out of memory";

// Sets aside 10000 bytes and makes every failed allocation release them and throw
// out_of_memory.
void install();
// Gives the reserve back; releasing again does nothing.
void release();
bool held();

}  // namespace memory_reserve

// What a failed allocation throws; the error report window recognises it by its text.
class out_of_memory : public std::bad_alloc {
 public:
  const char* what() const noexcept override { return memory_reserve::out_of_memory_text; }
};
