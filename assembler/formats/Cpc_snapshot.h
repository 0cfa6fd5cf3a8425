// An Amstrad CPC snapshot (CPCEMU, version 2) that starts the program at once on a 464: the
// 64 KiB of RAM hold the image (gaps filled), PC is the entry address, SP is two above the highest
// word from #FFFE down that the image leaves free (as a Spectrum snapshot's program starts),
// interrupt mode 1 with interrupts disabled, every other register 0. The hardware is as the
// firmware leaves it after its start, with both ROMs disabled: screen mode 1 and the default
// palette, the CRTC of the 50 Hz screen, the PPI and the sound chip quiet. The firmware's RAM
// (its jump blocks and variables) is not there: a program that calls the firmware cannot run
// from such a snapshot.
#pragma once

#include "formats/Machine_format.h"

format_result cpc_snapshot(const format_inputs& in);
