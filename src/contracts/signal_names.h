#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The signal identifiers that the contract generators and the machine graph
// find in instruction text: a digital output or input with its module and
// an optional bit (DO1, DO1.2, DI3.0), a flag (B5), or a register or
// analogue point (G, W, V, M, Pa, Ai, Ao with a number). One set for every
// reader, so a behaviour that writes V5 or Ao1 is recognised wherever
// signals are compared.
namespace SignalNames {

// Which identifiers a pattern finds: every kind the program reads and
// writes, or only the plain addresses (DO, DI, B, G, W, M) that a state's
// name or a transition's label may not show; a name such as "气缸V1伸出"
// speaks of a part of the machine, not of a variable.
enum class Kinds { Every, PlainAddresses };

// The alternatives of those kinds joined by "|", without a group, for
// patterns that add alternatives of their own.
QString alternatives(Kinds kinds = Kinds::Every);

// An identifier standing on its own: no ASCII letter or digit directly
// before or after it (an underscore or a Chinese character may). Group 1 is
// the identifier.
const QRegularExpression& delimitedPattern(Kinds kinds = Kinds::Every);

// An identifier that does not continue a word before it; nothing is
// required after its digits. Group 1 is the identifier.
const QRegularExpression& openPattern();

// The whole text is one register or bit name: letters, a number and an
// optional bit (G1, DI0.1, Pa3), the form a comparison names its register in.
bool isRegisterName(const QString& text);

// The identifiers that delimitedPattern() finds in the text, each once, in
// order of first appearance.
QStringList delimitedIn(const QString& text);

// The same for openPattern().
QStringList openIn(const QString& text);

}  // namespace SignalNames
