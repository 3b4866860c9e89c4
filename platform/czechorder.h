#pragma once

#include <cstdint>
#include <vector>

// The Czech order of code page 1250 texts, by QCollator for cs_CZ (ch after h, Š after S, case second)
// and, where it calls two texts equal, by their bytes, so the order is total: the result holds each
// text's place in that order, equal texts sharing one. A null text reads as "".
std::vector<uint32_t> czechRanks(const std::vector<const char*>& texts);
