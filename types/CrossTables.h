// The columns of one type table that are indexed by another table's rows.
#pragma once

// Brings every table's cross columns to the current counts of the tables they
// index: after the names pass of the gamedata reader and after a data reset.
void ResizeAllCrossTables();
