#pragma once
// Field lists of the row images written as X-macros, X(type, name) for every column in order, and the
// pieces that turn such a list into members, column names, bound values and reads from a row.
#include <array>

#include "records/row_image.h"

#define VK_FIELD_DECL(T, N) T N{};
#define VK_FIELD_NAME(T, N) QStringLiteral(#N),
#define VK_FIELD_BIND(T, N) rowimage::bind(N),
// Needs a rowimage::RowReader named r in scope.
#define VK_FIELD_READ(T, N) r.read(#N, N);

// Lines or rows 1..150 of a parked chit; index 0 exists and is never filled, cleared or written.
template <class Line>
struct ChitLines {
    static constexpr int MaxLine = 150;
    std::array<Line, MaxLine + 1> lines{};

    // Index 0 to 150; any other index fails as an array subscript would.
    Line &operator[](int i)
    {
        check(i);
        return lines[size_t(i)];
    }
    const Line &operator[](int i) const
    {
        check(i);
        return lines[size_t(i)];
    }
    void clear()
    {
        for (int i = 1; i <= MaxLine; ++i) lines[size_t(i)] = Line();
    }
    friend bool operator==(const ChitLines &, const ChitLines &) = default;

private:
    static void check(int i)
    {
        if (i < 0 || i > MaxLine)
            throw RowImageError(RowImageError::Subscript, QStringLiteral("Subscript out of range: line %1").arg(i));
    }
};
