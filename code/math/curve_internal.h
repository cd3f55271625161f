#pragma once
// Between the curve list and its table reader.

// Reads curves.tbl, when the file system has one, then every *-crv.tbm.
void curves_read_tables();
