#pragma once

#include <QString>
#include <QStringList>

// Texts and choices of the two system parameters the scene keeps:
// power-on restore (-1 off, else the M bit 0..999) and the delay unit
// (10 or 1 ms).
namespace systemparams {

constexpr int kLastRestoreBit = 999;

// "上电恢复运行：M%1", or "上电恢复运行：不启用" for -1 and without a scene.
QString powerOnRestoreText(bool hasScene, int restoreBit);
// "延时单位：%1ms", with 10 without a scene.
QString delayUnitText(bool hasScene, int delayUnitMs);

// "不启用", "M0" … "M999".
QStringList powerOnChoices();
// The choice preselected for the value: its position, or 0 ("不启用").
int powerOnChoiceIndex(int restoreBit);
// -1 for "不启用", else the number after the first character (0 when none).
int powerOnValueOf(const QString& choice);

QStringList delayUnitChoices();   // "10ms", "1ms"
int delayUnitChoiceIndex(int delayUnitMs);
int delayUnitValueOf(const QString& choice);

} // namespace systemparams
