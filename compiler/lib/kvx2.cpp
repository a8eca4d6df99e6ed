// libkvx2.so: the compiler control VELBRICv2. Its code is the whole of kvx2_core, linked in
// entire; this file only gives the shared library a translation unit of its own.
#include "velbric/compiler/VELBRICv2.h"
