#include "encoding/program_tables.h"

#include "encoding/code_tables.h"
#include "encoding/numeric_text.h"

#include <QRegularExpression>
#include <QStringList>

namespace encoding {
namespace {

const QString kRule = QStringLiteral("// ========================================");

enum class SectionRole { None, Header, Footer };

SectionRole sectionRole(const QString& code)
{
    const QList<QStringView> fields = QStringView(code).split(u',');
    if (fields.size() < 4 || fields[2] != u"0")
        return SectionRole::None;
    const int marker = readDecimalInt(fields[3]).value_or(-1);
    if (marker == kSequentialHeaderMarker || marker == kCombinationalHeaderMarker)
        return SectionRole::Header;
    if (marker == kSequentialFooterMarker || marker == kCombinationalFooterMarker)
        return SectionRole::Footer;
    return SectionRole::None;
}

} // namespace

QList<int> buildPointerTable(const ProgramEncoding& program, int headerSize)
{
    QList<int> table;
    table.reserve(program.encoded.size() + 1);
    table.append(0);
    int position = headerSize;
    for (const EncodedLine& line : program.encoded) {
        table.append(position);
        position += int(line.record.size());
    }
    return table;
}

ThreadTable buildThreadTable(const ProgramEncoding& program)
{
    static const QRegularExpression threadPattern(QStringLiteral("^[LC](\\d+)"));

    ThreadTable table;
    int open = -1;    // thread number of the open section
    int start = -1;   // its first index
    int index = 1;
    for (const EncodedLine& line : program.encoded) {
        switch (sectionRole(line.code)) {
        case SectionRole::Header: {
            if (start > 0 && open > 0)
                table.insert(open, {start, index - 1});
            const QRegularExpressionMatch m = threadPattern.match(line.text);
            open = m.hasMatch() ? readDecimalInt(m.capturedView(1)).value_or(-1) : -1;
            start = index;
            break;
        }
        case SectionRole::Footer:
            if (start > 0 && open > 0) {
                table.insert(open, {start, index});
                open = -1;
                start = -1;
            }
            break;
        case SectionRole::None:
            break;
        }
        ++index;
    }
    if (start > 0 && open > 0)
        table.insert(open, {start, index - 1});
    return table;
}

QString formatThreadTable(const ThreadTable& table)
{
    if (table.isEmpty())
        return kRule + QStringLiteral("\n// 线程表\n") + kRule + QStringLiteral("\n// 无线程\n");
    QStringList lines{kRule, QStringLiteral("// 线程表（线程号 -> 指令指针表索引范围）"), kRule,
                      QStringLiteral("// 格式：线程号,起始索引,结束索引")};
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        lines.append(QStringLiteral("%1,%2,%3").arg(it.key()).arg(it.value().first).arg(it.value().second));
    return lines.join(QLatin1Char('\n'));
}

QString formatPointerTable(const QList<int>& table)
{
    if (table.isEmpty())
        return kRule + QStringLiteral("\n// 指令指针表\n") + kRule + QStringLiteral("\n// 空表\n");
    QStringList entries;
    entries.reserve(table.size());
    for (int v : table)
        entries.append(QString::number(v));
    return QStringList{kRule, QStringLiteral("// 指令指针表"), kRule, entries.join(QLatin1Char(','))}.join(QLatin1Char('\n'));
}

} // namespace encoding
