// The columns of one type table that are indexed by another table's rows.
#pragma once

// Brings every table's cross columns to the current counts of the tables they
// index: after the names pass of the gamedata reader and after a data reset.
// The registered steps of higher floors run last.
void ResizeAllCrossTables();

// A higher floor's own list sized by a type count (the held item's contents)
// joins ResizeAllCrossTables here, once, at start-up; a step registered twice runs once.
using CrossTableResizeStep = void (*)();
void RegisterCrossTableResize(CrossTableResizeStep step);
