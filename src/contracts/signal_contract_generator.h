#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

struct VariableEntry;

// The largest number of signals one bit range or register table may expand
// to: the controller's variable pool holds 65,536 bytes, so a longer range
// cannot name real signals (and expanding it would only exhaust memory).
constexpr qint64 kMaxSignalExpansion = 0x10000;

// One logic comparison of the program ("逻辑_逻辑比较__G5_>=_G11_帧号跳转_7").
struct SignalCompare {
    QString left;
    QString op;
    QString right;
    bool hasFrameJump = false;
    int jumpFrame = -1;   // 0 when the digits do not fit an int
    QString thread;       // L1, C2 of the line head; empty without a head
};

// A bit that the program names: a flag B, a digital input DI or output DO.
struct BitSignalInfo {
    QString kind;   // "B", "DI" or "DO"
    QString id;
};

// Builds the signal segment document ("信号段.json") from the project's
// typed variables and the program text of the whole project:
//
//   {"schema_version": "2.0", "signals": [SignalEntry, ...]}
//
// SignalEntry: "id" (G12, B5, DI1.3, G100, SYS_AXIS2_CMD), "address" (= id),
// "name", "contract_role" ("user_requirement" | "implementation_generated"),
// "signal_class" ("input_passive" | "output" | "internal_writable" |
// "internal_automatic"), "data_type" ("bool" | "int32" | "float32"),
// "domain" ({"default_value": int, and either "values": [{"name", "value"}]
// or "range": {"min"?, "max"?}}), "operation_mode" ("momentary" |
// "maintained"). Entries come in a fixed order (variables, bits by name,
// register tables, control modes by object, axes by number), so one program
// always gives the same bytes.
//
// A generator is made for one command and discarded; generate() replaces
// what an earlier call left.
class signal_contract_generator {
public:
    QJsonObject generate(const QList<VariableEntry*>& variables, const QString& text);

    // What generate() skipped, in the order met: ranges longer than the
    // variable pool.
    QStringList warnings() const { return m_warnings; }

    // The classification rules; all read-only except parseComparisons().
    static QString typeCodeToDataType(const QString& typeCode);
    static QString inferSignalClass(const QString& text, const QString& id);
    static bool isMomentary(const QString& text, const QString& id);
    static bool isAlarmBlock(const QStringList& lines, const QString& thread, int frame);
    QJsonObject buildDomain(const QString& id) const;
    // Ranges longer than kMaxSignalExpansion are skipped; a message for each
    // goes to `skipped` when it is given.
    static QMap<QString, BitSignalInfo> scanBitSignals(const QString& text, QStringList* skipped = nullptr);
    void parseComparisons(const QString& text);

private:
    void warn(const QString& message);

    QStringList lines;
    QMap<QString, QList<SignalCompare>> comparisons;
    QStringList m_warnings;
};
