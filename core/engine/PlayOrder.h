#pragma once

#include <vector>

// Refills a non-empty play order with every file index once, shuffled by half as many random
// swaps as files. The pass never starts with the file that ended the pass before, so that no
// file plays twice in a row.
void shufflePlayOrder(std::vector<int>& order);
