#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The Czech order of code page 1250 texts: the order of ICU's Czech collation, which QCollator uses for
// cs_CZ, case sensitive (ch after h, Č after C, Š after S, accents second, case third), and where it
// calls two texts equal, the order of their bytes, so the order is total. The weights come from
// model/czechkeytable.h; tests/platform/czechkey_test.cpp holds them against QCollator.

// Appends the text's key and a 0 that ends it: two keys compare with strcmp as their texts do in Czech
// order, and equal keys mean equal texts. A key holds no 0 before its end. A null text reads as "".
void appendCzechKey(std::string& out, const char* text);

// Each text's place in Czech order, from 0: equal texts share one, every other pair is ordered. From
// czechRanksParallelMinTexts() texts on, the texts are told apart, keyed and sorted on sortThreadCount()
// threads (0: the machine's cores, at most eight); the tests and the fuzzer lower the threshold.
std::vector<uint32_t> czechRanks(const std::vector<const char*>& texts);
// The same for count items whose texts textAt(items, i) gives: called once for each item, on the
// threads, so that the texts are gathered where they are first read.
using CzechTextAt = const char* (*)(const void* items, size_t i);
std::vector<uint32_t> czechRanks(size_t count, CzechTextAt textAt, const void* items);
size_t& czechRanksParallelMinTexts();
