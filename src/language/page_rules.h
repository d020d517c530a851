#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QValidator>

// Rules of the parameter pages that need no widget: the IO point and flag
// ids with their alias displays, the canonical id behind a displayed text,
// the node head default rule and the jump target forms.

// ---- IO points and flags -------------------------------------------------

constexpr int kIoModuleCount = 32;
constexpr int kIoBitCount = 8;
constexpr int kFlagRegisterCount = 1000;

// "DI0.0" .. "DI31.7" (or "DO…"), module by module.
QStringList ioPointIds(const QString& prefix);
// "B0" .. "B999".
QString flagRegisterId(int index);

// An IO point as its combo shows it: "DI0.3 启动按钮", or the id alone.
QString ioPointDisplay(const QString& id, const QString& alias);
// A flag as its combo shows it: "启动标志(全局B12)", or the id alone.
QString flagDisplay(const QString& id, const QString& alias, bool local);

// The IO id at the start of a text ("DI7.7 x" -> "DI7.7"); empty when none.
QString leadingIoPointId(const QString& text, const QString& prefix);
// The first IO id anywhere in a text; empty when none.
QString ioPointIdIn(const QString& text, const QString& prefix);
// The first flag id anywhere in a text ("启动(全局B12)" -> "B12"); empty when none.
QString flagIdIn(const QString& text);
// The flag id a text names for selection: the id in "(全局B7)"/"(局部B7)"/
// "(B7)", or the whole text when it is a bare id; empty otherwise.
QString selectableFlagId(const QString& text);

// One alias of the device registry or the variable store.
struct SignalAlias {
    QString id;      // "DI0.3", "DO1.7" or "B12"
    QString alias;
    bool local = false;  // flags: node-local variable
};
// Hash id -> alias from device entries (signal type, point, alias); entries
// of another signal type, or without point or alias, are skipped; a later
// entry of the same point wins.
struct DeviceSignal {
    QString name;
    QString signalType;  // "DI", "DO", ...
    QString point;       // "DI0.3"
    QString alias;
    QStringList states;  // sensors: configured states; actuators: enabled states
};
QHash<QString, QString> ioAliases(const QList<DeviceSignal>& devices, const QString& signalType);

// ---- node head defaults ---------------------------------------------------

// True while a page's node head still holds a default that switching the
// instruction type may replace: empty, "A<n>", a bare number, or the other
// editor's letter in front ("C…" unless the editor is the "C" one).
bool isReplaceableNodeHead(const QString& head, const QString& headPrefix);

// ---- jump targets ---------------------------------------------------------

// What may be typed: F and a frame number without leading zero, or any
// text without blanks that does not begin with F and a digit.
const QRegularExpression& jumpTargetPattern();
// The frame number of a frame target "F<n>" with n a positive int; 0 for
// every other text (names such as "Fault", "F0", numbers beyond int).
int frameTargetNumber(const QString& target);
// The text a finished jump target edit keeps: an "F<digits>" that is no
// valid frame becomes "F<defaultNumber>"; everything else stays.
QString repairedJumpTarget(const QString& text, int defaultNumber);

// ---- fixed prefix ---------------------------------------------------------

// The state of a typed id under a fixed prefix: Invalid without the prefix,
// Acceptable when the expression matches the whole text, else Intermediate.
QValidator::State fixedPrefixState(const QString& input, const QString& prefix, const QRegularExpression& expression);
