/*
 * Keeps one process-wide pointer to a lookup, null until set; the object behind it is not owned
 * here.
 */
#include "instruction_editor/editor_hooks.h"

namespace {
const VariableLookup*& installedLookup()
{
    static const VariableLookup* lookup = nullptr;
    return lookup;
}
}  // namespace

const VariableLookup* defaultVariableLookup()
{
    return installedLookup();
}

void setDefaultVariableLookup(const VariableLookup* lookup)
{
    installedLookup() = lookup;
}
