// Automatic placement of point labels.
//
// Before the layers are painted, every rendering pass moves the visible Txt
// labels whose anchors lie in the viewport so that they cover neither the
// anchors of the other labels, nor the point symbols drawn (their own
// included), nor each other. A label sits with its top-left corner beside
// its anchor point; when its place is taken it tries the right and the left
// of the point, then a row above and a row below clear of a symbol there,
// then places a little further round the point. A label that finds no free
// place is drawn where it covers least, inside the frame, or left out when
// the context drops such labels. A label kept in a room (keeplabelinside)
// takes only places inside the room, its middle first; where the context
// drops labels, rectangles' outlines are in the way of every label. Each
// pass starts again from the anchors (x1r, y1r), so placing twice gives the
// same picture.
#pragma once

#include "graph/canvas.h"
#include "graph/graphUnit.h"

// The most labels that are placed; with more, every label stays where it is,
// unless the context drops labels without a place: those are placed however
// many there are.
inline constexpr int maxplacedlabels = 200;

// Moves the visible text labels so they overlap as little as possible; run
// by every rendering pass unless the context's fixedlabels is set. Widths and
// heights are measured with the canvas's current font; the canvas's size is
// the context's bitmap. A label left without a free place is marked
// unplaced, which the text painter honours when the context's
// dropunplacedlabels is set; with it set, a rotated text that would meet a
// rotated text before it is marked unplaced too. The labels left out are
// counted in the context's droppedlabels. Adds nothing.
void arrangelabels(grcontext &grc, Tcanvas &canvas);

// The work of one placement, which must grow with what the plot can hold
// and not with the marks crowding it: the places tested (as the context's
// labelchecks) and the marks, lines and names compared with them, a
// rectangle or a pixel's entry at a time. Both 0 for a repaint that took
// the last placement as it was.
struct Tlabelwork {
    long long places = 0;
    long long compares = 0;
};

// arrangelabels, telling its work.
void arrangelabels(grcontext &grc, Tcanvas &canvas, Tlabelwork &work);

// Keeps the text label o inside the rectangle from (x1, y1) to (x2, y2) in
// the viewport's coordinates, clear of its outline: a count written in a
// tile belongs to that tile. The placement puts it there, or leaves it out
// where the context drops labels.
void keeplabelinside(grobject &o, double x1, double y1, double x2, double y2);
