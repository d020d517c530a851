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

// An identifier standing on its own: no ASCII letter or digit directly
// before or after it (an underscore or a Chinese character may). Group 1 is
// the identifier.
const QRegularExpression& delimitedPattern();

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
