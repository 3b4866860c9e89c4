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

class PrintDevice;

// A printout laid out first and then drawn a page at a time, as the preview shows it: paginate measures on
// the device without drawing and answers the page count; drawPage draws one page (from 0) of the last
// pagination, from its startPage to its endPage, with the drawing code that prints. Empty: nothing to
// show.
struct PagedPrintout {
    std::function<int(PrintDevice& dc)> paginate;
    std::function<void(PrintDevice& dc, int page)> drawPage;
    explicit operator bool() const { return bool(paginate) && bool(drawPage); }
};
