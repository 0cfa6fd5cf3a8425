// An Amstrad CPC data-format disk image (the standard CPCEMU container: 40 tracks of nine
// 512-byte sectors numbered #C1 to #C9) holding the AMSDOS file as NAME.BIN, for RUN"NAME.
#pragma once

#include "formats/Machine_format.h"

format_result cpc_disk_image(const format_inputs& in);
