#pragma once

// What every reader of the comparison window keeps for any input: curves with as many Y values
// (and errors, when any) as X values, and a message with every failure that is not a pass-over.

#include "CompareReaders.h"

#include <cstdlib>

inline void CheckFileCurves(const Compare2D::TFileCurves& r)
{
    for (const Compare2D::TFileCurve& c : r.curves)
        if (c.y.size() != c.x.size() || (!c.error.empty() && c.error.size() != c.x.size())) std::abort();
    if (!r.messageName.isEmpty() && r.ok) std::abort();
}

inline QByteArray FuzzBytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}
