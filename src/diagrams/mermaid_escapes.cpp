/*
 * Runs a fixed table of literal replacements over the text, one full pass per entry, so a later
 * entry sees what the earlier ones left. In "A \n B" the first pass already takes both blanks with
 * the break.
 */
#include "diagrams/mermaid_escapes.h"

#include <array>
#include <utility>

namespace mermaid {

QString replaceWrittenEscapes(QString text)
{
    // Longest forms first.
    static const std::array<std::pair<QLatin1String, QLatin1String>, 7> kEscapes = {{
        {QLatin1String(" \\n "), QLatin1String("\n")},
        {QLatin1String(" \\n"), QLatin1String("\n")},
        {QLatin1String("\\n "), QLatin1String("\n")},
        {QLatin1String("\\n"), QLatin1String("\n")},
        {QLatin1String("\\r\\n"), QLatin1String("\n")},
        {QLatin1String("\\r"), QLatin1String("\n")},
        {QLatin1String("\\t"), QLatin1String(" ")},
    }};
    for (const auto& [written, replacement] : kEscapes)
        text.replace(written, replacement);
    return text;
}

} // namespace mermaid
