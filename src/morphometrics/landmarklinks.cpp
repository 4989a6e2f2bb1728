/*
 * Copies the links whose numbers can index k landmarks; a number repeated within a link is let
 * through.
 */
#include "morphometrics/landmarklinks.h"

#include <algorithm>

Tlandmarklinks usablelinks(const Tlandmarklinks &links, int k) {
    Tlandmarklinks usable;
    for (const std::vector<int> &link : links)
        if (link.size() >= 2 && std::all_of(link.begin(), link.end(), [k](int j) { return j >= 1 && j <= k; }))
            usable.push_back(link);
    return usable;
}
