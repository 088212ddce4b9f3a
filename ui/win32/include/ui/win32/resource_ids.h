/* Resource numbers every window program of the suite uses: its icon and its banner bitmap. Read by
   the resource compiler (ui/win32/resources/program.rc.in) and by the programs' code. */
#pragma once

#define KV_PROGRAM_ICON 128
#define KV_BANNER_BITMAP 130
