#pragma once

#include <QString>
#include <QVariant>

// The value a text is written to a register as, by the register's type:
// an integer within the register's unsigned range for the integer types
// (0..65535 for two bytes, 0..4294967295 for four), a single-precision
// number for the floating types, true or false from "1" or "0" for a flag.
// A text the register cannot hold gives the reason, naming the register
// and what it holds, and nothing is to be written.
struct RegisterValue {
    QVariant value;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

RegisterValue convertForRegister(const QString& registerName, const QString& typeCode, const QString& text);

// The largest value an integer register of the type holds (the least is 0);
// 0 for a type that holds no integer.
qint64 largestRegisterInteger(const QString& typeCode);
