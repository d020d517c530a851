#pragma once

#include <QString>

namespace mermaid {

// Node and edge texts may carry line breaks and tabs written out as a
// backslash and a letter ("\n", "\r\n", "\t"): a written line break, with
// the blanks around it, becomes a real one, a tab a blank.
QString replaceWrittenEscapes(QString text);

} // namespace mermaid
