#pragma once

#include <functional>

// How a print job ended.
enum class PrintResult {
    Printed,     // every page went to the device
    Cancelled,   // the progress answered false; the document was aborted
    NothingFits, // the margins leave no room for even one label: no document was started
};

// Told when a job starts (pagesDone 0) and after every page it finished, with the page count the job
// will have; answering false cancels it: no further page is started and the document is aborted.
using PageProgress = std::function<bool(int pagesDone, int pageCount)>;
