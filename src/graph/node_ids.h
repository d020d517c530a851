#pragma once

#include <QtGlobal>

// The numbers of node ids: what a project file's "id" of a node means, and
// the ids the program gives its nodes.
namespace nodeids {

// Project files of an older numbering stored node ids counted on from this
// offset. The reader takes a stored id above it for one of that numbering
// and takes the offset off, once: 10001 reads as 1.
inline constexpr quint32 kLegacyOffset = 10000;

// The id a stored node id reads as.
constexpr quint32 readStoredId(quint32 stored)
{
    return stored > kLegacyOffset ? stored - kLegacyOffset : stored;
}

// No node has id 0: the program image numbers its nodes from 1.
inline constexpr quint32 kSmallest = 1;
// The largest id a file keeps as it is, so the largest the program gives a
// node while any id up to it is free: each id it writes reads back unchanged.
inline constexpr quint32 kLargestKept = kLegacyOffset;
// The largest stored id that reads within kLargestKept; a load gives a node
// stored with a larger id a new one.
inline constexpr quint32 kLargestStored = kLargestKept + kLegacyOffset;
static_assert(readStoredId(kLargestStored) == kLargestKept);

// A node built with a larger id is reported (and built all the same).
inline constexpr quint32 kReportedAbove = 19999;

} // namespace nodeids
