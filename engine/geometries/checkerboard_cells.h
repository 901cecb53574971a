// The cells of the checkerboards, along the axis each band is cut on.
//
// Grid values Round(n x L x c) form the integer product n x L exactly and
// multiply its double value by c, the double nearest to 1/6, 1/12, 0.1 or
// 0.2. Reveal boundaries are fraction first: Round((end - start) x p).
#ifndef MORVEX_ENGINE_GEOMETRIES_CHECKERBOARD_CELLS_H
#define MORVEX_ENGINE_GEOMETRIES_CHECKERBOARD_CELLS_H

#include <algorithm>
#include <cstdint>

#include "engine/frame_conventions.h"

namespace morvex {

constexpr double kSixth = 1.0 / 6.0;     // 0.16666666666666666
constexpr double kTwelfth = 1.0 / 12.0;  // 0.08333333333333333
constexpr double kTenth = 0.1;
constexpr double kFifth = 0.2;

inline std::int32_t GridValue(std::int64_t n, std::int64_t length, double c)
{
    return Round(ToDouble(n * length) * c);
}

// Reveal boundary and end of every cell of one set, clipped to 0 .. length.
// Cells show the from-picture from `reveal` up to `end`.
struct CellSet {
    int count = 0;
    std::int64_t reveal[7] = {};
    std::int64_t end[7] = {};
};

// Plain cells: `cells` equal parts, the last ending at the edge.
inline CellSet PlainCells(int cells, std::int64_t length, double part, double p)
{
    CellSet set;
    set.count = cells;
    std::int64_t start = 0;
    for (int i = 0; i < cells; ++i) {
        const std::int64_t end = i + 1 < cells ? GridValue(i + 1, length, part) : length;
        set.reveal[i] = start + RoundFractionFirst(end - start, p);
        set.end[i] = end;
        start = end;
    }
    return set;
}

// Staggered cells: shifted by half a cell, the first starting half outside
// the frame and the last ending half outside it. All reveal boundaries are
// computed on the unclipped cells, then the outer two are clipped.
inline CellSet StaggeredCells(int cells, std::int64_t length, double half_part, double p)
{
    CellSet set;
    set.count = cells;
    std::int64_t start = -GridValue(1, length, half_part);
    for (int j = 0; j < cells; ++j) {
        const std::int64_t end = GridValue(2 * j + 1, length, half_part);
        set.reveal[j] = start + RoundFractionFirst(end - start, p);
        set.end[j] = end;
        start = end;
    }
    set.reveal[0] = std::max<std::int64_t>(set.reveal[0], 0);
    set.reveal[cells - 1] = std::min(set.reveal[cells - 1], length);
    set.end[cells - 1] = length;
    return set;
}

}  // namespace morvex

#endif
