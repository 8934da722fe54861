#pragma once
// The disk-usage treemap of a tab.

struct DiskTree;

// Frees a disk tree (null is allowed).
void DiskTreeFree(DiskTree* tree);
