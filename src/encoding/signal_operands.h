#pragma once

#include <QString>

#include <functional>
#include <optional>

// Digital inputs and outputs (DI<m>.<b>, DO<m>.<b>) and flags (B<n> or a
// flag variable's alias) as the numbers the controller addresses.
namespace encoding {

// Input index m*8+b+1 (1..256) for DI<m>.<b> in any letter case, a plain
// decimal number unchanged, 0 when unreadable.
int parseDiIndex(const QString& text);
// The same for DO<m>.<b>.
int parseDoIndex(const QString& text);

// DI<m>.<b> for 1..256, DI0.0 otherwise.
QString formatDiFromIndex(int index);
QString formatDoFromIndex(int index);

// Looks a flag alias up among the node's own flag variables (nodeId not
// empty), then the global ones; the variable index, or nothing.
using FlagAliasResolver = std::function<std::optional<int>(const QString& alias, const QString& nodeId)>;

// The resolver over the process-wide typed variable store (no alias resolves
// when the store or its B table is missing).
FlagAliasResolver variableStoreFlagResolver();

// Flag number of "(全局B7)"-style text, "B<n>", an alias, or a plain number;
// -1 when the text names no flag.
int parseFlagIndex(const QString& text, const QString& nodeId, const FlagAliasResolver& resolver);
int parseFlagIndex(const QString& text, const QString& nodeId);

} // namespace encoding
