#pragma once

#include "model/czechkey.h"
#include "model/sortkeys.h"

#include <cstddef>

// The sorts' thread settings as they were when it was made, put back when it goes: a test that sets
// them holds one, so that the next test starts from the program's own.
class SortThreadSettingsKept {
public:
    SortThreadSettingsKept()
        : minRows(parallelSortMinRows()), minTexts(czechRanksParallelMinTexts()), threads(sortThreadCount()) {
    }
    ~SortThreadSettingsKept() {
        parallelSortMinRows() = minRows;
        czechRanksParallelMinTexts() = minTexts;
        sortThreadCount() = threads;
    }
    SortThreadSettingsKept(const SortThreadSettingsKept&) = delete;
    SortThreadSettingsKept& operator=(const SortThreadSettingsKept&) = delete;

private:
    size_t minRows;
    size_t minTexts;
    unsigned threads;
};
