// Keeps a read-only mapping of a file from ending the process when the file is cut short while
// it is mapped. Reading a mapped page that no longer has a file page behind it raises SIGBUS;
// for a registered region the handler maps a page of zeros there and marks the region, so the
// reader goes on and the run reports the change instead of crashing. Faults anywhere else go to
// the handler that was installed before.
#pragma once

#include <cstddef>

namespace mapping_guard {

// Registers [begin, begin + size); the slot to ask and release later, or -1 when every slot is
// taken (the caller then reads the file instead of mapping it).
int add_region(const void* begin, std::size_t size);
// Whether a page of the region went missing since it was registered.
bool cut_short(int slot);
void remove_region(int slot);

}  // namespace mapping_guard
