#pragma once

// A matrix of doubles held row after row in one block: Data[row][col].

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace ConfigFilesUnit {

/// rows() x cols() doubles, zero-initialised; Data[r] is row r.
class TDataMatrix {
public:
    TDataMatrix() = default;
    TDataMatrix(std::size_t rows, std::size_t cols) : values_(rows * cols, 0.0), rows_(rows), cols_(cols) {}
    /// The values row after row; there must be rows x cols of them.
    TDataMatrix(std::vector<double> values, std::size_t rows, std::size_t cols)
        : values_(std::move(values)), rows_(rows), cols_(cols)
    {
        values_.resize(rows * cols);
    }

    int rows() const { return int(rows_); }
    int cols() const { return int(cols_); }
    bool empty() const { return rows_ == 0; }
    std::span<double> operator[](std::size_t r) { return {values_.data() + r * cols_, cols_}; }
    std::span<const double> operator[](std::size_t r) const { return {values_.data() + r * cols_, cols_}; }
    /// Column c of every row, in order.
    std::vector<double> column(int c) const
    {
        std::vector<double> out;
        if (c < 0 || std::size_t(c) >= cols_) return out;
        out.reserve(rows_);
        for (std::size_t r = 0; r < rows_; ++r) out.push_back(values_[r * cols_ + std::size_t(c)]);
        return out;
    }
    double* data() { return values_.data(); }
    const double* data() const { return values_.data(); }

    friend bool operator==(const TDataMatrix&, const TDataMatrix&) = default;

private:
    std::vector<double> values_;
    std::size_t rows_ = 0, cols_ = 0;
};

}  // namespace ConfigFilesUnit
