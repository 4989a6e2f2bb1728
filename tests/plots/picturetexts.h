// What a 3D window's picture shows of its texts: the facing texts and the
// colour key where the renderer draws them, checked as a reader sees them.
#pragma once

#include <string>
#include <vector>

#include "graph/scene3d.h"

// The texts of a picture of width x height: the facing texts and the colour
// key's values (its bar left out).
inline std::vector<Tpicturetext> picturetexts(const Tscene3d &scene, int width, int height) {
    std::vector<Tpicturetext> out = arrangefacingtexts(scene, width, height);
    const std::vector<Tpicturetext> key = colourkeylayout(scene, width, height);
    if (!key.empty())
        out.insert(out.end(), key.begin() + 1, key.end());
    return out;
}

// "" when every text lies inside the picture and no two meet (by more than
// half a pixel), the key's bar included; otherwise the first fault.
inline std::string picturetextfault(const Tscene3d &scene, int width, int height) {
    std::vector<Tpicturetext> boxes = picturetexts(scene, width, height);
    const std::vector<Tpicturetext> key = colourkeylayout(scene, width, height);
    if (!key.empty())
        boxes.push_back(key.front());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Tpicturetext &a = boxes[i];
        if (a.l < 0 || a.t < 0 || a.r > width || a.b > height)
            return "\"" + a.text + "\" reaches out of the picture";
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Tpicturetext &b = boxes[j];
            if (a.l + 0.5 < b.r && b.l < a.r - 0.5 && a.t + 0.5 < b.b && b.t < a.b - 0.5)
                return "\"" + a.text + "\" over \"" + b.text + "\"";
        }
    }
    return "";
}

inline int countnumbers(const std::vector<Tpicturetext> &texts) {
    int n = 0;
    for (const Tpicturetext &t : texts)
        n += !t.text.empty() && t.text.find_first_not_of("0123456789.-E+") == std::string::npos;
    return n;
}
