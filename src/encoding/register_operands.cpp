#include "encoding/register_operands.h"

#include "encoding/numeric_text.h"

#include <QRegularExpression>

#include <algorithm>

namespace encoding {
namespace {

struct Letters {
    const char16_t* letters;
    int code;
    bool inVariant[4];   // variants 1..4
};

// One row per register letter set, one column per variant.
const Letters kRegisterLetters[] = {
    {u"D", 1, {true, false, true, true}},
    {u"G", 2, {true, true, true, true}},
    {u"W", 3, {true, true, true, true}},
    {u"V", 4, {true, true, true, true}},
    {u"F", 5, {true, false, true, true}},
    {u"Pa", 9, {false, true, true, true}},
    {u"Ai", 10, {false, false, true, true}},
    {u"Ao", 11, {false, false, true, true}},
    {u"Pe", 12, {false, true, true, true}},
    {u"Se", 13, {false, true, true, true}},
    {u"Ax", 14, {false, false, false, true}},
    {u"Ay", 15, {false, false, false, true}},
    {u"Az", 16, {false, false, false, true}},
    {u"Au", 17, {false, false, false, true}},
};

constexpr int kDefaultRegisterType = 2;

const QRegularExpression& registerPattern()
{
    static const QRegularExpression re(QStringLiteral("^([A-Za-z]+)(\\d+)$"));
    return re;
}

std::pair<int, int> matchRegister(RegisterVariant variant, const QString& text)
{
    const QRegularExpressionMatch m = registerPattern().match(text);
    if (!m.hasMatch())
        return {kDefaultRegisterType, 0};
    const QStringView letters = m.capturedView(1);
    int type = kDefaultRegisterType;
    for (const Letters& row : kRegisterLetters) {
        if (row.inVariant[int(variant) - 1] && letters == QStringView(row.letters)) {
            type = row.code;
            break;
        }
    }
    return {type, readDecimalInt(m.capturedView(2)).value_or(0)};
}

} // namespace

std::pair<int, int> registerOperandCode(RegisterVariant variant, const QString& text)
{
    return matchRegister(variant, text);
}

QStringList logicOperandFields(const QString& text)
{
    const QString t = text.trimmed();
    if (const auto constant = readDecimalInt(t))
        return {QStringLiteral("0"), QString::number(std::clamp(*constant, 0, 65535))};
    const auto code = matchRegister(RegisterVariant::Logic, t);
    return {QString::number(code.first), QString::number(code.second)};
}

} // namespace encoding
