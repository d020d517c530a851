#pragma once

#include <QString>

// The EtherCAT speed and position registers of the motion page's register
// modes. The editor keeps them, not the page: the line reader writes them
// too, and a page built later starts from them.
struct EthercatRegisters {
    QString ecSpeedRegType = QStringLiteral("G");
    int ecSpeedRegIndex = 0;
    QString ecPosRegType = QStringLiteral("W");
    int ecPosRegIndex = 0;
};
