#include "core/DDObjArray.h"

#include "core/UpdateGrid.h"

// Compiles every operation once for the grid's cells, so a fault in a member
// that no caller uses yet still shows up in the build.
template class DDObjArray<UG_GridSector>;
