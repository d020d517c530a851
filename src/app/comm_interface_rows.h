#pragma once

#include <QString>
#include <QVariant>

// The rules behind the configuration rows of the communication-interface
// dialog: what a row's texts become when the user types or picks a
// direction, and how a CAN row's address and length are shown. Plain
// functions, so the tables and the dialog share them and tests can read
// them case by case.
namespace comminterface {

// What a serial direction implies for the row's two data fields.
struct DirectionDefaults {
    QString localPrefix;   // B, G, W or F; empty for an unknown direction
    QString slaveDefault;  // "0x0", "4xD0", ...; empty for an unknown direction
    QString slavePrefix;   // "0x", "1x", "3x" or "4x"; empty for an unknown direction
};

DirectionDefaults directionDefaults(const QString& direction);

// The slave-data default and prefix of a direction (both empty when unknown).
struct SlaveAddressDefault {
    QString defaultText;
    QString prefix;
};
SlaveAddressDefault slaveAddressDefault(const QString& direction);

// What a user's edit of a row's local data becomes: kept when it starts with
// the direction's prefix, else the prefix followed by the typed digits (or 0).
// Unchanged when the direction has no prefix.
QString localDataAfterEdit(const QString& typed, const QString& direction);
// The same for the slave data; digits and letters that are not in the prefix
// are kept.
QString slaveDataAfterEdit(const QString& typed, const QString& direction);
// A flag box's text after an edit: B followed by the typed digits.
QString flagAfterEdit(const QString& typed);

// The cursor position after a rule rewrote a text of `oldLength` into one
// of `newLength`: moved by what the rule added or dropped, so typing goes
// on after the typed character (typing 1 then 2 into an empty flag box
// gives B12, not B21), kept within the text and not before `minimum`.
int cursorAfterRewrite(int oldPosition, int oldLength, int newLength, int minimum);

// The CAN extension functions and how each edits and shows its address and
// data length (column 4 and column 6 of a CAN row).
struct CanAddressEditor {
    enum class Kind {
        PortSpin,    // X[n*10]=Xm or Y[n*10]=Ym
        FlagSpin,    // Mn*8=Mm
        Text,        // AI1, AO1, EN1, G0, W0
        PlainSpin,   // an unknown function: a bare number
    };
    Kind kind = Kind::PlainSpin;
    QString letter;     // X or Y for a port, the text prefix for Text
    int defaultNumber = 0;
};
CanAddressEditor canAddressEditor(const QString& function);

// The spin box's prefix and suffix for an address value.
QString canAddressPrefix(const CanAddressEditor& editor);
QString canAddressSuffix(const CanAddressEditor& editor, int value);
// The first value of a spin-box address editor, from what the row held.
int canAddressSpinValue(const CanAddressEditor& editor, const QVariant& stored);
// The first text of a text address editor, and the text after a user edit.
QString canAddressText(const CanAddressEditor& editor, const QVariant& stored);
QString canAddressTextAfterEdit(const CanAddressEditor& editor, const QString& typed);

struct CanLengthEditor {
    enum class Kind {
        TimesTen,    // port functions: n*10=m
        Half,        // registers and analogue values: n/2=m
        TimesEight,  // auxiliary flags: n*8=m
        Bytes,       // an unknown function: 1 to 8, no suffix
    };
    Kind kind = Kind::Bytes;
    int maximum = 8;
};
CanLengthEditor canLengthEditor(const QString& function);
QString canLengthSuffix(const CanLengthEditor& editor, int value);
int canLengthValue(const QString& function, const QVariant& stored);

// The third column of the interface list.
QString serialSummary(int com, int baud, int dataBits, int stopBits, const QString& parity, const QString& devmode,
                      int station);
QString canSummary(const QString& canBaud);

} // namespace comminterface
