#pragma once
// A text of any length made of one sentence repeated, Chinese and Latin
// mixed, as the long text tests cut and edit it.
#include <QString>

namespace longtextsample {

inline QString textOfLength(qsizetype length)
{
    QString text;
    while (text.size() < length)
        text += QStringLiteral("输送工件 to the sorter. ");
    text.truncate(length);
    return text;
}

} // namespace longtextsample
