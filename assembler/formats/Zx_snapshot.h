// ZX Spectrum 48K snapshots that start the program at once: the RAM from #4000 holds the image
// (gaps filled), the processor is set to enter it, and nothing else is set up (no system
// variables: a program that calls the ROM must set up what it uses). The start address is kept
// in the highest word from #FFFE down that the image leaves free; I is #3F and IY #5C3A, as BASIC
// leaves them; interrupt mode 1 with interrupts disabled (the ROM's interrupt routine would
// write to the system variables); R 0; border 7; every other register 0.
#pragma once

#include "formats/Machine_format.h"

// A .sna: the 27-byte header and the 48 KiB of RAM. The header has no PC: the start address
// lies on the stack, and the loader's RETN takes it.
format_result zx_sna_snapshot(const format_inputs& in);
// A version-1 .z80 of the same machine as the .sna leaves it after its RETN: PC in the header,
// SP two above the .sna's, the RAM compressed.
format_result zx_z80_snapshot(const format_inputs& in);
