// What a window read the sheet at: the document in place and the content it
// held then (the numbers the sheet's owner gives both, sheet/livesheet.h).
// A window keeps it with what it read, and its write carries it back: the
// owner refuses a write computed from a read of another document or of
// content that has changed since, so no write lands by old row and column
// numbers in rows that now hold other samples, or in another document.
#pragma once

struct Tsheetread {
    int document = -1; // -1: read nowhere, which no write may claim
    long content = -1;
    bool operator==(const Tsheetread &) const = default;
};
