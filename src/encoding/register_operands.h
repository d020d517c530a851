#pragma once

#include <QString>
#include <QStringList>

#include <utility>

// Register operands (letters followed by digits, such as G12 or Pa3) as the
// pair (register type code, register index). The families know different
// sets of letters; letters a family does not know count as G (2).
namespace encoding {

enum class RegisterVariant {
    SlowPress = 1,   // D G W V F
    PipeIn = 2,      // G W V Pa Pe Se
    PipeOut = 3,     // D G W V F Pa Ai Ao Pe Se
    Logic = 4,       // PipeOut letters and Ax Ay Az Au; a plain number is a constant
};

// Variants 1 to 3: the text as given; (2, 0) when it is no register text.
std::pair<int, int> registerOperandCode(RegisterVariant variant, const QString& text);

// Variant 4: the text trimmed; a decimal number gives 0 and the value clamped
// to 0..65535, otherwise the register code. Both as decimal texts.
QStringList logicOperandFields(const QString& text);

} // namespace encoding
