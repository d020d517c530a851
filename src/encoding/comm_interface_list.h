#pragma once

#include "encoding/comm_interface_encoding.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One entry of the communication-interface list: the three texts that the
// list shows (name, mode, connection summary) and the record behind them.
struct CommInterfaceItem {
    QString name;      // column 0
    QString mode;      // column 1: "串口" or "CAN"
    QString summary;   // column 2: shown and saved, never parsed
    CommInterfaceConfig config;

    bool operator==(const CommInterfaceItem& other) const
    {
        return name == other.name && mode == other.mode && summary == other.summary && config == other.config;
    }
};

// The controller's communication interfaces in list order, which is also the
// order of the project file's "commInterfaces" array and of module 1 of the
// program image. Plain data: the main window shows it in its tree.
class CommInterfaceList {
public:
    QList<CommInterfaceItem> items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    void clear() { m_items.clear(); }
    void append(const CommInterfaceItem& item) { m_items.append(item); }

    // Adds A1B1 (COM1 19200 Even) and A2B2 (COM2 9600 None), both slaves,
    // each only when no entry of that name is there yet; clears nothing.
    void createDefaults();
    static CommInterfaceItem defaultInterface(int port, int baud, const QString& parity, const QString& devmode);

    // The "commInterfaces" array: every record key plus "__col0".."__col2".
    QJsonArray serialize() const;
    // Replaces the list by the array's records, one entry per object
    // element. An element that is no object is skipped; each skip is told
    // in `repairs` (one line in the user's words) when it is given.
    void deserialize(const QJsonArray& array, QStringList* repairs = nullptr);

    // The records concatenated in list order (entries with an empty record
    // skipped); nullopt with the reason when a record cannot be encoded.
    std::optional<QByteArray> assemble(QString* error = nullptr) const;

private:
    QList<CommInterfaceItem> m_items;
};
