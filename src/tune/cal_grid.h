#pragma once

#include "tune/cal_layout.h"

#include <cstdint>
#include <string>

namespace th {

// A rectangle of grid cells in the order the screen shows them: rows from 0 at the top,
// columns from 0 at the left, both ends included.
struct GridRect {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;

    [[nodiscard]] int rows() const { return bottom - top + 1; }
    [[nodiscard]] int cols() const { return right - left + 1; }
    friend bool operator==(const GridRect&, const GridRect&) = default;
};

// One editable grid of the image as the tune window shows it: a map (its first row-axis entry
// at the bottom) or a one-row table. Values are the shown values of the grid's scaling code.
class CalGrid {
public:
    [[nodiscard]] static CalGrid map(int number);
    [[nodiscard]] static CalGrid table(int number);

    [[nodiscard]] bool isMap() const { return isMap_; }
    [[nodiscard]] int number() const { return number_; }
    [[nodiscard]] int rows() const { return rows_; }
    [[nodiscard]] int cols() const { return cols_; }
    [[nodiscard]] double lower() const { return lower_; }
    [[nodiscard]] double upper() const { return upper_; }
    [[nodiscard]] bool contains(const GridRect& rect) const;
    [[nodiscard]] GridRect whole() const { return {0, 0, rows_ - 1, cols_ - 1}; }

    // The image byte shown at a cell, and the first byte of the stored row that holds it.
    [[nodiscard]] int address(int row, int col) const;
    [[nodiscard]] int rowStart(int row) const { return address(row, 0); }
    [[nodiscard]] double value(CalImage image, int row, int col) const;
    [[nodiscard]] double decoded(std::uint8_t byte) const;
    // The text a cell shows (maps one decimal, tables two).
    [[nodiscard]] std::string text(std::uint8_t byte) const;
    // The value held to the grid's limits.
    [[nodiscard]] double held(double value) const;
    // The byte whose shown value is nearest to the value held to the limits (ties to the lower
    // byte). Unlike a typed entry's encoding this is the exact inverse of what is shown, so a
    // copied text pastes back to the same bytes.
    [[nodiscard]] std::uint8_t nearestByte(double value) const;

    // Where a column and a row stand on their axes, for interpolation: a map's axis values; a
    // table's cells evenly spaced.
    [[nodiscard]] double columnPosition(CalImage image, int col) const;
    [[nodiscard]] double rowPosition(CalImage image, int row) const;
    // The axis labels as shown (a table has its header for a row label).
    [[nodiscard]] std::string columnLabel(CalImage image, int col) const;
    [[nodiscard]] std::string rowLabel(CalImage image, int row) const;

private:
    bool isMap_ = true;
    int number_ = 0;
    int base_ = 0;
    int rows_ = kMapSize;
    int cols_ = kMapSize;
    int code_ = 0;
    int decimals_ = 1;
    double lower_ = 0.0;
    double upper_ = 0.0;
};

} // namespace th
