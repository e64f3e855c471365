#pragma once
// The grid's alignment codes (CellAlignment, ColAlignment and every helper
// that writes a cell) by name: the codes are the grid's own, 0 to 9.
namespace kpx {
namespace Align {
enum Code : int {
    LeftTop = 0,
    Left = 1,  // left, centred vertically: the usual text cell
    LeftBottom = 2,
    CentreTop = 3,
    Centre = 4,
    CentreBottom = 5,
    RightTop = 6,
    Right = 7,  // right, centred vertically: the usual figure cell
    RightBottom = 8,
    General = 9,  // texts left, numbers right
};
}  // namespace Align
}  // namespace kpx
