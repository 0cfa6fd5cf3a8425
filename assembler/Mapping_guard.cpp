/*
 * Registers address ranges in a fixed table of atomic slots and installs, once, a SIGBUS handler
 * that checks each fault's address against them. For a fault inside a registered range, the
 * handler puts an anonymous read-only page of zeros over the faulting page and sets that slot's
 * cut flag, so the access is retried and then succeeds. A fault outside every range goes to the
 * action that was installed before. The caller calls add_region before reading the range, asks
 * cut_short afterwards and then releases the slot with remove_region. The slot fields are atomics
 * because the handler reads them at any moment.
 */
#include "Mapping_guard.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace mapping_guard {
namespace {

struct region {
  std::atomic<bool> in_use{false};
  std::atomic<const char*> begin{nullptr};
  std::atomic<std::size_t> size{0};
  std::atomic<bool> cut{false};
};

// A few runs at a time at most (tests, a desktop run beside a command-line one in one process).
constexpr int region_slots = 16;
region regions[region_slots];

std::once_flag handler_installed;
struct sigaction previous_action {};
std::uintptr_t page_size = 4096;

void forward(int signal, siginfo_t* info, void* context) {
  if ((previous_action.sa_flags & SA_SIGINFO) != 0 && previous_action.sa_sigaction != nullptr) {
    previous_action.sa_sigaction(signal, info, context);
  } else if (previous_action.sa_handler != SIG_DFL && previous_action.sa_handler != SIG_IGN) {
    previous_action.sa_handler(signal);
  } else {
    // Returning re-runs the faulting access, which now gets the default action.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigaction(SIGBUS, &default_action, nullptr);
  }
}

void on_bus_error(int signal, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (region& r : regions) {
    const auto begin = reinterpret_cast<std::uintptr_t>(r.begin.load(std::memory_order_acquire));
    // A null begin marks a free slot or one being released. The unsigned difference also rejects
    // addresses below begin: with begin 0x1000 and size 0x2000, 0x2FFF matches and 0x3000 does
    // not.
    if (begin == 0 || address < begin || address - begin >= r.size.load()) continue;
    // Masking rounds down to the page start, which works because the page size is a power of two:
    // with 4096, 0x2345 becomes 0x2000.
    void* page = reinterpret_cast<void*>(address & ~(page_size - 1));
    // MAP_FIXED replaces the page in place, so the retried read finds zeros. If mmap fails, the
    // loop goes on and the fault is forwarded.
    if (mmap(page, page_size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
        MAP_FAILED) {
      r.cut.store(true);
      return;
    }
  }
  forward(signal, info, context);
}

void install_handler() {
  page_size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  struct sigaction action {};
  action.sa_sigaction = on_bus_error;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  // The old action is kept so that forward can hand it the faults outside every region.
  sigaction(SIGBUS, &action, &previous_action);
}

}  // namespace

int add_region(const void* begin, std::size_t size) {
  std::call_once(handler_installed, install_handler);
  for (int slot = 0; slot < region_slots; ++slot) {
    region& r = regions[slot];
    bool taken = false;
    // The compare-exchange claims a slot atomically, so two threads registering at once never get
    // the same slot.
    if (!r.in_use.compare_exchange_strong(taken, true)) continue;
    // The size is set before the region becomes visible to the handler.
    r.size.store(size);
    r.cut.store(false);
    // This release store pairs with the handler's acquire load, so a handler that sees begin also
    // sees the size and the cleared flag.
    r.begin.store(static_cast<const char*>(begin), std::memory_order_release);
    return slot;
  }
  return -1;
}

bool cut_short(int slot) {
  return slot >= 0 && slot < region_slots && regions[slot].cut.load();
}

void remove_region(int slot) {
  if (slot < 0 || slot >= region_slots) return;
  // Clearing begin before in_use makes the handler ignore the slot before another add_region can
  // reuse it.
  regions[slot].begin.store(nullptr);
  regions[slot].in_use.store(false);
}

}  // namespace mapping_guard
