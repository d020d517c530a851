#pragma once

#include <QString>
#include <QVariant>

// The value a text is written to a register as, by the register's type:
// an integer for the integer types, a floating-point number for the
// floating types, true or false from "1" or "0" for a flag. A text the
// register cannot hold gives the reason instead, and nothing is to be written.
struct RegisterValue {
    QVariant value;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

RegisterValue convertForRegister(const QString& registerName, const QString& typeCode, const QString& text);
